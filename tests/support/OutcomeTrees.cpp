/*
 * Fills two trees that differ in known ways and gives the result lines expected of them, ordered
 * by the left root's listing.
 */
#include "tests/support/OutcomeTrees.h"

#include "tests/support/Listed.h"

#include <map>

void BuildOneOfEachOutcome(TempTree& left, TempTree& right) {
    for (TempTree* t : {&left, &right}) {
        t->file("same.txt", "hello");
        t->dir("sub");
        t->file("sub/a.txt", "aaa");
    }
    left.file("bigger.txt", "12345");
    right.file("bigger.txt", "123");
    // Equal in length and different in the last byte, so only reading the contents tells them
    // apart.
    left.file("differs.txt", "abcd");
    right.file("differs.txt", "abce");
    left.file("newer.txt", "x", TempTree::DefaultTime + 100);
    right.file("newer.txt", "x");
    left.file("only-left.txt", "lonely");
    left.dir("gone");
    left.file("gone/b.txt", "bb");
}

std::string OneOfEachOutcomeLines(const std::string& leftRoot, bool quick,
                                  const std::string& lineEnd) {
    // Keys are names in the root itself. Equal entries have no line, and gone/b.txt has none
    // because the line for its folder covers it.
    std::map<std::string, std::string> lines = {{"bigger.txt", ">    ./bigger.txt" + lineEnd},
                                                {"newer.txt", "  N  ./newer.txt" + lineEnd},
                                                {"only-left.txt", "!    ./only-left.txt" + lineEnd},
                                                {"gone", "!    ./gone/" + lineEnd}};
    if (!quick)
        lines["differs.txt"] = "<>   ./differs.txt" + lineEnd;
    return InListingOrder(leftRoot, lines);
}

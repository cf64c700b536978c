/*
 * Builds the pair of trees a test asks for and the text expected from a run over them. The
 * constructor fills left and right, and only then takes away permissions or changes the owner.
 * Expand puts in the roots, which are known only once the trees exist, and Summary lays out the
 * counters in the order of CounterTable.
 */
#include "tests/cli/CheckTrees.h"

#include "core/Counters.h"
#include "tests/cli/CheckProcess.h"
#include "tests/support/OutcomeTrees.h"
#include "tests/support/Unprivileged.h"

#include <map>
#include <sstream>
#include <sys/stat.h>

namespace {

// The search goes on behind the inserted text, so a replacement that contains from is not replaced
// again.
void Replace(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

const std::string HostileName = "fifo\x1b[2J\xc2\x9b\x9b\xff";

CheckTrees::CheckTrees(Trees kind, bool forNobody) {
    switch (kind) {
    case Trees::Equal:
        for (TempTree* t : {&left, &right}) {
            t->file("same.txt", "hello");
            t->dir("sub");
            t->file("sub/a.txt", "aaa");
        }
        break;
    case Trees::Differing:
        BuildOneOfEachOutcome(left, right);
        break;
    case Trees::Unreadable:
        left.fifo("pipe");
        right.file("pipe", "");
        left.file("ok.txt", "ok");
        right.file("ok.txt", "ok");
        break;
    case Trees::Locked:
        left.file("locked.txt", "secret");
        right.file("locked.txt", "secret");
        left.file("ok.txt", "ok");
        right.file("ok.txt", "ok");
        chmod(left.path("locked.txt").c_str(), 0);
        break;
    case Trees::LockedFolder:
        for (TempTree* t : {&left, &right}) {
            t->dir("d");
            t->file("d/f", "x");
        }
        // The folder is locked only after its file is made, since creating a file in it needs its
        // permissions.
        chmod(left.path("d").c_str(), 0);
        break;
    case Trees::HostileName:
        left.fifo(HostileName);
        right.file(HostileName, "");
        break;
    // Followed through the link, lnk/../A is deep/A; with the dots removed as text it is A. The
    // two hold different files, and right matches deep/A.
    case Trees::BesideALink:
        for (const char* dir : {"deep", "deep/er", "deep/A", "A"})
            left.dir(dir);
        left.file("deep/A/x.txt", "x");
        left.file("A/y.txt", "y");
        left.symlink("lnk", "deep/er");
        right.file("x.txt", "x");
        break;
    case Trees::DirTimeOnly:
        left.dir("d", TempTree::DefaultTime + 2);
        right.dir("d");
        left.file("d/f", "x");
        right.file("d/f", "x");
        break;
    }
    // This comes last so that everything built above changes hands. Without root the child keeps
    // the test's own user, and no change is needed.
    if (forNobody && RunningAsRoot())
        for (const TempTree* tree : {&left, &right, &logs})
            ChownTree(tree->root(), NobodyId, NobodyId);
}

std::string CheckTrees::Expand(const std::string& text, const std::string& lineEnd) const {
    std::string expanded = text;
    // The outcome lines are built only when the text asks for them, as they describe the differing
    // trees alone.
    if (expanded.find("{FULL}") != std::string::npos)
        Replace(expanded, "{FULL}", OneOfEachOutcomeLines(left.root(), false, lineEnd));
    if (expanded.find("{QUICK}") != std::string::npos)
        Replace(expanded, "{QUICK}", OneOfEachOutcomeLines(left.root(), true, lineEnd));
    Replace(expanded, "{L}", left.root());
    Replace(expanded, "{R}", right.root());
    Replace(expanded, "{D}", logs.root());
    return expanded;
}

std::string Summary(const std::string& nonZero, const std::string& closing) {
    std::map<std::string, std::string> values;
    std::istringstream pairs(nonZero);
    // Each blank-separated pair is split at its first equals sign: "FilesDone=2" stores "2" under
    // FilesDone.
    for (std::string pair; pairs >> pair;)
        values[pair.substr(0, pair.find('='))] = pair.substr(pair.find('=') + 1);
    std::string text;
    for (const CounterInfo& counter : CounterTable) {
        std::string caption = counter.caption;
        caption.resize(33, ' '); // the longest caption and one blank
        const auto value = values.find(counter.name);
        text += caption + (value != values.end() ? value->second : "0") + "\n";
    }
    return text + closing + "\n";
}

// Where the default logs go and where the lists start, on real homes of the test's own: with and
// without a desktop and a documents folder, either of them a file or a link that leads nowhere,
// and the program started in its own folder or elsewhere.

#include "platform/places.h"
#include "tests/support/NamedRows.h"
#include "tests/support/System.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace {

// What stands in the home under a folder's name.
enum class Kind { Missing, Folder, File, DanglingLink, LinkToFolder };

// The home's folder a place is expected in: "" for the home itself.
struct Case {
    const char* name;
    Kind desktop;
    Kind documents;
    const char* logs; // where the default logs go
};

void Make(TempTree& home, const std::string& name, Kind kind) {
    switch (kind) {
    case Kind::Missing:
        return;
    case Kind::Folder:
        return home.dir(name);
    case Kind::File:
        return home.file(name, "not a folder");
    case Kind::DanglingLink:
        return home.symlink(name, home.path("gone"));
    case Kind::LinkToFolder:
        home.dir("elsewhere");
        return home.symlink(name, home.path("elsewhere"));
    }
}

bool NeedsLink(Kind kind) {
    return kind == Kind::DanglingLink || kind == Kind::LinkToFolder;
}

// The place in the test's home: the home itself for "".
std::string InHome(const TestHome& t, const std::string& name) {
    return name.empty() ? AsWritten(t.Home()) : t.home.path(name);
}

class LogsFolderCases : public testing::TestWithParam<Case> {};

TEST_P(LogsFolderCases, TheFirstFolderThereOfDesktopDocumentsAndHome) {
    const Case& c = GetParam();
    if ((NeedsLink(c.desktop) || NeedsLink(c.documents)) && !LinksCanBeMade())
        GTEST_SKIP() << "this system makes no links here";
    TestHome t;
    Make(t.home, "Desktop", c.desktop);
    Make(t.home, "Documents", c.documents);
    EXPECT_EQ(AsWritten(LogsFolder()), InHome(t, c.logs));
    EXPECT_EQ(AsWritten(InLogsFolder("talvo.log")), InHome(t, c.logs) + "/talvo.log");
}

INSTANTIATE_TEST_SUITE_P(
    Homes, LogsFolderCases,
    testing::Values(Case{"Both", Kind::Folder, Kind::Folder, "Desktop"},
                    Case{"NoDocuments", Kind::Folder, Kind::Missing, "Desktop"},
                    Case{"NoDesktop", Kind::Missing, Kind::Folder, "Documents"},
                    Case{"Neither", Kind::Missing, Kind::Missing, ""},
                    Case{"DesktopAFile", Kind::File, Kind::Folder, "Documents"},
                    Case{"BothFiles", Kind::File, Kind::File, ""},
                    Case{"DesktopADanglingLink", Kind::DanglingLink, Kind::Folder, "Documents"},
                    Case{"DocumentsADanglingLink", Kind::Missing, Kind::DanglingLink, ""},
                    Case{"DesktopALinkToAFolder", Kind::LinkToFolder, Kind::Folder, "Desktop"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Started in the folder that holds the program, the lists start in the documents folder, or
// the home where there is none; started anywhere else, in the folder the program started in.
TEST(ListsStartFolder, TheDocumentsFolderWhenStartedInTheProgramsOwnFolder) {
    TestHome t;
    const std::string own = TestProgramFolder();
    {
        const StartedIn started(own);
        EXPECT_EQ(AsWritten(ListsStartFolder()), AsWritten(t.Home())) << "no documents folder";
        t.home.dir("Documents");
        EXPECT_EQ(AsWritten(ListsStartFolder()), t.home.path("Documents"));
    }
    const StartedIn started(t.home.root());
    EXPECT_EQ(AsWritten(ListsStartFolder()), t.home.root());
}

// Another spelling of the program's own folder is that folder too.
TEST(ListsStartFolder, TheProgramsOwnFolderByALink) {
    if (!LinksCanBeMade())
        GTEST_SKIP() << "this system makes no links here";
    TestHome t;
    t.home.dir("Documents");
    t.home.symlink("program", TestProgramFolder());
    const StartedIn started(t.home.path("program"));
    EXPECT_EQ(AsWritten(ListsStartFolder()), t.home.path("Documents"));
}

// A program kept on the desktop (or in the home, or among the documents) and started there was
// started beside the user's files: the lists stay there.
TEST(ListsStartFolder, AProgramKeptOnTheDesktopStaysThere) {
    TestHome t;
    t.home.dir("Documents");
    t.PointDesktopAt(TestProgramFolder());
    const StartedIn started(TestProgramFolder());
    EXPECT_EQ(AsWritten(ListsStartFolder()), AsWritten(TestProgramFolder()));
}

// A folder beside the program's, or inside it, is not its own: the lists start there.
TEST(ListsStartFolder, AFolderInsideTheProgramsOwnIsNotIt) {
    TestHome t;
    t.home.dir("Documents");
    const std::string inside = TestProgramFolder() + "/CMakeFiles";
    const StartedIn started(inside);
    EXPECT_EQ(AsWritten(ListsStartFolder()), AsWritten(inside));
}

} // namespace

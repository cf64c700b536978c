/*
 * Tests the directory list box on real directories in a temporary tree: what it shows, how keys,
 * double clicks, SetDirectory and SetDrive move it, and what stays as it was when a move fails.
 * Shown() turns the list into text, one line an item, and PathItems() builds the part of that text
 * owed to the path itself, so a test can compare the whole list at once. Spies on modelReset tell
 * a list that was filled again from one left alone; spies on directoryChanged count moves.
 */
#include "app/qt/DirectoryListBox.h"
#include "app/qt/Volumes.h"
#include "platform/IOError.h"
#include "tests/support/TempTree.h"
#include "tests/widgets/WidgetTest.h"

#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The path is kept as bytes beside the item's text, since a name that is not UTF-8 could not be
// got back from the text.
std::string ItemPath(const QListWidgetItem* item) {
    return item->data(Qt::UserRole).toByteArray().toStdString();
}

// What the list shows, one "text -> path" line per item.
std::string Shown(const DirectoryListBox& list) {
    std::string out;
    for (int i = 0; i < list.count(); ++i)
        out += list.item(i)->text().toStdString() + " -> " + ItemPath(list.item(i)) + "\n";
    return out;
}

// The path items of dir: "/" and then one per component.
std::string PathItems(const std::string& dir) {
    // The root is written apart because the loop starts after the leading slash. "/a/b" gives "/
    // -> /", "a -> /a" and "b -> /a/b"; for "/" the loop does not run.
    std::string out = "/ -> /\n";
    for (size_t start = 1; start < dir.size();) {
        // After the last component find returns npos, which min turns into the end of the string;
        // start then passes the size and the loop ends.
        const size_t end = std::min(dir.find('/', start), dir.size());
        out += dir.substr(start, end - start) + " -> " + dir.substr(0, end) + "\n";
        start = end + 1;
    }
    return out;
}

// Icons are compared by their pixels, as QIcon has no comparison of its own.
QImage IconImage(const QIcon& icon) {
    return icon.pixmap(16, 16).toImage();
}

std::string Cwd() {
    return std::filesystem::current_path().string();
}

TEST(DirectoryListBox, ShowsThePathThenSortedSubdirectories) {
    TempTree tree;
    for (const char* dir : {"top", "top/x10", "top/x9", "top/B", "top/a", "top/a/inner"})
        tree.dir(dir);
    tree.file("top/file", "");
    tree.symlink("top/link", "a"); // a link to a directory is a directory here
    tree.symlink("top/dangling", "nowhere");
    DirectoryListBox list;
    list.resize(282, 400);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const std::string top = tree.path("top");
    list.SetDirectory(top);

    EXPECT_EQ(list.Directory(), top);
    // The names bring out the order: case does not count (a before B, B before link) and a number
    // goes by its value (x9 before x10). The file, the dangling link and the nested a/inner must
    // not appear.
    EXPECT_EQ(Shown(list), PathItems(top) + "a -> " + top + "/a\nB -> " + top + "/B\nlink -> " +
                               top + "/link\nx9 -> " + top + "/x9\nx10 -> " + top + "/x10\n");
    // Five subdirectories follow the path items, so the rest of the count is the path, and its
    // last item is top itself.
    const int pathItems = list.count() - 5;
    EXPECT_EQ(list.currentItem(), list.item(pathItems - 1)) << "the shown directory is current";

    const QImage open = IconImage(list.style()->standardIcon(QStyle::SP_DirOpenIcon));
    const QImage closed = IconImage(list.style()->standardIcon(QStyle::SP_DirClosedIcon));
    for (int i = 0; i < list.count(); ++i) {
        const QListWidgetItem* item = list.item(i);
        EXPECT_EQ(list.visualItemRect(item).height(), 16) << item->text().toStdString();
        EXPECT_EQ(IconImage(item->icon()), i < pathItems ? open : closed)
            << item->text().toStdString();
    }
}

TEST(DirectoryListBox, ShowsAndEntersANameThatIsNotUtf8) {
    TempTree tree;
    // A byte 0xE9 with no continuation bytes after it is not valid UTF-8. The text shows U+FFFD in
    // its place (EF BF BD in the comparison below), while the path must keep the byte itself, or
    // the directory could not be entered.
    tree.dir("caf\xE9");
    tree.dir("caf\xE9/inside");
    const std::string cwd = Cwd();
    DirectoryListBox list;
    list.SetDirectory(tree.root());
    // Made after SetDirectory, so that only the moves by key and mouse are counted.
    QSignalSpy moved(&list, &DirectoryListBox::directoryChanged);

    // The root of the tree holds one directory, so it comes last, after the path items.
    QListWidgetItem* cafe = list.item(list.count() - 1);
    EXPECT_EQ(cafe->text(), QString("caf") + QChar(QChar::ReplacementCharacter));
    list.setCurrentItem(cafe);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(list.Directory(), tree.path("caf\xE9"));
    EXPECT_EQ(Shown(list), PathItems(tree.root()) + "caf\xEF\xBF\xBD -> " + tree.path("caf\xE9") +
                               "\ninside -> " + tree.path("caf\xE9/inside") + "\n");
    EXPECT_EQ(moved.count(), 1);

    // Back up by double-clicking the parent's path item.
    list.resize(282, 400);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // The list now ends with the tree's root, the entered directory and "inside", which puts the
    // parent third from the end.
    QListWidgetItem* parent = list.item(list.count() - 3);
    ASSERT_EQ(ItemPath(parent), tree.root());
    // As the system delivers a double click: press, release, double-click, release.
    const QPoint at = list.visualItemRect(parent).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(list.Directory(), tree.root());
    EXPECT_EQ(moved.count(), 2);
    EXPECT_EQ(Cwd(), cwd) << "the lists never move the process's current directory";
}

TEST(DirectoryListBox, ANewListShowsTheCurrentDirectory) {
    const DirectoryListBox list;
    EXPECT_EQ(list.Directory(), Cwd());
    // Only the beginning is compared: which subdirectories the current directory has depends on
    // where the test runs.
    EXPECT_EQ(Shown(list).substr(0, PathItems(Cwd()).size()), PathItems(Cwd()));
}

TEST(DirectoryListBox, TheShownDirectoryAgainChangesNothing) {
    TempTree tree;
    tree.dir("d");
    tree.dir("d/sub");
    DirectoryListBox list;
    for (const std::string& dir : {tree.path("d"), std::string("/")}) {
        list.SetDirectory(dir);
        // Made after the move to dir, whose own refill must not count.
        QSignalSpy reset(list.model(), &QAbstractItemModel::modelReset);
        QListWidgetItem* first = list.item(0);
        // Different spellings of the shown directory. With dir "/" the ones through sub name a
        // directory that need not exist there, and they must still come out as the root; "/.." at
        // the root is the root again.
        for (const std::string& again : {dir, dir + "/", dir + "//", dir + "/.", dir + "/./",
                                         dir + "/sub/..", dir + "/./sub/../", "/.." + dir}) {
            list.SetDirectory(again);
            EXPECT_EQ(list.Directory(), dir) << again;
        }
        // Equal text would not tell a refilled list from one left alone, so the test asks for no
        // model reset and for the very same item object.
        EXPECT_EQ(reset.count(), 0) << dir;
        EXPECT_EQ(list.item(0), first) << dir;
    }
}

// A path relative to the tree that cannot be entered, and the errno value that the thrown IOError
// must carry.
struct BadDirectory {
    const char* name;
    const char* rel;
    int code;
};

// The first component that fails decides the code: one that exists but is no directory gives
// ENOTDIR, a missing one ENOENT, whatever comes after it.
const BadDirectory badDirectories[] = {
    {"Missing", "missing", ENOENT},
    {"File", "file", ENOTDIR},
    {"UnderAFile", "file/sub", ENOTDIR},
    {"UnderAMissingDirectory", "missing/sub/", ENOENT},
};

// gtest finds this through the type's namespace and prints the name in place of the struct's
// bytes.
void PrintTo(const BadDirectory& c, std::ostream* out) {
    *out << c.name;
}

class CannotEnter : public testing::TestWithParam<BadDirectory> {};

TEST_P(CannotEnter, ThrowsAndStays) {
    TempTree tree;
    tree.dir("here");
    tree.dir("here/sub");
    tree.file("file", "x");
    DirectoryListBox list;
    list.SetDirectory(tree.path("here"));
    const std::string before = Shown(list);
    QSignalSpy reset(list.model(), &QAbstractItemModel::modelReset);
    try {
        list.SetDirectory(tree.path(GetParam().rel));
        ADD_FAILURE() << "no IOError";
    } catch (const IOError& e) {
        EXPECT_EQ(e.code(), GetParam().code) << e.what();
    }
    // The new directory has to be tried before anything is changed: the path, the items and even
    // the model's reset count must be as before the call.
    EXPECT_EQ(list.Directory(), tree.path("here"));
    EXPECT_EQ(Shown(list), before);
    EXPECT_EQ(reset.count(), 0);
}

// gtest builds the tests' names from these, so they must be unique and hold no blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, CannotEnter, testing::ValuesIn(badDirectories),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DirectoryListBox, ShowsADirectoryItCannotRead) {
    TempTree tree;
    tree.dir("locked");
    tree.dir("locked/sub");
    // Mode 0 takes away both reading and searching, yet the list must go there and not throw.
    ASSERT_EQ(chmod(tree.path("locked").c_str(), 0), 0);
    DirectoryListBox list;
    EXPECT_NO_THROW(list.SetDirectory(tree.path("locked")));
    EXPECT_EQ(list.Directory(), tree.path("locked"));
    // Root reads it anyway; anyone else sees no subdirectories.
    const std::string sub = getuid() == 0 ? "sub -> " + tree.path("locked/sub") + "\n" : "";
    EXPECT_EQ(Shown(list), PathItems(tree.path("locked")) + sub);
    // With mode 0 left on it, a user other than root could not remove what is inside.
    chmod(tree.path("locked").c_str(), 0755);
}

// The item is there, its directory is not any more: the error box names it, and the list stays
// in its directory, read again.
TEST(DirectoryListBox, AFailedMoveShowsTheErrorBoxAndStays) {
    TempTree tree;
    tree.dir("gone");
    QWidget window;
    window.setWindowTitle("Caption");
    auto* list = new DirectoryListBox(&window);
    list->SetDirectory(tree.root());
    std::filesystem::remove(tree.path("gone"));
    QSignalSpy moved(list, &DirectoryListBox::directoryChanged);

    QString title, text;
    // Queued before the key is pressed, because keyClick does not return while a modal box runs
    // its own event loop; the timer fires inside that loop. If no box is open by then, title and
    // text stay empty and the checks below fail.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            box->accept();
        }
    });
    list->setCurrentItem(list->item(list->count() - 1));
    // Key_Enter is the key of the number pad; the main one, Key_Return, is tried in the test of
    // the name that is not UTF-8.
    QTest::keyClick(list, Qt::Key_Enter);
    EXPECT_EQ(title, "Caption");
    EXPECT_EQ(text, QString::fromStdString(tree.path("gone")) + ": " +
                        QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_EQ(list->Directory(), tree.root());
    EXPECT_EQ(Shown(*list), PathItems(tree.root()));
    EXPECT_EQ(moved.count(), 0);
}

// A name that holds markup, an escape sequence, a C1 control, a line break and a byte that is no
// UTF-8 is shown in the box as plain text, escaped as on a terminal.
TEST(DirectoryListBox, TheErrorBoxShowsANameAsEscapedPlainText) {
    TempTree tree;
    const std::string name = "gone <b>bold<br>\x1b[2J\xc2\x9b\n\xff";
    tree.dir(name);
    QWidget window;
    auto* list = new DirectoryListBox(&window);
    list->SetDirectory(tree.root());
    std::filesystem::remove(tree.path(name));

    QString text;
    // Starts as a value other than the expected one, so the check cannot pass without a box having
    // been read.
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            format = box->textFormat();
            box->accept();
        }
    });
    list->setCurrentItem(list->item(list->count() - 1));
    QTest::keyClick(list, Qt::Key_Enter);
    // Bytes that are no printable text come out as a backslash and three octal digits: 0x1b as
    // \033, the C1 control c2 9b as \302\233, the line break as \012 and 0xff as \377. The tags
    // stay as typed, which needs the plain text format checked next.
    EXPECT_EQ(text.toStdString(), tree.root() + "/gone <b>bold<br>\\033[2J\\302\\233\\012\\377: " +
                                      std::strerror(ENOENT));
    EXPECT_EQ(format, Qt::PlainText);
}

TEST(DirectoryListBox, SetDriveOfTheShownVolumeStays) {
    TempTree tree;
    tree.dir("deep");
    tree.dir("deep/er");
    DirectoryListBox list;
    list.SetDirectory(tree.path("deep/er"));
    QSignalSpy reset(list.model(), &QAbstractItemModel::modelReset);
    // The volume's root lies above the shown directory, but as the list is on that volume already,
    // it neither climbs to the root nor fills itself again.
    list.SetDrive(VolumeRootOf(tree.root()));
    EXPECT_EQ(list.Directory(), tree.path("deep/er"));
    EXPECT_EQ(reset.count(), 0);
}

TEST(DirectoryListBox, SetDriveGoesToTheLastDirectoryShownOnThatVolume) {
    if (!HavePrivateMounts())
        GTEST_SKIP() << "needs root, to mount a second volume in a private mount namespace";
    TempTree tree;
    tree.dir("volume");
    tree.dir("home");
    // Declared after tree and so destroyed before it: the mount is gone by the time its mount
    // point is.
    MountedTmpfs mounted(tree.path("volume"));
    // Made after the mount, which would hide whatever was in the directory before.
    std::filesystem::create_directories(tree.path("volume/deep/er"));
    RescanVolumes(); // as an opened drive box does
    const std::string volume = tree.path("volume"), home = tree.path("home");
    const std::string homeRoot = VolumeRootOf(home);
    // The rest means nothing unless the new mount is known as a volume of its own.
    ASSERT_EQ(VolumeRootOf(volume + "/deep"), volume);

    DirectoryListBox list;
    list.SetDirectory(home);
    list.SetDrive(volume); // never shown before: its root
    EXPECT_EQ(list.Directory(), volume);
    list.SetDirectory(volume + "/deep/er");
    // The list left this volume while showing home, so it comes back to home and not to the root
    // passed in.
    list.SetDrive(homeRoot);
    EXPECT_EQ(list.Directory(), home);

    DirectoryListBox other; // the last directory of a volume is shared by all lists
    other.SetDrive(volume);
    EXPECT_EQ(other.Directory(), volume + "/deep/er");

    // The remembered directory is gone. SetDrive passes the error on, with no fallback to the
    // volume's root, and the list stays where it was.
    std::filesystem::remove(volume + "/deep/er");
    EXPECT_THROW(list.SetDrive(volume), IOError);
    EXPECT_EQ(list.Directory(), home);
}

} // namespace

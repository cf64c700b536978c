// Letters typed in a directory list and a drive box, as a user types them: the highlight moves
// by prefix, and only Enter opens what it is on.

#include "app/qt/DirectoryListBox.h"
#include "app/qt/DriveComboBox.h"
#include "app/qt/Volumes.h"
#include "tests/support/TempTree.h"
#include "tests/widgets/WidgetTest.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int PauseMs = 1200; // longer than the pause that ends a prefix

std::string Highlighted(const DirectoryListBox& list) {
    return list.currentItem() ? list.currentItem()->text().toStdString() : "";
}

TEST(TypedLetters, MoveTheListsHighlightAndOpenNothing) {
    TempTree tree;
    for (const char* dir : {"top", "top/alpha", "top/Beta", "top/bravo", "top/Brown", "top/charlie",
                            "top/Brown/inside"})
        tree.dir(dir);
    DirectoryListBox list;
    list.SetDirectory(tree.path("top"));
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.setFocus();
    QSignalSpy opened(&list, &DirectoryListBox::directoryChanged);
    const int items = list.count();

    const struct {
        const char* keys; // typed in quick succession, after a pause
        const char* highlighted;
    } steps[] = {
        {"b", "Beta"},    {"bro", "Brown"},
        {"bb", "bravo"},                    // round from Brown to Beta, then on to bravo
        {"C", "charlie"}, {"x", "charlie"}, // nothing begins with it: the highlight stays
    };
    for (const auto& step : steps) {
        QTest::qWait(PauseMs);
        QTest::keyClicks(&list, step.keys);
        EXPECT_EQ(Highlighted(list), step.highlighted) << step.keys;
        EXPECT_EQ(list.Directory(), tree.path("top")) << step.keys;
        EXPECT_EQ(list.count(), items) << step.keys;
    }
    QTest::qWait(PauseMs);
    QTest::keyClick(&list, Qt::Key_B);
    QTest::qWait(600); // slow, but inside the pause: still one prefix
    QTest::keyClick(&list, Qt::Key_R);
    EXPECT_EQ(Highlighted(list), "bravo");
    EXPECT_EQ(opened.count(), 0);

    QTest::qWait(PauseMs);
    QTest::keyClick(&list, Qt::Key_C);
    QTest::keyClick(&list, Qt::Key_Return); // Enter opens, as no letter does
    EXPECT_EQ(list.Directory(), tree.path("top/charlie"));
    EXPECT_EQ(opened.count(), 1);
}

TEST(TypedLetters, ChooseADriveInTheClosedBoxAndHighlightOneInTheOpenList) {
    if (!HavePrivateMounts())
        GTEST_SKIP() << "needs root, to mount volumes in a private mount namespace";
    TempTree tree;
    tree.dir("usb");
    tree.dir("backup");
    MountedTmpfs usb(tree.path("usb")), backup(tree.path("backup"));
    RescanVolumes();
    DriveComboBox box;
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.setFocus();
    QSignalSpy changed(&box, &DriveComboBox::OnChange);

    QTest::keyClick(&box, Qt::Key_U); // by the last name of its mount point
    EXPECT_EQ(box.Drive(), tree.path("usb"));
    EXPECT_EQ(changed.count(), 1);
    QTest::qWait(PauseMs);
    QTest::keyClick(&box, Qt::Key_Slash); // the root
    EXPECT_EQ(box.Drive(), "/");
    EXPECT_EQ(changed.count(), 2);

    box.showPopup();
    QTest::qWait(PauseMs);
    QTest::keyClick(box.view(), Qt::Key_B);
    EXPECT_EQ(box.view()->currentIndex().data(Qt::UserRole).toByteArray().toStdString(),
              tree.path("backup"));
    EXPECT_EQ(box.Drive(), "/") << "only highlighted in the open list";
    EXPECT_EQ(changed.count(), 2);
    QTest::keyClick(box.view(), Qt::Key_Return);
    EXPECT_EQ(box.Drive(), tree.path("backup"));
    EXPECT_EQ(changed.count(), 3);
}

} // namespace

/*
 * Tests which mounted file systems count as volumes, which volume a path belongs to, and how the
 * drive box lists, shows and picks them. Roots() reduces volumes to their paths for comparison.
 * Tests that need another volume mount one in a private mount namespace and are skipped where
 * there is none; after mounting, they call RescanVolumes() or open the box's list to have the
 * change noticed.
 */
#include "app/qt/DriveComboBox.h"
#include "app/qt/Volumes.h"
#include "tests/support/TempTree.h"
#include "tests/widgets/WidgetTest.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace {

std::vector<std::string> Roots(const std::vector<Volume>& volumes) {
    std::vector<std::string> roots;
    for (const Volume& volume : volumes)
        roots.push_back(volume.root);
    return roots;
}

bool Has(const std::vector<std::string>& roots, const std::string& root) {
    return std::find(roots.begin(), roots.end(), root) != roots.end();
}

TEST(Volumes, RootFirstThenDirectoriesWithoutPseudoFileSystems) {
    const std::vector<std::string> roots = Roots(RescanVolumes());
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(roots.front(), "/");
    for (const std::string& root : roots) {
        struct stat st {};
        EXPECT_TRUE(stat(root.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) << root;
        // A mount table can name the same mount point more than once, when one mount covers
        // another; the list may hold it only once.
        EXPECT_EQ(std::count(roots.begin(), roots.end(), root), 1) << root;
        for (const char* pseudo : {"/proc", "/sys", "/dev", "/run/"})
            EXPECT_FALSE(root.starts_with(pseudo) && !root.starts_with("/run/media/")) << root;
    }
}

// The desktop mounts FUSE file systems of its own under /run/user; only removable media count.
TEST(Volumes, UnderRunOnlyRemovableMediaAreVolumes) {
    if (!HavePrivateMounts())
        GTEST_SKIP() << "needs root, to mount a second volume in a private mount namespace";
    TempTree tree;
    tree.dir("files");
    MountedTmpfs run("/run"); // this process's own, empty
    const std::string portal = "/run/user/1000/doc", media = "/run/media/user/STICK";
    for (const std::string& dir : {portal, media})
        std::filesystem::create_directories(dir);
    // Both mounts show the same source directory, so nothing but the place where they are mounted
    // can tell them apart.
    BoundDirectory portalMount(tree.path("files"), portal), mediaMount(tree.path("files"), media);
    const std::vector<std::string> roots = Roots(RescanVolumes());
    EXPECT_FALSE(Has(roots, portal));
    EXPECT_TRUE(Has(roots, media));
    EXPECT_FALSE(Has(roots, "/run"));
}

TEST(Volumes, AMountPointCountsOnlyAsAWholeComponent) {
    if (!HavePrivateMounts())
        GTEST_SKIP() << "needs root, to mount a second volume in a private mount namespace";
    TempTree tree;
    tree.dir("vol");
    tree.dir("volume");
    tree.dir("volume/x");
    MountedTmpfs mounted(tree.path("vol"));
    // The tree may lie on the root volume or on some other mount, depending on the system, so the
    // expected answer is asked for and not written down.
    const std::string vol = tree.path("vol"), outside = VolumeRootOf(tree.root());
    ASSERT_TRUE(Has(Roots(RescanVolumes()), vol));
    // As text, "vol" is the beginning of "volume", so a bare prefix match would put volume/x on
    // the wrong mount. vol/a/b does not exist, and its volume must be found all the same.
    const std::pair<std::string, std::string> cases[] = {
        {vol, vol},
        {vol + "/", vol},
        {vol + "/a/b", vol},
        {tree.path("volume"), outside},
        {tree.path("volume/x"), outside},
        {"/", "/"},
    };
    for (const auto& [dir, root] : cases)
        EXPECT_EQ(VolumeRootOf(dir), root) << dir;
}

TEST(DriveComboBox, ListsTheVolumesAndShowsTheDriveOfADirectory) {
    DriveComboBox box;
    std::vector<std::string> items;
    for (int i = 0; i < box.count(); ++i)
        items.push_back(box.itemData(i).toByteArray().toStdString());
    EXPECT_EQ(items, Roots(MountedVolumes()));
    EXPECT_EQ(box.itemText(0).left(1), "/");

    // Showing a directory's drive from the program raises no OnChange; picking an item does, even
    // the one already chosen, as the last test shows.
    QSignalSpy changed(&box, &DriveComboBox::OnChange);
    box.ShowDriveOf("/usr");
    EXPECT_EQ(box.Drive(), VolumeRootOf("/usr"));
    EXPECT_EQ(changed.count(), 0);
}

TEST(DriveComboBox, ShowsTheDriveOfADirectoryOnASecondVolume) {
    if (!HavePrivateMounts())
        GTEST_SKIP() << "needs root, to mount a second volume in a private mount namespace";
    TempTree tree;
    tree.dir("vol");
    MountedTmpfs mounted(tree.path("vol"));
    // Made after the mount, so that it lies on the new volume and is not hidden under it.
    tree.dir("vol/sub");
    RescanVolumes(); // as an opened drive box does
    DriveComboBox box;
    QSignalSpy changed(&box, &DriveComboBox::OnChange);
    box.ShowDriveOf(tree.path("vol/sub"));
    EXPECT_EQ(box.Drive(), tree.path("vol"));
    box.ShowDriveOf("/");
    EXPECT_EQ(box.Drive(), "/");
    EXPECT_EQ(changed.count(), 0);
}

TEST(DriveComboBox, OpeningTheListShowsAVolumeMountedSince) {
    if (!HavePrivateMounts())
        GTEST_SKIP() << "needs root, to mount a second volume in a private mount namespace";
    TempTree tree;
    tree.dir("vol");
    DriveComboBox box;
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const QByteArray vol = QByteArray::fromStdString(tree.path("vol"));
    // Not listed yet, so finding it later is owed to opening the list.
    EXPECT_EQ(box.findData(vol), -1);
    {
        // Lives only to the end of the block: the second showPopup must find the volume gone
        // again.
        MountedTmpfs mounted(tree.path("vol"));
        box.showPopup();
        EXPECT_GE(box.findData(vol), 0);
        EXPECT_EQ(box.Drive(), "/") << "the chosen volume stays chosen";
        box.hidePopup();
    }
    box.showPopup();
    EXPECT_EQ(box.findData(vol), -1);
    box.hidePopup();
}

TEST(DriveComboBox, PickingAnItemRaisesOnChange) {
    DriveComboBox box;
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QSignalSpy changed(&box, &DriveComboBox::OnChange);
    box.showPopup();
    // The key goes to the view, since the open list takes the keyboard. The index does not change
    // here and one OnChange is still expected, so the signal cannot depend on a changed index.
    QTest::keyClick(box.view(), Qt::Key_Return); // the item already chosen, picked again
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(box.Drive(), "/");
}

} // namespace

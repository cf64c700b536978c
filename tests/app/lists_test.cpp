// The drive boxes and the directory lists as the user moves them, and a name that is not UTF-8.

#include "tests/app/AppTest.h"

#include "app/qt/Volumes.h"
#include "platform/IOError.h"
#include "tests/support/Mounts.h"
#include "tests/support/TempTree.h"

#include <QTest>
#include <filesystem>

namespace {

constexpr int RunTimeout = 30000;

QListWidgetItem* ItemFor(DirectoryListBox* list, const std::string& path) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toByteArray().toStdString() == path)
            return list->item(i);
    return nullptr;
}

// Picks the drive box's item for root as a user does, which raises its OnChange.
void ChooseDrive(DriveComboBox* box, const std::string& root) {
    const int index = box->findData(QByteArray::fromStdString(root));
    QVERIFY2(index >= 0, root.c_str());
    box->setCurrentIndex(index);
    emit box->activated(index);
}

} // namespace

class ListsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { shown_ = std::make_unique<ShownForm>(); }
    void cleanup() { shown_.reset(); }

    // The drive the list is on already: the list stays; another drive and back: the list
    // returns to where it was on that drive.
    void driveBox() {
        TempTree t;
        t.dir("deep");
        QtForm1& f = *shown_->form;
        const std::string dir = t.path("deep");
        f.DirectoryListBox1->SetDirectory(dir);
        ChooseDrive(f.DriveComboBox1, VolumeRootOf(dir));
        QCOMPARE(f.DirectoryListBox1->Directory(), dir);
        std::string other;
        for (const Volume& v : MountedVolumes())
            if (v.root != VolumeRootOf(dir) &&
                f.DriveComboBox1->findData(QByteArray::fromStdString(v.root)) >= 0)
                other = v.root;
        if (!other.empty()) {
            ChooseDrive(f.DriveComboBox1, other);
            QCOMPARE(VolumeRootOf(f.DirectoryListBox1->Directory()), other);
            ChooseDrive(f.DriveComboBox1, VolumeRootOf(dir));
            QCOMPARE(f.DirectoryListBox1->Directory(), dir);
        }
        QVERIFY(shown_->boxes->texts.isEmpty());
        QCOMPARE(f.DirectoryListBox2->Directory(), std::filesystem::current_path().string());
    }

    // A directory gone by the time the window moves a list: the list stays where it is.
    void moveToMissingDirectory() {
        TempTree t;
        QtForm1& f = *shown_->form;
        f.DirectoryListBox1->SetDirectory(t.root());
        f.DirectoryListBox2->SetDirectory(t.root());
        const std::string missing = t.path("missing");
        QVERIFY_THROWS_EXCEPTION(IOError, f.DirectoryListBox1->SetDirectory(missing));
        f.Form().MoveLists(missing, missing);
        f.Form().MoveLeftList(missing);
        QCOMPARE(f.DirectoryListBox1->Directory(), t.root());
        QCOMPARE(f.DirectoryListBox2->Directory(), t.root());
        QVERIFY(shown_->boxes->texts.isEmpty());
    }

    // The user moves the list onto a volume mounted after the window was made, and back: the
    // drive box shows the volume each time.
    void volumeMountedSince() {
        if (!HavePrivateMounts())
            QSKIP("needs root, to mount a second volume in a private mount namespace");
        TempTree t;
        t.dir("vol");
        QtForm1& f = *shown_->form;
        const std::string home = VolumeRootOf(t.root()), vol = t.path("vol");
        MountedTmpfs mounted(vol);
        f.DirectoryListBox1->SetDirectory(t.root());
        QCOMPARE(f.DriveComboBox1->findData(QByteArray::fromStdString(vol)), -1);

        f.DirectoryListBox1->setCurrentItem(ItemFor(f.DirectoryListBox1, vol));
        QTest::keyClick(f.DirectoryListBox1, Qt::Key_Return);
        QCOMPARE(f.DirectoryListBox1->Directory(), vol);
        QCOMPARE(f.DriveComboBox1->Drive(), vol);
        QCOMPARE(f.DriveComboBox1->currentText(), QString::fromStdString(vol));

        f.DirectoryListBox1->setCurrentItem(ItemFor(f.DirectoryListBox1, t.root()));
        QTest::keyClick(f.DirectoryListBox1, Qt::Key_Return);
        QCOMPARE(f.DriveComboBox1->Drive(), home);
        QVERIFY(shown_->boxes->texts.isEmpty());
    }

    // A folder deleted since the list showed it: a double-click on it names it in the error box,
    // and the list, read again, no longer shows it.
    void deletedFolder() {
        TempTree t;
        t.dir("gone");
        t.dir("kept");
        QtForm1& f = *shown_->form;
        f.DirectoryListBox1->SetDirectory(t.root());
        std::filesystem::remove(t.path("gone"));
        QListWidgetItem* gone = ItemFor(f.DirectoryListBox1, t.path("gone"));
        QVERIFY(gone);
        QWidget* viewport = f.DirectoryListBox1->viewport();
        const QPoint at = f.DirectoryListBox1->visualItemRect(gone).center();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTRY_COMPARE(shown_->boxes->texts.size(), 1);
        QCOMPARE(shown_->boxes->texts[0],
                 QString::fromStdString(t.path("gone")) + ": No such file or directory");
        QCOMPARE(f.DirectoryListBox1->Directory(), t.root());
        QVERIFY2(!ItemFor(f.DirectoryListBox1, t.path("gone")), "the dead folder is still listed");
        QVERIFY(ItemFor(f.DirectoryListBox1, t.path("kept")));
        QCOMPARE(f.DirectoryListBox1->currentItem(), ItemFor(f.DirectoryListBox1, t.root()));
    }

    // Shown with replacement characters, entered by its item, compared byte for byte.
    void nameNotUtf8() {
        const std::string dirName = "caf\xe9", fileName = "\xff.txt";
        TempTree left, right, logs;
        for (TempTree* t : {&left, &right})
            t->dir(dirName);
        left.file(dirName + "/" + fileName, "aaaa");
        right.file(dirName + "/" + fileName, "aaab");
        QtForm1& f = *shown_->form;
        const std::string cwd = std::filesystem::current_path().string();
        f.DirectoryListBox1->SetDirectory(left.root());
        f.DirectoryListBox2->SetDirectory(right.root());

        QListWidgetItem* item = ItemFor(f.DirectoryListBox1, left.path(dirName));
        QVERIFY(item);
        QCOMPARE(item->text(), QString("caf") + QChar(QChar::ReplacementCharacter));
        f.DirectoryListBox1->setCurrentItem(item);
        QTest::keyClick(f.DirectoryListBox1, Qt::Key_Return);
        QCOMPARE(f.DirectoryListBox1->Directory(), left.path(dirName));
        QCOMPARE(f.DriveComboBox1->Drive(), VolumeRootOf(left.path(dirName)));
        f.DirectoryListBox2->SetDirectory(right.path(dirName));
        QCOMPARE(std::filesystem::current_path().string(), cwd); // the lists leave it alone

        f.Edit1->setText(QString::fromStdString(logs.path("log")));
        f.Edit4->setText(QString::fromStdString(logs.path("err")));
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(f.Button1->isEnabled(), RunTimeout);
        const std::string expected = "<>   ./" + fileName + "\r\n";
        const QString diff = LogDifference(expected, ReadWholeFile(logs.path("log")));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        QCOMPARE(f.Edit2->text(), QChar(QChar::ReplacementCharacter) + QString(".txt"));
        QCOMPARE(f.DirectoryListBox1->Directory(), left.path(dirName));
    }

private:
    std::unique_ptr<ShownForm> shown_;
};

QObject* NewListsTest() {
    return new ListsTest;
}

#include "lists_test.moc"

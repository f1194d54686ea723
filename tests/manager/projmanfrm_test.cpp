// The project manager, Create Project and the notes through the main window: real clicks and
// keys on the dialogs, every box answered through the dialog seam.
#include "../archive/ziptestutil.h"
#include "platform/paths.h"
#include "project/archive.h"
#include "project/ui/tcrprofrm.h"
#include "project/ui/tprlistfrm.h"
#include "project/ui/tprojmanfrm.h"
#include "shellfixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <unistd.h>

using namespace keldo;
using namespace keldo::test;

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to live in the namespace of
// QString. The macros open that namespace when Qt is built inside one of its own and expand to
// nothing otherwise. With it a failed comparison shows quoted text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace
{

// Clicks the centre of a control, but only one a user could click. The ASSERT macros return from
// this helper alone: after a failure no click is sent and the calling test still goes on, so its
// later checks may fail as a consequence.
void Click(QWidget *w)
{
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
    ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The events go to the viewport because visualItemRect answers in viewport coordinates. The row
// must exist and be in view, for nothing here scrolls to it. Pass Qt::ControlModifier to add a row
// to the selection instead of replacing it.
void ClickRow(QListWidget *list, int row, Qt::KeyboardModifiers mods = {})
{
    QTest::mouseClick(
        list->viewport(), Qt::LeftButton, mods, list->visualItemRect(list->item(row)).center());
}

void ClickNode(QTreeWidget *tree, QTreeWidgetItem *item, Qt::KeyboardModifiers mods = {})
{
    // Scrolling comes first: it expands the item's parents and brings it into view, and only then
    // does visualItemRect give a rectangle that can be clicked.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, mods, tree->visualItemRect(item).center());
}

// A click on the tab goes through the same path as the user's, so any question the dialog asks on
// a page change is asked here too, and the change can be refused.
void ClickTab(QTabBar *bar, int index)
{
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

QStringList Rows(QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Exact matching respects case, so the caller must spell a node as the tree shows it, such as
// "NEW" for a directory but "fresh.c" for a file. Returns the first match at any depth, or null
// when there is none.
QTreeWidgetItem *Node(QTreeWidget *tree, const QString &text)
{
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Every control a user reaches has a name a screen reader reads; a label's is its text.
void ExpectAccessible(QWidget *dialog)
{
    // The search is recursive and takes in hidden children, so one call covers the pages of a
    // dialog that are not on show at the moment.
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        if (auto *label = qobject_cast<QLabel *>(w)) {
            // A label without text needs no name. Otherwise the name must be the text without its
            // mnemonic marks: "&Name" has to be announced as "Name".
            if (!label->text().isEmpty()) {
                QString t = label->text();
                EXPECT_EQ(label->accessibleName(), t.remove(u'&')) << t.toStdString();
            }
            continue;
        }
        // Focus policy alone would also catch container widgets, so a control counts as reachable
        // only if it takes the focus and is one of the kinds a user operates.
        const bool reachable = w->focusPolicy() != Qt::NoFocus
            && (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
                || qobject_cast<QAbstractItemView *>(w) || qobject_cast<QPlainTextEdit *>(w)
                || qobject_cast<QTabBar *>(w));
        // A tab bar makes scroll buttons of its own as children. They are Qt's and not the
        // dialog's, so no name is asked of them.
        if (reachable && !qobject_cast<QTabBar *>(w->parentWidget())) {
            EXPECT_FALSE(w->accessibleName().isEmpty())
                << w->metaObject()->className() << " " << w->objectName().toStdString();
        }
        // A button with a caption must match it even when it takes no focus. Spaces around the
        // caption are padding and are trimmed; a button with an icon alone passes with any name
        // that is not empty, by the check above.
        if (auto *b = qobject_cast<QAbstractButton *>(w); b && !b->text().isEmpty()) {
            QString t = b->text();
            EXPECT_EQ(b->accessibleName(), t.remove(u'&').trimmed()) << t.toStdString();
        }
    }
}

// Fixture with a small project on disk, loaded into the main window before each test. A test
// queues its answers in `dialogs`, works the project manager inside the function it gives to
// Manager, and after the dialog has closed looks at what is left on disk.
class ManagerTest : public ShellFixture
{
protected:
    // Neither path ends in a slash; the tests add it themselves.
    QString dir, pro;
    void SetUp() override
    {
        ShellFixture::SetUp();
        dir = homePath + "proj/blinky";
        // The main file includes reg.inc, so the Main part has two files although its line in the
        // project is empty. The five files written next belong to no part, which makes them the
        // unused ones.
        WriteFile(dir + "/blinky.asm", "\t.inc \"reg.inc\"\n");
        WriteFile(dir + "/reg.inc", "; registers\n");
        for (const char *f : { "a.c", "b.c", "c.c", "sub/x/d.c", "notes.cfg" })
            WriteFile(dir + u'/' + QString::fromLatin1(f), QByteArray("/* ") + f + " */\n");
        pro = dir + "/blinky.pro";
        // OLD.C is listed in DRIVERS but never written to disk, so a test can tell entries read
        // from the project file from those found in the directory.
        WriteFile(pro,
            "[PROJECT]\r\nName=BLINKY\r\nProExt=.ASM\r\nConfigFile=AS31.CFG\r\n"
            "[PARTS]\r\nMain=\r\nDocuments=\r\nDRIVERS=\r\n[DRIVERS]\r\nOLD.C=\r\n");
        // The window has to exist before a project can be loaded into it. A failed load is fatal
        // here, and GoogleTest then skips the test body.
        StartQuiet();
        ASSERT_TRUE(win->LoadProject(pro));
    }
    // Opens the project manager and hands the shown dialog to `drive`; its answer closes it.
    void Manager(std::function<int(TProjManFrm *)> drive)
    {
        // The handler is queued before the menu command, because the command asks for the dialog
        // and gets its answer before it returns. `drive` is copied into the handler. Since the
        // handler returns a value, ASSERT macros cannot be used in it or in the drive functions:
        // they use EXPECT and, where needed, an early return.
        dialogs.Then([drive](const TDialogRequest &r) {
            TDialogAnswer a;
            auto *dlg = qobject_cast<TProjManFrm *>(r.dialog);
            EXPECT_TRUE(dlg) << r.text.toStdString();
            if (!dlg)
                return a;
            // Click refuses hidden widgets, so the dialog is really shown before it is driven. It
            // is hidden afterwards whichever way the driver left it.
            dlg->show();
            a.button = drive(dlg);
            dlg->hide();
            return a;
        });
        win->MenuAction("ProjectManager1")->trigger();
        // An answer left in the queue means that an expected question never came. This is how
        // tests that queue an exact number of answers also check the number of questions.
        EXPECT_TRUE(dialogs.queue.empty()) << "every planned box was asked";
    }
    static bool WaitIdle(TProjManFrm *dlg)
    {
        // Archive work goes on after the click that started it. qWaitFor keeps the event loop
        // running so that the work can finish, and gives false if the dialog is still busy after
        // ten seconds.
        return QTest::qWaitFor([dlg] { return !dlg->Busy(); }, 10000);
    }
    // The working copy lies beside the project file and exists only while the manager is open.
    // Several tests check that it is gone afterwards, whether by OK or by cancelling.
    QString Wc() const { return dir + "/BLINKY.$$$"; }
};

} // namespace

// Follows one part from selection to the project file: files are moved into DRIVERS, survive a
// change of part, and reach blinky.pro only through OK.
TEST_F(ManagerTest, PartsIncludeInReverseOrderAndOkCommitsTheWorkingCopy)
{
    Manager([&](TProjManFrm *dlg) {
        EXPECT_TRUE(QFileInfo::exists(Wc()));
        EXPECT_EQ(dlg->windowTitle(), "Project Manager");
        ExpectAccessible(dlg);
        ClickTab(dlg->P_Ctrl()->tabBar(), TProjManFrm::PartsPage);
        EXPECT_EQ(dlg->P_Ctrl()->currentIndex(), TProjManFrm::PartsPage);
        // Main: the include tree, sorted, each once; the move buttons are off.
        EXPECT_EQ(Rows(dlg->DstList()), QStringList({ "BLINKY.ASM", "REG.INC" }));
        for (const char *b : { "IncludeBtn", "IncAllBtn", "ExcludeBtn", "ExAllBtn" })
            EXPECT_FALSE(dlg->Control(b)->isEnabled()) << b;
        // The button is hidden on the Parts page, so a test that wants to commit must first go
        // back to the Files page.
        EXPECT_FALSE(dlg->Control("OKBtn")->isVisible()) << "OK only on the Files page";
        EXPECT_TRUE(dlg->Control("ClearBtn")->isVisible());
        // The file in the subdirectory stands before those of the root. The two files of Main are
        // missing because they are in use, and the project file is not offered either.
        EXPECT_EQ(
            Rows(dlg->SrcList()), QStringList({ "SUB/X/D.C", "A.C", "B.C", "C.C", "NOTES.CFG" }));
        // Tab 0 is Main, 1 is Documents, and the project's own parts start at 2, so this is
        // DRIVERS.
        ClickTab(dlg->PrPart(), 2);
        EXPECT_EQ(Rows(dlg->DstList()), QStringList({ "OLD.C" }));
        // Rows 1 to 3 are A.C, B.C and C.C. The plain click starts the selection and the two Ctrl
        // clicks extend it.
        ClickRow(dlg->SrcList(), 1);
        ClickRow(dlg->SrcList(), 2, Qt::ControlModifier);
        ClickRow(dlg->SrcList(), 3, Qt::ControlModifier);
        EXPECT_TRUE(dlg->Control("ClearSBtn")->isEnabled());
        Click(dlg->Control("IncludeBtn"));
        // The selection is moved from its last row up and each file is appended: after OLD.C come
        // C.C, B.C and A.C. Both lists change together, leaving two rows in the source.
        EXPECT_EQ(Rows(dlg->DstList()), QStringList({ "OLD.C", "C.C", "B.C", "A.C" }));
        EXPECT_EQ(Rows(dlg->SrcList()), QStringList({ "SUB/X/D.C", "NOTES.CFG" }));
        // Away to Documents and back: the part kept its files.
        ClickTab(dlg->PrPart(), 1);
        EXPECT_TRUE(Rows(dlg->DstList()).isEmpty());
        ClickTab(dlg->PrPart(), 2);
        EXPECT_EQ(Rows(dlg->DstList()).size(), 4);
        ClickTab(dlg->P_Ctrl()->tabBar(), TProjManFrm::FilesPage);
        Click(dlg->Control("OKBtn"));
        // The click on OK has already set the dialog's result; it is passed on so that the caller
        // sees the same answer as from a user.
        return dlg->result() == QDialog::Accepted ? mbOK : mbCancel;
    });
    TProfileFile f(pro);
    // Read from disk after the dialog has closed, so this sees what was committed and not the
    // state of the dialog.
    EXPECT_EQ(f.ReadSection("PARTS"), QStringList({ "Main", "Documents", "DRIVERS" }));
    EXPECT_EQ(f.ReadSection("DRIVERS"), QStringList({ "OLD.C", "C.C", "B.C", "A.C" }));
    // Main's files are worked out from the includes, so no section is written for them.
    EXPECT_FALSE(f.SectionExists("Main"));
    EXPECT_FALSE(QFileInfo::exists(Wc())) << "the working copy goes with the dialog";
    // The tree tray is rebuilt with the new part.
    EXPECT_TRUE(Node(win->Tree(), "* DRIVERS"));
    // The project stores names in capitals, while the tree shows the file in small letters.
    EXPECT_TRUE(Node(win->Tree(), "* c.c"));
}

TEST_F(ManagerTest, CancelDropsTheEditsButABackupVisitHasCommittedThem)
{
    // The exact bytes are kept, so even a rewrite with the same meaning would fail the comparison.
    const QByteArray before = ReadFile(pro);
    Manager([&](TProjManFrm *dlg) {
        ClickTab(dlg->P_Ctrl()->tabBar(), TProjManFrm::PartsPage);
        ClickTab(dlg->PrPart(), 1);
        Click(dlg->Control("IncAllBtn"));
        ClickTab(dlg->P_Ctrl()->tabBar(), TProjManFrm::FilesPage);
        Click(dlg->Control("CancelBtn"));
        return mbCancel;
    });
    EXPECT_EQ(ReadFile(pro), before);
    EXPECT_FALSE(QFileInfo::exists(Wc()));

    // Forgets the boxes of the first visit, so that the count of two at the end covers just the No
    // and the Yes of the second.
    dialogs.asked.clear();
    Manager([&](TProjManFrm *dlg) {
        ClickTab(dlg->P_Ctrl()->tabBar(), TProjManFrm::PartsPage);
        ClickTab(dlg->PrPart(), 1);
        Click(dlg->Control("IncAllBtn"));
        // No: back to the page it came from, nothing committed.
        dialogs.Button(mbNo);
        // The question comes up during this click, so its answer has to be queued beforehand.
        // After No the tab must have gone back, not merely the file been left alone.
        ClickTab(dlg->P_Ctrl()->tabBar(), TProjManFrm::BackupPage);
        EXPECT_EQ(dlg->P_Ctrl()->currentIndex(), TProjManFrm::PartsPage);
        EXPECT_EQ(ReadFile(pro), before);
        dialogs.Button(mbYes);
        ClickTab(dlg->P_Ctrl()->tabBar(), TProjManFrm::BackupPage);
        EXPECT_EQ(dlg->P_Ctrl()->currentIndex(), TProjManFrm::BackupPage);
        EXPECT_TRUE(dlg->Control("SRC")->isVisible());
        EXPECT_FALSE(dlg->Control("CancelBtn")->isVisible());
        // Esc on the Backup page goes to the Files page instead of closing.
        QTest::keyClick(dlg, Qt::Key_Escape);
        EXPECT_EQ(dlg->P_Ctrl()->currentIndex(), TProjManFrm::FilesPage);
        EXPECT_TRUE(dlg->isVisible());
        // The second Esc is pressed on the Files page, where it does close the dialog.
        QTest::keyClick(dlg, Qt::Key_Escape);
        EXPECT_FALSE(dlg->isVisible());
        return mbCancel;
    });
    EXPECT_EQ(dialogs.Count("Save Changes when go to ARC Manager?"), 2);
    TProfileFile f(pro);
    // The five unused files went to disk on the Yes. Closing with Esc afterwards does not take
    // them back.
    EXPECT_EQ(f.ReadSection("Documents").size(), 5) << "committed at the visit";
}

// Goes through the Files page in one visit, each step using what the step before it left. A box
// with nothing queued for it still gets recorded, so a test can read a plain message from
// asked.back() without planning it.
TEST_F(ManagerTest, FilesPageCreatesViewsAndDeletesWithItsQuestions)
{
    Manager([&](TProjManFrm *dlg) {
        QTreeWidget *tvp = dlg->TVP();
        // Nothing selected: the warning, nothing created.
        tvp->clearSelection();
        Click(dlg->Control("MakeDirBtn"));
        EXPECT_EQ(dialogs.asked.back().text, "Not Parent Directory selected");
        // A directory below the root.
        ClickNode(tvp, tvp->topLevelItem(0));
        // Two boxes follow one click: the prompt for the name, then the confirmation, answered in
        // the order queued. The typed "new" becomes NEW on disk.
        dialogs.Then([](const TDialogRequest &r) {
            EXPECT_EQ(r.caption, "Make New Directory");
            TDialogAnswer a;
            a.text = "new";
            return a;
        });
        dialogs.Button(mbOK);
        Click(dlg->Control("MakeDirBtn"));
        EXPECT_EQ(dialogs.asked.back().text, "Create directory:" + dir + "/NEW");
        EXPECT_TRUE(QFileInfo(dir + "/NEW").isDir());
        EXPECT_TRUE(Node(tvp, "NEW"));
        // A new file in it.
        ClickNode(tvp, Node(tvp, "NEW"));
        // The typed name has directories in front, which are dropped: "some/where/Fresh.c" gives
        // Fresh.c in the selected NEW. Its case is kept on disk, though the tree shows fresh.c.
        dialogs.Then([](const TDialogRequest &r) {
            EXPECT_EQ(r.text, "Enter filename");
            TDialogAnswer a;
            a.text = "some/where/Fresh.c";
            return a;
        });
        dialogs.Button(mbOK);
        dialogs.Button(mbOK);
        Click(dlg->Control("AddNew"));
        EXPECT_EQ(dialogs.asked.back().text, "File : " + dir + "/NEW/Fresh.c\rcreated");
        // A new file is not empty but holds a space and a newline.
        EXPECT_EQ(ReadFile(dir + "/NEW/Fresh.c"), " \n");
        // The info line, and View File on a viewable and a non-viewable file.
        ClickNode(tvp, Node(tvp, "fresh.c"));
        EXPECT_TRUE(
            dlg->Panel3()->text().startsWith(" ... ") || dlg->Panel3()->text().startsWith(" /"));
        // The 2 agrees with the two bytes the new file was just seen to hold.
        EXPECT_TRUE(dlg->Panel3()->text().contains("- 2 - "));
        // The number of boxes is noted first, because a viewer that did open would show up as one
        // more.
        const size_t asked = dialogs.asked.size();
        ClickNode(tvp, Node(tvp, "notes.cfg"));
        Click(dlg->Control("View1Btn"));
        EXPECT_EQ(dialogs.asked.size(), asked) << "CFG is not viewable";
        ClickNode(tvp, Node(tvp, "a.c"));
        QString shown;
        // The viewer comes through the same seam as the message boxes. Its text is copied inside
        // the handler, while the dialog is known to exist; the default answer then ends it.
        dialogs.Then([&](const TDialogRequest &r) {
            EXPECT_EQ(r.caption, "ESC - exit, F5 - zoom") << r.text.toStdString();
            if (auto *v = r.dialog->findChild<QPlainTextEdit *>())
                shown = v->toPlainText();
            return TDialogAnswer {};
        });
        Click(dlg->Control("View1Btn"));
        EXPECT_EQ(shown, "/* a.c */\n");
        // The root is protected; a directory loses its files and keeps its directories.
        ClickNode(tvp, tvp->topLevelItem(0));
        // No answer is queued for the root: the button must not even ask there.
        const size_t beforeRoot = dialogs.asked.size();
        Click(dlg->Control("RemBtn"));
        EXPECT_EQ(dialogs.asked.size(), beforeRoot);
        ClickNode(tvp, Node(tvp, "SUB"));
        dialogs.Button(mbYes);
        Click(dlg->Control("RemBtn"));
        // The question names the directory as it is on disk, "sub", although the node reads SUB.
        EXPECT_EQ(dialogs.asked.back().text, "Delete Files in Directory " + dir + "/sub/*.*");
        EXPECT_FALSE(QFileInfo::exists(dir + "/sub/x/d.c"));
        EXPECT_TRUE(QFileInfo(dir + "/sub/x").isDir());
        QTest::keyClick(dlg, Qt::Key_Escape);
        return mbCancel;
    });
    // Only the selected directory was emptied; files beside it stay.
    EXPECT_TRUE(QFileInfo::exists(dir + "/a.c"));
}

// Unused files are deleted at once and not on OK: the dialog is left with Esc, and a.c is gone all
// the same. The files of Main and the project file itself do not count as unused.
TEST_F(ManagerTest, ClearUnusedDeletesOnlyRegularFilesInsideTheProject)
{
    const QString outside = homePath + "outside.c";
    WriteFile(outside, "keep");
    // A link inside the project to a file outside it. encodeName gives the paths in the byte form
    // that the system call expects.
    ASSERT_EQ(symlink(QFile::encodeName(outside), QFile::encodeName(dir + "/link.c")), 0);
    Manager([&](TProjManFrm *dlg) {
        ClickTab(dlg->P_Ctrl()->tabBar(), TProjManFrm::PartsPage);
        EXPECT_TRUE(Rows(dlg->SrcList()).contains("LINK.C"));
        dialogs.Button(mbYes);
        Click(dlg->Control("ClearBtn"));
        // The report about the link is the last box, so the question asked before it is the last
        // but one.
        EXPECT_EQ(dialogs.asked[dialogs.asked.size() - 2].text, "Delete All Unused files ?");
        EXPECT_TRUE(dialogs.asked.back().text.contains("link.c"))
            << "the link is reported, not followed";
        // The link stays in the list because it was not removed, while the five regular files are
        // gone from it.
        EXPECT_EQ(Rows(dlg->SrcList()), QStringList({ "LINK.C" }));
        ClickTab(dlg->P_Ctrl()->tabBar(), TProjManFrm::FilesPage);
        QTest::keyClick(dlg, Qt::Key_Escape);
        return mbCancel;
    });
    // Following the link would have deleted or emptied this file.
    EXPECT_EQ(ReadFile(outside), "keep");
    EXPECT_FALSE(QFileInfo::exists(dir + "/a.c"));
    EXPECT_TRUE(QFileInfo::exists(dir + "/blinky.asm"));
    EXPECT_TRUE(QFileInfo::exists(dir + "/reg.inc"));
    EXPECT_TRUE(QFileInfo::exists(pro));
}

TEST_F(ManagerTest, EditProjectPartsRewritesTheTabs)
{
    Manager([&](TProjManFrm *dlg) {
        ClickTab(dlg->P_Ctrl()->tabBar(), TProjManFrm::PartsPage);
        // This box opens inside the manager, so its handler is queued from within the running
        // driver, just before the click that needs it.
        dialogs.Then([](const TDialogRequest &r) {
            auto *parts = qobject_cast<TPrListFrm *>(r.dialog);
            EXPECT_TRUE(parts);
            ExpectAccessible(parts);
            // The memo offers only the project's own parts. Main and Documents are fixed and keep
            // their places in front without being listed.
            EXPECT_EQ(parts->PrListMemo()->toPlainText(), "DRIVERS");
            parts->show();
            parts->PrListMemo()->setFocus();
            // Ctrl+End puts the caret after DRIVERS and Return starts a new line, so TESTS becomes
            // a part of its own and not an addition to the first name.
            QTest::keyClick(parts->PrListMemo(), Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(parts->PrListMemo(), Qt::Key_Return);
            QTest::keyClicks(parts->PrListMemo(), "TESTS");
            TDialogAnswer a;
            a.button = mbOK;
            return a;
        });
        Click(dlg->Control("EdPartsBtn"));
        QStringList tabs;
        for (int i = 0; i < dlg->PrPart()->count(); ++i)
            tabs << dlg->PrPart()->tabText(i);
        EXPECT_EQ(tabs, QStringList({ "Main", "Documents", "DRIVERS", "TESTS" }));
        ClickTab(dlg->P_Ctrl()->tabBar(), TProjManFrm::FilesPage);
        Click(dlg->Control("OKBtn"));
        return mbOK;
    });
    EXPECT_EQ(TProfileFile(pro).ReadSection("PARTS"),
        QStringList({ "Main", "Documents", "DRIVERS", "TESTS" }));
}

// Takes one archive through its whole life: created, compared, updated, restored and emptied. The
// steps depend on each other, since each relies on the marks and files the last one left.
TEST_F(ManagerTest, ZipBackupCreatedOnEnterComparedStoredRestoredAndDeleted)
{
    const QString arc = homePath + "backup.zip";
    Manager([&](TProjManFrm *dlg) {
        // Going to the Backup page asks whether to save the changes first; this Yes lets the page
        // change happen.
        dialogs.Button(mbYes);
        ClickTab(dlg->P_Ctrl()->tabBar(), TProjManFrm::BackupPage);
        EXPECT_FALSE(dlg->RV()->isVisible());
        EXPECT_TRUE(dlg->Control("CrNewArc")->isVisible());
        Click(dlg->Control("SRC"));
        EXPECT_TRUE(dlg->FN()->isVisible());
        // Typing creates nothing; Enter creates the archive with every project file.
        dlg->FN()->setFocus();
        // The keys arrive one by one, so the field first holds homePath with "b", then "ba" and so
        // on. Code acting on each change would leave a file of the first of these names, which is
        // why that name is checked as well.
        QTest::keyClicks(dlg->FN(), arc);
        EXPECT_FALSE(QFileInfo::exists(arc));
        EXPECT_FALSE(QFileInfo::exists(homePath + "b"));
        QTest::keyClick(dlg->FN(), Qt::Key_Return);
        EXPECT_TRUE(WaitIdle(dlg));
        EXPECT_TRUE(dlg->RV()->isVisible());
        auto listed = ListArchive(arc);
        EXPECT_TRUE(listed) << listed.Error().toStdString();
        QStringList names;
        for (const auto &e : listed.Value())
            names << e.name;
        names.sort();
        // The archive is flat: names are in capitals and "^" replaces the directory separator, so
        // sub/x/d.c is stored as SUB^X^D.C. The eight are the two files of Main, the five unused
        // ones and the project file.
        EXPECT_EQ(names,
            QStringList({ "A.C", "B.C", "BLINKY.ASM", "BLINKY.PRO", "C.C", "NOTES.CFG", "REG.INC",
                "SUB^X^D.C" }));
        for (const auto &it : dlg->ProjectItems())
            EXPECT_EQ(it.mark, kMarkNone) << it.caption.toStdString();
        // A newer file on disk: New in the project list, Old in the backup list.
        QFile a(dir + "/a.c");
        a.open(QIODevice::ReadWrite);
        // setFileTime needs an open file. A whole hour ahead is far beyond the two-second steps of
        // ZIP time stamps, so rounding cannot hide the difference.
        a.setFileTime(
            QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime);
        a.close();
        // The marks are not followed live; a change on disk shows only after a new comparison.
        Click(dlg->Control("ReCmp"));
        // Captions lack the extension, so a.c is looked up as "A". The result for a caption not in
        // the list is -2.
        auto markOf = [](const QVector<TBackupItem> &items, const QString &caption) {
            for (const auto &it : items)
                if (it.caption == caption)
                    return it.mark;
            return -2;
        };
        EXPECT_EQ(markOf(dlg->ProjectItems(), "A"), kMarkNew);
        EXPECT_EQ(markOf(dlg->BackupItems(), "A"), kMarkOld);
        // "New" selects exactly the newer files; Store brings the backup up to date.
        Click(dlg->Control("PrNewBtn"));
        EXPECT_EQ(dlg->LV()->selectedItems().size(), 1);
        Click(dlg->Control("ArcToBtn"));
        EXPECT_TRUE(WaitIdle(dlg));
        // Storing refreshes the marks by itself: no second comparison is requested here.
        EXPECT_EQ(markOf(dlg->ProjectItems(), "A"), kMarkNone);
        // Restore All over the existing files: the question for each, All for the rest.
        WriteFile(dir + "/c.c", "changed\n");
        dialogs.Button(mbNo);
        dialogs.Button(mbAll);
        Click(dlg->Control("UnArcAllBtn"));
        EXPECT_TRUE(WaitIdle(dlg));
        // From the last item up: SUB\X\D first (No), then REG (All for the rest).
        int questions = 0;
        // `asked` holds the boxes of the whole test, so the overwrite questions are picked out by
        // their ending. Eight files are restored, yet there are two questions: the No counts for
        // one file, the All for the others.
        for (const auto &r : dialogs.asked)
            questions += r.text.endsWith(" exists, overwrite?");
        EXPECT_EQ(questions, 2);
        EXPECT_EQ(dialogs.Count("File :" + dir + "/sub/x/d.c exists, overwrite?"), 1);
        // c.c got no question of its own. Its old text is back because All covered it.
        EXPECT_EQ(ReadFile(dir + "/c.c"), "/* c.c */\n");
        // Delete File: every selected entry but the project file, each asked.
        Click(dlg->Control("BkNoBtn"));
        dlg->RV()->selectAll();
        // Eight entries are selected and the project file is passed over without a question, which
        // leaves seven. Any other number would leave answers in the queue or files in the archive.
        for (int i = 0; i < 7; ++i)
            dialogs.Button(mbYes);
        Click(dlg->Control("ArcDelBtn"));
        EXPECT_TRUE(WaitIdle(dlg));
        ClickTab(dlg->P_Ctrl()->tabBar(), TProjManFrm::FilesPage);
        QTest::keyClick(dlg, Qt::Key_Escape);
        return mbCancel;
    });
    auto left = ListArchive(arc);
    ASSERT_TRUE(left);
    // Fatal, because the next line takes the first entry and needs a list that is not empty.
    ASSERT_EQ(left->size(), 1);
    EXPECT_EQ(left->first().name, "BLINKY.PRO");
}

TEST_F(ManagerTest, BackupLocationRulesAndAForeignArchive)
{
    Manager([&](TProjManFrm *dlg) {
        dialogs.Button(mbYes);
        ClickTab(dlg->P_Ctrl()->tabBar(), TProjManFrm::BackupPage);
        // The trailing slash makes the text differ from the project's own path, so the refusal has
        // to come from comparing directories and not strings. The refused choice must also leave
        // the field empty.
        dialogs.File(dir + "/");
        Click(dlg->Control("DEBtn"));
        EXPECT_EQ(dialogs.asked.back().text, "Directory must not be an project directory!");
        EXPECT_TRUE(dlg->DE()->text().isEmpty());
        // A directory backup: Store All creates it and the marks agree afterwards.
        const QString backup = homePath + "dirbackup";
        // This directory lies beside the project and not in it, so it is accepted as a backup
        // location.
        QDir().mkpath(backup);
        dialogs.File(backup);
        Click(dlg->Control("DEBtn"));
        EXPECT_TRUE(dlg->RV()->isVisible());
        dialogs.Button(mbOK); // "New directory created"
        Click(dlg->Control("ArcAllBtn"));
        EXPECT_TRUE(WaitIdle(dlg));
        // A directory backup keeps real subdirectories, where the archive uses "^" in a flat name.
        // SUB/X had to be made for the one file below it.
        EXPECT_EQ(dialogs.asked.back().text, "New directory created\r" + backup + "/SUB/X");
        EXPECT_EQ(dlg->BackupItems().size(), 8);
        for (const auto &it : dlg->BackupItems())
            EXPECT_EQ(it.mark, kMarkNone) << it.caption.toStdString();
        // A file that is not an archive: a message, nothing listed, the file untouched.
        const QString junk = homePath + "junk.zip";
        WriteFile(junk, "not a zip");
        // The directory is dropped as the location before the archive field is brought up.
        Click(dlg->Control("ClrR"));
        Click(dlg->Control("SRC"));
        dlg->FN()->setText(junk);
        dlg->FN()->setFocus();
        // Setting the text alone opens nothing; Enter is what makes the dialog read the file.
        QTest::keyClick(dlg->FN(), Qt::Key_Return);
        EXPECT_TRUE(WaitIdle(dlg));
        EXPECT_TRUE(dialogs.asked.back().text.startsWith(junk));
        EXPECT_TRUE(dialogs.asked.back().text.contains("Not a ZIP archive"));
        EXPECT_TRUE(dlg->BackupItems().isEmpty());
        EXPECT_EQ(ReadFile(junk), "not a zip");
        ClickTab(dlg->P_Ctrl()->tabBar(), TProjManFrm::FilesPage);
        QTest::keyClick(dlg, Qt::Key_Escape);
        return mbCancel;
    });
}

// Listing and restoring have different rules: an entry with a bad name is still listed, but is
// refused one by one on restoring, without stopping the others.
TEST_F(ManagerTest, ArchiveEntriesAreViewedFromTheArchiveAndHostileOnesRefusedByName)
{
    const QString arc = homePath + "hostile.zip";
    // The entry names go in as written. The first climbs one level above the project; the last is
    // SUB\BAD.C, in which the backslash is an ordinary character of a file name on Unix.
    Put(arc,
        RawZip({ { "GOOD.C", "good\n", 0x0800 }, { "../evil.c", "evil\n", 0x0800 },
            { "SUB\\BAD.C", "bad\n", 0x0800 } }));
    Manager([&](TProjManFrm *dlg) {
        dialogs.Button(mbYes);
        ClickTab(dlg->P_Ctrl()->tabBar(), TProjManFrm::BackupPage);
        Click(dlg->Control("SRC"));
        dlg->FN()->setFocus();
        QTest::keyClicks(dlg->FN(), arc);
        QTest::keyClick(dlg->FN(), Qt::Key_Return);
        EXPECT_TRUE(WaitIdle(dlg));
        EXPECT_EQ(dlg->BackupItems().size(), 3);
        // View File on an entry reads it from the archive.
        QTreeWidgetItem *good = nullptr;
        // Column 0 holds the name without its extension, so GOOD.C is found as "GOOD".
        for (int i = 0; i < dlg->RV()->topLevelItemCount(); ++i)
            if (dlg->RV()->topLevelItem(i)->text(0) == "GOOD")
                good = dlg->RV()->topLevelItem(i);
        EXPECT_TRUE(good);
        // A driver cannot use ASSERT, so the missing row is handled by leaving early, before it is
        // dereferenced.
        if (!good)
            return mbCancel;
        QTest::mouseClick(
            dlg->RV()->viewport(), Qt::LeftButton, {}, dlg->RV()->visualItemRect(good).center());
        QString shown;
        dialogs.Then([&](const TDialogRequest &r) {
            // A plain message box may come without a dialog object, hence the test before the
            // search for the viewer's text.
            if (auto *v = r.dialog ? r.dialog->findChild<QPlainTextEdit *>() : nullptr)
                shown = v->toPlainText();
            return TDialogAnswer {};
        });
        Click(dlg->Control("View3Btn"));
        EXPECT_EQ(shown, "good\n");
        // Restore All: the two hostile entries are named in the box, the good one restored.
        dialogs.Button(mbOK);
        Click(dlg->Control("UnArcAllBtn"));
        EXPECT_TRUE(WaitIdle(dlg));
        // One box gathers all refusals, each with the reason for its entry.
        const QString box = dialogs.asked.back().text;
        EXPECT_TRUE(
            box.contains("Not restored: ../evil.c (it climbs out of the project directory)"))
            << box.toStdString();
        EXPECT_TRUE(box.contains("Not restored: SUB\\BAD.C (its name holds a backslash)"))
            << box.toStdString();
        ClickTab(dlg->P_Ctrl()->tabBar(), TProjManFrm::FilesPage);
        QTest::keyClick(dlg, Qt::Key_Escape);
        return mbCancel;
    });
    EXPECT_EQ(ReadFile(dir + "/GOOD.C"), "good\n");
    // The project is proj/blinky, so "../evil.c" would have landed in proj. The next check looks
    // for a single file with the backslash in its name.
    EXPECT_FALSE(QFileInfo::exists(homePath + "proj/evil.c"));
    EXPECT_FALSE(QFileInfo::exists(dir + "/SUB\\BAD.C"));
}

TEST_F(ManagerTest, SortsByColumnViewsOnARightClickAndARestoredProjectFileIsKeptByOk)
{
    const QString backup = homePath + "dirbackup";
    QDir().mkpath(backup);
    Manager([&](TProjManFrm *dlg) {
        // A right click on a file of the tree shows it.
        QString shown;
        // Queued ahead of both clicks but used by the right one: the left click selects the file
        // and scrolls to it, and opens nothing.
        dialogs.Then([&](const TDialogRequest &r) {
            if (auto *v = r.dialog ? r.dialog->findChild<QPlainTextEdit *>() : nullptr)
                shown = v->toPlainText();
            return TDialogAnswer {};
        });
        QTreeWidgetItem *b = Node(dlg->TVP(), "b.c");
        EXPECT_TRUE(b);
        if (!b)
            return mbCancel;
        ClickNode(dlg->TVP(), b);
        QTest::mouseClick(
            dlg->TVP()->viewport(), Qt::RightButton, {}, dlg->TVP()->visualItemRect(b).center());
        EXPECT_EQ(shown, "/* b.c */\n");

        dialogs.Button(mbYes);
        ClickTab(dlg->P_Ctrl()->tabBar(), TProjManFrm::BackupPage);
        // The Name header sorts, a second click turns the order round.
        QHeaderView *header = dlg->LV()->header();
        // The row is looked up anew at each call, because sorting puts another item on top.
        auto firstRow = [&] { return dlg->LV()->topLevelItem(0)->text(0); };
        // A header's mouse events go to its viewport. Five pixels from the left edge of section 0
        // is inside the Name header at any column width.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
        EXPECT_EQ(firstRow(), "SUB\\X\\D");
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
        EXPECT_EQ(firstRow(), "A");

        // Back up the project file, change the project on disk, restore it: OK keeps the
        // restored project.
        dialogs.File(backup);
        Click(dlg->Control("DEBtn"));
        Click(dlg->Control("ArcAllBtn"));
        EXPECT_TRUE(WaitIdle(dlg));
        // The backup copy is rewritten with RESTORED in place of DRIVERS, so the part names show
        // later which version won. The comparison that follows makes the dialog notice the new
        // content.
        WriteFile(backup + "/BLINKY.PRO",
            "[PROJECT]\r\nName=BLINKY\r\nProExt=.ASM\r\nConfigFile=AS31.CFG\r\n"
            "[PARTS]\r\nMain=\r\nDocuments=\r\nRESTORED=\r\n");
        Click(dlg->Control("ReCmp"));
        for (int i = 0; i < dlg->RV()->topLevelItemCount(); ++i) {
            QTreeWidgetItem *row = dlg->RV()->topLevelItem(i);
            // Selects the project file by its extension in column 1 and clears the selection of
            // the other rows, so nothing else is restored.
            row->setSelected(row->text(1) == "PRO");
        }
        Click(dlg->Control("UnArcToBtn"));
        EXPECT_TRUE(WaitIdle(dlg));
        ClickTab(dlg->P_Ctrl()->tabBar(), TProjManFrm::FilesPage);
        Click(dlg->Control("OKBtn"));
        return mbOK;
    });
    // OK normally writes the working copy, which was made before the restore and still held
    // DRIVERS. Finding RESTORED proves that the old copy did not overwrite the restored file.
    EXPECT_EQ(
        TProfileFile(pro).ReadSection("PARTS"), QStringList({ "Main", "Documents", "RESTORED" }));
}

TEST_F(ManagerTest, TheFilesPageIsUsableFromTheKeyboard)
{
    Manager([&](TProjManFrm *dlg) {
        // Tab walks the page's controls; Enter is OK (the default button) and closes.
        QApplication::setActiveWindow(dlg);
        dlg->TVP()->setFocus();
        QSet<QString> reached;
        // Each Tab is sent to whichever widget has the focus by then. Twenty presses are enough to
        // pass the six controls named below; their order is not checked.
        for (int i = 0; i < 20; ++i) {
            if (QWidget *f = QApplication::focusWidget())
                reached << f->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        for (const char *n : { "TVP", "Ext_ch", "View1Btn", "AddNew", "RemBtn", "OKBtn" })
            EXPECT_TRUE(reached.contains(n)) << n;
        dlg->TVP()->setFocus();
        // Enter is pressed in the tree and not on the button, which shows that the tree lets the
        // key through to the default button.
        QTest::keyClick(dlg->TVP(), Qt::Key_Return);
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
        return mbOK;
    });
    EXPECT_FALSE(QFileInfo::exists(Wc()));
}

TEST_F(ManagerTest, ProjectMenuCommandsWithoutADialogOfTheirOwn)
{
    struct Case {
        const char *item;
        const char *status;
    } cases[] = {
        { "PrOption1", "" },
        { "ZIPProject1", "ZIP Project BLINKY" },
        { "UnZIPProject1", "UNZIP Project" },
    };
    // The boxes are cleared for each case, so exactly one must come from each command. An empty
    // status text means that the status panel is not checked.
    for (const Case &c : cases) {
        dialogs.asked.clear();
        win->MenuAction(c.item)->trigger();
        ASSERT_EQ(dialogs.asked.size(), 1u) << c.item;
        EXPECT_EQ(dialogs.asked[0].text, "Sorry, this feature is not realized yet...");
        EXPECT_EQ(dialogs.asked[0].buttons, mbOK);
        if (*c.status) {
            EXPECT_EQ(win->StatusPanelText(6), QString::fromLatin1(c.status));
        }
    }
    // Notes: created once with its header, opened as plain text; the second time only opened.
    win->MenuAction("Notes1")->trigger();
    const QString notes = dir + "/BLINKY.txt";
    // Splitting at the line feed leaves the carriage return at the end of the line. Index 1 is the
    // second line, and value() gives an empty text if the file is shorter.
    EXPECT_EQ(ReadFile(notes).split('\n').value(1), " Project   BLINKY   Notes\r");
    ASSERT_TRUE(win->ActiveEditWindow());
    EXPECT_TRUE(SameFileName(win->ActiveEditWindow()->FileName(), notes));
    // The user's text replaces the header, so creating the notes a second time would be visible.
    // The window count shows that the open window is used again.
    WriteFile(notes, "mine\r\n");
    const int windows = int(win->EditWindows().size());
    win->MenuAction("CreateNotes1")->trigger();
    EXPECT_EQ(ReadFile(notes), "mine\r\n");
    EXPECT_EQ(int(win->EditWindows().size()), windows);
}

// A fixture without a project of its own: each test makes its directory and starts the window
// itself.
class CreateProjectTest : public ShellFixture
{
};

// The dialog stays open through three refusals, for the configuration, the missing directory and
// the invalid one, and each is put right before the next check can be reached.
TEST_F(CreateProjectTest, ChecksInOrderThenTheProjectItsWindowAndNotes)
{
    StartQuiet();
    const QString dir = homePath + "work/LED TEST";
    QDir().mkpath(dir);
    dialogs.Then([&](const TDialogRequest &r) {
        auto *dlg = qobject_cast<TCrProFrm *>(r.dialog);
        EXPECT_TRUE(dlg);
        if (!dlg)
            return TDialogAnswer {};
        dlg->show();
        ExpectAccessible(dlg);
        // A pattern in the name field does not count as a chosen configuration.
        dlg->cname1()->setText("*.CFG");
        Click(dlg->Button1());
        EXPECT_EQ(dialogs.asked.back().text, "Configuration not set");
        EXPECT_EQ(dialogs.asked.back().type, TMsgType::Error);
        // This way of matching ignores case, so the row is found however the list spells the file
        // name.
        const auto rows = dlg->CfgDir()->findItems("as31.cfg", Qt::MatchFixedString);
        EXPECT_FALSE(rows.isEmpty());
        QTest::mouseClick(dlg->CfgDir()->viewport(), Qt::LeftButton, {},
            dlg->CfgDir()->visualItemRect(rows.value(0)).center());
        EXPECT_EQ(dlg->cname1()->text(), "AS31.CFG");
        Click(dlg->Button1());
        EXPECT_EQ(dialogs.asked.back().text, "Project Directory not set");
        dlg->fdir()->setFocus();
        QTest::keyClicks(dlg->fdir(), homePath + "bad|dir");
        QTest::keyClick(dlg->fdir(), Qt::Key_Return);
        EXPECT_EQ(dialogs.asked.back().text, "Invalid directory name");
        EXPECT_TRUE(dlg->isVisible());
        dlg->fdir()->clear();
        QTest::keyClicks(dlg->fdir(), dir + "/");
        dlg->cb2()->setFocus();
        QTest::keyClick(dlg->cb2(), Qt::Key_Space);
        EXPECT_TRUE(dlg->cb2()->isChecked());
        dlg->fdir()->setFocus();
        QTest::keyClick(dlg->fdir(), Qt::Key_Return);
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
        // The directory was typed with a slash at the end; the dialog has removed it.
        EXPECT_EQ(dlg->fdir()->text(), dir);
        TDialogAnswer a;
        a.button = mbOK;
        return a;
    });
    win->MenuAction("CreateProject1")->trigger();
    // The project takes its name from the last part of the directory, space included.
    const QString pro = dir + "/LED TEST.pro";
    TProfileFile f(pro);
    EXPECT_EQ(f.ReadString("PROJECT", "Name"), "LED TEST");
    EXPECT_EQ(f.ReadString("PROJECT", "ProExt"), ".ASM");
    EXPECT_EQ(f.ReadString("PROJECT", "ConfigFile"), "AS31.CFG");
    EXPECT_EQ(win->ProjState().projtpath, dir + "/");
    // The main file's window (untitled on disk) and the notes, with the spaces removed.
    QStringList open;
    // The names are sorted because the order of the windows is not what is tested.
    for (TEditWindow *w : win->EditWindows())
        open << QFileInfo(w->FileName()).fileName();
    open.sort();
    EXPECT_EQ(open, QStringList({ "LED TEST.ASM", "LED TEST.txt" }));
    // The space goes from the name in the header only; the file name keeps it.
    EXPECT_EQ(ReadFile(dir + "/LED TEST.txt").split('\n').value(1), " Project   LEDTEST   Notes\r");
}

TEST_F(CreateProjectTest, DecliningTheOverwriteLeavesNoWindowButTheNameSet)
{
    StartQuiet();
    const QString dir = homePath + "old";
    WriteFile(dir + "/old.pro", "[PROJECT]\r\nName=KEEP\r\n");
    dialogs.Then([&](const TDialogRequest &r) {
        auto *dlg = qobject_cast<TCrProFrm *>(r.dialog);
        dlg->show();
        dlg->cname1()->setText("AS31.CFG");
        dlg->fdir()->setText(dir);
        Click(dlg->Button1());
        TDialogAnswer a;
        a.button = dlg->result() == QDialog::Accepted ? mbOK : mbCancel;
        return a;
    });
    // Queued after the dialog's handler, so it answers the overwrite question that comes once the
    // dialog has been accepted.
    dialogs.Button(mbNo);
    win->MenuAction("CreateProject1")->trigger();
    EXPECT_EQ(dialogs.asked.back().text, "Project file exists, Overwrite ?");
    EXPECT_EQ(ReadFile(dir + "/old.pro"), "[PROJECT]\r\nName=KEEP\r\n");
    EXPECT_TRUE(win->EditWindows().isEmpty());
    // The name comes from the directory, not from the KEEP in the file, which was left unread and
    // unchanged as far as this state goes.
    EXPECT_EQ(win->ProjState().projname, "old");
}

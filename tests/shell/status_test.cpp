// The status bar's panels and the command groups.
#include "shellfixture.h"

#include "shell/layout/ttray.h"

#include "editing/ui/tedfinddlg.h"
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <Qsci/qscilexer.h>

using namespace keldo;
using namespace keldo::test;

namespace
{

// Each test starts with the main window already running and no document open. The project path is
// set by hand, without loading a project, so that there is a path for the close of the last window
// to clear.
class Status : public ShellFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since StartQuiet() and homePath belong to the fixture
        // it prepares.
        ShellFixture::SetUp();
        StartQuiet();
        win->Project().projtpath = homePath;
    }
};

// The panel's text joins two facts. Without auto save it is empty, then "MOD" once modified; with
// auto save it is "Mod" when modified and "Auto " after saving.
TEST_F(Status, ChangePanelFollowsAutoSaveAndModified)
{
    WriteFile(homePath + "a.asm", "x\n");
    win->DocConfig().autoSave = false;
    TEditWindow *w = win->OpenEditWindow(homePath + "a.asm");
    EXPECT_EQ(win->StatusPanelText(2), "");
    Type(w, "y");
    EXPECT_EQ(win->StatusPanelText(2), "MOD");
    win->DocConfig().autoSave = true;
    win->ApplyAutoSave();
    // The document's state has not changed here, only the setting, so the panel is refreshed by
    // hand before it is read.
    win->UpdateStatusBar(w->SM());
    EXPECT_EQ(win->StatusPanelText(2), "Mod");
    win->Save1Click();
    EXPECT_EQ(win->StatusPanelText(2), "Auto ");
    EXPECT_EQ(win->StatusPanelText(3), "Insert");
    w->SM()->SetInsertMode(false);
    win->UpdateStatusBar(w->SM());
    EXPECT_EQ(win->StatusPanelText(3), "Overwrite");
}

TEST_F(Status, CaretPanelLineThenColumn)
{
    WriteFile(homePath + "a.asm", "abc\ndefgh\n");
    TEditWindow *w = win->OpenEditWindow(homePath + "a.asm");
    w->SM()->SetCaret(5, 2);
    // Lets events left pending by the caret's move run before the panel is read.
    QApplication::processEvents();
    EXPECT_EQ(win->StatusPanelText(1), "   2:   5");
    EXPECT_EQ(win->StatusPanelText(4), "default.cfg");
}

TEST_F(Status, LastWindowClosedLeavesOnlyTheAlwaysAvailableCommands)
{
    // Context1 depends on a named help file, so one is set here. That is why it may stay enabled
    // below after the last window has closed.
    win->DocConfig().helpFiles[0] = "A51.HLP";
    WriteFile(homePath + "a.asm", "x\n");
    win->OpenEditWindow(homePath + "a.asm");
    // With a document open, everything in groups 1 to 5 should be enabled. The names listed are
    // allowed to be disabled, because they depend on more than an open window, such as a selection
    // or an undo step.
    for (int g = 1; g <= 5; ++g)
        for (QAction *a : win->GroupItems(g))
            EXPECT_TRUE(a->isEnabled() || a->objectName() == "Cut1" || a->objectName() == "Copy1"
                || a->objectName() == "Delete1" || a->objectName() == "Undo1"
                || a->objectName() == "Redo1" || a->objectName() == "Paste1"
                || a->objectName() == "Wizard1" || a->objectName() == "AddOn1"
                || a->objectName() == "AddOn2"
                || a->objectName() == "ExtractMacros1"
                // the tree is in the tray: there is no tree at the side to close
                || (a->objectName() == "CloseTree2" && win->Tray()->TreeInTray()))
                << a->objectName().toStdString();
    win->Close1Click();
    QApplication::processEvents();
    // The checks that follow describe the state without windows, so they would mean nothing if one
    // were still open.
    ASSERT_TRUE(win->EditWindows().isEmpty());
    for (int g = 1; g <= 5; ++g)
        for (QAction *a : win->GroupItems(g))
            EXPECT_FALSE(a->isEnabled() && a->objectName() != "Context1")
                << a->objectName().toStdString();
    for (QAction *a : win->GroupItems(0)) // Help > Tools only when it has items
        EXPECT_TRUE(a->isEnabled() || a->objectName() == "HelpTools1")
            << a->objectName().toStdString();
    EXPECT_TRUE(win->MenuAction("Context1")->isEnabled()); // its help file is named
    for (const char *b :
        { "FileNew", "OpProjBtn", "CrProjBtn", "FileLoad", "PrintSetup", "Quit", "Help", "TI" }) {
        win->SpeedButton(b)->setVisible(true); // a hidden button reads as disabled
        EXPECT_TRUE(win->SpeedButton(b)->isEnabled()) << b;
    }
    for (const char *b : { "FileSave", "UndoBtn", "Zoom", "TreeWindow", "CopyBtn" })
        EXPECT_FALSE(win->SpeedButton(b)->isEnabled()) << b;
    EXPECT_TRUE(win->Project().projname.isEmpty());
    // SetUp() gave this path a value, so an empty one shows that closing the last window cleared
    // it.
    EXPECT_TRUE(win->Project().projtpath.isEmpty());
    EXPECT_EQ(win->StatusPanelText(1), "");
}

TEST_F(Status, GroupsOfTheMenuItems)
{
    // A few items of each group, as the table of groups lists them.
    const struct {
        const char *item;
        int group;
    } items[] = { { "New1", 0 }, { "Open1", 0 }, { "Quit1", 0 }, { "Grep1", 0 },
        { "MainSetup1", 0 }, { "Save1", 1 }, { "CloseAll1", 1 }, { "Find1", 1 },
        { "ZIPProject1", 1 }, { "Context1", 1 }, { "WordWrap1", 3 }, { "FlyHelp1", 3 },
        { "Tile1", 4 }, { "List1", 4 }, { "Notes1", 5 }, { "CloseTree2", 5 } };
    for (const auto &i : items) {
        QAction *a = win->MenuAction(i.item);
        // The pointer is used right after this, so a missing item has to end the test here.
        ASSERT_NE(a, nullptr) << i.item;
        // An item's group is kept in its "tag" property, and GroupItems() has to agree with it.
        EXPECT_EQ(a->property("tag").toInt(), i.group) << i.item;
        EXPECT_TRUE(win->GroupItems(i.group).contains(a)) << i.item;
    }
    // Items of nested submenus take no part.
    EXPECT_FALSE(win->GroupItems(1).contains(win->MenuAction("SaveasHTML1")));
    EXPECT_EQ(win->MenuAction("Open1")->shortcut(), QKeySequence("F3"));
    EXPECT_EQ(win->MenuAction("Save1")->shortcut(), QKeySequence("F2"));
    EXPECT_EQ(win->MenuAction("Quit1")->shortcut(), QKeySequence("Alt+X"));
}

TEST_F(Status, FontSizeStaysWithinSixToSixteen)
{
    WriteFile(homePath + "a.asm", "mov a,#1\n");
    TEditWindow *w = win->OpenEditWindow(homePath + "a.asm");
    // Looks up the active parser on each call. With a lexer the size is that of its style 0;
    // without one it is the editor's own font.
    auto size = [&] {
        QsciLexer *l = w->SM()->Parser(w->SM()->ActiveParser());
        return l ? l->font(0).pointSize() : w->SM()->font().pointSize();
    };
    // Thirty clicks are more than the ten steps between 6 and 16, so the limit is reached from
    // whichever size in that range the editor starts with.
    for (int i = 0; i < 30; ++i)
        win->HighFontClick();
    EXPECT_EQ(size(), 16);
    for (int i = 0; i < 30; ++i)
        win->SmallFontClick();
    EXPECT_EQ(size(), 6);
    win->HighFontClick();
    // One click up from the lower limit gives 7 at once, so the surplus clicks before it were
    // dropped and not counted.
    EXPECT_EQ(size(), 7);
}

TEST_F(Status, SplitViewIsReadOnlyForTheCommands)
{
    WriteFile(homePath + "a.asm", "abc\n");
    TEditWindow *w = win->OpenEditWindow(homePath + "a.asm");
    // The typing gives Undo something to take back, and the selection after it gives Cut something
    // to cut. Both commands are thus enabled in the main view before the split view is tried.
    Type(w, "x");
    w->SM()->SelectAll();
    win->UpdateStatusBar(w->SM());
    EXPECT_TRUE(win->MenuAction("Cut1")->isEnabled());
    EXPECT_TRUE(win->MenuAction("Undo1")->isEnabled());
    const QString before = win->StatusPanelText(2);
    w->SM_()->SetText("abc");
    // The split view gets text and a selection too, so Cut is disabled there because of the view
    // and not for want of a selection. Copy stays enabled for the same selection.
    w->SM_()->SelectAll();
    win->UpdateStatusBar(w->SM_());
    for (const char *n : { "Cut1", "Paste1", "Delete1", "Replace1", "Undo1", "Redo1" })
        EXPECT_FALSE(win->MenuAction(n)->isEnabled()) << n;
    EXPECT_TRUE(win->MenuAction("Copy1")->isEnabled());
    EXPECT_EQ(win->StatusPanelText(2), before);
}

} // namespace

namespace
{

TEST_F(Status, KeysReachTheirCommandsWithoutADocument)
{
    // Qt delivers shortcuts only to the active window, so the window is activated and pending
    // events are run before the key is sent.
    QApplication::setActiveWindow(win.get());
    win->activateWindow();
    QTest::qWait(0);
    // The answer is prepared before the key press, because F3 opens the file dialog while the
    // press is being handled.
    dialogs.Cancel();
    QTest::keyClick(win.get(), Qt::Key_F3);
    ASSERT_FALSE(dialogs.asked.empty());
    EXPECT_EQ(dialogs.asked.back().kind, TDialogRequest::OpenFile);
    EXPECT_EQ(dialogs.asked.back().caption, "Open File");
}

} // namespace

namespace
{

TEST_F(Status, FindNextSearchesTheFocusedEditorWithTheLastText)
{
    WriteFile(homePath + "f.asm", "mov a,#1\nloop: sjmp loop\n");
    TEditWindow *w = win->OpenEditWindow(homePath + "f.asm");
    // Prepared before Find1 is triggered, since the dialog runs inside that call. The later
    // FindNext1 asks nothing and reuses the text "loop" typed here.
    dialogs.Then([](const TDialogRequest &r) {
        // The find dialog: type the text, OK (it finds and stays), then Cancel.
        EXPECT_EQ(r.kind, TDialogRequest::Window);
        auto *dlg = qobject_cast<TEdFindDlg *>(r.dialog);
        EXPECT_NE(dlg, nullptr);
        if (dlg) {
            dlg->FindHistoryBox->setEditText("loop");
            dlg->OKButton->click();
            dlg->CancelButton->click();
        }
        return TDialogAnswer {};
    });
    w->SM()->SetCaret(1, 1);
    win->MenuAction("Find1")->trigger();
    EXPECT_EQ(w->SM()->SelText(), "loop");
    EXPECT_EQ(w->SM()->CaretLine(), 2);
    win->MenuAction("FindNext1")->trigger();
    EXPECT_EQ(w->SM()->SelText(), "loop");
    // In "loop: sjmp loop" the first match covers columns 1 to 4 and the second 12 to 15. Any
    // caret beyond 6 therefore belongs to the second, whichever end of the match it is put on.
    EXPECT_GT(w->SM()->CaretColumn(), 6); // the second "loop" on the line
}

} // namespace

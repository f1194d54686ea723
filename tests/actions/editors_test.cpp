// What users of other editors reach for first, through the main window: go to a line, the
// modified mark on the tab, file dialogs that start where the document is.
#include "shellfixture.h"

#include <QTabBar>

using namespace keldo;
using namespace keldo::test;

namespace
{

// Sends key presses to a document in the main window and checks the caret, the tab and the dialogs
// asked for. SetUp waits until the window is active, because shortcuts need an active window. In
// the dialog tests a reply is queued in dialogs before the command runs, and the request it made
// is then read from dialogs.asked.
class Editors : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        StartQuiet();
        win->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(win.get()));
    }
    // The default text ends with a newline, so it counts as four lines, the last one empty; the
    // prompt "1 - 4" in the first test rests on that.
    TEditWindow *Open(const QString &name, const QByteArray &text = "one\ntwo\nthree\n")
    {
        WriteFile(homePath + name, text);
        TEditWindow *w = win->OpenEditWindow(homePath + name);
        // The keys are sent to the memo, so it takes the focus, and the pending events are handled
        // before the test goes on.
        w->SM()->setFocus();
        QApplication::processEvents();
        return w;
    }
    void Answer(const QString &text)
    {
        // The text is captured by value because the reply is made later, when the command asks for
        // it.
        dialogs.Then([text](const TDialogRequest &) {
            TDialogAnswer a;
            a.text = text;
            return a;
        });
    }
};

TEST_F(Editors, CtrlGPutsTheCaretOnTheLineAsked)
{
    TEditWindow *w = Open("a.asm");
    w->SM()->SetCaret(2, 1);
    const struct {
        const char *answer; // nullptr: cancelled
        int line; // where the caret is after it
        const char *status;
    } cases[] = {
        { "3", 3, "" },
        { " 2 ", 2, "" },
        { "9", 2, "No line 9" }, // past the end: the caret stays
        { "0", 2, "No line 0" },
        { "x", 2, "No line x" },
        { nullptr, 2, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "cancel");
        win->ShowStatus({});
        dialogs.asked.clear();
        if (c.answer)
            Answer(QString::fromLatin1(c.answer));
        else
            dialogs.Cancel();
        QTest::keyClick(w->SM(), Qt::Key_G, Qt::ControlModifier);
        QApplication::processEvents();
        // An assertion rather than an expectation, since the lines below read the first element.
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].kind, TDialogRequest::Input);
        EXPECT_EQ(dialogs.asked[0].caption, "Go to Line");
        EXPECT_EQ(dialogs.asked[0].text, "Line number (1 - 4):");
        EXPECT_EQ(w->SM()->CaretLine(), c.line);
        EXPECT_EQ(w->SM()->CaretColumn(), 1);
        EXPECT_EQ(win->StatusPanelText(6).toStdString(), c.status);
    }
}

TEST_F(Editors, TheTabOfAModifiedDocumentCarriesAMark)
{
    TEditWindow *w = Open("a.asm");
    QTabBar *tabs = win->TabSet();
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_TRUE(tabs->tabIcon(0).isNull());
    EXPECT_TRUE(tabs->accessibleTabName(0).isEmpty()); // read by its text

    // The caret is still at the start of the document, so the letter lands before "one"; the saved
    // file below therefore begins with "xone".
    QTest::keyClick(w->SM(), Qt::Key_X);
    QApplication::processEvents();
    EXPECT_FALSE(tabs->tabIcon(0).isNull());
    EXPECT_EQ(tabs->accessibleTabName(0), w->windowTitle() + " (modified)");
    EXPECT_EQ(tabs->tabText(0), w->windowTitle()); // the tab still leads to its window

    QTest::keyClick(w->SM(), Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(ReadFile(homePath + "a.asm"), "xone\ntwo\nthree\n");
    // Saving takes the mark off again, icon and accessible name together.
    EXPECT_TRUE(tabs->tabIcon(0).isNull());
    EXPECT_TRUE(tabs->accessibleTabName(0).isEmpty()); // read by its text
}

// Without a project the dialogs start in the active document's directory; with one, in the
// project's.
TEST_F(Editors, FileDialogsStartWhereTheDocumentIs)
{
    // The document lies in a subdirectory so that a dialog starting in homePath itself would fail
    // the test.
    TEditWindow *w = Open("sub/a.asm");
    const struct {
        const char *key;
        TDialogRequest::Kind kind;
    } cases[] = {
        { "F3", TDialogRequest::OpenFile },
        { "Ctrl+O", TDialogRequest::OpenFile },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        dialogs.asked.clear();
        dialogs.Cancel();
        QTest::keySequence(w->SM(), QKeySequence(QString::fromLatin1(c.key)));
        QApplication::processEvents();
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].kind, c.kind);
        // Canonical paths are compared so that symbolic links or a different spelling of the same
        // directory make no difference.
        EXPECT_EQ(QDir(dialogs.asked[0].directory).canonicalPath(),
            QDir(homePath + "sub").canonicalPath());
    }
    dialogs.asked.clear();
    dialogs.Cancel();
    win->SaveAs1Click();
    ASSERT_FALSE(dialogs.asked.empty());
    EXPECT_EQ(dialogs.asked[0].kind, TDialogRequest::SaveFile);
    // The proposed name may come in either field, so the value is taken first and the directory
    // only if it is empty. Whichever is used has to be the full path of the document, not just its
    // directory.
    const QString initial
        = dialogs.asked[0].value.isEmpty() ? dialogs.asked[0].directory : dialogs.asked[0].value;
    EXPECT_EQ(
        QFileInfo(initial).absoluteFilePath(), QFileInfo(homePath + "sub/a.asm").absoluteFilePath())
        << initial.toStdString();
}

} // namespace

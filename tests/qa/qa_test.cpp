// Faults found by using the program as its users do, each reproduced through the main window.
// A test that is DISABLED_ reproduces a fault that is not fixed yet; its comment names it.
#include "shellfixture.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeySequence>
#include <QTimer>

using namespace keldo;
using namespace keldo::test;

namespace
{

class QaTools : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        InstallShippedFiles(KELDO_SOURCE_DIR "/data/", homePath);
        // A tool that never ends and asks for its closing box (no #NOMBOX).
        WriteFile(homePath + "configs/t.cfg",
            "[General]\r\nName=Test\r\nFileFilter11=Asm\r\nFileFilter12=*.ASM\r\n"
            "DefExt=ASM\r\n[ToolsList]\r\n1=Hang\r\n2=Quick\r\n"
            "[Hang]\r\nProgram=sleep\r\nParams=1000\r\nHotKey=8\r\nHotShift=1\r\n"
            "[Quick]\r\nProgram=true\r\nParams=#NOMBOX\r\n");
        Ini("[Global]\r\nTips=0\r\nLast Config=t.cfg\r\n");
        Start();
        win->Project().projtpath = homePath + "proj/";
        WriteFile(homePath + "proj/main.asm", "start:  sjmp start\n");
    }
};

// Fault: the Stop Tool shortcut is written "Ctrl+Break", a key name Qt does not know, so the
// sequence holds Qt::Key_unknown and no key ever stops a tool (only the status-bar button).
TEST_F(QaTools, StopToolShortcutIsAKeyQtKnows)
{
    const QKeySequence keys = win->StopToolAction()->shortcut();
    ASSERT_EQ(keys.count(), 1);
    EXPECT_NE(keys[0].key(), Qt::Key_unknown);
    EXPECT_FALSE(keys.toString().isEmpty());
}

// Fault: after Stop Tool the run goes on and shows "Hang Executed", although a stopped run
// counts as failed and nothing further of it runs.
TEST_F(QaTools, StoppedToolShowsNoExecutedBox)
{
    ASSERT_NE(win->OpenEditWindow(homePath + "proj/main.asm"), nullptr);
    bool stopped = false;
    QTimer::singleShot(300, win.get(), [&] {
        stopped = win->StopToolAction()->isEnabled();
        win->StopTool();
    });
    win->T11Click(0);
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(win->ToolRunning());
    EXPECT_EQ(dialogs.Count("Hang Executed"), 0) << dialogs.Texts().join(" | ").toStdString();
}

// A run that ends by itself and writes no messages leaves an open tray as it was.
TEST_F(QaTools, FinishedToolWithoutMessagesLeavesTheTrayOpen)
{
    ASSERT_NE(win->OpenEditWindow(homePath + "proj/main.asm"), nullptr);
    win->SetTrayHeight(150);
    const int open = win->TrayHeight();
    ASSERT_GT(open, 0);
    win->T11Click(1);
    EXPECT_EQ(win->TrayHeight(), open);
}

// Fault: the stopped run also goes on to the message step, which closes an open tray.
TEST_F(QaTools, StoppedToolLeavesTheTrayOpen)
{
    ASSERT_NE(win->OpenEditWindow(homePath + "proj/main.asm"), nullptr);
    win->SetTrayHeight(150);
    const int open = win->TrayHeight();
    ASSERT_GT(open, 0);
    QTimer::singleShot(300, win.get(), [&] { win->StopTool(); });
    win->T11Click(0);
    EXPECT_FALSE(win->ToolRunning());
    EXPECT_EQ(win->TrayHeight(), open);
}

class QaEditor : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        WriteFile(homePath + "proj/main.asm", "; one\nstart:  sjmp start\n\n; two\n        end\n");
        StartQuiet();
        w = win->OpenEditWindow(homePath + "proj/main.asm");
        ASSERT_NE(w, nullptr);
        w->SM()->setFocus();
        QApplication::processEvents();
    }
    int StyleSize() const
    {
        return int(w->SM()->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, 0));
    }
    QByteArray StyleFont() const
    {
        char name[128] = {};
        w->SM()->SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, 0ul, name);
        return QByteArray(name);
    }
    TEditWindow *w = nullptr;
};

// The menu item ">>" makes the text larger: the reference for the key test below.
TEST_F(QaEditor, FontMenuItemMakesTheTextLarger)
{
    const int before = StyleSize();
    win->HighFontClick();
    EXPECT_EQ(StyleSize(), before + 1);
}

// Fault: Ctrl+] (and Ctrl+[) typed in the editor never reach Options > Font: the editor
// takes them as its own paragraph-down (paragraph-up) keys, so the caret jumps instead.
TEST_F(QaEditor, CtrlBracketInTheEditorMakesTheTextLarger)
{
    w->SM()->SetCaret(1, 1);
    const int before = StyleSize();
    QTest::keyClick(w->SM(), Qt::Key_BracketRight, Qt::ControlModifier);
    EXPECT_EQ(StyleSize(), before + 1);
    EXPECT_EQ(w->SM()->CaretLine(), 1);
}

// Fault: switching highlighting off (Options > Syntax, or a save of a file that no mask names)
// drops the editor's fixed-pitch font for a small proportional one, so columns no longer line up.
TEST_F(QaEditor, HighlightingOffKeepsTheFont)
{
    const QByteArray font = StyleFont();
    const int size = StyleSize();
    ASSERT_TRUE(w->SM()->HasOption(smoSyntaxHighlight));
    win->Syntax1Click();
    ASSERT_FALSE(w->SM()->HasOption(smoSyntaxHighlight));
    EXPECT_EQ(StyleFont(), font);
    EXPECT_EQ(StyleSize(), size);
}

// Fault: Save As of an untitled window offers the wrong extension in Qt's save dialog: the
// dialog is opened on its second filter (the save list has no project entry, so that is the
// second syntax's or the text files' entry) and Qt puts that filter's first extension on the
// offered name: "Untitled1.C" with default.cfg, "Untitled1.TXT" with as31.cfg. The default
// extension of both is ASM.
TEST_F(QaEditor, SaveAsOfAnUntitledWindowOffersTheDefaultExtension)
{
    win->New1Click();
    ASSERT_NE(win->ActiveEditWindow(), nullptr);
    ASSERT_TRUE(win->ActiveEditWindow()->FileName().isEmpty());
    SetDialogScript({}); // the real dialog: the suffix is changed by Qt's file dialog itself
    QStringList offered;
    int tries = 0;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            offered = d->selectedFiles();
            d->reject();
        } else if (++tries > 200) {
            if (QWidget *m = QApplication::activeModalWidget())
                m->close();
        }
    });
    poll.start();
    win->SaveAs1Click();
    poll.stop();
    ASSERT_EQ(offered.size(), 1);
    EXPECT_TRUE(offered[0].endsWith("/Untitled1.ASM")) << offered[0].toStdString();
}

} // namespace

// Fault: Alt+W (Word Wrap) and Alt+F (Fly Help) are also the menu bar's mnemonics of
// "&Window" and "&File"; the key opens that menu and the option never changes.
TEST_F(QaEditor, AltWTogglesWordWrap)
{
    ASSERT_FALSE(w->SM()->WordWrap());
    QTest::keyClick(w->SM(), Qt::Key_W, Qt::AltModifier);
    QApplication::processEvents();
    QString opened;
    if (QWidget *popup = QApplication::activePopupWidget()) {
        opened = QString::fromLatin1(popup->metaObject()->className()) + " " + popup->windowTitle()
            + " " + popup->objectName();
        popup->close(); // the opened menu must not outlive the test
    }
    EXPECT_TRUE(w->SM()->WordWrap())
        << "pop-up open after the key: \"" << opened.toStdString() << "\"";
}

// The editor through the main window: text size keys, highlighting and the font, word wrap,
// and the extension Save As offers.
#include "shellfixture.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeySequence>
#include <QTimer>

using namespace keldo;
using namespace keldo::test;

namespace
{

class EditorView : public ShellFixture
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
TEST_F(EditorView, FontMenuItemMakesTheTextLarger)
{
    const int before = StyleSize();
    win->HighFontClick();
    EXPECT_EQ(StyleSize(), before + 1);
}

// Fault: Ctrl+] (and Ctrl+[) typed in the editor never reach Options > Font: the editor
// takes them as its own paragraph-down (paragraph-up) keys, so the caret jumps instead.
TEST_F(EditorView, CtrlBracketInTheEditorMakesTheTextLarger)
{
    w->SM()->SetCaret(1, 1);
    const int before = StyleSize();
    QTest::keyClick(w->SM(), Qt::Key_BracketRight, Qt::ControlModifier);
    EXPECT_EQ(StyleSize(), before + 1);
    EXPECT_EQ(w->SM()->CaretLine(), 1);
}

// Fault: switching highlighting off (Options > Syntax, or a save of a file that no mask names)
// drops the editor's fixed-pitch font for a small proportional one, so columns no longer line up.
TEST_F(EditorView, HighlightingOffKeepsTheFont)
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
TEST_F(EditorView, SaveAsOfAnUntitledWindowOffersTheDefaultExtension)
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
TEST_F(EditorView, AltWTogglesWordWrap)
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

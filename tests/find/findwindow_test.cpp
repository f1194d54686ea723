// Find and Replace through the main window: the modeless replace dialog follows the active
// window, a split view takes no replacement, a bad expression is told as such, Help answers.
#include "editing/ui/tedfinddlg.h"
#include "editing/ui/tedrepldlg.h"
#include "editing/ui/textsearch.h"
#include "shellfixture.h"

#include "config/ui/thelpviewer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMdiArea>
#include <QPushButton>
#include <QSplitter>

// Each test drives the main window's click handlers and dialog buttons, then checks the editor
// text and the requests recorded in dialogs.asked. The find dialog is worked by a handler queued
// with dialogs.Then before the click that opens it, while the replace dialog is returned by
// OpenReplace and pressed directly. PrintTo sits in Qt's namespace so that argument-dependent
// lookup finds it and a failed comparison prints readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

using namespace keldo;
using namespace keldo::test;

namespace
{

class FindWindow : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        StartQuiet();
        WriteFile(homePath + "a.asm", "mov a,#1\n");
        // Two matching lines, so that a single replacement and Replace All leave different texts.
        WriteFile(homePath + "b.asm", "mov b,#2\nmov b,#3\n");
    }
    // Goes through the dialog's own controls, as a user would. Prompting is switched off so that a
    // press changes the text without a question first; the regular expression box is left alone,
    // so a test that needs it sets it afterwards.
    TEdReplDlg *OpenReplace(const QString &find, const QString &repl)
    {
        win->Replace1Click();
        TEdReplDlg *d = win->FindReplace()->ReplDlg();
        d->FindHistoryBox->setEditText(find);
        d->ReplHistoryBox->setEditText(repl);
        d->PromptOnReplBox->setChecked(false);
        return d;
    }
};

TEST_F(FindWindow, ReplaceWorksOnTheWindowActiveAtEachPress)
{
    TEditWindow *a = win->OpenEditWindow(homePath + "a.asm");
    TEditWindow *b = win->OpenEditWindow(homePath + "b.asm");
    ASSERT_TRUE(a && b);
    // Opening b last may leave it active, so a is chosen explicitly before the dialog opens.
    win->MdiArea()->setActiveSubWindow(a);
    TEdReplDlg *d = OpenReplace("mov", "MOV");
    ASSERT_TRUE(d->isVisible());
    // The user goes to the other window; the dialog stays open.
    win->MdiArea()->setActiveSubWindow(b);
    ASSERT_EQ(win->ActiveEditWindow(), b);
    // The caret goes to the start so that the first press takes the match on line one.
    b->SM()->SetSelStart(0);
    d->OKButton->click();
    EXPECT_EQ(b->SM()->Text(), "MOV b,#2\nmov b,#3\n");
    EXPECT_EQ(a->SM()->Text(), "mov a,#1\n");
    // The result is the same whether or not the search matches the MOV already replaced on line
    // one.
    d->ReplaceAllButton->click();
    EXPECT_EQ(b->SM()->Text(), "MOV b,#2\nMOV b,#3\n");
    EXPECT_EQ(a->SM()->Text(), "mov a,#1\n");
    EXPECT_TRUE(dialogs.asked.empty());
    d->reject();
}

TEST_F(FindWindow, ReplaceDialogIsUsableFromTheKeyboard)
{
    TEditWindow *b = win->OpenEditWindow(homePath + "b.asm");
    ASSERT_NE(b, nullptr);
    TEdReplDlg *d = OpenReplace("mov", "MOV");
    // A widget has keyboard focus only in the active window, so the focus check below depends on
    // this.
    QApplication::setActiveWindow(d);
    QTRY_VERIFY(d->isActiveWindow());
    QTest::keyClick(d->FindHistoryBox, Qt::Key_E, Qt::AltModifier);
    QTRY_VERIFY(d->ReplHistoryBox->hasFocus());
    QTest::keyClick(d->ReplHistoryBox, Qt::Key_A, Qt::AltModifier); // Replace &All
    QTRY_COMPARE(b->SM()->Text(), QString("MOV b,#2\nMOV b,#3\n"));
    QTest::keyClick(d->ReplHistoryBox, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
}

TEST_F(FindWindow, ReplaceWhileASplitViewIsActiveDoesNothing)
{
    TEditWindow *a = win->OpenEditWindow(homePath + "a.asm");
    ASSERT_NE(a, nullptr);
    QSplitter *s = a->RxSplitter2();
    // QSplitter does not emit splitterMoved for setSizes, so the handler is called by hand on the
    // next line.
    s->setSizes({ 200, s->width() - 200 });
    a->RxSplitter2PosChanged();
    ASSERT_EQ(a->SM_1()->Text(), a->SM()->Text());
    QTest::mouseClick(a->SM_1()->viewport(), Qt::LeftButton, {}, QPoint(60, 8));
    QTRY_VERIFY(a->SplitViewFocused());
    win->Replace1Click();
    EXPECT_FALSE(win->FindReplace()->ReplDlg()->isVisible());
    EXPECT_EQ(a->SM()->Text(), "mov a,#1\n");
}

TEST_F(FindWindow, InvalidExpressionIsToldAsSuchNotAsNotFound)
{
    TEditWindow *b = win->OpenEditWindow(homePath + "b.asm");
    ASSERT_NE(b, nullptr);
    struct {
        QString pattern;
        // Positions count from 1: "mov (b" has six characters and is reported at 7, just past its
        // end, while "a{3,1}" is reported at 6, its closing brace.
        QString message;
    } cases[] = {
        { "mov (b",
            "Invalid regular expression \"mov (b\": Mismatched '(' and ')' in regular "
            "expression (at position 7)" },
        { "[b",
            "Invalid regular expression \"[b\": Unexpected character within '[...]' in "
            "regular expression (at position 3)" },
        { "a{3,1}",
            "Invalid regular expression \"a{3,1}\": Invalid range in '{}' in regular "
            "expression (at position 6)" },
    };
    for (const auto &c : cases) {
        dialogs.asked.clear();
        // The handler runs while Find1Click is still under way. OK raises the error, then Cancel
        // closes the find dialog that is still open.
        dialogs.Then([&](const TDialogRequest &r) {
            auto *d = qobject_cast<TEdFindDlg *>(r.dialog);
            d->FindHistoryBox->setEditText(c.pattern);
            d->RegExBox->setChecked(true);
            d->OKButton->click();
            d->CancelButton->click();
            TDialogAnswer a;
            a.button = mbCancel;
            return a;
        });
        win->Find1Click();
        // Two requests are expected: asked[0] is the find dialog itself, asked[1] the error raised
        // from inside it. Find Next below shows no dialog, so its error comes first.
        ASSERT_EQ(dialogs.asked.size(), 2u) << c.pattern.toStdString();
        EXPECT_EQ(dialogs.asked[1].text, c.message);
        EXPECT_EQ(dialogs.asked[1].type, TMsgType::Error);
        // Find Next with the same expression tells the same.
        dialogs.asked.clear();
        win->FindNext1Click();
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].text, c.message);
    }
    // The replace dialog as well; the text stays as it was.
    TEdReplDlg *d = OpenReplace("(b", "x");
    d->RegExBox->setChecked(true);
    // Drops what the loop recorded, so that the count covers this press alone.
    dialogs.asked.clear();
    d->ReplaceAllButton->click();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text,
        "Invalid regular expression \"(b\": Mismatched '(' and ')' in regular expression (at "
        "position 3)");
    EXPECT_EQ(b->SM()->Text(), "mov b,#2\nmov b,#3\n");
    d->reject();
}

TEST_F(FindWindow, HelpButtonOpensTheManualAtTheFindPage)
{
    win->OpenEditWindow(homePath + "a.asm");
    dialogs.Then([](const TDialogRequest &r) {
        qobject_cast<TEdFindDlg *>(r.dialog)->Button3->click();
        TDialogAnswer a;
        a.button = mbCancel;
        return a;
    });
    win->Find1Click();
    EXPECT_EQ(win->HelpViewer()->Source().fragment(), "hc600");
}

} // namespace

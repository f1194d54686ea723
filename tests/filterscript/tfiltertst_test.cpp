// The filter test dialog: its texts, the test run, and the Clear, Save and Exit questions.
#include "platform/ui/dialogs.h"
#include "tools/ui/tfiltertst.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace keldo;

namespace
{

// Answers every box with the next button of a list and records what was asked.
class ScriptedDialogs
{
public:
    // The installed handler keeps a pointer to this object, so the object must stay in place until
    // its destructor removes the handler.
    explicit ScriptedDialogs(QList<int> answers)
        : m_answers(std::move(answers))
    {
        SetDialogScript([this](const TDialogRequest &r) {
            asked << r;
            TDialogAnswer a;
            // Once the list is used up the answer is No. The request is still recorded, so an
            // unexpected box shows up in the size check of asked.
            a.button = m_answers.isEmpty() ? mbNo : m_answers.takeFirst();
            return a;
        });
    }
    // Clears the handler and does not restore an earlier one; two of these objects must therefore
    // not overlap in time.
    ~ScriptedDialogs() { SetDialogScript({}); }
    QList<TDialogRequest> asked;

private:
    QList<int> m_answers;
};

class FilterTestDialog : public ::testing::Test
{
protected:
    // A function that returns a value cannot use ASSERT_NE. A missing control is reported with its
    // name, and the null pointer still goes back to the caller.
    template <class T> T *Get(const char *name)
    {
        T *w = dlg.findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void SetUp() override
    {
        // The script copies the line up to the first asterisk. googletest builds a new fixture for
        // each test, so each starts with this one statement.
        dlg.SetScript("GCC.MSF", { "OUTPUT = $COPY2SYMB(INPUT,*)" });
        dlg.show();
    }
    TFILTER_TST dlg;
};

TEST_F(FilterTestDialog, TextsAndControls)
{
    EXPECT_EQ(dlg.windowTitle(), "Text Convertor");
    EXPECT_EQ(Get<QLabel>("Label1")->text(), "Source :");
    EXPECT_EQ(Get<QLabel>("Label2")->text(), "Dest. :");
    // The spelling is compared letter by letter, here and in the function list below; a corrected
    // word in the dialog fails the test.
    EXPECT_EQ(Get<QLabel>("Label3")->text(),
        "Example:     Error[122]  *  D:\\MY_PIC\\TMP03\\PH_MAT.ASM  * Line: 114,0  : "
        "Illegal opcode (ACCbLO)\n(space arround * - required ! )");
    EXPECT_EQ(Get<QGroupBox>("GB")->title(), "GCC.MSF");
    const QStringList ref = Get<QPlainTextEdit>("Memo2")->toPlainText().split(u'\n');
    EXPECT_EQ(ref,
        QStringList({ "      Functions :", " +,  -", "$Copy(src,#n,#m)", "$Copy2Symb(src,sym)",
            "$CopyASymb(scr,sym)", "$Pos(substr,str)", "$Length(str)", "$Delete(str,#n,#m)",
            "$DelRSpace(str)", "$ConCat(s1,s2..s10)", "$AddSpace(str,#n)",
            "$Insert(substr, str, #n)", "  Condition :", "IF ...", "- - -", "ELSE", "- - -",
            "ENDIF" }));
    EXPECT_TRUE(Get<QPlainTextEdit>("Memo2")->isReadOnly());
    EXPECT_EQ(Get<QPlainTextEdit>("Memo1")->lineWrapMode(), QPlainTextEdit::NoWrap);
    // Masking with TabFocus checks only that the Tab key passes the control by; focus by mouse
    // click may still be allowed.
    EXPECT_EQ(Get<QLineEdit>("Edit2")->focusPolicy() & Qt::TabFocus, 0);
    EXPECT_EQ(Get<QPlainTextEdit>("Memo2")->focusPolicy() & Qt::TabFocus, 0);
    EXPECT_EQ(Get<QPushButton>("TstButton1")->text(), "&Test");
    EXPECT_EQ(Get<QPushButton>("ClButton4")->text(), "&Clear");
    EXPECT_EQ(Get<QPushButton>("SButton3")->text(), "&Save");
    EXPECT_EQ(Get<QPushButton>("ExButton2")->text(), "E&xit");
    EXPECT_EQ(Get<QPushButton>("Button1")->text(), "&Help");
    EXPECT_EQ(dlg.property("helpContext").toInt(), 10000);
}

TEST_F(FilterTestDialog, ScriptHasFocusWhenOpened)
{
    // A second dialog is opened because the fixture's own is already on screen, and focus is
    // checked only after the window has become active.
    TFILTER_TST fresh;
    fresh.show();
    QApplication::setActiveWindow(&fresh);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fresh, 2000));
    EXPECT_EQ(fresh.focusWidget(), fresh.findChild<QPlainTextEdit *>("Memo1"));
}

TEST_F(FilterTestDialog, TestShowsOutput)
{
    Get<QLineEdit>("Edit1")->setText("Error 12 * a.c");
    QTest::mouseClick(Get<QPushButton>("TstButton1"), Qt::LeftButton);
    // The asterisk is at index 9, so nine characters are copied and the blank before it stays.
    EXPECT_EQ(Get<QLineEdit>("Edit2")->text(), "Error 12 ");
}

TEST_F(FilterTestDialog, TestLineCutTo255)
{
    // The script itself reports the length it was given, which shows that the cut happens before
    // the filter runs: 300 characters go in and 255 are counted.
    dlg.SetScript("X.MSF", { "OUTPUT = $LENGTH(INPUT)" });
    Get<QLineEdit>("Edit1")->setText(QString(300, u'a'));
    dlg.TstButton1Click();
    EXPECT_EQ(Get<QLineEdit>("Edit2")->text(), "255");
}

TEST_F(FilterTestDialog, ConversionErrorReportedAndDestKept)
{
    ScriptedDialogs boxes({ mbOK });
    dlg.SetScript("X.MSF", { "OUTPUT = INPUT+1" });
    // Put there by hand so that the last check can tell an untouched field from one that was
    // cleared on error.
    Get<QLineEdit>("Edit2")->setText("before");
    Get<QLineEdit>("Edit1")->setText("abc");
    dlg.TstButton1Click();
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_EQ(boxes.asked[0].text, "'abc' is not a valid integer value");
    EXPECT_EQ(boxes.asked[0].type, TMsgType::Error);
    EXPECT_EQ(Get<QLineEdit>("Edit2")->text(), "before");
}

TEST_F(FilterTestDialog, ClearAsksFirst)
{
    {
        // The inner block ends this script object before the next one is made. If both lived on,
        // the destructor order would not matter, but the answer No would have to be queued with
        // Yes.
        ScriptedDialogs boxes({ mbNo });
        dlg.ClButton4Click();
        ASSERT_EQ(boxes.asked.size(), 1);
        EXPECT_EQ(boxes.asked[0].text, "Clear Program ?");
        EXPECT_EQ(boxes.asked[0].buttons, mbYesNo);
        EXPECT_EQ(dlg.ScriptLines().size(), 1);
    }
    ScriptedDialogs boxes({ mbYes });
    dlg.ClButton4Click();
    EXPECT_TRUE(dlg.ScriptLines().isEmpty());
}

TEST_F(FilterTestDialog, ExitNoStaysOpenWithScript)
{
    // Answering No must leave both the window and the script as they were, so the lines are
    // compared as well.
    ScriptedDialogs boxes({ mbNo });
    QTest::mouseClick(Get<QPushButton>("ExButton2"), Qt::LeftButton);
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_EQ(boxes.asked[0].text, "Quit without saving ?");
    EXPECT_EQ(boxes.asked[0].type, TMsgType::Confirmation);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.ScriptLines(), QStringList({ "OUTPUT = $COPY2SYMB(INPUT,*)" }));
}

TEST_F(FilterTestDialog, EscapeAsksAndYesCloses)
{
    ScriptedDialogs boxes({ mbYes });
    // Escape has to pass through the same question as the Exit button; Yes then closes the dialog
    // with Rejected.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST_F(FilterTestDialog, SaveWritesScriptAndCloses)
{
    QTemporaryDir tmp;
    const QString name = tmp.filePath("gcc.msf");
    dlg.SetScript(name, { "REM test", "OUTPUT = INPUT" });
    dlg.SButton3Click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Opened without text mode, so the comparison sees the exact bytes: a plain line feed after
    // each line, the last one included.
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "REM test\nOUTPUT = INPUT\n");
}

TEST_F(FilterTestDialog, SaveWithInvalidNameClosesWithoutWriting)
{
    QTemporaryDir tmp;
    // The name holds a character that is not allowed in Windows file names. The dialog still
    // closes as accepted, and only the absent file shows that nothing was written.
    const QString name = tmp.filePath("bad|name.msf");
    dlg.SetScript(name, { "OUTPUT = INPUT" });
    dlg.SButton3Click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(QFile::exists(name));
}

TEST_F(FilterTestDialog, SaveFailureKeepsDialogOpen)
{
    ScriptedDialogs boxes({ mbOK });
    QTemporaryDir tmp;
    // The folder in this path does not exist, so opening the file for writing fails. The dialog
    // must stay open, or the edited script would be lost.
    const QString name = tmp.filePath("no-such-dir/gcc.msf");
    dlg.SetScript(name, { "OUTPUT = INPUT" });
    dlg.SButton3Click();
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_EQ(boxes.asked[0].text, "Unable to write to " + name);
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(FilterTestDialog, HelpAsksForTopic10000)
{
    // The spy has to be connected before the click, as it records only signals sent after its
    // creation.
    QSignalSpy spy(&dlg, &TFILTER_TST::helpRequested);
    QTest::mouseClick(Get<QPushButton>("Button1"), Qt::LeftButton);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy[0][0].toInt(), 10000);
}

TEST_F(FilterTestDialog, LoadScriptFile)
{
    QTemporaryDir tmp;
    const QString name = tmp.filePath("a.msf");
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Written as raw bytes to get CR LF ends on every platform. The lines read back must hold no
    // carriage return, and the final line end must not add an empty line.
    f.write("X = 1\r\nOUTPUT = X\r\n");
    f.close();
    dlg.LoadScriptFile(name);
    EXPECT_EQ(dlg.ScriptFileName(), name);
    EXPECT_EQ(dlg.ScriptLines(), QStringList({ "X = 1", "OUTPUT = X" }));
}

} // namespace

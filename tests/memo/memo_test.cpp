// TSyntaxMemo: files byte for byte through the control, failed saves, caret and
// selection, the change notification, undo and redo, marks and options.
#include "../textfile/roundtripcases.h"
#include "editing/ui/tsyntaxmemo.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexerhtml.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace keldo;
using keldo::test::TRoundTripCase;

namespace
{

// A file that cannot be opened gives a marker text, not an empty array, so a comparison with the
// bytes of an empty file cannot pass by accident.
QByteArray ReadBytes(const QString &name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return f.readAll();
}

// The function returns void because the ASSERT macros need that. A failure here ends this helper
// only; the calling test is marked as failed but runs on.
void WriteBytes(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Runs the event loop until the queued notification (if any) has been delivered.
void Settle()
{
    // More than one pass, since handling one event may post another.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Each test gets its own visible editor and its own temporary directory. Load sends text through a
// real file, so encoding and line ends are detected as they are for a user's file. It always
// writes load.asm, and a test that saves to that name overwrites what it loaded.
class TMemoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_memo.resize(600, 400);
        m_memo.show();
        // Simulated keys and clicks are meant for a window on screen, so the tests wait for it
        // here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_memo));
        // Whatever showing the window has queued is delivered now, so that it is not counted by a
        // spy the test sets up later.
        Settle();
    }
    QString Path(const QString &name) const { return m_dir.filePath(name); }
    // Loads text given as UTF-8 bytes through a file.
    void Load(const QByteArray &bytes, TTextEncoding fallback = TTextEncoding::Windows1252)
    {
        // The file is rewritten at each call. Tests that load twice therefore see a changed file
        // under the same name.
        WriteBytes(Path("load.asm"), bytes);
        ASSERT_TRUE(m_memo.LoadFromFile(Path("load.asm"), fallback).ok());
        Settle();
    }

    // Declared before the editor, so the directory is removed only after the editor is gone.
    QTemporaryDir m_dir;
    TSyntaxMemo m_memo;
};

} // namespace

// --- files ---

class TMemoRoundTrip : public ::testing::TestWithParam<TRoundTripCase>
{
};

// Each case is loaded, checked for its detected encoding and saved twice: to a new file and then
// over its source. The second save shows that the first one changed neither the text nor the
// remembered format.
TEST_P(TMemoRoundTrip, LoadAndSaveThroughTheControlGiveBackTheSameBytes)
{
    const TRoundTripCase &c = GetParam();
    QTemporaryDir dir;
    const QString in = dir.filePath("in.asm");
    WriteBytes(in, c.bytes);
    TSyntaxMemo memo;
    ASSERT_TRUE(memo.LoadFromFile(in, c.fallback).ok());
    EXPECT_EQ(memo.TextFormat().encoding, c.detected);
    EXPECT_FALSE(memo.Modified());
    // Filling the control is an edit for Scintilla, so a load has to leave an empty undo history.
    // Otherwise the first Undo would take the file's text away.
    EXPECT_FALSE(memo.CanUndo());
    // NUL characters are part of the text.
    EXPECT_EQ(memo.Text().count(QChar(0)), c.bytes.count('\0'));

    const QString out = dir.filePath("out.asm");
    ASSERT_TRUE(memo.SaveToFile(out).ok());
    EXPECT_EQ(ReadBytes(out), c.bytes);
    ASSERT_TRUE(memo.SaveToFile(in).ok());
    EXPECT_EQ(ReadBytes(in), c.bytes);
}

// The case name becomes part of the test name, so it must be unique and consist of letters, digits
// and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Files, TMemoRoundTrip, ::testing::ValuesIn(keldo::test::RoundTripCases()),
    [](const auto &p) { return std::string(p.param.name); });

TEST_F(TMemoTest, Windows1251FileShowsCyrillic)
{
    // The bytes are not valid UTF-8: 0xCF opens a two-byte sequence, but 0xF0 cannot continue it.
    // So the fallback encoding decides, and 0xCF becomes "П".
    Load("\xCF\xF0\xE8\xE2\xE5\xF2\r\n\xEC\xE8\xF0", TTextEncoding::Windows1251);
    EXPECT_EQ(m_memo.Text(), QString::fromUtf8("Привет\r\nмир"));
    EXPECT_EQ(m_memo.LineText(2), QString::fromUtf8("мир"));
    EXPECT_EQ(m_memo.LineCount(), 2);
}

TEST_F(TMemoTest, TypedLinesGetTheFilesLineEnd)
{
    Load("a\r\nb\r\n");
    m_memo.SetCaret(2, 1);
    QTest::keyClick(&m_memo, Qt::Key_Return);
    ASSERT_TRUE(m_memo.SaveToFile(Path("load.asm")).ok());
    EXPECT_EQ(ReadBytes(Path("load.asm")), QByteArray("a\r\n\r\nb\r\n"));
}

TEST_F(TMemoTest, UnencodableCharacterStopsTheSaveAndKeepsEverything)
{
    // 0xE9 followed by CR is not valid UTF-8, so the file is taken as Windows-1252, the default
    // fallback of Load. That encoding has no "Ж", which is what makes the save below fail.
    const QByteArray old = "caf\xE9\r\nline two\r\n";
    Load(old);
    ASSERT_EQ(m_memo.TextFormat().encoding, TTextEncoding::Windows1252);
    m_memo.SetCaret(5, 2);
    m_memo.SetSelText(QString::fromUtf8("Ж"));
    const QString text = m_memo.Text();
    ASSERT_TRUE(m_memo.Modified());

    const TTextFileResult r = m_memo.SaveToFile(Path("load.asm"));
    EXPECT_EQ(r.kind, TTextFileResult::Unencodable);
    EXPECT_EQ(r.line, 2);
    EXPECT_EQ(r.column, 5);
    EXPECT_TRUE(r.error.contains(QString::fromUtf8("\"Ж\""))) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains("line 2")) << r.error.toStdString();
    // The old bytes are still there, so the text must be found encodable before the target is
    // touched.
    EXPECT_EQ(ReadBytes(Path("load.asm")), old);
    EXPECT_TRUE(m_memo.Modified());
    EXPECT_EQ(m_memo.Text(), text);
    // Hidden files are listed too, so a temporary file left behind by the failed save would be
    // noticed.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "load.asm" });
}

TEST_F(TMemoTest, FailedSaveKeepsTextModifiedFlagAndOldFile)
{
    Load("old\n");
    WriteBytes(Path("ro.asm"), "read-only\n");
    ::chmod(QFile::encodeName(Path("ro.asm")).constData(), 0444);
    // A directory that bears the name of the target cannot be replaced by a file. It is the second
    // of the three failures tried below, between a read-only file and a path whose folders do not
    // exist.
    QDir(m_dir.path()).mkdir("dir.asm");
    // Loading leaves the caret at 1:1, so the typed text goes in front of "old".
    QTest::keyClicks(&m_memo, "new ");
    ASSERT_TRUE(m_memo.Modified());
    const QString text = m_memo.Text();

    for (const QString &name : { Path("ro.asm"), Path("dir.asm"), Path("no/such/dir/x.asm") }) {
        const TTextFileResult r = m_memo.SaveToFile(name);
        EXPECT_EQ(r.kind, TTextFileResult::CreateFailed);
        EXPECT_EQ(r.error, "Cannot create file " + QDir::toNativeSeparators(name));
        // The flag must survive each failure, or the user could close the editor without being
        // asked and lose the text.
        EXPECT_TRUE(m_memo.Modified());
        EXPECT_EQ(m_memo.Text(), text);
    }
    EXPECT_EQ(ReadBytes(Path("ro.asm")), QByteArray("read-only\n"));
    // A failed save leaves the undo history alone as well.
    EXPECT_TRUE(m_memo.CanUndo());

    // The same editor can still save to a good name, and only this success clears the modified
    // flag.
    ASSERT_TRUE(m_memo.SaveToFile(Path("load.asm")).ok());
    EXPECT_FALSE(m_memo.Modified());
    EXPECT_EQ(ReadBytes(Path("load.asm")), QByteArray("new old\n"));
}

TEST_F(TMemoTest, FailedLoadKeepsTheText)
{
    Load("kept\n");
    // The file must be opened before the old text is given up; with the other order a wrong name
    // would leave an empty editor.
    const TTextFileResult r = m_memo.LoadFromFile(Path("missing.asm"));
    EXPECT_EQ(r.kind, TTextFileResult::OpenFailed);
    EXPECT_EQ(r.error, "Cannot open file " + QDir::toNativeSeparators(Path("missing.asm")));
    EXPECT_EQ(m_memo.Text(), QStringLiteral("kept\n"));
}

TEST_F(TMemoTest, LoadIntoReadOnlyEditorKeepsItReadOnly)
{
    // Scintilla refuses changes to a read-only document, even those made by the program. The load
    // has to get its text in all the same and leave the flag set, which the typed "x" then proves.
    m_memo.SetReadOnly(true);
    Load("snapshot\n");
    EXPECT_EQ(m_memo.Text(), QStringLiteral("snapshot\n"));
    EXPECT_TRUE(m_memo.ReadOnly());
    QTest::keyClicks(&m_memo, "x");
    EXPECT_EQ(m_memo.Text(), QStringLiteral("snapshot\n"));
    EXPECT_FALSE(m_memo.CanPaste());
}

// --- caret and selection ---

TEST_F(TMemoTest, CaretCountsFromOneInCharacters)
{
    Load("ab\xC3\xA4\tx\r\nsecond\n\xD0\x96\xD0\x96z");
    EXPECT_EQ(m_memo.CaretColumn(), 1);
    EXPECT_EQ(m_memo.CaretLine(), 1);

    // Positions out of range are moved to the nearest valid one and are not refused.
    const struct {
        int column, line; // asked for
        int wantColumn, wantLine;
    } cases[] = {
        { 5, 1, 5, 1 }, // after "abä\t": the tab is one character
        { 6, 1, 6, 1 }, // line end
        { 60, 1, 6, 1 }, // past the line's end
        { 3, 3, 3, 3 }, // after two two-byte characters
        { 1, 99, 1, 3 }, // past the last line
        { 0, 0, 1, 1 }, // below 1
    };
    for (const auto &c : cases) {
        m_memo.SetCaret(c.column, c.line);
        EXPECT_EQ(m_memo.CaretColumn(), c.wantColumn) << c.column << "," << c.line;
        EXPECT_EQ(m_memo.CaretLine(), c.wantLine) << c.column << "," << c.line;
    }
    // Column 3 is four bytes into the line. If the column were used as a byte offset, the "!"
    // would land two bytes in, between the two letters.
    m_memo.SetCaret(3, 3);
    QTest::keyClicks(&m_memo, "!");
    EXPECT_EQ(m_memo.LineText(3), QString::fromUtf8("ЖЖ!z"));
    EXPECT_EQ(m_memo.CaretColumn(), 4);
}

TEST_F(TMemoTest, SelectionInCharacterOffsets)
{
    Load("\xC3\xA4\xC3\xB6\xC3\xBC\r\nabc"); // "äöü\r\nabc"
    // Offsets count from zero, unlike columns. Characters 1 and 2 are "öü", which Scintilla holds
    // as bytes 2 to 5.
    m_memo.Select(1, 2);
    EXPECT_EQ(m_memo.SelText(), QString::fromUtf8("öü"));
    EXPECT_EQ(m_memo.SelStart(), 1);
    EXPECT_EQ(m_memo.SelLength(), 2);
    // Offset 3 is the CR, 4 the LF and 5 the "a".
    m_memo.Select(3, 3); // the CRLF counts two
    EXPECT_EQ(m_memo.SelText(), QStringLiteral("\r\na"));
    m_memo.SetSelStart(6);
    EXPECT_EQ(m_memo.SelLength(), 0);
    EXPECT_EQ(m_memo.CaretLine(), 2);
    EXPECT_EQ(m_memo.CaretColumn(), 2);
    // Only "b" and "c" are left after offset 6, so a length of 5 selects two characters.
    m_memo.SetSelLength(5); // clamped at the end
    EXPECT_EQ(m_memo.SelText(), QStringLiteral("bc"));

    m_memo.Select(0, 1);
    // The explicit length is needed because a plain C string would end at the NUL.
    m_memo.SetSelText(QString::fromUtf8("A\0B", 3));
    // Twelve is the length in UTF-8 bytes: three for A, NUL and B, four for "öü", two for CR LF
    // and three for "abc".
    EXPECT_EQ(m_memo.Text(), QString::fromUtf8("A\0Böü\r\nabc", 12));
    EXPECT_TRUE(m_memo.CanUndo());
}

// --- change notification ---

TEST_F(TMemoTest, ChangeTellsWhetherTheCaretMovedOncePerEvent)
{
    Load("line one\nline two\n");
    // The spy comes after Load, which has already delivered its own notification.
    QSignalSpy spy(&m_memo, &TSyntaxMemo::Change);
    // Takes one notification, checks its caret argument and empties the spy for the next step. The
    // ASSERTs leave only this lambda, so the later steps still run after a failure.
    auto expectOne = [&](bool moved, const char *what) {
        SCOPED_TRACE(what);
        // The count is looked at first because wait() sees only signals that arrive after it is
        // called.
        ASSERT_TRUE(spy.count() == 1 || spy.wait(2000));
        // Gives a second notification time to arrive, so that the count of one really means once.
        Settle();
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.takeFirst().at(0).toBool(), moved);
    };

    m_memo.SetCaret(5, 2);
    expectOne(true, "caret set");

    QTest::keyClick(&m_memo, Qt::Key_X);
    expectOne(true, "typed character");

    // Text changed after the caret: the caret stays where it was.
    m_memo.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, 3UL, "end");
    // Scintilla's append leaves caret and selection alone, so the text changed but the argument is
    // false.
    expectOne(false, "text appended");

    QTest::keyClick(&m_memo, Qt::Key_Insert);
    // The insert mode is neither text nor caret, yet its change is reported, so that a display of
    // the mode can follow it.
    expectOne(false, "insert mode toggled");
    EXPECT_FALSE(m_memo.InsertMode());
    QTest::keyClick(&m_memo, Qt::Key_Insert);
    expectOne(false, "insert mode back");
    EXPECT_TRUE(m_memo.InsertMode());

    // Replacing a selection deletes and inserts, and still reports once.
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    // Offsets 0 to 3 are "line", the first word, so pasting over them makes the first line "pasted
    // one".
    m_memo.Select(0, 4);
    expectOne(true, "selection");
    m_memo.PasteFromClipboard();
    expectOne(true, "paste over selection");
    EXPECT_TRUE(m_memo.Text().startsWith(QStringLiteral("pasted one")));

    QTest::keyClick(&m_memo, Qt::Key_Right, Qt::ShiftModifier);
    expectOne(true, "selection extended by key");

    m_memo.SetModified(false);
    // Clearing the flag is reported without any change of the text.
    expectOne(false, "modified cleared");

    // A key that changes nothing reports nothing.
    QTest::keyClick(&m_memo, Qt::Key_Shift);
    Settle();
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(TMemoTest, LoadingNotifiesOnce)
{
    Load("a\nb\nc\n");
    // Puts the caret away from 1:1, so that the next load has to move it.
    m_memo.SetCaret(2, 3);
    Settle();
    QSignalSpy spy(&m_memo, &TSyntaxMemo::Change);
    QSignalSpy text(&m_memo, &QsciScintilla::textChanged);
    Load("other\n"); // caret goes to 1:1
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    // Replacing the text removes the old one and inserts the new one, but listeners must hear of
    // it once.
    EXPECT_EQ(text.count(), 1);
    EXPECT_EQ(m_memo.CaretLine(), 1);

    spy.clear();
    Load("third\n"); // caret stays at 1:1, the text changed
    ASSERT_EQ(spy.count(), 1);
    EXPECT_FALSE(spy.at(0).at(0).toBool());
}

TEST_F(TMemoTest, UndoAndRedoQueries)
{
    Load("abc");
    EXPECT_FALSE(m_memo.CanUndo());
    EXPECT_FALSE(m_memo.CanRedo());
    // Column 4 is behind the last of the three characters, so the typed "d" is appended.
    m_memo.SetCaret(4, 1);
    QTest::keyClicks(&m_memo, "d");
    EXPECT_TRUE(m_memo.CanUndo());
    // A new edit leaves nothing to redo.
    EXPECT_FALSE(m_memo.CanRedo());
    EXPECT_TRUE(m_memo.Modified());

    m_memo.Undo();
    EXPECT_EQ(m_memo.Text(), QStringLiteral("abc"));
    EXPECT_FALSE(m_memo.CanUndo());
    EXPECT_TRUE(m_memo.CanRedo());
    EXPECT_FALSE(m_memo.Modified()); // back at the loaded state

    m_memo.Redo();
    EXPECT_EQ(m_memo.Text(), QStringLiteral("abcd"));
    EXPECT_TRUE(m_memo.CanUndo());
    EXPECT_FALSE(m_memo.CanRedo());

    // A new text is a new document.
    m_memo.SetText(QStringLiteral("fresh"));
    // Undo must not lead back from the new text to the one it replaced.
    EXPECT_FALSE(m_memo.CanUndo());
    EXPECT_FALSE(m_memo.Modified());
    // The flag can also be set by hand, without any edit.
    m_memo.SetModified(true);
    EXPECT_TRUE(m_memo.Modified());
}

TEST_F(TMemoTest, ClipboardCommands)
{
    Load("one two");
    // Four characters, so the space after "one" goes to the clipboard too.
    m_memo.Select(0, 4);
    m_memo.CutToClipboard();
    EXPECT_EQ(m_memo.Text(), QStringLiteral("two"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("one "));
    EXPECT_TRUE(m_memo.CanPaste());
    m_memo.SetCaret(4, 1);
    m_memo.PasteFromClipboard();
    EXPECT_EQ(m_memo.Text(), QStringLiteral("twoone "));
    m_memo.SelectAll();
    EXPECT_EQ(m_memo.SelLength(), 7);
    m_memo.CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("twoone "));
    // Delete removes the selection only; without one it does nothing.
    m_memo.Select(0, 3);
    m_memo.ClearSelection();
    EXPECT_EQ(m_memo.Text(), QStringLiteral("one "));
    m_memo.ClearSelection();
    EXPECT_EQ(m_memo.Text(), QStringLiteral("one "));
    QApplication::clipboard()->clear();
    // With an empty clipboard there is nothing to paste, even though the editor itself can be
    // written to.
    EXPECT_FALSE(m_memo.CanPaste());
}

// --- marks and highlights ---

TEST_F(TMemoTest, ClearMarksRemovesHighlightsAndGutterMarksButKeepsLineColours)
{
    Load("l1\nline 2 text\nl3\nl4\nl5");
    for (int line : { 1, 3, 5 })
        m_memo.SetLineMark(line);
    m_memo.SetLineMark(2, 3); // another mark number is not the gutter mark
    m_memo.SetLineColors(3, Qt::red, Qt::white);
    m_memo.HighlightRange(2, 6, 7);
    m_memo.HighlightRange(4, 1, 3);
    EXPECT_TRUE(m_memo.HasLineMark(5));
    EXPECT_FALSE(m_memo.HasLineMark(2));
    EXPECT_EQ(m_memo.HighlightCount(), 2);
    EXPECT_EQ(m_memo.LineBackColor(3), QColor(Qt::red));
    EXPECT_EQ(m_memo.LineTextColor(3), QColor(Qt::white));
    // A line without colours of its own gives an invalid QColor, which keeps it apart from a line
    // that was set to some real colour.
    EXPECT_FALSE(m_memo.LineBackColor(2).isValid());

    m_memo.ClearMarks();
    for (int line = 1; line <= 5; ++line)
        EXPECT_FALSE(m_memo.HasLineMark(line)) << line;
    // Only the default gutter mark is cleared; marks with other numbers belong to their own users.
    EXPECT_TRUE(m_memo.HasLineMark(2, 3));
    EXPECT_EQ(m_memo.HighlightCount(), 0);
    EXPECT_EQ(m_memo.LineBackColor(3), QColor(Qt::red));

    m_memo.ResetLineColors(3);
    EXPECT_FALSE(m_memo.LineBackColor(3).isValid());
    EXPECT_FALSE(m_memo.LineTextColor(3).isValid());
}

TEST_F(TMemoTest, HighlightRangeCoversColumnsUpToTheEnd)
{
    // The literal is split because a hex escape takes as many hex digits as follow. Unsplit,
    // "\x96abcdef" would be read as one number, since a to f are digits too.
    Load("\xD0\x96"
         "abcdef\nxy"); // "Жabcdef"
    m_memo.HighlightRange(1, 2, 4); // "ab"
    // Byte 3, the "b", lies inside the range. Scintilla gives the start and the end of the run
    // around it, here bytes 2 and 4, while columns 2 to 4 were asked for.
    const long from = m_memo.SendScintilla(
        QsciScintillaBase::SCI_INDICATORSTART, QsciScintillaBase::INDIC_CONTAINER, 3L);
    const long to = m_memo.SendScintilla(
        QsciScintillaBase::SCI_INDICATOREND, QsciScintillaBase::INDIC_CONTAINER, 3L);
    EXPECT_EQ(from, 2); // after the two bytes of "Ж"
    EXPECT_EQ(to, 4);
    m_memo.HighlightRange(2, 1, 99); // clamped to the line
    EXPECT_EQ(m_memo.HighlightCount(), 2);
    // A missing line and an empty range are ignored, so the count stays at two.
    m_memo.HighlightRange(9, 1, 2); // no such line
    m_memo.HighlightRange(1, 3, 3); // empty
    EXPECT_EQ(m_memo.HighlightCount(), 2);
}

TEST_F(TMemoTest, GutterClickReportsTheLineFromOne)
{
    Load("a\nb\nc\n");
    QSignalSpy spy(&m_memo, &TSyntaxMemo::GutterClick);
    const int y = m_memo.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL,
                      m_memo.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 2UL))
        + 3;
    // Margin 0 holds the line numbers and may have no width at all; the mark margin follows it.
    const int x = m_memo.marginWidth(0) + 4; // inside the mark margin
    // The click goes to the viewport because a scroll area receives its mouse events there.
    QTest::mouseClick(m_memo.viewport(), Qt::LeftButton, {}, QPoint(x, y));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 3);
}

TEST_F(TMemoTest, FocusLineMarksTheCaretLineUntilSwitchedOff)
{
    Load("a\nb\nc\n");
    m_memo.SetCaret(1, 2);
    m_memo.SetShowFocusLine(true);
    EXPECT_TRUE(m_memo.ShowFocusLine());
    EXPECT_NE(m_memo.SendScintilla(QsciScintillaBase::SCI_MARKERGET, 1UL), 0);
    m_memo.SetShowFocusLine(false);
    EXPECT_EQ(m_memo.SendScintilla(QsciScintillaBase::SCI_MARKERGET, 1UL), 0);
}

// --- options ---

TEST_F(TMemoTest, OptionsDriveTheControl)
{
    // Checks the defaults before anything is set; the steps below then change one option at a time
    // and look at the QScintilla property it drives.
    EXPECT_EQ(m_memo.Options(), TSyntaxMemo::DefaultOptions());
    EXPECT_EQ(m_memo.RightMargin(), 80);
    EXPECT_EQ(m_memo.TabWidth(), 4);
    EXPECT_FALSE(m_memo.WordWrap());
    EXPECT_FALSE(m_memo.accessibleName().isEmpty());
    EXPECT_EQ(m_memo.edgeMode(), QsciScintilla::EdgeLine);
    EXPECT_EQ(m_memo.edgeColumn(), 80);

    EXPECT_EQ(m_memo.marginWidth(0), 0);
    m_memo.SetOption(smoLineNumbers, true);
    EXPECT_GT(m_memo.marginWidth(0), 0);
    // One option stands for two QScintilla settings, white space and line ends.
    m_memo.SetOption(smoShowAllChars, true);
    EXPECT_EQ(m_memo.whitespaceVisibility(), QsciScintilla::WsVisible);
    EXPECT_TRUE(m_memo.eolVisibility());
    m_memo.SetOption(smoShowRMargin, false);
    EXPECT_EQ(m_memo.edgeMode(), QsciScintilla::EdgeNone);
    m_memo.SetOption(smoAutoIndent, false);
    EXPECT_FALSE(m_memo.autoIndent());
    m_memo.SetWordWrap(true);
    EXPECT_EQ(m_memo.wrapMode(), QsciScintilla::WrapWord);
    // Setting one option leaves the others as they were.
    EXPECT_TRUE(m_memo.HasOption(smoLineNumbers));
    EXPECT_FALSE(m_memo.HasOption(smoShowRMargin));
}

TEST(TMemoParsers, ActiveParserFollowsTheHighlightOption)
{
    // The lexers are declared before the editor and so outlive it. The next test covers the
    // opposite order.
    QsciLexerCPP syntax1;
    QsciLexerHTML html;
    TSyntaxMemo memo;
    memo.SetParser(1, &syntax1);
    memo.SetParser(5, &html);
    EXPECT_EQ(memo.ActiveParser(), 1);
    EXPECT_EQ(memo.lexer(), &syntax1);
    memo.SetActiveParser(5);
    EXPECT_EQ(memo.lexer(), &html);
    memo.SetActiveParser(4); // an empty slot: no colouring
    EXPECT_EQ(memo.lexer(), nullptr);
    memo.SetActiveParser(5);
    // Switching highlighting off takes the lexer away but keeps the chosen number, so switching it
    // on again brings parser 5 back.
    memo.SetOption(smoSyntaxHighlight, false);
    EXPECT_EQ(memo.lexer(), nullptr);
    EXPECT_EQ(memo.ActiveParser(), 5);
    memo.SetOption(smoSyntaxHighlight, true);
    EXPECT_EQ(memo.lexer(), &html);
    // Zero is below the first slot and gives parser 1.
    memo.SetActiveParser(0);
    EXPECT_EQ(memo.ActiveParser(), 1);
    EXPECT_EQ(memo.Parser(1), &syntax1);
}

TEST(TMemoParsers, ALexerMayGoBeforeTheEditor)
{
    TSyntaxMemo memo;
    {
        // The lexer is destroyed at the end of this block while the editor still uses it.
        QsciLexerCPP lexer;
        memo.SetParser(1, &lexer);
        memo.SetText(QStringLiteral("int x;\n"));
        EXPECT_EQ(memo.lexer(), &lexer);
    }
    // The slot has emptied itself. A pointer left in it would be used by the next two calls, after
    // the lexer is gone.
    EXPECT_EQ(memo.Parser(1), nullptr);
    memo.SetActiveParser(1);
    memo.SetText(QStringLiteral("still works\n"));
    EXPECT_EQ(memo.Text(), QStringLiteral("still works\n"));
}

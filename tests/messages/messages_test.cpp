// Message lines: the parsing rules, loading the error file, and where marks, grep
// highlights and the caret go.
#include "tools/messages.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace keldo;

namespace
{

// Checks how message lines become structured data and how the tray, the editor marks and the jumps
// use that data. Tables of cases drive most tests; two of them, for parsing and mark ranges, run
// as parameterised suites with one named test a row. ParseMessage comes first in the chain: its
// result feeds MessageMark, JumpHighlight and MessageFileName, so a change in parsing can also
// fail tests further down. The loading tests write real files into a temporary directory, while
// the others work on strings and small in-memory documents.
template <class T> std::string CaseName(const ::testing::TestParamInfo<T> &i)
{
    // The name becomes part of the GoogleTest test name, so it must be unique within its table and
    // hold only letters, digits and underscores.
    return i.param.name;
}

// lineText and columnText hold the raw text from the message, line_ and column the numbers read
// from it. The numbers are nullopt when the text is not an int: "4x" stays as text but gives no
// column.
struct TParseCase {
    const char *name;
    QString line;
    bool marker;
    QString file, lineText, columnText;
    std::optional<int> line_, column;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failure would print the raw bytes of the struct.
void PrintTo(const TParseCase &c, std::ostream *os)
{
    *os << c.name;
}

class ParseMessageTest : public ::testing::TestWithParam<TParseCase>
{
};

TEST_P(ParseMessageTest, ExtractsFileLineColumn)
{
    const TParseCase &c = GetParam();
    const TMessage m = ParseMessage(c.line);
    EXPECT_EQ(m.hasMarker, c.marker);
    // The text stays as it came, even where parsing ignores blanks at the ends, so this holds for
    // lines with and without a marker.
    EXPECT_EQ(m.text, c.line);
    // Rows without a marker leave the remaining fields empty in the table, and nothing is claimed
    // about them here.
    if (!c.marker)
        return;
    EXPECT_EQ(m.file, c.file);
    EXPECT_EQ(m.lineText, c.lineText);
    EXPECT_EQ(m.columnText, c.columnText);
    EXPECT_EQ(m.Line(), c.line_);
    EXPECT_EQ(m.Column(), c.column);
}

// The marker is a star, exactly one space and "Line:" in any case, and another star must stand
// before the file name. The line text runs up to the comma, the column text up to the next space:
// "8,4x y" gives "8" and "4x". A space before the comma therefore stays in the line text, and "8 "
// is not a number. With no comma, the whole rest is line text and the column text is empty.
INSTANTIATE_TEST_SUITE_P(Rules, ParseMessageTest,
    ::testing::Values(
        TParseCase { "model_line",
            "Error[122]  *  D:\\MY_PIC\\TMP03\\PH_MAT.ASM  * Line: 114,0  : Illegal opcode "
            "(ACCbLO)",
            true, "D:\\MY_PIC\\TMP03\\PH_MAT.ASM", "114", "0", 114, 0 },
        TParseCase { "two_spaces_before_line_no_marker", "Error * a.c *  Line: 5,0 : x", false, {},
            {}, {}, std::nullopt, std::nullopt },
        TParseCase {
            "lower_case_marker", "Error * a.c * line: 5,3 : x", true, "a.c", "5", "3", 5, 3 },
        TParseCase { "upper_case_marker_of_grep", "Grep * src/main.c * LINE: 12,7 : int x;", true,
            "src/main.c", "12", "7", 12, 7 },
        TParseCase { "listconv_form", "WARNING[12] * MAIN.A51 * Line: 40,0 :unused", true,
            "MAIN.A51", "40", "0", 40, 0 },
        TParseCase { "file_with_spaces", "E * /home/u/My Project/a b.c * Line: 1,0 : x", true,
            "/home/u/My Project/a b.c", "1", "0", 1, 0 },
        TParseCase { "blanks_at_ends_ignored", "   E * a.c * Line: 2,9 : x   ", true, "a.c", "2",
            "9", 2, 9 },
        TParseCase {
            "spaces_before_numbers", "E * a.c * Line:    8,   4 : x", true, "a.c", "8", "4", 8, 4 },
        TParseCase { "column_ends_at_space_line_at_comma", "E * a.c * Line: 8,4x y", true, "a.c",
            "8", "4x", 8, std::nullopt },
        TParseCase {
            "column_at_end_of_line", "E * a.c * Line: 8,15", true, "a.c", "8", "15", 8, 15 },
        TParseCase { "line_not_a_number", "E * a.c * Line: x,4 : y", true, "a.c", "x", "4",
            std::nullopt, 4 },
        TParseCase { "trailing_space_in_line_number", "E * a.c * Line: 8 ,4 : y", true, "a.c", "8 ",
            "4", std::nullopt, 4 },
        TParseCase { "no_comma", "E * a.c * Line: 8 : y", true, "a.c", "8 : y", "", std::nullopt,
            std::nullopt },
        TParseCase { "head_star_is_not_the_marker", "x * Line: 5,0 : y", false, {}, {}, {},
            std::nullopt, std::nullopt },
        TParseCase { "head_any_text", "Fatal Error [3] (pass 2) * a.c * Line: 5,0 : y", true, "a.c",
            "5", "0", 5, 0 },
        TParseCase {
            "no_star", "just a line of text", false, {}, {}, {}, std::nullopt, std::nullopt },
        TParseCase { "empty", "", false, {}, {}, {}, std::nullopt, std::nullopt }),
    CaseName<TParseCase>);

// ---- Kinds ----

TEST(MessageKind, FromTheHeadsFirstWord)
{
    // The kind depends on the text before the first star, compared as a whole word without regard
    // to case, with "Fatal Error" counted as an error. It needs no file or line: the linker's
    // warning below has a kind although it has no marker.
    const struct {
        const char *line;
        TMessageKind kind;
    } cases[] = {
        { "Error[122]  *  PH_MAT.ASM  * Line: 114,0  : Illegal opcode", TMessageKind::Error },
        { "ERROR[3] * A51.LST * Line: 4,0 :x", TMessageKind::Error }, // listconv
        { "FATAL ERROR[3] * A51.LST * Line: 4,0 :x", TMessageKind::Error },
        { "Fatal Error [3] (pass 2) * a.c * Line: 5,0 : y", TMessageKind::Error },
        { "  error 58 * a.c * Line: 5,0 : y", TMessageKind::Error },
        { "Warning[85] * a.c * Line: 6,0 : unused", TMessageKind::Warning },
        { "WARNING[12] * MAIN.A51 * Line: 40,0 :unused", TMessageKind::Warning },
        { "Warning[ASlink] * Undefined Global '_delay'", TMessageKind::Warning }, // no file
        { "Message[302] * p.asm * Line: 9,0 : bank", TMessageKind::Note }, // gpasm
        { "note * a.c * Line: 2,0 : declared here", TMessageKind::Note },
        { "Grep * main.c * LINE: 3,5 : int value;", TMessageKind::None },
        { "E * a.c * Line: 1,0 : x", TMessageKind::None },
        { "Errors[1] * a.c * Line: 1,0 : x", TMessageKind::None }, // another word
        { "[1] Error * a.c * Line: 1,0 : x", TMessageKind::None }, // not the first word
        { "Error without a star", TMessageKind::None }, // no head at all
        { "", TMessageKind::None },
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseMessage(c.line).kind, c.kind) << c.line;
}

TEST(MessageKind, CountText)
{
    // The counts are errors, warnings, notes, in that order. Kinds with a count of zero are left
    // out, and one takes the singular.
    const struct {
        TKindCounts counts;
        const char *text;
    } cases[] = {
        { { 3, 2, 0 }, "3 errors, 2 warnings" },
        { { 1, 1, 1 }, "1 error, 1 warning, 1 note" },
        { { 0, 0, 2 }, "2 notes" },
        { { 0, 1, 0 }, "1 warning" },
        { { 0, 0, 0 }, "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(KindCountText(c.counts).toStdString(), c.text);
    TMessageTray tray;
    // Five lines give four counts: "plain line" has no kind, while "Error[3]" counts although it
    // names no file.
    tray.SetMessages({ "Error[1] * a * Line: 1,0 : x", "Warning[2] * a * Line: 2,0 : x",
        "plain line", "Error[3] * no file", "Message[4] * a * Line: 3,0 : x" });
    EXPECT_EQ(tray.Counts(), (TKindCounts { 2, 1, 1 }));
}

// ---- F4 and Shift+F4 ----

TEST(NextFileMessage, StepsOverLinesWithoutFileAndStopsAtTheEnds)
{
    TMessageTray tray;
    tray.SetMessages({
        "Tool output without a file", // 0
        "Error[1] * a.asm * Line: 1,0 : x", // 1
        "Warning[2] * b.asm * Line: 2,0 : x", // 2
        "Error[ASlink] * no file here", // 3
        "Message[3] * c.asm * Line: 3,0 : x", // 4
        "Error[4] * c.asm * Line: 4,0 : x", // 5
        "Warning[5] * a.asm * Line: 5,0 : x", // 6
    });
    const std::optional<int> none;
    // The search starts beside the given row, never on it. With skip set, only errors stop it:
    // forward from row 1 it passes the warning in 2, the line without a file in 3 and the note in
    // 4, and stops at 5.
    const struct {
        int row;
        bool forward, skip;
        std::optional<int> expected;
    } cases[] = {
        { -1, true, false, 1 }, // nothing selected: the first that names a file
        { 1, true, false, 2 },
        { 2, true, false, 4 }, // row 3 names no file
        { 5, true, false, 6 },
        { 6, true, false, none }, // the end: no wrap to row 1
        { -1, false, false, 6 }, // nothing selected: from the end
        { 4, false, false, 2 },
        { 1, false, false, none }, // row 0 names no file: the start
        { 99, true, false, 1 }, // a row beyond the list counts as none selected
        { -1, true, true, 1 },
        { 1, true, true, 5 }, // warning and note passed
        { 5, true, true, none }, // only a warning after it
        { -1, false, true, 5 },
        { 5, false, true, 1 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(tray.NextFileMessage(c.row, c.forward, c.skip), c.expected)
            << "row " << c.row << (c.forward ? " forward" : " back") << (c.skip ? " skip" : "");
    EXPECT_EQ(TMessageTray().NextFileMessage(-1, true, false), none);
}

// ---- Loading the error file ----

class LoadMessagesTest : public ::testing::Test
{
protected:
    // Opening with WriteOnly truncates, so a second call in a test replaces the earlier error
    // file. The QFile closes on return, which flushes the data before the caller loads it. The
    // check is EXPECT_TRUE because ASSERT_TRUE cannot be used in a function that returns a value.
    QString Write(const QByteArray &data)
    {
        const QString name = m_tmp.filePath("$KELDO.ERR");
        QFile f(name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return name;
    }
    // GoogleTest builds a new fixture for each test, so each starts with an empty directory that
    // is removed afterwards.
    QTemporaryDir m_tmp;
};

TEST_F(LoadMessagesTest, MissingFileKeepsTray)
{
    // Nothing was written, so the file is absent. The found flag is what tells this case from an
    // empty file, which also gives no messages.
    const TMessageLoad r = LoadMessages(m_tmp.filePath("$KELDO.ERR"), 10);
    EXPECT_FALSE(r.found);
    EXPECT_TRUE(r.messages.isEmpty());
}

TEST_F(LoadMessagesTest, LimitPlusOneAreListed)
{
    QByteArray data;
    for (int i = 1; i <= 50; ++i)
        data += "E * a.c * Line: " + QByteArray::number(i) + ",0 : m\n";
    // The one message beyond the limit shows that there are more. The count is what was listed,
    // 11, and not the 50 lines in the file.
    const TMessageLoad r = LoadMessages(Write(data), 10);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.count, 11);
    ASSERT_EQ(r.messages.size(), 11);
    EXPECT_EQ(r.messages.last(), "E * a.c * Line: 11,0 : m");
    EXPECT_TRUE(r.overLimit);
}

TEST_F(LoadMessagesTest, ExactlyTheLimitIsNotOver)
{
    // The newline after "c" must not produce a fourth, empty message, which would put the result
    // over the limit.
    const TMessageLoad r = LoadMessages(Write("a\nb\nc\n"), 3);
    EXPECT_EQ(r.count, 3);
    EXPECT_FALSE(r.overLimit);
}

TEST_F(LoadMessagesTest, BlankLinesNotListedNorCounted)
{
    // A limit of 1 lets two messages through. If the blank line after "first" used up a place,
    // "second" would be lost. The carriage return is not part of the message either.
    const TMessageLoad r = LoadMessages(Write("\r\nfirst\r\n\n   \n\t\nsecond\n\n"), 1);
    EXPECT_EQ(r.messages, QStringList({ "first", "second" }));
    EXPECT_EQ(r.count, 2);
}

TEST_F(LoadMessagesTest, EmptyFileEmptiesTray)
{
    const TMessageLoad r = LoadMessages(Write(""), 10);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.count, 0);
}

TEST_F(LoadMessagesTest, LastLineWithoutEndAndEncodings)
{
    // The first line is valid UTF-8; the second has a lone 0xEF byte, which is not, and is read as
    // Latin-1. One such line must not change how the other is decoded: "café" read as Latin-1
    // would come out with two characters for its last letter.
    const TMessageLoad r = LoadMessages(Write("caf\xc3\xa9\nna\xefve"), 10);
    EXPECT_EQ(r.messages, QStringList({ QString::fromUtf8("café"), QString::fromUtf8("naïve") }));
}

TEST_F(LoadMessagesTest, NameFoundWithoutRegardToCase)
{
    Write("x\n");
    // The file on disk is in upper case. On a case-sensitive file system, opening the given name
    // directly would fail, so the directory has to be searched for it.
    const TMessageLoad r = LoadMessages(m_tmp.filePath("$keldo.err"), 10);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.count, 1);
}

TEST_F(LoadMessagesTest, TrayKeepsMessagesWhenNoErrorFile)
{
    TMessageTray tray;
    tray.limit = 10;
    tray.Load(Write("E * a.c * Line: 1,0 : one\nE * a.c * Line: 2,0 : two\n"));
    EXPECT_EQ(tray.count, 2);
    QFile::remove(m_tmp.filePath("$KELDO.ERR"));
    // A load that finds no file leaves the count and the list alone, and only the returned result
    // tells of it.
    const TMessageLoad r = tray.Load(m_tmp.filePath("$KELDO.ERR"));
    EXPECT_FALSE(r.found);
    EXPECT_EQ(tray.count, 2);
    EXPECT_EQ(tray.messages.size(), 2);
    // Here the file exists but holds just a blank line, so the old messages go.
    tray.Load(Write("\n"));
    EXPECT_EQ(tray.count, 0);
    EXPECT_FALSE(tray.HasMessages());
}

TEST(MessageTray, GrepHighlightOnlyUntilNextToolCommand)
{
    TMessageTray tray;
    EXPECT_EQ(tray.limit, 100);
    tray.SetGrepHits({ "Grep * main.c * LINE: 3,5 : int value;" }, 5);
    const TMessage &hit = tray.messages[0];
    EXPECT_EQ(JumpHighlight(tray, hit, 20), (TLineRange { 2, 4, 9 }));
    // Starting a tool command ends the highlighting but keeps the messages; Clear is what empties
    // the list.
    tray.StartToolCommand();
    EXPECT_FALSE(JumpHighlight(tray, hit, 20)); // the same hit now only moves the caret
    EXPECT_TRUE(tray.HasMessages());
    tray.Clear();
    EXPECT_FALSE(tray.HasMessages());
}

// ---- Marks ----

struct TMarkCase {
    const char *name;
    QString text;
    int column;
    int start, end; // 0-based, end exclusive
};

void PrintTo(const TMarkCase &c, std::ostream *os)
{
    *os << c.name;
}

class MarkRangeTest : public ::testing::TestWithParam<TMarkCase>
{
};

TEST_P(MarkRangeTest, Range)
{
    const TMarkCase &c = GetParam();
    // From column 5 on, the range is c - 5 to c + 4, clipped to the line, and then leading blanks
    // are skipped. Column 9 of "ab      cdefghijklmn" gives 4 to 13, and the blanks move the start
    // to 8. Below 5 the range is the whole line from its first non-blank. An empty range has start
    // equal to end.
    const TLineRange r = MarkRangeInLine(c.text, c.column);
    EXPECT_EQ(r.start, c.start);
    EXPECT_EQ(r.end, c.end);
}

INSTANTIATE_TEST_SUITE_P(Rules, MarkRangeTest,
    ::testing::Values(
        // Columns 8 ... 16 (1-based) of a line with text from column 3.
        TMarkCase { "column_12_text_from_3", "  mov a, #1234567890 ; x", 12, 7, 16 },
        TMarkCase { "column_0_from_first_non_blank", " \t  sjmp start", 0, 4, 14 },
        TMarkCase { "column_below_5_to_end", "abcdefghij", 4, 0, 10 },
        TMarkCase { "column_5_first_nine", "abcdefghijkl", 5, 0, 9 },
        TMarkCase { "blanks_at_start_of_range_skipped", "ab      cdefghijklmn", 9, 8, 13 },
        TMarkCase { "range_clipped_at_line_end", "abcdefgh", 7, 2, 8 },
        TMarkCase { "column_beyond_line_empty", "abc", 40, 3, 3 },
        TMarkCase { "all_blank_range_empty", "x          ", 8, 11, 11 },
        TMarkCase { "empty_line", "", 0, 0, 0 },
        // Columns at the ends of the int range: c - 5 and c + 4 must not overflow.
        TMarkCase { "column_int_max_past_the_end", "  abc", INT_MAX, 5, 5 },
        TMarkCase { "column_int_max_minus_4", "  abc", INT_MAX - 4, 5, 5 },
        TMarkCase { "column_int_min_whole_line", "  abc", INT_MIN, 2, 5 },
        TMarkCase { "column_int_min_plus_5_whole_line", "  abc", INT_MIN + 5, 2, 5 },
        TMarkCase { "column_minus_1_whole_line", "\tabc", -1, 1, 4 }),
    CaseName<TMarkCase>);

TEST(MessageMark, ColumnsAtTheIntLimitsFromTheMessageText)
{
    const QStringList doc = { "        sjmp start" };
    auto line = [&](int i) { return doc[i]; };
    // The text is 18 characters long with 8 leading blanks. The largest int lies past its end and
    // gives an empty mark at 18; the smallest is below 5 and marks 8 to 18. One more than the
    // largest does not parse, so there is no mark.
    const struct {
        const char *message;
        TLineRange mark;
    } cases[] = {
        { "Error[1] * a.asm * Line: 1,2147483647 : x", { 0, 18, 18 } },
        { "Error[1] * a.asm * Line: 1,-2147483648 : x", { 0, 8, 18 } },
        { "Error[1] * a.asm * Line: 1,2147483648 : x", {} }, // not an int: skipped
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        const auto m = MessageMark(ParseMessage(c.message), 1, line);
        // An empty TLineRange in the table means that no mark is expected.
        if (c.mark == TLineRange {})
            EXPECT_FALSE(m);
        else
            EXPECT_EQ(m, c.mark);
    }
}

TEST(MessageMark, LineAndRangeOfDocument)
{
    const QStringList doc = { "first", "  mov a, #1234567890 ; x", "third" };
    auto line = [&](int i) { return doc[i]; };
    const auto m = MessageMark(ParseMessage("E * a.asm * Line: 2,12 : x"), int(doc.size()), line);
    ASSERT_TRUE(m);
    EXPECT_EQ(*m, (TLineRange { 1, 7, 16 }));
}

TEST(MessageMark, SkippedSilently)
{
    const QStringList doc = { "one", "two" };
    auto line = [&](int i) { return doc[i]; };
    for (const char *msg : { "E * a * Line: 3,0 : beyond the end", "E * a * Line: 0,0 : line 0",
             "E * a * Line: x,0 : not a number", "E * a * Line: 1,z : column",
             "E * a *  Line: 1,0 : no marker", "plain text" }) {
        EXPECT_FALSE(MessageMark(ParseMessage(msg), int(doc.size()), line)) << msg;
    }
}

TEST(GrepHighlight, FoundTextColumns)
{
    // Columns c ... c + length - 1 of the 1-based line.
    EXPECT_EQ(GrepHighlightRange(3, 5, 4, 20), (TLineRange { 2, 4, 8 }));
    EXPECT_EQ(GrepHighlightRange(1, 0, 2, 20), (TLineRange { 0, 0, 2 }));
    // The last argument is the line length. Start 17 plus 9 characters would end at 26, so the end
    // is clipped to 20.
    EXPECT_EQ(GrepHighlightRange(1, 18, 9, 20), (TLineRange { 0, 17, 20 }));
    EXPECT_EQ(GrepHighlightRange(1, 40, 3, 20), (TLineRange { 0, 20, 20 }));
}

TEST(JumpCaret, Positions)
{
    const QStringList doc = { "abc", "", "hello world" };
    auto len = [&](int i) { return int(doc[i].size()); };
    const int n = int(doc.size());
    EXPECT_EQ(JumpCaretPosition(3, 7, n, len), (TCaretPos { 2, 6 }));
    EXPECT_EQ(JumpCaretPosition(1, 0, n, len), (TCaretPos { 0, 0 })); // column 0 counts as 1
    EXPECT_EQ(JumpCaretPosition(1, 99, n, len), (TCaretPos { 0, 2 })); // last character
    EXPECT_EQ(JumpCaretPosition(2, 5, n, len), (TCaretPos { 1, 0 })); // empty line
    // Past the last line the requested column is ignored, and the caret goes after the last
    // character, at 11. Within a line it stops on the last character instead.
    EXPECT_EQ(JumpCaretPosition(114, 1, n, len), (TCaretPos { 2, 11 })); // end of the text
    // Lines below 1 give no position at all, unlike lines beyond the end.
    EXPECT_FALSE(JumpCaretPosition(0, 1, n, len));
    EXPECT_FALSE(JumpCaretPosition(-3, 1, n, len));
}

TEST(MessageFile, RelativeNamesAreTheProjectDirectorys)
{
    // Every relative name, with a directory or not, lies in the project directory: the
    // program's working directory is nobody's project.
    const struct {
        const char *file, *projtpath, *expected;
    } cases[] = {
        { "main.c", "/p/proj/", "/p/proj/main.c" },
        { "main.c", "/p/proj", "/p/proj/main.c" },
        { "sub/x.asm", "/p/proj/", "/p/proj/sub/x.asm" },
        { "src\\main.c", "/p/proj/", "/p/proj/src/main.c" },
        { "../config/hwconf.h", "/p/proj/", "/p/config/hwconf.h" },
        { "..\\config\\hwconf.h", "/p/proj/", "/p/config/hwconf.h" },
        { "./a/./b/../c.inc", "/p/proj/", "/p/proj/a/c.inc" },
        { "My Dir/a b.c", "/p/my proj/", "/p/my proj/My Dir/a b.c" },
        { "/abs/main.c", "/p/proj/", "/abs/main.c" },
        { "/abs/sub/../main.c", "/p/proj/", "/abs/main.c" },
    };
    // The directory may end with a slash or not, and backslashes become slashes. "." and ".." are
    // resolved in the text, for absolute names too: "/p/proj/" with "../config/hwconf.h" gives
    // "/p/config/hwconf.h".
    for (const auto &c : cases) {
        const TMessage m = ParseMessage(QStringLiteral("E * %1 * Line: 1,0 : x").arg(c.file));
        EXPECT_EQ(MessageFileName(m, c.projtpath).toStdString(), c.expected) << c.file;
    }
}

TEST(MessageFile, SameNamePart)
{
    // Only the part after the last slash or backslash counts, without regard to case, so different
    // directories still match. The extension belongs to the name: main.c and main.h differ.
    EXPECT_TRUE(SameNamePart("/home/u/p/PH_MAT.asm", "D:\\MY_PIC\\TMP03\\PH_MAT.ASM"));
    EXPECT_TRUE(SameNamePart("/x/main.c", "main.c"));
    EXPECT_FALSE(SameNamePart("/x/main.c", "main.h"));
}

} // namespace

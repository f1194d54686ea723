// Message lines: the parsing rules, loading the error file, and where marks, grep
// highlights and the caret go.
#include "tools/messages.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace keldo;

namespace
{

template <class T> std::string CaseName(const ::testing::TestParamInfo<T> &i)
{
    return i.param.name;
}

struct TParseCase {
    const char *name;
    QString line;
    bool marker;
    QString file, lineText, columnText;
    std::optional<int> line_, column;
};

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
    EXPECT_EQ(m.text, c.line);
    if (!c.marker)
        return;
    EXPECT_EQ(m.file, c.file);
    EXPECT_EQ(m.lineText, c.lineText);
    EXPECT_EQ(m.columnText, c.columnText);
    EXPECT_EQ(m.Line(), c.line_);
    EXPECT_EQ(m.Column(), c.column);
}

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

// ---- Loading the error file ----

class LoadMessagesTest : public ::testing::Test
{
protected:
    QString Write(const QByteArray &data)
    {
        const QString name = m_tmp.filePath("$KELDO.ERR");
        QFile f(name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return name;
    }
    QTemporaryDir m_tmp;
};

TEST_F(LoadMessagesTest, MissingFileKeepsTray)
{
    const TMessageLoad r = LoadMessages(m_tmp.filePath("$KELDO.ERR"), 10);
    EXPECT_FALSE(r.found);
    EXPECT_TRUE(r.messages.isEmpty());
}

TEST_F(LoadMessagesTest, LimitPlusOneAreListed)
{
    QByteArray data;
    for (int i = 1; i <= 50; ++i)
        data += "E * a.c * Line: " + QByteArray::number(i) + ",0 : m\n";
    const TMessageLoad r = LoadMessages(Write(data), 10);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.count, 11);
    ASSERT_EQ(r.messages.size(), 11);
    EXPECT_EQ(r.messages.last(), "E * a.c * Line: 11,0 : m");
    EXPECT_TRUE(r.overLimit);
}

TEST_F(LoadMessagesTest, ExactlyTheLimitIsNotOver)
{
    const TMessageLoad r = LoadMessages(Write("a\nb\nc\n"), 3);
    EXPECT_EQ(r.count, 3);
    EXPECT_FALSE(r.overLimit);
}

TEST_F(LoadMessagesTest, BlankLinesNotListedNorCounted)
{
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
    const TMessageLoad r = LoadMessages(Write("caf\xc3\xa9\nna\xefve"), 10);
    EXPECT_EQ(r.messages, QStringList({ QString::fromUtf8("café"), QString::fromUtf8("naïve") }));
}

TEST_F(LoadMessagesTest, NameFoundWithoutRegardToCase)
{
    Write("x\n");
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
    const TMessageLoad r = tray.Load(m_tmp.filePath("$KELDO.ERR"));
    EXPECT_FALSE(r.found);
    EXPECT_EQ(tray.count, 2);
    EXPECT_EQ(tray.messages.size(), 2);
    tray.Load(Write("\n"));
    EXPECT_EQ(tray.count, 0);
    EXPECT_FALSE(tray.HasMessages());
}

TEST(MessageTray, GrepHighlightOnlyUntilNextToolCommand)
{
    TMessageTray tray;
    EXPECT_EQ(tray.limit, 100);
    tray.SetGrepHits({ "Grep * main.c * LINE: 3,5 : int value;" }, 5);
    const TMessage hit = ParseMessage(tray.messages[0]);
    EXPECT_EQ(JumpHighlight(tray, hit, 20), (TLineRange { 2, 4, 9 }));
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
        TMarkCase { "empty_line", "", 0, 0, 0 }),
    CaseName<TMarkCase>);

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
    EXPECT_EQ(JumpCaretPosition(114, 1, n, len), (TCaretPos { 2, 11 })); // end of the text
    EXPECT_FALSE(JumpCaretPosition(0, 1, n, len));
    EXPECT_FALSE(JumpCaretPosition(-3, 1, n, len));
}

TEST(JumpFile, RelativeNamesInProjectDirectory)
{
    EXPECT_EQ(
        JumpFileName(ParseMessage("E * main.c * Line: 1,0 : x"), "/p/proj/"), "/p/proj/main.c");
    EXPECT_EQ(
        JumpFileName(ParseMessage("E * main.c * Line: 1,0 : x"), "/p/proj"), "/p/proj/main.c");
    EXPECT_EQ(
        JumpFileName(ParseMessage("E * /abs/main.c * Line: 1,0 : x"), "/p/proj/"), "/abs/main.c");
    EXPECT_EQ(
        JumpFileName(ParseMessage("E * src\\main.c * Line: 1,0 : x"), "/p/proj/"), "src\\main.c");
}

TEST(JumpFile, SameNamePart)
{
    EXPECT_TRUE(SameNamePart("/home/u/p/PH_MAT.asm", "D:\\MY_PIC\\TMP03\\PH_MAT.ASM"));
    EXPECT_TRUE(SameNamePart("/x/main.c", "main.c"));
    EXPECT_FALSE(SameNamePart("/x/main.c", "main.h"));
}

} // namespace

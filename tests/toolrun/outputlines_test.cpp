// Tool output into lines: escape codes, carriage returns, encodings, pieces that split a
// line, and lines without an end.
#include "testutil.h"
#include "tools/outputlines.h"

#include <gtest/gtest.h>

using namespace keldo;

namespace
{

struct StripCase {
    const char *name;
    QByteArray in;
    QByteArray out;
};

void PrintTo(const StripCase &c, std::ostream *os)
{
    *os << c.name;
}

class Strip : public ::testing::TestWithParam<StripCase>
{
};

TEST_P(Strip, LeavesWhatATerminalShows)
{
    EXPECT_EQ(StripTerminalCodes(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Output, Strip,
    ::testing::Values(StripCase { "plain", "main.c:3: error", "main.c:3: error" },
        StripCase { "colour", "\x1b[01;31m\x1b[Kerror:\x1b[m\x1b[K x", "error: x" },
        StripCase { "title_bel",
            "\x1b]0;make\x07"
            "done",
            "done" },
        StripCase { "title_st", "\x1b]2;t\x1b\\done", "done" },
        StripCase { "charset", "\x1b(Bok", "ok" }, StripCase { "crlf", "line\r", "line" },
        StripCase { "progress", " 10%\r 50%\r100%", "100%" },
        StripCase { "cut_sequence", "text\x1b[31", "text" },
        StripCase { "lone_escape", "text\x1b", "text" }),
    [](const auto &i) { return std::string(i.param.name); });

TEST(Output, DecodesUtf8OrTheCodePage)
{
    EXPECT_EQ(
        DecodeOutputLine("caf\xc3\xa9", TTextEncoding::Windows1252), QString::fromUtf8("café"));
    EXPECT_EQ(DecodeOutputLine("caf\xe9", TTextEncoding::Windows1252), QString::fromUtf8("café"));
    EXPECT_EQ(
        DecodeOutputLine("\xcf\xf0\xe8", TTextEncoding::Windows1251), QString::fromUtf8("При"));
}

// Lines come whole however the bytes are cut; what has no line end comes at the flush.
TEST(Output, LinesAcrossPieces)
{
    TOutputLines lines(TTextEncoding::Windows1252);
    EXPECT_EQ(lines.Feed("one\ntw"), QStringList { "one" });
    EXPECT_EQ(lines.Feed("o\r\nthr"), QStringList { "two" });
    EXPECT_EQ(lines.Feed("\xc3"), QStringList {});
    EXPECT_EQ(lines.Feed("\xa9\n\n"), (QStringList { QString::fromUtf8("thré"), "" }));
    EXPECT_EQ(lines.Feed("last"), QStringList {});
    EXPECT_EQ(lines.Flush(), QStringList { "last" });
    EXPECT_EQ(lines.Flush(), QStringList {});
}

// A tool that never ends a line cannot grow the buffer without bound.
TEST(Output, EndlessLineIsCut)
{
    TOutputLines lines;
    const QByteArray chunk(TOutputLines::kMaxLine / 2 + 1, 'x');
    EXPECT_TRUE(lines.Feed(chunk).isEmpty());
    const QStringList got = lines.Feed(chunk);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].size(), TOutputLines::kMaxLine);
    EXPECT_EQ(lines.Flush(), QStringList { QString(2, u'x') });
}

} // namespace

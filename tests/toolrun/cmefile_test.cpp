// Command files: which lines run and how a line falls into its seven fields.
#include "tools/cmefile.h"

#include "testutil.h"
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace keldo;

namespace
{

// For a row with runs false, expected is not compared, so L() there is a filler.
struct CmeCase {
    const char *name;
    const char *line;
    bool runs;
    TCmeLine expected;
};

// Fields left out become empty strings, which lets a row state just the leading fields it cares
// about.
TCmeLine L(const char *a = "", const char *b = "", const char *c = "", const char *d = "",
    const char *e = "", const char *f = "", const char *g = "")
{
    return TCmeLine { a, b, c, d, e, f, g };
}

void PrintTo(const CmeCase &c, std::ostream *os)
{
    *os << c.name;
}

class CmeLineTable : public ::testing::TestWithParam<CmeCase>
{
};

TEST_P(CmeLineTable, Parses)
{
    TCmeLine got;
    // Old content in the result must not survive parsing: a parser that appended to the prefix or
    // skipped it would show "stale" in the comparison.
    got.prefix = "stale";
    const bool runs = ParseCmeLine(QString::fromUtf8(GetParam().line), &got);
    EXPECT_EQ(runs, GetParam().runs);
    if (runs) {
        EXPECT_EQ(got, GetParam().expected);
    }
}

// The first six commas separate fields, and the seventh field takes the rest, so "f,g,h" ends as
// "f" and "g,h". A semicolon cuts off a comment in that last field but is plain text in "a;x" and
// "d;y". A hash starts a comment in the first column only, so " #x" runs.
INSTANTIATE_TEST_SUITE_P(Lines, CmeLineTable,
    ::testing::Values(CmeCase { "all_seven", "pre,prog,dir,par,fpre,filt,fpar", true,
                          L("pre", "prog", "dir", "par", "fpre", "filt", "fpar") },
        CmeCase { "command_com_example", "command.com /c,asm51,c:\\p,main.a51 > out.txt,,,", true,
            L("command.com /c", "asm51", "c:\\p", "main.a51 > out.txt", "", "", "") },
        CmeCase { "spaces_kept", " sh -c , prog ,d", true, L(" sh -c ", " prog ", "d") },
        CmeCase { "no_comma_is_prefix", "make all", true, L("make all") },
        CmeCase { "missing_fields_empty", "a,b", true, L("a", "b") },
        CmeCase { "comment_after_last_field", "a,b,c,d,e,f,g;comment, more", true,
            L("a", "b", "c", "d", "e", "f", "g") },
        CmeCase { "semicolon_in_early_field_kept", "a;x,b,c,d;y,e,f,g", true,
            L("a;x", "b", "c", "d;y", "e", "f", "g") },
        CmeCase { "last_field_takes_commas", "a,b,c,d,e,f,g,h", true,
            L("a", "b", "c", "d", "e", "f", "g,h") },
        CmeCase { "semicolon_comment", "; asm51,x", false, L() },
        CmeCase { "hash_comment", "#asm51,x", false, L() }, CmeCase { "empty", "", false, L() },
        CmeCase { "blank", "   \t", false, L() },
        CmeCase { "indented_hash_runs", " #x", true, L(" #x") }));

TEST(CmeFile, ReadsLinesOfAnyEnding)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath("BUILD.CME");
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Three lines must remain from these bytes. If the byte order mark stayed, the first semicolon
    // would no longer open its line and the comment would count as a fourth. If a lone \r did not
    // end a line, "sh -c,false" would vanish into the "#x" comment.
    f.write("\xEF\xBB\xBF; build\r\nsh -c,true,,,,,\r\n\r\n#x\rsh -c,false\n\xE9,x\n");
    // Closing writes out the buffered bytes before the file is read back by name.
    f.close();
    // Named in another case, as a Windows configuration would.
    const TCmeFile cme = ReadCmeFile(dir.filePath("build.cme"));
    ASSERT_TRUE(cme.ok()) << cme.error.toStdString();
    // The size is asserted, not just expected, because the checks below index up to 2.
    ASSERT_EQ(cme.lines.size(), 3);
    EXPECT_EQ(cme.lines[0].program, "true");
    EXPECT_EQ(cme.lines[1].program, "false");
    EXPECT_EQ(cme.lines[2].prefix, QString(QChar(0xE9))); // not UTF-8: Windows-1252
}

TEST(CmeFile, MissingFileIsAnError)
{
    const TCmeFile cme = ReadCmeFile("/nonexistent/dir/X.CME");
    EXPECT_FALSE(cme.ok());
    // The error text has to carry the path, so that a user can tell which file failed.
    EXPECT_TRUE(cme.error.contains("/nonexistent/dir/X.CME"));
}

TEST(CmeFile, Extension)
{
    EXPECT_TRUE(IsCommandFile("a.cme"));
    EXPECT_TRUE(IsCommandFile("/p/B.CmE"));
    // The extension is taken from the file name, so a directory ending in .cme does not count.
    EXPECT_FALSE(IsCommandFile("/p.cme/asm51"));
    EXPECT_FALSE(IsCommandFile("a.cmex"));
    EXPECT_TRUE(HasExtension("f.msf", ".MSF"));
}

} // namespace

// The splitter: written text by the rules, values always whole, the shell script form.
#include "tools/cmdline.h"

#include "testutil.h"

#include <gtest/gtest.h>

using namespace keldo;

namespace
{

// Each row names itself, gives the written text and lists the arguments expected from it; an empty
// list means the text holds no command at all.
struct SplitCase {
    const char *name;
    const char *text;
    QStringList expected; // program first
};

void PrintTo(const SplitCase &c, std::ostream *os)
{
    *os << c.name;
}

class SplitTable : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitTable, Splits)
{
    // The whole text goes in as one written string, so blanks and quotes in it are all syntax
    // here; the SplitValues tests cover pieces that must stay whole.
    const TCommandLine line = SplitCommandLine(QString::fromUtf8(GetParam().text));
    // A line without a command is compared as an empty list, so the "empty" row does not depend on
    // what All() returns when there is no program.
    const QStringList got = line.IsEmpty() ? QStringList() : line.All();
    EXPECT_EQ(got, GetParam().expected);
    // This also holds for rows that start with a real shell: "sh build.sh -c x" hands the shell a
    // file, so its later -c belongs to that file's arguments.
    EXPECT_FALSE(line.viaShell);
}

INSTANTIATE_TEST_SUITE_P(Written, SplitTable,
    ::testing::Values(
        SplitCase { "blanks", "  asm51 \t main.a51   -x  ", { "asm51", "main.a51", "-x" } },
        SplitCase { "empty", "   ", {} },
        SplitCase { "quotes_group", "a \"b c\" d", { "a", "b c", "d" } },
        SplitCase { "quotes_inside_word", "cc -D\"X Y\"z", { "cc", "-DX Yz" } },
        SplitCase { "empty_quoted_argument", "a \"\" b", { "a", "", "b" } },
        SplitCase { "doubled_quote_in_quotes", "a \"x\"\"y\"", { "a", "x\"y" } },
        SplitCase { "open_quote_runs_to_end", "a \"b  c", { "a", "b  c" } },
        SplitCase { "backslash_plain", "C:\\KEIL\\A51.EXE \"C:\\dir\\\" x\\",
            { "C:\\KEIL\\A51.EXE", "C:\\dir\\", "x\\" } },
        SplitCase { "single_quotes_plain", "a 'b c'", { "a", "'b", "c'" } },
        SplitCase { "shell_chars_plain", "a >out.txt ;b $(c) `d`",
            { "a", ">out.txt", ";b", "$(c)", "`d`" } },
        // Not a shell, or a shell given a file: plain arguments.
        SplitCase { "not_a_shell", "shx -c echo hi", { "shx", "-c", "echo", "hi" } },
        SplitCase { "shell_with_file", "sh build.sh -c x", { "sh", "build.sh", "-c", "x" } },
        SplitCase { "shell_end_of_options", "bash -- -c x", { "bash", "--", "-c", "x" } }));

TCmdText Pieces(std::initializer_list<TCmdPiece> p)
{
    return TCmdText(p);
}
TCmdPiece T(const char *s)
{
    return { TCmdPiece::Text, QString::fromUtf8(s) };
}
TCmdPiece V(const QString &s)
{
    return { TCmdPiece::Value, s };
}

TEST(SplitValues, StayOneArgumentWhereverTheyStand)
{
    // Blanks, both kinds of quote, a semicolon, substitutions, a newline, a tab and a last
    // backslash: read as written text, this value would split, open a quote or swallow the quote
    // after it.
    const QString hostile = QStringLiteral("a b\"c';d $(e) `f`\n\tg\\");
    // Quotes opened in one text piece close in a later one, so the quoting state has to carry
    // across a value: .lst " opens, the value follows, and q" closes, giving one argument that
    // ends in " q".
    const TCommandLine line = SplitCommandLine(Pieces({ T("tool "), V(hostile), T(" -o"),
        V(hostile), T(".lst \""), V(hostile), T(" q\" \"x"), V(hostile), T("\"") }));
    EXPECT_EQ(line.All(),
        (QStringList { "tool", hostile, "-o" + hostile + ".lst", hostile + " q", "x" + hostile }));
}

TEST(SplitValues, EmptyValueAddsNothingButQuotesStillMakeAnArgument)
{
    // Without quotes an empty value leaves just the blanks around it, so no argument appears; in
    // the next check the written quotes make one, and "" stands between asm51 and x.
    EXPECT_EQ(SplitCommandLine(Pieces({ T("asm51 "), V(""), T(" x") })).All(),
        (QStringList { "asm51", "x" }));
    EXPECT_EQ(SplitCommandLine(Pieces({ T("asm51 \""), V(""), T("\" x") })).All(),
        (QStringList { "asm51", "", "x" }));
}

TEST(SplitValues, ValueCanBeTheProgram)
{
    const TCommandLine line = SplitCommandLine(Pieces({ V("/opt/my tools/a51"), T(" x") }));
    EXPECT_EQ(line.program, "/opt/my tools/a51");
    EXPECT_EQ(line.arguments, QStringList { "x" });
}

struct ShellCase {
    const char *name;
    TCmdText text;
    QStringList expected;
};

void PrintTo(const ShellCase &c, std::ostream *os)
{
    *os << c.name;
}

class ShellTable : public ::testing::TestWithParam<ShellCase>
{
};

// The expected list is the shell, its options, the script as one argument, then the shell's name
// again as $0 and the values as $1, $2 and so on. Without that extra name the first value would
// become $0 and ${1} would name the wrong one.
TEST_P(ShellTable, ScriptAndParameters)
{
    const TCommandLine line = SplitCommandLine(GetParam().text);
    EXPECT_TRUE(line.viaShell);
    EXPECT_EQ(line.All(), GetParam().expected);
}

const QString kName = QStringLiteral("/w/my file's;$(x).c");

// How a value is referred to depends on the quotes around it. Bare text gets "${1}"; inside double
// quotes ${1} is enough; single quotes stop expansion, so they are closed and reopened:
// 'pre'"${1}"'post'. A substitution starts its own quoting, so "$(cat ...)" needs quotes again
// inside. With no value to pass, or just empty ones, nothing follows the script.
INSTANTIATE_TEST_SUITE_P(Shell, ShellTable,
    ::testing::Values(
        ShellCase { "plain", Pieces({ T("sh -c asm51 "), V(kName), T(" > out.txt  ") }),
            { "sh", "-c", "asm51 \"${1}\" > out.txt", "sh", kName } },
        ShellCase { "script_kept_as_written", Pieces({ T("/bin/bash -c  echo \"a  b\" | tr a b") }),
            { "/bin/bash", "-c", "echo \"a  b\" | tr a b" } },
        ShellCase { "in_double_quotes",
            Pieces({ T("sh -c echo \"pre"), V(kName), T("post\" "), V(kName) }),
            { "sh", "-c", "echo \"pre${1}post\" \"${2}\"", "sh", kName, kName } },
        ShellCase { "in_single_quotes", Pieces({ T("dash -c echo 'pre"), V(kName), T("post'") }),
            { "dash", "-c", "echo 'pre'\"${1}\"'post'", "dash", kName } },
        ShellCase { "in_substitution",
            Pieces({ T("sh -c echo \"$(cat "), V(kName), T(")\" `cat "), V(kName), T("`") }),
            { "sh", "-c", "echo \"$(cat \"${1}\")\" `cat \"${2}\"`", "sh", kName, kName } },
        ShellCase { "empty_value_adds_nothing",
            Pieces({ T("sh -c asm51 "), V(""), T(" \""), V(""), T("\" x") }),
            { "sh", "-c", "asm51  \"\" x" } },
        ShellCase { "options_before_c", Pieces({ T("bash -e -o pipefail -xc make "), V(kName) }),
            { "bash", "-e", "-o", "pipefail", "-xc", "make \"${1}\"", "bash", kName } }));

TEST(ShellQuote, SingleQuotes)
{
    EXPECT_EQ(ShellQuote("a b"), "'a b'");
    // A single quote cannot be escaped inside single quotes, so the string closes, adds \' and
    // opens again.
    EXPECT_EQ(ShellQuote("it's"), "'it'\\''s'");
    EXPECT_EQ(ShellQuote(""), "''");
    EXPECT_EQ(DisplayCommandLine(SplitCommandLine(Pieces({ T("cc -o "), V("a b"), T(" x.c") }))),
        "cc -o 'a b' x.c");
}

TEST(ShellProgram, Names)
{
    for (const char *s : { "sh", "/bin/sh", "bash", "/usr/bin/dash", "zsh", "C:\\msys\\bash.exe" })
        EXPECT_TRUE(IsPosixShell(s)) << s;
    // Just the file name counts, and it must match whole: "sh.d/x" has sh in its directory, and
    // "shx" merely starts with it.
    for (const char *s : { "shx", "cmd", "python3", "sh.d/x", "" })
        EXPECT_FALSE(IsPosixShell(s)) << s;
}

} // namespace

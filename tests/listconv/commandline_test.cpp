// Tests of listconv's command line: the checks in their order, the texts, defaults and limits.
#include "listconv/commandline.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace listconv;

namespace
{

// Files that "exist" for the checks.
const std::set<std::string> kFiles = { "a.lst", "MAIN.M51", "here/b.lst" };

// Swaps the file test for a lookup in kFiles, so the results do not depend on the disk. The lookup
// is exact, letter case and directory included.
TCommandLine Parse(const std::vector<std::string> &args)
{
    return ParseCommandLine(args, [](const std::string &f) { return kFiles.count(f) > 0; });
}

// One command line that has to fail. The name becomes part of the test's name, so it must be
// unique and made of letters and digits; first is the fault text expected on the first line.
struct TFailCase {
    const char *name;
    std::vector<std::string> args;
    std::string first;
};

// googletest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const TFailCase &c, std::ostream *os)
{
    *os << c.name;
}

class CommandLineFailTest : public ::testing::TestWithParam<TFailCase>
{
};

TEST_P(CommandLineFailTest, ReportsTheFirstFaultFound)
{
    const TFailCase &c = GetParam();
    const TCommandLine cl = Parse(c.args);
    ASSERT_EQ(cl.action, TAction::Fail);
    // Compares the whole list: one fault and the help line, nothing else, even when several
    // parameters are wrong.
    EXPECT_EQ(cl.lines, (std::vector<std::string> { c.first, "use -? for help" }));
}

// The cases follow the order of the checks: number of parameters, file, first key, second key,
// numbers. Where two things are wrong, the earlier check must win: with an unknown file and two
// bad keys the file is reported, and with -X and a bad number the key. A file given as "dir/" has
// an empty name part, hence the two spaces in its message. Numbers have to be whole decimal ones:
// "12x", " 5", "-", "0x10" and the empty string all fail.
INSTANTIATE_TEST_SUITE_P(Checks, CommandLineFailTest,
    ::testing::Values(TFailCase { "NoParameters", {}, "Too few parameters. Press Enter" },
        TFailCase { "TwoParameters", { "a.lst", "-KEIL51" }, "Too few parameters. Press Enter" },
        TFailCase { "HelpNotFirst", { "a.lst", "-?" }, "Too few parameters. Press Enter" },
        TFailCase { "MissingFile", { "none.lst", "-KEIL51", "-C" },
            "File none.lst not found. Press Enter" },
        // The file is checked before the keys, and the message names the name part.
        TFailCase { "MissingFileBeforeBadKeys", { "x/y\\none.lst", "-bad", "-bad" },
            "File none.lst not found. Press Enter" },
        TFailCase {
            "DirectoryOnlyMissingFile", { "dir/", "-IAR", "-C" }, "File  not found. Press Enter" },
        TFailCase { "Key1LowerCase", { "a.lst", "-keil51", "-C" },
            "Bad parameter type: -keil51. Press Enter" },
        TFailCase { "Key1Abbreviated", { "a.lst", "-KEIL", "-C" },
            "Bad parameter type: -KEIL. Press Enter" },
        TFailCase { "Key1Empty", { "a.lst", "", "-C" }, "Bad parameter type: . Press Enter" },
        TFailCase { "Key1BeforeKey2", { "a.lst", "-iar", "-link" },
            "Bad parameter type: -iar. Press Enter" },
        TFailCase {
            "Key2LowerCase", { "a.lst", "-IAR", "-c" }, "Bad parameter type: -c. Press Enter" },
        TFailCase {
            "Key2Swapped", { "a.lst", "-C", "-KEIL51" }, "Bad parameter type: -C. Press Enter" },
        TFailCase { "Key2Long", { "a.lst", "-KEIL51", "-ASSEMBLER" },
            "Bad parameter type: -ASSEMBLER. Press Enter" },
        // Keys are checked before the numbers.
        TFailCase { "KeyBeforeNumber", { "a.lst", "-KEIL51", "-X", "o", "x" },
            "Bad parameter type: -X. Press Enter" },
        TFailCase { "MaxErrorWord", { "a.lst", "-KEIL51", "-C", "o.err", "x" },
            "Error in command line. Press Enter" },
        TFailCase { "MaxErrorTrailing", { "a.lst", "-KEIL51", "-C", "o.err", "12x" },
            "Error in command line. Press Enter" },
        TFailCase { "MaxErrorEmpty", { "a.lst", "-KEIL51", "-C", "o.err", "" },
            "Error in command line. Press Enter" },
        TFailCase { "MaxErrorSpace", { "a.lst", "-KEIL51", "-C", "o.err", " 5" },
            "Error in command line. Press Enter" },
        TFailCase { "MaxErrorSignOnly", { "a.lst", "-KEIL51", "-C", "o.err", "-" },
            "Error in command line. Press Enter" },
        TFailCase { "MaxWarningsWord", { "a.lst", "-IAR", "-LINK", "o.err", "5", "many" },
            "Error in command line. Press Enter" },
        TFailCase { "MaxWarningsHex", { "a.lst", "-IAR", "-LINK", "o.err", "5", "0x10" },
            "Error in command line. Press Enter" }),
    [](const auto &tp) { return std::string(tp.param.name); });

TEST(CommandLine, HelpWinsOverEverythingElse)
{
    // A single parameter would otherwise be too few, so help is looked for before the count. As
    // the second parameter, -? is no help request, as the case HelpNotFirst shows.
    EXPECT_EQ(Parse({ "-?" }).action, TAction::Usage);
    EXPECT_EQ(Parse({ "-?", "-bad", "-bad", "o", "x" }).action, TAction::Usage);
}

TEST(CommandLine, DefaultsAndKeys)
{
    // Three parameters are the least that convert; the output name and both limits then take their
    // defaults.
    const TCommandLine cl = Parse({ "a.lst", "-IAR", "-ASM" });
    ASSERT_EQ(cl.action, TAction::Convert);
    EXPECT_EQ(cl.options.inputFile, "a.lst");
    // The name as typed is kept beside the name to open. They are equal here because the file was
    // found where it was named.
    EXPECT_EQ(cl.options.conversion.fileParam, "a.lst");
    EXPECT_EQ(cl.options.conversion.family, TToolFamily::Iar);
    EXPECT_EQ(cl.options.conversion.kind, TInputKind::Asm);
    EXPECT_EQ(cl.options.outputFile, "$keldo.err");
    EXPECT_EQ(cl.options.maxError, 10);
    EXPECT_EQ(cl.options.maxWarnings, 20);

    const TCommandLine k = Parse({ "a.lst", "-KEIL51", "-LINK", "out/x.err", "3", "4" });
    ASSERT_EQ(k.action, TAction::Convert);
    EXPECT_EQ(k.options.conversion.family, TToolFamily::Keil51);
    EXPECT_EQ(k.options.conversion.kind, TInputKind::Link);
    // The output file need not exist: out/x.err is not in kFiles, and still the line is accepted.
    EXPECT_EQ(k.options.outputFile, "out/x.err");
    EXPECT_EQ(k.options.maxError, 3);
    EXPECT_EQ(k.options.maxWarnings, 4);
    EXPECT_EQ(Parse({ "a.lst", "-KEIL51", "-C" }).options.conversion.kind, TInputKind::C);
}

// -RECOVER stands anywhere after the listing and moves no other parameter; without it the
// conversion is as before.
TEST(CommandLine, RecoverOption)
{
    EXPECT_FALSE(Parse({ "a.lst", "-IAR", "-C" }).options.conversion.recover);
    // With -RECOVER left out, the rest reads a.lst, -IAR, -C, o.err, 5, so the keys and numbers
    // keep their places though it stands in front of them.
    const TCommandLine front = Parse({ "a.lst", "-RECOVER", "-IAR", "-C", "o.err", "5" });
    ASSERT_EQ(front.action, TAction::Convert);
    EXPECT_TRUE(front.options.conversion.recover);
    EXPECT_EQ(front.options.outputFile, "o.err");
    EXPECT_EQ(front.options.maxError, 5);
    // At the end it comes after both limits, and the second of them is still read as 6.
    const TCommandLine back = Parse({ "a.lst", "-IAR", "-ASM", "o.err", "5", "6", "-RECOVER" });
    EXPECT_TRUE(back.options.conversion.recover);
    EXPECT_EQ(back.options.maxWarnings, 6);
    // Keys stay exact: a small-letter spelling is a bad parameter as every key is.
    EXPECT_EQ(Parse({ "a.lst", "-IAR", "-recover" }).action, TAction::Fail);
}

// Zero to three numbers put after the output name, and the limits they must give. The unnamed
// namespace keeps this type apart from the one of the same name in the conversion tests.
struct TLimitCase {
    std::vector<std::string> numbers;
    long long maxError;
    long long maxWarnings;
};

class CommandLineLimitTest : public ::testing::TestWithParam<TLimitCase>
{
};

TEST_P(CommandLineLimitTest, AppliesTheLimits)
{
    // Numbers are told by their position, so the output name has to be there before the first of
    // them.
    std::vector<std::string> args = { "a.lst", "-KEIL51", "-C", "o.err" };
    args.insert(args.end(), GetParam().numbers.begin(), GetParam().numbers.end());
    const TCommandLine cl = Parse(args);
    ASSERT_EQ(cl.action, TAction::Convert);
    EXPECT_EQ(cl.options.maxError, GetParam().maxError);
    EXPECT_EQ(cl.options.maxWarnings, GetParam().maxWarnings);
}

// A missing number takes its default, 10 or 20. A given one is held between 0 and 99: 150 gives 99
// and -4 gives 0. A plus sign and leading zeros are accepted. A number with too many digits for
// any integer type is no error but ends at the nearer limit, 99 or 0. A third number is ignored,
// even if it is only a word.
INSTANTIATE_TEST_SUITE_P(Numbers, CommandLineLimitTest,
    ::testing::Values(TLimitCase { {}, 10, 20 }, TLimitCase { { "150" }, 99, 20 },
        TLimitCase { { "5", "100" }, 5, 99 }, TLimitCase { { "99", "99" }, 99, 99 },
        TLimitCase { { "0", "-4" }, 0, 0 }, TLimitCase { { "+7", "007" }, 7, 7 },
        TLimitCase { { "99999999999999999999999", "-99999999999999999999999" }, 99, 0 },
        TLimitCase { { "1", "2", "ignored" }, 1, 2 }));

TEST(CommandLine, FallsBackToTheNamePartInTheCurrentDirectory)
{
    // None of these paths is in kFiles, but their name part MAIN.M51 is. They use a slash, a
    // backslash and a mix of both.
    for (const std::string p : { "/no/such/dir/MAIN.M51", "C:\\PROJ\\MAIN.M51", "x\\y/MAIN.M51" }) {
        const TCommandLine cl = Parse({ p, "-KEIL51", "-LINK" });
        ASSERT_EQ(cl.action, TAction::Convert) << p;
        // The name without its directory is opened, so the file is read from the current
        // directory, while fileParam below keeps the path.
        EXPECT_EQ(cl.options.inputFile, "MAIN.M51");
        // Map messages still name the file as written.
        EXPECT_EQ(cl.options.conversion.fileParam, p);
    }
    // A file that exists where it is named is read there.
    EXPECT_EQ(Parse({ "here/b.lst", "-IAR", "-C" }).options.inputFile, "here/b.lst");
}

TEST(CommandLine, NamePartTakesEitherSeparator)
{
    // Whichever separator comes last ends the directory: here it is the backslash, in the next
    // check the slash.
    EXPECT_EQ(NamePart("a/b\\c.lst"), "c.lst");
    EXPECT_EQ(NamePart("a\\b/c.lst"), "c.lst");
    EXPECT_EQ(NamePart("c.lst"), "c.lst");
    // Nothing follows the separator, so the name is empty and not "dir".
    EXPECT_EQ(NamePart("dir/"), "");
}

} // namespace

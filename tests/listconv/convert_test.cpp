// Tests of listconv's line conversion and message tables: real-looking lines of every input kind.
#include "listconv/convert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace listconv;

namespace
{

// One listing line with the message expected for each flag. Both columns are checked for each
// case, so an empty one also states that the line must not convert under that flag.
struct TLineCase {
    const char *name;
    TToolFamily family;
    TInputKind kind;
    std::string line;
    std::int32_t lineNumber;
    std::string error; // expected message for flag 1, empty for none
    std::string warning; // expected message for flag 2, empty for none
};

// Makes googletest name the case in its output instead of dumping the struct's bytes.
void PrintTo(const TLineCase &c, std::ostream *os)
{
    *os << c.name;
}

// A listing column prefix of IAR's compilers: the diagnostic's quote is the 28th character.
constexpr std::string_view kIarPrefixText = "    120   000023           ";
// 27 characters put the quote that follows at place 28. A change to the spaces in the text stops
// the build here, before it can turn the prefix cases into something else.
static_assert(kIarPrefixText.size() == 27);
// A std::string copy, because the cases join it to literals with +, which a string_view does not
// offer.
const std::string kIarPrefix(kIarPrefixText);

// The family and the kind choose how a line is read, not its look: an A51 style line read as Keil
// C is still cut at the C51 places and gives odd pieces. For compiler and assembler listings the
// file and line number come from the text, so KeilCError passes 99 and expects 12. For map files
// they come from outside: the file parameter, and the number of the line in the map.
std::vector<TLineCase> LineCases()
{
    const auto K = TToolFamily::Keil51;
    const auto I = TToolFamily::Iar;
    const auto C = TInputKind::C;
    const auto A = TInputKind::Asm;
    const auto L = TInputKind::Link;
    // Separators that are absent leave their piece empty and the message is still made, as long as
    // the start of the line is known. The start is matched exactly, so small letters give nothing.
    // For IAR listings the 27 characters of prefix come off if the line is longer than 28, has its
    // quote at place 28 and does not begin with a quote itself. The word Error or Warning may then
    // stand anywhere behind, which is how IarBothWords gets a message for either flag.
    return {
        // Keil C51 listings
        { "KeilCError", K, C, "*** ERROR C202 IN LINE 12 OF MAIN.C: 'count': undefined identifier",
            99, "ERROR[C202] * MAIN.C * Line: 12,0 : 'count': undefined identifier", "" },
        { "KeilCWarning", K, C,
            "*** WARNING C280 IN LINE 17 OF MAIN.C: 'i': unreferenced local variable", 5, "",
            "WARNING[C280] * MAIN.C * Line: 17,0 : 'i': unreferenced local variable" },
        { "KeilCPathWithDrive", K, C,
            "*** ERROR C141 IN LINE 23 OF C:\\KEIL\\PROJ\\MAIN.C: syntax error near '}'", 1,
            "ERROR[C141] * C:\\KEIL\\PROJ\\MAIN.C * Line: 23,0 : syntax error near '}'", "" },
        { "KeilCShortText", K, C, "*** ERROR C202 IN LINE 12 OF MAIN.C: undefined name", 1,
            "ERROR[C202] * MAIN.C * Line: 12,0 : undefined name", "" },
        { "KeilCSourceLine", K, C, "  12   1      count++;", 1, "", "" },
        { "KeilCSummary", K, C, "C51 COMPILATION COMPLETE.  1 WARNING(S),  1 ERROR(S)", 1, "", "" },
        { "KeilCLowerCase", K, C, "*** error C202 IN LINE 12 OF MAIN.C: x", 1, "", "" },
        { "KeilCNoSpaceAfterError", K, C, "*** ERRORC202 IN LINE 12 OF MAIN.C: x", 1, "", "" },
        { "KeilCAsmStyleIsStillC", K, C, "*** ERROR #A45 IN 7 (T.A51, LINE 7): X", 1,
            "ERROR[#A45] *  * Line: A51,,0 : 7): X", "" },
        // Only the recognised start: every piece is empty.
        { "KeilCBareStart", K, C, "*** ERROR ", 1, "ERROR[] *  * Line: ,0 :", "" },
        // No space after the code: an absent separator gives an empty code.
        { "KeilCNoSpaceAfterCode", K, C, "*** ERROR C202", 1, "ERROR[] *  * Line: ,0 :", "" },
        // The file ends one character before the space, whatever that character is.
        { "KeilCFileWithoutColon", K, C, "*** ERROR C100 IN LINE 3 OF MAIN.C text", 1,
            "ERROR[C100] * MAIN. * Line: 3,0 : text", "" },

        // Keil A51 listings
        { "KeilAsmError", K, A, "*** ERROR #A45 IN 7 (TEST.A51, LINE 7): UNDEFINED SYMBOL (PASS-2)",
            30, "ERROR[A45] * TEST.A51 * Line: 7,0 : UNDEFINED SYMBOL (PASS-2)", "" },
        { "KeilAsmWarning", K, A,
            "*** WARNING #A41 IN 19 (SRC\\IO.A51, LINE 19): MISSING 'END' STATEMENT", 2, "",
            "WARNING[A41] * SRC\\IO.A51 * Line: 19,0 : MISSING 'END' STATEMENT" },
        { "KeilAsmWithoutHash", K, A, "*** ERROR A45 IN 7 (TEST.A51, LINE 7): UNDEFINED SYMBOL", 1,
            "", "" },
        { "KeilAsmMarkerLine", K, A, "*** _____________________________________^", 1, "", "" },
        // No "(" and no ",": nothing is dropped up to them, the 6 characters after the comma still
        // are.
        { "KeilAsmNoSeparators", K, A, "*** ERROR #A1 garbage", 1, "ERROR[A1] *  * Line: ,0 :ge",
            "" },

        // Keil BL51 map files: the file is parameter 1, the line is the map's line number.
        { "KeilLinkWarning", K, L, "*** WARNING L1: UNRESOLVED EXTERNAL SYMBOL", 40, "",
            "WARNING[L1] * dir/MAIN.M51 * Line: 40,0 : UNRESOLVED EXTERNAL SYMBOL" },
        { "KeilLinkError", K, L, "*** ERROR L104: MULTIPLE PUBLIC DEFINITIONS", 7,
            "ERROR[L104] * dir/MAIN.M51 * Line: 7,0 : MULTIPLE PUBLIC DEFINITIONS", "" },
        { "KeilLinkFatal", K, L, "*** FATAL ERROR L210: I/O ERROR ON INPUT FILE:", 3,
            "FATAL ERROR[L210] * dir/MAIN.M51 * Line: 3,0 : I/O ERROR ON INPUT FILE:", "" },
        // The error start is looked for again behind a fatal one.
        { "KeilLinkFatalThenError", K, L, "*** FATAL ERROR *** ERROR L1: X", 1,
            "ERROR[L1] * dir/MAIN.M51 * Line: 1,0 : X", "" },
        { "KeilLinkUncalled", K, L,
            "*** WARNING L16: UNCALLED SEGMENT, IGNORED FOR OVERLAY PROCESS", 123456, "",
            "WARNING[L16] * dir/MAIN.M51 * Line: 123456,0 : UNCALLED SEGMENT, IGNORED FOR OVERLAY "
            "PROCESS" },
        { "KeilLinkDetailLine", K, L, "    SEGMENT: ?PR?MAIN?MAIN", 41, "", "" },
        { "KeilLinkNoColon", K, L, "*** ERROR L104", 8, "ERROR[] * dir/MAIN.M51 * Line: 8,0 :L104",
            "" },

        // IAR compiler and assembler listings
        { "IarCError", I, C, "\"main.c\",12  Error[Pe020]: identifier \"x\" is undefined", 1,
            "ERROR[Pe020] * main.c * Line: 12,0 :identifier \"x\" is undefined", "" },
        { "IarCWarning", I, C,
            "\"C:\\iar\\proj\\main.c\",45  Warning[Pe550]: variable \"y\" was set but never used",
            1, "",
            "WARNING[Pe550] * C:\\iar\\proj\\main.c * Line: 45,0 :variable \"y\" was set but never "
            "used" },
        { "IarAsmBehindPrefix", I, A, kIarPrefix + "\"test.s51\",120  Error[40]: Bad instruction",
            1, "ERROR[40] * test.s51 * Line: 120,0 :Bad instruction", "" },
        { "IarBothWords", I, C,
            "\"io.c\",7  Warning[Pe177]: Error handler \"h\" declared but never referenced", 1,
            "ERROR[Pe177] * io.c * Line: 7,0 :Error handler \"h\" declared but never referenced",
            "WARNING[Pe177] * io.c * Line: 7,0 :Error handler \"h\" declared but never "
            "referenced" },
        // 28 characters with the quote last is not longer than 28: no prefix is taken off.
        { "IarPrefixLineTooShort", I, C, kIarPrefix + "\"", 1, "", "" },
        { "IarPrefixWithBareWord", I, C, kIarPrefix + "\"Error", 1, "ERROR[] *  * Line: ,0 :", "" },
        { "IarQuoteNotAt28", I, C, " " + kIarPrefix + "\"main.c\",1  Error[x]: y", 1, "", "" },
        { "IarLowerCase", I, C, "\"main.c\",3  error[Pe020]: x", 1, "", "" },
        { "IarSummary", I, C, "Errors: 1", 1, "", "" },
        // A line that starts with a quote keeps its 27 characters even with a quote at 28.
        { "IarQuotedStartKept", I, C, "\"" + kIarPrefix.substr(1) + "\"a\",1  Error[E1]: t", 1,
            "ERROR[E1] * " + kIarPrefix.substr(1) + " * Line: \",1,0 :t", "" },

        // IAR XLINK map files
        { "IarLinkError", I, L,
            "Error[e46]: Undefined external \"foo\" referred in main ( main.r51 )", 15,
            "ERROR[e46] * dir/MAIN.M51 * Line: 15,0 : Undefined external \"foo\" referred in main "
            "( main.r51 )",
            "" },
        { "IarLinkWarning", I, L, "Warning[w6]: Type conflict for external/entry \"bar\"", 20, "",
            "WARNING[w6] * dir/MAIN.M51 * Line: 20,0 : Type conflict for external/entry \"bar\"" },
        { "IarLinkNoColon", I, L, "Error[e16]", 2, "ERROR[e16] * dir/MAIN.M51 * Line: 2,0 :e16]",
            "" },
        { "IarLinkIndented", I, L, "  Error[e46]: x", 2, "", "" },
        { "IarLinkKeilLine", I, L, "*** ERROR L104: X", 2, "", "" },
    };
}

class ConvertLineTest : public ::testing::TestWithParam<TLineCase>
{
};

TEST_P(ConvertLineTest, GivesTheExactMessages)
{
    const TLineCase &c = GetParam();
    // The same file parameter for all cases; it shows up just in the expected messages of the map
    // file kinds.
    const TConversion conversion { c.family, c.kind, "dir/MAIN.M51" };
    // Each line is tried with both flags, as one call looks for one kind of message.
    EXPECT_EQ(ConvertLine(conversion, c.line, TMessageKind::Error, c.lineNumber), c.error);
    EXPECT_EQ(ConvertLine(conversion, c.line, TMessageKind::Warning, c.lineNumber), c.warning);
}

// Takes the test names from the table, so each name may occur once and must hold letters and
// digits.
INSTANTIATE_TEST_SUITE_P(AllKinds, ConvertLineTest, ::testing::ValuesIn(LineCases()),
    [](const auto &tp) { return std::string(tp.param.name); });

TEST(ConvertLine, IarCAndAsmListingsConvertAlike)
{
    // Holds both words, Warning and Error, so that either flag finds a message and the two kinds
    // can be compared for both.
    const std::string line = kIarPrefix + "\"a.s51\",9  Warning[w2]: Error flag";
    const TConversion c { TToolFamily::Iar, TInputKind::C, "x" };
    const TConversion a { TToolFamily::Iar, TInputKind::Asm, "x" };
    for (auto flag : { TMessageKind::Error, TMessageKind::Warning }) {
        // Without this check two empty results would count as alike.
        EXPECT_FALSE(ConvertLine(c, line, flag, 1).empty());
        EXPECT_EQ(ConvertLine(c, line, flag, 1), ConvertLine(a, line, flag, 1));
    }
}

TEST(ConvertLine, MessageIsCutTo255Characters)
{
    // The text in front of the x's is 34 characters long, so 221 of the 300 fit into the 255.
    const std::string text(300, 'x');
    const TConversion c { TToolFamily::Keil51, TInputKind::Link, "MAIN.M51" };
    const std::string m = ConvertLine(c, "*** ERROR L1:" + text, TMessageKind::Error, 1);
    const std::string full = "ERROR[L1] * MAIN.M51 * Line: 1,0 :" + text;
    EXPECT_EQ(m, full.substr(0, 255));
}

TEST(ConvertLine, LongFileParameterIsCutWithTheMessage)
{
    // "ERROR[e1] * " takes 12 characters, so 243 of the 400 f's remain, and the line number and
    // the text are lost. The cut is made on the finished message and not on its pieces.
    const std::string file(400, 'f');
    const TConversion c { TToolFamily::Iar, TInputKind::Link, file };
    const std::string m = ConvertLine(c, "Error[e1]: x", TMessageKind::Error, 1);
    EXPECT_EQ(m, ("ERROR[e1] * " + file).substr(0, 255));
}

TEST(ConvertLine, ControlAndHighBytesPassThrough)
{
    const TConversion c { TToolFamily::Keil51, TInputKind::Link, "M" };
    // The zero byte is added as a single char, because a literal turned into a string would end at
    // it. The text behind it has to come through, so the line must be handled by its length and
    // not as a C string.
    const std::string line = std::string("*** ERROR L1:\x01\xff\t") + '\0' + "end";
    EXPECT_EQ(ConvertLine(c, line, TMessageKind::Error, 1),
        std::string("ERROR[L1] * M * Line: 1,0 :\x01\xff\t") + '\0' + "end");
}

TEST(EffectiveLimit, ClampsToTheTableSize)
{
    // A limit is held between 0 and 99; a negative one means no messages at all.
    EXPECT_EQ(EffectiveLimit(150), 99);
    EXPECT_EQ(EffectiveLimit(99), 99);
    EXPECT_EQ(EffectiveLimit(1), 1);
    EXPECT_EQ(EffectiveLimit(0), 0);
    EXPECT_EQ(EffectiveLimit(-7), 0);
}

// A Keil C listing with n errors and n warnings, alternating, and source lines between.
std::vector<std::string> KeilCListing(int n)
{
    std::vector<std::string> lines;
    // Three lines for each i: a source line that gives no message, an error and a warning. The
    // code, the line and the text all carry i, so a message tells which place it had in its kind.
    for (int i = 1; i <= n; ++i) {
        lines.push_back("  " + std::to_string(i) + "   1      x = y;");
        lines.push_back("*** ERROR C" + std::to_string(i) + " IN LINE " + std::to_string(i)
            + " OF MAIN.C: e" + std::to_string(i));
        lines.push_back("*** WARNING C" + std::to_string(i) + " IN LINE " + std::to_string(i)
            + " OF MAIN.C: w" + std::to_string(i));
    }
    return lines;
}

// The given limits, the size of the listing and the number of messages to be kept. The field lines
// is handed to KeilCListing as n, so 30 stands for 90 listing lines.
struct TLimitCase {
    long long maxError;
    long long maxWarnings;
    int lines;
    std::size_t errors;
    std::size_t warnings;
};

class MessageTablesLimitTest : public ::testing::TestWithParam<TLimitCase>
{
};

TEST_P(MessageTablesLimitTest, KeepsTheFirstMessagesUpToTheLimits)
{
    const TLimitCase &lc = GetParam();
    TMessageTables tables(
        { TToolFamily::Keil51, TInputKind::C, "MAIN.LST" }, lc.maxError, lc.maxWarnings);
    // Goes on feeding lines after a table is full, as a caller with a long listing would.
    for (const std::string &l : KeilCListing(lc.lines))
        tables.AddLine(l);
    // Both sizes have to be right before the loops below use them as bounds for the index.
    ASSERT_EQ(tables.Errors().size(), lc.errors);
    ASSERT_EQ(tables.Warnings().size(), lc.warnings);
    // Entry i must be the message numbered i + 1: a full table keeps the first ones and drops
    // those that come later.
    for (std::size_t i = 0; i < lc.errors; ++i)
        EXPECT_EQ(tables.Errors()[i],
            "ERROR[C" + std::to_string(i + 1) + "] * MAIN.C * Line: " + std::to_string(i + 1)
                + ",0 : e" + std::to_string(i + 1));
    for (std::size_t i = 0; i < lc.warnings; ++i)
        EXPECT_EQ(tables.Warnings()[i],
            "WARNING[C" + std::to_string(i + 1) + "] * MAIN.C * Line: " + std::to_string(i + 1)
                + ",0 : w" + std::to_string(i + 1));
    // Source lines and dropped messages are counted too: with limits of 0 and 5 and 30 triples the
    // count is still 90.
    EXPECT_EQ(tables.LineCount(), 3 * lc.lines);
}

// The limits given as 150 and 1000 end at 99, with 120 messages of each kind on offer. Negative
// limits keep nothing. With 3 messages of each kind both tables stay below their limits. A limit
// of 0 for errors does not touch the warnings.
INSTANTIATE_TEST_SUITE_P(Limits, MessageTablesLimitTest,
    ::testing::Values(TLimitCase { 10, 20, 30, 10, 20 }, TLimitCase { 150, 1000, 120, 99, 99 },
        TLimitCase { 99, 99, 99, 99, 99 }, TLimitCase { 0, 5, 30, 0, 5 },
        TLimitCase { -1, -100, 30, 0, 0 }, TLimitCase { 10, 20, 3, 3, 3 },
        TLimitCase { 1, 1, 30, 1, 1 }));

TEST(MessageTables, ContentsHoldErrorsBeforeWarningsInInputOrder)
{
    // The four lines mix the kinds on purpose. Their line numbers in the result, 2, 4, 1, 3, show
    // the errors moved to the front while each kind keeps its input order. A fatal error goes into
    // the error table, and each message ends with a line feed.
    TMessageTables tables({ TToolFamily::Keil51, TInputKind::Link, "P.M51" }, 10, 20);
    tables.AddLine("*** WARNING L1: first warning");
    tables.AddLine("*** ERROR L2: first error");
    tables.AddLine("*** WARNING L3: second warning");
    tables.AddLine("*** FATAL ERROR L4: second error");
    EXPECT_EQ(tables.Contents(),
        "ERROR[L2] * P.M51 * Line: 2,0 : first error\n"
        "FATAL ERROR[L4] * P.M51 * Line: 4,0 : second error\n"
        "WARNING[L1] * P.M51 * Line: 1,0 : first warning\n"
        "WARNING[L3] * P.M51 * Line: 3,0 : second warning\n");
}

TEST(MessageTables, LineCounterRunsOnWhenTheTablesAreFull)
{
    TMessageTables tables({ TToolFamily::Iar, TInputKind::Link, "p.map" }, 1, 1);
    tables.AddLine("Warning[w1]: a");
    for (int i = 0; i < 998; ++i)
        tables.AddLine("Warning[w2]: more");
    tables.AddLine("Error[e46]: late");
    EXPECT_EQ(tables.Contents(),
        "ERROR[e46] * p.map * Line: 1000,0 : late\n"
        "WARNING[w1] * p.map * Line: 1,0 : a\n");
}

TEST(MessageTables, OneIarLineGivesAnErrorAndAWarning)
{
    // The line is a warning whose text contains the word Error, so it is found under both flags
    // and takes a place in both tables. Code, file and line number are the same in the two
    // messages; just the leading word differs.
    TMessageTables tables({ TToolFamily::Iar, TInputKind::C, "x.lst" }, 10, 20);
    tables.AddLine("\"x.c\",3  Warning[Pe1]: Error in macro");
    ASSERT_EQ(tables.Errors().size(), 1u);
    ASSERT_EQ(tables.Warnings().size(), 1u);
    EXPECT_EQ(tables.Errors()[0], "ERROR[Pe1] * x.c * Line: 3,0 :Error in macro");
    EXPECT_EQ(tables.Warnings()[0], "WARNING[Pe1] * x.c * Line: 3,0 :Error in macro");
}

TEST(MessageTables, SeesOnlyTheFirst255CharactersOfALine)
{
    TMessageTables tables({ TToolFamily::Keil51, TInputKind::Link, "M" }, 10, 20);
    // "*** ERROR L1:" is 13 characters long, and 242 a's fill the head up to 255, so TAIL begins
    // at character 256.
    const std::string head = "*** ERROR L1:" + std::string(255 - 13, 'a');
    tables.AddLine(head + "TAIL");
    ASSERT_EQ(tables.Errors().size(), 1u);
    EXPECT_EQ(tables.Errors()[0].find("TAIL"), std::string::npos);
    // The message start takes 27 characters, and with 242 a's it would be 269 long, so the limit
    // of 255 for a message applies as well and 228 a's remain.
    EXPECT_EQ(
        tables.Errors()[0], ("ERROR[L1] * M * Line: 1,0 :" + std::string(242, 'a')).substr(0, 255));
}

} // namespace

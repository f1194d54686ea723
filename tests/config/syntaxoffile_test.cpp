// The syntax of a file from the three syntax masks.
#include "config/syntaxoffile.h"

#include <gtest/gtest.h>

using namespace keldo;

namespace
{

struct MaskCase {
    const char *file;
    std::array<QString, 3> masks;
    int expected;
};

class SyntaxOfFileMasks : public ::testing::TestWithParam<MaskCase>
{
};

TEST_P(SyntaxOfFileMasks, Table)
{
    const MaskCase &p = GetParam();
    EXPECT_EQ(SyntaxOfFile(QString::fromUtf8(p.file), p.masks), p.expected)
        << p.file << " / " << p.masks[0].toStdString() << " / " << p.masks[1].toStdString() << " / "
        << p.masks[2].toStdString();
}

const std::array<QString, 3> kAsm { "*.ASM;*.INC", "", "*.INC" };
const std::array<QString, 3> kA51 { "*.ASM;*.A51", "", "" };
// 47 characters: *.HHH lies beyond the 40 that are looked at.
const std::array<QString, 3> kLong { "*.AAA;*.BBB;*.CCC;*.DDD;*.EEE;*.FFF;*.GGG;*.HHH", "", "" };
// Within 40 characters but with more than ten words ("*" counts as a word).
const std::array<QString, 3> kMany { "*.A;*.B;*.C;*.D;*.E;*.F;*.G", "", "" };

INSTANTIATE_TEST_SUITE_P(Cases, SyntaxOfFileMasks,
    ::testing::Values(MaskCase { "main.asm", kAsm, 1 },
        MaskCase { "MAIN.ASM", { "*.asm", "", "" }, 1 },
        MaskCase { "regs.inc", kAsm, 3 }, // syntax 1 and 3 match: the last wins
        MaskCase { "README", kAsm, 1 }, // no extension
        MaskCase { "main.", kAsm, 1 }, // an empty extension is none
        MaskCase { "notes.txt", kAsm, 0 },
        MaskCase { "main.asm51", kA51, 0 }, // ASM51 is longer than any word
        MaskCase { "main.a51", kA51, 1 },
        MaskCase { "page.HTML", { "*.HTM;*.HTML", "", "" }, 0 }, // four characters never match
        MaskCase { "page.htm", { "*.HTML", "", "" }, 1 }, // the word is cut to HTM
        MaskCase { "x.eee", kLong, 1 }, MaskCase { "x.hhh", kLong, 0 },
        MaskCase { "x.e", kMany, 1 }, // the tenth word
        MaskCase { "x.f", kMany, 0 }, // the twelfth word
        MaskCase { "x.inc", { "  *.asm ; *.inc  ", "", "" }, 1 }, // words are trimmed
        MaskCase { "x.c", { "*.ASM", "*.C;*.H", "*.S" }, 2 },
        MaskCase { "/home/v1.2/makefile", kAsm, 1 }, // a dot in a directory is no extension
        MaskCase { "C:\\v1.2\\makefile", kAsm, 1 }, MaskCase { "/home/p/main.asm", kAsm, 1 },
        MaskCase { "x.h", { "", "", "" }, 0 },
        MaskCase { "x.asm", { "ASM", "", "" }, 1 }, // no "*." needed: words are words
        MaskCase { "x.*", { "*.*", "", "" }, 0 })); // "*" is skipped, never a match

} // namespace

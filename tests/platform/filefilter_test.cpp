// File-dialog filters in Qt's form: the one conversion the open and save dialogs use.
#include "platform/filefilter.h"

#include <gtest/gtest.h>

namespace keldo
{
namespace
{

    // Checks two string conversions by direct calls, without opening a dialog: pipe-separated
    // filters into Qt's form, and the adding of case variants to the result. Each case holds its
    // test name, the input and the exact text expected.
    struct FilterCase {
        const char *what;
        QString pipes;
        QString qt;
    };

    class PipeFilter : public ::testing::TestWithParam<FilterCase>
    {
    };

    TEST_P(PipeFilter, BecomesQtsForm)
    {
        EXPECT_EQ(QtFilterFromPipes(GetParam().pipes), GetParam().qt);
    }

    // Masks repeated in the description's brackets are dropped and written anew, while brackets
    // without masks stay. Blanks and the empty piece after a last semicolon vanish, and text
    // without a pipe passes unchanged.
    INSTANTIATE_TEST_SUITE_P(Cases, PipeFilter,
        ::testing::Values(
            // "*.*" would hide every name without a dot (Makefile, a built program).
            FilterCase { "AllFiles", "All Files (*.*)|*.*", "All Files (*)" },
            FilterCase { "MasksInTheDescription", "Project Files (*.PRO)|*.PRO|ZIP|*.zip",
                "Project Files (*.PRO);;ZIP (*.zip)" },
            FilterCase { "WordsInBracketsStay", "Text Files(TXT,ME)|*.TXT;*.ME",
                "Text Files(TXT,ME) (*.TXT *.ME)" },
            FilterCase { "BlanksAroundMasks", " Asm |  *.ASM ; *.INC ;", "Asm (*.ASM *.INC)" },
            FilterCase { "AlreadyQts", "Asm (*.asm);;All (*)", "Asm (*.asm);;All (*)" },
            FilterCase { "DescriptionWithoutMasks", "Asm|", "Asm ()" }),
        [](const auto &p) { return std::string(p.param.what); });

    // Each mask is followed by its other case, *.a51 by *.A51; a lone * has no letters and stays
    // single.
    TEST(PipeFilter, CaseVariantsLetCapitalMasksMatchSmallNames)
    {
        EXPECT_EQ(
            QtFilterWithCaseVariants(QtFilterFromPipes("Asm|*.ASM;*.a51|All Files (*.*)|*.*")),
            "Asm (*.ASM *.asm *.a51 *.A51);;All Files (*)");
    }

} // namespace
} // namespace keldo

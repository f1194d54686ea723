// The code-template file: headers, bodies, round trips.
#include "config/templatefile.h"

#include "configtestutil.h"

using namespace keldo;

TEST(Templates, HeadersSplitNameAndDescription)
{
    const QVector<TCodeTemplate> t
        = ParseTemplates(QStringLiteral("; lines before the first header are ignored\r\n"
                                        "[main | Program skeleton]\r\n"
                                        "\t.org 0\r\n"
                                        "\r\n"
                                        "\tljmp start\r\n"
                                        "\r\n"
                                        "\r\n"
                                        "[isr]\n"
                                        "reti\n"
                                        "[  for|for loop  ]\n"
                                        "[empty | nothing]"));
    ASSERT_EQ(t.size(), 4);
    // The input mixes both kinds of line end, but bodies hold \n only. The blank line inside the
    // body stays, while the two before the next header are dropped.
    EXPECT_EQ(t[0], (TCodeTemplate { "main", "Program skeleton", "\t.org 0\n\n\tljmp start" }));
    EXPECT_EQ(t[1], (TCodeTemplate { "isr", "", "reti" }));
    EXPECT_EQ(t[2].name, "for");
    EXPECT_EQ(t[2].description, "for loop");
    EXPECT_TRUE(t[2].body.isEmpty());
    EXPECT_EQ(t[3], (TCodeTemplate { "empty", "nothing", "" }));
}

TEST(Templates, OnlyALineThatBeginsWithABracketStartsATemplate)
{
    const QVector<TCodeTemplate> t
        = ParseTemplates(QStringLiteral("[arr | array]\nint a [4];\n  [not a header]\n"));
    ASSERT_EQ(t.size(), 1);
    EXPECT_EQ(t[0].body, "int a [4];\n  [not a header]");
}

TEST(Templates, FormatAndParseRoundTrip)
{
    // The "lead" entry keeps its leading blank line, although blank lines at the end of a body are
    // dropped by the parser. A body that ended in one would not come back equal, so none of these
    // does.
    const QVector<TCodeTemplate> in { { "main", "C skeleton",
                                          "#include <8051.h>\n\nvoid main(void)\n{\n}" },
        { "isr", "Timer 0 interrupt", "void t0(void) __interrupt(1)\n{\n}" }, { "blank", "", "" },
        { "lead", "leading blank line", "\n  x" } };
    EXPECT_EQ(ParseTemplates(FormatTemplates(in)), in);

    TTempDir dir;
    ASSERT_TRUE(WriteTemplateFile(dir.Path("x.tpl"), in));
    EXPECT_TRUE(dir.Read("x.tpl").contains("\r\n"));
    // Written as x.tpl and read as X.TPL: the reader has to find the file by a name in other case,
    // also where the file system tells the two apart.
    EXPECT_EQ(ReadTemplateFile(dir.Path("X.TPL")), in);
    EXPECT_TRUE(ReadTemplateFile(dir.Path("missing.tpl")).isEmpty());
    // The folder does not exist, so the write fails and the message names the full path.
    const TResult bad = WriteTemplateFile("/nonexistent-keldo/x.tpl", in);
    EXPECT_EQ(bad.Error(), "Unable to write to /nonexistent-keldo/x.tpl");
}

TEST(Templates, FindByNameWithoutRegardToCase)
{
    const QVector<TCodeTemplate> t { { "Main", "", "a" }, { "main", "", "b" }, { "isr", "", "c" } };
    ASSERT_NE(FindTemplate(t, "MAIN"), nullptr);
    // Two names differ only in case, and the one that comes first in the list wins.
    EXPECT_EQ(FindTemplate(t, "MAIN")->body, "a");
    EXPECT_EQ(FindTemplate(t, "nope"), nullptr);
}

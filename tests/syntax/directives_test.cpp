// The shipped syntaxes know the directives their own tools accept: a table of directives in
// use, sources of the installed tool chains read statement by statement, and the fixture
// sources assembled by the tools they are written for.
#include "shippedsyntax.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace keldo;
using namespace keldo::test;

namespace
{

struct TDirectiveCase {
    const char *syntax;
    const char *line; // a source line as the tool takes it
    const char *token; // the word in it (its first occurrence)
    const char *cls; // the class it must get
};

void PrintTo(const TDirectiveCase &c, std::ostream *os)
{
    *os << c.syntax << ": " << c.line;
}

class ShippedDirective : public ::testing::TestWithParam<TDirectiveCase>
{
};

TEST_P(ShippedDirective, GetsItsClass)
{
    auto s = Shipped(GetParam().syntax);
    ASSERT_TRUE(s);
    const TStyled st = Style(*s, GetParam().line);
    EXPECT_EQ(ClassOf(*s, st, GetParam().token), GetParam().cls);
}

INSTANTIATE_TEST_SUITE_P(Table, ShippedDirective,
    ::testing::Values(
        // as31: .inc includes a file (the shipped tree string and template use it).
        TDirectiveCase { "asm51", "\t.inc \"regs.inc\"", ".inc", "ct_DIRECTIVE" },
        TDirectiveCase { "asm51", "\t.INC regs.inc", ".INC", "ct_DIRECTIVE" },
        TDirectiveCase { "asm51", "\t.flag led, p1.0", ".flag", "ct_DIRECTIVE" },
        // sdas8051 has a syntax of its own: its directives, not as31's.
        TDirectiveCase { "sdas8051", "\t.area CSEG (CODE)", ".area", "ct_DIRECTIVE" },
        TDirectiveCase { "sdas8051", "\t.globl _main", ".globl", "ct_DIRECTIVE" },
        TDirectiveCase { "sdas8051", "\t.module main", ".module", "ct_DIRECTIVE" },
        TDirectiveCase { "sdas8051", "\t.include \"regs.inc\"", ".include", "ct_DIRECTIVE" },
        TDirectiveCase { "sdas8051", "\t.ds 4", ".ds", "ct_DIRECTIVE" },
        TDirectiveCase { "sdas8051", "\t.iifne x, nop", ".iifne", "ct_DIRECTIVE" },
        TDirectiveCase { "sdas8051", "\t.flag led, p1.0", ".flag", "ct_DEFAULT" },
        TDirectiveCase { "sdas8051", "_main::", "_main:", "ct_LABEL" },
        TDirectiveCase { "sdas8051", "\tmov a,#'A ; c", "; c", "ct_COMMENT" },
        TDirectiveCase { "sdas8051", "\tmov a,#0h1F", "0h1F", "ct_NUMBER" },
        TDirectiveCase { "asm51", "\t.area CSEG (CODE)", ".area", "ct_DEFAULT" },
        // avra: its own directives and the C preprocessor's forms.
        TDirectiveCase { "avr", ".define network 1", ".define", "ct_DIRECTIVE" },
        TDirectiveCase {
            "avr", ".includepath \"/usr/share/avra\"", ".includepath", "ct_DIRECTIVE" },
        TDirectiveCase { "avr", ".undef temp", ".undef", "ct_DIRECTIVE" },
        TDirectiveCase { "avr", ".elseif x == 2", ".elseif", "ct_DIRECTIVE" },
        TDirectiveCase { "avr", "#define F_CPU 8000000", "#define", "ct_DIRECTIVE" },
        TDirectiveCase { "avr", "#define F_CPU 8000000", "F_CPU", "ct_DEFAULT" },
        TDirectiveCase { "avr", "#ifdef F_CPU", "#ifdef", "ct_DIRECTIVE" },
        TDirectiveCase { "avr", "#ifndef F_CPU", "#ifndef", "ct_DIRECTIVE" },
        TDirectiveCase { "avr", "#include \"m8def.inc\"", "#include", "ct_DIRECTIVE" },
        TDirectiveCase { "avr", "#include \"m8def.inc\"", "\"m8def.inc\"", "ct_STRING" },
        TDirectiveCase { "avr", "#endif", "#endif", "ct_DIRECTIVE" },
        TDirectiveCase {
            "avr", "#pragma AVRPART ADMIN PART_NAME ATmega8", "#pragma", "ct_DIRECTIVE" },
        // gpasm: the PIC18 forms beside the 14-bit ones.
        TDirectiveCase { "pic", "\tconfig WDT = OFF", "config", "ct_DIRECTIVE" },
        TDirectiveCase { "pic", "\tCONFIG OSC = HS", "CONFIG", "ct_DIRECTIVE" },
        TDirectiveCase { "pic", "fast\tudata_acs", "udata_acs", "ct_DIRECTIVE" },
        TDirectiveCase { "pic", "shared\tudata_ovr 0x20", "udata_ovr", "ct_DIRECTIVE" },
        TDirectiveCase { "pic", "\tda \"text\"", "da", "ct_DIRECTIVE" },
        TDirectiveCase { "pic", "\t__badrom 0x100-0x1FF", "__badrom", "ct_DIRECTIVE" },
        TDirectiveCase { "pic", "\tpageselw far", "pageselw", "ct_DIRECTIVE" },
        TDirectiveCase { "pic", "\t.line 12", ".line", "ct_DIRECTIVE" },
        TDirectiveCase { "pic", "\tmovlw .10", ".10", "ct_NUMBER" }),
    [](const auto &p) { return std::to_string(p.index) + "_" + p.param.syntax; });

// Sources of an installed tool chain: every word in a statement's place (after a label) that
// begins with one of the starters must be a directive (or, for "#", a preprocessor line), and,
// where `strict`, every word there is a directive or an instruction.
struct TRealSources {
    const char *syntax;
    const char *dir;
    QStringList masks;
    const char *starters;
    bool strict;
};

void PrintTo(const TRealSources &c, std::ostream *os)
{
    *os << c.syntax << " on " << c.dir;
}

class ShippedSyntaxOnToolSources : public ::testing::TestWithParam<TRealSources>
{
};

bool IsWordByte(char c)
{
    return std::isalnum(uchar(c)) || c == '_' || c == '.' || c == '#' || c == '$';
}

TEST_P(ShippedSyntaxOnToolSources, StatementWordsAreDirectivesOrInstructions)
{
    const TRealSources &p = GetParam();
    if (!QDir(p.dir).exists())
        GTEST_SKIP() << p.dir << " is not installed";
    auto s = Shipped(p.syntax);
    ASSERT_TRUE(s);
    const int label = s->ClassByName("ct_LABEL");
    const int directive = s->ClassByName("ct_DIRECTIVE");
    const int keyword = s->ClassByName("ct_KEYWORD");
    const int comment = s->ClassByName("ct_COMMENT");
    const int preprocessor = s->ClassByName("ct_PREPROCESSOR");
    int files = 0, statements = 0;
    QDirIterator it(p.dir, p.masks, QDir::Files);
    while (it.hasNext()) {
        const QString name = it.next();
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray text = f.readAll().replace('\r', "");
        const TStyled st = Style(*s, text);
        ++files;
        int lineNo = 0;
        qsizetype start = 0;
        while (start < text.size()) {
            ++lineNo;
            qsizetype end = text.indexOf('\n', start);
            if (end < 0)
                end = text.size();
            qsizetype i = start;
            auto skipBlanks = [&] {
                while (i < end && (text[i] == ' ' || text[i] == '\t'))
                    ++i;
            };
            skipBlanks();
            // A label, with its colons; gpasm's column-1 labels need none.
            if (i < end && st.classes[size_t(i)] == label) {
                while (i < end && st.classes[size_t(i)] == label)
                    ++i;
                while (i < end && text[i] == ':')
                    ++i;
                skipBlanks();
            } else if (p.strict && i == start && i < end && IsWordByte(text[i])
                && st.classes[size_t(i)] != directive && st.classes[size_t(i)] != preprocessor) {
                // gpasm: a name in the first column is what the statement defines
                // (PORTA EQU H'0F80'), also where it is a known register's name.
                while (i < end && IsWordByte(text[i]))
                    ++i;
                skipBlanks();
            }
            qsizetype e = i;
            while (e < end && IsWordByte(text[e]))
                ++e;
            const QByteArray word = text.mid(i, e - i);
            if (!word.isEmpty() && !std::isdigit(uchar(word[0]))
                && st.classes[size_t(i)] != comment) {
                const int c = st.classes[size_t(i)];
                const bool started = std::strchr(p.starters, word[0]) != nullptr;
                if (started || p.strict) {
                    ++statements;
                    EXPECT_TRUE(c == directive || (!started && c == keyword)
                        || (word[0] == '#' && c == preprocessor))
                        << name.toStdString() << ":" << lineNo << ": " << word.toStdString()
                        << " is " << s->Classes()[size_t(c)].name.toStdString();
                }
            }
            start = end + 1;
        }
    }
    EXPECT_GT(files, 0) << p.dir;
    EXPECT_GT(statements, 0) << p.dir;
}

INSTANTIATE_TEST_SUITE_P(Installed, ShippedSyntaxOnToolSources,
    ::testing::Values(
        TRealSources { "avr", "/usr/share/doc/avra/examples", { "*.asm", "*.inc" }, ".#", false },
        TRealSources { "avr", "/usr/share/avra", { "*.inc" }, ".#", false },
        TRealSources { "sdas8051", "/usr/share/sdcc/lib/src/mcs51", { "*.asm" }, ".", false },
        TRealSources {
            "pic", "/usr/share/gputils/header", { "p16f*.inc", "p18f*.inc" }, ".", true }),
    [](const auto &p) { return std::to_string(p.index) + "_" + p.param.syntax; });

// The fixture sources of this folder are real programs: each assembles with its tool.
struct TFixtureBuild {
    const char *folder;
    const char *program;
    const char *sourceName;
    QStringList args; // "%1": the source file
};

void PrintTo(const TFixtureBuild &c, std::ostream *os)
{
    *os << c.folder;
}

class ShippedSyntaxFixture : public ::testing::TestWithParam<TFixtureBuild>
{
};

TEST_P(ShippedSyntaxFixture, AssemblesWithItsTool)
{
    const QString program = QStandardPaths::findExecutable(GetParam().program);
    if (program.isEmpty())
        GTEST_SKIP() << GetParam().program << " is not installed";
    QTemporaryDir dir;
    const QString source = dir.path() + "/" + GetParam().sourceName;
    ASSERT_TRUE(QFile::copy(FixtureDir() + GetParam().folder + "/source.txt", source));
    QStringList args = GetParam().args;
    for (QString &a : args)
        a.replace(QStringLiteral("%1"), source);
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    ASSERT_TRUE(p.waitForFinished(60000));
    const QByteArray out = p.readAll();
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    // Some of these tools report errors with a zero exit code, and a warning is a fault too.
    static const QRegularExpression diagnostic(
        QStringLiteral("\\b(error|warning)\\b\\s*[\\[:,0-9]"),
        QRegularExpression::CaseInsensitiveOption);
    EXPECT_FALSE(QString::fromUtf8(out).contains(diagnostic)) << out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tools, ShippedSyntaxFixture,
    ::testing::Values(TFixtureBuild { "asm51", "as31", "source.asm", { "-l", "%1" } },
        TFixtureBuild { "sdas8051", "sdas8051", "source.asm", { "-plosgff", "%1" } },
        TFixtureBuild { "c51", "sdcc", "source.c", { "-mmcs51", "-c", "%1" } },
        TFixtureBuild { "pic", "gpasm", "source.asm", { "%1" } },
        TFixtureBuild { "avr", "avra", "source.asm", { "-I", "/usr/share/avra", "%1" } }),
    [](const auto &p) { return std::string(p.param.folder); });

} // namespace

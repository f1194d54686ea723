// The instruction help that ships with each tool chain: keyword help (Ctrl+F1) and fly help
// through the main window with the shipped configuration, and help that covers every
// instruction and directive the chain's syntax knows.
#include "shellfixture.h"

#include "config/configfile.h"
#include "config/helpfiles.h"
#include "config/ui/thelpviewer.h"

#include <QProcess>
#include <QStandardPaths>

using namespace keldo;
using namespace keldo::test;

namespace
{

struct TChainHelp {
    const char *config; // shipped configuration
    const char *stem; // data/help/<stem>.html and .fly
    const char *source; // file name of the source in the project
    const char *text; // its text
    const char *word; // the caret goes into this word (first occurrence, second character)
    const char *anchor; // the fragment keyword help opens
    const char *fly; // how the fly-help line begins (after the 13 spaces)
};

void PrintTo(const TChainHelp &c, std::ostream *os)
{
    *os << c.config << " " << c.word;
}

class ChainHelp : public ShellFixture, public ::testing::WithParamInterface<TChainHelp>
{
protected:
    void Open()
    {
        const TChainHelp &c = GetParam();
        StartQuiet();
        proj = homePath + "p/";
        const QString stem = QString::fromUtf8(c.source).section(u'.', 0, 0);
        const QString ext = QString::fromUtf8(c.source).section(u'.', 1);
        WriteFile(proj + stem + ".pro",
            "[PROJECT]\r\nName=" + stem.toUpper().toUtf8() + "\r\nProExt=." + ext.toUpper().toUtf8()
                + "\r\nConfigFile=" + QByteArray(c.config).toUpper() + "\r\n");
        WriteFile(proj + c.source, c.text);
        ASSERT_TRUE(win->LoadProject(proj + stem + ".pro"));
        w = win->ActiveEditWindow();
        ASSERT_NE(w, nullptr);
        const qsizetype at = w->SM()->Text().indexOf(QString::fromUtf8(c.word));
        ASSERT_GE(at, 0);
        w->SM()->SetSelStart(at + 1);
    }
    QString proj;
    TEditWindow *w = nullptr;
};

TEST_P(ChainHelp, CtrlF1OpensTheInstructionAndFlyHelpDescribesIt)
{
    Open();
    const TChainHelp &c = GetParam();
    win->Context1Click();
    EXPECT_EQ(win->HelpViewer()->Source().fileName(), QString(c.stem) + ".html");
    EXPECT_EQ(win->HelpViewer()->Source().fragment(), c.anchor);
    EXPECT_FALSE(win->HelpViewer()->Text().contains("is not in the help file"));

    ASSERT_TRUE(win->FlyHelpAvailable());
    QTest::keyRelease(w->SM(), Qt::Key_Right);
    QApplication::processEvents();
    ASSERT_TRUE(w->FlyHelpVisible());
    const QString shown = w->FlyHelpText();
    EXPECT_TRUE(shown.startsWith(QString(13, u' ') + c.fly)) << shown.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Shipped, ChainHelp,
    ::testing::Values(TChainHelp { "as31.cfg", "as31", "main.asm",
                          "start:\tMOV\tA,#10\r\n\tsjmp\tstart\r\n", "MOV", "MOV", "MOV dest,src" },
        TChainHelp { "as31.cfg", "as31", "main.asm", "\t.org\t0\r\n\tnop\r\n", ".org", ".org",
            ".org expr - Assemble from this code address" },
        TChainHelp { "sdcc51.cfg", "sdcc51", "blink.asm",
            "\t.area\tCSEG\t(CODE)\r\n\tmov\ta,#1\r\n", "mov", "MOV", "MOV dest,src" },
        TChainHelp { "sdcc51.cfg", "sdcc51", "blink.asm", "\t.globl\t_main\r\n", ".globl", ".globl",
            ".globl sym, ... - Make symbols global" },
        TChainHelp { "gpasm.cfg", "gpasm", "main.asm", "\tmovlw\t0x10\r\n\tgoto\t$\r\n", "movlw",
            "MOVLW", "MOVLW k - Load the 8-bit literal k into W" },
        TChainHelp { "gpasm.cfg", "gpasm", "main.asm", "\tbanksel\tPORTB\r\n", "banksel", "banksel",
            "banksel label - Select the data bank" },
        TChainHelp { "avra.cfg", "avra", "main.asm", "\tldi\tr16,0x10\r\n\trjmp\t0\r\n", "ldi",
            "LDI", "LDI Rd,K - Load an 8-bit constant" },
        TChainHelp { "avra.cfg", "avra", "main.asm", ".def\ttemp = r16\r\n", ".def", ".def",
            ".def name = Rn - Give a register a name" }),
    [](const auto &p) { return std::to_string(p.index) + "_" + p.param.stem; });

// Every word the chain's syntax highlights as an instruction or a directive has a fly-help
// line and an anchor in the help page.
struct TCoverage {
    const char *stem; // help files
    const char *syntax; // its word list
};

void PrintTo(const TCoverage &c, std::ostream *os)
{
    *os << c.stem;
}

class ChainHelpCoverage : public ::testing::TestWithParam<TCoverage>
{
};

QStringList WordsOf(const QString &wrd, const QStringList &classes)
{
    QFile f(wrd);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << wrd.toStdString();
    QStringList words;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0 || !classes.contains(line.left(eq).trimmed()))
            continue;
        words << line.mid(eq + 1).split(u' ', Qt::SkipEmptyParts);
    }
    return words;
}

TEST_P(ChainHelpCoverage, EveryInstructionAndDirectiveIsDescribed)
{
    const QString help = KELDO_SOURCE_DIR "/data/help/" + QString(GetParam().stem);
    TFlyHelp fly;
    ASSERT_TRUE(fly.Load(help + ".fly"));
    const QStringList words
        = WordsOf(KELDO_SOURCE_DIR "/data/configs/" + QString(GetParam().syntax) + ".wrd",
            { "ct_KEYWORD", "ct_DIRECTIVE" });
    ASSERT_GT(words.size(), 30);
    const QStringList operators { "high", "low", "upper" }; // gpasm lists them as directives
    for (const QString &word : words) {
        if (operators.contains(word))
            continue;
        EXPECT_FALSE(fly.Describe(FlyHelpWord(word)).isEmpty()) << word.toStdString();
        // A page anchor cannot well begin with "#": the "." form stands for it.
        const QString key = word.startsWith(u'#') ? u'.' + word.mid(1) : word;
        EXPECT_FALSE(FindHelpKeyword(help + ".html", key).isEmpty()) << word.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ChainHelpCoverage,
    ::testing::Values(TCoverage { "as31", "asm51" }, TCoverage { "sdcc51", "sdas8051" },
        TCoverage { "gpasm", "pic" }, TCoverage { "avra", "avr" }),
    [](const auto &p) { return std::string(p.param.stem); });

// The shipped files are what the script writes from its tables: nobody edited one of them
// by hand, and both kinds were written from the same table.
TEST(ChainHelpFiles, AreWhatTheScriptWrites)
{
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    QTemporaryDir out;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(python, { KELDO_SOURCE_DIR "/scripts/make-instruction-help.py", out.path() });
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    const QDir written(out.path());
    const QStringList files = written.entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files.size(), 8);
    for (const QString &name : files) {
        QFile a(written.filePath(name)), b(KELDO_SOURCE_DIR "/data/help/" + name);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly));
        ASSERT_TRUE(b.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_TRUE(a.readAll() == b.readAll()) << name.toStdString() << " differs";
    }
}

} // namespace

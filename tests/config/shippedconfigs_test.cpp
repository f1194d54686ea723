// The configurations that ship in data/configs: they read, name files that ship beside them,
// their masks and tree strings work, and their program templates build with the real tools.
#include "config/configfile.h"
#include "config/syntaxoffile.h"
#include "config/templatefile.h"
#include "editing/hlscript.h"
#include "editing/syntaxscript.h"
#include "project/includescan.h"

#include "configtestutil.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

using namespace keldo;

namespace
{

QString ConfigsDir()
{
    // The trailing slash lets callers append a bare file name. This is the source tree itself, so
    // a test that saves or builds works on a copy in a TTempDir.
    return QStringLiteral(KELDO_SOURCE_DIR "/data/configs/");
}

struct ShippedCase {
    const char *file;
    const char *name; // [General] Name
    const char *includeLine; // a line of this tool chain that includes a file
    const char *included; // the file name the tree finds in it
    // The program template and how the tool chain builds it ("%1": the source file).
    const char *sourceName;
    // The first entry is the program looked up on the PATH, the rest are its arguments. With an
    // empty list there is nothing to build: the template test then ends after checking the
    // template texts.
    QStringList command;
};

// The file name the project tree looks for: delimiters removed, spaces (not tabs) trimmed.
QString BareName(const QString &includeText, const TTreeSettings &s)
{
    auto spaces = [](QString t) {
        while (t.startsWith(u' '))
            t.remove(0, 1);
        while (t.endsWith(u' '))
            t.chop(1);
        return t;
    };
    // Spaces are trimmed before and after the delimiters go. With < and > as delimiters, " <
    // stdint.h > " becomes "< stdint.h >", then " stdint.h ", then "stdint.h".
    return spaces(StripFileDelimiters(spaces(includeText), s.fileDelims));
}

// GoogleTest finds this function through the namespace of ShippedCase, so it has to stay beside
// the struct. A failing case then shows its file name in place of a dump of bytes.
void PrintTo(const ShippedCase &c, std::ostream *os)
{
    *os << c.file;
}

class ShippedConfig : public ::testing::TestWithParam<ShippedCase>
{
protected:
    TConfigResult Read() const { return ReadConfigFile(ConfigsDir() + GetParam().file); }
};

TEST_P(ShippedConfig, ReadsWithoutFallingBack)
{
    const TConfigResult r = Read();
    ASSERT_TRUE(r.found) << r.message.toStdString();
    EXPECT_TRUE(r.message.isEmpty());
    const TConfig &c = r.config;
    EXPECT_EQ(c.Name, GetParam().name);
    // What the configuration dialog can hold: 20 upper-case characters, 3 of DefExt.
    EXPECT_LE(c.Name.size(), 20);
    EXPECT_EQ(c.Name, c.Name.toUpper());
    EXPECT_FALSE(c.DefExt.isEmpty());
    EXPECT_GE(c.MaxErrorNum, 10);
    EXPECT_LE(c.MaxErrorNum, 1000);
    // Nothing here is cut by the loader.
    EXPECT_EQ(ReadConfig(TProfileFile(r.fullName), TConfigReadMode::Dialog), c);
}

TEST_P(ShippedConfig, NamesSyntaxFilesThatShipBesideIt)
{
    const TConfigResult r = Read();
    for (int k = 1; k <= 3; ++k) {
        // k counts from 1 here, while Syntax and FileTypes are indexed from 0. The three names
        // must be filled for each k, even for an add-on syntax whose own entry in Syntax is empty,
        // so SyntaxFilesFor has to supply names in that case.
        const TSyntaxFiles f = r.config.SyntaxFilesFor(k);
        for (const QString &name : { f.prolog, f.lang, f.epilog }) {
            ASSERT_FALSE(name.isEmpty()) << "syntax " << k;
            EXPECT_TRUE(QFileInfo(ConfigsDir() + name).isFile())
                << GetParam().file << ": syntax " << k << " names " << name.toStdString();
        }
    }
    // The dialog's rule: an add-on syntax has its own files exactly while it has masks.
    for (int k = 1; k < 3; ++k)
        EXPECT_EQ(r.config.FileTypes[k].masks.isEmpty(), r.config.Syntax[k].AnyEmpty()) << k;
}

TEST_P(ShippedConfig, EverySyntaxBuildsAndCompiles)
{
    // The builder writes $cmn.scr into configpath: work on a copy of the shipped folder.
    TTempDir dir;
    for (const QString &f : QDir(ConfigsDir()).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(ConfigsDir() + f, dir.Path(f))) << f.toStdString();
    const TConfig c = ReadConfigFile(dir.Path(GetParam().file)).config;
    for (int k = 1; k <= 3; ++k) {
        const TSyntaxFiles f = c.SyntaxFilesFor(k);
        // Only k 1 passes true for the fourth argument. The script is compiled in the same round,
        // before the next build can write its own result into the folder.
        const TSyntaxBuildResult built
            = BuildSyntaxScript(dir.Path(), { f.prolog, f.lang, f.epilog }, c.Name, k == 1,
                MacroFileName(dir.Path(), GetParam().file));
        ASSERT_TRUE(built.ok) << "syntax " << k << ": " << built.error.toStdString();
        THlCompileError error;
        const auto script = THlScript::CompileFile(built.scriptFile, &error);
        EXPECT_NE(script, nullptr) << GetParam().file << " syntax " << k << " line " << error.line
                                   << ": " << error.reason.toStdString();
    }
}

TEST_P(ShippedConfig, SavingItAgainChangesNothingItHolds)
{
    TTempDir dir;
    const QString copy = dir.Path(GetParam().file);
    ASSERT_TRUE(QFile::copy(ConfigsDir() + GetParam().file, copy));
    const TConfig before = ReadConfigFile(copy).config;
    ASSERT_TRUE(WriteConfigFile(before, copy));
    // Compares the parsed configurations and not the bytes, so a save may lay the file out
    // differently but may not lose or alter a value that TConfig holds.
    EXPECT_EQ(ReadConfigFile(copy).config, before);
    // The comment that opens the file survives the save.
    EXPECT_TRUE(dir.Read(GetParam().file).startsWith("; KELDO configuration: "));
}

TEST_P(ShippedConfig, EveryMaskSelectsItsSyntax)
{
    const TConfig c = Read().config;
    const auto masks = c.SyntaxMasks();
    for (int k = 1; k <= 3; ++k) {
        // The whole mask is used as a syntax mask (no word beyond 40 characters).
        EXPECT_EQ(c.FileTypes[k - 1].masks, c.SyntaxMask(k));
        for (const QString &word : c.FileTypes[k - 1].masks.split(u';', Qt::SkipEmptyParts)) {
            // Takes what follows the first dot: "*.ASM" gives "ASM". A word without a dot gives an
            // empty string and stops at the assertion below, although SyntaxOfFile itself would
            // accept such a word.
            const QString ext = word.trimmed().section(u'.', 1);
            ASSERT_FALSE(ext.isEmpty()) << word.toStdString();
            // A longer word is cut to three characters and would then select other files than it
            // says: "*.HTML" matches page.htm and not page.HTML.
            EXPECT_LE(ext.size(), 3) << word.toStdString();
            // The result must be exactly k. When two masks hold the same extension the last syntax
            // wins, so a word repeated in a later mask fails here for the earlier syntax.
            EXPECT_EQ(SyntaxOfFile("file." + ext.toLower(), masks), k)
                << GetParam().file << ": " << word.toStdString();
        }
    }
}

TEST_P(ShippedConfig, TreeFindsTheToolChainsIncludeLine)
{
    const TTreeSettings s = TTreeSettings::FromProfile(TProfileFile(Read().fullName));
    QString line = QString::fromUtf8(GetParam().includeLine);
    QString proj2;
    ASSERT_TRUE(TakeIncludeLine(line, s, proj2)) << GetParam().includeLine;
    EXPECT_EQ(BareName(line, s), GetParam().included);
    // A commented-out include is no include.
    for (const QString &d : s.cancelDelims) {
        // An empty entry has to be skipped: with nothing but a space put in front, the line could
        // still count as a real include and fail the check.
        if (d.isEmpty())
            continue;
        QString commented = d + QStringLiteral(" ") + QString::fromUtf8(GetParam().includeLine);
        EXPECT_FALSE(TakeIncludeLine(commented, s, proj2)) << commented.toStdString();
    }
}

TEST_P(ShippedConfig, TreeFindsTheToolChainsHeadersInTheSearchDirectories)
{
    const TTreeSettings s = TTreeSettings::FromProfile(TProfileFile(Read().fullName));
    if (s.searchDirs.isEmpty())
        return; // nothing to look for outside the project
    // The headers come with the tool chain, so without its program there is no ground to expect
    // them. isEmpty() is tested before first(), which needs a non-empty list.
    if (GetParam().command.isEmpty()
        || QStandardPaths::findExecutable(GetParam().command.first()).isEmpty())
        GTEST_SKIP() << "the tool chain is not installed";
    // The project directory is new and holds no files, so the header can only turn up through
    // searchDirs.
    TTempDir project;
    TProjectState st;
    st.projtpath = project.Path();
    st.projname = QStringLiteral("main");
    const QString found = OpenIncludedFile(GetParam().included, st, s);
    EXPECT_FALSE(found.isEmpty()) << GetParam().included << " in " << s.searchDirs.toStdString();
}

TEST_P(ShippedConfig, TemplateIncludeLinesNameTheirFile)
{
    const TTreeSettings s = TTreeSettings::FromProfile(TProfileFile(Read().fullName));
    const QVector<TCodeTemplate> t
        = ReadTemplateFile(TemplateFileName(ConfigsDir(), GetParam().file));
    int includes = 0;
    for (const TCodeTemplate &one : t) {
        for (const QString &l : one.body.split(u'\n')) {
            QString line = l;
            QString proj2;
            if (!TakeIncludeLine(line, s, proj2))
                continue;
            ++includes;
            // The tree trims spaces only: a tab beside the name would become part of it.
            const QString name = BareName(line, s);
            EXPECT_FALSE(name.isEmpty()) << one.name.toStdString() << ": " << l.toStdString();
            EXPECT_EQ(name, name.trimmed()) << one.name.toStdString() << ": " << l.toStdString();
        }
    }
    // Without this count the test would pass for a template file in which no include line is
    // recognised.
    EXPECT_GT(includes, 0) << "no template shows how this tool chain includes a file";
}

TEST_P(ShippedConfig, TemplatesParseAndTheProgramBuilds)
{
    const QString tplName = TemplateFileName(ConfigsDir(), GetParam().file);
    ASSERT_TRUE(QFileInfo(tplName).isFile()) << tplName.toStdString();
    const QVector<TCodeTemplate> t = ReadTemplateFile(tplName);
    ASSERT_FALSE(t.isEmpty());
    QStringList names;
    for (const TCodeTemplate &one : t) {
        EXPECT_FALSE(one.name.isEmpty());
        EXPECT_FALSE(one.description.isEmpty()) << one.name.toStdString();
        EXPECT_FALSE(one.body.isEmpty()) << one.name.toStdString();
        // FindTemplate ignores case and returns the first match, so a template named "Main" that
        // follows "main" could never be found by its name.
        EXPECT_FALSE(names.contains(one.name, Qt::CaseInsensitive)) << one.name.toStdString();
        names << one.name;
    }
    if (GetParam().command.isEmpty())
        return;
    const TCodeTemplate *main = FindTemplate(t, QStringLiteral("main"));
    ASSERT_NE(main, nullptr);
    const QString program = QStandardPaths::findExecutable(GetParam().command.first());
    if (program.isEmpty())
        GTEST_SKIP() << GetParam().command.first().toStdString() << " is not installed";

    TTempDir dir;
    // A parsed body has no line end after its last line, so one is added here for the tool that
    // reads the file.
    dir.Write(GetParam().sourceName, main->body.toUtf8() + "\n");
    QStringList args = GetParam().command.mid(1);
    for (QString &a : args)
        a = a.arg(GetParam().sourceName);
    QProcess p;
    // The source name is relative, so the tool has to start in the folder that holds it. Output
    // files with relative names land there too.
    p.setWorkingDirectory(dir.Path());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // Waits up to 60 seconds. The result is also false when the program did not start, so the exit
    // values below are read only after a real end.
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Configs, ShippedConfig,
    ::testing::Values(
        ShippedCase { "default.cfg", "DEFAULT", "#include \"board.h\"", "board.h", "", {} },
        ShippedCase { "as31.cfg", "AS31 8051", "\t.inc \"regs.inc\" ; registers", "regs.inc",
            "main.asm", { "as31", "-l", "%1" } },
        ShippedCase { "sdcc51.cfg", "SDCC 8051", "#include <8051.h> // registers", "8051.h",
            "main.c", { "sdcc", "-mmcs51", "%1" } },
        ShippedCase { "gpasm.cfg", "GPASM PIC", "#include <p16f84a.inc>", "p16f84a.inc", "main.asm",
            { "gpasm", "%1" } },
        ShippedCase { "avra.cfg", "AVRA AVR", ".include \"m8def.inc\" ; ATmega8", "m8def.inc",
            "main.asm", { "avra", "%1" } },
        ShippedCase { "sdccstm8.cfg", "SDCC STM8", "#include <stdint.h> // types", "stdint.h",
            "main.c", { "sdcc", "-mstm8", "%1" } },
        ShippedCase { "sdas51.cfg", "SDAS 8051", "\t.include \"regs.inc\" ; registers", "regs.inc",
            "main.asm", { "sdas8051", "-plosgff", "%1" } },
        ShippedCase { "avrgcc.cfg", "AVR-GCC", "#include <stdint.h> // types", "stdint.h", "main.c",
            { "avr-gcc", "-mmcu=atmega8", "-Os", "-Wall", "-Werror", "%1" } }),
    [](const auto &tp) {
        // GoogleTest allows only letters, digits and underscores in this suffix and wants each one
        // unique, so the name is cut at its dot: "as31.cfg" gives "as31".
        const std::string s = tp.param.file;
        return s.substr(0, s.find('.'));
    });

TEST(ShippedConfigs, EveryConfigurationInTheFolderIsCovered)
{
    const QStringList files = QDir(ConfigsDir()).entryList({ "*.cfg" }, QDir::Files, QDir::Name);
    // A configuration added to the folder fails here until it is listed, and it needs a row in the
    // table above as well. entryList sorts by name, so this list keeps that order.
    EXPECT_EQ(files,
        (QStringList { "as31.cfg", "avra.cfg", "avrgcc.cfg", "default.cfg", "gpasm.cfg",
            "sdas51.cfg", "sdcc51.cfg", "sdccstm8.cfg" }));
}

TEST(ShippedConfigs, SdccAssemblerModuleTemplateAssembles)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("sdas8051"));
    if (program.isEmpty())
        GTEST_SKIP() << "sdas8051 is not installed";
    const QVector<TCodeTemplate> t = ReadTemplateFile(ConfigsDir() + "sdcc51.tpl");
    const TCodeTemplate *module = FindTemplate(t, QStringLiteral("module"));
    ASSERT_NE(module, nullptr);
    TTempDir dir;
    dir.Write("delay.asm", module->body.toUtf8() + "\n");
    QProcess p;
    p.setWorkingDirectory(dir.Path());
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, { "-plosgff", "delay.asm" });
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    // The object file takes its name from delay.asm. Its presence shows that the run produced
    // output and did not merely end with code 0.
    EXPECT_TRUE(QFileInfo::exists(dir.Path("delay.rel")));
}

} // namespace

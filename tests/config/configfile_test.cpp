// Reading and writing configuration files: defaults, widths, tools, syntax fallback, erase rules.
#include "config/configfile.h"

#include "configtestutil.h"
#include "platform/profilefile.h"

#include <QDir>

using namespace keldo;

namespace
{

// Runs text through a real file, so that tests go the same way as a file on disk. The default mode
// is the loader's, which cuts values to their widths; a test that wants the dialog's view has to
// ask for it.
TConfig ReadText(const QByteArray &text, TConfigReadMode mode = TConfigReadMode::Loader)
{
    // Stays alive until the returned configuration is built, so the file still exists while
    // ReadConfig works on it.
    TTempDir dir;
    return ReadConfig(TProfileFile(dir.Write("t.cfg", text)), mode);
}

// Titles in list order, so one comparison checks count, order and names together.
QStringList Titles(const TConfig &c)
{
    QStringList out;
    for (const TToolRecord &t : c.Tools)
        out << t.Title;
    return out;
}

QByteArray Repeat(char c, int n)
{
    return QByteArray(n, c);
}

} // namespace

// A file that cannot be opened reads like an empty one. The closing comparison with TConfig {}
// ties the reader's defaults to the struct's own: change a default in one place alone and this
// test fails.
TEST(ConfigDefaults, MissingFileGivesTheDocumentedDefaults)
{
    const TConfig c = ReadConfig(TProfileFile(QStringLiteral("/nonexistent/x.cfg")));
    EXPECT_EQ(c.ExcludeExt, "gif,jpg,bmp,png");
    EXPECT_EQ(c.Delimetr, "\"<>");
    EXPECT_EQ(c.MaxErrorNum, 10);
    EXPECT_EQ(c.AutoPeriod, 100);
    EXPECT_FALSE(c.AutoSave);
    EXPECT_FALSE(c.AutoAll);
    EXPECT_FALSE(c.Expanded);
    EXPECT_TRUE(c.canHL);
    EXPECT_TRUE(c.canId);
    EXPECT_TRUE(c.TreeInTray);
    EXPECT_EQ(c.SpeedBarOnPage, (std::array<bool, 3> { true, true, true }));
    // Syntaxes are numbered from 1 in these calls, while the Syntax array counts from 0, so
    // SyntaxFilesFor(2) belongs to Syntax[1].
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(c.SyntaxFilesFor(k), (TSyntaxFiles { "std.prl", "std.wrd", "std.epl" })) << k;
        EXPECT_TRUE(c.SyntaxMask(k).isEmpty());
    }
    EXPECT_TRUE(c.Tools.isEmpty());
    EXPECT_TRUE(c.DefExt.isEmpty());
    EXPECT_EQ(c, TConfig {});
}

// The same missing keys read differently in the two modes. The loader gives absent add syntaxes
// the std names and a period of 100; the dialog leaves the names empty and shows 10.
TEST(ConfigDefaults, DialogSeesEmptyAddSyntaxNamesAndPeriodTen)
{
    const TConfig c = ReadText("[General]\r\nName=X\r\n", TConfigReadMode::Dialog);
    EXPECT_EQ(c.Syntax[0], (TSyntaxFiles { "std.prl", "std.wrd", "std.epl" }));
    // Empty says that the file named nothing here. DialogSyntaxFiles later fills such gaps from
    // the main syntax, which it could not do if std names had been put in already.
    EXPECT_EQ(c.Syntax[1], TSyntaxFiles {});
    EXPECT_EQ(c.Syntax[2], TSyntaxFiles {});
    EXPECT_EQ(c.AutoPeriod, 10);
}

// ---- the tool list -------------------------------------------------------------------

struct ToolListCase {
    // Becomes the test's name through CaseName, so two descriptions must still differ once their
    // blanks and punctuation have turned into "_".
    const char *what;
    QByteArray text;
    QStringList loaderTitles;
    // Kept apart from the titles because the modes stop at different limits: 26 tools for the
    // loader, 256 for the dialog.
    int dialogCount;
};

class ToolList : public ::testing::TestWithParam<ToolListCase>
{
};

// Keys are followed from 1 upward until one is missing or blank. With keys 1, 2 and 4 the walk
// ends at the missing 3, so "Lost" is not read in either mode.
TEST_P(ToolList, StopsAtTheFirstGapAndAtTheLimit)
{
    const ToolListCase &p = GetParam();
    EXPECT_EQ(Titles(ReadText(p.text)), p.loaderTitles);
    EXPECT_EQ(ReadText(p.text, TConfigReadMode::Dialog).Tools.size(), p.dialogCount);
}

// Numbers the keys from 1 without a gap, so the limit alone can end the list. ManyTools(2) gives
// the header, then 1=T1 and 2=T2.
static QByteArray ManyTools(int n)
{
    QByteArray s = "[ToolsList]\n";
    for (int i = 1; i <= n; ++i)
        s += QByteArray::number(i) + "=T" + QByteArray::number(i) + "\n";
    return s;
}

// The titles ManyTools writes for its first n keys; keep the two in step.
static QStringList ManyTitles(int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QStringLiteral("T%1").arg(i);
    return out;
}

// The 30-key case lies between the two limits: the loader keeps T1 to T26 and the dialog keeps 30.
// With 300 keys both modes cut, at 26 and 256.
INSTANTIATE_TEST_SUITE_P(Cases, ToolList,
    ::testing::Values(ToolListCase { "keys 1, 2 and 4", "[ToolsList]\n1=Asm\n2=Link\n4=Lost\n",
                          { "Asm", "Link" }, 2 },
        ToolListCase { "30 keys", ManyTools(30), ManyTitles(26), 30 },
        ToolListCase { "300 keys", ManyTools(300), ManyTitles(26), 256 },
        ToolListCase { "empty first", "[ToolsList]\n1=\n2=Asm\n", {}, 0 },
        ToolListCase {
            "blank name ends the list", "[ToolsList]\n1=Asm\n2=   \n3=X\n", { "Asm" }, 1 },
        ToolListCase {
            "names trimmed, keys any case", "[toolslist]\n1=  Make All  \n", { "Make All" }, 1 },
        ToolListCase { "no section", "[General]\nName=A\n", {}, 0 }),
    [](const auto &tp) { return CaseName(tp.param.what); });

// The Asm section has blanks around several values to show the trimming. Link has its hot keys
// present but empty and no Btn at all, to show what stands in for each.
TEST(ToolRecord, KeysAreTrimmedAndHotKeysDefaultToZero)
{
    const TConfig c = ReadText("[ToolsList]\n1=Asm\n2=Link\n"
                               "[Asm]\nProgram=  as31  \nParams= -l $EDFILE #NOMBOX \nHotKey=5\n"
                               "HotShift= 1 \nBtn=asm.bmp\nHlp=as31.html\nWorkDir=$PROJDIR\n"
                               "Prefix=sh -c\nFilter=as31.msf\nFilterParam=out.txt\n"
                               "FilterPrefix=x\n"
                               "[Link]\nProgram=aslink\nHotKey=\nHotShift=\n");
    // Stops the test here if a tool is lost, since the lines below index both records.
    ASSERT_EQ(c.Tools.size(), 2);
    const TToolRecord &a = c.Tools[0];
    EXPECT_EQ(a.Program, "as31");
    EXPECT_EQ(a.Params, "-l $EDFILE #NOMBOX");
    EXPECT_EQ(a.HotKey, "5");
    EXPECT_EQ(a.HotShift, "1");
    EXPECT_EQ(a.Btn, "asm.bmp");
    EXPECT_EQ(a.Hlp, "as31.html");
    EXPECT_EQ(a.WorkDir, "$PROJDIR");
    EXPECT_EQ(a.Prefix, "sh -c");
    EXPECT_EQ(a.Filter, "as31.msf");
    EXPECT_EQ(a.FilterParam, "out.txt");
    EXPECT_EQ(a.FilterPrefix, "x");
    const TToolRecord &l = c.Tools[1];
    // An empty value counts like a missing one and becomes "0", so code that forms shortcuts gets
    // text to work with even for a tool without a key.
    EXPECT_EQ(l.HotKey, "0");
    EXPECT_EQ(l.HotShift, "0");
    EXPECT_TRUE(l.Btn.isEmpty());
    // Without a Btn key the dialog shows "#def", while the loader, as checked just above, leaves
    // the field empty.
    EXPECT_EQ(ReadText("[ToolsList]\n1=Link\n", TConfigReadMode::Dialog).Tools[0].Btn, "#def");
}

// ---- widths --------------------------------------------------------------------------

struct WidthCase {
    const char *what;
    QByteArray line; // in [General] unless it names a section itself
    // Picks the field under test, so one test body serves plain members, array elements and
    // computed values such as SyntaxMask.
    std::function<QString(const TConfig &)> get;
    QString loader; // what the loader keeps
    int dialogSize; // how much the dialog sees
};

class Width : public ::testing::TestWithParam<WidthCase>
{
};

// Two limits apply one after the other. A TreeStr of 2000 characters is read as 1023, which is
// what the dialog sees, and the loader then keeps 40 of those. Short values pass the first limit
// untouched: 45 characters stay 45 in the dialog and become 40 in the loader.
TEST_P(Width, TextIsReadWholeThenCut)
{
    const WidthCase &p = GetParam();
    // A line that starts with "[" brings its own section header and line end, so it is used as it
    // stands.
    const QByteArray text = p.line.startsWith('[') ? p.line : "[General]\n" + p.line + "\n";
    EXPECT_EQ(p.get(ReadText(text)), p.loader);
    EXPECT_EQ(p.get(ReadText(text, TConfigReadMode::Dialog)).size(), p.dialogSize);
}

// Key numbers do not map to indexes in one way. TreeStr3 and BrDelim5 go to elements 3 and 5, but
// 2st_Key goes to HelpFiles[1], 3_par to QuickView[2] and FileFilter22 to FileTypes[1]. The last
// two cases belong together: masks are stored at their full 60 characters, and SyntaxMask cuts to
// 40 when asked, in both modes.
INSTANTIATE_TEST_SUITE_P(Cases, Width,
    ::testing::Values(
        WidthCase { "DefExt ASM51", "DefExt=ASM51", [](auto &c) { return c.DefExt; }, "ASM", 5 },
        WidthCase { "TreeStr 45", "TreeStr3=" + Repeat('t', 45),
            [](auto &c) { return c.TreeStr[3]; }, QString(40, u't'), 45 },
        WidthCase {
            "BrDelim 7", "BrDelim5=1234567", [](auto &c) { return c.BrDelim[5]; }, "12345", 7 },
        WidthCase { "Delimetr 12", "Delimetr=()<>[]{}''\"\"", [](auto &c) { return c.Delimetr; },
            "()<>[]{}''", 12 },
        WidthCase { "ExtractMacro 100", "ExtractMacro=" + Repeat('m', 100),
            [](auto &c) { return c.ExtractMacro; }, QString(80, u'm'), 100 },
        WidthCase { "Name 2000 seen as 1023", "Name=" + Repeat('n', 2000),
            [](auto &c) { return c.Name; }, QString(1023, u'n'), 1023 },
        WidthCase { "TreeStr 2000", "TreeStr0=" + Repeat('x', 2000),
            [](auto &c) { return c.TreeStr[0]; }, QString(40, u'x'), 1023 },
        WidthCase { "SearchDirs 2000", "SearchDirs=" + Repeat('d', 2000),
            [](auto &c) { return c.SearchDirs; }, QString(1023, u'd'), 1023 },
        WidthCase { "help file 90", "[HelpSystem]\n2st_Key=" + Repeat('h', 90) + "\n",
            [](auto &c) { return c.HelpFiles[1]; }, QString(80, u'h'), 90 },
        WidthCase { "quick view 300", "[QuickView]\n3_par=" + Repeat('q', 300) + "\n",
            [](auto &c) { return c.QuickView[2].par; }, QString(255, u'q'), 300 },
        WidthCase { "masks kept whole", "FileFilter22=" + Repeat('k', 60),
            [](auto &c) { return c.FileTypes[1].masks; }, QString(60, u'k'), 60 },
        WidthCase { "syntax mask 40", "FileFilter32=" + Repeat('k', 60),
            [](auto &c) { return c.SyntaxMask(3); }, QString(40, u'k'), 40 }),
    [](const auto &tp) { return CaseName(tp.param.what); });

// For the loader, a missing key, an empty value and a value of blanks come to the same thing,
// because blanks are trimmed before the test for empty.
TEST(Width, EmptyOrMissingDelimetrIsTheThreeDefaultCharacters)
{
    EXPECT_EQ(ReadText("[General]\nDelimetr=\n").Delimetr, "\"<>");
    EXPECT_EQ(ReadText("[General]\nDelimetr=   \n").Delimetr, "\"<>");
    EXPECT_EQ(ReadText("[General]\nName=x\n").Delimetr, "\"<>");
    // A value that is set replaces the default characters; it is not added to them.
    EXPECT_EQ(ReadText("[General]\nDelimetr=()\n").Delimetr, "()");
    // The dialog shows the empty value; saving it keeps the loader's default in force.
    EXPECT_TRUE(ReadText("[General]\nDelimetr=\n", TConfigReadMode::Dialog).Delimetr.isEmpty());
    // The dialog still supplies the default for a missing key. It keeps an empty value only where
    // the key is present.
    EXPECT_EQ(ReadText("[General]\nName=x\n", TConfigReadMode::Dialog).Delimetr, "\"<>");
}

// ---- numbers and switches ------------------------------------------------------------

struct NumberCase {
    QByteArray value;
    int expected;
};

class MaxErrorNum : public ::testing::TestWithParam<NumberCase>
{
};

// The value must be a number as a whole. "12abc" gives the default 10, not 12, and "0x20" is read
// as hex, 2 * 16 = 32.
TEST_P(MaxErrorNum, DecimalOrHexElseTheDefault)
{
    EXPECT_EQ(ReadText("[General]\nMaxErrorNum=" + GetParam().value + "\n").MaxErrorNum,
        GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MaxErrorNum,
    ::testing::Values(NumberCase { "0x20", 32 }, NumberCase { "0X20", 32 },
        NumberCase { "250", 250 }, NumberCase { "abc", 10 }, NumberCase { "", 10 },
        NumberCase { "12abc", 10 }));

// A switch is read as a number and is on for any nonzero value, so canId=2 is on. canHL, Tree and
// SB2 are set to 0 because they default to on; a zero that was ignored would show.
TEST(Switches, BooleansReadAsIntegers)
{
    const TConfig c = ReadText("[General]\nAutoAll=1\nExpanded=yes\n"
                               "[Editor]\nAutoSave=0x1\nAutoPeriod=30\ncanHL=0\ncanId=2\n"
                               "Styles1=abc\n"
                               "[Panels]\nTree=0\nSB2=0\n");
    EXPECT_TRUE(c.AutoAll);
    EXPECT_FALSE(c.Expanded); // not a number: the default
    EXPECT_TRUE(c.AutoSave);
    // The file gives the period in seconds and the timer takes milliseconds: 30 * 1000 = 30000.
    EXPECT_EQ(c.AutoSaveIntervalMs(), 30000);
    EXPECT_FALSE(c.canHL);
    EXPECT_TRUE(c.canId);
    EXPECT_EQ(c.Styles[1], "abc");
    EXPECT_FALSE(c.TreeInTray);
    // SB2 is the second page, element 1 of the array. SB1 and SB3 are missing and keep their
    // default of true.
    EXPECT_EQ(c.SpeedBarOnPage, (std::array<bool, 3> { true, false, true }));
}

// AutoSave=1 alone is not enough: the period must be above zero as well. With the key left out,
// the loader's default of 100 applies and the timer runs.
TEST(Switches, PeriodThatIsNotPositiveLeavesTheTimerStopped)
{
    EXPECT_FALSE(ReadText("[Editor]\nAutoSave=1\nAutoPeriod=0\n").AutoSaveTimerRuns());
    EXPECT_FALSE(ReadText("[Editor]\nAutoSave=1\nAutoPeriod=-5\n").AutoSaveTimerRuns());
    EXPECT_TRUE(ReadText("[Editor]\nAutoSave=1\n").AutoSaveTimerRuns());
    // 99999999 seconds would be 99999999000 ms, more than an int holds. The interval stops at
    // INT_MAX instead of wrapping to some other number.
    EXPECT_EQ(ReadText("[Editor]\nAutoPeriod=99999999\n").AutoSaveIntervalMs(), INT_MAX);
}

// Entry 1 is complete, entry 2 has an empty parameter and entry 3 has no name. Either gap takes
// the entry out of use.
TEST(QuickView, AnEntryIsInUseOnlyWithNameAndParameter)
{
    const TConfig c = ReadText("[QuickView]\n1_name=List\n1_par=$PROJFILW.LST\n1_hot=Ctrl+F9\n"
                               "2_name=Map\n2_par=\n3_par=x.map\n");
    EXPECT_TRUE(c.QuickView[0].InUse());
    EXPECT_EQ(c.QuickView[0].hot, "Ctrl+F9");
    EXPECT_FALSE(c.QuickView[1].InUse());
    EXPECT_FALSE(c.QuickView[2].InUse());
}

// ---- syntax files --------------------------------------------------------------------

struct SyntaxCase {
    const char *what;
    QByteArray text;
    // Counts from 1: 1 is read from [Syntax], 2 from [Syntax1] and 3 from [Syntax2].
    int syntax;
    TSyntaxFiles expected;
};

class SyntaxFallback : public ::testing::TestWithParam<SyntaxCase>
{
};

// Missing and empty names are treated differently. A missing key first gets its std name; if any
// name of an add syntax is empty after that, the three main files replace the whole set. So with
// only prolog=c.prl the result is c.prl, std.wrd, std.epl, but adding an empty lang= gives a.prl,
// a.wrd, a.epl.
TEST_P(SyntaxFallback, FilesOfEachSyntax)
{
    EXPECT_EQ(ReadText(GetParam().text).SyntaxFilesFor(GetParam().syntax), GetParam().expected);
}

// The a names differ from both the std names and the cases' own b and c names, so a result shows
// which source each file came from.
static const QByteArray kMain = "[Syntax]\nprolog=a.prl\nlang=a.wrd\nepilog=a.epl\n";

// The last two cases mark the edges. Syntax 1 has nothing to fall back on and keeps its empty
// lang, and a missing prolog in [syntax1] becomes std.prl even though the main section names
// a.prl.
INSTANTIATE_TEST_SUITE_P(Cases, SyntaxFallback,
    ::testing::Values(
        SyntaxCase { "own three", kMain + "[Syntax1]\nprolog=b.prl\nlang=b.wrd\nepilog=b.epl\n", 2,
            { "b.prl", "b.wrd", "b.epl" } },
        SyntaxCase { "empty lang", kMain + "[Syntax1]\nprolog=b.prl\nlang=\nepilog=b.epl\n", 2,
            { "a.prl", "a.wrd", "a.epl" } },
        SyntaxCase { "only a prolog, others empty",
            kMain + "[Syntax2]\nprolog=c.prl\nlang=\nepilog=\n", 3, { "a.prl", "a.wrd", "a.epl" } },
        SyntaxCase { "only a prolog, others missing", kMain + "[Syntax2]\nprolog=c.prl\n", 3,
            { "c.prl", "std.wrd", "std.epl" } },
        SyntaxCase { "all empty", kMain + "[Syntax1]\nprolog=\nlang=\nepilog=\n", 2,
            { "a.prl", "a.wrd", "a.epl" } },
        SyntaxCase { "section missing", kMain, 2, { "std.prl", "std.wrd", "std.epl" } },
        SyntaxCase { "main keeps its empty name", "[Syntax]\nprolog=a.prl\nlang=\n", 1,
            { "a.prl", "", "std.epl" } },
        SyntaxCase { "section names any case", "[SYNTAX]\nPROLOG=a.prl\n[syntax1]\nLang=x.wrd\n", 2,
            { "std.prl", "x.wrd", "std.epl" } }),
    [](const auto &tp) { return CaseName(tp.param.what); });

// The dialog fills gaps name by name, where the loader swaps the whole set. For the same text,
// syntax 2 is b.prl, a.wrd, b.epl in one and three a files in the other.
TEST(SyntaxFallback, DialogFillsEachEmptyNameFromTheMainSyntax)
{
    const QByteArray text = kMain + "[Syntax1]\nprolog=b.prl\nlang=\nepilog=b.epl\n";
    const TConfig dialog = ReadText(text, TConfigReadMode::Dialog);
    // The stored record keeps its gap; the filling happens in DialogSyntaxFiles.
    EXPECT_EQ(dialog.Syntax[1], (TSyntaxFiles { "b.prl", "", "b.epl" }));
    EXPECT_EQ(dialog.DialogSyntaxFiles(2), (TSyntaxFiles { "b.prl", "a.wrd", "b.epl" }));
    // The text has no [Syntax2], so the dialog reads three empty names and takes each from the
    // main syntax.
    EXPECT_EQ(dialog.DialogSyntaxFiles(3), (TSyntaxFiles { "a.prl", "a.wrd", "a.epl" }));
    // The loader, by contrast, takes all three main files.
    EXPECT_EQ(ReadText(text).SyntaxFilesFor(2), (TSyntaxFiles { "a.prl", "a.wrd", "a.epl" }));
}

// ---- finding the file ----------------------------------------------------------------

TEST(ReadConfigFile, MissingFileFallsBackToDefaultCfgWithTheMessage)
{
    TTempDir dir;
    dir.Write("default.cfg", "[General]\nName=DEF\n");
    const TConfigResult r = ReadConfigFile(dir.Path("nope.cfg"));
    // Speaks of the name that was asked for, and stays false although default.cfg was then read.
    // The message also uses the asked name, while configFile and fullName give the file really
    // used.
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.message, "Config file nope.cfg not found, use default!");
    EXPECT_EQ(r.configFile, "default.cfg");
    EXPECT_EQ(r.fullName, dir.Path("default.cfg"));
    EXPECT_EQ(r.config.Name, "DEF");
}

// The file asked for is the fallback itself. The search ends there with the built-in defaults and
// the usual message, so callers get a usable configuration either way.
TEST(ReadConfigFile, MissingDefaultTooGivesDefaults)
{
    TTempDir dir;
    const TConfigResult r = ReadConfigFile(dir.Path("default.cfg"));
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.message, "Config file default.cfg not found, use default!");
    EXPECT_EQ(r.configFile, "default.cfg");
    EXPECT_EQ(r.config, TConfig {});
}

TEST(ReadConfigFile, NameIsFoundWithoutRegardToCase)
{
    TTempDir dir;
    dir.Write("as31.cfg", "[General]\nName=AS31\n");
    const TConfigResult r = ReadConfigFile(dir.Path("AS31.CFG"));
    EXPECT_TRUE(r.found);
    EXPECT_TRUE(r.message.isEmpty());
    // Keeps the spelling of the request, not that of the file on disk, which is as31.cfg.
    EXPECT_EQ(r.configFile, "AS31.CFG");
    EXPECT_EQ(r.config.Name, "AS31");
}

TEST(ReadConfigFile, DirectoryOfThatNameCountsAsMissing)
{
    TTempDir dir;
    // A directory exists under the name but cannot be read as a configuration, so a test for
    // existence alone would not be enough.
    QDir(dir.Path()).mkdir(QStringLiteral("odd.cfg"));
    dir.Write("default.cfg", "[General]\nName=DEF\n");
    const TConfigResult r = ReadConfigFile(dir.Path("odd.cfg"));
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.config.Name, "DEF");
    // An empty configfile names the directory itself.
    EXPECT_FALSE(ReadConfigFile(dir.Path()).found);
}

// The cut is at the first dot, so "my.tools.cfg" gives "my" and not "my.tools". Names of side
// files build on this stem.
TEST(SideFiles, StemIsThePartBeforeTheFirstDot)
{
    EXPECT_EQ(ConfigStem("A51.cfg"), "A51");
    EXPECT_EQ(ConfigStem("my.tools.cfg"), "my");
    EXPECT_EQ(ConfigStem("plain"), "plain");
    TTempDir dir;
    dir.Write("A51.TPL", "[x | y]\n");
    // An existing file is found whatever its case and is returned as spelled on disk. The macro
    // file below does not exist, and its name is simply formed from the stem and ".mac".
    EXPECT_EQ(TemplateFileName(dir.Path(), "a51.cfg"), dir.Path("A51.TPL"));
    EXPECT_EQ(MacroFileName(dir.Path(), "A51.cfg"), dir.Path("A51.mac"));
}

// ---- writing -------------------------------------------------------------------------

static TConfig FullConfig()
{
    // Values such as MaxErrorNum 200, AutoPeriod 60 and canHL false differ from the defaults, so a
    // key lost on the way shows up in the round trip. They must also stay within the loader's
    // widths, for example three characters for DefExt, or the cut would break the comparison.
    TConfig c;
    c.Name = "AS31";
    // The second and third types need masks: an add syntax without them is written with empty file
    // names, and the round trip would no longer give back c.Syntax.
    c.FileTypes = { TFileType { "Assembler", "*.ASM;*.A51" }, TFileType { "Include", "*.INC" },
        TFileType { "List", "*.LST" } };
    c.ExcludeExt = "gif,png";
    c.DefExt = "ASM";
    c.AutoAll = true;
    c.TreeStr = { ".inc", "include", "", "", "", "$INCLUDE" };
    c.BrDelim = { ";", "//", "", "", "", "/*" };
    c.Delimetr = "\"<>()";
    c.Expanded = true;
    c.ExtractMacro = "as31.emc";
    c.PlagInList = "as31.pld";
    c.SearchDirs = "/usr/share/a;/usr/share/b";
    c.MaxErrorNum = 200;
    c.AutoSave = true;
    c.AutoPeriod = 60;
    c.canHL = false;
    c.canId = false;
    c.Styles = { "s1", "s2", "s3" };
    c.Syntax = { TSyntaxFiles { "asm51.prl", "asm51.wrd", "asm51.epl" },
        TSyntaxFiles { "std.prl", "std.wrd", "std.epl" },
        TSyntaxFiles { "c51.prl", "c51.wrd", "c51.epl" } };
    // Entries used here need a name, since the writer drops the parameter of an entry without one.
    c.QuickView[0] = { "List", "$PROJFILW.LST", "Ctrl+F9", "list.bmp" };
    c.QuickView[4] = { "Map", "$PROJFILW.MAP", "", "" };
    c.HelpFiles = { "a.html", "b.html", "", "as31.fly", "r" };
    TToolRecord t;
    t.Title = "Assemble";
    t.Program = "as31";
    t.Params = "-l $EDFILE";
    t.HotKey = "9";
    t.HotShift = "1";
    t.Btn = "#def";
    t.Hlp = "as31.html";
    c.Tools.push_back(t);
    // The record is used again, so "Run" keeps the Params of "Assemble"; fields that should differ
    // have to be set anew.
    t.Title = "Run";
    t.Program = "s51";
    t.HotKey = "0";
    t.HotShift = "3";
    t.Btn = "";
    t.Hlp = "";
    c.Tools.push_back(t);
    return c;
}

// Compares the whole struct, so a field added to TConfig and its comparison must be both written
// and read for this to pass.
TEST(WriteConfigFile, RoundTripKeepsEveryKey)
{
    TTempDir dir;
    const TConfig c = FullConfig();
    ASSERT_TRUE(WriteConfigFile(c, dir.Path("rt.cfg")));
    const TConfigResult r = ReadConfigFile(dir.Path("rt.cfg"));
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.config, c);
    // The panels are the main window's; writing leaves their defaults in force.
    EXPECT_FALSE(TProfileFile(dir.Path("rt.cfg")).SectionExists("Panels"));
    const TProfileFile written(dir.Path("rt.cfg"));
    EXPECT_EQ(ReadConfig(written, TConfigReadMode::Dialog).Tools.size(), 2);
}

// The reader trims blanks, so "; " written plainly would come back as ";". The quoted texts and
// the lone quote check that whatever protects such values in the file does not alter them either.
TEST(WriteConfigFile, ValuesTheReaderWouldStripAreKept)
{
    TTempDir dir;
    TConfig c;
    c.TreeStr[0] = "'EXTERNAL'";
    c.TreeStr[1] = "\"inc\"";
    c.BrDelim[0] = "; ";
    c.BrDelim[1] = " --";
    c.Name = "\"";
    c.SearchDirs = "a\"b";
    ASSERT_TRUE(WriteConfigFile(c, dir.Path("q.cfg")));
    const TConfig back = ReadConfigFile(dir.Path("q.cfg")).config;
    EXPECT_EQ(back.TreeStr[0], "'EXTERNAL'");
    EXPECT_EQ(back.TreeStr[1], "\"inc\"");
    EXPECT_EQ(back.BrDelim[0], "; ");
    EXPECT_EQ(back.BrDelim[1], " --");
    EXPECT_EQ(back.Name, "\"");
    EXPECT_EQ(back.SearchDirs, "a\"b");
    // Plain values are written as they are.
    EXPECT_TRUE(dir.Read("q.cfg").contains("\r\nSearchDirs=a\"b\r\n"));
}

TEST(WriteConfigFile, ToolListAndListedToolSectionsAreWrittenAfresh)
{
    TTempDir dir;
    // The old list is longer than the new one. If keys were merely overwritten, 3=Third would
    // survive and bring back a tool the user no longer has.
    const QString file = dir.Write("t.cfg",
        "[ToolsList]\r\n1=Old\r\n2=Keep\r\n3=Third\r\n"
        "[Old]\r\nProgram=old\r\n"
        "[Keep]\r\nProgram=k\r\nExtra=1\r\n"
        "[Panels]\r\nTree=0\r\n"
        "[TMainWindowSB1]\r\nCount=2\r\nButton1=SBR00,0,0\r\n");
    TConfig c;
    TToolRecord keep;
    keep.Title = "Keep";
    keep.Program = "new";
    TToolRecord fresh;
    fresh.Title = "New";
    fresh.Program = "n";
    c.Tools = { keep, fresh };
    ASSERT_TRUE(WriteConfigFile(c, file));

    const TProfileFile f(file);
    EXPECT_EQ(f.ReadSection("ToolsList"), (QStringList { "1", "2" }));
    EXPECT_EQ(f.ReadString("ToolsList", "1"), "Keep");
    EXPECT_EQ(f.ReadString("ToolsList", "2"), "New");
    EXPECT_EQ(f.ReadString("Keep", "Program"), "new");
    EXPECT_FALSE(f.ValueExists("Keep", "Extra")); // the listed tool's section was erased
    EXPECT_EQ(f.ReadString("Old", "Program"), "old"); // a deleted tool's section stays
    EXPECT_EQ(f.ReadString("Panels", "Tree"), "0"); // the main window's sections stay
    EXPECT_EQ(f.ReadString("TMainWindowSB1", "Button1"), "SBR00,0,0");
    EXPECT_EQ(ReadConfigFile(file).config.Tools.size(), 2);
    // The starting file had no [General]; writing adds the section with its keys.
    EXPECT_TRUE(f.ReadSection("General").contains("MaxErrorNum"));
}

// Clears the masks of syntax 2, whose files are in [Syntax1]. Its std names are still in the
// configuration, but the writer puts out empty values instead.
TEST(WriteConfigFile, AddSyntaxWithoutMasksIsWrittenEmpty)
{
    TTempDir dir;
    TConfig c = FullConfig();
    c.FileTypes[1].masks.clear();
    ASSERT_TRUE(WriteConfigFile(c, dir.Path("s.cfg")));
    const TProfileFile f(dir.Path("s.cfg"));
    for (const char *k : { "prolog", "lang", "epilog" }) {
        EXPECT_TRUE(f.ValueExists("Syntax1", k));
        // The default "missing" tells an empty value from an absent key. The difference matters to
        // the loader: absent keys would give the std names, empty ones lead to the main files.
        EXPECT_TRUE(f.ReadString("Syntax1", k, "missing").isEmpty()) << k;
    }
    EXPECT_EQ(f.ReadString("Syntax2", "lang"), "c51.wrd");
    // So the loader builds syntax 2 from the main files.
    EXPECT_EQ(ReadConfigFile(dir.Path("s.cfg")).config.SyntaxFilesFor(2), c.Syntax[0]);
}

// The parameter goes but the hot key stays, so just the half that would be useless without a name
// is lost.
TEST(WriteConfigFile, QuickViewEntryWithoutNameLosesItsParameter)
{
    TTempDir dir;
    TConfig c;
    c.QuickView[1] = { "", "x.lst", "Ctrl+F8", "b.bmp" };
    ASSERT_TRUE(WriteConfigFile(c, dir.Path("q.cfg")));
    const TProfileFile f(dir.Path("q.cfg"));
    EXPECT_TRUE(f.ValueExists("QuickView", "2_par"));
    EXPECT_TRUE(f.ReadString("QuickView", "2_par", "missing").isEmpty());
    EXPECT_EQ(f.ReadString("QuickView", "2_hot"), "Ctrl+F8");
    // Five entries with four keys each; unused entries are written too, with empty values.
    EXPECT_EQ(f.ReadSection("QuickView").size(), 20);
}

struct BadToolCase {
    QStringList names;
    // Index of the one title that must be refused; the others in the list must pass.
    int badIndex;
};

class BadToolName : public ::testing::TestWithParam<BadToolCase>
{
};

// Names are checked before the file is touched. The byte comparison at the end proves that a
// refused write leaves the old contents as they were.
TEST_P(BadToolName, RefusedBeforeAnythingIsWritten)
{
    TTempDir dir;
    const QByteArray before = "[General]\r\nName=KEEP\r\n";
    const QString file = dir.Write("b.cfg", before);
    TConfig c;
    for (const QString &n : GetParam().names) {
        TToolRecord t;
        t.Title = n;
        c.Tools.push_back(t);
    }
    // Each title is judged within the list. In "Make", "make" the first passes and the second is
    // refused, because section names ignore case and both would share one section.
    for (int i = 0; i < c.Tools.size(); ++i)
        EXPECT_EQ(ToolNameProblem(c.Tools, i).isEmpty(), i != GetParam().badIndex) << i;
    const TResult r = WriteConfigFile(c, file);
    EXPECT_FALSE(r);
    EXPECT_EQ(dir.Read("b.cfg"), before);
}

// A title doubles as a section name. "General" or "Panels" would mix the tool's keys with other
// settings, "]" would end the header early, and a blank title would end the tool list when read
// back.
INSTANTIATE_TEST_SUITE_P(Cases, BadToolName,
    ::testing::Values(BadToolCase { { "Make", "General" }, 1 }, BadToolCase { { "toolslist" }, 0 },
        BadToolCase { { "Panels" }, 0 }, BadToolCase { { "TMainWindowSB2" }, 0 },
        BadToolCase { { "Make", "make" }, 1 }, BadToolCase { { "a]b" }, 0 },
        BadToolCase { { "Asm", "  " }, 1 }));

// The directory does not exist, so the file cannot be created. The error gives the full path,
// unlike the message for a missing configuration, which has the bare name.
TEST(WriteConfigFile, FailureNamesTheFile)
{
    const QString file = QStringLiteral("/nonexistent-dir-keldo/x.cfg");
    const TResult r = WriteConfigFile(TConfig {}, file);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.Error(), "Unable to write to " + file);
}

// ---- invariants over generated files ---------------------------------------------------

TEST(ConfigInvariants, EveryWidthHoldsWhateverTheFileSays)
{
    // Files made of the configuration's own section and key names with values of random
    // length and content, including blanks, quotes and line noise.
    const QList<QByteArray> sections { "General", "Editor", "Syntax", "Syntax1", "Syntax2",
        "ToolsList", "HelpSystem", "QuickView", "Panels", "T1" };
    // Keys are drawn without regard to their section, so many land where they mean nothing, and
    // both sections and keys may repeat.
    QList<QByteArray> keys { "Name", "DefExt", "Delimetr", "ExtractMacro", "MaxErrorNum",
        "AutoPeriod", "prolog", "lang", "1st_Key", "5st_Key", "1_name", "3_hot", "Program",
        "HotKey", "HotShift", "Tree" };
    for (int i = 0; i < 6; ++i)
        keys << "TreeStr" + QByteArray::number(i) << "BrDelim" + QByteArray::number(i);
    // Numbers for the tool list, running past the loader's limit of 26.
    for (int i = 1; i <= 40; ++i)
        keys << QByteArray::number(i);
    // Holds the characters with a meaning in the format, but no line end, so a value cannot break
    // into a second line.
    const QByteArray alphabet = "abcXYZ019 \t\"';=[]*.;,<>\\/";

    // A fixed seed makes each run produce the same 200 files, so a failing round can be repeated.
    quint32 seed = 12345;
    // Gives a number from 0 to n - 1 and moves the shared seed on; n must not be 0. The unsigned
    // product wraps by design, and the shift drops the low bits, which repeat in short cycles in
    // this kind of generator.
    auto next = [&seed](quint32 n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int round = 0; round < 200; ++round) {
        QByteArray text;
        for (int s = 0; s < 6; ++s) {
            text += "[" + sections[next(sections.size())] + "]\r\n";
            for (int k = 0; k < 25; ++k) {
                QByteArray value;
                // About one value in four may have up to 1499 characters, enough to pass the read
                // limit of 1023. The rest stay below 20, so short and empty values are common too.
                const int len = next(4) == 0 ? int(next(1500)) : int(next(20));
                for (int c = 0; c < len; ++c)
                    value += alphabet[next(alphabet.size())];
                text += keys[next(keys.size())] + "=" + value + "\r\n";
            }
        }
        const TConfig c = ReadText(text);
        SCOPED_TRACE(round);
        EXPECT_LE(c.DefExt.size(), 3);
        // Holds even for blank or missing values, since the loader then puts in its three default
        // characters.
        EXPECT_FALSE(c.Delimetr.isEmpty());
        EXPECT_LE(c.Delimetr.size(), 10);
        EXPECT_LE(c.ExtractMacro.size(), 80);
        EXPECT_LE(c.Name.size(), 1023);
        for (int i = 0; i < 6; ++i) {
            EXPECT_LE(c.TreeStr[i].size(), 40);
            EXPECT_LE(c.BrDelim[i].size(), 5);
        }
        for (const QString &h : c.HelpFiles)
            EXPECT_LE(h.size(), 80);
        for (const TQuickViewEntry &e : c.QuickView)
            for (const QString &v : { e.name, e.par, e.hot, e.btn })
                EXPECT_LE(v.size(), 255);
        for (int k = 1; k <= 3; ++k)
            EXPECT_LE(c.SyntaxMask(k).size(), 40);
        EXPECT_LE(c.Tools.size(), 26);
        for (const TToolRecord &t : c.Tools) {
            // Follows from the way the list is read: names are trimmed, and a blank one ends the
            // list instead of becoming a tool.
            EXPECT_FALSE(t.Title.isEmpty());
            EXPECT_EQ(t.Title, t.Title.trimmed());
            EXPECT_FALSE(t.HotKey.isEmpty());
            EXPECT_FALSE(t.HotShift.isEmpty());
        }
    }
}

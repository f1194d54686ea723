// What the main window builds from a configuration: steps, texts, shortcuts and filters.
#include "config/loadconfig.h"
#include "platform/paths.h"

#include "configtestutil.h"

using namespace keldo;

namespace
{

// ---- shortcuts -----------------------------------------------------------------------

struct ToolKeyCase {
    // "1" stands for Shift and "2" for Alt. Other values have no modifier word and appear in the
    // text as they are, as in "3F5".
    const char *shift;
    const char *key;
    const char *text; // as formed
    const char *shortcut; // what the tool item gets
    const char *help; // what its help item gets
};

class ToolShortcuts : public ::testing::TestWithParam<ToolKeyCase>
{
};

// The text is formed from whatever the record holds, and the check comes afterwards. Shift "1"
// with key "13" gives the text "Shift+F13" but no shortcut. The help item puts Ctrl in front of
// the tool's shortcut and stays empty when the tool has none.
TEST_P(ToolShortcuts, OnlyShiftAndAltWithF1ToF12)
{
    const ToolKeyCase &p = GetParam();
    TToolRecord t;
    t.HotShift = p.shift;
    t.HotKey = p.key;
    EXPECT_EQ(ToolShortcutText(t), p.text);
    EXPECT_EQ(ToolShortcut(t), p.shortcut);
    EXPECT_EQ(ToolHelpShortcut(t), p.help);
}

// The key must be written exactly as 1 to 12: "05" is refused although its number would fit, and
// so are "0" and "13".
INSTANTIATE_TEST_SUITE_P(Cases, ToolShortcuts,
    ::testing::Values(ToolKeyCase { "1", "5", "Shift+F5", "Shift+F5", "Ctrl+Shift+F5" },
        ToolKeyCase { "2", "11", "Alt+F11", "Alt+F11", "Ctrl+Alt+F11" },
        ToolKeyCase { "2", "12", "Alt+F12", "Alt+F12", "Ctrl+Alt+F12" },
        ToolKeyCase { "1", "1", "Shift+F1", "Shift+F1", "Ctrl+Shift+F1" },
        ToolKeyCase { "3", "5", "3F5", "", "" }, ToolKeyCase { "0", "5", "0F5", "", "" },
        ToolKeyCase { "1", "0", "Shift+F0", "", "" },
        ToolKeyCase { "1", "13", "Shift+F13", "", "" },
        ToolKeyCase { "1", "05", "Shift+F05", "", "" }, ToolKeyCase { "4", "5", "4F5", "", "" }));

struct TextKeyCase {
    const char *text;
    // The form Qt uses for portable key texts, with modifiers in a fixed order; empty means the
    // text was refused.
    const char *portable;
};

class ShortcutText : public ::testing::TestWithParam<TextKeyCase>
{
};

// Case, order of modifiers and outer blanks do not matter: "Shift+Ctrl+F1" becomes
// "Ctrl+Shift+F1". One part that is not understood makes the whole text void, so "Ctrl+Foo" does
// not shrink to plain Ctrl.
TEST_P(ShortcutText, ModifierWordsThenAKeyName)
{
    EXPECT_EQ(ShortcutFromText(GetParam().text), GetParam().portable) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortcutText,
    ::testing::Values(TextKeyCase { "Ctrl+F9", "Ctrl+F9" },
        TextKeyCase { "ctrl+shift+a", "Ctrl+Shift+A" },
        TextKeyCase { "Shift+Ctrl+F1", "Ctrl+Shift+F1" }, TextKeyCase { "Alt+PgDn", "Alt+PgDown" },
        TextKeyCase { "Ctrl+Enter", "Ctrl+Return" }, TextKeyCase { "F10", "F10" },
        TextKeyCase { "Ctrl+7", "Ctrl+7" }, TextKeyCase { "  Ctrl+Del ", "Ctrl+Del" },
        TextKeyCase { "Ctrl+", "" }, TextKeyCase { "Ctrl+Foo", "" }, TextKeyCase { "F25", "" },
        TextKeyCase { "F05", "" }, TextKeyCase { "Meta+F1", "" }, TextKeyCase { "", "" }));

// ---- file-dialog filters -------------------------------------------------------------

TEST(Filters, SyntaxNeedsBothDescriptionAndMasks)
{
    // One complete type and two that each lack a half. Only the first may appear, with its outer
    // blanks removed.
    TConfig c;
    c.FileTypes[0] = { " Assembler Files ", " *.ASM;*.INC " };
    c.FileTypes[1] = { "C Files", "" }; // FileFilter21 set, FileFilter22 empty
    c.FileTypes[2] = { "", "*.H" };
    EXPECT_EQ(FilterString(OpenDialogFilters(c)),
        "Project Files (*.PRO)|*.PRO|Assembler Files|*.ASM;*.INC|"
        "Text Files(TXT,ME,LST,INI,JRN,DIZ)|*.TXT;*.ME;*.LST;*.INI;*.JRN;*.DIZ|"
        "All Files (*.*)|*.*");
    // Saving offers the same filters without the project files.
    EXPECT_EQ(FilterString(SaveDialogFilters(c)),
        "Assembler Files|*.ASM;*.INC|"
        "Text Files(TXT,ME,LST,INI,JRN,DIZ)|*.TXT;*.ME;*.LST;*.INI;*.JRN;*.DIZ|"
        "All Files (*.*)|*.*");
    // Qt wants masks in brackets, parted by blanks. A description that already ends in its mask
    // does not get it twice, and "*.*" becomes "*", which also matches names without a dot.
    EXPECT_EQ(QtFilterString(OpenDialogFilters(c)),
        "Project Files (*.PRO);;Assembler Files (*.ASM *.INC);;"
        "Text Files(TXT,ME,LST,INI,JRN,DIZ) (*.TXT *.ME *.LST *.INI *.JRN *.DIZ);;"
        "All Files (*)");
}

TEST(Filters, AllThreeSyntaxesInOrder)
{
    TConfig c;
    c.FileTypes = { TFileType { "A", "*.A" }, TFileType { "B", "*.B" }, TFileType { "C", "*.C" } };
    const QVector<TFileFilter> f = OpenDialogFilters(c);
    // Project files, three syntaxes, text files and all files make six; the save list lacks the
    // project entry and has five.
    ASSERT_EQ(f.size(), 6);
    EXPECT_EQ(f[1], (TFileFilter { "A", "*.A" }));
    EXPECT_EQ(f[2], (TFileFilter { "B", "*.B" }));
    EXPECT_EQ(f[3], (TFileFilter { "C", "*.C" }));
    EXPECT_EQ(SaveDialogFilters(c).size(), 5);
}

struct ExcludeCase {
    const char *file;
    const char *exclude;
    bool expected;
};

class Excluded : public ::testing::TestWithParam<ExcludeCase>
{
};

// Only the first three characters of an extension count, on both sides, so "html" and "htm" match
// either way round. An empty entry, as in "gif,,png", must not match a file without an extension,
// and a dot in a directory name does not start one.
TEST_P(Excluded, ThreeCharactersWithoutRegardToCase)
{
    EXPECT_EQ(IsExcludedExtension(GetParam().file, GetParam().exclude), GetParam().expected)
        << GetParam().file << " / " << GetParam().exclude;
}

INSTANTIATE_TEST_SUITE_P(Cases, Excluded,
    ::testing::Values(ExcludeCase { "picture.GIF", "gif,jpg,bmp,png", true },
        ExcludeCase { "notes.html", "htm", true }, ExcludeCase { "x.htm", "html", true },
        ExcludeCase { "a.asm", "gif,jpg,bmp,png", false },
        ExcludeCase { "photo.jpg", " gif , jpg ", true },
        ExcludeCase { "README", "gif,,png", false }, ExcludeCase { "README", "gif,", false },
        ExcludeCase { "x.", "gif,", false }, ExcludeCase { "/d.gif/file", "gif", false }));

// ---- the steps -----------------------------------------------------------------------

TEST(LoadSteps, MissingConfigurationWalksAllSeventeenSteps)
{
    TTempDir dir;
    // Neither Gone.cfg nor default.cfg exists, so the steps are built from defaults alone.
    const TConfigResult r = ReadConfigFile(dir.Path("Gone.cfg"));
    const QVector<TLoadStep> steps = LoadConfigSteps(r);
    ASSERT_EQ(steps.size(), 17);
    for (int i = 0; i < steps.size(); ++i) {
        // Number and id both equal the index plus 1. A step with nothing to do stays in the list
        // with runs set to false, so the positions do not shift and the fixed indexes below hold.
        EXPECT_EQ(steps[i].number, i + 1);
        EXPECT_EQ(static_cast<int>(steps[i].id), i + 1);
    }
    EXPECT_TRUE(steps[0].runs);
    EXPECT_EQ(steps[0].message, "Config file Gone.cfg not found, use default!");
    // Names the file used after the fallback, whereas the message of step 1 names the one asked
    // for.
    EXPECT_EQ(steps[1].status, "Load config: default.cfg");
    EXPECT_EQ(steps[1].configPanel, "default.cfg");
    EXPECT_EQ(steps[8].status, "Recompile main script");
    EXPECT_EQ(steps[9].status, "Recompile add_1 script");
    EXPECT_EQ(steps[10].status, "Recompile add_2 script");
    EXPECT_EQ(steps[8].errorText, "Error in script file. Syntax: 1");
    EXPECT_EQ(steps[9].errorText, "Error in script file. Syntax: 2");
    EXPECT_EQ(steps[10].errorText, "Error in script file. Syntax: 3");
    // Macros go with the main script alone; the two add scripts compile without them.
    EXPECT_TRUE(steps[8].withMacros);
    EXPECT_FALSE(steps[9].withMacros);
    EXPECT_FALSE(steps[10].withMacros);
    EXPECT_EQ(steps[9].syntax, (TSyntaxFiles { "std.prl", "std.wrd", "std.epl" }));
    EXPECT_FALSE(steps[11].runs); // no template file
    EXPECT_FALSE(steps[12].runs); // no tools
    EXPECT_FALSE(steps[14].runs); // no plug-in list
    EXPECT_TRUE(steps[14].status.isEmpty());
    EXPECT_EQ(steps[16].status, "Config loaded..");
    EXPECT_EQ(steps[16].configPanel, "default.cfg");
}

TEST(LoadSteps, FoundConfigurationCarriesItsNamesFilesAndStyles)
{
    TTempDir dir;
    // Gives [Syntax1] an empty lang and the plug-in list two dots, so the fallback and the cutting
    // of names show up in the steps.
    dir.Write("A51.CFG",
        "[General]\nName=A51\nPlagInList=wiz.lst.x\n"
        "[Editor]\nStyles1=blue\n"
        "[Syntax]\nprolog=asm51.prl\nlang=asm51.wrd\nepilog=asm51.epl\n"
        "[Syntax1]\nprolog=c51.prl\nlang=\nepilog=c51.epl\n"
        "[ToolsList]\n1=Asm\n");
    dir.Write("a51.tpl", "[main | skeleton]\n\tnop\n");
    const QVector<TLoadStep> steps = LoadConfigSteps(ReadConfigFile(dir.Path("A51.CFG")));
    ASSERT_EQ(steps.size(), 17);
    EXPECT_FALSE(steps[0].runs);
    EXPECT_TRUE(steps[0].message.isEmpty());
    EXPECT_EQ(steps[1].status, "Load config: A51.CFG");
    // The panel shows the name in lower case, while the status line keeps the spelling it was
    // asked for.
    EXPECT_EQ(steps[1].configPanel, "a51.cfg");
    // The empty lang sends syntax 2 to the three main files, so neither c51 name is used.
    EXPECT_EQ(steps[9].syntax, (TSyntaxFiles { "asm51.prl", "asm51.wrd", "asm51.epl" }));
    EXPECT_EQ(steps[9].styles, "blue");
    // The macro path is formed from the stem whether or not the file exists; this test writes
    // none. The template step, by contrast, runs because a51.tpl was found, and carries the name
    // as spelled on disk.
    EXPECT_EQ(steps[8].file, dir.Path("A51.mac"));
    EXPECT_TRUE(steps[9].file.isEmpty());
    for (int i = 8; i <= 10; ++i)
        EXPECT_EQ(steps[i].languageName, "A51");
    EXPECT_TRUE(steps[11].runs);
    EXPECT_EQ(steps[11].file, dir.Path("a51.tpl"));
    EXPECT_TRUE(steps[12].runs);
    EXPECT_TRUE(steps[14].runs);
    EXPECT_EQ(steps[14].status, "Load Plug-Ins");
    // Cut at the first dot and given a new ending: "wiz.lst.x" becomes "wiz.pld".
    EXPECT_EQ(steps[14].file, "wiz.pld");
}

// Builds the result by hand, without a file. A name alone leaves the step off; adding the
// parameter to that same entry turns it on.
TEST(LoadSteps, QuickViewStepRunsOnlyForAnEntryInUse)
{
    TConfigResult r;
    r.config.QuickView[3] = { "Map", "", "", "" };
    EXPECT_FALSE(LoadConfigSteps(r)[4].runs);
    r.config.QuickView[3].par = "$PROJFILW.MAP";
    EXPECT_TRUE(LoadConfigSteps(r)[4].runs);
}

// The index is appended to a fixed prefix without padding, so tool 12 gives "SBR0" and "12", that
// is "SBR012". The digit after "SBR" separates the two kinds: 0 for a tool's button, 1 for its
// help button.
TEST(DynamicItems, NamesAndCaptions)
{
    EXPECT_EQ(QuickViewButtonName(3), "SBQV23");
    EXPECT_EQ(ToolButtonName(0), "SBR00");
    EXPECT_EQ(ToolButtonName(12), "SBR012");
    EXPECT_EQ(ToolHelpButtonName(4), "SBR14");
    EXPECT_EQ(ToolHelpItemCaption("Make"), "Help on Make");
    EXPECT_EQ(ToolHelpButtonCaption("Make"), "Help Make");
    EXPECT_EQ(ButtonText("Listing"), "L");
    EXPECT_EQ(PlugInListFileName("tools"), "tools.pld");
    EXPECT_EQ(PlugInListFileName("a.b.pld"), "a.pld");
}

} // namespace

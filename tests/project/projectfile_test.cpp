// The project file, the derived names and the recorded project state.
#include "projecttestutil.h"

#include "platform/paths.h"
#include "project/projectfile.h"

#include <gtest/gtest.h>

using namespace keldo;
using namespace keldo::test;

namespace
{

// Exercises reading and writing a project file, deriving names from its state, and saving and
// restoring the window list, all on real files in a temporary directory. A typical test writes
// bytes, reads them into a TProjectState and compares either that state or the bytes and keys
// written back. The state carries directory, name, extension and configuration file between calls,
// so it has to be filled by a read, a definition or an initialiser before names are expanded from
// it. ProjectStateTest puts a saved project on disk before each test, since window state is
// neither saved nor restored without one.
const QStringList kExample = {
    QStringLiteral("[PROJECT]"),
    QStringLiteral("Name=BLINKY"),
    QStringLiteral("ProExt=.A51"),
    QStringLiteral("ConfigFile=KEIL51.CFG"),
    QStringLiteral("[PARTS]"),
    QStringLiteral("Main="),
    QStringLiteral("Documents="),
    QStringLiteral("DRIVERS="),
    QStringLiteral("[Documents]"),
    QStringLiteral("README.TXT="),
    QStringLiteral("[DRIVERS]"),
    QStringLiteral("LCD\\LCD.A51="),
    QStringLiteral("[LASTFILES]"),
    QStringLiteral("F1=C:\\WORK\\BLINKY\\LCD\\LCD.A51"),
    QStringLiteral("Tray=Open"),
    QStringLiteral("Tree=Open"),
    QStringLiteral("TreeW=180"),
};

class ProjectFileTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    // The trailing slash matters: file names are appended directly, and projtpath is expected to
    // equal this string exactly.
    QString Dir() const { return tmp.path() + u'/'; }
};

TEST_F(ProjectFileTest, ExampleReadsAndWriteKeepsTheOtherSections)
{
    const QString pro = Dir() + "BLINKY.pro";
    WriteBytes(pro, Crlf(kExample));

    TProjectState st;
    const TResult r = ReadProjectFile(pro, st);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r.Errors().isEmpty());
    EXPECT_EQ(st.projtpath, Dir());
    EXPECT_EQ(st.projname, "BLINKY");
    EXPECT_EQ(st.projext, ".A51");
    EXPECT_EQ(st.configfile, "KEIL51.CFG");
    // The project file name is always built with a small ".pro", while the main file takes the
    // extension from ProExt as it stands.
    EXPECT_EQ(ExpandProjName(st), Dir() + "BLINKY.pro");
    EXPECT_EQ(ExpandProjFileName(st), Dir() + "BLINKY.A51");
    EXPECT_EQ(ExpandNotesNAme(st), Dir() + "BLINKY.txt");

    // The configuration changes; the writer rewrites only [PROJECT], in capitals.
    st.configfile = "sdcc51.cfg";
    // In small letters the expanded name is blinky.pro, but the file on disk is BLINKY.pro.
    // Reading the latter back below shows that the write went to the existing file instead of
    // creating a second one.
    st.projname = "blinky";
    ASSERT_TRUE(WriteProjectFile(ExpandProjName(st), st));
    const QString written = QString::fromUtf8(ReadBytes(pro));
    EXPECT_TRUE(
        written.contains("[PROJECT]\r\nName=BLINKY\r\nProExt=.A51\r\nConfigFile=SDCC51.CFG\r\n"))
        << written.toStdString();
    // The first four lines are the [PROJECT] section. The remaining lines must open the written
    // file unchanged, which means the rewritten section now stands behind them and not in its old
    // place.
    QStringList others = kExample.mid(4);
    EXPECT_TRUE(written.startsWith(others.join("\r\n") + "\r\n")) << written.toStdString();

    TProjectState again;
    ASSERT_TRUE(ReadProjectFile(pro, again));
    EXPECT_EQ(again.projname, "BLINKY");
    EXPECT_EQ(again.configfile, "SDCC51.CFG");
    const TProfileFile p(pro);
    // Keys with an empty value still count as members of a section, so the parts survive although
    // nothing follows their equals sign.
    EXPECT_EQ(p.ReadSection("PARTS"), QStringList({ "Main", "Documents", "DRIVERS" }));
    EXPECT_EQ(p.ReadString("LASTFILES", "TreeW"), "180");
}

TEST_F(ProjectFileTest, NameLosesEveryExtensionAndProExtIsTakenAsWritten)
{
    const QString pro = Dir() + "x.pro";
    // Section and key names are matched without regard to case. From the name both the Windows
    // directory and the two extensions go, leaving BLINKY, whereas the extension gets no dot
    // added. A missing ConfigFile is no failure and reads as empty.
    WriteBytes(pro, Crlf({ "[project]", "name=C:\\OLD\\BLINKY.A51.BAK", "proext=A51" }));
    TProjectState st;
    EXPECT_TRUE(ReadProjectFile(pro, st));
    EXPECT_EQ(st.projname, "BLINKY");
    EXPECT_EQ(st.projext, "A51");
    EXPECT_EQ(st.configfile, "");
}

TEST_F(ProjectFileTest, MissingNameOrExtensionFailsButKeepsWhatWasRead)
{
    const QString pro = Dir() + "x.pro";
    WriteBytes(pro, Crlf({ "[PROJECT]", "Name=BLINKY", "ConfigFile=A.CFG" }));
    TProjectState st;
    // Preset so that the test can tell a cleared field from an untouched one: a missing ProExt
    // must empty the old value, not leave it behind.
    st.projext = ".OLD";
    const TResult r = ReadProjectFile(pro, st);
    EXPECT_FALSE(r);
    // This failure carries no message, so a caller has to test the result itself and cannot rely
    // on the error list.
    EXPECT_TRUE(r.Errors().isEmpty());
    EXPECT_EQ(st.projname, "BLINKY");
    EXPECT_EQ(st.projext, "");
    EXPECT_EQ(st.configfile, "A.CFG");
}

TEST_F(ProjectFileTest, MissingOrInvalidProjectFileReportsInOrder)
{
    TProjectState st;
    const QString missing = Dir() + "none.pro";
    TResult r = ReadProjectFile(missing, st);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.Errors(), QStringList { "Project file: " + missing + " not found" });

    // The name check does not end the read: the invalid character is reported first, then the file
    // is looked up and reported as not found too.
    const QString bad = Dir() + "a<b.pro";
    r = ReadProjectFile(bad, st);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.Errors(),
        QStringList({ "Error in filename: " + bad, "Project file: " + bad + " not found" }));
    EXPECT_TRUE(st.projname.isEmpty());
}

TEST_F(ProjectFileTest, RelativeNameGivesAnAbsoluteProjectDirectory)
{
    // The command line names BLINKY.PRO in the working directory; the project must not
    // follow later changes of it.
    WriteBytes(Dir() + "blinky.pro", Crlf({ "[PROJECT]", "Name=BLINKY", "ProExt=.A51" }));
    // The working directory belongs to the whole process. It is put back before the result is
    // checked, so that a failed read cannot leave later tests running in a deleted directory.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(tmp.path()));
    TProjectState st;
    const bool ok = bool(ReadProjectFile("BLINKY.PRO", st));
    QDir::setCurrent(before);
    EXPECT_TRUE(ok);
    EXPECT_EQ(st.projtpath, Dir());
    // Resolved after the directory was switched back, so this only works with an absolute path. It
    // also maps the capitals of the name to the small letters on disk.
    EXPECT_EQ(ResolveProjectPath(ExpandProjName(st)), Dir() + "blinky.pro");
}

TEST_F(ProjectFileTest, LongValuesAreCutToTheCapacity)
{
    const QString pro = Dir() + "x.pro";
    // Over-long values are shortened silently and the read still succeeds. The dot counts towards
    // the limit: the extension is 101 characters long here and keeps the dot and 79 letters.
    WriteBytes(pro,
        Crlf({ "[PROJECT]", "Name=" + QString(100, u'N'), "ProExt=." + QString(100, u'E'),
            "ConfigFile=" + QString(100, u'C') }));
    TProjectState st;
    ASSERT_TRUE(ReadProjectFile(pro, st));
    EXPECT_EQ(st.projname.size(), 80);
    EXPECT_EQ(st.projext.size(), 80);
    EXPECT_EQ(st.configfile.size(), 80);
}

TEST(ValidateFileName, RejectsTheSixCharactersAndTheEmptyName)
{
    // An empty result means the name is valid; otherwise the result is the message itself, ending
    // in the name as given.
    for (const QString bad : { "a<b", "a>b", "a\"b", "a[b", "a]b", "a|b", "" })
        EXPECT_EQ(ValidateFileName(bad), "Error in filename: " + bad) << bad.toStdString();
    // Only characters are judged here, not existence. Drive colons, both kinds of slash, blanks,
    // parentheses and even the asterisk pass.
    for (const QString good : { "a.c", "C:\\WORK\\A B.A51", "/tmp/x(1).inc", "a*b" })
        EXPECT_EQ(ValidateFileName(good), "") << good.toStdString();
}

TEST(StripExtensions, EveryExtensionGoesAndThePathOnRequest)
{
    // The cut is made at the first dot after the last separator, so the dot in the directory
    // "/a.b/" is left alone and ".hidden" becomes empty. Both slash and backslash count as
    // separators.
    struct Case {
        const char *in;
        bool withPath;
        const char *out;
    } cases[] = {
        { "A.B.C", false, "A" },
        { "C:\\WORK\\BLINKY.A51.BAK", false, "BLINKY" },
        { "C:\\WORK\\BLINKY.A51.BAK", true, "C:\\WORK\\BLINKY" },
        { "/a.b/c", true, "/a.b/c" },
        { "noext", false, "noext" },
        { ".hidden", false, "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(StripExtensions(c.in, c.withPath), c.out) << c.in;
}

TEST(StripProjectPath, LeadingProjectDirectoryOnlyWithoutRegardToCase)
{
    TProjectState st;
    st.projtpath = "/home/u/Blinky/";
    // The remainder comes back in capitals with forward slashes, whichever separators went in.
    // StoredMemberName below gives the backslash form that project files hold.
    EXPECT_EQ(StripProjectPath("/home/u/Blinky/lcd/lcd.a51", st), "LCD/LCD.A51");
    EXPECT_EQ(StripProjectPath("/HOME/U/BLINKY/main.c", st), "MAIN.C");
    EXPECT_EQ(StripProjectPath("\\home\\u\\blinky\\sub\\x.c", st), "SUB/X.C");
    // Only a leading project directory is removed, not one further inside.
    EXPECT_EQ(StripProjectPath("/x/home/u/Blinky/a.c", st), "/X/HOME/U/BLINKY/A.C");
    EXPECT_EQ(StoredMemberName("lcd/lcd.a51"), "LCD\\LCD.A51");
}

TEST_F(ProjectFileTest, SaveProjectFileAsksBeforeOverwriting)
{
    // The name on disk keeps this mixed case, giving Blinky.pro, while the values inside the file
    // are written in capitals.
    TProjectState st { Dir(), "Blinky", ".a51", {}, "keil51.cfg" };
    QStringList asked;
    auto no = [&](const QString &q) {
        asked << q;
        return false;
    };
    auto yes = [&](const QString &q) {
        asked << q;
        return true;
    };

    EXPECT_TRUE(SaveProjectFile(st, no)); // no file yet: no question
    EXPECT_TRUE(asked.isEmpty());
    const QString pro = Dir() + "Blinky.pro";
    const QByteArray first = ReadBytes(pro);
    EXPECT_TRUE(first.contains("Name=BLINKY\r\nProExt=.A51\r\nConfigFile=KEIL51.CFG"));

    st.configfile = "other.cfg";
    // Refusing makes the save return false and leaves the file byte for byte as it was, although
    // the state has already changed in memory.
    EXPECT_FALSE(SaveProjectFile(st, no));
    EXPECT_EQ(asked, QStringList { "Project file exists, Overwrite ?" });
    EXPECT_EQ(ReadBytes(pro), first);

    EXPECT_TRUE(SaveProjectFile(st, yes));
    EXPECT_TRUE(ReadBytes(pro).contains("ConfigFile=OTHER.CFG"));
    // Exactly one file may remain: no temporary file and no second spelling such as BLINKY.pro.
    EXPECT_EQ(QDir(Dir()).entryList(QDir::Files), QStringList { "Blinky.pro" });
}

TEST_F(ProjectFileTest, WriteFailureCarriesTheProfileMessage)
{
    // The writer does not create missing directories, which makes this a dependable way to provoke
    // a write failure.
    TProjectState st { Dir() + "missing-dir/", "A", ".C", {}, {} };
    const TResult r = WriteProjectFile(ExpandProjName(st), st);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.Errors(), QStringList { "Unable to write to " + ExpandProjName(st) });
}

// ---- Project state ----

class ProjectStateTest : public ProjectFileTest
{
protected:
    TProjectState st;
    void SetUp() override
    {
        st = TProjectState { Dir(), "BLINKY", ".A51", {}, "KEIL51.CFG" };
        // The main file is in small letters while the state has capitals, so recognising it during
        // a restore depends on matching without regard to case.
        WriteBytes(Dir() + "blinky.a51", "main\n");
        ASSERT_TRUE(WriteProjectFile(ExpandProjName(st), st));
    }
    void Touch(const QString &name) { WriteBytes(Dir() + name, "x\n"); }
    // Replaces the whole section, so a test sees just the entries it lists. Each line is split at
    // its first equals sign; "F3=" therefore stores an empty value, and later equals signs stay in
    // the value.
    void WriteLastFiles(const QStringList &lines)
    {
        TProfileFile p(ExpandProjName(st));
        p.EraseSection("LASTFILES");
        for (const QString &l : lines)
            p.WriteString("LASTFILES", l.section(u'=', 0, 0), l.section(u'=', 1));
        // A failing ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(p.Save());
    }
};

TEST_F(ProjectStateTest, TwentyFiveWindowsWriteTwentyFiveKeysAndTwentyAreRead)
{
    TWindowSnapshot snap;
    for (int i = 1; i <= 25; ++i) {
        // Padded to two digits, giving f01.c to f25.c.
        const QString name = QStringLiteral("f%1.c").arg(i, 2, 10, QChar(u'0'));
        Touch(name);
        snap.files << Dir() + name;
    }
    snap.trayHeight = 120;
    snap.treePanelWidth = 31;
    snap.treeStripWidth = 20;
    snap.rememberedTreeW = 180;
    ASSERT_TRUE(SaveProjectState(st, snap));

    const TProfileFile p(ExpandProjName(st));
    // 25 window keys plus Tray, Tree and TreeW. All windows are written, but reading stops at F20.
    EXPECT_EQ(p.ReadSection("LASTFILES").size(), 28);
    EXPECT_EQ(p.ReadString("LASTFILES", "F25"), (Dir() + "f25.c").toUpper());
    EXPECT_EQ(p.ReadString("LASTFILES", "Tray"), "Open");
    EXPECT_EQ(p.ReadString("LASTFILES", "Tree"), "Open"); // 31 > 20 + 10
    EXPECT_EQ(p.ReadString("PROJECT", "Name"), "BLINKY"); // other sections stay

    const TRestorePlan plan = RestoreProjectState(st);
    ASSERT_TRUE(plan.applies);
    ASSERT_EQ(plan.steps.size(), 20);
    // F20 first, F1 last, resolved to the files as they exist (lower case).
    EXPECT_EQ(plan.steps.front().file, Dir() + "f20.c");
    EXPECT_EQ(plan.steps.back().file, Dir() + "f01.c");
    EXPECT_TRUE(plan.trayOpen);
    EXPECT_TRUE(plan.treeOpen);
    EXPECT_EQ(plan.treeW, 180);
}

TEST_F(ProjectStateTest, TrayAndTreeClosedAtTheBoundaries)
{
    TWindowSnapshot snap;
    snap.files << ""; // an untitled window writes an empty value
    snap.trayHeight = 0;
    // The tree counts as open only when the panel is more than 10 wider than the strip. Here 30
    // equals 20 + 10, so it is closed; the test above uses 31.
    snap.treePanelWidth = 30;
    snap.treeStripWidth = 20;
    ASSERT_TRUE(SaveProjectState(st, snap));
    const TProfileFile p(ExpandProjName(st));
    // The default "missing" tells a key with an empty value from a key that is absent.
    EXPECT_EQ(p.ReadString("LASTFILES", "F1", "missing"), "");
    EXPECT_EQ(p.ReadString("LASTFILES", "Tray"), "Close");
    EXPECT_EQ(p.ReadString("LASTFILES", "Tree"), "Close");
    EXPECT_EQ(p.ReadString("LASTFILES", "TreeW"), "20");
}

TEST_F(ProjectStateTest, RestoreSkipsEmptyMissingMainAndInvalidEntries)
{
    Touch("one.c");
    Touch("two.c");
    Touch("notes.TXT");
    Touch("map.lst");
    // F3 is empty, F4 does not exist, and F6 and F9 both name the main file, in different
    // spellings; these four yield no step. F7 has an invalid character and yields a step that
    // carries an error.
    WriteLastFiles({ "F1=" + (Dir() + "one.c").toUpper(), "F2=" + (Dir() + "two.c").toUpper(),
        "F3=", "F4=" + Dir() + "gone.c", "F5=" + Dir() + "NOTES.TXT",
        "F6=" + ExpandProjFileName(st), "F7=" + Dir() + "a|b.c", "F8=" + Dir() + "MAP.LST",
        "F9=" + (Dir() + "BLINKY.A51").toUpper(), "Tray=open", "TreeW=wide" });
    const TRestorePlan plan = RestoreProjectState(st);
    ASSERT_TRUE(plan.applies);
    QStringList seen;
    for (const TRestoreStep &s : plan.steps)
        seen << (s.error.isEmpty() ? FileNamePart(s.file) + (s.bySyntax ? "" : " plain")
                                   : "error: " + s.error);
    // Steps run from the highest number down to F1. The .lst and .TXT files are marked as not
    // opened by syntax.
    EXPECT_EQ(seen,
        QStringList({ "map.lst plain", "error: Error in filename: " + Dir() + "a|b.c",
            "notes.TXT plain", "two.c", "one.c" }));
    EXPECT_FALSE(plan.trayOpen); // only "Open" opens
    EXPECT_FALSE(plan.treeOpen);
    EXPECT_EQ(plan.treeW, 20); // not a number
}

TEST_F(ProjectStateTest, NothingWithoutAProjectFile)
{
    // The directory does hold BLINKY.pro, so it is the project's own file that counts. Saving must
    // fail without creating OTHER.pro.
    TProjectState none { Dir(), "OTHER", ".A51", {}, {} };
    EXPECT_FALSE(RestoreProjectState(none).applies);
    EXPECT_FALSE(SaveProjectState(none, TWindowSnapshot {}));
    EXPECT_FALSE(QFileInfo::exists(Dir() + "OTHER.pro"));
}

TEST(RestoredTrayHeight, QuarterOfTheUsableHeightUnlessTaller)
{
    // (803 - 3) / 4 = 200 is the least height given: 250 is kept, and 199 is raised to 200.
    EXPECT_EQ(RestoredTrayHeight(803, 3, 0), 200);
    EXPECT_EQ(RestoredTrayHeight(803, 3, 250), 250);
    EXPECT_EQ(RestoredTrayHeight(803, 3, 199), 200);
}

// ---- Open File As Project, Define ----

TEST_F(ProjectFileTest, OpenFileAsProjectMakesAProjectInPlaceWithoutAsking)
{
    const QString main = Dir() + "blinky.a51";
    WriteBytes(main, "x\n");
    WriteBytes(
        Dir() + "BLINKY.pro", Crlf({ "[PROJECT]", "Name=OLD", "ProExt=.OLD", "[PARTS]", "Main=" }));
    // Of the previous project only the configuration file carries over into the new one;
    // directory, name and extension are replaced.
    TProjectState st { "/elsewhere/", "PREV", ".C", {}, "keil51.cfg" };
    const TOpenAsProject r = OpenFileAsProject(main, "A51", st);
    ASSERT_EQ(r.kind, TOpenAsProject::MadeProject);
    EXPECT_TRUE(r.errors.isEmpty());
    EXPECT_EQ(st.projname, "BLINKY");
    EXPECT_EQ(st.projext, ".A51");
    EXPECT_EQ(st.projtpath, Dir());
    const TProfileFile p(Dir() + "BLINKY.pro");
    // The existing project file was updated, not replaced: its old name is overwritten while
    // [PARTS] remains.
    EXPECT_EQ(p.ReadString("PROJECT", "Name"), "BLINKY");
    EXPECT_EQ(p.ReadString("PROJECT", "ConfigFile"), "KEIL51.CFG");
    EXPECT_TRUE(p.SectionExists("PARTS"));
    EXPECT_EQ(ResolveProjectPath(ExpandProjFileName(st)), main);
}

TEST(OpenProjectKind, ExtensionInSmallLettersDecides)
{
    // A name without an extension counts as a project. Dots in directory names have no say, as the
    // last case shows with "/p.pro/".
    EXPECT_EQ(OpenProjectKind("/p/BLINKY"), TOpenKind::Project);
    EXPECT_EQ(OpenProjectKind("/p/blinky.PRO"), TOpenKind::Project);
    EXPECT_EQ(OpenProjectKind("/p.d/README.Txt"), TOpenKind::PlainText);
    EXPECT_EQ(OpenProjectKind("/p/x.diz"), TOpenKind::PlainText);
    EXPECT_EQ(OpenProjectKind("/p.pro/main.a51"), TOpenKind::Source);
}

TEST(OpenFileAsProject, ExtensionDecides)
{
    // The file's extension is put in capitals before the comparison but the default is not, so
    // "a51" as default never matches, while "A51" matches blinky.a51 in the test above.
    struct Case {
        const char *name;
        const char *defExt;
        TOpenAsProject::Kind kind;
    } cases[] = {
        { "/p/blinky.pro", "A51", TOpenAsProject::LoadProject },
        { "/p/blinky.PROX", "A51", TOpenAsProject::LoadProject }, // cut to 4 characters
        { "/p/blinky.c", "A51", TOpenAsProject::NotValidType },
        { "/p/blinky.a51", "a51", TOpenAsProject::NotValidType }, // compared exactly
        { "/p/a|b.a51", "A51", TOpenAsProject::Invalid },
    };
    for (const Case &c : cases) {
        TProjectState st { "/old/", "OLD", ".X", {}, {} };
        const TOpenAsProject r = OpenFileAsProject(c.name, c.defExt, st);
        EXPECT_EQ(r.kind, c.kind) << c.name;
        EXPECT_EQ(st.projname, "OLD") << c.name; // nothing changes but the made project
    }
}

TEST_F(ProjectFileTest, DefineKeepsCaseAndTheDefinedProjectReadsBack)
{
    const QString main = Dir() + "Blinky.v2.A51";
    WriteBytes(main, "x\n");
    EXPECT_EQ(DefineQuestion(main),
        "Do you want to set current file \"Blinky.v2.A51\" as MAIN PROJECT FILE ?");
    TProjectState st;
    st.configfile = "keil51.cfg";
    // The name ends at the first dot and the extension starts at the last one, so ".v2" appears in
    // neither.
    DefineProjectGlobals(main, st);
    EXPECT_EQ(st.projtpath, Dir());
    EXPECT_EQ(st.projname, "Blinky");
    EXPECT_EQ(st.projext, ".A51");
    // No question function is needed because Blinky.pro does not exist yet.
    ASSERT_TRUE(SaveProjectFile(st, nullptr));

    // LoadProject then reads projtpath + projname + ".pro" back: names come in capitals
    // and still find the files made here in mixed case.
    TProjectState loaded;
    ASSERT_TRUE(ReadProjectFile(st.projtpath + st.projname + ".pro", loaded));
    EXPECT_EQ(loaded.projname, "BLINKY");
    EXPECT_EQ(ResolveProjectPath(ExpandProjName(loaded)), Dir() + "Blinky.pro");
}

} // namespace

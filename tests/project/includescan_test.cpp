// The include scan: line rules, the tree with repetition, second process and parts, and
// the look-up of tree names.
#include "projecttestutil.h"

#include "platform/paths.h"
#include "project/includescan.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace keldo;
using namespace keldo::test;

namespace
{

// The shorter string stands first on purpose. The configured order decides, so "$INCLUDE_NOTES
// (x)" is matched by INCLUDE and leaves "_NOTES (x)". Empty slots match nothing.
const QStringList kTree = { "INCLUDE", "INCLUDE_NOTES", "", "", "", "" };
const QStringList kCancel = { "//", ";", "", "", "", "" };

// ---- Line rules ----

struct LineCase {
    // Names the rule under test and is printed when a check on the row fails.
    const char *what;
    QString line;
    QStringList treeStrings;
    QStringList cancel;
    bool taken;
    QString text; // the rewritten line when taken
    QString proj2name; // after the call (starts as "OLD")
};

class TakeIncludeLineTest : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(TakeIncludeLineTest, RewritesTheLine)
{
    const LineCase &c = GetParam();
    // The call rewrites the line and the second project's name in place, so both start as local
    // copies of the constant parameter.
    QString line = c.line;
    QString proj2 = "OLD";
    const bool taken = TakeIncludeLine(line, Settings(c.treeStrings, c.cancel), proj2);
    EXPECT_EQ(taken, c.taken) << c.what;
    // For a line that is not taken the text is not compared, so those rows leave it empty.
    if (c.taken) {
        EXPECT_EQ(line, c.text) << c.what;
    }
    EXPECT_EQ(proj2, c.proj2name) << c.what;
}

// A tree string at the very first character rejects the line, which is why "#include" fails on
// "#include <stdio.h>" and "include" succeeds. What follows the match is cut at a cancel delimiter
// and trimmed of spaces, not of tabs. %ADD% is tested before the delimiters: "; %ADD% SECOND
// flags" is taken although it starts with a comment sign, and its word becomes proj2name. With no
// word after it, %ADD% empties proj2name.
INSTANTIATE_TEST_SUITE_P(SampleLines, TakeIncludeLineTest,
    ::testing::Values(LineCase { "1: assembler include control", "$INCLUDE (REG51.INC)", kTree,
                          kCancel, true, "(REG51.INC)", "OLD" },
        LineCase { "2: #include at the first character is no include line", "#include <stdio.h>",
            { "#include" }, kCancel, false, "", "OLD" },
        LineCase { "2: include behind the number sign", "#include <stdio.h>", { "include" },
            kCancel, true, "<stdio.h>", "OLD" },
        LineCase { "3: comment after the name is cut", "#include <a.h> // old", { "include" },
            { "//" }, true, "<a.h>", "OLD" },
        LineCase {
            "4: commented out", "// #include <a.h>", { "include" }, { "//" }, false, "", "OLD" },
        LineCase { "5: a tab is not trimmed", "#include\t<a.h>", { "include" }, kCancel, true,
            "\t<a.h>", "OLD" },
        LineCase { "6: the first tree string in the configured order decides", "$INCLUDE_NOTES (x)",
            kTree, kCancel, true, "_NOTES (x)", "OLD" },
        LineCase { "6: with the longer string first", "$INCLUDE_NOTES (x)",
            { "INCLUDE_NOTES", "INCLUDE" }, kCancel, true, "(x)", "OLD" },
        LineCase { "7: second process before the cancel delimiters", "; %ADD% SECOND  flags", kTree,
            kCancel, true, "SECOND *SECOND PROCESS*; flags", "SECOND" },
        LineCase { "8: module line without include", "MODULE BLINKY ; main", kTree, kCancel, false,
            "", "OLD" },
        LineCase {
            "9: commented module line", "; MODULE BLINKY", kTree, kCancel, false, "", "OLD" },
        LineCase { "case is ignored, spaces trimmed", "$include   (a.inc)   ", kTree, kCancel, true,
            "(a.inc)", "OLD" },
        LineCase { "the first tree string at position 1 rejects the line although another follows",
            "INCLUDE $INCLUDE_NOTES (x)", { "INCLUDE", "NOTES" }, kCancel, false, "", "OLD" },
        LineCase { "an empty include text is still an include", "$INCLUDE", kTree, kCancel, true,
            "", "OLD" },
        LineCase { "empty tree strings are ignored", "$INCLUDE (a)", { "", "", "" }, {}, false, "",
            "OLD" },
        LineCase {
            "no word after %ADD%", "%ADD%", kTree, kCancel, true, " *SECOND PROCESS*; ", "" },
        LineCase { "%ADD% behind a ; after it is not taken", "x %ADD% A ; B", kTree, {}, false, "",
            "OLD" },
        LineCase { "%ADD% reads at most 20 characters", "; %add% LONGNAMELONGNAMELONGNAME more",
            kTree, kCancel, true, "LONGNAMELONGNAMELONG *SECOND PROCESS*; ",
            "LONGNAMELONGNAMELONG" }));

// The alphabet row is cut after T, the twentieth letter. "NAME MODULE" yields nothing because no
// text follows the keyword.
TEST(GetModuleName, KeywordRuleAndTwentyCharacters)
{
    struct Case {
        const char *line;
        const char *module;
    } cases[] = {
        { "MODULE BLINKY ; main", "" }, // the ";" stands after MODULE
        { "; MODULE BLINKY", "BLINKY" }, // the ";" stands before it
        { "MODULE BLINKY", "BLINKY" },
        { "  module   x", "  x" }, // one character skipped, nothing trimmed
        { "NAME MODULE", "" },
        { "MODULE ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRST" },
        { "// MODULE Main", "Main" }, // case of the name kept
        { "no keyword", "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetModuleName(c.line), c.module) << c.line;
}

// The second argument is a set of characters and not a pair of brackets: each one is removed
// wherever it occurs. Backslashes and unlisted brackets stay.
TEST(StripFileDelimiters, RemovesEveryDelimiterCharacter)
{
    EXPECT_EQ(StripFileDelimiters("<a.h>", "\"<>"), "a.h");
    EXPECT_EQ(StripFileDelimiters("\"lcd\\lcd.h\"", "\"<>"), "lcd\\lcd.h");
    EXPECT_EQ(StripFileDelimiters("(REG51.INC)", "\"<>"), "(REG51.INC)");
    EXPECT_EQ(StripFileDelimiters("(REG51.INC)", "()"), "REG51.INC");
}

TEST(TreeSettings, FromConfigurationWithDefaults)
{
    QTemporaryDir tmp;
    const QString cfg = tmp.path() + "/a.cfg";
    // Each entry exercises one rule: TreeStr1 is absent, 50 characters exceed the limit of 40,
    // seven semicolons exceed the limit of five, and Delimetr is present but empty.
    WriteBytes(cfg,
        Crlf({ "[General]", "TreeStr0=INCLUDE", "TreeStr2=" + QString(50, u'X'), "BrDelim1=;;;;;;;",
            "Delimetr=", "Expanded=1", "SearchDirs=/a;/b" }));
    const TTreeSettings s = TTreeSettings::FromProfile(TProfileFile(cfg));
    EXPECT_EQ(s.treeStrings, QStringList({ "INCLUDE", "", QString(40, u'X'), "", "", "" }));
    EXPECT_EQ(s.cancelDelims[1], ";;;;;");
    // An empty value falls back to the default just as an absent key does; excludeExt below shows
    // the absent case.
    EXPECT_EQ(s.fileDelims, "\"<>");
    EXPECT_TRUE(s.expanded);
    EXPECT_EQ(s.searchDirs, "/a;/b");
    EXPECT_EQ(s.excludeExt, "gif,jpg,bmp,png");
}

// ---- Trees ----

class TreeTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    TProjectState st;
    // The round brackets are among the file delimiters so that "(A.INC)" is stripped to A.INC.
    // Tests for C sources replace these settings.
    TTreeSettings settings = Settings(kTree, kCancel, "()\"<>");

    // The project is M.A51 in a fresh directory. The path must end in a slash because file names
    // are appended to it directly.
    void SetUp() override { st = TProjectState { tmp.path() + u'/', "M", ".A51", {}, {} }; }
    QString Dir() const { return st.projtpath; }
    void File(const QString &name, const QStringList &lines)
    {
        WriteBytes(Dir() + name, (lines.join("\n") + "\n").toUtf8());
    }
    QString Dump(const TProjectTree &t) const { return DumpTree(t, Dir()); }
};

// A new node is compared with its ancestors except the root and its direct parent. The second
// (A.INC) has only those two above it and passes; the third finds the first one and is marked, and
// its file is not scanned again.
TEST_F(TreeTest, SelfInclusionShowsTwiceThenMarksTheThird)
{
    File("M.A51", { "$INCLUDE (A.INC)" });
    File("A.INC", { "$INCLUDE (A.INC)" });
    const TProjectTree t = BuildIncludeTree(st, settings);
    EXPECT_EQ(Dump(t),
        "<proj>/M.A51\n"
        "  (A.INC)\n"
        "    (A.INC)\n"
        "      (A.INC)  [repeated]\n");
    EXPECT_TRUE(t.errors.isEmpty());
}

// COMMON.INC appears under B.INC and C.INC without a mark, because only ancestors count and not
// nodes on other branches. The second X.INC is marked at once, since the first one is its
// grandparent.
TEST_F(TreeTest, SharedHeaderUnderEachIncluderAndRepetitionOnlyAlongABranch)
{
    File("M.A51", { "$INCLUDE (B.INC)", "$INCLUDE (C.INC)", "$INCLUDE (X.INC)" });
    File("B.INC", { "$INCLUDE (COMMON.INC)" });
    File("C.INC", { "$INCLUDE (COMMON.INC)" });
    File("COMMON.INC", { "$INCLUDE (LEAF.INC)" });
    File("LEAF.INC", { "nothing" });
    File("X.INC", { "$INCLUDE (Y.INC)" });
    File("Y.INC", { "$INCLUDE (X.INC)" });
    const TProjectTree t = BuildIncludeTree(st, settings);
    EXPECT_EQ(Dump(t),
        "<proj>/M.A51\n"
        "  (B.INC)\n"
        "    (COMMON.INC)\n"
        "      (LEAF.INC)\n"
        "  (C.INC)\n"
        "    (COMMON.INC)\n"
        "      (LEAF.INC)\n"
        "  (X.INC)\n"
        "    (Y.INC)\n"
        "      (X.INC)  [repeated]\n");
    // The second occurrence of a shared header must carry its file path as well, not just its
    // text.
    EXPECT_EQ(t.nodes.front().children[1].children[0].file, Dir() + "COMMON.INC");
}

// The module line is read before the include, so each ancestor already reads "(A.INC) (AMOD)" when
// the new child "(A.INC)" is compared with it. The texts differ, the cycle goes unseen, and only
// kMaxTreeDepth stops it.
TEST_F(TreeTest, ModuleSuffixHidesACycleUntilTheDepthLimit)
{
    File("M.A51", { "; MODULE MAIN", "$INCLUDE (A.INC)" });
    File("A.INC", { "; MODULE AMOD", "$INCLUDE (A.INC)" });
    const TProjectTree t = BuildIncludeTree(st, settings);
    const TTreeNode *n = &t.nodes.front();
    EXPECT_EQ(n->text, Dir() + "M.A51 (MAIN)");
    int depth = 0;
    while (!n->children.empty()) {
        n = &n->children.front();
        ++depth;
        EXPECT_EQ(n->depth, depth);
        EXPECT_EQ(n->repeated, depth > kMaxTreeDepth) << depth;
        // The node past the limit is marked and not read, so its module line is not seen and its
        // text has no suffix.
        EXPECT_EQ(n->text, depth > kMaxTreeDepth ? "(A.INC)" : "(A.INC) (AMOD)") << depth;
    }
    EXPECT_EQ(depth, kMaxTreeDepth + 1);
}

TEST_F(TreeTest, AModuleLineAfterTheIncludeDoesNotYetCount)
{
    // The ancestor's suffix is appended only when its module line is read, so at the time
    // of the test the texts are still equal.
    File("M.A51", { "$INCLUDE (A.INC)" });
    File("A.INC", { "$INCLUDE (A.INC)", "; MODULE AMOD" });
    const TProjectTree t = BuildIncludeTree(st, settings);
    // The suffixes show in the finished tree because each scan goes on after the include and reads
    // its module line then.
    EXPECT_EQ(Dump(t),
        "<proj>/M.A51\n"
        "  (A.INC) (AMOD)\n"
        "    (A.INC) (AMOD)\n"
        "      (A.INC)  [repeated]\n");
}

TEST_F(TreeTest, SecondProcessSetsProj2nameAndIsScannedWithoutExtension)
{
    File("M.A51", { "; %ADD% SECOND  flags", "$INCLUDE (A.INC)" });
    // The node's text is cut at the asterisk, so the scan opens SECOND as written.
    // ExpandProj2FileName does add the extension, and no SECOND.A51 is made here.
    File("SECOND", { "$INCLUDE (S.INC)" });
    File("S.INC", { "x" });
    File("A.INC", { "x" });
    // A value is set beforehand so that the overwriting by the scan can be seen.
    st.proj2name = "OLD";
    const TProjectTree t = BuildIncludeTree(st, settings);
    EXPECT_EQ(Dump(t),
        "<proj>/M.A51\n"
        "  SECOND *SECOND PROCESS*; flags\n"
        "    (S.INC)\n"
        "  (A.INC)\n");
    EXPECT_EQ(t.nodes.front().children.front().kind, TTreeNode::SecondProcess);
    EXPECT_EQ(st.proj2name, "SECOND");
    EXPECT_EQ(ExpandProj2FileName(st), Dir() + "SECOND.A51");

    // A build without %ADD% keeps the value.
    File("M.A51", { "$INCLUDE (A.INC)" });
    BuildIncludeTree(st, settings);
    EXPECT_EQ(st.proj2name, "SECOND");
}

// An invalid name and a missing file are treated differently: both leave a leaf, but only the
// invalid name adds a message, once for each occurrence. That gives two equal messages here and
// none for gone.h.
TEST_F(TreeTest, InvalidAndMissingNamesStayLeavesAndTheBuildGoesOn)
{
    settings.fileDelims = "\"<>";
    settings.treeStrings = { "include" };
    settings.cancelDelims = { "//" };
    File("M.A51",
        { "#include <a|b.h>", "#include \"gone.h\"", "#include \"ok.h\"", "#include <a|b.h>" });
    File("ok.h", { "#include <inner.h>" });
    const TProjectTree t = BuildIncludeTree(st, settings);
    EXPECT_EQ(Dump(t),
        "<proj>/M.A51\n"
        "  <a|b.h>\n"
        "  \"gone.h\"\n"
        "  \"ok.h\"\n"
        "    <inner.h>\n"
        "  <a|b.h>\n");
    const QString err = "Error in filename: " + Dir() + "a|b.h";
    EXPECT_EQ(t.errors, QStringList({ err, err }));
    EXPECT_FALSE(t.aborted);
}

// Clearing the name alone is enough, although the directory and the extension are still set.
TEST_F(TreeTest, NoProjectGivesNoTree)
{
    st.projname.clear();
    EXPECT_TRUE(BuildProjectTree(st, settings).IsEmpty());
}

TEST_F(TreeTest, PartNodesFollowTheIncludeTree)
{
    File("M.A51", { "x" });
    WriteBytes(Dir() + "lcd/lcd.a51", "x\n");
    // The part "drivers" has to find its section [DRIVERS] in spite of the case. Main gets no
    // node, so its entry IGNORED must not appear in the tree.
    WriteBytes(Dir() + "M.pro",
        Crlf({ "[PROJECT]", "Name=M", "ProExt=.A51", "[PARTS]",
            "Main=", "Documents=", "drivers=", "[Documents]", "README.TXT=", "[DRIVERS]",
            "LCD\\LCD.A51=", "LCD\\GONE.A51=", "[Main]", "IGNORED=" }));
    settings.expanded = true;
    const TProjectTree t = BuildProjectTree(st, settings);
    // Part names are shown in capitals, while their files are shown in lower case with forward
    // slashes.
    EXPECT_EQ(Dump(t),
        "<proj>/M.A51\n"
        "* DOCUMENTS\n"
        "  * readme.txt\n"
        "* DRIVERS\n"
        "  * lcd/lcd.a51\n"
        "  * lcd/gone.a51\n");
    EXPECT_TRUE(t.expanded);
    EXPECT_EQ(t.nodes[2].children[0].file, Dir() + "lcd/lcd.a51");
    // A part file that does not exist keeps its node, with an empty path.
    EXPECT_EQ(t.nodes[2].children[1].file, "");
    EXPECT_EQ(t.nodes[1].kind, TTreeNode::Part);
}

TEST_F(TreeTest, WindowsFileWithCrLfAndLoneCrLineEnds)
{
    // The three lines end in CR LF, in a lone CR and in nothing at all. Each must count as a line
    // of its own.
    WriteBytes(Dir() + "M.A51", "$INCLUDE (A.INC)\r\n$INCLUDE (B.INC)\r$INCLUDE (C.INC)");
    const TProjectTree t = BuildIncludeTree(st, settings);
    EXPECT_EQ(Dump(t), "<proj>/M.A51\n  (A.INC)\n  (B.INC)\n  (C.INC)\n");
}

TEST_F(TreeTest, LinesAreReadAsAtMost255Characters)
{
    // The include text is 16 characters long. Behind 230 spaces it ends at 246 and fits; behind
    // 250 spaces only "$INCL" lies within the first 255 characters, so no tree string is found.
    File("M.A51",
        { QString(230, u' ') + "$INCLUDE (A.INC)", QString(250, u' ') + "$INCLUDE (B.INC)" });
    const TProjectTree t = BuildIncludeTree(st, settings);
    EXPECT_EQ(Dump(t), "<proj>/M.A51\n  (A.INC)\n");
}

TEST_F(TreeTest, TreeStringsAtEveryAlignmentAndCase)
{
    // Long files are searched many bytes at a time: every offset and spelling must be found,
    // and near misses must not be.
    settings.treeStrings = { "include", "%ext%" };
    settings.cancelDelims = { "//" };
    QStringList lines, expected;
    // A fixed seed gives the same mix of capitals on each run, so a failure can be repeated.
    QRandomGenerator rng(7);
    for (int k = 0; k < 70; ++k) {
        QString word = "include";
        for (QChar &c : word)
            if (rng.bounded(2))
                c = c.toUpper();
        // The number sign keeps the word off the first character even when k is 0, where a match
        // would reject the line.
        lines << QString(k, u' ') + "#" + word + QString(" <f%1.h>").arg(k);
        expected << QString("  <f%1.h>").arg(k);
        // None of these may give a node: two words lack a letter, and the complete one stands
        // behind the cancel delimiter.
        lines << QString(k % 17, u'x') + "#includ <no.h> #nclude <no.h> // #include <no.h>";
        // The second tree string is mixed in on seven lines, for k = 0, 10 and so on up to 60. The
        // letter a serves the same end as the number sign above.
        if (k % 10 == 0) {
            lines << QString(k, u'-') + "a%EXT%" + QString("(e%1)").arg(k);
            expected << QString("  (e%1)").arg(k);
        }
    }
    File("M.A51", lines);
    const TProjectTree t = BuildIncludeTree(st, settings);
    EXPECT_EQ(Dump(t), "<proj>/M.A51\n" + expected.join("\n") + "\n");
}

TEST_F(TreeTest, NamesInAnotherCaseResolveAsThePathLookUpDoes)
{
    // The build lists each directory once; it must pick what the one-off look-up picks.
    WriteBytes(Dir() + "Dup.h", "x\n");
    WriteBytes(Dir() + "DUP.H", "x\n");
    WriteBytes(Dir() + "sub/inner.h", "x\n");
    WriteBytes(Dir() + "SUB", "a file beside the directory\n");
    WriteBytes(Dir() + "Lib/Deep/Only.h", "x\n");
    const QStringList names = { "dUP.h", "Dup.h", "DUP.H", "sub", "Sub", "SUB/INNER.H",
        "lib\\deep\\only.H", "LIB/DEEP/", "lib/none.h", "lib/../dup.h" };
    QStringList lines;
    for (const QString &n : names)
        lines << "$INCLUDE (" + n + ")";
    File("M.A51", lines);
    const TProjectTree t = BuildIncludeTree(st, settings);
    const std::vector<TTreeNode> &kids = t.nodes.front().children;
    // The loop below indexes the children by the position of the name, so the counts must agree
    // first.
    ASSERT_EQ(kids.size(), size_t(names.size()));
    for (int i = 0; i < names.size(); ++i) {
        QString expected = ResolveExistingPath(Dir() + names[i]);
        // The look-up also returns directories, as for "LIB/DEEP/", but a node gets a path only
        // for a regular file. The expectation is emptied to match.
        if (!expected.isEmpty() && !QFileInfo(expected).isFile())
            expected.clear();
        EXPECT_EQ(kids[i].file, expected) << names[i].toStdString();
    }
    // One result is fixed by hand; otherwise the loop would also pass if both look-ups found
    // nothing.
    EXPECT_EQ(kids[6].file, Dir() + "Lib/Deep/Only.h");
}

TEST_F(TreeTest, AnUnreadableFileEndsTheBuildWithAMessage)
{
    File("M.A51", { "$INCLUDE (A.INC)", "$INCLUDE (B.INC)" });
    File("A.INC", { "$INCLUDE (C.INC)" });
    File("B.INC", { "x" });
    File("C.INC", { "x" });
    // Without permissions the file still exists and is found, but it cannot be opened. That is a
    // different case from a missing file, which stays a leaf while the build goes on.
    QFile::setPermissions(Dir() + "A.INC", QFileDevice::Permissions());
    // The superuser can read the file all the same, so the test tries it and skips if the open
    // succeeds.
    if (QFile f(Dir() + "A.INC"); f.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "permissions do not stop this user from reading";
    const TProjectTree t = BuildIncludeTree(st, settings);
    EXPECT_TRUE(t.aborted);
    EXPECT_EQ(t.errors, QStringList { "Cannot open file " + Dir() + "A.INC" });
    // A.INC keeps its node, but B.INC is missing because the build ends before the next line of
    // M.A51.
    EXPECT_EQ(Dump(t), "<proj>/M.A51\n  (A.INC)\n");
}

// ---- Search directories and Open File ----

class SearchTest : public TreeTest
{
protected:
    // Unlike Dir(), these two have no trailing slash, so the tests write it out.
    QString d1, d2;
    void SetUp() override
    {
        // The base set-up must come first, because Dir() returns the path that it stores in st.
        TreeTest::SetUp();
        d1 = Dir() + "inc1";
        d2 = Dir() + "inc2";
        WriteBytes(d1 + "/one.h", "x\n");
        // two.h has an include of its own, so a scan that read it would show a child node.
        WriteBytes(d2 + "/two.h", "#include <one.h>\n");
        WriteBytes(Dir() + "local.h", "x\n");
    }
};

TEST_F(SearchTest, WalkEndsAtAnEmptyEntry)
{
    struct Case {
        QString name;
        QString searchDirs;
        QString found;
    } cases[] = {
        { "two.h", d1 + ";" + d2, d2 + "/two.h" },
        { "two.h", d1 + ";;" + d2, "" }, // never searches d2
        { "two.h", ";" + d2, d2 + "/two.h" }, // one leading ";" skipped
        { "two.h", ";;" + d2, "" },
        { "two.h", d1 + "; " + d2, d2 + "/two.h" }, // as the dialog appends "; " + dir
        { "sub/dir/TWO.H", d2, d2 + "/two.h" }, // only the file-name part is used
        { "local.h", d1, Dir() + "local.h" }, // the project directory first
        { "LOCAL.H", "", Dir() + "local.h" },
        { d1 + "/one.h", "", d1 + "/one.h" }, // an absolute name as it is
        { "missing.h", d1 + ";" + d2, "" },
        { "", d1, "" },
    };
    for (const Case &c : cases) {
        // Only the search list changes from row to row; the project directory and the file
        // delimiters stay as the fixture set them.
        settings.searchDirs = c.searchDirs;
        EXPECT_EQ(OpenIncludedFile(c.name, st, settings), c.found)
            << c.name.toStdString() << " in " << c.searchDirs.toStdString();
    }
}

// The build looks for files in the project directory only, so two.h is not read and its own
// include does not show. Opening the node also walks the search directories and finds it there.
TEST_F(SearchTest, FileOnlyInASearchDirectoryIsALeafButOpens)
{
    settings.treeStrings = { "include" };
    settings.searchDirs = d1 + ";" + d2;
    File("M.A51", { "#include <two.h>" });
    const TProjectTree t = BuildIncludeTree(st, settings);
    EXPECT_EQ(Dump(t), "<proj>/M.A51\n  <two.h>\n");
    const TTreeOpen o = TreeNodeOpen("<two.h>", false, st, settings);
    EXPECT_EQ(o.kind, TTreeOpen::Edit);
    EXPECT_EQ(o.documentName, "TWO.H");
    EXPECT_EQ(o.file, d2 + "/two.h");
}

TEST_F(SearchTest, OpenFileFromNodes)
{
    WriteBytes(Dir() + "logo.gif", "GIF\n");
    // The list has a space after a comma and an empty item. README has no extension, so it would
    // count as excluded if the empty item were compared.
    settings.excludeExt = "gif, jpg,,png";
    struct Case {
        const char *what;
        QString text;
        bool first;
        TTreeOpen::Kind kind;
        QString file;
        QString documentName;
    } cases[] = {
        { "the first node", Dir() + "M.A51", true, TTreeOpen::Nothing, "", "" },
        { "module suffix cut", "<local.h> (LOC)", false, TTreeOpen::Edit, Dir() + "local.h",
            "LOCAL.H" },
        { "bracketed assembler include cut at its first (", "(A.INC)", false, TTreeOpen::Nothing,
            "", "" },
        { "second process cut at *", "LOCAL.H *SECOND PROCESS*; x", false, TTreeOpen::Edit,
            Dir() + "local.h", "LOCAL.H" },
        { "part file to the shell", "* lcd/lcd.a51", false, TTreeOpen::Shell, Dir() + "lcd/lcd.a51",
            "" },
        { "part node to the shell", "* DRIVERS", false, TTreeOpen::Shell, Dir() + "DRIVERS", "" },
        { "excluded extension, existing", "<LOGO.GIF>", false, TTreeOpen::Shell, Dir() + "logo.gif",
            "" },
        { "excluded extension, missing", "pic.png", false, TTreeOpen::Shell, Dir() + "PIC.PNG",
            "" },
        { "an empty item excludes nothing", "README", false, TTreeOpen::Edit, "", "README" },
        { "not found", "<nowhere.h>", false, TTreeOpen::Edit, "", "NOWHERE.H" },
    };
    for (const Case &c : cases) {
        // The text is cut before the look-up: "<local.h> (LOC)" loses everything from the first
        // round bracket and is then stripped to local.h. "(A.INC)" begins with that bracket, so no
        // name is left and nothing is opened.
        const TTreeOpen o = TreeNodeOpen(c.text, c.first, st, settings);
        // The kind tells the caller what to do. An edit result may have an empty path, as for
        // nowhere.h, and then still carries the document name.
        EXPECT_EQ(o.kind, c.kind) << c.what;
        EXPECT_EQ(o.file, c.file) << c.what;
        EXPECT_EQ(o.documentName, c.documentName) << c.what;
    }
}

// Here the second-process node keeps its whole text as its name, so no file is found for it,
// although local.h exists. The entry LOCAL.H under Documents adds no line to the result.
TEST_F(SearchTest, OpenAllSkipsPartsAndDoesNotFindSecondProcessNodes)
{
    settings.treeStrings = { "include" };
    settings.searchDirs = d1;
    File("M.A51", { "#include <local.h>", "#include <one.h>", "; %ADD% local.h" });
    WriteBytes(
        Dir() + "M.pro", Crlf({ "[PARTS]", "Main=", "Documents=", "[Documents]", "LOCAL.H=" }));
    const TProjectTree t = BuildProjectTree(st, settings);
    QStringList seen;
    for (const TTreeOpen &o : TreeOpenAll(t, st, settings))
        seen << o.documentName + " -> " + (o.file.isEmpty() ? "-" : FileNamePart(o.file));
    EXPECT_EQ(seen,
        QStringList({ "M.A51 -> M.A51", "local.h -> local.h", "one.h -> one.h",
            "local.h *SECOND PROCESS*; -> -" }));
}

// ---- The cache gives the tree of the plain algorithm ----

// The scan as first described: every file read again at each place it is included.
void PlainScan(const QString &text, TTreeNode &node, std::vector<TTreeNode *> &path,
    TProjectState &st, const TTreeSettings &s, QStringList &errors)
{
    // Only spaces are removed. A general trim would also take tabs, which the line rules keep.
    auto trim = [](QString t) {
        while (t.startsWith(u' '))
            t.remove(0, 1);
        while (t.endsWith(u' '))
            t.chop(1);
        return t;
    };
    // A second-process text such as "SECOND *SECOND PROCESS*; flags" is cut at the first asterisk
    // and trimmed to SECOND. A text without an asterisk is used whole.
    QString name = trim(text.left(text.indexOf(u'*') < 0 ? text.size() : text.indexOf(u'*')));
    name = trim(StripFileDelimiters(name, s.fileDelims));
    if (!IsAbsoluteName(name))
        name = st.projtpath + name;
    // An invalid name adds its message and leaves the node a leaf. This happens before the push
    // onto path, so the early returns keep path balanced.
    if (const QString e = ValidateFileName(name); !e.isEmpty()) {
        errors << e;
        return;
    }
    const QString file = ResolveExistingPath(name);
    // A missing file or a directory leaves a leaf without a message.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    node.file = file;
    const QStringList lines = QString::fromUtf8(ReadBytes(file)).split(u'\n');
    bool module = false;
    // path holds the nodes from the root down to the file being read. The pointers stay valid
    // because an ancestor's list of children does not grow while one of its children is being
    // scanned.
    path.push_back(&node);
    for (int i = 0; i < lines.size(); ++i) {
        // Text that ends in a line feed gives an empty last piece when split, and that piece is
        // not a line.
        if (i == lines.size() - 1 && lines[i].isEmpty())
            break;
        QString line = lines[i].left(255);
        // Only the first module line of a file counts. Its suffix changes node.text at once, so it
        // affects the repetition test for includes further down in the same file.
        if (!module && !GetModuleName(line).isEmpty()) {
            module = true;
            node.text += " (" + GetModuleName(line) + ")";
        }
        // When the line is taken it is replaced by the node text, and an %ADD% line also sets
        // proj2name.
        if (!TakeIncludeLine(line, s, st.proj2name))
            continue;
        TTreeNode child;
        child.kind
            = line.contains("*SECOND PROCESS*") ? TTreeNode::SecondProcess : TTreeNode::Include;
        child.text = line;
        child.depth = node.depth + 1;
        child.repeated = child.depth > kMaxTreeDepth;
        // Starts at 1 to pass over the root and stops before the last element, the direct parent.
        // With root, A, A on the path, a third A is compared with the first A only.
        for (size_t a = 1; a + 1 < path.size(); ++a)
            child.repeated = child.repeated || path[a]->text == child.text;
        // The node is copied into the list, so the recursion must work on back() and not on the
        // local child.
        node.children.push_back(child);
        if (!node.children.back().repeated)
            PlainScan(node.children.back().text, node.children.back(), path, st, s, errors);
    }
    path.pop_back();
}

TEST_F(TreeTest, CachedBuildEqualsThePlainScanOnGeneratedProjects)
{
    // A failing seed is named in the message, and running that seed again gives the same project.
    for (quint32 seed = 1; seed <= 12; ++seed) {
        QTemporaryDir dir;
        TProjectState a { dir.path() + u'/', "M", ".A51", "OLD", {} };
        QRandomGenerator rng(seed);
        const int files = 10;
        auto fileName = [](int i) { return i == 0 ? QString("M.A51") : QString("F%1.INC").arg(i); };
        // A module line before the includes hides a cycle by its suffix (the depth limit
        // then ends it), so those files are only reached forward and the tree stays small.
        std::vector<bool> moduleFirst(files);
        // The loop starts at 1, so the main file does not begin with a module line.
        for (int i = 1; i < files; ++i)
            moduleFirst[i] = rng.bounded(3) == 0;
        // Picks a file from 1 to 9. A backward or self reference to a file with an early module
        // line is replaced by a forward one: from file 8 that leaves only 9. File 9 has nothing
        // further on and returns -1, which drops the line.
        auto target = [&](int from) {
            const int j = 1 + int(rng.bounded(files - 1));
            if (j > from || !moduleFirst[j])
                return j;
            return from + 1 < files ? from + 1 + int(rng.bounded(files - from - 1)) : -1;
        };
        for (int i = 0; i < files; ++i) {
            QStringList lines;
            if (moduleFirst[i])
                lines << QString("; MODULE MOD%1").arg(i);
            const int n = 1 + rng.bounded(5);
            int includes = 0;
            for (int k = 0; k < n; ++k) {
                const int kind = rng.bounded(8);
                // Kinds 4 to 7 are includes, with 4 being the %ADD% form. At most two are written
                // per file to keep the tree small; after that these kinds fall through to the
                // plain "nop" line.
                if (kind >= 4 && includes < 2) {
                    const int j = target(i);
                    if (j < 0)
                        continue;
                    ++includes;
                    lines << (kind == 4 ? QString("; %ADD% F%1.INC second").arg(j)
                                        : QString("$INCLUDE (F%1.INC)").arg(j));
                    continue;
                }
                switch (kind) {
                case 0:
                    lines << "$INCLUDE (MISSING.INC)";
                    break;
                case 1:
                    lines << "$INCLUDE (BAD|NAME.INC)";
                    break;
                case 2:
                    // The include stands behind a semicolon, so neither scan may take it.
                    lines << "mov a, #1 ; $INCLUDE (F1.INC)";
                    break;
                default:
                    lines << "  nop";
                    break;
                }
            }
            // A module line at the end is read after the includes, so it adds a suffix without
            // hiding a cycle. That makes backward references to these files harmless.
            if (!moduleFirst[i] && rng.bounded(2))
                lines << QString("; MODULE LATE%1").arg(i);
            WriteBytes(a.projtpath + fileName(i), (lines.join("\n") + "\n").toUtf8());
        }
        // The copy must be made before the build, because building changes proj2name and both
        // scans have to start from the same state.
        TProjectState b = a;
        const TProjectTree cached = BuildIncludeTree(a, settings);

        TProjectTree plain;
        plain.nodes.push_back(
            TTreeNode { TTreeNode::Root, ExpandProjFileName(b), false, 0, {}, {} });
        // The path starts empty and the root pushes itself, which is why the repetition test can
        // pass over index 0.
        std::vector<TTreeNode *> path;
        PlainScan(plain.nodes.front().text, plain.nodes.front(), path, b, settings, plain.errors);

        // ASSERT stops at the first seed whose trees differ; the messages and proj2name are
        // compared only once the trees agree.
        ASSERT_EQ(DumpTree(cached), DumpTree(plain)) << "seed " << seed;
        EXPECT_EQ(cached.errors, plain.errors) << "seed " << seed;
        EXPECT_EQ(a.proj2name, b.proj2name) << "seed " << seed;
    }
}

// ---- A project written on Windows, on a lower-case tree ----

TEST(WindowsProject, CapitalsBackslashesAndCrLfFindTheLowerCaseFiles)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path() + "/blinky/";
    // The names inside are in capitals with backslashes while the files on disk are in lower case.
    // F2 is the real path of the last part file turned to capitals, directories included.
    WriteBytes(dir + "blinky.pro",
        Crlf({ "[PROJECT]", "Name=BLINKY", "ProExt=.A51", "ConfigFile=KEIL51.CFG", "[PARTS]",
            "Main=", "Documents=", "DRIVERS=", "[Documents]", "README.TXT=", "[DRIVERS]",
            "LCD\\LCD.A51=", "[LASTFILES]", "F1=C:\\WORK\\BLINKY\\LCD\\LCD.A51",
            "F2=" + (dir + "lcd/lcd.a51").toUpper(), "Tray=Open", "Tree=Open", "TreeW=180" }));
    WriteBytes(dir + "blinky.a51",
        Crlf({ "; MODULE BLINKY", "$INCLUDE (REG51.INC)", "$INCLUDE (LCD\\LCD.INC)",
            "#include \"lcd\\lcd.h\"" }));
    WriteBytes(dir + "reg51.inc", Crlf({ "P1 DATA 90H" }));
    WriteBytes(dir + "lcd/lcd.inc", Crlf({ "$INCLUDE (REG51.INC)" }));
    WriteBytes(dir + "lcd/lcd.h", Crlf({ "void lcd(void);" }));
    WriteBytes(dir + "lcd/lcd.a51", Crlf({ "x" }));
    WriteBytes(dir + "readme.txt", Crlf({ "x" }));

    TProjectState st;
    // Even the project file is opened through a path in the wrong case. The stored directory must
    // then have the spelling on disk, because the later checks compare with it.
    ASSERT_TRUE(ReadProjectFile(tmp.path() + "/BLINKY/BLINKY.PRO", st));
    EXPECT_EQ(st.projtpath, dir);
    EXPECT_EQ(ResolveProjectPath(ExpandProjFileName(st)), dir + "blinky.a51");

    TTreeSettings s = Settings({ "INCLUDE" }, { "//", ";" }, "()\"<>");
    const TProjectTree t = BuildProjectTree(st, s);
    // The tree keeps the include names as written in the source; only the file members checked
    // below hold the real paths.
    EXPECT_EQ(DumpTree(t, dir),
        "<proj>/BLINKY.A51 (BLINKY)\n"
        "  (REG51.INC)\n"
        "  (LCD\\LCD.INC)\n"
        "    (REG51.INC)\n"
        "  \"lcd\\lcd.h\"\n"
        "* DOCUMENTS\n"
        "  * readme.txt\n"
        "* DRIVERS\n"
        "  * lcd/lcd.a51\n");
    const TTreeNode &root = t.nodes.front();
    EXPECT_EQ(root.file, dir + "blinky.a51");
    EXPECT_EQ(root.children[1].file, dir + "lcd/lcd.inc");
    EXPECT_EQ(root.children[1].children[0].file, dir + "reg51.inc"); // the project directory
    EXPECT_EQ(t.nodes[2].children[0].file, dir + "lcd/lcd.a51");
    EXPECT_EQ(TreeNodeOpen("\"lcd\\lcd.h\"", false, st, s).file, dir + "lcd/lcd.h");

    // The Windows drive name no longer exists and is skipped; the upper-cased Linux name is found.
    const TRestorePlan plan = RestoreProjectState(st);
    // Of the two entries F1 and F2 only the second gives a step. The count must hold before
    // steps[0] is read.
    ASSERT_EQ(plan.steps.size(), 1);
    EXPECT_EQ(plan.steps[0].file, dir + "lcd/lcd.a51");
    EXPECT_EQ(plan.treeW, 180);

    // Written back here, the file keeps its CR LF form and its other sections.
    st.configfile = "keil51.cfg";
    ASSERT_TRUE(WriteProjectFile(ExpandProjName(st), st));
    // The project name is BLINKY, so writing to the expanded name as it stands would create a
    // second file beside blinky.pro.
    EXPECT_FALSE(QFileInfo::exists(dir + "BLINKY.pro"));
    QByteArray bytes = ReadBytes(dir + "blinky.pro");
    EXPECT_TRUE(bytes.contains("[DRIVERS]\r\nLCD\\LCD.A51=\r\n"));
    // replace changes the bytes in place, so the section check has to come before it. Once the CR
    // LF pairs are gone, a remaining LF would be a line written without its CR.
    EXPECT_FALSE(bytes.replace("\r\n", "").contains('\n'));
}

} // namespace

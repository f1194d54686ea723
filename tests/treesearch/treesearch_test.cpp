// The include tree followed into the configuration's search directories (TreeSearchDirs):
// off by default, and with it on the same depth limit and repetition rule as in the project.
#include "platform/profilefile.h"
#include "project/includescan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace keldo;

namespace
{

class TreeSearch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The slash at the end lets the tests form paths by plain joining, such as root +
        // "inc1/a.h".
        root = tmp.path() + u'/';
        // Opening a file for writing does not create its directory, so the three directories must
        // exist before File is called.
        for (const char *d : { "proj", "inc1", "inc2" })
            QDir().mkpath(root + d);
        st.projtpath = root + "proj/";
        st.projname = "main";
        st.projext = ".c";
        settings.treeStrings = { "include" };
        settings.cancelDelims = { "//" };
        // followSearchDirs is left at its default even though directories are named; a test that
        // wants them followed has to turn it on itself.
        settings.searchDirs = root + "inc1;" + root + "inc2";
    }
    // A failed ASSERT_TRUE leaves this helper only, not the test that called it, so the test would
    // go on without the file.
    void File(const QString &name, const QByteArray &text)
    {
        QFile f(root + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        f.write(text);
    }
    // One line per node: indent by depth, the text, the file found (relative to the root).
    std::string Dump(const TProjectTree &t) const { return DumpText(t).toStdString(); }
    QStringList Lines(const TProjectTree &t) const
    {
        // DumpText ends each node with a line feed; skipping empty parts drops the piece after the
        // last one, so the list has one entry per node.
        return DumpText(t).split(u'\n', Qt::SkipEmptyParts);
    }
    QString DumpText(const TProjectTree &t) const
    {
        QString out;
        // A node at depth 2 found as inc2/b.h gives "    <b.h>  = inc2/b.h". The root shows its
        // text alone, "-" stands for an include with no file, and a repeated node shows its mark
        // instead of a file.
        for (const TTreeNode *n : t.DisplayOrder()) {
            out += QString(n->depth * 2, u' ') + n->text;
            if (n->repeated)
                out += "  [repeated]";
            else if (n->depth > 0)
                out += "  = "
                    + (n->file.isEmpty() ? QString("-") : QDir(root).relativeFilePath(n->file));
            out += u'\n';
        }
        return out;
    }
    QTemporaryDir tmp;
    QString root;
    TProjectState st;
    TTreeSettings settings;
};

// inc1/a.h exists and includes b.h, yet <a.h> must have neither a file nor a child: the count of
// four lines proves that it was not opened.
TEST_F(TreeSearch, OffByDefaultHeadersElsewhereStayLeaves)
{
    File("proj/main.c", "#include \"local.h\"\n#include <a.h>\n");
    File("proj/local.h", "#include <b.h>\n");
    File("inc1/a.h", "#include <b.h>\n");
    File("inc2/b.h", "int b;\n");
    EXPECT_FALSE(TTreeSettings().followSearchDirs);
    const TProjectTree t = BuildIncludeTree(st, settings);
    const QStringList lines = Lines(t);
    ASSERT_EQ(lines.size(), 4) << Dump(t);
    EXPECT_EQ(lines[1], "  \"local.h\"  = proj/local.h");
    EXPECT_EQ(lines[2].toStdString(), "    <b.h>  = -");
    EXPECT_EQ(lines[3].toStdString(), "  <a.h>  = -");
}

// b.h is reached through local.h and through a.h and is shown in full both times, because neither
// place has it as an ancestor. gone.h exists nowhere and stays a leaf without adding to t.errors.
TEST_F(TreeSearch, OnTheScanFollowsIncludesIntoTheSearchDirectories)
{
    File("proj/main.c", "#include \"local.h\"\n#include <a.h>\n#include <gone.h>\n");
    File("proj/local.h", "#include <b.h>\n");
    File("inc1/a.h", "#include <b.h>\n");
    File("inc2/b.h", "int b;\n");
    settings.followSearchDirs = true;
    const TProjectTree t = BuildIncludeTree(st, settings);
    const QStringList lines = Lines(t);
    ASSERT_EQ(lines.size(), 6) << Dump(t);
    EXPECT_EQ(lines[1], "  \"local.h\"  = proj/local.h");
    EXPECT_EQ(lines[2].toStdString(), "    <b.h>  = inc2/b.h");
    EXPECT_EQ(lines[3].toStdString(), "  <a.h>  = inc1/a.h");
    EXPECT_EQ(lines[4].toStdString(), "    <b.h>  = inc2/b.h");
    EXPECT_EQ(lines[5].toStdString(), "  <gone.h>  = -");
    EXPECT_TRUE(t.errors.isEmpty());
}

TEST_F(TreeSearch, TheProjectsOwnFileWinsAndTheWalkEndsAtAnEmptyEntry)
{
    File("proj/main.c", "#include <a.h>\n#include <b.h>\n");
    File("proj/a.h", "int mine;\n");
    File("inc1/a.h", "int theirs;\n");
    File("inc2/b.h", "int b;\n");
    settings.followSearchDirs = true;
    // The list reads as inc1, an empty entry, inc2. The walk stops at the empty one, so b.h is not
    // found although inc2/b.h exists.
    settings.searchDirs = root + "inc1;;" + root + "inc2";
    const TProjectTree t = BuildIncludeTree(st, settings);
    const QStringList lines = Lines(t);
    ASSERT_EQ(lines.size(), 3) << Dump(t);
    EXPECT_EQ(lines[1].toStdString(), "  <a.h>  = proj/a.h");
    EXPECT_EQ(lines[2].toStdString(), "  <b.h>  = -");
}

TEST_F(TreeSearch, CyclesAndTheDepthLimitHoldInTheSearchDirectories)
{
    // x.h and y.h include each other; a chain d0.h ... d39.h goes deeper than the limit.
    File("proj/main.c", "#include <x.h>\n#include <d0.h>\n");
    File("inc1/x.h", "#include <y.h>\n");
    File("inc2/y.h", "#include <x.h>\n");
    // d39.h names d40.h, which is not written. Without a depth limit the last line would be
    // "<d40.h>  = -", so the check for "[repeated]" at the end shows that the limit cut the chain.
    for (int i = 0; i < 40; ++i)
        File(QString("inc2/d%1.h").arg(i), QString("#include <d%1.h>\n").arg(i + 1).toUtf8());
    settings.followSearchDirs = true;
    const TProjectTree t = BuildIncludeTree(st, settings);
    const QStringList lines = Lines(t);
    // The full count depends on kMaxTreeDepth, so only the lines read by index below are required.
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[1].toStdString(), "  <x.h>  = inc1/x.h");
    EXPECT_EQ(lines[2].toStdString(), "    <y.h>  = inc2/y.h");
    // As in the project directory: an ancestor other than the root and the parent repeats.
    EXPECT_EQ(lines[3].toStdString(), "      <x.h>  [repeated]");
    EXPECT_EQ(lines[4].toStdString(), "  <d0.h>  = inc2/d0.h");
    int deepest = 0;
    // Repeated nodes are left out of the measure; the deepest ordinary node must lie exactly at
    // the limit, neither above nor below it.
    for (const TTreeNode *n : t.DisplayOrder())
        if (!n->repeated)
            deepest = std::max(deepest, n->depth);
    EXPECT_EQ(deepest, kMaxTreeDepth);
    EXPECT_TRUE(lines.last().endsWith("[repeated]")) << lines.last().toStdString();
}

TEST_F(TreeSearch, TheConfigurationKeyTurnsItOn)
{
    // The third case has search directories but no TreeSearchDirs key: naming directories alone
    // must not turn the scan on.
    for (const auto &[text, on] :
        std::vector<std::pair<QByteArray, bool>> { { "[General]\r\nTreeSearchDirs=1\r\n", true },
            { "[General]\r\nTreeSearchDirs=0\r\n", false },
            { "[General]\r\nSearchDirs=/usr/include\r\n", false } }) {
        // Opening with WriteOnly truncates the file, so each turn replaces the text of the one
        // before, and a new TProfileFile reads it.
        File("t.cfg", text);
        EXPECT_EQ(TTreeSettings::FromProfile(TProfileFile(root + "t.cfg")).followSearchDirs, on)
            << text.toStdString();
    }
}

} // namespace

// Real projects as fixtures: an 8051 assembler project (as31) and an sdcc C project. Their
// trees match the expected files, and the sources really build with the cross tools.
#include "projecttestutil.h"

#include "platform/paths.h"
#include "project/includescan.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace keldo;
using namespace keldo::test;

namespace
{

// The result ends in a slash, so callers append a file name directly. The source directory is
// compiled in, which makes the tests independent of the working directory.
QString FixtureDir(const char *name)
{
    return QStringLiteral(KELDO_SOURCE_DIR "/tests/project/fixtures/") + name + u'/';
}

// One row of the parameter table. The directory name also becomes the test's name, so it may hold
// only letters, digits and underscores.
struct Fixture {
    const char *dir;
    const char *proFile;
    const char *cfgFile;
    const char *proj2name;
    const char *proj2file; // the second project's main file as it exists
    bool expanded;
};

// GoogleTest finds this overload by argument-dependent look-up; without it a failing parameter
// would be printed as raw bytes.
void PrintTo(const Fixture &f, std::ostream *os)
{
    *os << f.dir;
}

class FixtureTreeTest : public ::testing::TestWithParam<Fixture>
{
};

TEST_P(FixtureTreeTest, TreeMatchesTheExpectedFile)
{
    const Fixture &f = GetParam();
    const QString dir = FixtureDir(f.dir);
    TProjectState st;
    ASSERT_TRUE(ReadProjectFile(dir + f.proFile, st));
    const TTreeSettings settings = TTreeSettings::FromProfile(TProfileFile(dir + f.cfgFile));
    const TProjectTree tree = BuildProjectTree(st, settings);
    const QString expected = QString::fromUtf8(ReadBytes(dir + "expected_tree.txt"));
    EXPECT_EQ(DumpTree(tree, st.projtpath), expected);
    EXPECT_TRUE(tree.errors.isEmpty()) << tree.errors.join("\n").toStdString();
    EXPECT_EQ(tree.expanded, f.expanded);
    // This is checked after the build because a scanned %ADD% line overwrites proj2name.
    EXPECT_EQ(st.proj2name, f.proj2name);
    // The stored name and the file can differ in case: BOOT has to resolve to boot.c on disk.
    EXPECT_EQ(ResolveProjectPath(ExpandProj2FileName(st)), dir + f.proj2file);

    // Every node that names a project file found it, whatever the case of the name.
    for (const TTreeNode *n : tree.DisplayOrder()) {
        // 8051.h belongs to sdcc and not to the project, so its node may lack a file.
        // Second-process nodes are not checked either, as they are looked up without an extension.
        const bool inProject = n->kind == TTreeNode::Include && !n->text.contains("8051.h");
        if (inProject || n->kind == TTreeNode::Root || n->kind == TTreeNode::PartFile) {
            EXPECT_FALSE(n->file.isEmpty()) << n->text.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Projects, FixtureTreeTest,
    ::testing::Values(Fixture { "asm51", "BLINKY.PRO", "keil51.cfg", "LOADER", "LOADER.A51", true },
        Fixture { "sdcc51", "main.pro", "sdcc51.cfg", "BOOT", "boot.c", false }),
    [](const ::testing::TestParamInfo<Fixture> &p) { return std::string(p.param.dir); });

// Runs a tool in a directory with a bound; the output is returned for messages.
bool RunTool(const QString &program, const QStringList &args, const QString &dir, QString *output)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    // Merging the channels puts what the tool writes to standard error into the output too, where
    // the failure messages and the text checks need it.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // A program that does not start within 10 seconds gives false without the second wait; a
    // started one gets two minutes.
    const bool finished = p.waitForStarted(10000) && p.waitForFinished(120000);
    *output = QString::fromLocal8Bit(p.readAll());
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    return finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Copies the top level only, without subdirectories, so that the tools write their output outside
// the source tree. A failed ASSERT leaves just this function, and the calling test goes on.
void CopyFixture(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files);
    while (it.hasNext()) {
        it.next();
        ASSERT_TRUE(QFile::copy(it.filePath(), to + u'/' + it.fileName()));
    }
}

TEST(FixtureBuild, SdccProjectCompilesAndLinks)
{
    const QString sdcc = QStandardPaths::findExecutable("sdcc");
    if (sdcc.isEmpty())
        GTEST_SKIP() << "sdcc is not installed";
    QTemporaryDir tmp;
    CopyFixture(FixtureDir("sdcc51"), tmp.path());
    QString out;
    // boot.c is compiled like the others but stays out of the link below, because it is the main
    // file of the second project.
    for (const char *c : { "main.c", "led.c", "delay.c", "boot.c" })
        ASSERT_TRUE(RunTool(sdcc, { "-mmcs51", "-c", c }, tmp.path(), &out))
            << c << ": " << out.toStdString();
    ASSERT_TRUE(RunTool(sdcc, { "-mmcs51", "main.rel", "led.rel", "delay.rel", "-o", "main.ihx" },
        tmp.path(), &out))
        << out.toStdString();
    EXPECT_GT(QFileInfo(tmp.path() + "/main.ihx").size(), 0);
}

TEST(FixtureBuild, SdccHeadersOpenFromTheSearchDirectories)
{
    const QString inc = "/usr/share/sdcc/include/mcs51";
    if (!QFileInfo::exists(inc + "/8051.h"))
        GTEST_SKIP() << "sdcc's headers are not installed";
    TProjectState st;
    ASSERT_TRUE(ReadProjectFile(FixtureDir("sdcc51") + "main.pro", st));
    TTreeSettings s = TTreeSettings::FromProfile(TProfileFile(FixtureDir("sdcc51") + "sdcc51.cfg"));
    // The missing first directory and the space after the semicolon are part of the test: the walk
    // must pass over both and still reach the headers.
    s.searchDirs = "/nonexistent; " + inc;
    const TTreeOpen o = TreeNodeOpen("<8051.h>", false, st, s);
    EXPECT_EQ(o.kind, TTreeOpen::Edit);
    EXPECT_EQ(o.file, inc + "/8051.h");
}

// Keil's $INCLUDE control is not as31's syntax: it is expanded in place, as the Keil
// assembler would; as31's own .inc lines are left to as31.
QByteArray ExpandIncludeControls(const QString &dir, const QString &file, int depth = 0)
{
    // The pattern is anchored and wants exactly one space before the bracket. The trailing \s*
    // takes up the CR that splitting at LF leaves on a Windows line.
    static const QRegularExpression control(QStringLiteral("^\\$INCLUDE \\((.*)\\)\\s*$"));
    QByteArray out;
    const QStringList lines = QString::fromUtf8(ReadBytes(dir + file)).split(u'\n');
    for (const QString &l : lines) {
        const QRegularExpressionMatch m = control.match(l);
        // Controls are expanded at depths 0 to 7; at depth 8 the line is copied as it stands,
        // which ends a file that includes itself. Included names are taken relative to dir, not to
        // the including file.
        if (m.hasMatch() && depth < 8)
            out += ExpandIncludeControls(dir, m.captured(1), depth + 1);
        else
            out += l.toUtf8() + '\n';
    }
    return out;
}

TEST(FixtureBuild, AssemblerProjectAssemblesWithAs31)
{
    const QString as31 = QStandardPaths::findExecutable("as31");
    if (as31.isEmpty())
        GTEST_SKIP() << "as31 is not installed";
    const QString from = FixtureDir("asm51");
    QTemporaryDir tmp;
    for (const char *f : { "BLINKY.A51", "delay.a51", "lcd.a51", "LOADER.A51" })
        WriteBytes(tmp.path() + u'/' + f, ExpandIncludeControls(from, f));
    QString out;
    for (const char *f : { "BLINKY", "LOADER" }) {
        const QString hex = QString(f) + ".hex";
        // as31 reports a missing include file but still exits with 0.
        ASSERT_TRUE(RunTool(as31, { "-Fhex", "-O" + hex, QString(f) + ".A51" }, tmp.path(), &out))
            << out.toStdString();
        // Leaving out the first letter matches both "Error" and "error".
        EXPECT_FALSE(out.contains("Cannot open") || out.contains("rror")) << out.toStdString();
        EXPECT_GT(QFileInfo(tmp.path() + u'/' + hex).size(), 0) << f;
    }
    // RunTool overwrites the output on each call, so this looks at the LOADER run only.
    EXPECT_TRUE(out.contains("Begin Pass #2"));
}

} // namespace

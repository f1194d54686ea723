// The process funnel: exit codes, start failures, verbatim arguments, nested waits, Stop().
#include "platform/process.h"
#include "testutil.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

using namespace keldo;
using namespace keldo::test;

namespace
{

struct ExitCase {
    const char *name;
    QString program;
    QStringList args;
    int expected;
};

void PrintTo(const ExitCase &c, std::ostream *os)
{
    *os << c.name;
}

class ExitCodes : public ::testing::TestWithParam<ExitCase>
{
};

TEST_P(ExitCodes, RunProcessAndRunAndWait)
{
    const ExitCase &c = GetParam();
    QString error;
    EXPECT_EQ(RunProcess({ c.program, c.args, {}, TShowMode::Normal }, &error), c.expected);
    EXPECT_EQ(RunAndWait(c.program, c.args), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Funnel, ExitCodes,
    ::testing::Values(ExitCase { "zero", "/bin/sh", { "-c", "exit 0" }, 0 },
        ExitCase { "seven", "sh", { "-c", "exit 7" }, 7 },
        ExitCase { "missing_program", "/nonexistent/tool", {}, -1 },
        ExitCase { "not_executable", "/etc/hostname", {}, -1 },
        ExitCase { "empty_program", "", {}, -1 },
        ExitCase { "killed_by_signal", "/bin/sh", { "-c", "kill -9 $$" }, -1 },
        // Standard input is the null device: a reading tool sees its end.
        ExitCase { "stdin_is_empty", "/bin/sh", { "-c", "read x; exit $?" }, 1 }));

TEST(Funnel, StartFailureSaysWhy)
{
    QString error;
    EXPECT_EQ(RunProcess({ "/nonexistent/tool", {}, {}, TShowMode::Normal }, &error), -1);
    EXPECT_FALSE(error.isEmpty());
    // A working directory that does not exist fails the start as well.
    EXPECT_EQ(RunProcess({ "/bin/true", {}, "/nonexistent/dir", TShowMode::Normal }), -1);
}

TEST(Funnel, ArgumentsAndDirectoryReachTheProgramVerbatim)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath("argv");
    const QStringList args { "a b", "q\"uote", "it's", "x;y", "$(touch z)", "`w`", "n\nl", "", "\\",
        "*", "-rf" };
    ASSERT_EQ(RunAndWait(ArgvDump(), QStringList { out } + args, dir.path()), 0);
    const TDump d = ReadDump(out);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(QFileInfo(d.cwd).canonicalFilePath(), QFileInfo(dir.path()).canonicalFilePath());
    EXPECT_EQ(d.args, args);
}

// A second wait runs inside the first: the inner one returns first, then the outer.
TEST(Funnel, NestedWaits)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString flag = dir.filePath("flag");
    TProcess outer;
    ASSERT_TRUE(outer.Start({ "/bin/sh",
        { "-c",
            "i=0; while [ ! -e \"$1\" ] && [ $i -lt 400 ]; do sleep 0.05;"
            " i=$((i+1)); done; [ -e \"$1\" ]",
            "sh", flag },
        {}, TShowMode::Normal }));
    int innerCode = -2;
    bool outerRunningDuringInner = false;
    QTimer::singleShot(0, [&] {
        outerRunningDuringInner = outer.IsRunning();
        innerCode = RunProcess({ "/bin/sh", { "-c", "touch \"$1\"", "sh", flag }, {}, {} });
    });
    EXPECT_EQ(outer.WaitForEnd(), 0);
    EXPECT_EQ(innerCode, 0);
    EXPECT_TRUE(outerRunningDuringInner);
}

class StopGroup : public ::testing::TestWithParam<const char *>
{
};

// Stop() ends the tool and everything it started, also what ignores SIGTERM.
TEST_P(StopGroup, EndsEveryMember)
{
    TProcess proc;
    ASSERT_TRUE(proc.Start({ "/bin/sh", { "-c", GetParam() }, {}, TShowMode::Normal }));
    const qint64 group = proc.ProcessId();
    ASSERT_GT(group, 1);
    // The shell and its two sleeps.
    ASSERT_TRUE(WaitUntil([&] { return GroupMembers(group).size() >= 3; }));
    QTimer::singleShot(0, [&] { proc.Stop(200); });
    EXPECT_EQ(proc.WaitForEnd(), -1);
    EXPECT_TRUE(proc.WasStopped());
    EXPECT_TRUE(WaitUntil([&] { return GroupMembers(group).isEmpty(); }, 5000))
        << GroupMembers(group).size() << " left";
}

INSTANTIATE_TEST_SUITE_P(Funnel, StopGroup,
    ::testing::Values(
        "sleep 1000 & sleep 1000", "trap '' TERM; sleep 1000 & sleep 1000; sleep 1000"));

TEST(Documents, ProgramsStartDocumentsGoToTheDesktop)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString doc = dir.filePath("notes.txt");
    QFile f(doc);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(DocumentAction("/bin/sh"), TDocumentAction::StartProgram);
    EXPECT_EQ(DocumentAction("sh"), TDocumentAction::StartProgram);
    EXPECT_EQ(DocumentAction(doc), TDocumentAction::DesktopHandler);
    EXPECT_EQ(DocumentAction(dir.path()), TDocumentAction::DesktopHandler);
    TDocumentAction action;
    EXPECT_FALSE(RunDocumentCore(doc, {}, {}, &action));
    EXPECT_EQ(action, TDocumentAction::DesktopHandler);

    const QString marker = dir.filePath("started");
    EXPECT_TRUE(RunDocumentCore("/bin/sh", { "-c", "touch \"$1\"", "sh", marker }, {}, &action));
    EXPECT_EQ(action, TDocumentAction::StartProgram);
    EXPECT_TRUE(WaitUntil([&] { return QFile::exists(marker); }));
}

} // namespace

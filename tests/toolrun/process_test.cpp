// The process funnel: exit codes, start failures and their reasons, verbatim arguments,
// output as it arrives, two processes at once, Stop().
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

// Runs real programs through TProcess, DocumentAction and RunDocumentCore and checks what comes
// back. Tests that only need the end use RunToEnd, which folds the signals into one int: the code
// from Ended, -1 from FailedToStart, or -2 when neither came in time. Tests that act on a live
// program connect to the signals before Start and spin WaitUntil, which processes events between
// looks at its condition. Files in a temporary directory carry messages between the test and its
// child.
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

TEST_P(ExitCodes, EndWithTheProgramsCode)
{
    const ExitCase &c = GetParam();
    // A missing program and a killed one both give -1 here; only the reason text, which
    // StartReasons checks, tells a failed start apart.
    EXPECT_EQ(RunToEnd({ c.program, c.args, {}, TShowMode::Normal }), c.expected);
}

// In "killed_by_signal", $$ is the shell's own pid, so it dies without an exit code. In
// "stdin_is_empty", read returns 1 at end of input and the shell passes that on; an open input
// would block until RunToEnd gives up with -2.
INSTANTIATE_TEST_SUITE_P(Funnel, ExitCodes,
    ::testing::Values(ExitCase { "zero", "/bin/sh", { "-c", "exit 0" }, 0 },
        ExitCase { "seven", "sh", { "-c", "exit 7" }, 7 },
        ExitCase { "missing_program", "/nonexistent/tool", {}, -1 },
        ExitCase { "not_executable", "/etc/hostname", {}, -1 },
        ExitCase { "empty_program", "", {}, -1 },
        ExitCase { "killed_by_signal", "/bin/sh", { "-c", "kill -9 $$" }, -1 },
        // Standard input is the null device: a reading tool sees its end.
        ExitCase { "stdin_is_empty", "/bin/sh", { "-c", "read x; exit $?" }, 1 }));

// An "@" in program stands for the test's temporary directory, whose path is not known when the
// table is built.
struct ReasonCase {
    const char *name;
    const char *program;
    const char *workDir;
    const char *reason;
};

void PrintTo(const ReasonCase &c, std::ostream *os)
{
    *os << c.name;
}

class StartReasons : public ::testing::TestWithParam<ReasonCase>
{
};

// A start that cannot work says why, in words a user can act on.
TEST_P(StartReasons, SayWhy)
{
    const ReasonCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Files made here, so that their bits are known: one without x, one that is no program.
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("text\n");
    plain.close();
    QFile::setPermissions(plain.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile data(dir.filePath("data"));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write(QByteArray(64, '\x7f'));
    // Closed before the start, because Linux refuses to execute a file that is still open for
    // writing, which would give another reason.
    data.close();
    // The x bit lets the start get past the permission check; 64 bytes of 0x7f are neither an ELF
    // header nor a "#!" line, so the exec itself fails.
    QFile::setPermissions(data.fileName(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QString program = QString::fromUtf8(c.program);
    program.replace("@", dir.path() + "/");
    QString error;
    EXPECT_EQ(RunToEnd({ program, {}, c.workDir, TShowMode::Normal }, &error), -1);
    EXPECT_EQ(error, QString::fromUtf8(c.reason));
}

// The bare name gets a reason of its own because it is searched for in PATH. A directory such as
// /tmp has x bits too, so a look at the permissions alone would not catch it.
INSTANTIATE_TEST_SUITE_P(Funnel, StartReasons,
    ::testing::Values(ReasonCase { "missing", "/nonexistent/tool", "", "not found" },
        ReasonCase { "not_in_path", "no-such-tool-keldo", "", "not found in PATH" },
        ReasonCase { "not_executable", "@plain", "", "not executable (permission denied)" },
        ReasonCase { "not_a_program", "@data", "", "Exec format error" },
        ReasonCase { "directory", "/tmp", "", "is a directory" },
        ReasonCase { "empty", "", "", "no program given" },
        ReasonCase { "workdir_missing", "/bin/true", "/nonexistent/dir",
            "working directory /nonexistent/dir not found" }));

TEST(Funnel, ArgumentsAndDirectoryReachTheProgramVerbatim)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath("argv");
    // Each entry would change if a shell read it or if the list were joined and split again. The
    // empty string must survive as an argument of its own.
    const QStringList args { "a b", "q\"uote", "it's", "x;y", "$(touch z)", "`w`", "n\nl", "", "\\",
        "*", "-rf" };
    ASSERT_EQ(RunToEnd({ ArgvDump(), QStringList { out } + args, dir.path(), {} }), 0);
    const TDump d = ReadDump(out);
    ASSERT_TRUE(d.ok);
    // Compared in canonical form, since the temporary path may lead through a symbolic link.
    EXPECT_EQ(QFileInfo(d.cwd).canonicalFilePath(), QFileInfo(dir.path()).canonicalFilePath());
    EXPECT_EQ(d.args, args);
}

// Output comes while the program runs, not at its end; both channels arrive whole.
TEST(Funnel, OutputArrivesWhileTheProgramRuns)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString flag = dir.filePath("flag");
    TProcess proc;
    QByteArray out, err;
    bool ended = false;
    QObject::connect(
        &proc, &TProcess::Output, [&](const QByteArray &d, bool e) { (e ? err : out) += d; });
    QObject::connect(&proc, &TProcess::Ended, [&] { ended = true; });
    // "sh" becomes $0 and the flag's path $1, so the path needs no quoting in the script. The loop
    // ends after 400 rounds of 0.05 s, about 20 s, so a failed test leaves no shell behind for
    // good.
    proc.Start({ "/bin/sh",
        { "-c",
            "echo first; echo oops >&2; i=0; while [ ! -e \"$1\" ] && [ $i -lt 400 ];"
            " do sleep 0.05; i=$((i+1)); done; echo last",
            "sh", flag },
        {}, {} });
    // The shell cannot pass its loop before the flag exists, and this wait gives up after 10 s,
    // well before the loop does. Text seen here therefore came from a running program.
    ASSERT_TRUE(WaitUntil([&] { return out.contains("first") && err.contains("oops"); }));
    EXPECT_FALSE(ended);
    QFile f(flag);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_TRUE(WaitUntil([&] { return ended; }));
    EXPECT_EQ(out, "first\nlast\n");
    EXPECT_EQ(err, "oops\n");
}

// Two programs at once: each ends on its own, in either order.
TEST(Funnel, TwoProcessesAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString flag = dir.filePath("flag");
    TProcess outer;
    // -2 means "not ended yet": a real end gives 0 to 255, or -1.
    int outerCode = -2;
    QObject::connect(&outer, &TProcess::Ended, [&](int c) { outerCode = c; });
    // The closing test sets the exit code: 0 if the flag appeared, 1 if the loop ran out. An outer
    // code of 0 thus proves that the second program did its work while this one was waiting.
    outer.Start({ "/bin/sh",
        { "-c",
            "i=0; while [ ! -e \"$1\" ] && [ $i -lt 400 ]; do sleep 0.05;"
            " i=$((i+1)); done; [ -e \"$1\" ]",
            "sh", flag },
        {}, TShowMode::Normal });
    ASSERT_TRUE(WaitUntil([&] { return outer.IsRunning(); }));
    EXPECT_EQ(RunToEnd({ "/bin/sh", { "-c", "touch \"$1\"", "sh", flag }, {}, {} }), 0);
    ASSERT_TRUE(WaitUntil([&] { return outerCode != -2; }));
    EXPECT_EQ(outerCode, 0);
}

class StopGroup : public ::testing::TestWithParam<const char *>
{
};

// Stop() ends the tool and everything it started, also what ignores SIGTERM.
TEST_P(StopGroup, EndsEveryMember)
{
    TProcess proc;
    qint64 group = 0;
    int code = -2;
    // The pid serves as the group's number below, which holds only if the process leads its own
    // group.
    QObject::connect(&proc, &TProcess::Started, [&](qint64 pid) { group = pid; });
    QObject::connect(&proc, &TProcess::Ended, [&](int c) { code = c; });
    proc.Start({ "/bin/sh", { "-c", GetParam() }, {}, TShowMode::Normal });
    ASSERT_TRUE(WaitUntil([&] { return group > 1; }));
    // The shell and its two sleeps.
    ASSERT_TRUE(WaitUntil([&] { return GroupMembers(group).size() >= 3; }));
    proc.Stop(200);
    // The sleeps last 1000 s, so an end within 5 s can only come from Stop().
    ASSERT_TRUE(WaitUntil([&] { return code != -2; }, 5000));
    EXPECT_EQ(code, -1);
    EXPECT_TRUE(proc.WasStopped());
    EXPECT_TRUE(WaitUntil([&] { return GroupMembers(group).isEmpty(); }, 5000))
        << GroupMembers(group).size() << " left";
}

// An ignored signal stays ignored in child processes, so in the second script SIGTERM ends neither
// the shell nor its sleeps.
INSTANTIATE_TEST_SUITE_P(Funnel, StopGroup,
    ::testing::Values(
        "sleep 1000 & sleep 1000", "trap '' TERM; sleep 1000 & sleep 1000; sleep 1000"));

// The owner going away (the program quits) takes the whole group with it.
TEST(Funnel, DestroyedWhileRunningEndsTheGroup)
{
    // Declared outside the block because it is written by the handler and still needed after the
    // process object is gone; the closing brace is what triggers the stop.
    qint64 group = 0;
    {
        TProcess proc;
        QObject::connect(&proc, &TProcess::Started, [&](qint64 pid) { group = pid; });
        proc.Start({ "/bin/sh", { "-c", "sleep 1000 & sleep 1000" }, {}, {} });
        ASSERT_TRUE(WaitUntil([&] { return group > 1 && GroupMembers(group).size() >= 3; }));
    }
    EXPECT_TRUE(WaitUntil([&] { return GroupMembers(group).isEmpty(); }, 5000))
        << GroupMembers(group).size() << " left";
}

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
    // Left unset on purpose of the check below: RunDocumentCore has to fill it even when it
    // returns false.
    TDocumentAction action;
    EXPECT_FALSE(RunDocumentCore(doc, {}, {}, &action));
    EXPECT_EQ(action, TDocumentAction::DesktopHandler);

    const QString marker = dir.filePath("started");
    EXPECT_TRUE(RunDocumentCore("/bin/sh", { "-c", "touch \"$1\"", "sh", marker }, {}, &action));
    EXPECT_EQ(action, TDocumentAction::StartProgram);
    // RunDocumentCore hands back no process to wait for, so the marker file is the only sign that
    // the program ran.
    EXPECT_TRUE(WaitUntil([&] { return QFile::exists(marker); }));
}

} // namespace

// Tool runs end to end: hostile file names, shell scripts, failures, filters, questions,
// the tool command's order, nested runs, Stop() and command files.
#include "testutil.h"
#include "tools/toolrun.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace keldo;
using namespace keldo::test;

namespace
{

// Runs whole tool calls through TToolRun with real child processes and checks the result together
// with the traces left in a temporary directory. The fixture's macro context points into that
// directory, so macros expand to known paths. Run and Command start a run and process events until
// its finishing signal, which turns the asynchronous run into a plain return value. Hooks given to
// TToolRun take the window's place and record messages, questions and filter scripts. The argument
// dump shows what a program really received, and marker files show whether a piece of script was
// executed.
class ToolRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The trailing slash is part of what $PROJDIR expands to: "$PROJDIRline.txt" gives
        // <dir>/line.txt, while "$PROJDIR/flag" gives a double slash, which the file system reads
        // as one.
        m_ctx.projtpath = m_dir.path() + "/";
        m_ctx.projname = "blinky";
        m_ctx.projext = ".a51";
        m_ctx.editedFile = m_dir.filePath("main.a51");
    }
    QString Path(const QString &name) const { return m_dir.filePath(name); }
    // Replaces an existing file. A failed ASSERT here leaves only this helper, and the test goes
    // on.
    void Write(const QString &name, const QByteArray &text) const
    {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Takes params before workDir, while StartTool wants workDir before params; keep the swap in
    // mind when adding calls.
    TToolRunResult Run(TToolRun &run, const QString &prefix, const QString &program,
        const QString &params, const QString &workDir = {}, const QString &filterPrefix = {},
        const QString &filter = {}, const QString &filterParam = {})
    {
        return RunToEnd(run, [&] {
            return run.StartTool(
                m_ctx, prefix, program, workDir, params, filterPrefix, filter, filterParam);
        });
    }
    // Starts a run and waits for its end; a run that does not start fails the test.
    static TToolRunResult RunToEnd(TToolRun &run, const std::function<bool()> &start)
    {
        TToolRunResult result;
        bool done = false;
        // Connected before the start, so that a run which ends inside start() is noticed too;
        // WaitUntil looks at done before it processes any event.
        const auto c = QObject::connect(&run, &TToolRun::RunFinished, [&](const TToolRunResult &r) {
            result = r;
            done = true;
        });
        EXPECT_TRUE(start());
        EXPECT_TRUE(WaitUntil([&] { return done; }, 30000));
        // The handler refers to locals of this call, and several tests use the same run again, so
        // it must not outlive the call.
        QObject::disconnect(c);
        return result;
    }
    // Does for StartToolNumber what RunToEnd does for StartTool. On a timeout the test fails and
    // the returned outcome holds only its defaults.
    TToolCommandOutcome Command(TToolRun &run, const TToolTable &tools, int n)
    {
        TToolCommandOutcome out;
        bool done = false;
        const auto c
            = QObject::connect(&run, &TToolRun::CommandFinished, [&](const TToolCommandOutcome &o) {
                  out = o;
                  done = true;
              });
        EXPECT_TRUE(run.StartToolNumber(tools, n, m_ctx));
        EXPECT_TRUE(WaitUntil([&] { return done; }, 30000));
        QObject::disconnect(c);
        return out;
    }

    QTemporaryDir m_dir;
    TMacroContext m_ctx;
};

// No such files are created; the names are only passed as text. A name that got executed would
// create MARK in the working directory, which is why the tests using this list run in m_dir and
// look for MARK there. Each name ends in ".a51", so cutting at the last dot gives the stem.
const QStringList kHostile {
    "plain.a51",
    "with space.a51",
    "q\"uo\"te.a51",
    "it's.a51",
    "semi;colon.a51",
    "$(touch MARK).a51",
    "`touch MARK`.a51",
    "'; touch MARK; '.a51",
    "\"; touch MARK; \".a51",
    "${IFS}touch${IFS}MARK.a51",
    "new\nline;touch MARK.a51",
    "back\\slash\\x.a51",
    "-rf *.a51",
};

// Every position a macro can take keeps the name one argument, through the splitter and
// a real process.
TEST_F(ToolRunTest, HostileNamesStayOneArgument)
{
    for (const QString &name : kHostile) {
        SCOPED_TRACE(name.toStdString());
        m_ctx.editedFile = m_dir.path() + "/" + name;
        const QString out = Path("argv");
        // Without this, a run that wrote nothing would be judged by the previous name's record.
        QFile::remove(out);
        TToolRun run;
        // The macro stands alone, glued between other text, alone in quotes, and in quotes after a
        // word. For "with space.a51" the second one must arrive as the single argument
        // "-o<dir>/with space.lst".
        const TToolRunResult r = Run(run, QString(), ArgvDump(),
            out + " $EDFILE -o$EDFILW.lst \"$EDFILE\" \"x $EDFILE\"", m_dir.path());
        ASSERT_TRUE(r.ok);
        const TDump d = ReadDump(out);
        ASSERT_TRUE(d.ok);
        const QString file = m_ctx.editedFile;
        const QString stem = file.left(file.lastIndexOf('.'));
        EXPECT_EQ(d.args, (QStringList { file, "-o" + stem + ".lst", file, "x " + file }));
        EXPECT_FALSE(QFile::exists(Path("MARK")));
    }
}

class ShellRun : public ToolRunTest, public ::testing::WithParamInterface<const char *>
{
};

// A shell named in the prefix gets the rest as its script; a name in it is a parameter
// of the script, never code, in every quoting context.
TEST_P(ShellRun, NamesAreNeverCode)
{
    for (const QString &name : kHostile) {
        if (name.contains('\n'))
            continue; // $(...) drops trailing newlines; covered by the argv test above
        SCOPED_TRACE(name.toStdString());
        m_ctx.editedFile = m_dir.path() + "/" + name;
        const QString out = Path("argv");
        QFile::remove(out);
        TToolRun run;
        // The name stands bare, in double quotes, in single quotes, and inside both forms of
        // command substitution. The redirection and the cd after the semicolon must work as script
        // and so stay out of the dump.
        const TToolRunResult r = Run(run, QString::fromUtf8(GetParam()) + " -c", ArgvDump(),
            out
                + " $EDFILE \"$EDFILE\" 'in $EDFILE' \"$(printf %s $EDFILE)\" "
                  "\"`printf %s $EDFILE`\" > /dev/null; cd $PROJDIR",
            m_dir.path());
        ASSERT_TRUE(r.ok);
        const TDump d = ReadDump(out);
        ASSERT_TRUE(d.ok);
        const QString file = m_ctx.editedFile;
        // Single quotes normally keep a shell from expanding a parameter, yet the third argument
        // must hold the name itself, as in "in <dir>/it's.a51".
        EXPECT_EQ(d.args, (QStringList { file, file, "in " + file, file, file }));
        EXPECT_FALSE(QFile::exists(Path("MARK")));
    }
}

// One shell is named bare and one by its full path, as both forms have to be recognised as shells.
INSTANTIATE_TEST_SUITE_P(Shells, ShellRun, ::testing::Values("sh", "/bin/bash"));

TEST_F(ToolRunTest, RunsInTheToolsWorkingDirectoryWithCaseKept)
{
    // The blank in the name shows that the working directory is taken whole and not split into
    // words as parameters are.
    QDir(m_dir.path()).mkdir("Build Dir");
    TToolRun run;
    const QString out = Path("argv");
    // The directory is expanded and trimmed; the rest of the text keeps its case.
    ASSERT_TRUE(Run(run, {}, ArgvDump(), out + " MixedCase -Flag", "  $PROJDIR/Build Dir  ").ok);
    const TDump d = ReadDump(out);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(
        QFileInfo(d.cwd).canonicalFilePath(), QFileInfo(Path("Build Dir")).canonicalFilePath());
    EXPECT_EQ(d.args, (QStringList { "MixedCase", "-Flag" }));
}

// An "@" in program and expected stands for the temporary directory; workDir and filter are passed
// on as they are.
struct FailCase {
    const char *name;
    const char *program;
    const char *workDir;
    const char *filter;
    const char *expected;
};

class StartFailures : public ToolRunTest, public ::testing::WithParamInterface<FailCase>
{
};

TEST_P(StartFailures, GiveTheirText)
{
    const FailCase &c = GetParam();
    // The "#!" line is valid, so the missing x bit is the only thing that can stop this file from
    // starting.
    Write("noexec", "#!/bin/sh\n");
    QFile::setPermissions(Path("noexec"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const auto here
        = [&](const char *s) { return QString::fromUtf8(s).replace("@", m_dir.path() + "/"); };
    QStringList shown;
    TToolRunHooks hooks;
    hooks.showMessage = [&](const QString &t) { shown << t; };
    TToolRun run(hooks);
    const TToolRunResult r = Run(run, {}, here(c.program), {}, c.workDir, {}, c.filter, {});
    EXPECT_FALSE(r.ok);
    // A program that cannot be started is a failed run with a message, not an error; the error
    // flag is set for a failing filter script or an unreadable command file.
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.messages, QStringList { here(c.expected) });
    EXPECT_EQ(shown, QStringList { here(c.expected) });
}

// In "filter_missing" the tool itself succeeds, so the run gets as far as the filter and the
// message names the filter step. An empty command shows "(no program)" where the program's name
// would be.
INSTANTIATE_TEST_SUITE_P(Run, StartFailures,
    ::testing::Values(FailCase { "tool_missing", "/nonexistent/asm51", "", "",
                          "Tool Execute failed.\n/nonexistent/asm51: not found" },
        FailCase { "tool_not_in_path", "asm51-not-installed", "", "",
            "Tool Execute failed.\nasm51-not-installed: not found in PATH" },
        FailCase { "tool_not_executable", "@noexec", "", "",
            "Tool Execute failed.\n@noexec: not executable (permission denied)" },
        FailCase {
            "empty_command", "", "", "", "Tool Execute failed.\n(no program): no program given" },
        FailCase { "workdir_missing", "/bin/true", "/nonexistent/dir", "",
            "Tool Execute failed.\n/bin/true: working directory /nonexistent/dir not found" },
        FailCase { "filter_missing", "/bin/true", "", "/nonexistent/listconv",
            "Filter Execute failed.\n/nonexistent/listconv: not found" }));

TEST_F(ToolRunTest, FilterProgramRunsInTheEditorsDirectoryWithExpandedParameters)
{
    TToolRun run;
    const QString out = Path("argv");
    // The working directory given here belongs to the tool alone; the filter is expected in the
    // test program's own current directory.
    const TToolRunResult r = Run(
        run, {}, "/bin/true", {}, m_dir.path(), {}, ArgvDump(), out + " $PROJFILW.lst #WINMAX");
    ASSERT_TRUE(r.ok);
    const TDump d = ReadDump(out);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(
        QFileInfo(d.cwd).canonicalFilePath(), QFileInfo(QDir::currentPath()).canonicalFilePath());
    // Only one argument arrives: $PROJFILW.lst became <dir>/blinky.lst, and #WINMAX was taken out
    // as a directive.
    EXPECT_EQ(d.args, QStringList { Path("blinky.lst") });
}

TEST_F(ToolRunTest, FilterScriptGetsExpandedInputAndDirectory)
{
    QStringList calls;
    TToolRunHooks hooks;
    hooks.runFilterScript = [&](const QString &s, const QString &in, const QString &dir) {
        calls << s << in << dir;
        return TFilterScriptResult {};
    };
    TToolRun run(hooks);
    // The ending .msf sends the filter to the hook instead of starting a process. The working
    // directory loses its outer blanks, while the input name keeps its last one.
    const TToolRunResult r
        = Run(run, {}, "/bin/true", {}, " $PROJDIR ", {}, "A51.msf", "$PROJFILW.LST ");
    EXPECT_TRUE(r.ok);
    // Not expanded for a script: the filter's name; not trimmed: the input name.
    EXPECT_EQ(calls, (QStringList { "A51.msf", Path("blinky") + ".LST ", m_ctx.projtpath }));
}

TEST_F(ToolRunTest, FilterScriptErrorEndsTheRunByAnError)
{
    TToolRunHooks hooks;
    hooks.runFilterScript = [](const QString &, const QString &, const QString &) {
        return TFilterScriptResult { false, "Script error" };
    };
    TToolRun run(hooks);
    // The ending is in capitals here and still selects the script hook, so its case does not
    // matter.
    const TToolRunResult r = Run(run, {}, "/bin/true", {}, {}, {}, "x.MSF", "out.txt");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error);
    EXPECT_EQ(r.errorText, "Script error");
}

TEST_F(ToolRunTest, QuestionAnswerGoesWhereTheMarkStood)
{
    int asked = 0;
    TToolRunHooks hooks;
    // The answer is put in before the parameters are split: it becomes two arguments, -v and "two
    // words" without its quotes, between "first" and "last".
    hooks.askParameter = [&](QString *answer) {
        ++asked;
        *answer = "-v \"two words\"";
        return true;
    };
    TToolRun run(hooks);
    const QString out = Path("argv");
    ASSERT_TRUE(Run(run, {}, ArgvDump(), out + " first $? last").ok);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ReadDump(out).args, (QStringList { "first", "-v", "two words", "last" }));
}

TEST_F(ToolRunTest, QuestionCancelStartsNothing)
{
    TToolRunHooks hooks;
    hooks.askParameter = [](QString *) { return false; };
    TToolRun run(hooks);
    // The command would leave "started" in m_dir, so the missing file proves that the question
    // comes before the start. Cancelling is silent: no message is recorded.
    const TToolRunResult r = Run(run, {}, "/bin/sh", "-c \"touch started\" $?", m_dir.path());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.cancelled);
    EXPECT_TRUE(r.messages.isEmpty());
    EXPECT_FALSE(QFile::exists(Path("started")));
}

// The tool command: saves first, the running mark and the locks while it runs, the error
// file gone before the tool starts, then what the window has to do.
TEST_F(ToolRunTest, ToolCommandOrder)
{
    Write("$KELDO.ERR", "old message\n");
    TToolTable tools(2);
    tools[1].Title = "Assemble";
    tools[1].Prefix = "sh -c";
    // The script leaves "seen" if the error file still exists when it runs. $PROJDIR is expanded
    // with its slash, so the file name follows directly; the backslash keeps the shell from
    // reading $KELDO as a variable.
    tools[1].Program = "if [ -e \"$PROJDIR\"\\$KELDO.ERR ]; then touch $PROJDIR/seen; fi";
    // Directives count in any case and any order: #SAVECUR stands twice but saves once, and
    // #SaveAll is carried out first although it is written after them.
    tools[1].Params = "#SAVECUR #savecur #SaveAll #WAIT";
    QStringList log;
    bool markWhileRunning = false;
    TToolRunHooks hooks;
    hooks.saveAll = [&] { log << "saveAll"; };
    hooks.saveCurrent = [&] { log << "saveCurrent"; };
    hooks.showStatus = [&](const QString &s) { log << s; };
    hooks.lockWindow = [&](const TToolDirectives &d) {
        log << QString("lock wait=%1 lock=%2").arg(d.wait).arg(d.lock);
    };
    TToolRun run(hooks);
    bool secondIgnored = false;
    // The running mark can be seen only during the run, so it is sampled here; by the time Command
    // returns it is cleared again.
    QObject::connect(&run, &TToolRun::ProcessStarted, [&] {
        markWhileRunning = run.IsToolRunning(1);
        // A second click on a #WAIT tool while it runs does nothing.
        secondIgnored = !run.StartToolNumber(tools, 1, m_ctx);
    });
    const TToolCommandOutcome o = Command(run, tools, 1);
    EXPECT_EQ(o.tool, 1);
    EXPECT_EQ(log, (QStringList { "saveAll", "saveCurrent", "Tool 1", "lock wait=1 lock=0" }));
    EXPECT_TRUE(markWhileRunning);
    EXPECT_TRUE(secondIgnored);
    EXPECT_FALSE(run.IsToolRunning(1));
    EXPECT_FALSE(QFile::exists(Path("seen")));
    EXPECT_FALSE(QFile::exists(Path("$KELDO.ERR")));
    EXPECT_TRUE(o.run.ok);
    // Messages are to be loaded although no error file is left after this run.
    EXPECT_TRUE(o.loadMessages);
    EXPECT_TRUE(o.showTray);
    EXPECT_TRUE(o.showClosingBox);
    EXPECT_EQ(o.closingText, "Assemble Executed");
    EXPECT_TRUE(o.checkExternalChanges);
}

TEST_F(ToolRunTest, ToolCommandOutcomes)
{
    TToolTable tools(1);
    tools[0].Title = "T";
    TToolRunHooks hooks;
    hooks.askParameter = [](QString *) { return false; };
    hooks.runFilterScript = [](const QString &, const QString &, const QString &) {
        return TFilterScriptResult { false, "bad" };
    };
    TToolRun run(hooks);

    tools[0].Program = "/bin/true";
    tools[0].Params = "$? #NOMBOX";
    TToolCommandOutcome o = Command(run, tools, 0);
    // A cancelled run opens no tray and loads no messages, but still asks for the check for
    // external changes.
    EXPECT_TRUE(o.run.cancelled);
    EXPECT_FALSE(o.showTray);
    EXPECT_FALSE(o.loadMessages);
    EXPECT_FALSE(o.showClosingBox);
    EXPECT_TRUE(o.checkExternalChanges);

    tools[0].Params = "";
    tools[0].Filter = "f.msf";
    // The same object takes a second command after the first has ended. An error from the filter
    // script gives the reverse of a cancel: the closing box is shown and external changes are not
    // checked.
    o = Command(run, tools, 0);
    EXPECT_TRUE(o.run.error);
    EXPECT_FALSE(o.showTray);
    EXPECT_TRUE(o.showClosingBox);
    EXPECT_FALSE(o.checkExternalChanges);

    // The table has one entry, so number 5 is refused by the return value and nothing has to be
    // waited for.
    EXPECT_FALSE(run.StartToolNumber(tools, 5, m_ctx));
}

// Two runs at once on two objects: the second starts and ends while the first runs, and
// each ends with its own result.
TEST_F(ToolRunTest, TwoRunsAtOnce)
{
    const QString flag = Path("flag");
    TToolRun outer;
    TToolRun inner;
    bool innerOk = false;
    bool outerRunningAtInnerStart = false;
    qint64 outerPid = 0;
    QObject::connect(&outer, &TToolRun::ProcessStarted, [&](qint64 pid) {
        outerPid = pid;
        // The zero timer moves the inner run out of the signal handler into the event loop. The
        // inner Run then processes events inside the outer one's wait, so innerOk is settled
        // before the outer Run returns.
        QTimer::singleShot(0, [&] {
            outerRunningAtInnerStart = outer.IsBusy() && outer.ProcessId() != 0;
            innerOk = Run(inner, "sh -c", "touch", "$PROJDIR/flag").ok;
        });
    });
    // With a shell prefix, program and parameters are joined by a blank into one script, so the
    // loop may be divided between them. It gives up after about 20 s, within the 30 s that Run
    // waits, and touches "outer" either way.
    const TToolRunResult r
        = Run(outer, "sh -c", "i=0; while [ ! -e $PROJDIR/flag ] && [ $i -lt 400 ];",
            "do sleep 0.05; i=$((i+1)); done; touch $PROJDIR/outer");
    EXPECT_TRUE(r.ok);
    EXPECT_GT(outerPid, 0);
    EXPECT_TRUE(outerRunningAtInnerStart);
    EXPECT_TRUE(innerOk);
    EXPECT_TRUE(QFile::exists(flag));
    EXPECT_TRUE(QFile::exists(Path("outer")));
}

TEST_F(ToolRunTest, StopEndsTheGroupAndTheRun)
{
    TToolRun run;
    run.SetStopGrace(300);
    qint64 group = 0;
    QObject::connect(&run, &TToolRun::ProcessStarted, [&](qint64 pid) {
        group = pid;
        // Owned by the run, so it goes away with it. The pointer is captured by value because this
        // local is gone when the timer fires.
        QTimer *poll = new QTimer(&run);
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            // Waits for the shell and both sleeps, so that the stop meets a complete group; the
            // timer is halted first so that Stop() is called once.
            if (GroupMembers(group).size() >= 3) {
                poll->stop();
                run.Stop();
            }
        });
        poll->start(10);
    });
    // After the stop nothing else of the run may start: neither the filter nor a line.
    const TToolRunResult r = Run(
        run, "sh -c", "sleep 1000 & sleep 1000", "", {}, {}, "/bin/sh -c", "touch $PROJDIR/filter");
    EXPECT_TRUE(r.stopped);
    EXPECT_FALSE(r.ok);
    ASSERT_GT(group, 1);
    EXPECT_TRUE(WaitUntil([&] { return GroupMembers(group).isEmpty(); }, 5000));
    // The filter would have created this file had it been started after the stop.
    EXPECT_FALSE(QFile::exists(Path("filter")));
}

TEST_F(ToolRunTest, CommandFileRunsItsLinesThenTheFilter)
{
    const QString dump = ArgvDump();
    // A line's fields are prefix, program, working directory, parameters, filter prefix, filter
    // and filter parameters. Lines starting with ";" or "#" and blank lines are passed over, and
    // ";comment" is cut from a line's end. The file is written as BUILD.CME but run as build.cme,
    // so it must be found despite the different case.
    Write("BUILD.CME",
        ("; build\n"
         "#" + dump
            + ",never\n"
              "\n"
              "  \n"
              ","
            + dump + "," + m_dir.path()
            + ",$PROJDIR/one $EDFILE,,,\n"
              ",/nonexistent/tool,,,,,\n"
              "sh -c,touch $PROJDIR/two,,,,,;comment\n"
              ",/bin/true,,,,x.msf,$PROJDIRline.txt;comment\n")
            .toUtf8());
    QStringList shown;
    QStringList filters;
    TToolRunHooks hooks;
    hooks.showMessage = [&](const QString &t) { shown << t; };
    hooks.runFilterScript = [&](const QString &s, const QString &in, const QString &) {
        filters << s + " " + in;
        return TFilterScriptResult {};
    };
    TToolRun run(hooks);
    // Prefix and Params of the tool are not used for a command file.
    const TToolRunResult r = Run(
        run, "never", Path("build.cme"), "never", "$PROJDIR", {}, "final.MSF", "$PROJFILW.out");
    // The second command line could not start, yet the run is ok: its failure is shown, the later
    // lines still run, and the final filter follows.
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(shown, QStringList { "Tool Execute failed.\n/nonexistent/tool: not found" });
    EXPECT_EQ(ReadDump(Path("one")).args, QStringList { m_ctx.editedFile });
    EXPECT_TRUE(QFile::exists(Path("two")));
    // The line's own filter comes first, with $PROJDIRline.txt expanded, then the filter of the
    // tool as a whole.
    EXPECT_EQ(
        filters, (QStringList { "x.msf " + Path("line.txt"), "final.MSF " + Path("blinky.out") }));
}

TEST_F(ToolRunTest, CommandFileFinalFilterProgram)
{
    Write("a.cme", "sh -c,true\n");
    TToolRun run;
    const QString out = Path("argv");
    // The filter prefix's first word is the program; its rest, filter and parameters follow.
    TToolRunResult r
        = Run(run, {}, Path("a.cme"), {}, m_dir.path(), ArgvDump() + " " + out, "-f", "$PROJFILE");
    EXPECT_TRUE(r.ok);
    const TDump d = ReadDump(out);
    // After a command file the filter program runs in the tool's working directory, unlike the
    // filter after a single tool, which runs in the current directory.
    EXPECT_EQ(QFileInfo(d.cwd).canonicalFilePath(), QFileInfo(m_dir.path()).canonicalFilePath());
    EXPECT_EQ(d.args, (QStringList { "-f", Path("blinky.a51") }));

    // A filter that dies reads as a negative exit code: failed.
    r = Run(run, {}, Path("a.cme"), {}, {}, {}, "/bin/sh", "-c kill -9 $$");
    EXPECT_FALSE(r.ok);
    // Unlike a command line that cannot start, a final filter that cannot start makes the whole
    // run fail.
    r = Run(run, {}, Path("a.cme"), {}, {}, {}, "/nonexistent/filter", "");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.messages, QStringList { "Filter Execute failed.\n/nonexistent/filter: not found" });
    // No filter at all: success.
    EXPECT_TRUE(Run(run, {}, Path("a.cme"), {}, {}, {}, {}, {}).ok);
}

TEST_F(ToolRunTest, CommandFileQuestionStaysSetForLaterLines)
{
    // Only the first line holds the mark, yet the question comes once for each of the three lines.
    // The hook returns true without writing an answer, which lets each line go on.
    Write("q.cme", "sh -c,true,,$?\nsh -c,true\nsh -c,true\n");
    int asked = 0;
    TToolRunHooks hooks;
    hooks.askParameter = [&](QString *) {
        ++asked;
        return true;
    };
    TToolRun run(hooks);
    EXPECT_TRUE(Run(run, {}, Path("q.cme"), {}).ok);
    EXPECT_EQ(asked, 3);
}

TEST_F(ToolRunTest, CommandFileThatCannotBeReadIsAnError)
{
    TToolRun run;
    const TToolRunResult r = Run(run, {}, Path("missing.cme"), {});
    EXPECT_FALSE(r.ok);
    // The error flag separates this from a tool that failed to start. Only the file's name is
    // looked for, so the rest of the text may change.
    EXPECT_TRUE(r.error);
    EXPECT_TRUE(r.errorText.contains("missing.cme"));
}

} // namespace

// The steps of a tool run, from the directives to the outcome the window acts on. Each step
// that starts a process ends there; the process's signals take the run on.
#include "tools/toolrun.h"

#include "platform/paths.h"
#include "platform/process.h"
#include "tools/cmefile.h"

#include <QFile>

namespace keldo
{

// Runs a tool, or the lines of a command file one after the other, with at most one process at a
// time. StartTool resets the state and fills m_commands; NextCommand expands a command and starts
// it, and ProcessEnded leads through AfterTool to the command's filter. CommandDone then takes the
// next line or ends the run, and FinalFilter runs the command file's own filter after the last
// line. m_phase tells the process handlers which step they serve, and m_stopRequested is tested
// between steps. Each path ends in Finish, which reports from the event loop and keeps m_busy set
// until then.
const QLatin1String kToolExecuteFailed("Tool Execute failed.");
const QLatin1String kFilterExecuteFailed("Filter Execute failed.");

QString ErrorFileName(const QString &projtpath)
{
    // The name is appended as it is, so projtpath must already end with a separator.
    return projtpath + QLatin1String("$KELDO.ERR");
}

QString OutputFileName(const QString &projtpath)
{
    return projtpath + QLatin1String("$KELDO.LOG");
}

namespace
{

    QString DirectoryName(const QString &dir)
    {
        return dir.isEmpty() ? QString() : ResolvePathOrSelf(NativeSeparators(dir));
    }

    bool Blank(const QString &s)
    {
        return s.trimmed().isEmpty();
    }

} // namespace

TToolRun::TToolRun(TToolRunHooks hooks, QObject *parent)
    : QObject(parent)
    , m_hooks(std::move(hooks))
{
}

TToolRun::~TToolRun() = default;

qint64 TToolRun::ProcessId() const
{
    return m_proc ? m_proc->ProcessId() : 0;
}

void TToolRun::Stop()
{
    if (!m_busy)
        return;
    // The flag matters when no process exists, as while a question is open: NextCommand then ends
    // the run instead of starting a program.
    m_stopRequested = true;
    if (m_proc)
        m_proc->Stop(m_graceMs);
}

void TToolRun::Fail(const QString &text)
{
    // Only a message is kept; m_result.error stays false. That is what lets a command file go on,
    // and its run can still end ok with messages in the list.
    m_result.messages << text;
    if (m_hooks.showMessage)
        m_hooks.showMessage(text);
}

TExpansion TToolRun::Expand(const QString &text)
{
    TExpansion e = ExpandToolMacrosPieces(text, m_ctx);
    if (e.question)
        m_question = true;
    return e;
}

bool TToolRun::StartToolNumber(const TToolTable &tools, int n, const TMacroContext &project)
{
    if (n < 0 || n >= tools.size() || m_busy)
        return false;
    // A copy: the table may be rebuilt by a configuration change while the tool runs.
    const TToolRecord tool = tools[n];
    TToolCommandOutcome out;
    out.tool = n;
    out.title = tool.Title;
    out.directives = FindToolDirectives(tool.Params);
    const TToolDirectives &d = out.directives;
    if (d.saveAll && m_hooks.saveAll)
        m_hooks.saveAll();
    if (d.saveCur && m_hooks.saveCurrent)
        m_hooks.saveCurrent();
    if (m_hooks.showStatus)
        m_hooks.showStatus(QStringLiteral("Tool %1").arg(n));
    if ((d.wait || d.lock) && m_hooks.lockWindow)
        m_hooks.lockWindow(d);
    // Removed before the run, so that messages left by an earlier run are not taken for this
    // one's.
    QFile::remove(ErrorFileName(project.projtpath));

    if (!StartTool(project, tool.Prefix, tool.Program, tool.WorkDir, tool.Params, tool.FilterPrefix,
            tool.Filter, tool.FilterParam))
        return false;
    // These come after StartTool because it resets them. A run that has already failed inside
    // StartTool still reports correctly, since Finish reads them later from the event loop.
    m_command = true;
    m_toolNumber = n;
    m_waitMark = d.wait;
    m_outcome = out;
    return true;
}

bool TToolRun::StartTool(const TMacroContext &project, const QString &prefix,
    const QString &program, const QString &workDir, const QString &params,
    const QString &filterPrefix, const QString &filter, const QString &filterParam)
{
    if (m_busy)
        return false;
    m_busy = true;
    m_command = false;
    m_toolNumber = -1;
    m_waitMark = false;
    m_stopRequested = false;
    m_result = TToolRunResult();
    m_ctx = project;
    m_question = false;
    m_next = 0;
    m_commands.clear();
    // New splitters drop an unfinished line of the last run and take up a code page set since
    // then.
    m_out = TOutputLines(m_codePage);
    m_err = TOutputLines(m_codePage);
    // The last run's output only: the file is made when the first line comes.
    if (m_outputFile.isOpen())
        m_outputFile.close();
    if (!m_outputFileName.isEmpty())
        QFile::remove(m_outputFileName);

    m_commandFile = IsCommandFile(program);
    if (m_commandFile) {
        // For a command file the caller's prefix and params are not used: each line brings its
        // own. Of this record FinalFilter reads the directory and the filter fields.
        m_final = TCommand { {}, program, workDir, {}, filterPrefix, filter, filterParam };
        const TCmeFile file = ReadCmeFile(program);
        if (!file.ok()) {
            m_result.error = true;
            m_result.errorText = file.error;
            Finish(false);
            // True although the file could not be read: the run counts as started and its error
            // arrives with RunFinished.
            return true;
        }
        for (const TCmeLine &l : file.lines)
            m_commands << TCommand { l.prefix, l.program, l.workDir, l.params, l.filterPrefix,
                l.filter, l.filterParam };
    } else {
        m_commands << TCommand { prefix, program, workDir, params, filterPrefix, filter,
            filterParam };
    }
    NextCommand();
    return true;
}

void TToolRun::NextCommand()
{
    if (m_stopRequested) {
        m_result.stopped = true;
        Finish(false);
        return;
    }
    if (m_next >= m_commands.size()) {
        // Only a command file gets here: its lines are done, its own filter follows.
        FinalFilter();
        return;
    }
    const TCommand c = m_commands[m_next++];
    // The three parts are expanded as one text. With an empty prefix, "cc" and "-c a" give " cc -c
    // a", and Trimmed takes the leading blank off.
    const TExpansion command = Expand(c.prefix + u' ' + c.program + u' ' + c.params);
    TCmdText cmd = Trimmed(command.pieces);
    if (m_question) {
        QString answer;
        if (!m_hooks.askParameter || !m_hooks.askParameter(&answer)) {
            // Cancelling gives up this command only. CommandDone does not look at cancelled, so a
            // command file goes on with its next line.
            m_result.cancelled = true;
            CommandDone(false);
            return;
        }
        cmd = WithQuestionAnswer(cmd, answer);
        // Stop may have come while the question was open.
        if (m_stopRequested) {
            m_result.stopped = true;
            Finish(false);
            return;
        }
    }
    // The expanded form is the input of a filter script. A filter program gets the raw fields
    // stored below, which AfterTool expands once the tool has ended.
    m_param = Expand(c.filterParam).Text();
    m_dir = DirectoryName(PlainText(Trimmed(Expand(c.workDir).pieces)));
    m_filter = c.filter;
    m_filterPrefix = c.filterPrefix;
    m_filterParam = c.filterParam;
    StartProcess(SplitCommandLine(cmd), m_dir, command.windowMode, TPhase::Tool);
}

void TToolRun::CommandDone(bool ok)
{
    // The value of ok counts only here, for a single command; in a command file it does not reach
    // the result.
    if (!m_commandFile) {
        Finish(ok);
        return;
    }
    // A line's failure has been shown; the next line runs all the same.
    if (m_result.error || m_result.stopped) {
        Finish(false);
        return;
    }
    NextCommand();
}

void TToolRun::AfterTool()
{
    // The tool's exit code plays no part: the filter also runs after a compiler that ended with
    // errors.
    if (Blank(m_filter)) {
        CommandDone(true);
        return;
    }
    if (HasExtension(m_filter.trimmed(), QStringLiteral(".MSF"))) {
        CommandDone(FilterScript(m_filter.trimmed(), m_param, m_dir));
        return;
    }
    const TExpansion filterLine = Expand(m_filterPrefix + u' ' + m_filter + u' ' + m_filterParam);
    // A filter program runs in the editor's own directory.
    StartProcess(SplitCommandLine(Trimmed(filterLine.pieces)), QString(), filterLine.windowMode,
        TPhase::Filter);
}

void TToolRun::FinalFilter()
{
    const TCommand &f = m_final;
    if (Blank(f.filterPrefix) && Blank(f.filter)) {
        Finish(true);
        return;
    }
    QString filterProgram;
    QString parameters;
    if (!Blank(f.filterPrefix)) {
        // The first word of the prefix is the program and the rest moves to the parameters: prefix
        // "sh -e", filter "f.sh" and parameter "x" run "sh" with "-e f.sh x".
        const QString p = f.filterPrefix.trimmed();
        const int blank = p.indexOf(u' ');
        filterProgram = blank < 0 ? p : p.left(blank);
        parameters
            = (blank < 0 ? QString() : p.mid(blank + 1)) + u' ' + f.filter + u' ' + f.filterParam;
    } else {
        filterProgram = f.filter.trimmed();
        parameters = f.filterParam;
    }
    const QString dir = DirectoryName(PlainText(Trimmed(Expand(f.workDir).pieces)));
    if (HasExtension(filterProgram, QStringLiteral(".MSF"))) {
        Finish(FilterScript(filterProgram, Expand(parameters).Text(), dir));
        return;
    }
    // The program as written, one word; the parameters follow the splitting rules.
    TCmdText line { TCmdPiece { TCmdPiece::Value, filterProgram },
        TCmdPiece { TCmdPiece::Text, " " } };
    line += Expand(parameters).pieces;
    StartProcess(SplitCommandLine(line), dir, TShowMode::Normal, TPhase::FinalFilter);
}

bool TToolRun::FilterScript(const QString &script, const QString &input, const QString &dir)
{
    if (!m_hooks.runFilterScript) {
        m_result.error = true;
        m_result.errorText = QStringLiteral("No filter script interpreter for %1").arg(script);
        return false;
    }
    // The output file is buffered, so the tool's last lines must be on disk before a script may
    // read them.
    FlushOutput();
    const TFilterScriptResult r = m_hooks.runFilterScript(script, input, dir);
    if (!r.ok) {
        // Unlike a program that fails to start, a script error sets error, and CommandDone then
        // runs no further lines.
        m_result.error = true;
        m_result.errorText = r.error;
        return false;
    }
    return true;
}

void TToolRun::StartProcess(
    const TCommandLine &line, const QString &dir, TShowMode show, TPhase phase)
{
    if (phase != TPhase::Tool)
        FlushOutput();
    m_phase = phase;
    // Cleared for each process, so that filterError cannot show a line the tool itself wrote.
    m_firstErrorLine.clear();
    TProcessStart start;
    start.program = ProgramPath(line.program);
    start.arguments = line.arguments;
    start.workDir = dir;
    start.show = show;
    delete m_proc;
    m_proc = new TProcess(this);
    const QString program = line.program;
    connect(m_proc, &TProcess::Started, this, [this](qint64 pid) {
        emit ProcessStarted(pid);
        // Stop() may have come while the program was starting, or from a handler above.
        if (m_stopRequested && m_proc)
            m_proc->Stop(m_graceMs);
    });
    connect(m_proc, &TProcess::FailedToStart, this,
        [this, program](const QString &reason) { ProcessFailed(program, reason); });
    connect(m_proc, &TProcess::Output, this, &TToolRun::TakeOutput);
    connect(m_proc, &TProcess::Ended, this, &TToolRun::ProcessEnded);
    // Started last, with m_phase set and the handlers connected, so no signal of the start can be
    // missed.
    m_proc->Start(start);
}

void TToolRun::ProcessFailed(const QString &program, const QString &reason)
{
    const TPhase phase = m_phase;
    m_phase = TPhase::Idle;
    // This runs inside a signal of the process object, so it must outlive the call; an immediate
    // delete would destroy the sender.
    m_proc->deleteLater();
    m_proc = nullptr;
    if (m_stopRequested) {
        m_result.stopped = true;
        Finish(false);
        return;
    }
    const QLatin1String text = phase == TPhase::Tool ? kToolExecuteFailed : kFilterExecuteFailed;
    // The box says why: the program as it was named and the system's reason.
    Fail(text + u'\n' + (program.isEmpty() ? QStringLiteral("(no program)") : program)
        + QLatin1String(": ") + reason);
    // CommandDone would be wrong for the final filter: no lines are left, so NextCommand would
    // start the same filter again.
    if (phase == TPhase::FinalFilter)
        Finish(false);
    else
        CommandDone(false);
}

void TToolRun::ProcessEnded(int code)
{
    const TPhase phase = m_phase;
    m_phase = TPhase::Idle;
    // Read before m_proc is let go. A stop request counts even when the program ended by itself
    // first.
    const bool stopped = m_proc->WasStopped() || m_stopRequested;
    m_proc->deleteLater();
    m_proc = nullptr;
    const bool filter = phase != TPhase::Tool;
    // A last line without a line end is still in the splitters. It has to come out before
    // AfterTool, so that it precedes the filter's output and is in the file the filter may read.
    const QStringList out = m_out.Flush();
    if (!out.isEmpty())
        emit OutputLines(out, false, filter);
    const QStringList err = m_err.Flush();
    if (!err.isEmpty()) {
        // Needed when the whole error output was one line without a line end, which TakeOutput
        // never saw complete.
        if (m_firstErrorLine.isEmpty())
            m_firstErrorLine = err.first();
        emit OutputLines(err, true, filter);
    }
    if (phase == TPhase::Tool)
        WriteOutput(out + err);
    // Stopped: nothing further of the run may start.
    if (stopped) {
        m_result.stopped = true;
        Finish(false);
        return;
    }
    switch (phase) {
    case TPhase::Tool:
        AfterTool();
        break;
    case TPhase::Filter:
        NoteFilterEnd(code);
        CommandDone(true);
        break;
    case TPhase::FinalFilter:
        // Exit code 1 sets filterFailed but leaves the run ok; -1 sets it and makes the run fail
        // as well.
        NoteFilterEnd(code);
        // A filter that dies reads as a negative exit code: failed.
        Finish(code >= 0);
        break;
    case TPhase::Idle:
        break;
    }
}

void TToolRun::NoteFilterEnd(int code)
{
    if (code == 0)
        return;
    // In a command file a later failing filter replaces the values of an earlier one.
    m_result.filterFailed = true;
    m_result.filterExitCode = code;
    m_result.filterError = m_firstErrorLine;
}

void TToolRun::TakeOutput(const QByteArray &data, bool standardError)
{
    // Each stream has its own splitter, or half a line of one could be joined to half a line of
    // the other.
    TOutputLines &lines = standardError ? m_err : m_out;
    const QStringList got = lines.Feed(data);
    if (got.isEmpty())
        return;
    if (standardError && m_firstErrorLine.isEmpty()) {
        for (const QString &l : got) {
            if (!l.trimmed().isEmpty()) {
                m_firstErrorLine = l.trimmed();
                break;
            }
        }
    }
    if (m_phase == TPhase::Tool)
        WriteOutput(got);
    emit OutputLines(got, standardError, m_phase != TPhase::Tool);
}

void TToolRun::WriteOutput(const QStringList &lines)
{
    if (lines.isEmpty() || m_outputFileName.isEmpty())
        return;
    // Opened at the first lines and kept open for the run. StartTool removed the old file, so
    // appending starts from nothing; after a failed open the next lines try again.
    if (!m_outputFile.isOpen()) {
        m_outputFile.setFileName(m_outputFileName);
        // The output file is a convenience; a run never fails for it.
        if (!m_outputFile.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
    }
    QByteArray bytes;
    for (const QString &l : lines) {
        bytes += l.toUtf8();
        bytes += '\n';
    }
    m_outputFile.write(bytes);
}

void TToolRun::FlushOutput()
{
    if (m_outputFile.isOpen())
        m_outputFile.flush();
}

void TToolRun::Finish(bool ok)
{
    m_result.ok = ok && !m_result.error && !m_result.stopped;
    m_phase = TPhase::Idle;
    // Closed before the signals, so a handler finds the complete file.
    if (m_outputFile.isOpen())
        m_outputFile.close();
    // Never from inside the call that started the run: the caller has not returned yet.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Copies, taken before m_busy is cleared: a handler of RunFinished may start the next
            // run, which resets these members while this outcome is still to be sent.
            const TToolRunResult result = m_result;
            const bool command = m_command;
            TToolCommandOutcome out = m_outcome;
            m_busy = false;
            m_waitMark = false;
            m_command = false;
            emit RunFinished(result);
            if (!command)
                return;
            out.run = result;
            out.loadMessages = result.ok;
            out.showTray = result.ok;
            out.showClosingBox = !out.directives.noMBox;
            out.closingText = out.title + QLatin1String(" Executed");
            // Also true for a stopped or cancelled run, whose programs may have changed files
            // before the end.
            out.checkExternalChanges = !result.error;
            emit CommandFinished(out);
        },
        Qt::QueuedConnection);
}

} // namespace keldo

// The sequence of a tool run, from the directives to what the window shows afterwards.
#include "tools/toolrun.h"

#include "platform/paths.h"
#include "platform/process.h"
#include "tools/cmefile.h"

#include <QCoreApplication>
#include <QFile>

namespace keldo
{

const QLatin1String kToolExecuteFailed("Tool Execute failed.");
const QLatin1String kFilterExecuteFailed("Filter Execute failed.");

QString ErrorFileName(const QString &projtpath)
{
    return projtpath + QLatin1String("$KELDO.ERR");
}

namespace
{

    // A program named with a directory is looked up like every other file the user names.
    QString ProgramName(const QString &program)
    {
        if (!program.contains(u'/') && !program.contains(u'\\'))
            return program;
        return ResolvePathOrSelf(NativeSeparators(program));
    }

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
    m_stopRequested = true;
    if (m_proc)
        m_proc->Stop(m_graceMs);
}

void TToolRun::Fail(const QString &text)
{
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

TToolCommandOutcome TToolRun::RunToolNumber(TToolTable &tools, int n, const TMacroContext &project)
{
    TToolCommandOutcome out;
    if (n < 0 || n >= tools.size() || tools[n].Running || m_busy) {
        out.ignored = true;
        return out;
    }
    // The table may be rebuilt by a configuration change while the tool runs.
    const TToolRecord tool = tools[n];
    out.directives = FindToolDirectives(tool.Params);
    const TToolDirectives &d = out.directives;
    if (d.saveAll && m_hooks.saveAll)
        m_hooks.saveAll();
    if (d.saveCur && m_hooks.saveCurrent)
        m_hooks.saveCurrent();
    if (m_hooks.showStatus)
        m_hooks.showStatus(QStringLiteral("Tool %1").arg(n));
    if (d.wait)
        tools[n].Running = true;
    if ((d.wait || d.lock) && m_hooks.lockWindow)
        m_hooks.lockWindow(d);

    QFile::remove(ErrorFileName(project.projtpath));
    QCoreApplication::processEvents();

    out.run = RunTool(project, tool.Prefix, tool.Program, tool.WorkDir, tool.Params,
        tool.FilterPrefix, tool.Filter, tool.FilterParam);

    if (d.wait && n < tools.size())
        tools[n].Running = false;
    out.loadMessages = out.run.ok;
    out.showTray = out.run.ok;
    out.showClosingBox = !d.noMBox;
    out.closingText = tool.Title + QLatin1String(" Executed");
    out.checkExternalChanges = !out.run.error;
    return out;
}

TToolRunResult TToolRun::RunTool(const TMacroContext &project, const QString &prefix,
    const QString &program, const QString &workDir, const QString &params,
    const QString &filterPrefix, const QString &filter, const QString &filterParam)
{
    if (m_busy) {
        // One run per object: a nested run needs its own.
        TToolRunResult busy;
        busy.error = true;
        busy.errorText = QStringLiteral("A tool is running already");
        return busy;
    }
    m_busy = true;
    m_stopRequested = false;
    m_result = TToolRunResult();
    m_ctx = project;
    m_question = false;
    bool ok;
    if (IsCommandFile(program))
        ok = RunCommandFile(program, workDir, filterPrefix, filter, filterParam);
    else
        ok = RunToolCommand(prefix, program, workDir, params, filterPrefix, filter, filterParam);
    m_result.ok = ok && !m_result.error && !m_result.stopped;
    m_busy = false;
    return m_result;
}

int TToolRun::StartAndWait(const TCommandLine &line, const QString &dir, TShowMode show,
    const QString &failText, bool *started)
{
    *started = false;
    if (m_stopRequested) {
        m_result.stopped = true;
        return -1;
    }
    TProcessStart start;
    start.program = ProgramName(line.program);
    start.arguments = line.arguments;
    start.workDir = dir;
    start.show = show;
    TProcess proc;
    if (!proc.Start(start)) {
        if (!failText.isEmpty())
            Fail(failText);
        return -1;
    }
    *started = true;
    m_proc = &proc;
    emit ProcessStarted(proc.ProcessId());
    // Stop() may have come from a handler of ProcessStarted.
    if (m_stopRequested)
        proc.Stop(m_graceMs);
    const int code = proc.WaitForEnd();
    m_proc = nullptr;
    // Stopped, or the application is quitting: nothing further of the run may start.
    if (proc.WasStopped() || proc.WasAbandoned() || m_stopRequested) {
        m_result.stopped = true;
        return -1;
    }
    return code;
}

bool TToolRun::FilterScript(const QString &script, const QString &input, const QString &dir)
{
    if (m_stopRequested) {
        m_result.stopped = true;
        return false;
    }
    if (!m_hooks.runFilterScript) {
        m_result.error = true;
        m_result.errorText = QStringLiteral("No filter script interpreter for %1").arg(script);
        return false;
    }
    const TFilterScriptResult r = m_hooks.runFilterScript(script, input, dir);
    if (!r.ok) {
        m_result.error = true;
        m_result.errorText = r.error;
        return false;
    }
    return true;
}

bool TToolRun::RunToolCommand(const QString &prefix, const QString &program, const QString &workDir,
    const QString &params, const QString &filterPrefix, const QString &filter,
    const QString &filterParam)
{
    const TExpansion command = Expand(prefix + u' ' + program + u' ' + params);
    TCmdText cmd = Trimmed(command.pieces);
    if (m_question) {
        QString answer;
        if (!m_hooks.askParameter || !m_hooks.askParameter(&answer)) {
            m_result.cancelled = true;
            return false;
        }
        cmd = WithQuestionAnswer(cmd, answer);
    }
    const QString param = Expand(filterParam).Text();
    const QString dir = DirectoryName(PlainText(Trimmed(Expand(workDir).pieces)));

    bool started;
    StartAndWait(SplitCommandLine(cmd), dir, command.windowMode, kToolExecuteFailed, &started);
    if (!started || m_result.stopped)
        return false;

    if (Blank(filter))
        return true;
    if (HasExtension(filter.trimmed(), QStringLiteral(".MSF")))
        return FilterScript(filter.trimmed(), param, dir);

    const TExpansion filterLine = Expand(filterPrefix + u' ' + filter + u' ' + filterParam);
    // A filter program runs in the editor's own directory.
    StartAndWait(SplitCommandLine(Trimmed(filterLine.pieces)), QString(), filterLine.windowMode,
        kFilterExecuteFailed, &started);
    return started && !m_result.stopped;
}

bool TToolRun::RunCommandFile(const QString &program, const QString &workDir,
    const QString &filterPrefix, const QString &filter, const QString &filterParam)
{
    const TCmeFile file = ReadCmeFile(program);
    if (!file.ok()) {
        m_result.error = true;
        m_result.errorText = file.error;
        return false;
    }
    for (const TCmeLine &l : file.lines) {
        // A line's failure has been shown; the next line runs all the same.
        RunToolCommand(
            l.prefix, l.program, l.workDir, l.params, l.filterPrefix, l.filter, l.filterParam);
        if (m_result.error || m_result.stopped)
            return false;
    }

    if (Blank(filterPrefix) && Blank(filter))
        return true;
    QString filterProgram;
    QString parameters;
    if (!Blank(filterPrefix)) {
        const QString p = filterPrefix.trimmed();
        const int blank = p.indexOf(u' ');
        filterProgram = blank < 0 ? p : p.left(blank);
        parameters
            = (blank < 0 ? QString() : p.mid(blank + 1)) + u' ' + filter + u' ' + filterParam;
    } else {
        filterProgram = filter.trimmed();
        parameters = filterParam;
    }
    const QString dir = DirectoryName(PlainText(Trimmed(Expand(workDir).pieces)));
    if (HasExtension(filterProgram, QStringLiteral(".MSF")))
        return FilterScript(filterProgram, Expand(parameters).Text(), dir);

    // The program as written, one word; the parameters follow the splitting rules.
    TCmdText line { TCmdPiece { TCmdPiece::Value, filterProgram },
        TCmdPiece { TCmdPiece::Text, " " } };
    line += Expand(parameters).pieces;
    bool started;
    const int code = StartAndWait(
        SplitCommandLine(line), dir, TShowMode::Normal, kFilterExecuteFailed, &started);
    return started && code >= 0;
}

} // namespace keldo

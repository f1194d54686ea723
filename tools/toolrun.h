// One run of a configured tool as a chain of steps driven by the process signals:
// directives, error file, expansion, each command, the filter, and one outcome at the end.
// Window work comes in as callbacks.
#pragma once

#include "platform/codepages.h"
#include "tools/macroexpand.h"
#include "tools/outputlines.h"
#include "tools/toolrecord.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

namespace keldo
{

class TProcess;

// The error file that a tool's filter writes and the message tray reads.
QString ErrorFileName(const QString &projtpath);
// The file that holds the whole captured output of the last run's tool commands.
QString OutputFileName(const QString &projtpath);

// The failure texts of a run.
extern const QLatin1String kToolExecuteFailed; // "Tool Execute failed."
extern const QLatin1String kFilterExecuteFailed; // "Filter Execute failed."

// A filter script run (*.MSF over one output file into the error file). ok = false
// with an error text is a run-time error of the script; the tool command then ends
// "by an error".
struct TFilterScriptResult {
    bool ok = true;
    QString error;
};
using TFilterScriptRunner = std::function<TFilterScriptResult(
    const QString &script, const QString &input, const QString &workDir)>;

// What a run needs from the window. Every member may be left empty: no question
// callback means the question is cancelled, no filter runner is an error.
struct TToolRunHooks {
    // "Tools parametr": true and the answer when accepted, false for Cancel.
    std::function<bool(QString *answer)> askParameter;
    std::function<void()> saveAll; // #SAVEALL
    std::function<void()> saveCurrent; // #SAVECUR, after #SAVEALL
    // #WAIT / #LOCK: disable parts of the window until the command has ended.
    std::function<void(const TToolDirectives &)> lockWindow;
    std::function<void(const QString &)> showStatus;
    // A failure text, shown when it happens (a command file goes on after it).
    std::function<void(const QString &)> showMessage;
    TFilterScriptRunner runFilterScript;
};

struct TToolRunResult {
    bool ok = false; // the program ran and its filter (if any) ran
    bool error = false; // ended by an error: errorText for the error handler
    bool cancelled = false; // a "Tools parametr" question was cancelled
    bool stopped = false; // Stop() ended the run
    QString errorText;
    QStringList messages; // failure texts, in the order they were shown
    // A filter program that started but ended badly (exit code not 0, or -1 for a crash),
    // with the first line of its error output.
    bool filterFailed = false;
    int filterExitCode = 0;
    QString filterError;
};

// What the window does after the tool command.
struct TToolCommandOutcome {
    int tool = -1;
    QString title;
    TToolDirectives directives; // to undo the locks
    TToolRunResult run;
    bool loadMessages = false; // LoadMessages, count to the status bar, MarkMessageLines
    bool showTray = false; // show the message tray, else close it
    bool showClosingBox = false; // plain box closingText, caption "Tools"
    QString closingText; // Title + " Executed"
    bool checkExternalChanges = false;
};

// One run at a time per object. Every start returns at once; the run goes on from the
// event loop and ends with RunFinished (and CommandFinished for a tool command), never
// from inside the call that started it.
class TToolRun : public QObject
{
    Q_OBJECT
public:
    explicit TToolRun(TToolRunHooks hooks = {}, QObject *parent = nullptr);
    ~TToolRun() override;

    // The tool command for tool n of the table: saves, the running mark, locks, deletes
    // the error file and starts the run. False when it is ignored (no such tool, or a run
    // is going): then nothing happens and no signal comes. The caller has cleared the
    // marks before and undoes the locks when CommandFinished comes.
    bool StartToolNumber(const TToolTable &tools, int n, const TMacroContext &project);

    // RunTool: a command file (*.CME, by the program's extension) or one command. The
    // edited file is project.editedFile. Deletes and loads nothing (test runs use it).
    // False when a run is going already.
    bool StartTool(const TMacroContext &project, const QString &prefix, const QString &program,
        const QString &workDir, const QString &params, const QString &filterPrefix,
        const QString &filter, const QString &filterParam);

    // Ends the running program's whole process group (SIGTERM, SIGKILL after the grace
    // period); the run then ends as stopped and nothing further of it runs.
    void Stop();
    void SetStopGrace(int ms) { m_graceMs = ms; }
    bool IsBusy() const { return m_busy; }
    bool StopRequested() const { return m_busy && m_stopRequested; }
    // The running mark: tool n runs with #WAIT.
    bool IsToolRunning(int n) const { return m_busy && m_waitMark && m_toolNumber == n; }
    int ToolNumber() const { return m_busy ? m_toolNumber : -1; }
    QString ToolTitle() const { return m_busy ? m_outcome.title : QString(); }
    qint64 ProcessId() const; // the program running now, 0 when none

    // Output of the processes is read in this code page when it is not UTF-8.
    void SetCodePage(TTextEncoding codePage) { m_codePage = codePage; }
    // Where the tool commands' output goes, whole (the filter's does not); empty: nowhere.
    void SetOutputFile(const QString &fileName) { m_outputFileName = fileName; }

signals:
    void ProcessStarted(qint64 pid);
    // Lines of output as they arrive, escape codes removed; filter is true for the
    // output of a filter program.
    void OutputLines(const QStringList &lines, bool standardError, bool filter);
    void RunFinished(const TToolRunResult &result);
    void CommandFinished(const TToolCommandOutcome &outcome);

private:
    // One command: a tool record's fields or a command file's line.
    struct TCommand {
        QString prefix, program, workDir, params, filterPrefix, filter, filterParam;
    };
    enum class TPhase { Idle, Tool, Filter, FinalFilter };

    TExpansion Expand(const QString &text);
    void NextCommand();
    void CommandDone(bool ok);
    void AfterTool();
    void FinalFilter();
    bool FilterScript(const QString &script, const QString &input, const QString &dir);
    void StartProcess(const TCommandLine &line, const QString &dir, TShowMode show, TPhase phase);
    void ProcessFailed(const QString &program, const QString &reason);
    void ProcessEnded(int code);
    void TakeOutput(const QByteArray &data, bool standardError);
    void WriteOutput(const QStringList &lines);
    void FlushOutput();
    void NoteFilterEnd(int code);
    void Fail(const QString &text);
    void Finish(bool ok);

    TToolRunHooks m_hooks;
    TMacroContext m_ctx;
    TToolRunResult m_result;
    TToolCommandOutcome m_outcome;
    bool m_command = false; // a tool command, not a bare RunTool
    int m_toolNumber = -1;
    bool m_waitMark = false;

    QVector<TCommand> m_commands;
    int m_next = 0;
    bool m_commandFile = false;
    TCommand m_final; // the command file's own filter fields
    // The command going on: what its filter step needs.
    QString m_param, m_dir;
    QString m_filter, m_filterPrefix, m_filterParam;

    TPhase m_phase = TPhase::Idle;
    TProcess *m_proc = nullptr;
    TOutputLines m_out, m_err;
    QString m_firstErrorLine;
    TTextEncoding m_codePage = TTextEncoding::Windows1252;
    QString m_outputFileName;
    QFile m_outputFile;

    bool m_question = false;
    bool m_busy = false;
    bool m_stopRequested = false;
    int m_graceMs = 1500;
};

} // namespace keldo

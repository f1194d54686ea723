// One run of a configured tool: directives, error file, expansion, process, filter, and
// what the window has to do afterwards. Window work comes in as callbacks.
#pragma once

#include "tools/macroexpand.h"
#include "tools/toolrecord.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace keldo
{

class TProcess;

// The error file that a tool's filter writes and the message tray reads.
QString ErrorFileName(const QString &projtpath);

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
};

// What the window does after the tool command.
struct TToolCommandOutcome {
    bool ignored = false; // the tool runs already with #WAIT: nothing happened
    TToolDirectives directives; // to undo the locks
    TToolRunResult run;
    bool loadMessages = false; // LoadMessages, count to the status bar, MarkMessageLines
    bool showTray = false; // show the message tray, else close it
    bool showClosingBox = false; // plain box closingText, caption "Tools"
    QString closingText; // Title + " Executed"
    bool checkExternalChanges = false;
};

// One run at a time per object; a second run that starts while this one waits (the
// event loop keeps running) uses its own object and finishes first.
class TToolRun : public QObject
{
    Q_OBJECT
public:
    explicit TToolRun(TToolRunHooks hooks = {}, QObject *parent = nullptr);
    ~TToolRun() override;

    // The tool command for tool n of the table: saves, the running mark, locks, deletes
    // the error file, runs, and says what the window has to do. The caller has cleared
    // the marks before and undoes the locks after (in every case).
    TToolCommandOutcome RunToolNumber(TToolTable &tools, int n, const TMacroContext &project);

    // RunTool: a command file (*.CME, by the program's extension) or one command. The
    // edited file is project.editedFile. Deletes and loads nothing (test runs use it).
    TToolRunResult RunTool(const TMacroContext &project, const QString &prefix,
        const QString &program, const QString &workDir, const QString &params,
        const QString &filterPrefix, const QString &filter, const QString &filterParam);

    // Ends the running program's whole process group (SIGTERM, SIGKILL after the grace
    // period); the run then ends as failed and nothing further of it runs.
    void Stop();
    void SetStopGrace(int ms) { m_graceMs = ms; }
    bool IsBusy() const { return m_busy; }
    qint64 ProcessId() const; // the program running now, 0 when none

signals:
    void ProcessStarted(qint64 pid);

private:
    bool RunToolCommand(const QString &prefix, const QString &program, const QString &workDir,
        const QString &params, const QString &filterPrefix, const QString &filter,
        const QString &filterParam);
    bool RunCommandFile(const QString &program, const QString &workDir, const QString &filterPrefix,
        const QString &filter, const QString &filterParam);
    TExpansion Expand(const QString &text);
    // Starts the line and waits. -1 when it did not start (failText shown) or was stopped.
    int StartAndWait(const TCommandLine &line, const QString &dir, TShowMode show,
        const QString &failText, bool *started);
    bool FilterScript(const QString &script, const QString &input, const QString &dir);
    void Fail(const QString &text);

    TToolRunHooks m_hooks;
    TMacroContext m_ctx;
    TToolRunResult m_result;
    TProcess *m_proc = nullptr;
    bool m_question = false;
    bool m_busy = false;
    bool m_stopRequested = false;
    int m_graceMs = 1500;
};

} // namespace keldo

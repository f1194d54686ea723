// The one process funnel: every tool, filter program and shell document is started here.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;

namespace keldo
{

// How the started program's window is shown (the #WINMIN/#WINMAX directives). Only
// Windows can hand this to the new process; elsewhere it is carried but has no effect.
enum class TShowMode { Normal, Minimized, Maximized };

struct TProcessStart {
    QString program; // a name searched in PATH, or a path
    QStringList arguments; // handed over as they are: no shell, no re-splitting
    QString workDir; // empty: the editor's own current directory
    TShowMode show = TShowMode::Normal;
};

// One started program. The child gets its own process group (and session), so Stop()
// ends everything it started; its standard input is the null device and its output
// goes where the editor's goes (nothing is captured).
class TProcess : public QObject
{
    Q_OBJECT
public:
    explicit TProcess(QObject *parent = nullptr);
    ~TProcess() override;

    // False when the program could not be started; ErrorString() then says why.
    bool Start(const TProcessStart &start);
    // Waits for the end with the event loop running, so the window stays usable and a
    // second run can start and finish inside this wait. Returns the exit code; -1 when
    // the program was not started, crashed or was stopped, or the application quits
    // while waiting.
    int WaitForEnd();

    bool IsRunning() const;
    qint64 ProcessId() const; // 0 when not running
    QString ErrorString() const;
    bool WasStopped() const { return m_stopped; }
    // The application quit while WaitForEnd waited; the program may still run.
    bool WasAbandoned() const { return m_abandoned; }

    // Ends the whole process group: SIGTERM at once, SIGKILL to whatever is left after
    // graceMs. Safe to call from inside a nested wait or a timer; idempotent.
    void Stop(int graceMs = 1500);

signals:
    void Started();
    void Finished(int exitCode);
    void StopRequested(int graceMs); // internal: wakes a running wait

private:
    void KillGroup(int signal);

    QProcess *m_proc = nullptr;
    qint64 m_group = 0; // process group of the child (its pid)
    bool m_stopped = false;
    bool m_abandoned = false;
    int m_graceMs = 1500;
    bool m_failed = false;
    int m_exitCode = -1;
    QString m_error;
};

// Starts and waits in one call: the exit code, or -1 when the start fails.
int RunProcess(const TProcessStart &start, QString *error = nullptr);

// The shell helper RunAndWait: starts file with args in dir, waits with the event loop
// running, returns the exit code or -1 when the start fails.
int RunAndWait(const QString &file, const QStringList &args = {}, const QString &dir = {},
    TShowMode show = TShowMode::Normal);

// What RunDocument does with a name: programs and scripts (executable files, or names
// found in PATH) are started directly; anything else is a document for the desktop's
// handler, which the UI side opens (QDesktopServices).
enum class TDocumentAction { StartProgram, DesktopHandler };
TDocumentAction DocumentAction(const QString &file);

// The core of RunDocument: starts a program without waiting (true when it started);
// a document is not touched and gives false with action DesktopHandler, for the caller
// to hand on. action may be null.
bool RunDocumentCore(const QString &file, const QStringList &args, const QString &dir,
    TDocumentAction *action = nullptr);

} // namespace keldo

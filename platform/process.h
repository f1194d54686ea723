// The one process funnel: every tool, filter program and shell document is started here.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;
class QTimer;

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

// Why a start cannot work, told before trying: "not found", "not executable", a working
// directory that is missing. Empty when nothing is known to be wrong.
QString StartProblem(const TProcessStart &start);

// One started program, driven by signals: Start() returns at once, then exactly one of
// Started() and FailedToStart() comes from the event loop, and after Started() exactly one
// Ended(). The child gets its own process group (and session), so Stop() ends everything
// it started; its standard input is the null device; its standard output and error are
// read as they arrive and handed on by Output().
class TProcess : public QObject
{
    Q_OBJECT
public:
    explicit TProcess(QObject *parent = nullptr);
    // A group that is still there when its owner goes is killed: quitting never leaves a
    // tool's children behind.
    ~TProcess() override;

    void Start(const TProcessStart &start);

    bool IsRunning() const;
    qint64 ProcessId() const; // 0 when not running
    QString ErrorString() const; // why the start failed
    bool WasStopped() const { return m_stopped; }

    // Ends the whole process group: SIGTERM at once, SIGKILL to whatever is left after
    // graceMs. Ended(-1) follows once the group is gone. Idempotent.
    void Stop(int graceMs = 1500);

signals:
    void Started(qint64 pid);
    void FailedToStart(const QString &reason);
    // Bytes as they came, one read of one channel; standard output and error are kept in
    // the order of the reads.
    void Output(const QByteArray &data, bool standardError);
    // The exit code; -1 when the program crashed or was stopped.
    void Ended(int exitCode);

private:
    void KillGroup(int signal);
    void LeaderFinished(int code, bool normalExit);
    void CheckStoppedGroup();
    void Fail(const QString &reason);

    QProcess *m_proc = nullptr;
    QTimer *m_poll = nullptr; // a stopped group's members are looked for
    QTimer *m_grace = nullptr; // SIGKILL when the grace period is over
    qint64 m_group = 0; // process group of the child (its pid)
    bool m_stopped = false;
    bool m_killSent = false;
    bool m_leaderDone = false;
    bool m_ended = false;
    int m_exitCode = -1;
    QString m_error;
};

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

// A program name as the funnel starts it: a name with a directory is looked up like every
// other file the user names (either separator, any case); a bare name is left for PATH.
QString ProgramPath(const QString &file);

} // namespace keldo

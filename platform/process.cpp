// The process funnel on QProcess: own process group, output read as it comes, stop with a
// grace period, all driven by signals.
#include "platform/process.h"

#include "platform/paths.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace keldo
{

namespace
{

    // How often a stopped run looks whether its group is gone.
    constexpr int kGroupPollMs = 20;

#ifdef Q_OS_UNIX
    constexpr int kSigTerm = SIGTERM;
    constexpr int kSigKill = SIGKILL;

    // True while any member of the group is left (zombies count until reaped).
    bool GroupAlive(qint64 group)
    {
        // Signal 0 only tests for existence, and EPERM means a member exists that may not be
        // signalled. The group must be above 1 because kill() gives 0 and -1 meanings of their
        // own: the caller's own group and every process it may signal.
        return group > 1 && (::kill(pid_t(-group), 0) == 0 || errno == EPERM);
    }
#else
    // Without process groups the numbers just need to be nonzero: KillGroup turns either of them
    // into QProcess::kill().
    constexpr int kSigTerm = 15;
    constexpr int kSigKill = 9;

    // With no group to look for, a stopped run ends as soon as the program itself has finished.
    bool GroupAlive(qint64)
    {
        return false;
    }
#endif

} // namespace

QString ProgramPath(const QString &file)
{
    // "tools\Lint.sh" becomes "tools/Lint.sh" and then, if the disk has it so, "tools/lint.sh". A
    // bare name is returned before any lookup, so a file of that name in the current directory is
    // not picked up.
    const QString native = NativeSeparators(file);
    if (!native.contains(PathSep()))
        return native;
    return ResolvePathOrSelf(native);
}

QString StartProblem(const TProcessStart &start)
{
    if (start.program.isEmpty())
        return QStringLiteral("no program given");
    if (!start.workDir.isEmpty() && !QFileInfo(start.workDir).isDir())
        return QStringLiteral("working directory %1 not found").arg(start.workDir);
    if (!start.program.contains(PathSep())) {
        if (QStandardPaths::findExecutable(start.program).isEmpty())
            return QStringLiteral("not found in PATH");
        return {};
    }
    const QFileInfo info(start.program);
    if (!info.exists())
        return QStringLiteral("not found");
    // Directories usually carry the execute bit on Unix, so this test has to come before
    // isExecutable().
    if (info.isDir())
        return QStringLiteral("is a directory");
    if (!info.isExecutable())
        return QStringLiteral("not executable (permission denied)");
    return {};
}

TProcess::TProcess(QObject *parent)
    : QObject(parent)
    , m_poll(new QTimer(this))
    , m_grace(new QTimer(this))
{
    m_poll->setInterval(kGroupPollMs);
    connect(m_poll, &QTimer::timeout, this, &TProcess::CheckStoppedGroup);
    m_grace->setSingleShot(true);
    connect(m_grace, &QTimer::timeout, this, [this] {
        // m_killSent is set before the check so that CheckStoppedGroup stops waiting for the
        // group. If the program's own end has not been reported yet, the check returns and
        // LeaderFinished completes the run.
        KillGroup(kSigKill);
        m_killSent = true;
        CheckStoppedGroup();
    });
}

TProcess::~TProcess()
{
    // Two cases need the kill: the program is still running, or it was stopped and has ended while
    // other members of its group remain.
    if (IsRunning() || (m_stopped && GroupAlive(m_group)))
        KillGroup(kSigKill);
    // The QProcess is a child object and is deleted in QObject's destructor, when this object's
    // members are already gone. Its last signals must not reach the lambdas.
    if (m_proc)
        m_proc->disconnect(this);
}

void TProcess::Fail(const QString &reason)
{
    // Set at once, so ErrorString() has the reason before the queued signal arrives.
    m_error = reason;
    // Never from inside Start(): the caller has not returned yet.
    QMetaObject::invokeMethod(
        this, [this, reason] { emit FailedToStart(reason); }, Qt::QueuedConnection);
}

void TProcess::Start(const TProcessStart &start)
{
    // Disconnecting keeps late signals of the previous run out of the new one. Deletion is
    // deferred because Start() may be called from a handler of that very process's signal.
    if (m_proc) {
        m_proc->disconnect(this);
        m_proc->deleteLater();
    }
    m_proc = nullptr;
    m_group = 0;
    m_stopped = false;
    m_killSent = false;
    m_leaderDone = false;
    m_ended = false;
    m_exitCode = -1;
    m_error.clear();
    // A timer left over from a stopped run would otherwise signal or end the new one.
    m_poll->stop();
    m_grace->stop();

    const QString problem = StartProblem(start);
    if (!problem.isEmpty()) {
        Fail(problem);
        return;
    }

    m_proc = new QProcess(this);
    // Separate channels let Output() tell standard error from standard output.
    m_proc->setProcessChannelMode(QProcess::SeparateChannels);
    // A tool that reads its input must never block the editor or a test.
    m_proc->setStandardInputFile(QProcess::nullDevice());
    if (!start.workDir.isEmpty())
        m_proc->setWorkingDirectory(start.workDir);
#ifdef Q_OS_UNIX
    // A session of its own makes the child a group leader with no terminal, so Stop()
    // reaches everything it starts and nothing waits on terminal input.
    m_proc->setChildProcessModifier([] { ::setsid(); });
#endif
#ifdef Q_OS_WIN
    const TShowMode show = start.show;
    m_proc->setCreateProcessArgumentsModifier([show](QProcess::CreateProcessArguments *args) {
        // Windows ignores wShowWindow unless this flag is set.
        args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        args->startupInfo->wShowWindow = show == TShowMode::Minimized ? SW_SHOWMINIMIZED
            : show == TShowMode::Maximized                            ? SW_SHOWMAXIMIZED
                                                                      : SW_SHOWNORMAL;
    });
#endif

    // The lambdas hold this process rather than m_proc, which a later Start() replaces.
    QProcess *proc = m_proc;
    connect(proc, &QProcess::started, this, [this, proc] {
        // setsid() made the child the leader of its own group, so its process id is also the
        // group's id. Until this point m_group is 0 and KillGroup has no target on Unix.
        m_group = proc->processId();
        // A stop that came while the program was being started reaches it now.
        if (m_stopped)
            KillGroup(kSigTerm);
        emit Started(m_group);
    });
    connect(proc, &QProcess::errorOccurred, this, [this, proc](QProcess::ProcessError e) {
        // Other errors are passed over here; a crash is also reported by finished(), which leads
        // to Ended(-1).
        if (e != QProcess::FailedToStart)
            return;
        // "execvp: Exec format error": the system's reason without the call's name.
        QString why = proc->errorString();
        // The prefix is cut only when it is a single word: "execvp: Exec format error" becomes
        // "Exec format error", but a text with a space before the colon stays whole.
        const qsizetype colon = why.indexOf(QLatin1String(": "));
        if (colon > 0 && !why.left(colon).contains(u' '))
            why = why.mid(colon + 2);
        m_error = why;
        emit FailedToStart(m_error);
    });
    connect(proc, &QProcess::readyReadStandardOutput, this,
        [this, proc] { emit Output(proc->readAllStandardOutput(), false); });
    connect(proc, &QProcess::readyReadStandardError, this,
        [this, proc] { emit Output(proc->readAllStandardError(), true); });
    connect(proc, &QProcess::finished, this, [this, proc](int code, QProcess::ExitStatus status) {
        // What the pipes still hold belongs before the end.
        const QByteArray out = proc->readAllStandardOutput();
        if (!out.isEmpty())
            emit Output(out, false);
        const QByteArray err = proc->readAllStandardError();
        if (!err.isEmpty())
            emit Output(err, true);
        LeaderFinished(code, status == QProcess::NormalExit);
    });
    m_proc->start(start.program, start.arguments);
}

void TProcess::LeaderFinished(int code, bool normalExit)
{
    m_leaderDone = true;
    // A stopped program reports -1 even if it caught the signal and exited with 0.
    m_exitCode = (normalExit && !m_stopped) ? code : -1;
    if (m_stopped) {
        // The rest of a stopped group is waited for (or killed) before the end is told.
        CheckStoppedGroup();
        return;
    }
    // Set before the signal, since a handler may call Start() again and its fresh state must not
    // be overwritten afterwards.
    m_ended = true;
    emit Ended(m_exitCode);
}

void TProcess::CheckStoppedGroup()
{
    // The poll timer, the grace timer and LeaderFinished all come here, in whatever order. Nothing
    // is told before the program's own end, and m_ended keeps Ended() from being emitted twice.
    if (m_ended || !m_leaderDone)
        return;
    // Once SIGKILL was sent the group is no longer waited for, so a member that lingers as a
    // zombie cannot hold back the end.
    if (!m_killSent && GroupAlive(m_group)) {
        if (!m_poll->isActive())
            m_poll->start();
        return;
    }
    m_poll->stop();
    m_grace->stop();
    m_ended = true;
    emit Ended(-1);
}

bool TProcess::IsRunning() const
{
    return m_proc && m_proc->state() != QProcess::NotRunning;
}

qint64 TProcess::ProcessId() const
{
    return IsRunning() ? m_proc->processId() : 0;
}

QString TProcess::ErrorString() const
{
    return m_error;
}

void TProcess::KillGroup(int signal)
{
#ifdef Q_OS_UNIX
    // A negative id addresses the whole group, so programs started by the child get the signal
    // too, unless they moved to a group of their own.
    if (m_group > 1)
        ::kill(pid_t(-m_group), signal);
#else
    // There is no gentle stop here: the first request already kills the program, and the grace
    // period has nothing left to soften.
    if (signal != 0 && IsRunning())
        m_proc->kill();
#endif
}

void TProcess::Stop(int graceMs)
{
    // A second call returns here, so it neither repeats SIGTERM nor restarts the grace period.
    if (m_stopped || m_ended)
        return;
    if (!IsRunning() && !GroupAlive(m_group))
        return;
    // Set before signalling: while the program is still starting there is no group yet, and the
    // started handler looks at this flag to send SIGTERM then.
    m_stopped = true;
    KillGroup(kSigTerm);
    m_grace->start(graceMs);
    m_poll->start();
}

TDocumentAction DocumentAction(const QString &file)
{
    const QString path = ProgramPath(file);
    if (path.isEmpty())
        return TDocumentAction::DesktopHandler;
    // A bare name counts as a program only when PATH has it; "notes.txt" normally is not there and
    // goes to the desktop.
    if (!path.contains(PathSep()))
        return QStandardPaths::findExecutable(path).isEmpty() ? TDocumentAction::DesktopHandler
                                                              : TDocumentAction::StartProgram;
    const QFileInfo info(path);
    // isFile() keeps out directories, whose execute bit would otherwise make them look like
    // programs.
    return (info.isFile() && info.isExecutable()) ? TDocumentAction::StartProgram
                                                  : TDocumentAction::DesktopHandler;
}

bool RunDocumentCore(
    const QString &file, const QStringList &args, const QString &dir, TDocumentAction *action)
{
    const TDocumentAction what = DocumentAction(file);
    // Filled in before the early return, so on false the caller can tell a document
    // (DesktopHandler) from a program that failed to start (StartProgram).
    if (action)
        *action = what;
    if (what != TDocumentAction::StartProgram)
        return false;
    const QString workDir = dir.isEmpty() ? QString() : ResolvePathOrSelf(NativeSeparators(dir));
    QProcess proc;
    proc.setProcessChannelMode(QProcess::ForwardedChannels);
    proc.setStandardInputFile(QProcess::nullDevice());
    proc.setProgram(ProgramPath(file));
    proc.setArguments(args);
    proc.setWorkingDirectory(workDir);
    // The detached program outlives the local QProcess, so there is no output, exit code or Stop()
    // for it.
    return proc.startDetached();
}

} // namespace keldo

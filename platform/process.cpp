// The process funnel on QProcess: own process group, nested waits, stop with a grace period.
#include "platform/process.h"

#include "platform/paths.h"

#include <QCoreApplication>
#include <QEventLoop>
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
#else
    constexpr int kSigTerm = 15;
    constexpr int kSigKill = 9;
#endif

#ifdef Q_OS_UNIX
    // True while any member of the group is left (zombies count until reaped).
    bool GroupAlive(qint64 group)
    {
        return group > 1 && (::kill(pid_t(-group), 0) == 0 || errno == EPERM);
    }
#else
    bool GroupAlive(qint64)
    {
        return false;
    }
#endif

} // namespace

TProcess::TProcess(QObject *parent)
    : QObject(parent)
{
}

TProcess::~TProcess()
{
    // A stopped group that is still there gets no second chance when its owner goes.
    if (m_stopped && GroupAlive(m_group))
        KillGroup(kSigKill);
}

bool TProcess::Start(const TProcessStart &start)
{
    delete m_proc;
    m_proc = new QProcess(this);
    m_group = 0;
    m_stopped = false;
    m_abandoned = false;
    m_failed = false;
    m_exitCode = -1;
    m_error.clear();

    // Nothing is captured: the tool hands its results over in files.
    m_proc->setProcessChannelMode(QProcess::ForwardedChannels);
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
        args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        args->startupInfo->wShowWindow = show == TShowMode::Minimized ? SW_SHOWMINIMIZED
            : show == TShowMode::Maximized                            ? SW_SHOWMAXIMIZED
                                                                      : SW_SHOWNORMAL;
    });
#endif

    connect(m_proc, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        m_exitCode = (status == QProcess::NormalExit && !m_stopped) ? code : -1;
        emit Finished(m_exitCode);
    });

    if (start.program.isEmpty()) {
        m_failed = true;
        m_error = QStringLiteral("No program given");
        return false;
    }
    m_proc->start(start.program, start.arguments);
    if (!m_proc->waitForStarted(30000)) {
        m_failed = true;
        m_error = m_proc->errorString();
        if (m_proc->state() != QProcess::NotRunning) {
            m_proc->kill();
            m_proc->waitForFinished(5000);
        }
        return false;
    }
    m_group = m_proc->processId();
    emit Started();
    return true;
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
    if (m_group > 1)
        ::kill(pid_t(-m_group), signal);
#else
    if (signal != 0 && IsRunning())
        m_proc->kill();
#endif
}

int TProcess::WaitForEnd()
{
    if (!m_proc || m_failed)
        return -1;

    QEventLoop loop;
    bool killSent = false;
    // Ended: the leader has finished and, after Stop(), its group is gone or was killed.
    auto ended = [&] {
        if (IsRunning())
            return false;
        return !m_stopped || killSent || !GroupAlive(m_group);
    };
    bool quitByUs = false;
    auto check = [&] {
        if (ended()) {
            quitByUs = true;
            loop.quit();
        }
    };

    QTimer poll;
    poll.setInterval(kGroupPollMs);
    connect(&poll, &QTimer::timeout, &loop, check);
    QTimer grace;
    grace.setSingleShot(true);
    connect(&grace, &QTimer::timeout, &loop, [&] {
        KillGroup(kSigKill);
        killSent = true;
        check();
    });
    connect(m_proc, &QProcess::finished, &loop, check);
    connect(this, &TProcess::StopRequested, &loop, [&](int graceMs) {
        if (!grace.isActive() && !killSent)
            grace.start(graceMs);
        poll.start();
    });
    if (m_stopped) {
        grace.start(m_graceMs);
        poll.start();
    }

    if (!ended()) {
        loop.exec();
        // Only the application quitting ends this loop otherwise; it leaves every
        // event loop, so the run gives up waiting.
        if (!quitByUs && !ended()) {
            m_abandoned = true;
            return -1;
        }
    }
    return m_exitCode;
}

void TProcess::Stop(int graceMs)
{
    if (!IsRunning() && !GroupAlive(m_group))
        return;
    if (m_stopped)
        return;
    m_stopped = true;
    m_graceMs = graceMs;
    KillGroup(kSigTerm);
    emit StopRequested(graceMs);
}

int RunProcess(const TProcessStart &start, QString *error)
{
    TProcess proc;
    if (!proc.Start(start)) {
        if (error)
            *error = proc.ErrorString();
        return -1;
    }
    return proc.WaitForEnd();
}

namespace
{

    QString ProgramPath(const QString &file)
    {
        const QString native = NativeSeparators(file);
        if (!native.contains(PathSep()))
            return native;
        return ResolvePathOrSelf(native);
    }

} // namespace

int RunAndWait(const QString &file, const QStringList &args, const QString &dir, TShowMode show)
{
    TProcessStart start;
    start.program = ProgramPath(file);
    start.arguments = args;
    start.workDir = dir.isEmpty() ? QString() : ResolvePathOrSelf(NativeSeparators(dir));
    start.show = show;
    return RunProcess(start);
}

TDocumentAction DocumentAction(const QString &file)
{
    const QString path = ProgramPath(file);
    if (path.isEmpty())
        return TDocumentAction::DesktopHandler;
    if (!path.contains(PathSep()))
        return QStandardPaths::findExecutable(path).isEmpty() ? TDocumentAction::DesktopHandler
                                                              : TDocumentAction::StartProgram;
    const QFileInfo info(path);
    return (info.isFile() && info.isExecutable()) ? TDocumentAction::StartProgram
                                                  : TDocumentAction::DesktopHandler;
}

bool RunDocumentCore(
    const QString &file, const QStringList &args, const QString &dir, TDocumentAction *action)
{
    const TDocumentAction what = DocumentAction(file);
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
    return proc.startDetached();
}

} // namespace keldo

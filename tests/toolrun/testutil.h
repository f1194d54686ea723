// Helpers of the tool-run tests: bounded waits, the fake tool's record, process groups.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <functional>
#include <ostream>

#include "platform/process.h"

// Readable QStrings in test failures.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace keldo::test
{

// Processes events until pred() holds or ms have passed; returns pred().
inline bool WaitUntil(const std::function<bool()> &pred, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!pred()) {
        if (deadline.hasExpired())
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Starts the process and waits for its end: the exit code, or -1 when it did not start
// (error then holds why); -2 when it did not end within ms.
inline int RunToEnd(
    TProcess &proc, const TProcessStart &start, QString *error = nullptr, int ms = 30000)
{
    int code = -2;
    bool done = false;
    const auto failed = QObject::connect(&proc, &TProcess::FailedToStart, [&](const QString &why) {
        if (error)
            *error = why;
        code = -1;
        done = true;
    });
    const auto ended = QObject::connect(&proc, &TProcess::Ended, [&](int c) {
        code = c;
        done = true;
    });
    proc.Start(start);
    WaitUntil([&] { return done; }, ms);
    QObject::disconnect(failed);
    QObject::disconnect(ended);
    return code;
}

inline int RunToEnd(const TProcessStart &start, QString *error = nullptr)
{
    TProcess proc;
    return RunToEnd(proc, start, error);
}

inline QString ArgvDump()
{
    return QStringLiteral(KELDO_ARGVDUMP);
}

// What the fake tool wrote: its working directory, then its arguments.
struct TDump {
    bool ok = false;
    QString cwd;
    QStringList args;
};
inline TDump ReadDump(const QString &file)
{
    TDump d;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return d;
    QList<QByteArray> parts = f.readAll().split('\0');
    if (parts.isEmpty())
        return d;
    parts.removeLast(); // after the last NUL
    if (parts.isEmpty())
        return d;
    d.ok = true;
    d.cwd = QString::fromUtf8(parts.takeFirst());
    for (const QByteArray &p : parts)
        d.args << QString::fromUtf8(p);
    return d;
}

// Live (not zombie) members of a process group, read from /proc.
inline QList<qint64> GroupMembers(qint64 group)
{
    QList<qint64> out;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &p : pids) {
        bool isPid = false;
        const qint64 pid = p.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile f(QStringLiteral("/proc/%1/stat").arg(p));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = f.readAll();
        // pid (comm) state ppid pgrp ...: comm may hold blanks, so read after the last ')'.
        const int close = stat.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() < 3)
            continue;
        if (fields[0] == "Z" || fields[0] == "X")
            continue;
        if (fields[2].toLongLong() == group)
            out << pid;
    }
    return out;
}

} // namespace keldo::test

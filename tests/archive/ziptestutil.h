// Helpers of the archive tests: a raw ZIP writer for archives no careful tool would make,
// the real zip, unzip and python3 programs, and small project trees.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QVector>
#include <stdexcept>

namespace keldo::test
{

// Writes and reads whole files, sets their times, builds ZIP archives byte by byte and runs
// outside programs. RawZip takes names and flags as given, without checking them, and its result
// is saved with Put. Put throws when it cannot open a file, while Get returns an empty array and
// SetTime does nothing, so a missing file looks like an empty one to a test.
inline void Put(const QString &file, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + file.toStdString());
    f.write(bytes);
}

inline QByteArray Get(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void SetTime(const QString &file, const QDateTime &t)
{
    QFile f(file);
    // ReadWrite keeps the contents; WriteOnly alone would empty the file.
    if (f.open(QIODevice::ReadWrite))
        f.setFileTime(t, QFileDevice::FileModificationTime);
}

inline quint32 Crc32(const QByteArray &data)
{
    quint32 crc = 0xffffffffu;
    for (char ch : data) {
        crc ^= quint8(ch);
        // The bracket is all ones when the lowest bit is set and zero otherwise, so the polynomial
        // is applied without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// One stored (uncompressed) entry with its raw name bytes and header fields.
struct TRawEntry {
    QByteArray name;
    QByteArray data;
    quint16 flags = 0; // 0x0800: UTF-8 name; 0x0001: encrypted
    quint16 madeBy = (3 << 8) | 20; // Unix
    quint32 external = 0100644u << 16;
};

inline QByteArray RawZip(const QVector<TRawEntry> &entries)
{
    auto u16 = [](QByteArray &b, quint16 v) {
        b.append(char(v & 0xff));
        b.append(char(v >> 8));
    };
    auto u32 = [&](QByteArray &b, quint32 v) {
        u16(b, quint16(v & 0xffff));
        u16(b, quint16(v >> 16));
    };
    QByteArray out, cd;
    // 12:30:00 on 15 June 2020; DOS dates count years from 1980.
    const quint16 dosTime = (12 << 11) | (30 << 5), dosDate = ((2020 - 1980) << 9) | (6 << 5) | 15;
    for (const TRawEntry &e : entries) {
        // Taken before the local header is written, since the directory record must point at its
        // start. After an entry with a 3-byte name and 1 byte of data the next offset is 30 + 3 +
        // 1 = 34.
        const quint32 offset = quint32(out.size());
        const quint32 crc = Crc32(e.data);
        u32(out, 0x04034b50);
        u16(out, 20);
        u16(out, e.flags);
        // Method 0 means stored, so both size fields below hold the same number.
        u16(out, 0);
        u16(out, dosTime);
        u16(out, dosDate);
        u32(out, crc);
        u32(out, quint32(e.data.size()));
        u32(out, quint32(e.data.size()));
        u16(out, quint16(e.name.size()));
        u16(out, 0);
        out += e.name;
        out += e.data;
        u32(cd, 0x02014b50);
        u16(cd, e.madeBy);
        u16(cd, 20);
        u16(cd, e.flags);
        u16(cd, 0);
        u16(cd, dosTime);
        u16(cd, dosDate);
        u32(cd, crc);
        u32(cd, quint32(e.data.size()));
        u32(cd, quint32(e.data.size()));
        u16(cd, quint16(e.name.size()));
        u16(cd, 0);
        u16(cd, 0);
        u16(cd, 0);
        u16(cd, 0);
        u32(cd, e.external);
        u32(cd, offset);
        cd += e.name;
    }
    // Must be read before the directory is appended.
    const quint32 cdOffset = quint32(out.size());
    out += cd;
    u32(out, 0x06054b50);
    u16(out, 0);
    u16(out, 0);
    u16(out, quint16(entries.size()));
    u16(out, quint16(entries.size()));
    u32(out, quint32(cd.size()));
    u32(out, cdOffset);
    u16(out, 0);
    return out;
}

struct TRun {
    int exitCode = -1;
    QByteArray out;
};

// Runs a real program to its end (tests only).
inline TRun RunProgram(const QString &program, const QStringList &args, const QString &workDir = {})
{
    QProcess p;
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    TRun r;
    // On a failed start or a timeout the exit code stays -1 and the output empty, so a check for 0
    // fails.
    if (!p.waitForStarted(10000) || !p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitCode();
    r.out = p.readAll();
    return r;
}

inline bool HaveProgram(const QString &name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

} // namespace keldo::test

// ZIP archives through libzip: list, write (atomically, beside the archive) and extract.
#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>
#include <atomic>
#include <functional>

namespace keldo
{

// A file written through a temporary file beside it and renamed over it when complete, so
// a failure leaves the old file whole. It is not synced to disk one by one: a restore of
// thousands of files would wait on the disk for each (the rename keeps the old contents
// until the new ones are complete, as the file systems order it).
class TReplacingFile
{
public:
    explicit TReplacingFile(const QString &target);
    ~TReplacingFile(); // removes the temporary file unless committed
    bool Open();
    bool Write(const char *data, qint64 size);
    bool Commit();

private:
    QString m_target;
    QFile m_file;
    bool m_committed = false;
};

// One entry of the central directory, as the backup list shows it.
struct TArchiveEntry {
    QString name; // the stored name, decoded for display
    QByteArray rawName; // the stored bytes
    qint64 size = 0;
    qint64 packedSize = 0;
    QDateTime time; // local time
    bool exactTime = false; // from the extended timestamp; else a DOS time (2-second steps)
    bool isDir = false;
    bool isLink = false;
    // Non-empty: why this entry is never extracted to disk (it is still listed).
    QString refusal;
    int index = 0; // position in the central directory
    int Ratio() const; // compression in percent (0 for an empty entry)
};

// Reads the central directory. Fails, with a message that names the archive, for a file
// that is not a ZIP archive, one cut short, ZIP64 and encrypted archives.
TResultOf<QVector<TArchiveEntry>> ListArchive(const QString &archive);

// Progress (0 to 100) and cancellation of a long archive or copy job; both may be empty.
struct TJobControl {
    std::function<void(int percent)> progress;
    const std::atomic<bool> *cancel = nullptr;
    bool Cancelled() const { return cancel && cancel->load(); }
};

struct TStoreItem {
    QString entryName; // the flat name to store under
    QString sourceFile; // the file whose bytes and time go in
};

// Adds (or replaces) and deletes entries. The new archive is written to a temporary file
// beside it and replaces it only when complete: a failure or a cancel leaves the old
// archive as it was. An existing file that ListArchive refuses is never touched.
TResult WriteArchive(const QString &archive, const QVector<TStoreItem> &adds,
    const QStringList &deletes, const TJobControl &control = {});

// The bytes of one entry (checked against its CRC).
TResultOf<QByteArray> ExtractEntryToMemory(const QString &archive, const QString &entryName);

struct TExtractItem {
    int index = 0; // the entry's position (from ListArchive)
    QString rawName; // the entry's name, to check the index still names it
    QString target; // the file to write; replaced only when the entry was read whole
};
struct TExtractReport {
    QStringList written; // targets written
    QStringList errors; // one message per entry that failed, naming it
    bool cancelled = false;
};
// Extracts entries to their targets, each through a temporary file beside the target, and
// gives the target the entry's time.
TResultOf<TExtractReport> ExtractEntries(
    const QString &archive, const QVector<TExtractItem> &items, const TJobControl &control = {});

} // namespace keldo

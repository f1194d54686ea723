// Backups of a project: the two lists with their compare marks, flat entry names, store and
// restore in a backup directory or an archive, and deletes kept inside the project.
#pragma once

#include "platform/result.h"
#include "project/archive.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace keldo
{

// Compare marks: the state-image index of an item.
enum TCompareMark { kMarkNone = -1, kMarkNo = 0, kMarkNew = 2, kMarkOld = 3 };

// One row of the project list or the backup list.
struct TBackupItem {
    QString caption; // relative name without its extensions, in capitals, "\" separators
    QString ext; // last extension without the dot, at most 3 characters, in capitals
    qint64 size = 0;
    QDateTime time;
    bool exactTime = true; // false for DOS times of archive entries (2-second steps)
    qint64 packedSize = -1; // archive entries only
    int ratio = -1;
    QString path; // the file as it is: relative path on disk, or the entry name
    int entryIndex = -1; // archive entries: position in the archive
    QString refusal; // archive entries that are never restored, and why
    int mark = kMarkNone;
    QString Key() const; // caption and Ext, without regard to case
};

// "SUB/X/A.C" or "SUB\X\A.C" gives "SUB^X^A.C".
QString FlatEntryName(const QString &relativeName);
// The caption and Ext of a relative name (either separator).
void SplitItemName(const QString &relativeName, QString &caption, QString &ext);

// The project list: one item per file (relative names as on disk), except ".PRO" files;
// the working copy stands for the project file, with Ext "PRO".
QVector<TBackupItem> ProjectListItems(
    const QString &projectDir, const QStringList &files, const QString &workingCopy);
// Every regular file below the backup directory except ".$$$" files.
TResultOf<QVector<TBackupItem>> ListBackupDirectory(const QString &dir);
// One item per archive entry (directory entries left out).
TResultOf<QVector<TBackupItem>> ListArchiveItems(const QString &archive);

// Both lists' marks, each item against the other list.
void CompareMarks(QVector<TBackupItem> &projectList, QVector<TBackupItem> &backupList);
// Marks of one list only (the other list hidden: none).
void ClearMarks(QVector<TBackupItem> &list);

// Every regular file below dir, relative to it (native separators), never following a
// symbolic link; directories are listed before they are entered.
QStringList FilesBelow(const QString &dir);

// ---- Restore safety ----

// The file an entry restores to inside the project directory, or an error naming the
// entry: "..", absolute names, drive letters, backslashes, NUL bytes, links in the archive
// or on the way on disk, and anything that would land outside the project directory are
// refused. Directories in the name may use "^" or "/". Existing components are matched
// without regard to case; new ones keep the entry's case.
// Directory listings a run of restores looks names up in (without regard to case).
using TDirCache = QHash<QString, QHash<QString, QString>>;
TResultOf<QString> SafeRestoreTarget(const TBackupItem &entry, const QString &projectDir,
    bool isLink = false, TDirCache *cache = nullptr);

// The directories a target needs, created one level at a time, none of them a link.
TResult MakeTargetDirectories(const QString &target, const QString &projectDir);

// ---- Jobs (run off the UI thread; the questions are asked before) ----

struct TStorePlan {
    bool zip = false;
    QString location; // the archive, or the backup directory
    QString projectDir;
    QString workingCopy; // stands for the project file
    QString projectFileEntry; // projname + ".PRO" in capitals
    QVector<TBackupItem> items; // project list items to store
};
struct TJobReport {
    QStringList messages; // what to show afterwards, in order
    QStringList createdDirs; // "New directory created" boxes
    bool failed = false;
};
TJobReport RunStore(const TStorePlan &plan, const TJobControl &control = {});

struct TBackupRestorePlan {
    bool zip = false;
    QString location;
    QString projectDir;
    QString workingCopy; // a restored project file also replaces it
    QVector<TBackupItem> items; // backup list items to restore (already answered)
};
TJobReport RunRestore(const TBackupRestorePlan &plan, const TJobControl &control = {});

// Deletes backup list items (never the project file): archive entries or files of the
// backup directory.
TJobReport RunBackupDelete(bool zip, const QString &location, const QVector<TBackupItem> &items,
    const TJobControl &control = {});

// ---- Deletes in the project directory ----

// Deletes one regular file inside the project directory; a link, a directory, or a name
// outside the project directory is refused.
TResult SafeDeleteFile(const QString &file, const QString &projectDir);
// Deletes every regular file below dir (inside the project directory), keeping the
// directories and never following a link; gives one message per file not deleted.
QStringList DeleteFilesBelow(const QString &dir, const QString &projectDir);

// A copy that keeps the file's time, written through a temporary file beside the target.
TResult CopyFileKeepTime(const QString &from, const QString &to, const TJobControl &control = {},
    qint64 *done = nullptr, qint64 total = 0);

} // namespace keldo

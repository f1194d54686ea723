// Backups in a directory or an archive: lists, compare marks, store, restore and deletes.
#include "project/backup.h"

#include "platform/paths.h"
#include "project/projectfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <sys/stat.h>

namespace keldo
{

namespace
{

    enum class TKind { Missing, File, Dir, Link, Other };

    // Uses lstat, so a symbolic link is reported as Link and not as what it points to. A path that
    // lstat fails on for another reason, such as a parent directory without access, also comes
    // back as Missing. Links in the parent directories are still followed, which is why
    // SafeRestoreTarget, MakeTargetDirectories and SafeDeleteFile test a path one component at a
    // time.
    TKind KindOf(const QString &path)
    {
        struct stat sb;
        if (lstat(QFile::encodeName(path).constData(), &sb) != 0)
            return TKind::Missing;
        if (S_ISLNK(sb.st_mode))
            return TKind::Link;
        if (S_ISDIR(sb.st_mode))
            return TKind::Dir;
        if (S_ISREG(sb.st_mode))
            return TKind::File;
        return TKind::Other;
    }

    // Gives an absolute path with "." and ".." segments folded, but leaves symbolic links
    // unresolved. Code that takes mid(root.size() + 1) to get the relative part relies on the root
    // having no trailing slash.
    QString CleanRoot(const QString &dir)
    {
        QString r = QDir::cleanPath(QDir(NativeSeparators(dir)).absolutePath());
        return r;
    }

    // Inside root: below it, not the root itself and not a sibling that shares its prefix.
    bool Inside(const QString &path, const QString &root)
    {
        const QString p = QDir::cleanPath(path);
        // The added slash keeps siblings out: with root /p/app, /p/app/x matches and /p/app2/x
        // does not. The comparison is on text alone, so both paths must be absolute, and links
        // need their own check.
        return p.startsWith(root + u'/') && p.size() > root.size() + 1;
    }

    // The name of an existing entry of dir that matches `name` without regard to case;
    // the exact name wins.
    QString MatchInDir(const QString &dir, const QString &name, TDirCache *cache)
    {
        // One lstat settles the usual case; the directory is listed only when the exact name is
        // missing.
        if (KindOf(dir + u'/' + name) != TKind::Missing)
            return name;
        TDirCache local;
        TDirCache &c = cache ? *cache : local;
        // A directory is read once per cache. One that does not exist is cached as an empty
        // listing, and names added to the disk later do not show up in it.
        auto found = c.find(dir);
        if (found == c.end()) {
            QHash<QString, QString> names;
            const QStringList all = QDir(dir).entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            // Where two names differ only in case, the later one in the sort order replaces the
            // earlier in the hash.
            for (const QString &e : all)
                names.insert(e.toLower(), e);
            found = c.insert(dir, names);
        }
        // Without a match the name comes back as given, so a new file or directory keeps the
        // spelling of the backup entry.
        return found->value(name.toLower(), name);
    }

    // Collects regular files as "/"-separated names relative to root, a directory's own files
    // before those of its subdirectories. Links are not followed, so the recursion cannot loop
    // through one; they are reported only if the caller passes a list for them.
    void Walk(const QString &root, const QString &rel, QStringList &files, QStringList *links)
    {
        const QString dir = rel.isEmpty() ? root : root + u'/' + rel;
        QDir d(dir);
        const QStringList names = d.entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        QStringList subdirs;
        for (const QString &n : names) {
            const QString r = rel.isEmpty() ? n : rel + u'/' + n;
            switch (KindOf(dir + u'/' + n)) {
            case TKind::File:
                files << r;
                break;
            case TKind::Dir:
                subdirs << r;
                break;
            case TKind::Link:
                if (links)
                    *links << r;
                break;
            // Pipes, sockets and devices are left out without a report.
            default:
                break;
            }
        }
        for (const QString &s : subdirs)
            Walk(root, s, files, links);
    }

    QString Upper(const QString &s)
    {
        return s.toUpper();
    }

    // The relative name an item stands for, in capitals with "/" separators.
    QString StoredRelative(const TBackupItem &it)
    {
        QString r = it.path;
        r.replace(u'\\', u'/');
        return Upper(r);
    }

    bool SameShownTime(const TBackupItem &a, const TBackupItem &b)
    {
        const qint64 x = a.time.toSecsSinceEpoch(), y = b.time.toSecsSinceEpoch();
        // With exact times on both sides the whole seconds must agree. Otherwise a gap of one
        // second still counts as equal: 12:00:05 matches a DOS time of 12:00:04 or 12:00:06, but
        // not 12:00:08.
        if (a.exactTime && b.exactTime)
            return x == y;
        // A DOS time holds even seconds only (rounded either way by different writers).
        return std::abs(x - y) < 2;
    }

} // namespace

// Identity of an item across two lists, without regard to case. The separator keeps caption "AB"
// with ext "C" apart from caption "A" with ext "BC".
QString TBackupItem::Key() const
{
    return caption.toUpper() + u'\x01' + ext.toUpper();
}

// Folds the directories into one flat name, as src/main.c becomes src^main.c. SafeRestoreTarget
// splits at "^" again to get the directories back.
QString FlatEntryName(const QString &relativeName)
{
    QString e = relativeName;
    e.replace(u'\\', u'^');
    e.replace(u'/', u'^');
    return e;
}

// Produces the two display columns in capitals, with the directory kept in the caption. The
// caption ends at the first dot and ext is at most three characters after the last one:
// src/main.test.html gives SRC\MAIN and HTM.
void SplitItemName(const QString &relativeName, QString &caption, QString &ext)
{
    QString r = relativeName.toUpper();
    r.replace(u'/', u'\\');
    const qsizetype slash = r.lastIndexOf(u'\\');
    const QString dir = slash >= 0 ? r.left(slash + 1) : QString();
    const QString file = r.mid(slash + 1);
    // A dot in first place does not start an extension: .profile gives the caption .PROFILE and an
    // empty ext. The search from position 1 below serves the same rule.
    const qsizetype dot = file.lastIndexOf(u'.');
    ext = dot > 0 ? file.mid(dot + 1).left(3) : QString();
    const qsizetype first = file.indexOf(u'.', 1);
    caption = dir + (first > 0 ? file.left(first) : file);
}

QVector<TBackupItem> ProjectListItems(
    const QString &projectDir, const QStringList &files, const QString &workingCopy)
{
    QVector<TBackupItem> out;
    const QString root = CleanRoot(projectDir);
    const QString wc = QFileInfo(workingCopy).fileName();
    for (const QString &rel : files) {
        const QString fileName = FileNamePart(rel);
        const qsizetype dot = fileName.lastIndexOf(u'.');
        const QString lastExt = dot >= 0 ? fileName.mid(dot + 1).toUpper() : QString();
        // Files with the extension PRO are dropped by their own name; the project file enters the
        // list through the working copy instead.
        if (lastExt == QStringLiteral("PRO"))
            continue;
        TBackupItem it;
        SplitItemName(rel, it.caption, it.ext);
        // The working copy, found at the top level by file name without regard to case, is shown
        // as PRO. RunStore recognizes it by that ext and swaps in the plan's source and entry
        // name.
        if (!rel.contains(u'/') && fileName.compare(wc, Qt::CaseInsensitive) == 0)
            it.ext = QStringLiteral("PRO");
        // A listed file that is gone from the disk still gets an item, with size 0 and an invalid
        // time.
        const QFileInfo fi(root + u'/' + rel);
        it.size = fi.size();
        it.time = fi.lastModified();
        it.path = rel;
        out.push_back(it);
    }
    return out;
}

// Passes no link list to Walk, so symbolic links are silently absent from the result.
QStringList FilesBelow(const QString &dir)
{
    QStringList files;
    Walk(CleanRoot(dir), QString(), files, nullptr);
    return files;
}

TResultOf<QVector<TBackupItem>> ListBackupDirectory(const QString &dir)
{
    const QString root = CleanRoot(dir);
    // KindOf does not follow links, so a backup directory that is itself a symbolic link is
    // refused as well.
    if (KindOf(root) != TKind::Dir)
        return TResultOf<QVector<TBackupItem>>::Error(
            QStringLiteral("Cannot open directory %1").arg(dir));
    QVector<TBackupItem> out;
    for (const QString &rel : FilesBelow(root)) {
        if (rel.endsWith(QStringLiteral(".$$$")))
            continue;
        TBackupItem it;
        SplitItemName(rel, it.caption, it.ext);
        const QFileInfo fi(root + u'/' + rel);
        it.size = fi.size();
        it.time = fi.lastModified();
        it.path = rel;
        out.push_back(it);
    }
    return out;
}

// Turns the central directory into list items. Entries that may not be restored stay visible and
// carry their refusal, which SafeRestoreTarget later checks first.
TResultOf<QVector<TBackupItem>> ListArchiveItems(const QString &archive)
{
    auto listed = ListArchive(archive);
    if (!listed)
        return TResultOf<QVector<TBackupItem>>::Error(listed.Error());
    QVector<TBackupItem> out;
    out.reserve(listed->size());
    for (const TArchiveEntry &e : listed.Value()) {
        if (e.isDir)
            continue;
        TBackupItem it;
        QString shown = e.name;
        // Turning "^" into a separator lets SplitItemName see the directories: SRC^MAIN.C is shown
        // as SRC\MAIN with ext C.
        shown.replace(u'^', u'\\');
        SplitItemName(shown, it.caption, it.ext);
        it.size = e.size;
        it.time = e.time;
        it.exactTime = e.exactTime;
        it.packedSize = e.packedSize;
        it.ratio = e.Ratio();
        // The path keeps the entry's name unchanged, because restore and delete use it to address
        // the entry in the archive.
        it.path = e.name;
        it.entryIndex = e.index;
        it.refusal = e.refusal;
        // A link is recorded as a refusal here, so RunRestore can pass isLink as false and still
        // have it rejected.
        if (e.isLink && it.refusal.isEmpty())
            it.refusal = QStringLiteral("it is a symbolic link");
        out.push_back(it);
    }
    return out;
}

void ClearMarks(QVector<TBackupItem> &list)
{
    for (TBackupItem &it : list)
        it.mark = kMarkNone;
}

// Marks both lists against each other. An item without a counterpart gets kMarkNo, one with the
// same shown time kMarkNone, and the others kMarkNew or kMarkOld: 12:00:00 in a against 12:00:05
// in b marks a's item old and b's new. Only keys and times are read, so the first pass does not
// affect the second.
void CompareMarks(QVector<TBackupItem> &a, QVector<TBackupItem> &b)
{
    auto markAgainst = [](QVector<TBackupItem> &list, const QVector<TBackupItem> &other) {
        QHash<QString, int> index;
        index.reserve(other.size());
        // If several items of the other list share a key, the last one is the one compared.
        for (int i = 0; i < other.size(); ++i)
            index.insert(other[i].Key(), i);
        for (TBackupItem &it : list) {
            const auto found = index.constFind(it.Key());
            if (found == index.constEnd()) {
                it.mark = kMarkNo;
                continue;
            }
            const TBackupItem &o = other[*found];
            if (SameShownTime(it, o))
                it.mark = kMarkNone;
            else
                it.mark = it.time > o.time ? kMarkNew : kMarkOld;
        }
    };
    markAgainst(a, b);
    markAgainst(b, a);
}

// Maps a backup entry to the path it may be written to, or refuses it with a reason. The name is
// checked as text first, then walked from the project root against what is on disk. Nothing is
// created here; MakeTargetDirectories does that with the returned path.
TResultOf<QString> SafeRestoreTarget(
    const TBackupItem &entry, const QString &projectDir, bool isLink, TDirCache *cache)
{
    using R = TResultOf<QString>;
    const QString name = entry.path;
    auto refuse = [&](const QString &why) {
        return R::Error(QStringLiteral("Not restored: %1 (%2)").arg(name, why));
    };
    if (!entry.refusal.isEmpty())
        return refuse(entry.refusal);
    if (isLink)
        return refuse(QStringLiteral("it is a symbolic link"));
    if (name.contains(QChar(0)))
        return refuse(QStringLiteral("its name holds a NUL byte"));
    if (name.contains(u'\\'))
        return refuse(QStringLiteral("its name holds a backslash"));
    // A leading "^" counts as absolute because it turns into a separator below.
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'^'))
        return refuse(QStringLiteral("it is an absolute name"));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    // The second test covers a colon in other places too, so a name such as ab:c is also refused.
    if (drive.match(name).hasMatch() || name.contains(u':'))
        return refuse(QStringLiteral("it names a drive"));
    // Both separators count, since archive entries use "^" and files of a backup directory use
    // "/". A doubled or trailing separator, as in a^^b or a^, yields an empty part and is refused
    // below.
    QStringList parts = name.split(QRegularExpression(QStringLiteral("[\\^/]")));
    for (const QString &p : parts) {
        if (p == QStringLiteral("..") || p == QStringLiteral("."))
            return refuse(QStringLiteral("it climbs out of the project directory"));
        if (p.isEmpty())
            return refuse(QStringLiteral("it has an empty directory name"));
    }
    const QString root = CleanRoot(projectDir);
    QString cur = root;
    for (int i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        // Reuses the spelling on disk: SRC^MAIN.C is written to src/main.c if that exists, and
        // does not create a second file beside it.
        const QString comp = MatchInDir(cur, parts[i], cache);
        cur += u'/' + comp;
        const TKind k = KindOf(cur);
        // Checked at each level, because a link in the middle of the path would redirect the write
        // to another place.
        if (k == TKind::Link)
            return refuse(QStringLiteral("%1 is a symbolic link on disk").arg(cur));
        // A missing directory is accepted, as it is created later; a file in its place is not.
        if (!last && k != TKind::Missing && k != TKind::Dir)
            return refuse(QStringLiteral("%1 is not a directory").arg(cur));
        if (last && k != TKind::Missing && k != TKind::File)
            return refuse(QStringLiteral("%1 is not a regular file").arg(cur));
    }
    if (!Inside(cur, root))
        return refuse(QStringLiteral("it lies outside the project directory"));
    return cur;
}

// Creates the missing directories between the project root and the target one level at a time. A
// single mkpath would pass through a symbolic link; here each level must be a real directory or be
// missing. A target directly in the root has no levels to create and succeeds at once. Directories
// made before a failure stay.
TResult MakeTargetDirectories(const QString &target, const QString &projectDir)
{
    const QString root = CleanRoot(projectDir);
    const QString dir = QFileInfo(target).path();
    if (dir != root && !Inside(dir, root))
        return TResult::Error(QStringLiteral("Cannot create directory"));
    const QStringList parts = dir.mid(root.size() + 1).split(u'/', Qt::SkipEmptyParts);
    QString cur = root;
    for (const QString &p : parts) {
        cur += u'/' + p;
        const TKind k = KindOf(cur);
        if (k == TKind::Dir)
            continue;
        if (k != TKind::Missing || !QDir().mkdir(cur))
            return TResult::Error(QStringLiteral("Cannot create directory"));
    }
    return TResult::Ok();
}

// Copies through a TReplacingFile, so a return before Commit leaves the old target whole and the
// temporary file is removed. `done` runs on across calls, which lets one progress value span
// several files; with a null `done` no progress is reported.
TResult CopyFileKeepTime(
    const QString &from, const QString &to, const TJobControl &control, qint64 *done, qint64 total)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return TResult::Error(QStringLiteral("Cannot open file %1").arg(from));
    const QDateTime mtime = QFileInfo(from).lastModified();
    TReplacingFile out(to);
    if (!out.Open())
        return TResult::Error(QStringLiteral("Cannot create file %1").arg(to));
    std::vector<char> buf(1 << 18);
    for (;;) {
        const qint64 n = in.read(buf.data(), qint64(buf.size()));
        if (n < 0)
            return TResult::Error(QStringLiteral("Cannot read file %1").arg(from));
        if (n == 0)
            break;
        if (!out.Write(buf.data(), n))
            return TResult::Error(QStringLiteral("Cannot write file %1").arg(to));
        if (done) {
            *done += n;
            // With 300 of 1200 bytes copied this reports 25. The test on total guards the
            // division.
            if (control.progress && total > 0)
                control.progress(int(*done * 100 / total));
        }
        // Asked after each block and before Commit, so a cancel on the last block still leaves the
        // old target in place.
        if (control.Cancelled())
            return TResult::Error(QStringLiteral("Cancelled"));
    }
    if (!out.Commit())
        return TResult::Error(QStringLiteral("Cannot write file %1").arg(to));
    // The time is set after the rename, on the final file. ReadWrite opens it without truncating
    // it. A failure here is ignored: the copy still counts as done, only with a new time.
    QFile t(to);
    if (t.open(QIODevice::ReadWrite))
        t.setFileTime(mtime, QFileDevice::FileModificationTime);
    return TResult::Ok();
}

// Stores the planned items in an archive or a directory. An archive is replaced as a whole or not
// at all. In a directory, files are copied one by one and the first failure ends the job, with the
// files already copied left there.
TJobReport RunStore(const TStorePlan &plan, const TJobControl &control)
{
    TJobReport rep;
    const QString root = CleanRoot(plan.projectDir);
    // Reads from the path as spelled in the project, while relOf below gives the stored name in
    // capitals: src/main.c goes to SRC/MAIN.C, or SRC^MAIN.C in an archive. A top-level PRO item
    // takes both its source and its name from the plan.
    auto sourceOf = [&](const TBackupItem &it) {
        return it.ext == QStringLiteral("PRO") && !it.path.contains(u'/') ? plan.workingCopy
                                                                          : root + u'/' + it.path;
    };
    auto relOf = [&](const TBackupItem &it) {
        return it.ext == QStringLiteral("PRO") && !it.path.contains(u'/') ? plan.projectFileEntry
                                                                          : StoredRelative(it);
    };
    if (plan.zip) {
        QVector<TStoreItem> adds;
        for (const TBackupItem &it : plan.items)
            adds.push_back({ FlatEntryName(relOf(it)), sourceOf(it) });
        const TResult r = WriteArchive(plan.location, adds, {}, control);
        if (!r) {
            rep.messages << r.Error();
            rep.failed = true;
        }
        return rep;
    }
    const QString backup = CleanRoot(plan.location);
    qint64 total = 0, done = 0;
    // Sizes are read from the sources now, not from the list, so the total follows the files that
    // will really be copied.
    for (const TBackupItem &it : plan.items)
        total += QFileInfo(sourceOf(it)).size();
    for (const TBackupItem &it : plan.items) {
        const QString dest = ResolvePathOrSelf(backup + u'/' + relOf(it));
        const QString dir = QFileInfo(dest).path();
        if (!QFileInfo(dir).isDir()) {
            if (!QDir().mkpath(dir)) {
                rep.messages << QStringLiteral("Cannot create directory");
                rep.failed = true;
                return rep;
            }
            // Only the deepest directory is recorded, although mkpath may have created its parents
            // too.
            rep.createdDirs << dir;
        }
        const TResult r = CopyFileKeepTime(sourceOf(it), dest, control, &done, total);
        if (!r) {
            rep.messages << r.Error();
            rep.failed = true;
            return rep;
        }
    }
    return rep;
}

// Restores the planned items into the project. A refused entry adds a message and the rest goes
// on. For an archive, targets and directories are prepared first and one ExtractEntries call then
// writes them all; a backup directory is handled file by file and stops at the first directory or
// copy failure.
TJobReport RunRestore(const TBackupRestorePlan &plan, const TJobControl &control)
{
    TJobReport rep;
    const QString root = CleanRoot(plan.projectDir);
    // Copies a restored PRO item on to the working copy. It reads the restored target, so it must
    // run after that file is written. A failure only adds a message and does not mark the job as
    // failed.
    auto alsoWorkingCopy = [&](const TBackupItem &it, const QString &target) {
        if (it.ext != QStringLiteral("PRO") || plan.workingCopy.isEmpty())
            return;
        const TResult r = CopyFileKeepTime(target, plan.workingCopy);
        if (!r)
            rep.messages << r.Error();
    };
    if (plan.zip) {
        QVector<TExtractItem> extract;
        // Runs parallel to `extract`: the same position in both belongs to the same item. The
        // pointers refer to plan.items, which must not change meanwhile.
        QVector<const TBackupItem *> extracted;
        TDirCache cache;
        for (const TBackupItem &it : plan.items) {
            auto target = SafeRestoreTarget(it, root, false, &cache);
            if (!target) {
                rep.messages << target.Error();
                continue;
            }
            const QString dir = QFileInfo(target.Value()).path();
            const bool existed = QFileInfo(dir).isDir();
            const TResult made = MakeTargetDirectories(target.Value(), root);
            if (!made) {
                rep.messages << made.Error();
                continue;
            }
            if (!existed) {
                rep.createdDirs << dir;
                // Example: creating DOC for DOC^A.C leaves the cached root listing without it, and
                // a following doc^B.C would then be given a second directory, doc.
                cache.clear(); // the listings no longer hold every directory
            }
            extract.push_back({ it.entryIndex, it.path, target.Value() });
            extracted.push_back(&it);
        }
        auto done = ExtractEntries(plan.location, extract, control);
        if (!done) {
            rep.messages << done.Error();
            rep.failed = true;
            return rep;
        }
        rep.messages << done->errors;
        // Entries that failed are missing from `written`, so the working copy is not overwritten
        // from an older file left at the target.
        const QSet<QString> written(done->written.begin(), done->written.end());
        for (int i = 0; i < extract.size(); ++i)
            if (written.contains(extract[i].target))
                alsoWorkingCopy(*extracted[i], extract[i].target);
        // Failures of single entries are reported as messages only; of the outcomes left at this
        // point, a cancel alone marks the job as failed.
        rep.failed = done->cancelled;
        return rep;
    }
    const QString backup = CleanRoot(plan.location);
    qint64 total = 0, done = 0;
    TDirCache cache;
    for (const TBackupItem &it : plan.items)
        total += it.size;
    for (const TBackupItem &it : plan.items) {
        TBackupItem named = it;
        named.path = it.path;
        const QString source = backup + u'/' + it.path;
        // A link in place of the backup file is rejected here too, since KindOf does not follow
        // it.
        if (KindOf(source) != TKind::File) {
            rep.messages << QStringLiteral("Not restored: %1 (not a regular file)").arg(it.path);
            continue;
        }
        auto target = SafeRestoreTarget(named, root, false, &cache);
        if (!target) {
            rep.messages << target.Error();
            continue;
        }
        const TResult made = MakeTargetDirectories(target.Value(), root);
        if (!made) {
            rep.messages << made.Error();
            rep.failed = true;
            return rep;
        }
        const TResult r = CopyFileKeepTime(source, target.Value(), control, &done, total);
        if (!r) {
            rep.messages << r.Error();
            rep.failed = true;
            return rep;
        }
        alsoWorkingCopy(it, target.Value());
    }
    return rep;
}

// Deletes items from a backup, leaving those with ext PRO in place. An archive is rewritten once
// for all names, so its deletes succeed or fail together. In a directory each file stands alone: a
// failure adds a message, and the loop goes on without setting failed.
TJobReport RunBackupDelete(bool zip, const QString &location, const QVector<TBackupItem> &items,
    const TJobControl &control)
{
    TJobReport rep;
    if (zip) {
        QStringList names;
        for (const TBackupItem &it : items)
            if (it.ext != QStringLiteral("PRO"))
                names << it.path;
        const TResult r = WriteArchive(location, {}, names, control);
        if (!r) {
            rep.messages << r.Error();
            rep.failed = true;
        }
        return rep;
    }
    const QString root = CleanRoot(location);
    for (const TBackupItem &it : items) {
        if (it.ext == QStringLiteral("PRO"))
            continue;
        // The backup directory serves as the root here, so the deletes are confined to it.
        const TResult r = SafeDeleteFile(root + u'/' + it.path, root);
        if (!r)
            rep.messages << r.Error();
    }
    return rep;
}

// Deletes one regular file below projectDir, and only if no component under that root is a
// symbolic link. `file` must be an absolute path in the exact spelling on disk: it is neither made
// absolute nor matched without regard to case.
TResult SafeDeleteFile(const QString &file, const QString &projectDir)
{
    const QString root = CleanRoot(projectDir);
    const QString path = QDir::cleanPath(NativeSeparators(file));
    auto refuse = [&](const QString &why) {
        return TResult::Error(QStringLiteral("Cannot delete file %1 (%2)").arg(file, why));
    };
    if (!Inside(path, root))
        return refuse(QStringLiteral("it lies outside the project directory"));
    const QStringList parts = path.mid(root.size() + 1).split(u'/');
    QString cur = root;
    for (int i = 0; i < parts.size(); ++i) {
        cur += u'/' + parts[i];
        const TKind k = KindOf(cur);
        if (k == TKind::Link)
            return refuse(QStringLiteral("%1 is a symbolic link").arg(cur));
        // Every component but the last must be a real directory; the last must be a regular file,
        // so directories are refused.
        if (i + 1 < parts.size() && k != TKind::Dir)
            return refuse(QStringLiteral("no such file"));
        if (i + 1 == parts.size() && k != TKind::File)
            return refuse(k == TKind::Missing ? QStringLiteral("no such file")
                                              : QStringLiteral("not a regular file"));
    }
    // The reason is worked out after the failure: a file that still exists points to permissions,
    // one that is gone was removed in the meantime.
    if (!QFile::remove(path))
        return refuse(QFile(path).exists() ? QStringLiteral("permission denied")
                                           : QStringLiteral("no such file"));
    return TResult::Ok();
}

// Deletes the regular files below dir and returns one message per failure; an empty list means
// none failed. Directories stay, even when emptied. The project root itself is refused, because
// Inside does not accept it.
QStringList DeleteFilesBelow(const QString &dir, const QString &projectDir)
{
    QStringList failures;
    const QString d = QDir::cleanPath(NativeSeparators(dir));
    const QString root = CleanRoot(projectDir);
    if (!Inside(d, root) || KindOf(d) != TKind::Dir) {
        failures << QStringLiteral("Cannot delete files in %1 (not a directory inside the project)")
                        .arg(dir);
        return failures;
    }
    // The walk must not start below a link either.
    const TResult chain = SafeDeleteFile(d + QStringLiteral("/\x01probe"), root);
    // KindOf(d) above saw only the last component. SafeDeleteFile walks from the root down to d
    // and names a link it meets on the way; its usual answer, that the probe does not exist, is
    // expected and ignored.
    if (chain.Error().contains(QStringLiteral("symbolic link"))) {
        failures << chain.Error();
        return failures;
    }
    QStringList files, links;
    Walk(d, QString(), files, &links);
    for (const QString &f : files) {
        const TResult r = SafeDeleteFile(d + u'/' + f, root);
        if (!r)
            failures << r.Error();
    }
    // Links are left in place and reported, so the caller learns why the directory is not empty.
    for (const QString &l : links)
        failures << QStringLiteral("Cannot delete file %1 (a symbolic link; not followed)")
                        .arg(d + u'/' + l);
    return failures;
}

} // namespace keldo

// ZIP archives through libzip, with our own reading of the central directory for the
// checks libzip does not expose (encryption, ZIP64, name encoding, NUL bytes, links).
#include "project/archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <QTimeZone>
#include <cstdio>

#include <sys/stat.h>
#include <zip.h>

#include <memory>

namespace keldo
{

namespace
{

    // Lists, writes and extracts ZIP archives. ListArchive parses the central directory itself,
    // checks it and then has libzip confirm the entry count; the writer (for an archive that
    // exists) and both extractors call it first, so an archive it refuses is neither changed nor
    // unpacked. Entry indexes from that listing are used as libzip indexes, which is why the
    // counts must agree. WriteArchive queues its changes and lets zip_close write them, while
    // ExtractEntries sends each entry through a TReplacingFile, so a target is replaced only by a
    // complete file.
    quint16 U16(const char *p)
    {
        return quint16(quint8(p[0]) | (quint8(p[1]) << 8));
    }
    quint32 U32(const char *p)
    {
        return quint32(U16(p)) | (quint32(U16(p + 2)) << 16);
    }

    // Unpacks the two DOS fields: date 0x5A21 is 45 years after 1980, month 1, day 1, and time
    // 0x6445 is 12:34 with 5 * 2 = 10 seconds. An impossible date becomes 1980-01-01 and an
    // impossible time midnight, each on its own.
    QDateTime DosTime(quint16 time, quint16 date)
    {
        const QDate d(1980 + (date >> 9), (date >> 5) & 0x0f, date & 0x1f);
        const QTime t(time >> 11, (time >> 5) & 0x3f, (time & 0x1f) * 2);
        return QDateTime(d.isValid() ? d : QDate(1980, 1, 1), t.isValid() ? t : QTime(0, 0));
    }

    QString Failure(const QString &archive, const QString &text)
    {
        return archive + QStringLiteral("\r\r") + QStringLiteral("Error: ") + text;
    }

    // Decoding and encoding again must give the same bytes. The replacement character is refused
    // as well, since it is what the decoder puts in place of bad bytes.
    bool ValidUtf8(const QByteArray &b)
    {
        QString s = QString::fromUtf8(b);
        return s.toUtf8() == b && !s.contains(QChar::ReplacementCharacter);
    }

    // The extra fields of a central header, as id -> data.
    QByteArray ExtraField(const char *extra, int len, quint16 id)
    {
        int p = 0;
        // Each field is a two-byte id, a two-byte length and the data. The first field with the id
        // wins; a length that runs past the end stops the search, and the result is empty as if
        // the field were absent.
        while (p + 4 <= len) {
            const quint16 fid = U16(extra + p);
            const quint16 flen = U16(extra + p + 2);
            if (p + 4 + flen > len)
                break;
            if (fid == id)
                return QByteArray(extra + p + 4, flen);
            p += 4 + flen;
        }
        return {};
    }

    // Discards instead of closing, so each early return drops the queued changes and leaves the
    // archive on disk as it was.
    struct TZipCloser {
        void operator()(zip_t *za) const
        {
            if (za)
                zip_discard(za);
        }
    };
    using TZipPtr = std::unique_ptr<zip_t, TZipCloser>;

    QString ZipErrorText(int code)
    {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        const QString s = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return s;
    }

    // On failure the pointer is null and error is filled; on success error is not touched.
    TZipPtr OpenForReading(const QString &archive, QString &error)
    {
        int code = 0;
        zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
        if (!za)
            error = Failure(archive, ZipErrorText(code));
        return TZipPtr(za);
    }

} // namespace

TReplacingFile::TReplacingFile(const QString &target)
    : m_target(target)
{
}

// Without a successful Commit the temporary file goes away and the target stays as it was. An
// empty name means that Open never got a file.
TReplacingFile::~TReplacingFile()
{
    if (!m_committed && !m_file.fileName().isEmpty()) {
        m_file.close();
        m_file.remove();
    }
}

bool TReplacingFile::Open()
{
    const QFileInfo fi(m_target);
    for (int attempt = 0; attempt < 16; ++attempt) {
        // The file lies in the target's own directory, so that the rename in Commit stays within
        // one file system. "a.txt" gets a name such as ".a.txt.0012ab34.tmp".
        m_file.setFileName(fi.path() + QStringLiteral("/.") + fi.fileName()
            + QStringLiteral(".%1.tmp").arg(
                QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        // NewOnly fails when the name is taken, and the loop then tries another random one.
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        // Another name helps only against a collision; a missing directory or a different kind of
        // error ends the attempts.
        if (m_file.error() != QFileDevice::OpenError || QFileInfo::exists(fi.path()) == false)
            break;
    }
    // The last name tried may be someone else's file. Clearing it keeps the destructor from
    // removing that file.
    m_file.setFileName(QString());
    return false;
}

bool TReplacingFile::Write(const char *data, qint64 size)
{
    return m_file.write(data, size) == size;
}

// Flushes, closes, copies the permissions and renames, in that order, so the target's name never
// points to a half-written file. A failure at a step that is checked leaves the temporary file to
// the destructor.
bool TReplacingFile::Commit()
{
    if (!m_file.isOpen())
        return false;
    // Existing files keep their permissions.
    const QFile::Permissions perms = QFileInfo(m_target).permissions();
    const bool flushed = m_file.flush();
    m_file.close();
    if (!flushed || m_file.error() != QFileDevice::NoError)
        return false;
    // Set on the temporary file, so the new contents appear under the target's name with the old
    // permissions already in place.
    if (QFileInfo::exists(m_target))
        QFile::setPermissions(m_file.fileName(), perms);
    if (std::rename(QFile::encodeName(m_file.fileName()).constData(),
            QFile::encodeName(m_target).constData())
        != 0)
        return false;
    m_committed = true;
    return true;
}

// The percentage saved: 200 bytes packed to 50 give 100 - 25 = 75. It turns negative when packing
// made the entry larger, and the test for zero avoids a division by it.
int TArchiveEntry::Ratio() const
{
    if (size <= 0)
        return 0;
    return int(100 - (packedSize * 100) / size);
}

// Errors of the archive as a whole return no list at all. An entry that merely cannot be handled
// stays in the list with its refusal set, so the caller can show it.
TResultOf<QVector<TArchiveEntry>> ListArchive(const QString &archive)
{
    using R = TResultOf<QVector<TArchiveEntry>>;
    QFile f(archive);
    if (!f.open(QIODevice::ReadOnly))
        return R::Error(Failure(archive, QStringLiteral("Cannot open the archive")));
    const qint64 fileSize = f.size();
    if (fileSize < 22)
        return R::Error(Failure(archive, QStringLiteral("Not a ZIP archive")));
    // The end record has 22 fixed bytes and a comment of up to 65535; the 20 more leave room for
    // the ZIP64 locator that would stand before it.
    const qint64 tailSize = std::min<qint64>(fileSize, 22 + 65535 + 20);
    f.seek(fileSize - tailSize);
    const QByteArray tail = f.read(tailSize);
    qint64 eocd = -1;
    for (qint64 i = tail.size() - 22; i >= 0; --i) {
        const char *p = tail.constData() + i;
        // The signature could also occur inside the comment, so the comment length must reach
        // exactly to the end of the file. In a tail of 1000 bytes without a comment, the record is
        // found at 978.
        if (U32(p) == 0x06054b50 && i + 22 + U16(p + 20) == tail.size()) {
            eocd = i;
            break;
        }
    }
    if (eocd < 0)
        return R::Error(Failure(archive,
            QStringLiteral("Not a ZIP archive, or the archive is cut short (no central "
                           "directory at its end)")));
    const char *e = tail.constData() + eocd;
    const quint16 count = U16(e + 10);
    const quint32 cdSize = U32(e + 12);
    const quint32 cdOffset = U32(e + 16);
    const bool locator = eocd >= 20 && U32(e - 20) == 0x07064b50;
    // A field filled with ones says that the real value stands in a ZIP64 record.
    if (locator || count == 0xffff || cdSize == 0xffffffffu || cdOffset == 0xffffffffu)
        return R::Error(Failure(archive, QStringLiteral("ZIP64 archives are not supported")));
    if (U16(e + 4) != 0 || U16(e + 6) != 0)
        return R::Error(
            Failure(archive, QStringLiteral("Multi-volume archives are not supported")));
    // The record's position in the file, not in the tail. The directory must end at or before it;
    // the sum is made in 64 bits because two 32-bit values could wrap around.
    const qint64 eocdPos = fileSize - tailSize + eocd;
    if (qint64(cdOffset) + cdSize > eocdPos)
        return R::Error(Failure(archive,
            QStringLiteral("The archive is damaged or cut short (its central directory lies "
                           "outside the file)")));
    f.seek(cdOffset);
    const QByteArray cd = f.read(cdSize);
    if (cd.size() != qint64(cdSize))
        return R::Error(Failure(archive, QStringLiteral("The archive is cut short")));

    QVector<TArchiveEntry> out;
    out.reserve(count);
    int p = 0;
    for (int i = 0; i < count; ++i) {
        // The 46 fixed bytes are checked before any field is read, and the three variable lengths
        // after them before the name and the extra fields are touched.
        if (p + 46 > cd.size() || U32(cd.constData() + p) != 0x02014b50)
            return R::Error(Failure(archive, QStringLiteral("The central directory is damaged")));
        const char *h = cd.constData() + p;
        const quint16 madeBy = U16(h + 4);
        const quint16 flags = U16(h + 8);
        const quint16 method = U16(h + 10);
        const quint16 nameLen = U16(h + 28), extraLen = U16(h + 30), commentLen = U16(h + 32);
        const quint32 external = U32(h + 38);
        const quint32 localOffset = U32(h + 42);
        if (p + 46 + nameLen + extraLen + commentLen > cd.size())
            return R::Error(Failure(archive, QStringLiteral("The central directory is damaged")));
        TArchiveEntry en;
        en.index = i;
        en.rawName = QByteArray(h + 46, nameLen);
        en.packedSize = U32(h + 20);
        en.size = U32(h + 24);
        if (en.size == 0xffffffffu || en.packedSize == 0xffffffffu || localOffset == 0xffffffffu)
            return R::Error(Failure(archive, QStringLiteral("ZIP64 archives are not supported")));
        // The local header has at least 30 bytes, so an entry at offset 0 with 100 packed bytes
        // needs the directory to start at 130 or later.
        if (qint64(localOffset) + 30 + en.packedSize > cdOffset)
            return R::Error(Failure(archive,
                QStringLiteral("The archive is damaged or cut short (entry %1)")
                    .arg(QString::fromLatin1(en.rawName))));
        const char *extra = h + 46 + nameLen;
        const QByteArray unicodePath = ExtraField(extra, extraLen, 0x7075);
        // One encrypted entry refuses the whole archive, unlike an unknown method or an unusable
        // name, which only mark their entry.
        if (flags & 0x0001)
            return R::Error(Failure(archive,
                QStringLiteral("Encrypted archives are not supported (entry %1)")
                    .arg(QString::fromLatin1(en.rawName))));
        // Stored (0) and deflated (8) entries are taken. A name problem found below replaces this
        // text.
        if (method != 0 && method != 8)
            en.refusal = QStringLiteral("its compression method (%1) is not supported").arg(method);
        // Either sign declares the name to be UTF-8, but its bytes must still pass ValidUtf8. Pure
        // ASCII names need no sign, as they read the same both ways.
        const bool utf8 = (flags & 0x0800) || !unicodePath.isEmpty();
        bool highBytes = false;
        for (char c : en.rawName)
            highBytes = highBytes || quint8(c) >= 0x80;
        if (en.rawName.contains('\0')) {
            en.refusal = QStringLiteral("its name holds a NUL byte");
            // The NUL is shown as the two characters \0, so the name can be displayed in full.
            en.name = QString::fromLatin1(en.rawName).replace(QChar(0), QStringLiteral("\\0"));
        } else if (highBytes && (!utf8 || !ValidUtf8(en.rawName))) {
            en.refusal = QStringLiteral("its name is in a Windows code page, not UTF-8");
            en.name = QString::fromLatin1(en.rawName);
        } else {
            en.name = QString::fromUtf8(en.rawName);
        }
        en.isDir = en.name.endsWith(u'/');
        const int hostOs = madeBy >> 8;
        // Host 3 is Unix, where the upper 16 bits of the external attributes hold the file mode.
        if (hostOs == 3 && ((external >> 16) & S_IFMT) == S_IFLNK)
            en.isLink = true;
        const QByteArray ut = ExtraField(extra, extraLen, 0x5455);
        // The first byte holds flags, and bit 0 says that the modification time follows in four
        // bytes. It is preferred to the DOS time, which counts in steps of two seconds.
        if (ut.size() >= 5 && (quint8(ut[0]) & 1)) {
            en.time = QDateTime::fromSecsSinceEpoch(qint64(U32(ut.constData() + 1)));
            en.exactTime = true;
        } else {
            en.time = DosTime(U16(h + 12), U16(h + 14));
        }
        out.push_back(std::move(en));
        // On to the next header: a name of 5 bytes, 9 bytes of extra fields and no comment make a
        // step of 60.
        p += 46 + nameLen + extraLen + commentLen;
    }
    // What libzip itself accepts is what the writer and the extractor will work on.
    QString error;
    TZipPtr za = OpenForReading(archive, error);
    if (!za)
        return R::Error(error);
    // A different count would make our indexes point to other entries in libzip.
    if (zip_get_num_entries(za.get(), 0) != out.size())
        return R::Error(Failure(archive, QStringLiteral("The central directory is damaged")));
    return out;
}

// Deletes come before adds, so a name in both lists ends up in the archive with its new contents.
// Until zip_close succeeds, the archive on disk keeps its old state.
TResult WriteArchive(const QString &archive, const QVector<TStoreItem> &adds,
    const QStringList &deletes, const TJobControl &control)
{
    const bool existed = QFileInfo::exists(archive);
    if (existed) {
        auto listed = ListArchive(archive);
        if (!listed)
            return TResult::Error(listed.Error());
    }
    // A source that cannot be read fails now, before anything is written.
    for (const TStoreItem &it : adds) {
        QFile src(it.sourceFile);
        if (!src.open(QIODevice::ReadOnly))
            return TResult::Error(QStringLiteral("Cannot open file %1").arg(it.sourceFile));
    }
    int code = 0;
    zip_t *raw = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE, &code);
    if (!raw)
        return TResult::Error(Failure(archive, ZipErrorText(code)));
    TZipPtr za(raw);
    for (const QString &name : deletes) {
        // A name that is not in the archive is passed over without an error.
        const zip_int64_t idx = zip_name_locate(za.get(), name.toUtf8().constData(), 0);
        if (idx >= 0)
            zip_delete(za.get(), zip_uint64_t(idx));
    }
    const zip_int64_t remainingBefore = zip_get_num_entries(za.get(), 0);
    Q_UNUSED(remainingBefore);
    for (const TStoreItem &it : adds) {
        // Only names the file; its bytes are read during zip_close, so the source must still be
        // there then.
        zip_source_t *src
            = zip_source_file(za.get(), QFile::encodeName(it.sourceFile).constData(), 0, -1);
        if (!src)
            return TResult::Error(Failure(archive, QString::fromUtf8(zip_strerror(za.get()))));
        // An entry of the same name is replaced. On success libzip owns src; on failure it stays
        // ours and has to be freed.
        const zip_int64_t idx = zip_file_add(
            za.get(), it.entryName.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (idx < 0) {
            zip_source_free(src);
            return TResult::Error(Failure(archive, QString::fromUtf8(zip_strerror(za.get()))));
        }
        // Level 6, as Info-ZIP zip and zlib choose by default.
        zip_set_file_compression(za.get(), zip_uint64_t(idx), ZIP_CM_DEFLATE, 6);
        const QFileInfo fi(it.sourceFile);
        const qint64 secs = fi.lastModified().toSecsSinceEpoch();
        zip_file_set_mtime(za.get(), zip_uint64_t(idx), time_t(secs), 0);
        // The extended timestamp keeps the second that the DOS time rounds off.
        zip_uint8_t ut[5] = { 1, zip_uint8_t(secs), zip_uint8_t(secs >> 8), zip_uint8_t(secs >> 16),
            zip_uint8_t(secs >> 24) };
        // A replaced entry keeps its old fields: its old timestamp must go.
        zip_file_extra_field_delete_by_id(za.get(), zip_uint64_t(idx), 0x5455, ZIP_EXTRA_FIELD_ALL,
            ZIP_FL_LOCAL | ZIP_FL_CENTRAL);
        zip_file_extra_field_set(za.get(), zip_uint64_t(idx), 0x5455, ZIP_EXTRA_FIELD_NEW, ut,
            sizeof ut, ZIP_FL_LOCAL | ZIP_FL_CENTRAL);
        // A regular file with mode 0644, in the upper half where ListArchive looks for the mode.
        zip_file_set_external_attributes(
            za.get(), zip_uint64_t(idx), 0, ZIP_OPSYS_UNIX, (0100644u) << 16);
    }
    struct TState {
        const TJobControl *control;
    };
    // Both callbacks share this object. Only the cancel registration passes a function that
    // deletes it, so it is freed once even when no progress is wanted. control itself is merely
    // pointed to and must live until zip_close is done.
    auto *state = new TState { &control };
    if (control.progress)
        zip_register_progress_callback_with_state(
            za.get(), 0.01,
            [](zip_t *, double v, void *ud) {
                static_cast<TState *>(ud)->control->progress(int(v * 100));
            },
            nullptr, state);
    zip_register_cancel_callback_with_state(
        za.get(),
        [](zip_t *, void *ud) { return static_cast<TState *>(ud)->control->Cancelled() ? 1 : 0; },
        [](void *ud) { delete static_cast<TState *>(ud); }, state);
    // Counted now, because a successful zip_close frees the handle.
    const bool empty = zip_get_num_entries(za.get(), 0) == 0;
    // All packing and writing happens here, with the callbacks running meanwhile. After a failure
    // the handle is still valid, so its error text can be read before TZipCloser discards it.
    if (zip_close(za.get()) != 0) {
        const bool cancelled = control.Cancelled();
        const QString text = QString::fromUtf8(zip_strerror(za.get()));
        return TResult::Error(
            cancelled ? Failure(archive, QStringLiteral("Cancelled")) : Failure(archive, text));
    }
    // The handle is already gone; without this, TZipCloser would discard it a second time.
    za.release();
    // libzip removes an archive left without entries; keep a valid empty one instead.
    if (empty || !QFileInfo::exists(archive)) {
        QSaveFile out(archive);
        // An end record alone: the signature, then zeros for the counts, the sizes and the comment
        // length. Its 22 bytes are just the least that ListArchive accepts.
        QByteArray eocd(22, '\0');
        eocd[0] = 'P';
        eocd[1] = 'K';
        eocd[2] = 5;
        eocd[3] = 6;
        if (!out.open(QIODevice::WriteOnly) || out.write(eocd) != eocd.size() || !out.commit())
            return TResult::Error(QStringLiteral("Cannot create file %1").arg(archive));
    }
    return TResult::Ok();
}

// The name is matched without regard to case, and the entry's whole contents are held in memory.
TResultOf<QByteArray> ExtractEntryToMemory(const QString &archive, const QString &entryName)
{
    using R = TResultOf<QByteArray>;
    auto listed = ListArchive(archive);
    if (!listed)
        return R::Error(listed.Error());
    QString error;
    TZipPtr za = OpenForReading(archive, error);
    if (!za)
        return R::Error(error);
    const zip_int64_t idx
        = zip_name_locate(za.get(), entryName.toUtf8().constData(), ZIP_FL_NOCASE);
    if (idx < 0)
        return R::Error(Failure(archive, QStringLiteral("No entry %1").arg(entryName)));
    zip_file_t *zf = zip_fopen_index(za.get(), zip_uint64_t(idx), 0);
    if (!zf)
        return R::Error(Failure(archive, QString::fromUtf8(zip_strerror(za.get()))));
    QByteArray data;
    char buf[65536];
    zip_int64_t n;
    while ((n = zip_fread(zf, buf, sizeof buf)) > 0)
        data.append(buf, qsizetype(n));
    // Fetched before zip_fclose, since the text belongs to the open entry.
    const QString ferr = QString::fromUtf8(zip_file_strerror(zf));
    zip_fclose(zf);
    if (n < 0)
        return R::Error(Failure(archive, entryName + QStringLiteral(": ") + ferr));
    return data;
}

// Returns an error only when the archive cannot be listed or opened. Trouble with a single item
// goes into the report and the next item follows; cancelling ends the loop and keeps what was
// already written.
TResultOf<TExtractReport> ExtractEntries(
    const QString &archive, const QVector<TExtractItem> &items, const TJobControl &control)
{
    using R = TResultOf<TExtractReport>;
    auto listed = ListArchive(archive);
    if (!listed)
        return R::Error(listed.Error());
    QString error;
    TZipPtr za = OpenForReading(archive, error);
    if (!za)
        return R::Error(error);
    TExtractReport report;
    qint64 total = 0, done = 0;
    for (const TExtractItem &it : items)
        if (it.index >= 0 && it.index < listed->size())
            total += listed.Value()[it.index].size;
    std::vector<char> buf(1 << 18);
    for (const TExtractItem &it : items) {
        if (control.Cancelled()) {
            report.cancelled = true;
            break;
        }
        // Index and name must both fit, so an item chosen from a listing that no longer matches
        // the archive is reported and not unpacked as a different entry.
        if (it.index < 0 || it.index >= listed->size()
            || listed.Value()[it.index].name != it.rawName) {
            report.errors << QStringLiteral("%1: not in the archive").arg(it.rawName);
            continue;
        }
        const TArchiveEntry &en = listed.Value()[it.index];
        zip_file_t *zf = zip_fopen_index(za.get(), zip_uint64_t(it.index), 0);
        if (!zf) {
            report.errors << en.name + QStringLiteral(": ")
                    + QString::fromUtf8(zip_strerror(za.get()));
            continue;
        }
        // Lives for one round of the loop, so leaving the round by continue or break removes an
        // uncommitted temporary file.
        TReplacingFile out(it.target);
        bool ok = out.Open();
        zip_int64_t n = 0;
        while (ok && (n = zip_fread(zf, buf.data(), buf.size())) > 0) {
            ok = out.Write(buf.data(), n);
            // Counts over all items: after 256 KiB of a total of 1 MiB the progress is 25.
            done += n;
            if (control.progress && total > 0)
                control.progress(int(done * 100 / total));
            // Ends the entry in the middle; the part written so far is not committed.
            if (control.Cancelled())
                ok = false;
        }
        QString why;
        // A read error in the archive comes first. Otherwise a false ok means a cancel, a failed
        // Open or a failed Write.
        if (n < 0)
            why = QString::fromUtf8(zip_file_strerror(zf));
        else if (!ok)
            why = control.Cancelled() ? QStringLiteral("cancelled")
                                      : QStringLiteral("cannot write %1").arg(it.target);
        zip_fclose(zf);
        // Commit runs only when nothing has gone wrong so far, so a partial entry does not replace
        // an existing target.
        if (why.isEmpty() && !out.Commit())
            why = QStringLiteral("cannot write %1").arg(it.target);
        if (!why.isEmpty()) {
            report.errors << en.name + QStringLiteral(": ") + why;
            if (control.Cancelled()) {
                report.cancelled = true;
                break;
            }
            continue;
        }
        QFile written(it.target);
        // The time is set last, as writing the data would change it again. If it cannot be set,
        // the entry still counts as written.
        if (written.open(QIODevice::ReadWrite))
            written.setFileTime(en.time, QFileDevice::FileModificationTime);
        report.written << it.target;
    }
    return report;
}

} // namespace keldo

// Loading and saving text files without losing a byte; atomic replacement on POSIX.
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QSaveFile>
#endif

namespace keldo
{

namespace
{

    constexpr char kBom[] = "\xEF\xBB\xBF";

    QString DisplayName(const QString &fileName)
    {
        return QDir::toNativeSeparators(fileName);
    }

    TTextFileResult OpenFailed(const QString &fileName, const QString &detail)
    {
        TTextFileResult r;
        r.kind = TTextFileResult::OpenFailed;
        r.error = QStringLiteral("Cannot open file %1").arg(DisplayName(fileName));
        r.detail = detail;
        return r;
    }

    TTextFileResult CreateFailed(const QString &fileName, const QString &detail)
    {
        TTextFileResult r;
        r.kind = TTextFileResult::CreateFailed;
        r.error = QStringLiteral("Cannot create file %1").arg(DisplayName(fileName));
        r.detail = detail;
        return r;
    }

    // Length of the UTF-8 sequence at p (size bytes left) and its code point; 0 when invalid.
    int DecodeUtf8Char(const unsigned char *p, qsizetype size, char32_t *cp)
    {
        const unsigned char c = p[0];
        if (c < 0x80) {
            *cp = c;
            return 1;
        }
        int len;
        char32_t v;
        char32_t min;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            v = c & 0x1F;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            v = c & 0x0F;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            v = c & 0x07;
            min = 0x10000;
        } else {
            return 0;
        }
        if (size < len)
            return 0;
        for (int i = 1; i < len; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return 0;
            v = (v << 6) | (p[i] & 0x3F);
        }
        if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
            return 0;
        *cp = v;
        return len;
    }

    TLineEnd FirstLineEnd(QByteArrayView bytes, TLineEnd none)
    {
        const char *p = bytes.data();
        const char *end = p + bytes.size();
        for (; p < end; ++p) {
            if (*p == '\n')
                return TLineEnd::LF;
            if (*p == '\r')
                return (p + 1 < end && p[1] == '\n') ? TLineEnd::CRLF : TLineEnd::CR;
        }
        return none;
    }

    // Line and column (from 1, in characters) of a byte offset into UTF-8 text.
    void LineAndColumn(QByteArrayView utf8, qsizetype offset, qint64 *line, qint64 *column)
    {
        const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
        qint64 l = 1;
        qint64 c = 1;
        for (qsizetype i = 0; i < offset; ++i) {
            const unsigned char b = p[i];
            if (b == '\n' || (b == '\r' && !(i + 1 < utf8.size() && p[i + 1] == '\n'))) {
                ++l;
                c = 1;
            } else if (b == '\r') {
                // the CR of a CRLF: the LF ends the line
            } else if ((b & 0xC0) != 0x80) {
                ++c;
            }
        }
        *line = l;
        *column = c;
    }

} // namespace

TLineEnd NativeLineEnd()
{
#ifdef Q_OS_WIN
    return TLineEnd::CRLF;
#else
    return TLineEnd::LF;
#endif
}

bool IsValidUtf8(const char *data, qsizetype size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    qsizetype i = 0;
    while (i < size) {
        // Runs of ASCII, eight bytes at a time.
        while (i + 8 <= size) {
            quint64 w;
            std::memcpy(&w, p + i, 8);
            if (w & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= size)
            break;
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        char32_t cp;
        const int len = DecodeUtf8Char(p + i, size - i, &cp);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

TTextFormat DetectTextFormat(QByteArrayView bytes, TTextEncoding fallback)
{
    TTextFormat f;
    f.lineEnd = FirstLineEnd(bytes, NativeLineEnd());
    if (IsValidUtf8(bytes.data(), bytes.size())) {
        f.encoding = TTextEncoding::Utf8;
        f.bom = bytes.startsWith(QByteArrayView(kBom, 3));
    } else {
        f.encoding = fallback == TTextEncoding::Utf8 ? TTextEncoding::Windows1252 : fallback;
        f.bom = false;
    }
    return f;
}

void DecodeToUtf8(QByteArrayView bytes, const TTextFormat &format, const TUtf8Sink &sink)
{
    if (format.encoding == TTextEncoding::Utf8) {
        const qsizetype skip = (format.bom && bytes.startsWith(QByteArrayView(kBom, 3))) ? 3 : 0;
        if (bytes.size() > skip)
            sink(bytes.data() + skip, bytes.size() - skip);
        return;
    }
    // The UTF-8 form of every byte, worked out once per call.
    struct TSeq {
        unsigned char len;
        char bytes[3];
    };
    TSeq seq[256];
    for (int b = 0; b < 256; ++b) {
        const char32_t ch = CodePageChar(format.encoding, static_cast<unsigned char>(b));
        TSeq &q = seq[b];
        if (ch < 0x80) {
            q = { 1, { char(ch), 0, 0 } };
        } else if (ch < 0x800) {
            q = { 2, { char(0xC0 | (ch >> 6)), char(0x80 | (ch & 0x3F)), 0 } };
        } else {
            q = { 3,
                { char(0xE0 | (ch >> 12)), char(0x80 | ((ch >> 6) & 0x3F)),
                    char(0x80 | (ch & 0x3F)) } };
        }
    }
    // Pieces of about 1 MB keep a large file from being held twice.
    constexpr qsizetype kPiece = 1 << 20;
    QByteArray buf(kPiece + 3, Qt::Uninitialized);
    char *const start = buf.data();
    char *o = start;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const TSeq &q = seq[p[i]];
        o[0] = q.bytes[0];
        o[1] = q.bytes[1];
        o[2] = q.bytes[2];
        o += q.len;
        if (o - start >= kPiece) {
            sink(start, o - start);
            o = start;
        }
    }
    if (o != start)
        sink(start, o - start);
}

QString DecodeText(QByteArrayView bytes, const TTextFormat &format)
{
    QByteArray utf8;
    DecodeToUtf8(bytes, format, [&](const char *d, qsizetype n) { utf8.append(d, n); });
    return QString::fromUtf8(utf8);
}

TTextFileResult EncodeFromUtf8(QByteArrayView utf8, const TTextFormat &format, QByteArray *out)
{
    out->clear();
    if (format.encoding == TTextEncoding::Utf8) {
        if (format.bom)
            out->append(kBom, 3);
        out->append(utf8.data(), utf8.size());
        return {};
    }
    // Every character of the Basic Multilingual Plane to its byte (0: none, except for
    // U+0000 itself); the pages hold nothing beyond it.
    std::vector<unsigned char> page(0x10000, 0);
    for (int b = 1; b < 256; ++b)
        page[CodePageChar(format.encoding, static_cast<unsigned char>(b))]
            = static_cast<unsigned char>(b);
    out->resize(utf8.size()); // never longer than its UTF-8 form
    char *o = out->data();
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const qsizetype size = utf8.size();
    qsizetype i = 0;
    while (i < size) {
        if (p[i] < 0x80) {
            *o++ = char(p[i++]);
            continue;
        }
        char32_t cp;
        const int len = DecodeUtf8Char(p + i, size - i, &cp);
        const unsigned char b = (len != 0 && cp < 0x10000) ? page[cp] : 0;
        if (b == 0) {
            TTextFileResult r;
            r.kind = TTextFileResult::Unencodable;
            r.character = len == 0 ? char32_t(0xFFFD) : cp;
            LineAndColumn(utf8, i, &r.line, &r.column);
            const char32_t shown = r.character;
            r.error = QStringLiteral(
                "The character \"%1\" (U+%2) in line %3, column %4 cannot be "
                "written in %5. The file was not saved; Save As can write it in another "
                "encoding.")
                          .arg(QString::fromUcs4(&shown, 1),
                              QString::number(uint(shown), 16).toUpper().rightJustified(4, u'0'))
                          .arg(r.line)
                          .arg(r.column)
                          .arg(EncodingName(format.encoding));
            out->clear();
            return r;
        }
        *o++ = char(b);
        i += len;
    }
    out->resize(o - out->data());
    return {};
}

TTextFileResult EncodeText(const QString &text, const TTextFormat &format, QByteArray *out)
{
    return EncodeFromUtf8(text.toUtf8(), format, out);
}

qsizetype DecodedUtf8Size(QByteArrayView bytes, const TTextFormat &format)
{
    if (format.encoding == TTextEncoding::Utf8) {
        const bool bom = format.bom && bytes.startsWith(QByteArrayView(kBom, 3));
        return bytes.size() - (bom ? 3 : 0);
    }
    qsizetype extra[256];
    for (int b = 0; b < 256; ++b) {
        const char32_t ch = CodePageChar(format.encoding, static_cast<unsigned char>(b));
        extra[b] = ch < 0x80 ? 0 : ch < 0x800 ? 1 : 2;
    }
    qsizetype n = bytes.size();
    for (char c : bytes)
        n += extra[static_cast<unsigned char>(c)];
    return n;
}

TTextFileResult LoadTextFile(const QString &fileName, TTextEncoding fallback, TTextFormat *format,
    const TUtf8Sink &sink, const TSizeHint &prepare, bool force)
{
    const QFileInfo info(fileName);
    if (info.isDir())
        return OpenFailed(fileName, QStringLiteral("Is a directory"));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return OpenFailed(fileName, file.errorString());
    // Read, not mapped: a tool may truncate the file while it loads, and a mapping
    // would then kill the program (SIGBUS) with every open window in it.
    const QByteArray readBytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return OpenFailed(fileName, file.errorString());
    const QByteArrayView bytes = readBytes;
    TTextFormat f = DetectTextFormat(bytes, fallback);
    if (force && f.encoding != fallback) {
        if (fallback == TTextEncoding::Utf8) {
            TTextFileResult r = OpenFailed(fileName, QStringLiteral("not valid UTF-8"));
            r.error = QStringLiteral("%1 is not valid UTF-8").arg(DisplayName(fileName));
            return r;
        }
        f.encoding = fallback;
        f.bom = false; // EF BB BF are then three characters of the code page
    }
    if (format)
        *format = f;
    if (prepare)
        prepare(DecodedUtf8Size(bytes, f));
    DecodeToUtf8(bytes, f, sink);
    return {};
}

TTextFileResult ReadTextFile(
    const QString &fileName, TTextEncoding fallback, QString *text, TTextFormat *format)
{
    QByteArray utf8;
    const TTextFileResult r = LoadTextFile(
        fileName, fallback, format, [&](const char *d, qsizetype n) { utf8.append(d, n); });
    if (r.ok())
        *text = QString::fromUtf8(utf8);
    return r;
}

TTextFileResult SaveTextFile(
    const QString &fileName, QByteArrayView utf8, const TTextFormat &format)
{
    if (format.encoding == TTextEncoding::Utf8) {
        // Written straight from the caller's buffer: no copy of a large text.
        return WriteFileAtomic(
            fileName, { format.bom ? QByteArrayView(kBom, 3) : QByteArrayView(), utf8 });
    }
    QByteArray bytes;
    TTextFileResult r = EncodeFromUtf8(utf8, format, &bytes);
    if (!r.ok()) {
        r.error = QStringLiteral("Cannot save %1: %2").arg(DisplayName(fileName), r.error);
        return r;
    }
    return WriteFileAtomic(fileName, { bytes });
}

TTextFileResult SaveTextFile(
    const QString &fileName, const QString &text, const TTextFormat &format)
{
    const QByteArray utf8 = text.toUtf8();
    return SaveTextFile(fileName, QByteArrayView(utf8), format);
}

#ifdef Q_OS_UNIX

namespace
{

    QString SysError(const char *step, int err)
    {
        return QStringLiteral("%1: %2").arg(
            QLatin1String(step), QString::fromLocal8Bit(strerror(err)));
    }

    bool WriteAll(int fd, std::initializer_list<QByteArrayView> parts, int *err)
    {
        for (QByteArrayView part : parts) {
            const char *p = part.data();
            qsizetype left = part.size();
            while (left > 0) {
                // Large writes in slices: some systems refuse single writes over 2 GB.
                const size_t slice = size_t(std::min<qsizetype>(left, qsizetype(1) << 30));
                const ssize_t n = ::write(fd, p, slice);
                if (n < 0) {
                    if (errno == EINTR)
                        continue;
                    *err = errno;
                    return false;
                }
                p += n;
                left -= n;
            }
        }
        return true;
    }

    // Follows symbolic links to the file that is really written. False on a loop.
    bool ResolveTarget(QByteArray path, QByteArray *target, int *err)
    {
        for (int depth = 0; depth < 40; ++depth) {
            struct stat st;
            if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
                *target = path;
                return true;
            }
            QByteArray link(qMax<qint64>(st.st_size, 255) + 1, Qt::Uninitialized);
            const ssize_t n = ::readlink(path.constData(), link.data(), size_t(link.size()));
            if (n < 0) {
                *err = errno;
                return false;
            }
            link.resize(n);
            if (!link.startsWith('/')) {
                const qsizetype slash = path.lastIndexOf('/');
                link.prepend(slash >= 0 ? path.left(slash + 1) : QByteArray());
            }
            path = link;
        }
        *err = ELOOP;
        return false;
    }

    QByteArray DirOf(const QByteArray &path)
    {
        const qsizetype slash = path.lastIndexOf('/');
        if (slash < 0)
            return QByteArrayLiteral(".");
        if (slash == 0)
            return QByteArrayLiteral("/");
        return path.left(slash);
    }

    // A stable hash of a name (FNV-1a): the same in every process, unlike qHash.
    quint32 NameHash(const QByteArray &name)
    {
        quint32 h = 2166136261u;
        for (char c : name) {
            h ^= static_cast<unsigned char>(c);
            h *= 16777619u;
        }
        return h;
    }

    // The name of this file's temporary files without the six random characters:
    // ".<name>.keldo-", or for a name too long for that, its start (whole characters), "~"
    // and a hash of the whole name, so that the temporary name fits the directory's
    // limit and still belongs to this one file.
    QByteArray TempPrefix(const QByteArray &path)
    {
        const qsizetype slash = path.lastIndexOf('/');
        const QByteArray base = slash >= 0 ? path.mid(slash + 1) : path;
        const QByteArray dir = DirOf(path);
        long nameMax = ::pathconf(dir.constData(), _PC_NAME_MAX);
        if (nameMax <= 0)
            nameMax = 255;
        constexpr qsizetype kSuffix = 7 + 6; // ".keldo-" and the random characters
        QByteArray name;
        if (1 + base.size() + kSuffix <= nameMax) {
            name = '.' + base;
        } else {
            const QByteArray tag
                = '~' + QByteArray::number(NameHash(base), 16).rightJustified(8, '0');
            qsizetype keep = qMax<qsizetype>(0, nameMax - 1 - tag.size() - kSuffix);
            keep = qMin(keep, base.size());
            // Not in the middle of a UTF-8 character.
            while (keep > 0 && keep < base.size() && (base[keep] & 0xC0) == 0x80)
                --keep;
            name = '.' + base.left(keep) + tag;
        }
        return dir + '/' + name + ".keldo-";
    }

    QByteArray TempTemplate(const QByteArray &path)
    {
        return TempPrefix(path) + "XXXXXX";
    }

    // A temporary file of ours, locked for as long as its writer holds it open: a writer
    // that was killed leaves it unlocked, which tells a stale one from one being written.
    int MakeTemp(QByteArray *tmp)
    {
        const int fd = ::mkostemp(tmp->data(), O_CLOEXEC);
        if (fd >= 0)
            ::flock(fd, LOCK_EX);
        return fd;
    }

    // Removes what killed saves of this file left beside it: temporary files of our own
    // naming that no live writer holds.
    void RemoveStaleTemps(const QByteArray &target)
    {
        const QByteArray prefix = TempPrefix(target);
        const qsizetype slash = prefix.lastIndexOf('/');
        const QByteArray dir = prefix.left(slash);
        const QByteArray start = prefix.mid(slash + 1);
        DIR *d = ::opendir(dir.constData());
        if (!d)
            return;
        while (const dirent *e = ::readdir(d)) {
            const QByteArray name(e->d_name);
            if (name.size() != start.size() + 6 || !name.startsWith(start))
                continue;
            const QByteArray full = dir + '/' + name;
            const int fd = ::open(full.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0)
                continue;
            struct stat st;
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1
                && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
                ::unlink(full.constData());
            ::close(fd);
        }
        ::closedir(d);
    }

    void SyncDir(const QByteArray &dir)
    {
        const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }

    mode_t CurrentUmask()
    {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }

    qsizetype TotalSize(std::initializer_list<QByteArrayView> parts)
    {
        qsizetype n = 0;
        for (QByteArrayView p : parts)
            n += p.size();
        return n;
    }

    // Writes the new bytes to a temporary file beside the target and syncs it: the space
    // for an in-place rewrite is then there, and until that rewrite is synced a crash
    // leaves this whole copy of the new text beside a half-written file. Permission to
    // create files there is not required (fd is -1 then: no copy).
    bool WriteCopy(const QByteArray &target, std::initializer_list<QByteArrayView> parts,
        QByteArray *tmp, int *copyFd, QString *detail)
    {
        *tmp = TempTemplate(target);
        *copyFd = MakeTemp(tmp);
        if (*copyFd < 0)
            return errno == EACCES || errno == EPERM || errno == ENAMETOOLONG;
        int err = 0;
        bool ok = WriteAll(*copyFd, parts, &err);
        if (ok && ::fsync(*copyFd) != 0) {
            err = errno;
            ok = false;
        }
        if (ok) {
            SyncDir(DirOf(target));
            return true;
        }
        ::close(*copyFd);
        ::unlink(tmp->constData());
        *copyFd = -1;
        *detail = SysError("checking free space", err);
        return false;
    }

    TTextFileResult WriteInPlace(const QString &fileName, const QByteArray &target,
        std::initializer_list<QByteArrayView> parts)
    {
        QString detail;
        QByteArray copy;
        int copyFd = -1;
        if (!WriteCopy(target, parts, &copy, &copyFd, &detail))
            return CreateFailed(fileName, detail);
        auto dropCopy = [&] {
            if (copyFd >= 0) {
                ::unlink(copy.constData());
                ::close(copyFd);
            }
        };
        // No O_TRUNC: the old bytes stay until the new ones are written over them.
        const int fd = ::open(target.constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            const int err = errno;
            dropCopy();
            return CreateFailed(fileName, SysError("open", err));
        }
        int err = 0;
        if (!WriteAll(fd, parts, &err))
            detail = SysError("write", err);
        else if (::ftruncate(fd, off_t(TotalSize(parts))) != 0)
            detail = SysError("truncate", errno);
        else if (::fsync(fd) != 0)
            detail = SysError("fsync", errno);
        if (::close(fd) != 0 && detail.isEmpty())
            detail = SysError("close", errno);
        // Failed or not, the copy goes now: the program is alive to report a failure,
        // and the window still holds the text.
        dropCopy();
        if (!detail.isEmpty())
            return CreateFailed(fileName, detail);
        return {};
    }

} // namespace

namespace
{

    TTextFileResult WriteReplacing(const QString &fileName, const QByteArray &target,
        const struct stat *old, std::initializer_list<QByteArrayView> parts)
    {
        const bool exists = old != nullptr;
        int err = 0;
        QByteArray tmp = TempTemplate(target);
        const int fd = MakeTemp(&tmp);
        if (fd < 0) {
            err = errno;
            // A writable file in a directory we may not create files in (or whose name
            // leaves no room for a temporary one): rewrite it in place.
            if (exists && (err == EACCES || err == EPERM || err == ENAMETOOLONG))
                return WriteInPlace(fileName, target, parts);
            return CreateFailed(fileName, SysError("creating a temporary file", err));
        }
        // The name goes before the descriptor, so that the file is locked while it exists.
        auto fail = [&](const char *step, int e) {
            ::unlink(tmp.constData());
            ::close(fd);
            return CreateFailed(fileName, SysError(step, e));
        };
        if (exists) {
            if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
                // Replacing the file would change its owner: keep the inode instead.
                ::unlink(tmp.constData());
                ::close(fd);
                return WriteInPlace(fileName, target, parts);
            }
            if (::fchmod(fd, old->st_mode & 07777) != 0)
                return fail("chmod", errno);
        } else if (::fchmod(fd, 0666 & ~CurrentUmask()) != 0) {
            return fail("chmod", errno);
        }
        if (!WriteAll(fd, parts, &err))
            return fail("write", err);
        if (::fsync(fd) != 0)
            return fail("fsync", errno);
        if (::rename(tmp.constData(), target.constData()) != 0)
            return fail("rename", errno);
        ::close(fd); // synced and in place: nothing is lost whatever close says
        SyncDir(DirOf(target));
        return {};
    }

} // namespace

TTextFileResult WriteFileAtomic(
    const QString &fileName, std::initializer_list<QByteArrayView> parts)
{
    if (fileName.isEmpty())
        return CreateFailed(fileName, QStringLiteral("no file name"));
    QByteArray target;
    int err = 0;
    if (!ResolveTarget(QFile::encodeName(fileName), &target, &err))
        return CreateFailed(fileName, SysError("resolving link", err));

    struct stat st;
    const bool exists = ::stat(target.constData(), &st) == 0;
    if (!exists && errno != ENOENT)
        return CreateFailed(fileName, SysError("stat", errno));
    if (exists) {
        if (!S_ISREG(st.st_mode))
            return CreateFailed(fileName, QStringLiteral("not a regular file"));
        // A file without any write permission is read-only to the user, even to root.
        if ((st.st_mode & 0222) == 0 || ::access(target.constData(), W_OK) != 0)
            return CreateFailed(fileName, QStringLiteral("the file is read-only"));
    }
    // A file with other names is rewritten in place, so that they see the new text too.
    TTextFileResult r = exists && st.st_nlink > 1
        ? WriteInPlace(fileName, target, parts)
        : WriteReplacing(fileName, target, exists ? &st : nullptr, parts);
    if (r.ok())
        RemoveStaleTemps(target);
    return r;
}

#else

TTextFileResult WriteFileAtomic(
    const QString &fileName, std::initializer_list<QByteArrayView> parts)
{
    const QFileInfo info(fileName);
    const QString target = info.isSymLink() ? info.symLinkTarget() : fileName;
    if (QFileInfo(target).isDir() || (QFileInfo::exists(target) && !QFileInfo(target).isWritable()))
        return CreateFailed(fileName, QStringLiteral("the file is read-only"));
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return CreateFailed(fileName, file.errorString());
    for (QByteArrayView part : parts) {
        if (file.write(part.data(), part.size()) != part.size())
            return CreateFailed(fileName, file.errorString());
    }
    if (!file.commit())
        return CreateFailed(fileName, file.errorString());
    return {};
}

#endif

} // namespace keldo

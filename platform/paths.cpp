// Path helpers: separators of either kind, and case-insensitive lookup of names on disk.
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

namespace keldo
{

QChar PathSep()
{
    return QDir::separator();
}
QString PathSepStr()
{
    return QString(QDir::separator());
}

// Both kinds count on every platform, so a backslash inside a Unix file name is also taken as a
// separator.
static bool IsSep(QChar c)
{
    return c == u'/' || c == u'\\';
}

QString NativeSeparators(const QString &name)
{
    QString s = name;
    for (QChar &c : s)
        if (IsSep(c))
            c = PathSep();
    return s;
}

static qsizetype LastSep(const QString &name)
{
    // Scanning from the end, -1 means no separator. Both callers add one to the result: for
    // "dir\a.txt" the index is 3, so FileNamePart gives "a.txt" and DirectoryPart "dir\"; with -1
    // they give the whole name and an empty text.
    for (qsizetype i = name.size() - 1; i >= 0; --i)
        if (IsSep(name[i]))
            return i;
    return -1;
}

QString FileNamePart(const QString &name)
{
    return name.mid(LastSep(name) + 1);
}

QString DirectoryPart(const QString &name)
{
    return name.left(LastSep(name) + 1);
}

QString WithTrailingSep(const QString &dir)
{
    if (dir.isEmpty() || IsSep(dir.back()))
        return dir;
    return dir + PathSep();
}

bool IsAbsoluteName(const QString &name)
{
    return QDir::isAbsolutePath(NativeSeparators(name));
}

QString ResolveExistingPath(const QString &name)
{
    if (name.isEmpty())
        return {};
    // An exact match is tried first, so the directory listings below are read just for names whose
    // case differs.
    const QString native = NativeSeparators(name);
    if (QFileInfo::exists(native))
        return native;

    const bool absolute = QDir::isAbsolutePath(native);
    // Empty parts are dropped, so "a//b" walks like "a/b". The leading separator is lost as well,
    // which is why absolute names start from the root.
    const QStringList parts = native.split(PathSep(), Qt::SkipEmptyParts);
    QString current = absolute ? QDir::rootPath() : QString();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        const QString base = current.isEmpty() ? QStringLiteral(".") : current;
        QString next = current.isEmpty() ? part : WithTrailingSep(current) + part;
        // "." and ".." are taken as they stand, since the listing below leaves them out and could
        // not match them.
        if (part == QLatin1String(".") || part == QLatin1String("..") || QFileInfo::exists(next)) {
            current = next;
            continue;
        }
        QDir dir(base);
        const QStringList entries
            = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QString match;
        for (const QString &e : entries) {
            // The first entry that matches wins when a directory holds two names differing only by
            // case.
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                match = e;
                break;
            }
        }
        // One component without a match ends the search, as nothing below it can exist.
        if (match.isEmpty())
            return {};
        current = current.isEmpty() ? match : WithTrailingSep(current) + match;
    }
    // split() dropped a trailing separator; it is put back so the result has the form of the name
    // asked for.
    if (native.endsWith(PathSep()) && !current.endsWith(PathSep()))
        current += PathSep();
    return QFileInfo::exists(current) ? current : QString();
}

QString ResolvePathOrSelf(const QString &name)
{
    const QString r = ResolveExistingPath(name);
    return r.isEmpty() ? NativeSeparators(name) : r;
}

bool FileExistsCI(const QString &name)
{
    const QString r = ResolveExistingPath(name);
    return !r.isEmpty() && QFileInfo(r).isFile();
}

bool SameFileName(const QString &a, const QString &b)
{
    return NativeSeparators(a).compare(NativeSeparators(b), Qt::CaseInsensitive) == 0;
}

bool IsExcludedExtension(const QString &fileName, const QString &excludeExt)
{
    const QString name = FileNamePart(fileName);
    const qsizetype dot = name.lastIndexOf(u'.');
    // Both sides are cut to three characters: "page.html" has "htm" and matches an item "htm" or
    // "html", while "a.jpeg" has "jpe" and does not match "jpg".
    const QString ext = dot < 0 ? QString() : name.mid(dot + 1).left(3);
    if (ext.isEmpty())
        return false;
    for (const QString &item : excludeExt.split(u',')) {
        const QString e = item.trimmed().left(3);
        if (!e.isEmpty() && e.compare(ext, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace keldo

// Fly-help files, keyword look-up in HTML help and the manual's help contexts.
#include "config/helpfiles.h"

#include "platform/paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace keldo
{

// The file is opened before anything is cleared, so a failed open leaves the earlier table usable.
// The contents then go through Parse, which drops the old entries.
bool TFlyHelp::Load(const QString &fileName)
{
    QFile f(fileName);
    if (fileName.isEmpty() || !f.open(QIODevice::ReadOnly))
        return false;
    Parse(f.readAll());
    return true;
}

// Each usable line is a key, one blank and a description. Everything from "//" on is cut first, so
// a line that is only a comment becomes empty and is skipped. For example, "MOV<tab>copy a byte //
// note" gives the key MOV and the description "copy a byte".
void TFlyHelp::Parse(const QByteArray &text)
{
    m_keys.clear();
    m_byKey.clear();
    for (QByteArray raw : text.split('\n')) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        QString line = QString::fromUtf8(raw);
        if (const qsizetype c = line.indexOf(QStringLiteral("//")); c >= 0)
            line.truncate(c);
        line.replace(QLatin1Char('\t'), QLatin1Char(' '));
        // A line that starts with a blank has an empty key.
        if (line.isEmpty() || line.front() == QLatin1Char(' '))
            continue;
        // Only the first blank separates. Further blanks before the description go with the trim,
        // and those inside it stay.
        const qsizetype sp = line.indexOf(QLatin1Char(' '));
        const QString key = (sp < 0 ? line : line.left(sp)).trimmed();
        const QString description = sp < 0 ? QString() : line.mid(sp + 1).trimmed();
        if (key.isEmpty() || description.isEmpty())
            continue;
        // The map holds the upper-case key while m_keys keeps the spelling of the file, in file
        // order. Both are filled together, so Count and Keys agree with what Describe can find.
        // With "mov" after "MOV", the second line is dropped.
        const QString up = key.toUpper();
        if (m_byKey.contains(up))
            continue;
        m_byKey.insert(up, description);
        m_keys << key;
    }
}

// The key is folded to upper case just as in Parse, otherwise a lower-case word would miss its
// entry.
QString TFlyHelp::Describe(const QString &key) const
{
    return m_byKey.value(key.toUpper());
}

QString FlyHelpWord(const QString &token)
{
    static const QString separators = QStringLiteral("\t\r \"'()+,-.:;<>{");
    const QString t = token.trimmed();
    QString word;
    // Separators before the word are skipped, and the first one after it ends the scan. "(R0),A"
    // gives "R0", and a token made of separators alone gives an empty string.
    for (const QChar c : t) {
        if (separators.contains(c)) {
            if (!word.isEmpty())
                break;
            continue;
        }
        word += c;
    }
    return word;
}

QString HelpFilePath(const QString &name, const QString &exepath)
{
    if (name.isEmpty())
        return {};
    // Relative names, also with a directory (help/8051.html), are the program directory's:
    // the shipped help lies there, and the working directory is nobody's.
    const QString native = NativeSeparators(name);
    // An absolute name is taken as it is, so exepath matters only for relative ones.
    const QString full = QDir::isRelativePath(native) ? WithTrailingSep(exepath) + native : native;
    return ResolvePathOrSelf(full);
}

// A directory counts only through its index.html, while a file must exist and have one of the two
// extensions in either case, so HELP.HTM passes.
bool IsHtmlHelp(const QString &path)
{
    const QFileInfo fi(path);
    if (fi.isDir())
        return QFileInfo::exists(fi.filePath() + QStringLiteral("/index.html"));
    const QString ext = fi.suffix().toLower();
    return fi.isFile() && (ext == QLatin1String("html") || ext == QLatin1String("htm"));
}

namespace
{

    // A path that is not a directory is returned as the single page even when it does not exist.
    // Callers try to open each page and pass over those that fail.
    QStringList HtmlPages(const QString &path)
    {
        const QFileInfo fi(path);
        if (!fi.isDir())
            return { fi.absoluteFilePath() };
        QStringList pages;
        QDirIterator it(fi.absoluteFilePath(),
            { QStringLiteral("*.html"), QStringLiteral("*.htm") }, QDir::Files,
            QDirIterator::Subdirectories);
        while (it.hasNext())
            pages << it.next();
        // Sorting makes the search order, and so the hit among several pages, independent of the
        // order in which the directory is walked.
        pages.sort();
        // The index page first: a keyword there is the one meant.
        const QString index = fi.absoluteFilePath() + QStringLiteral("/index.html");
        if (pages.removeOne(index))
            pages.prepend(index);
        return pages;
    }

    // A line counts only with text on both sides of its first blank. The target after the blank is
    // joined to dir without checking that the page exists.
    QString FromIndexFile(const QString &dir, const QString &keyword)
    {
        QFile f(dir + QStringLiteral("/keywords.idx"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        for (const QByteArray &raw : f.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            const qsizetype sp = line.indexOf(QLatin1Char(' '));
            if (sp > 0 && line.left(sp).compare(keyword, Qt::CaseInsensitive) == 0)
                return dir + QLatin1Char('/') + line.mid(sp + 1).trimmed();
        }
        return {};
    }

} // namespace

// The index file is tried first, because a hit there saves reading the pages. Otherwise the pages
// are scanned in the order of HtmlPages and the first matching anchor wins.
QString FindHelpKeyword(const QString &path, const QString &keyword)
{
    if (keyword.isEmpty())
        return {};
    const QFileInfo fi(path);
    const QString dir = fi.isDir() ? fi.absoluteFilePath() : fi.absolutePath();
    if (const QString indexed = FromIndexFile(dir, keyword); !indexed.isEmpty())
        return indexed;
    const QRegularExpression anchor(QStringLiteral("\\b(?:id|name)\\s*=\\s*[\"']([^\"']+)[\"']"));
    for (const QString &page : HtmlPages(path)) {
        QFile f(page);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto it = anchor.globalMatch(text); it.hasNext();) {
            const QString a = it.next().captured(1);
            // The anchor is returned in the page's own spelling rather than the keyword's, since
            // fragment names are case-sensitive in HTML.
            if (a.compare(keyword, Qt::CaseInsensitive) == 0)
                return page + QLatin1Char('#') + a;
        }
    }
    return {};
}

QString FindHelpContext(const QString &manualDir, int context)
{
    const QString id = QStringLiteral("hc%1").arg(context);
    for (const QString &page : HtmlPages(manualDir)) {
        QFile f(page);
        // The closing quote is part of the text searched for, so context 1 does not match
        // id="hc12". The comparison is exact: lower case, double quotes and no blanks around the
        // equals sign.
        if (f.open(QIODevice::ReadOnly)
            && f.readAll().contains(QByteArray("id=\"") + id.toLatin1() + '"'))
            return page + QLatin1Char('#') + id;
    }
    return {};
}

} // namespace keldo

// The search history file frepl.dat: reading, section rewrite and atomic save.
#include "editing/findhistory.h"

#include <QDir>
#include <QFileInfo>

namespace keldo
{

// Keeps recent search and replace texts as sections of plain lines in one file. Loading decodes
// the file and splits it into lines; reading a section copies the lines after its header up to an
// empty line. Storing a section reads the file again, moves the rebuilt section to the end and
// writes the whole line list back in the encoding and line end last read. A failed read blocks
// writing until a later read succeeds.
QString HistoryFileName(const QString &programDir)
{
    return QDir(programDir).filePath(QStringLiteral("frepl.dat"));
}

bool IsHistoryEntry(const QString &text)
{
    return !text.isEmpty() && !text.contains(u'\n') && !text.contains(u'\r');
}

namespace
{

    qsizetype HeaderIndex(const QStringList &lines, const QString &header)
    {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].compare(header, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    QStringList SplitLines(const QString &text)
    {
        QStringList lines = text.split(u'\n');
        // The line end after the last line does not start another one.
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        // A CRLF text cut at LF leaves a CR on its lines: "a\r\nb\r\n" must give "a" and "b", or
        // headers would not match.
        for (QString &l : lines)
            if (l.endsWith(u'\r'))
                l.chop(1);
        return lines;
    }

    QString LineEndText(TLineEnd e)
    {
        switch (e) {
        case TLineEnd::CRLF:
            return QStringLiteral("\r\n");
        case TLineEnd::CR:
            return QStringLiteral("\r");
        case TLineEnd::LF:
            break;
        }
        return QStringLiteral("\n");
    }

} // namespace

QStringList HistoryOf(const QStringList &lines, const QString &header)
{
    QStringList out;
    const qsizetype at = HeaderIndex(lines, header);
    if (at < 0)
        return out;
    for (qsizetype i = at + 1; i < lines.size() && !lines[i].isEmpty() && out.size() < kHistoryMax;
         ++i)
        out << lines[i];
    return out;
}

QStringList WithHistory(QStringList lines, const QString &header, const QStringList &texts)
{
    const qsizetype at = HeaderIndex(lines, header);
    if (at >= 0) {
        qsizetype end = at + 1;
        while (end < lines.size() && !lines[end].isEmpty())
            ++end;
        // For "[H]", "a", "", "x" with the header at 0, end goes from 2 to 3, so "x" stays.
        if (end < lines.size())
            ++end; // the empty line that ends the section
        lines.remove(at, end - at);
    }
    lines << header;
    int n = 0;
    for (const QString &t : texts) {
        if (n == kHistoryMax)
            break;
        if (!IsHistoryEntry(t))
            continue;
        lines << t;
        // Skipped texts do not count, so they take no place from entries that can be stored.
        ++n;
    }
    lines << QString();
    return lines;
}

QStringList RememberText(QStringList list, const QString &text)
{
    if (text.isEmpty())
        return list;
    // The match is exact, so "Foo" and "foo" stay separate entries.
    list.removeAll(text);
    list.prepend(text);
    return list;
}

TEdPersistent::TEdPersistent(const QString &fileName)
    : m_fileName(fileName)
{
    // A missing file is created with this line end; a successful Reload replaces the whole format.
    m_format.lineEnd = NativeLineEnd();
    if (QFileInfo::exists(fileName))
        Reload();
    else
        m_openResult = Write();
}

void TEdPersistent::Reload()
{
    if (!QFileInfo::exists(m_fileName))
        return;
    QString text;
    TTextFormat format;
    m_openResult = ReadTextFile(m_fileName, TTextEncoding::Windows1252, &text, &format);
    // After a failed read the old lines stay in memory, and this flag keeps Write from putting
    // them over the file.
    m_unreadable = !m_openResult;
    if (m_openResult) {
        m_format = format;
        m_lines = SplitLines(text);
    }
}

TTextFileResult TEdPersistent::PutHistory(const QString &header, const QStringList &texts)
{
    Reload();
    m_lines = WithHistory(m_lines, header, texts);
    return Write();
}

TTextFileResult TEdPersistent::Write()
{
    if (m_unreadable)
        return m_openResult;
    const QString eol = LineEndText(m_format.lineEnd);
    QString text;
    for (const QString &l : m_lines)
        text += l + eol;
    TTextFileResult r = SaveTextFile(m_fileName, text, m_format);
    if (r.kind == TTextFileResult::Unencodable && m_format.encoding != TTextEncoding::Utf8) {
        // A text the file's code page cannot hold must not cost the whole history.
        m_format.encoding = TTextEncoding::Utf8;
        m_format.bom = false;
        r = SaveTextFile(m_fileName, text, m_format);
    }
    return r;
}

} // namespace keldo

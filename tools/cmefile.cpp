// Reading and parsing command files.
#include "tools/cmefile.h"

#include "platform/paths.h"

#include <QFile>
#include <QStringDecoder>

namespace keldo
{

// Only the first six commas separate, so the seventh field keeps any further commas up to a ";". A
// blank or comment line returns before out is reset and leaves its old content. The comment mark
// counts only in the first column.
bool ParseCmeLine(const QString &line, TCmeLine *out)
{
    if (line.trimmed().isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
        return false;
    QString *fields[] = { &out->prefix, &out->program, &out->workDir, &out->params,
        &out->filterPrefix, &out->filter, &out->filterParam };
    *out = TCmeLine();
    int from = 0;
    for (int f = 0; f < 6; ++f) {
        const int comma = line.indexOf(u',', from);
        // With too few commas the rest of the line, any ";" included, is this field and later ones
        // stay empty: "P,make" fills only prefix and program.
        if (comma < 0) {
            *fields[f] = line.mid(from);
            return true;
        }
        *fields[f] = line.mid(from, comma - from);
        from = comma + 1;
    }
    const QString rest = line.mid(from);
    const int comment = rest.indexOf(u';');
    out->filterParam = comment < 0 ? rest : rest.left(comment);
    return true;
}

QVector<TCmeLine> ParseCmeText(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    QVector<TCmeLine> lines;
    for (const QString &l : t.split(u'\n')) {
        TCmeLine line;
        if (ParseCmeLine(l, &line))
            lines.push_back(line);
    }
    return lines;
}

TCmeFile ReadCmeFile(const QString &fileName)
{
    TCmeFile result;
    const QString path = ResolvePathOrSelf(NativeSeparators(fileName));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString());
        return result;
    }
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Decoding happens on conversion to QString, so the error flag is known only now. The byte
    // order mark is already gone, or the fallback would turn it into three characters.
    if (utf8.hasError()) {
        QStringDecoder cp1252("windows-1252");
        text = cp1252.isValid() ? cp1252.decode(bytes) : QString::fromLatin1(bytes);
    }
    result.lines = ParseCmeText(text);
    return result;
}

bool HasExtension(const QString &name, const QString &ext)
{
    const int sep = qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const int dot = name.lastIndexOf(u'.');
    // The dot must lie right of the last separator: "run.cme/tool" has dot 3 and sep 7, so no
    // extension.
    if (dot <= sep)
        return false;
    return name.mid(dot).compare(ext, Qt::CaseInsensitive) == 0;
}

} // namespace keldo

// Reading and writing the code-template file that travels with a configuration.
#include "config/templatefile.h"

#include "platform/paths.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace keldo
{

namespace
{

    void Finish(TCodeTemplate &t, QStringList &body, QVector<TCodeTemplate> &out)
    {
        // FormatTemplates puts a blank line between templates, which the parser first takes into
        // the body; dropping it here keeps bodies from growing each time a file is read and
        // written again.
        while (!body.isEmpty() && body.back().trimmed().isEmpty())
            body.removeLast();
        t.body = body.join(u'\n');
        out.push_back(t);
        // The list belongs to the caller, which fills it again for the next template.
        body.clear();
    }

} // namespace

QVector<TCodeTemplate> ParseTemplates(const QString &text)
{
    QVector<TCodeTemplate> out;
    QString all = text;
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = all.split(u'\n');
    TCodeTemplate current;
    QStringList body;
    bool inTemplate = false;
    for (const QString &line : lines) {
        // Only a bracket in the first column opens a template; an indented one stays in the body.
        // The previous template is closed before current is overwritten.
        if (line.startsWith(u'[')) {
            if (inTemplate)
                Finish(current, body, out);
            QString head = line.mid(1);
            // The last bracket ends the header, so "[for | a[i] loop]" gives the name "for" and
            // the description "a[i] loop".
            const qsizetype close = head.lastIndexOf(u']');
            if (close >= 0)
                head.truncate(close);
            const qsizetype bar = head.indexOf(u'|');
            current = TCodeTemplate {};
            current.name = (bar < 0 ? head : head.left(bar)).trimmed();
            current.description = bar < 0 ? QString() : head.mid(bar + 1).trimmed();
            inTemplate = true;
            continue;
        }
        if (inTemplate)
            body << line;
    }
    // No header follows the last template, so it is closed here.
    if (inTemplate)
        Finish(current, body, out);
    return out;
}

QString FormatTemplates(const QVector<TCodeTemplate> &templates)
{
    QString out;
    for (qsizetype i = 0; i < templates.size(); ++i) {
        const TCodeTemplate &t = templates[i];
        if (i > 0)
            out += u'\n';
        out += u'[' + t.name + QStringLiteral(" | ") + t.description + QStringLiteral("]\n");
        if (!t.body.isEmpty())
            out += t.body + u'\n';
    }
    return out;
}

QVector<TCodeTemplate> ReadTemplateFile(const QString &fileName)
{
    QFile f(ResolvePathOrSelf(fileName));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return ParseTemplates(QString::fromUtf8(f.readAll()));
}

TResult WriteTemplateFile(const QString &fileName, const QVector<TCodeTemplate> &templates)
{
    const QString failed = QStringLiteral("Unable to write to %1").arg(fileName);
    QString text = FormatTemplates(templates);
    text.replace(u'\n', QStringLiteral("\r\n"));
    const QByteArray data = text.toUtf8();
    QSaveFile f(ResolvePathOrSelf(fileName));
    // A short write counts as a failure too. Without commit() QSaveFile drops its temporary file,
    // and the old templates stay as they were.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        return TResult::Error(failed);
    return {};
}

const TCodeTemplate *FindTemplate(const QVector<TCodeTemplate> &templates, const QString &name)
{
    // The pointer refers into the caller's vector and holds only until that vector is changed or
    // destroyed.
    for (const TCodeTemplate &t : templates)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

} // namespace keldo

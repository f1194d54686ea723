// File-dialog filters from the configuration's pipe form into Qt's form.
#include "platform/filefilter.h"

#include <QStringList>

namespace keldo
{

QString QtFilterFromPipes(const QString &filter)
{
    if (!filter.contains(u'|'))
        return filter;
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Parts are taken in pairs; a last description without masks is left out.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString d = parts[i].trimmed();
        // A trailing "(*.PRO)" would show the masks twice; other words in brackets stay.
        if (d.endsWith(u')')) {
            // Only a last group with a "*" in it is cut: "C files (*.C)" becomes "C files", "Text
            // (old)" stays. With open > 0 a description that is nothing but a group is kept.
            const qsizetype open = d.lastIndexOf(u'(');
            if (open > 0 && d.indexOf(u'*', open) > open)
                d = d.left(open).trimmed();
        }
        QStringList patterns;
        for (const QString &m : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            const QString p = m.trimmed();
            if (!p.isEmpty())
                patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
        }
        out << d + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return out.join(QStringLiteral(";;"));
}

QString QtFilterWithCaseVariants(const QString &qtFilter)
{
    QStringList out;
    for (const QString &f : qtFilter.split(QStringLiteral(";;"))) {
        const qsizetype open = f.lastIndexOf(u'(');
        // An entry without a closing group of masks has nothing to expand and passes unchanged.
        if (open < 0 || !f.endsWith(u')')) {
            out << f;
            continue;
        }
        QStringList expanded;
        for (const QString &p : f.mid(open + 1).chopped(1).split(u' ', Qt::SkipEmptyParts))
            expanded << p << p.toLower() << p.toUpper();
        // A mask already in small or capital letters yields itself twice: "*.c" ends as "*.c *.C",
        // "*.Asm" as "*.Asm *.asm *.ASM".
        expanded.removeDuplicates();
        out << f.left(open + 1) + expanded.join(u' ') + u')';
    }
    return out.join(QStringLiteral(";;"));
}

} // namespace keldo

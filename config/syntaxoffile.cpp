// Choosing a file's syntax from the configuration's syntax masks.
#include "config/syntaxoffile.h"

#include "platform/paths.h"

#include <QStringList>

namespace keldo
{

namespace
{

    constexpr int kMaskWidth = 40;
    constexpr int kWordsLooked = 10;
    constexpr int kWordWidth = 3;

    // The extension in capitals without its dot; empty when the name has none (or ends in ".").
    QString Extension(const QString &fileName)
    {
        const QString name = FileNamePart(fileName);
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot < 0)
            return {};
        return name.mid(dot + 1).toUpper();
    }

} // namespace

int SyntaxOfFile(const QString &fileName, const std::array<QString, 3> &masks)
{
    const QString ext = Extension(fileName);
    if (ext.isEmpty())
        return 1;
    int result = 0;
    for (int k = 0; k < 3; ++k) {
        const QString mask = masks[k].left(kMaskWidth).trimmed().toUpper();
        QStringList words;
        QString word;
        // Dots separate words just as semicolons do, so "*.ASM;*.INC" becomes "*", "ASM", "*",
        // "INC". The stars take up places among the ten words looked at, which leaves room for
        // five masks of this form.
        for (QChar c : mask) {
            if (c == u'.' || c == u';') {
                if (!word.isEmpty())
                    words << word;
                word.clear();
            } else {
                word += c;
            }
        }
        // The last word has no separator behind it, so it is added here.
        if (!word.isEmpty())
            words << word;
        for (int i = 0; i < words.size() && i < kWordsLooked; ++i) {
            const QString w = words[i].trimmed().left(kWordWidth);
            if (w.isEmpty() || w == QLatin1String("*"))
                continue;
            // The search goes on after a match and a later syntax wins: an extension named by
            // masks 1 and 3 gives 3.
            if (w == ext)
                result = k + 1;
        }
    }
    return result;
}

} // namespace keldo

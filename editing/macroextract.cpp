// Extract Macros: rules, the definitions of one line and one file, the macro file.
#include "editing/macroextract.h"

#include "platform/paths.h"
#include "platform/profilefile.h"
#include "platform/textfile.h"
#include "project/includescan.h"
#include "project/projectfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace keldo
{

namespace
{

    constexpr int kRuleWidth = 20;
    constexpr int kLineWidth = 255;

    QString RuleValue(const TProfileFile &f, const QString &key)
    {
        return f.ReadString(QStringLiteral("MACRO"), key).left(kRuleWidth).toUpper();
    }

} // namespace

TResultOf<TMacroRules> ReadMacroRules(const QString &configpath, const QString &extractMacro)
{
    const auto none = [] {
        return TResultOf<TMacroRules>::Error(QStringLiteral("Extract MACRO Rules not defined."));
    };
    if (extractMacro.isEmpty() || !ValidateFileName(extractMacro).isEmpty())
        return none();
    const QString file = ResolveExistingPath(WithTrailingSep(configpath) + extractMacro);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return none();
    const TProfileFile f(file);
    TMacroRules rules;
    rules.begin = RuleValue(f, QStringLiteral("Begin"));
    rules.end = RuleValue(f, QStringLiteral("End"));
    rules.nameAfter = f.ReadBool(QStringLiteral("MACRO"), QStringLiteral("NameAfter"), false);
    // Spaces belong to an item, also those right after a comma; quotes do not.
    for (QString item : RuleValue(f, QStringLiteral("Comment")).split(QLatin1Char(','))) {
        item.remove(QLatin1Char('\''));
        if (!item.isEmpty())
            rules.comments << item;
    }
    if (rules.begin.isEmpty())
        return none();
    return rules;
}

QString MacroNameOfLine(const TMacroRules &rules, QStringView line)
{
    QString up;
    up.reserve(std::min<qsizetype>(line.size(), kLineWidth));
    // Tabs widen to 8 spaces before the cut, so the cut is by the widened line.
    for (const QChar c : line) {
        if (up.size() >= kLineWidth)
            break;
        if (c == QLatin1Char('\t'))
            up += QString(std::min<qsizetype>(8, kLineWidth - up.size()), QLatin1Char(' '));
        else
            up += c;
    }
    up = up.toUpper();
    const qsizetype p = up.indexOf(rules.begin);
    if (rules.begin.isEmpty() || p < 0)
        return {};
    for (const QString &c : rules.comments) {
        const qsizetype at = up.indexOf(c);
        if (at >= 0 && at < p)
            return {};
    }
    if (rules.nameAfter) {
        // The word right after the keyword; a keyword inside a longer word defines nothing.
        qsizetype from = p + rules.begin.size();
        if (from < up.size() && up[from] != QLatin1Char(' '))
            return {};
        while (from < up.size() && up[from] == QLatin1Char(' '))
            ++from;
        qsizetype to = from;
        while (to < up.size() && up[to] != QLatin1Char(' ') && up[to] != QLatin1Char(',')
            && up[to] != QLatin1Char('('))
            ++to;
        return up.mid(from, to - from);
    }
    QString name = up.left(p);
    name.remove(QLatin1Char(' '));
    return name;
}

void TMacroList::Add(const QString &name)
{
    if (name.isEmpty())
        return;
    const QString key = name.toUpper();
    const auto at = std::lower_bound(m_names.begin(), m_names.end(), key,
        [](const QString &a, const QString &k) { return a.toUpper() < k; });
    if (at != m_names.end() && at->toUpper() == key)
        return;
    m_names.insert(at, name);
}

TMacroSource CollectFileMacros(const QString &nodeText, const QString &projtpath,
    const QString &fileDelims, const TMacroRules &rules, TMacroList &list)
{
    TMacroSource src;
    src.nodeText = nodeText;
    QString name = nodeText.left(kLineWidth);
    if (const qsizetype paren = name.indexOf(QLatin1Char('(')); paren >= 0)
        name.truncate(paren);
    if (const qsizetype star = name.indexOf(QLatin1Char('*')); star >= 0)
        name.truncate(star);
    name = StripFileDelimiters(name.trimmed(), fileDelims).trimmed();
    // Relative names, also those with a directory, are the project's: the program's working
    // directory is nobody's project.
    if (QDir::isRelativePath(NativeSeparators(name)))
        name = projtpath + name;
    if (const QString invalid = ValidateFileName(name); !invalid.isEmpty()) {
        src.outcome = TMacroFileOutcome::InvalidName;
        src.message = invalid;
        return src;
    }
    src.file = ResolveExistingPath(name);
    if (src.file.isEmpty() || !QFileInfo(src.file).isFile()) {
        src.file = name;
        src.outcome = TMacroFileOutcome::Missing;
        return src;
    }
    QFile f(src.file);
    if (!f.open(QIODevice::ReadOnly)) {
        src.outcome = TMacroFileOutcome::Unreadable;
        src.message = QStringLiteral("Cannot open file %1").arg(src.file);
        return src;
    }
    const QByteArray all = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        src.outcome = TMacroFileOutcome::Unreadable;
        src.message = QStringLiteral("Cannot read file %1").arg(src.file);
        return src;
    }
    // Keywords and comment starters are plain ASCII in every rule file we know, so a line
    // that holds neither the keyword's first letter in any case nor a tab needs no decoding.
    const QByteArray beginUtf8 = rules.begin.toUtf8();
    const char first = beginUtf8.isEmpty() ? '\0' : beginUtf8[0];
    const bool asciiFirst = first != '\0' && uchar(first) < 0x80;
    const char firstLower = char(QChar::toLower(uchar(first)));
    const char *data = all.constData();
    const qsizetype n = all.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && data[end] != '\n' && data[end] != '\r')
            ++end;
        const qsizetype len = std::min<qsizetype>(end - start, kLineWidth);
        bool candidate = !asciiFirst;
        for (qsizetype i = 0; !candidate && i < len; ++i) {
            const char c = data[start + i];
            candidate = c == first || c == firstLower || uchar(c) >= 0x80;
        }
        if (candidate) {
            const QByteArrayView bytes(data + start, len);
            const QString line = IsValidUtf8(bytes.data(), bytes.size())
                ? QString::fromUtf8(bytes)
                : QString::fromLatin1(bytes);
            list.Add(MacroNameOfLine(rules, line));
        }
        start = end;
        if (start < n && data[start] == '\r')
            ++start;
        if (start < n && data[start] == '\n')
            ++start;
    }
    src.outcome = TMacroFileOutcome::Read;
    return src;
}

QByteArray MacroFileText(const QStringList &names, bool caseSensitive)
{
    static const QByteArray tail = "       _non_alpha_             ct_MACRO\r\n";
    QByteArray out = "// Extracted Macroses\r\n// DO NOT EDIT THIS FILE MANUALY !!!\r\n//\r\n";
    for (const QString &name : names) {
        out += '\'' + name.toLower().toUtf8() + '\'' + tail;
        if (caseSensitive)
            out += '\'' + name.toUpper().toUtf8() + '\'' + tail;
    }
    return out;
}

TResult WriteMacroFile(const QString &fileName, const QStringList &names, bool caseSensitive)
{
    const QByteArray text = MacroFileText(names, caseSensitive);
    QSaveFile f(ResolvePathOrSelf(fileName));
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.commit())
        return TResult::Error(QStringLiteral("Unable to write to %1").arg(fileName));
    return TResult::Ok();
}

} // namespace keldo

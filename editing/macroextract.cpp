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
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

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

namespace
{

    // The rules as ASCII bytes, for lines that are plain ASCII (nearly every line of a source).
    struct TAsciiRules {
        bool usable = false; // the keyword and every comment starter are ASCII
        std::string begin;
        std::vector<std::string> comments;
        bool nameAfter = false;
    };

    TAsciiRules AsciiRules(const TMacroRules &rules)
    {
        TAsciiRules a;
        const auto ascii = [](const QString &s) {
            for (const QChar c : s)
                if (c.unicode() >= 0x80)
                    return false;
            return true;
        };
        a.usable = !rules.begin.isEmpty() && ascii(rules.begin);
        a.begin = rules.begin.toStdString();
        for (const QString &c : rules.comments) {
            a.usable = a.usable && ascii(c);
            a.comments.push_back(c.toStdString());
        }
        a.nameAfter = rules.nameAfter;
        return a;
    }

    bool IsAscii(const char *p, qsizetype len)
    {
        for (qsizetype i = 0; i < len; ++i)
            if (uchar(p[i]) >= 0x80)
                return false;
        return true;
    }

    // The rule on an upper-cased, tab-widened line (a QString or bytes).
    template <typename View, typename Make>
    QString NameInLine(View up, qsizetype p, qsizetype beginSize, bool nameAfter, Make make)
    {
        if (nameAfter) {
            // The word right after the keyword; a keyword inside a longer word defines nothing.
            qsizetype from = p + beginSize;
            const qsizetype n = qsizetype(up.size());
            if (from < n && up[from] != ' ')
                return {};
            while (from < n && up[from] == ' ')
                ++from;
            qsizetype to = from;
            while (to < n && up[to] != ' ' && up[to] != ',' && up[to] != '(')
                ++to;
            return make(up.substr(from, to - from));
        }
        QString name = make(up.substr(0, p));
        name.remove(QLatin1Char(' '));
        return name;
    }

    // The name a plain ASCII line defines, upper-cased, into out; false when none.
    bool NameOfAsciiLine(const TAsciiRules &r, const char *line, qsizetype len, std::string &out)
    {
        char buf[kLineWidth];
        int n = 0;
        for (qsizetype i = 0; i < len && n < kLineWidth; ++i) {
            const char c = line[i];
            if (c == '\t') {
                const int k = std::min(8, kLineWidth - n);
                std::memset(buf + n, ' ', size_t(k));
                n += k;
            } else {
                buf[n++] = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
            }
        }
        const std::string_view up(buf, size_t(n));
        const size_t p = up.find(r.begin);
        if (p == std::string_view::npos)
            return false;
        for (const std::string &c : r.comments) {
            const size_t at = c.empty() ? std::string_view::npos : up.find(c);
            if (at != std::string_view::npos && at < p)
                return false;
        }
        out.clear();
        if (r.nameAfter) {
            // The word right after the keyword; a keyword inside a longer word defines nothing.
            size_t from = p + r.begin.size();
            if (from < up.size() && up[from] != ' ')
                return false;
            while (from < up.size() && up[from] == ' ')
                ++from;
            size_t to = from;
            while (to < up.size() && up[to] != ' ' && up[to] != ',' && up[to] != '(')
                ++to;
            out.assign(up.substr(from, to - from));
        } else {
            for (size_t i = 0; i < p; ++i)
                if (up[i] != ' ')
                    out += up[i];
        }
        return !out.empty();
    }

    // std::string_view-like access to a QString for NameInLine.
    struct TQStringView {
        const QString &s;
        qsizetype size() const { return s.size(); }
        QChar operator[](qsizetype i) const { return s[i]; }
        QString substr(qsizetype from, qsizetype count) const { return s.mid(from, count); }
    };

} // namespace

QString MacroNameOfLine(const TMacroRules &rules, QStringView line)
{
    if (rules.begin.isEmpty())
        return {};
    const TAsciiRules ascii = AsciiRules(rules);
    if (ascii.usable) {
        const QByteArray bytes = line.toLatin1();
        bool plain = true;
        for (const QChar c : line)
            plain = plain && c.unicode() < 0x80;
        if (plain) {
            std::string name;
            NameOfAsciiLine(ascii, bytes.constData(), bytes.size(), name);
            return QString::fromLatin1(name.data(), qsizetype(name.size()));
        }
    }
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
    if (p < 0)
        return {};
    for (const QString &c : rules.comments) {
        const qsizetype at = up.indexOf(c);
        if (at >= 0 && at < p)
            return {};
    }
    return NameInLine(TQStringView { up }, p, rules.begin.size(), rules.nameAfter,
        [](const QString &v) { return v; });
}

void TMacroList::Add(const QString &name)
{
    if (name.isEmpty())
        return;
    if (!m_keys.contains(name.toUpper())) {
        m_keys.insert(name.toUpper());
        m_names.append(name);
        m_sorted = false;
    }
}

void TMacroList::AddAscii(std::string_view upperName)
{
    if (upperName.empty() || !m_ascii.emplace(upperName).second)
        return;
    Add(QString::fromLatin1(upperName.data(), qsizetype(upperName.size())));
}

const QStringList &TMacroList::Names() const
{
    if (!m_sorted) {
        std::sort(m_names.begin(), m_names.end(),
            [](const QString &a, const QString &b) { return a.toUpper() < b.toUpper(); });
        m_sorted = true;
    }
    return m_names;
}

TMacroSource CollectFileMacros(const QString &nodeText, const QString &projtpath,
    const QString &fileDelims, const TMacroRules &rules, TMacroList &list, QSet<QString> *scanned)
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
    // A name the tree lists again (a repeated include) gives nothing new.
    if (scanned && scanned->contains(name)) {
        src.file = name;
        src.outcome = TMacroFileOutcome::Read;
        return src;
    }
    if (scanned)
        scanned->insert(name);
    src.file = ResolveExistingPath(name);
    if (src.file.isEmpty() || !QFileInfo(src.file).isFile()) {
        src.file = name;
        src.outcome = TMacroFileOutcome::Missing;
        return src;
    }
    // Another spelling of a file already read gives nothing new either.
    const QString fileKey = QLatin1Char('\1') + src.file;
    if (scanned && scanned->contains(fileKey)) {
        src.outcome = TMacroFileOutcome::Read;
        return src;
    }
    if (scanned)
        scanned->insert(fileKey);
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
    const TAsciiRules ascii = AsciiRules(rules);
    const char *data = all.constData();
    const qsizetype n = all.size();
    std::string found;
    const auto scanLine = [&](qsizetype start, qsizetype end) {
        const qsizetype len = std::min<qsizetype>(end - start, kLineWidth);
        const char *line = data + start;
        if (ascii.usable && IsAscii(line, len)) {
            if (NameOfAsciiLine(ascii, line, len, found))
                list.AddAscii(found);
            return;
        }
        const QByteArrayView bytes(line, len);
        const QString text = IsValidUtf8(bytes.data(), bytes.size()) ? QString::fromUtf8(bytes)
                                                                     : QString::fromLatin1(bytes);
        list.Add(MacroNameOfLine(rules, text));
    };
    const auto isEnd = [](char c) { return c == '\n' || c == '\r'; };
    if (!ascii.usable) {
        for (qsizetype start = 0; start < n;) {
            qsizetype end = start;
            while (end < n && !isEnd(data[end]))
                ++end;
            scanLine(start, end);
            start = end < n && data[end] == '\r' && end + 1 < n && data[end + 1] == '\n' ? end + 2
                                                                                         : end + 1;
        }
    } else {
        // Only a line that holds the keyword's first letter (in either case) can define a
        // macro, so the scan jumps from one such letter to the next and looks at its line.
        const char first = ascii.begin[0];
        const char other = (first >= 'A' && first <= 'Z') ? char(first - 'A' + 'a') : first;
        const char *nextA = nullptr, *nextB = nullptr;
        qsizetype from = 0;
        while (from < n) {
            if (!nextA || nextA < data + from)
                nextA
                    = static_cast<const char *>(std::memchr(data + from, first, size_t(n - from)));
            if (!nextB || nextB < data + from)
                nextB
                    = static_cast<const char *>(std::memchr(data + from, other, size_t(n - from)));
            const char *hit = !nextA ? nextB : !nextB ? nextA : std::min(nextA, nextB);
            if (!hit)
                break;
            qsizetype start = hit - data;
            while (start > from && !isEnd(data[start - 1]))
                --start;
            qsizetype end = hit - data;
            while (end < n && !isEnd(data[end]))
                ++end;
            scanLine(start, end);
            from = end + 1;
            if (!nextA)
                nextA = data + n; // no more of this letter
            if (!nextB)
                nextB = data + n;
            if (nextA == data + n && nextB == data + n)
                break;
        }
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

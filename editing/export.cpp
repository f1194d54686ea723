// HTML and RTF writers over the highlighting script's classes.
#include "editing/export.h"

#include <algorithm>
#include <map>

namespace keldo
{

namespace
{

    // Calls run(from, to, cls) for the styled stretches of the text and eol(from, to) for each
    // line end, in text order.
    template <typename Run, typename Eol>
    void ForEachRun(const TExportSource &src, Run run, Eol eol)
    {
        const char *text = src.utf8.data();
        const qsizetype n = src.utf8.size();
        std::vector<uint8_t> classes;
        int state = 0;
        qsizetype start = 0;
        while (start < n) {
            qsizetype end = start;
            while (end < n && text[end] != '\n' && text[end] != '\r')
                ++end;
            const int len = int(end - start);
            if (src.script && len > 0) {
                classes.resize(size_t(len));
                src.script->StyleLine(text + start, len, state, classes.data());
                int from = 0;
                for (int i = 1; i <= len; ++i) {
                    if (i == len || classes[size_t(i)] != classes[size_t(from)]) {
                        run(start + from, start + i, classes[size_t(from)]);
                        from = i;
                    }
                }
            } else if (src.script) {
                src.script->StyleLine(text + start, 0, state, nullptr);
            } else if (len > 0) {
                run(start, end, 0);
            }
            qsizetype next = end;
            if (next < n && text[next] == '\r')
                ++next;
            if (next < n && text[next] == '\n')
                ++next;
            if (next > end)
                eol(end, next);
            start = next;
        }
    }

    void AppendHex(QByteArray &out, quint32 rgb)
    {
        static const char digits[] = "0123456789ABCDEF";
        out += '#';
        for (int shift = 20; shift >= 0; shift -= 4)
            out += digits[(rgb >> shift) & 0xF];
    }

    const TExportLook &LookOf(const TExportSource &src, int cls)
    {
        static const TExportLook plain;
        if (cls >= 0 && size_t(cls) < src.looks.size())
            return src.looks[size_t(cls)];
        return src.looks.empty() ? plain : src.looks.front();
    }

    void AppendHtmlEscaped(QByteArray &out, const char *p, qsizetype len)
    {
        qsizetype from = 0;
        for (qsizetype i = 0; i < len; ++i) {
            const char *rep = nullptr;
            switch (p[i]) {
            case '&':
                rep = "&amp;";
                break;
            case '<':
                rep = "&lt;";
                break;
            case '>':
                rep = "&gt;";
                break;
            case '"':
                rep = "&quot;";
                break;
            case '\'':
                rep = "&#39;";
                break;
            case '\0':
                // HTML has no NUL character; its visible symbol keeps the place.
                rep = "&#x2400;";
                break;
            default:
                continue;
            }
            out.append(p + from, i - from);
            out += rep;
            from = i + 1;
        }
        out.append(p + from, len - from);
    }

    QByteArray HtmlEscaped(const QString &s)
    {
        const QByteArray u = s.toUtf8();
        QByteArray out;
        AppendHtmlEscaped(out, u.constData(), u.size());
        return out;
    }

    // The next code point of UTF-8 text; invalid bytes stand for themselves as Latin-1.
    char32_t NextCodePoint(const unsigned char *p, qsizetype left, qsizetype &used)
    {
        const unsigned char c = p[0];
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (c < 0x80 || extra >= left || c > 0xF4) {
            used = 1;
            return c;
        }
        char32_t cp = c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            if ((p[k] & 0xC0) != 0x80) {
                used = 1;
                return c;
            }
            cp = (cp << 6) | (p[k] & 0x3F);
        }
        used = extra + 1;
        return cp;
    }

    void AppendRtfUnicode(QByteArray &out, char32_t cp)
    {
        auto unit = [&out](unsigned u) {
            out += "\\u";
            out += QByteArray::number(qint16(u)); // RTF takes signed 16-bit values
            out += "\\'3f"; // as a hex escape: a bare "?" loses the rest of a group in some readers
        };
        if (cp > 0xFFFF) {
            cp -= 0x10000;
            unit(0xD800 + (cp >> 10));
            unit(0xDC00 + (cp & 0x3FF));
        } else {
            unit(unsigned(cp));
        }
    }

    void AppendRtfText(QByteArray &out, const char *p, qsizetype len)
    {
        const auto *u = reinterpret_cast<const unsigned char *>(p);
        qsizetype i = 0;
        while (i < len) {
            const unsigned char c = u[i];
            if (c >= 0x20 && c < 0x80 && c != '\\' && c != '{' && c != '}') {
                qsizetype j = i + 1;
                while (j < len && u[j] >= 0x20 && u[j] < 0x80 && u[j] != '\\' && u[j] != '{'
                    && u[j] != '}')
                    ++j;
                out.append(p + i, j - i);
                i = j;
                continue;
            }
            if (c == '\\' || c == '{' || c == '}') {
                out += '\\';
                out += char(c);
                ++i;
            } else if (c == '\t') {
                out += "\\tab ";
                ++i;
            } else {
                qsizetype used = 1;
                AppendRtfUnicode(out, NextCodePoint(u + i, len - i, used));
                i += used;
            }
        }
    }

} // namespace

QByteArray ExportHtml(const TExportSource &src)
{
    QByteArray out;
    out.reserve(src.utf8.size() + src.utf8.size() / 4 + 4096);
    const TExportLook &def = LookOf(src, 0);
    out += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
    out += HtmlEscaped(src.title);
    out += "</title>\n<style>\nbody { margin: 0; background: ";
    AppendHex(out, def.back);
    out += "; }\npre { margin: 0; padding: 4px; font-family: '";
    out += HtmlEscaped(src.fontFamily);
    out += "', monospace; font-size: " + QByteArray::number(src.fontPoints)
        + "pt; tab-size: " + QByteArray::number(src.tabWidth)
        + "; -moz-tab-size: " + QByteArray::number(src.tabWidth) + "; color: ";
    AppendHex(out, def.fore);
    out += "; background: ";
    AppendHex(out, def.back);
    out += "; }\n";
    const size_t classCount = src.script ? std::max<size_t>(src.looks.size(), 1) : 1;
    for (size_t c = 1; c < classCount; ++c) {
        const TExportLook &l = LookOf(src, int(c));
        out += ".c" + QByteArray::number(qulonglong(c)) + " { color: ";
        AppendHex(out, l.fore);
        out += "; background: ";
        AppendHex(out, l.back);
        if (l.bold)
            out += "; font-weight: bold";
        if (l.italic)
            out += "; font-style: italic";
        if (l.underline)
            out += "; text-decoration: underline";
        out += "; }\n";
    }
    out += "</style>\n</head>\n<body>\n<pre>";
    const char *text = src.utf8.data();
    ForEachRun(
        src,
        [&](qsizetype from, qsizetype to, int cls) {
            if (cls == 0) {
                AppendHtmlEscaped(out, text + from, to - from);
                return;
            }
            out += "<span class=\"c" + QByteArray::number(cls) + "\">";
            AppendHtmlEscaped(out, text + from, to - from);
            out += "</span>";
        },
        [&](qsizetype from, qsizetype to) { out.append(text + from, to - from); });
    out += "</pre>\n</body>\n</html>\n";
    return out;
}

QByteArray ExportRtf(const TExportSource &src)
{
    // Colour table: index 0 is RTF's "auto"; each distinct colour once after it.
    std::map<quint32, int> colours;
    const size_t classCount = src.script ? std::max<size_t>(src.looks.size(), 1) : 1;
    for (size_t c = 0; c < classCount; ++c) {
        const TExportLook &l = LookOf(src, int(c));
        colours.emplace(l.fore, 0);
        colours.emplace(l.back, 0);
    }
    QByteArray out;
    out.reserve(src.utf8.size() + src.utf8.size() / 2 + 4096);
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0\\fmodern\\fcharset0 ";
    QByteArray family;
    AppendRtfText(family, src.fontFamily.toUtf8().constData(), src.fontFamily.toUtf8().size());
    out += family + ";}}\n{\\colortbl;";
    int index = 1;
    for (auto &[rgb, ix] : colours) {
        ix = index++;
        out += "\\red" + QByteArray::number((rgb >> 16) & 0xFF) + "\\green"
            + QByteArray::number((rgb >> 8) & 0xFF) + "\\blue" + QByteArray::number(rgb & 0xFF)
            + ';';
    }
    out += "}\n{\\info{\\title ";
    AppendRtfText(out, src.title.toUtf8().constData(), src.title.toUtf8().size());
    out += "}}\n";
    // The default look for the whole document, each class's look in a group of its own.
    std::vector<QByteArray> opens(classCount);
    for (size_t c = 0; c < classCount; ++c) {
        const TExportLook &l = LookOf(src, int(c));
        QByteArray &o = opens[c];
        o = "\\cf" + QByteArray::number(colours[l.fore]);
        const QByteArray back = QByteArray::number(colours[l.back]);
        o += "\\highlight" + back + "\\cb" + back + "\\chcbpat" + back;
        if (l.bold)
            o += "\\b";
        if (l.italic)
            o += "\\i";
        if (l.underline)
            o += "\\ul";
        o += ' ';
    }
    out += "\\f0\\fs" + QByteArray::number(src.fontPoints * 2) + "\\plain\\f0\\fs"
        + QByteArray::number(src.fontPoints * 2) + opens[0];
    const char *text = src.utf8.data();
    ForEachRun(
        src,
        [&](qsizetype from, qsizetype to, int cls) {
            if (cls == 0 || size_t(cls) >= opens.size()) {
                AppendRtfText(out, text + from, to - from);
                return;
            }
            out += '{';
            out += opens[size_t(cls)];
            AppendRtfText(out, text + from, to - from);
            out += '}';
        },
        [&](qsizetype, qsizetype) { out += "\\par\n"; });
    out += "}\n";
    return out;
}

} // namespace keldo

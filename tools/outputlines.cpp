// Tool output into lines: the splitting, the escape codes and the decoding.
#include "tools/outputlines.h"

#include "platform/textfile.h"

namespace keldo
{

QByteArray StripTerminalCodes(QByteArrayView line)
{
    QByteArray out;
    out.reserve(line.size());
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = line[i];
        if (c == '\r') {
            // A lone CR at the end is the line end of CRLF; inside, the line starts anew.
            if (i + 1 < n)
                out.clear();
            continue;
        }
        if (c != '\x1b') {
            out += c;
            continue;
        }
        if (i + 1 >= n)
            break;
        const char kind = line[i + 1];
        if (kind == '[') {
            // Parameters and intermediates up to the final byte 0x40 ... 0x7e.
            qsizetype j = i + 2;
            while (j < n && (uchar(line[j]) < 0x40 || uchar(line[j]) > 0x7e))
                ++j;
            i = j;
        } else if (kind == ']') {
            qsizetype j = i + 2;
            while (j < n && line[j] != '\x07'
                && !(line[j] == '\x1b' && j + 1 < n && line[j + 1] == '\\'))
                ++j;
            i = (j < n && line[j] == '\x1b') ? j + 1 : j;
        } else {
            i += 1; // ESC and one byte (ESC ( B, ESC =, ...)
            if ((kind == '(' || kind == ')') && i + 1 < n)
                i += 1;
        }
    }
    return out;
}

QString DecodeOutputLine(QByteArrayView line, TTextEncoding codePage)
{
    if (IsValidUtf8(line.data(), line.size()))
        return QString::fromUtf8(line);
    QString out;
    out.reserve(line.size());
    for (const char c : line) {
        const char32_t ch = CodePageChar(codePage, uchar(c));
        out += QString::fromUcs4(&ch, 1);
    }
    return out;
}

QString TOutputLines::Line(QByteArrayView bytes) const
{
    // Most lines hold neither escape nor carriage return: they go as they are.
    if (!bytes.contains('\x1b') && !bytes.contains('\r'))
        return DecodeOutputLine(bytes, m_codePage);
    const QByteArray plain = StripTerminalCodes(bytes);
    return DecodeOutputLine(plain, m_codePage);
}

QStringList TOutputLines::Feed(QByteArrayView data)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < data.size()) {
        const qsizetype nl = data.indexOf('\n', start);
        if (nl < 0) {
            m_partial += data.sliced(start);
            break;
        }
        if (m_partial.isEmpty()) {
            lines << Line(data.sliced(start, nl - start));
        } else {
            m_partial += data.sliced(start, nl - start);
            lines << Line(m_partial);
            m_partial.clear();
        }
        start = nl + 1;
    }
    while (m_partial.size() >= kMaxLine) {
        lines << Line(QByteArrayView(m_partial).first(kMaxLine));
        m_partial.remove(0, kMaxLine);
    }
    return lines;
}

QStringList TOutputLines::Flush()
{
    if (m_partial.isEmpty())
        return {};
    const QString last = Line(m_partial);
    m_partial.clear();
    return { last };
}

} // namespace keldo

// Message lines of the tray: parsing, loading the error file, marks, highlights and caret.
#include "tools/messages.h"

#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace keldo
{

// Only space and tab count; a stray CR or other control character is treated as text.
static bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

static QString TrimBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b).toString();
}

// Tabs are kept, unlike in TrimBlanks, so a number with a tab before it later fails in
// ParseDecimal. The result is a view into the caller's string.
static QStringView SkipLeadingSpaces(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    return s.mid(i);
}

std::optional<int> ParseDecimal(const QString &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Empty text and a lone sign hold no digits and are no number.
    if (i == text.size())
        return std::nullopt;
    qint64 v = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
        // Checking after each digit keeps v small enough that the next multiplication cannot
        // overflow 64 bits. The bound is one above INT_MAX so that "-2147483648" gets through; the
        // same digits without the minus are refused by the final range test.
        if (v > qint64(INT_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        v = -v;
    if (v < INT_MIN || v > INT_MAX)
        return std::nullopt;
    return int(v);
}

std::optional<int> TMessage::Line() const
{
    return ParseDecimal(lineText);
}
std::optional<int> TMessage::Column() const
{
    return ParseDecimal(columnText);
}

// The whole run of letters is compared, so "Error[122]" yields "Error" and matches, while "Errors"
// gives None.
TMessageKind MessageKindOfHead(QStringView head)
{
    qsizetype b = 0;
    while (b < head.size() && IsBlank(head[b]))
        ++b;
    qsizetype e = b;
    while (e < head.size() && head[e].isLetter())
        ++e;
    const QStringView word = head.mid(b, e - b);
    const auto is = [&](const char16_t *w) { return word.compare(w, Qt::CaseInsensitive) == 0; };
    if (is(u"error") || is(u"fatal"))
        return TMessageKind::Error;
    if (is(u"warning"))
        return TMessageKind::Warning;
    if (is(u"note") || is(u"message") || is(u"info"))
        return TMessageKind::Note;
    return TMessageKind::None;
}

// "Error[5] * main.c * Line: 12,3 : text" has its first star at 9. In the rest the marker is at 8,
// so the file is "main.c"; after the marker's 7 characters comes " 12,3 : text", which gives line
// "12" and column "3". Each early return leaves the later fields empty.
TMessage ParseMessage(const QString &line)
{
    TMessage m;
    m.text = line;
    const QString s = TrimBlanks(line);
    const qsizetype star = s.indexOf(u'*');
    if (star < 0)
        return m;
    m.head = s.left(star + 1);
    m.kind = MessageKindOfHead(m.head);
    // The views below point into s, so each field is copied out of them into its own string.
    const QStringView rest = QStringView(s).mid(star + 1);
    // Exactly one space between the star and "Line:", the word in any case.
    const qsizetype marker = rest.indexOf(u"* Line:", 0, Qt::CaseInsensitive);
    if (marker < 0)
        return m;
    m.hasMarker = true;
    m.file = TrimBlanks(rest.left(marker));
    QStringView after = rest.mid(marker + 7);
    const qsizetype comma = after.indexOf(u',');
    // Without a comma all the remaining text becomes the line text and the column stays empty, so
    // Column() gives nothing.
    m.lineText = SkipLeadingSpaces(comma < 0 ? after : after.left(comma)).toString();
    if (comma >= 0) {
        const QStringView col = SkipLeadingSpaces(after.mid(comma + 1));
        const qsizetype space = col.indexOf(u' ');
        m.columnText = (space < 0 ? col : col.left(space)).toString();
    }
    return m;
}

// The encoding is chosen line by line, so one Latin-1 line does not affect its neighbours: the
// bytes C3 A9 and a lone E9 both come out as "é". The line end must already be cut off, or the CR
// is not the last byte.
QString DecodeToolLine(QByteArrayView bytes)
{
    if (!bytes.isEmpty() && bytes.back() == '\r')
        bytes.chop(1);
    bool ascii = true;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return QString::fromLatin1(bytes);
    // Stateless, because each line is complete in itself: a sequence cut off at the end is an
    // error here, not something to be finished by a later call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return s;
}

TMessageLoad LoadMessages(const QString &errorFile, int limit)
{
    TMessageLoad r;
    const QString name = ResolveExistingPath(errorFile);
    if (name.isEmpty())
        return r;
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) {
        // It exists but cannot be read: the tray is still emptied, as for any found file.
        r.found = true;
        r.error = f.errorString();
        return r;
    }
    r.found = true;
    while (!f.atEnd()) {
        const QByteArray raw = f.readLine();
        // An empty result alone does not tell an error from the end of the data, so the error
        // state is asked too.
        if (raw.isEmpty() && f.error() != QFileDevice::NoError) {
            r.error = f.errorString();
            break;
        }
        QByteArrayView bytes(raw);
        if (!bytes.isEmpty() && bytes.back() == '\n')
            bytes.chop(1);
        const QString line = DecodeToolLine(bytes);
        if (TrimBlanks(line).isEmpty())
            continue;
        // The line is stored untrimmed; trimming serves only the blank test.
        r.messages.append(line);
        // The line that breaks the limit is kept: with a limit of 2, the third message is stored,
        // overLimit is set and reading stops.
        if (r.messages.size() > limit) {
            r.overLimit = true;
            break;
        }
    }
    r.count = int(r.messages.size());
    return r;
}

TMessageLoad TMessageTray::Load(const QString &errorFile)
{
    TMessageLoad r = LoadMessages(errorFile, limit);
    // A found file replaces the list even when it is empty or could not be read, which then leaves
    // no messages and a count of 0.
    if (r.found) {
        SetMessages(r.messages);
        count = r.count;
    }
    return r;
}

void TMessageTray::SetGrepHits(const QStringList &hits, int searchLength)
{
    // SetMessages leaves the highlight fields alone, so they are set here. The two belong
    // together: JumpHighlight uses the length only while the mode is on.
    SetMessages(hits);
    grepHighlight = true;
    searchTextLength = searchLength;
}

void TMessageTray::SetMessages(const QStringList &lines)
{
    messages.clear();
    messages.reserve(lines.size());
    for (const QString &l : lines)
        messages.append(ParseMessage(l));
}

// Messages without a kind are left out, so the sum can be smaller than the list. The kinds are
// counted anew on each call, so nothing has to be kept in step with the list.
TKindCounts TMessageTray::Counts() const
{
    TKindCounts c;
    for (const TMessage &m : messages) {
        switch (m.kind) {
        case TMessageKind::Error:
            ++c.errors;
            break;
        case TMessageKind::Warning:
            ++c.warnings;
            break;
        case TMessageKind::Note:
            ++c.notes;
            break;
        case TMessageKind::None:
            break;
        }
    }
    return c;
}

std::optional<int> TMessageTray::NextFileMessage(int row, bool forward, bool skipWarnings) const
{
    const int n = int(messages.size());
    const int step = forward ? 1 : -1;
    int i = row;
    // A row outside the list becomes -1 going forward or n going back, so that the first step
    // lands on row 0 or n - 1. A row inside the list is itself not tested.
    if (i < 0 || i >= n)
        i = forward ? -1 : n;
    for (i += step; i >= 0 && i < n; i += step) {
        const TMessage &m = messages[i];
        if (!m.hasMarker)
            continue;
        // A message with a file but no recognised kind is still a stop when warnings are skipped.
        if (skipWarnings && (m.kind == TMessageKind::Warning || m.kind == TMessageKind::Note))
            continue;
        return i;
    }
    return std::nullopt;
}

QString KindCountText(const TKindCounts &c)
{
    QStringList parts;
    const auto add = [&](int k, const char *one, const char *many) {
        if (k > 0)
            parts << QString::number(k) + u' ' + QLatin1String(k == 1 ? one : many);
    };
    add(c.errors, "error", "errors");
    add(c.warnings, "warning", "warnings");
    add(c.notes, "note", "notes");
    return parts.join(QStringLiteral(", "));
}

// Only the list is emptied; count and the highlight fields keep their values.
void TMessageTray::Clear()
{
    messages.clear();
}

std::optional<TLineRange> JumpHighlight(
    const TMessageTray &tray, const TMessage &message, int lineLength)
{
    if (!tray.grepHighlight || !message.hasMarker)
        return std::nullopt;
    const auto n = message.Line();
    const auto c = message.Column();
    if (!n || !c || *n < 1)
        return std::nullopt;
    return GrepHighlightRange(*n, *c, tray.searchTextLength, lineLength);
}

TLineRange MarkRangeInLine(const QString &lineText, int column)
{
    // In 64 bits: a column near either end of the int range must not overflow c - 5, c + 4.
    const qint64 len = lineText.size();
    const qint64 c = column;
    // Column 10 in a line of 40 gives start 5 and end 14, four characters on each side of the
    // column. Column 3 gives start 0 and runs to the end of the line.
    qint64 start = std::clamp<qint64>(c - 5, 0, len);
    while (start < len && IsBlank(lineText[start]))
        ++start;
    // 1-based column c + 5 is the 0-based index c + 4.
    const qint64 end = c >= 5 ? std::min(c + 4, len) : len;
    TLineRange r;
    r.start = int(start);
    // Skipping blanks can carry start past end; the larger of the two gives an empty range instead
    // of a reversed one.
    r.end = int(std::max(start, end));
    return r;
}

std::optional<TLineRange> MessageMark(
    const TMessage &message, int lineCount, const std::function<QString(int)> &lineText)
{
    if (!message.hasMarker)
        return std::nullopt;
    const auto n = message.Line();
    const auto c = message.Column();
    // The line is checked before lineText is called, so the callback sees only indexes 0 to
    // lineCount - 1. The column needs no check, as MarkRangeInLine clips it.
    if (!n || !c || *n < 1 || *n > lineCount)
        return std::nullopt;
    TLineRange r = MarkRangeInLine(lineText(*n - 1), *c);
    r.line = *n - 1;
    return r;
}

TLineRange GrepHighlightRange(int line, int column, int searchLength, int lineLength)
{
    TLineRange r;
    r.line = std::max(line, 1) - 1;
    // lineLength must not be negative, since clamp needs its bounds in order. Column 5 with search
    // length 4 gives 4 to 8, or 4 to 6 in a line of 6 characters.
    const qint64 start = std::clamp<qint64>(qint64(std::max(column, 1)) - 1, 0, lineLength);
    const qint64 end = std::clamp<qint64>(start + std::max(searchLength, 0), start, lineLength);
    r.start = int(start);
    r.end = int(end);
    return r;
}

std::optional<TCaretPos> JumpCaretPosition(
    int line, int column, int lineCount, const std::function<int(int)> &lineLength)
{
    if (line < 1 || lineCount < 1)
        return std::nullopt;
    // A line beyond the end puts the caret after the last character of the last line.
    if (line > lineCount) {
        const int last = lineCount - 1;
        return TCaretPos { last, lineLength(last) };
    }
    const int l = line - 1;
    const int len = lineLength(l);
    const int c = std::max(column, 1) - 1;
    // Within the text the caret stops before the last character: column 50 in a line of 10 gives
    // index 9. An empty line gives 0, as do columns 0 and 1.
    return TCaretPos { l, std::min(c, std::max(len - 1, 0)) };
}

QString MessageFileName(const TMessage &message, const QString &projtpath)
{
    const QString file = NativeSeparators(message.file);
    // An empty name is returned first, because joining it would yield the project directory
    // itself.
    if (file.isEmpty() || IsAbsoluteName(file))
        return file.isEmpty() ? file : QDir::cleanPath(file);
    return QDir::cleanPath(WithTrailingSep(NativeSeparators(projtpath)) + file);
}

bool SameNamePart(const QString &windowFile, const QString &messageFile)
{
    return FileNamePart(windowFile).compare(FileNamePart(messageFile), Qt::CaseInsensitive) == 0;
}

} // namespace keldo

// Line conversion of listconv: fixed prefixes, then cuts at fixed characters and offsets.
#include "listconv/convert.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace listconv
{

namespace
{

    // The cuts never fail: a missing separator gives an empty piece, dropping up to a missing
    // separator removes nothing, dropping more than there is leaves nothing.

    // 1-based position of the first c in r, 0 when absent.
    std::size_t Pos(std::string_view r, char c)
    {
        const std::size_t p = r.find(c);
        return p == std::string_view::npos ? 0 : p + 1;
    }

    // The first n characters; none when n is 0 or less.
    std::string_view Head(std::string_view r, long long n)
    {
        if (n <= 0)
            return {};
        return r.substr(0, static_cast<std::size_t>(std::min<long long>(n, r.size())));
    }

    // The characters before the first c; empty when c does not occur.
    std::string_view UpTo(std::string_view r, char c)
    {
        // Pos counts from 1, so one less is the number of characters before c. Without a c this
        // asks Head for -1 characters and gets the empty piece.
        return Head(r, static_cast<long long>(Pos(r, c)) - 1);
    }

    // n is limited to the length of r because remove_prefix beyond the end is undefined behaviour.
    void Drop(std::string_view &r, long long n)
    {
        if (n <= 0)
            return;
        r.remove_prefix(static_cast<std::size_t>(std::min<long long>(n, r.size())));
    }

    void DropThrough(std::string_view &r, char c)
    {
        Drop(r, static_cast<long long>(Pos(r, c)));
    }

    // r stays untouched when the prefix is absent, so a caller can try another prefix on the same
    // text.
    bool TakePrefix(std::string_view &r, std::string_view prefix)
    {
        if (!r.starts_with(prefix))
            return false;
        r.remove_prefix(prefix.size());
        return true;
    }

    std::string BuildMessage(std::string_view kind, std::string_view code, std::string_view file,
        std::string_view line, std::string_view text)
    {
        std::string m;
        // The 20 leaves room for the 18 characters of fixed text between the pieces.
        m.reserve(kind.size() + code.size() + file.size() + line.size() + text.size() + 20);
        m.append(kind).append("[").append(code).append("] * ").append(file);
        m.append(" * Line: ").append(line).append(",0 :").append(text);
        if (m.size() > kMaxLineLength)
            m.resize(kMaxLineLength);
        return m;
    }

    std::string_view KindName(TMessageKind flag)
    {
        return flag == TMessageKind::Error ? std::string_view("ERROR")
                                           : std::string_view("WARNING");
    }

    // "C202 IN LINE 12 OF MAIN.C: text"
    std::string KeilC(std::string_view r, TMessageKind flag)
    {
        const std::string_view code = UpTo(r, ' ');
        Drop(r, static_cast<long long>(code.size()) + 9);
        const std::string_view line = UpTo(r, ' ');
        Drop(r, static_cast<long long>(line.size()) + 4);
        // The file name runs to one character before the first space, leaving out its ":".
        const std::string_view file = Head(r, static_cast<long long>(Pos(r, ' ')) - 2);
        // The 1 is the ":" behind the name. The blank after it stays in r, so the example ends as
        // "ERROR[C202] * MAIN.C * Line: 12,0 : text".
        Drop(r, static_cast<long long>(file.size()) + 1);
        return BuildMessage(KindName(flag), code, file, line, r);
    }

    // "A45 IN 7 (TEST.A51, LINE 7): text"
    std::string KeilAsm(std::string_view r, TMessageKind flag)
    {
        const std::string_view code = UpTo(r, ' ');
        DropThrough(r, '(');
        const std::string_view file = UpTo(r, ',');
        // The comma and " LINE " after it.
        Drop(r, static_cast<long long>(Pos(r, ',')) + 6);
        // The example is down to "7): text" here; the 2 below takes off "):".
        const std::string_view line = UpTo(r, ')');
        Drop(r, static_cast<long long>(line.size()) + 2);
        return BuildMessage(KindName(flag), code, file, line, r);
    }

    std::string LineNumberText(std::int32_t lineNumber)
    {
        // The longest value, -2147483648, needs 11 characters, so the conversion cannot run out of
        // room. to_chars writes no final zero, so the string is built up to the end pointer it
        // returns.
        char buf[16];
        const auto res = std::to_chars(buf, buf + sizeof buf, lineNumber);
        return std::string(buf, res.ptr);
    }

    // "L1: text"; the map's own file and line number are named.
    std::string MapMessage(std::string_view kind, std::string_view r, char codeEnd,
        const TConversion &conversion, std::int32_t lineNumber)
    {
        // codeEnd is ":" for Keil and "]" for IAR. The code is cut before r moves on; for the IAR
        // form, dropping through ":" takes the "]" along.
        const std::string_view code = UpTo(r, codeEnd);
        DropThrough(r, ':');
        return BuildMessage(kind, code, conversion.fileParam, LineNumberText(lineNumber), r);
    }

    std::string KeilLink(std::string_view r, TMessageKind flag, const TConversion &conversion,
        std::int32_t lineNumber)
    {
        std::string_view kind;
        if (flag == TMessageKind::Error) {
            if (TakePrefix(r, "*** FATAL ERROR "))
                kind = "FATAL ERROR";
            if (TakePrefix(r, "*** ERROR "))
                kind = "ERROR";
        } else if (TakePrefix(r, "*** WARNING ")) {
            kind = "WARNING";
        }
        if (kind.empty())
            return {};
        return MapMessage(kind, r, ':', conversion, lineNumber);
    }

    // "\"main.c\",12  Error[Pe020]: text", possibly behind a 27-character listing prefix.
    std::string IarListing(std::string_view r, TMessageKind flag)
    {
        // The size is tested first because r[27] must exist. A line that already begins with a
        // quote is read as it stands.
        if (r.size() > 28 && r[0] != '"' && r[27] == '"')
            r.remove_prefix(27);
        const std::string_view word = flag == TMessageKind::Error ? "Error" : "Warning";
        if (r.empty() || r[0] != '"' || r.find(word) == std::string_view::npos)
            return {};
        Drop(r, 1);
        const std::string_view file = UpTo(r, '"');
        Drop(r, static_cast<long long>(file.size()) + 2);
        const std::string_view line = UpTo(r, ' ');
        Drop(r, static_cast<long long>(line.size()) + 2);
        DropThrough(r, '[');
        const std::string_view code = UpTo(r, ']');
        // The 3 is "]: " with its blank, so unlike the Keil messages this one has no blank before
        // the text: "ERROR[Pe020] * main.c * Line: 12,0 :text".
        Drop(r, static_cast<long long>(code.size()) + 3);
        return BuildMessage(KindName(flag), code, file, line, r);
    }

} // namespace

// line is a view passed by value: taking a prefix off it leaves the caller's text alone, so
// Convert can pass the same line once for each kind. An empty result can only mean no match,
// because BuildMessage puts fixed text into each message.
std::string ConvertLine(const TConversion &conversion, std::string_view line, TMessageKind flag,
    std::int32_t lineNumber)
{
    const bool error = flag == TMessageKind::Error;
    if (conversion.family == TToolFamily::Keil51) {
        switch (conversion.kind) {
        case TInputKind::C:
            if (!TakePrefix(line, error ? "*** ERROR " : "*** WARNING "))
                return {};
            return KeilC(line, flag);
        case TInputKind::Asm:
            if (!TakePrefix(line, error ? "*** ERROR #" : "*** WARNING #"))
                return {};
            return KeilAsm(line, flag);
        case TInputKind::Link:
            return KeilLink(line, flag, conversion, lineNumber);
        }
        return {};
    }
    if (conversion.kind == TInputKind::Link) {
        if (!TakePrefix(line, error ? "Error[" : "Warning["))
            return {};
        return MapMessage(KindName(flag), line, ']', conversion, lineNumber);
    }
    return IarListing(line, flag);
}

// The bounds are tested before the value is narrowed to int, so a huge request cannot wrap: 300
// gives 99, -5 gives 0.
int EffectiveLimit(long long requested)
{
    if (requested > kMaxTableSize)
        return kMaxTableSize;
    if (requested < 0)
        return 0;
    return static_cast<int>(requested);
}

TMessageTables::TMessageTables(TConversion conversion, long long maxError, long long maxWarnings)
    : m_conversion(std::move(conversion))
    , m_maxError(EffectiveLimit(maxError))
    , m_maxWarnings(EffectiveLimit(maxWarnings))
{
}

void TMessageTables::AddLine(std::string_view line)
{
    // The cut comes before recovery, so a held line is joined from pieces of at most 255
    // characters. The joined text may be longer; BuildMessage cuts the finished message.
    if (line.size() > kMaxLineLength)
        line = line.substr(0, kMaxLineLength);
    // The sum is made unsigned because signed overflow is undefined; 2147483647 is followed by
    // -2147483648.
    m_lineCounter = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_lineCounter) + 1u);
    if (m_conversion.recover && m_conversion.family == TToolFamily::Iar
        && m_conversion.kind != TInputKind::Link) {
        Recover(line);
        return;
    }
    Convert(line);
}

namespace
{

    std::string_view TrimLeft(std::string_view s)
    {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
            s.remove_prefix(1);
        return s;
    }

    std::string_view Trim(std::string_view s)
    {
        s = TrimLeft(s);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
            s.remove_suffix(1);
        return s;
    }

    // "      8            P1 = x;" and "     11   000000  ...": blanks, a number, a blank.
    bool SourceLine(std::string_view s, std::string_view *number)
    {
        const std::string_view t = TrimLeft(s);
        std::size_t n = 0;
        while (n < t.size() && t[n] >= '0' && t[n] <= '9')
            ++n;
        // Different sizes show that a blank stood before the digits; another must follow them. "
        // 8 x" gives 8, while "8 x" and "  8" are refused.
        if (n == 0 || t.size() == s.size() || n >= t.size() || (t[n] != ' ' && t[n] != '\t'))
            return false;
        *number = t.substr(0, n);
        return true;
    }

    bool BareDiagnostic(std::string_view t)
    {
        return t.starts_with("Error[") || t.starts_with("Warning[")
            || t.starts_with("Fatal error[");
    }

    // The text after the listing's column prefix, as IarListing reads it.
    std::string_view WithoutPrefix(std::string_view r)
    {
        // Keep this test equal to the one in IarListing. The text held by Recover then starts with
        // the quote, and IarListing takes nothing more off it.
        if (r.size() > 28 && r[0] != '"' && r[27] == '"')
            r.remove_prefix(27);
        return r;
    }

} // namespace

// Works one line behind: a diagnostic waits in m_held until a later line shows that it is
// complete. Each new line is first tried as a continuation of the held text; if it is none, the
// held text is converted and the line is then examined for itself, since it may start the next
// diagnostic.
void TMessageTables::Recover(std::string_view line)
{
    if (!m_held.empty()) {
        if (m_heldOpenPath) {
            // The quoted path went on in this line. The tools wrap at a blank; only after a
            // directory separator does the break stand for nothing.
            if (!m_held.ends_with('\\') && !m_held.ends_with('/'))
                m_held.push_back(' ');
            m_held += TrimLeft(line);
            // The search starts at 1 to pass over the opening quote, which m_held has in first
            // place whichever way it was filled.
            m_heldOpenPath = m_held.find('"', 1) == std::string::npos;
            return;
        }
        const std::string_view t = Trim(line);
        std::string_view number;
        // Only an indented line continues a message. Numbered source lines, the lone "^" marker,
        // "#" lines and bare diagnostics are ruled out, as they may be indented too but are no
        // message text.
        const bool continues = !t.empty() && line.size() != TrimLeft(line).size()
            && !SourceLine(line, &number) && t != "^" && t.front() != '#' && !BareDiagnostic(t);
        if (continues) {
            m_held.push_back(' ');
            m_held += t;
            return;
        }
        // There is no return after this: the line that ended the held message still has to go
        // through the checks below. Clearing m_held keeps Finish from converting the same text
        // again.
        Convert(m_held);
        m_held.clear();
    }
    const std::string_view t = Trim(line);
    // "# Source file = main.c #" leaves main.c. Without a "=" the name becomes empty, and bare
    // diagnostics are then not held.
    if (t.starts_with("#") && t.find("Source file") != std::string_view::npos) {
        std::string_view f
            = t.substr(t.find('=') == std::string_view::npos ? t.size() : t.find('=') + 1);
        if (f.ends_with("#"))
            f.remove_suffix(1);
        m_sourceFile = std::string(Trim(f));
    }
    const std::string_view r = WithoutPrefix(line);
    if (!r.empty() && r.front() == '"') {
        m_held = std::string(r);
        // Without a closing quote the path itself was wrapped, and the next line is joined to it
        // unconditionally.
        m_heldOpenPath = r.find('"', 1) == std::string_view::npos;
        return;
    }
    // The diagnostic is rebuilt in the form IarListing cuts: with main.c and 12 remembered,
    // "Warning[Pe177]: text" becomes "\"main.c\",12  Warning[Pe177]: text". The two blanks matter
    // because IarListing drops two characters after the number. A 0 stands in until a source line
    // has been seen.
    if (BareDiagnostic(t) && !m_sourceFile.empty()) {
        // It belongs to the source line the listing showed above it.
        m_held = "\"" + m_sourceFile + "\"," + (m_sourceLine.empty() ? "0" : m_sourceLine) + "  "
            + std::string(t.starts_with("Fatal error[") ? t.substr(6) : t);
        m_heldOpenPath = false;
        return;
    }
    std::string_view number;
    // Remembered for a bare diagnostic that may follow this source line.
    if (SourceLine(line, &number))
        m_sourceLine = std::string(number);
    Convert(line);
}

// Has to be called after the last AddLine, or a diagnostic that ends the input stays in m_held and
// is lost. Calling it again does nothing.
void TMessageTables::Finish()
{
    if (m_held.empty())
        return;
    Convert(m_held);
    m_held.clear();
}

// Tries the line as an error and as a warning, independently of each other. Once a table has
// reached its limit, further messages of that kind are dropped without being built; a limit of 0
// keeps the table empty from the start.
void TMessageTables::Convert(std::string_view line)
{
    if (static_cast<int>(m_errors.size()) < m_maxError) {
        std::string m = ConvertLine(m_conversion, line, TMessageKind::Error, m_lineCounter);
        if (!m.empty())
            m_errors.push_back(std::move(m));
    }
    if (static_cast<int>(m_warnings.size()) < m_maxWarnings) {
        std::string m = ConvertLine(m_conversion, line, TMessageKind::Warning, m_lineCounter);
        if (!m.empty())
            m_warnings.push_back(std::move(m));
    }
}

std::string TMessageTables::Contents() const
{
    std::string out;
    // The order of this list puts errors before warnings. The last message gets a line end too,
    // and two empty tables give an empty string.
    for (const auto *table : { &m_errors, &m_warnings }) {
        for (const std::string &m : *table)
            out.append(m).push_back('\n');
    }
    return out;
}

} // namespace listconv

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
        return Head(r, static_cast<long long>(Pos(r, c)) - 1);
    }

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
        const std::string_view line = UpTo(r, ')');
        Drop(r, static_cast<long long>(line.size()) + 2);
        return BuildMessage(KindName(flag), code, file, line, r);
    }

    std::string LineNumberText(std::int32_t lineNumber)
    {
        char buf[16];
        const auto res = std::to_chars(buf, buf + sizeof buf, lineNumber);
        return std::string(buf, res.ptr);
    }

    // "L1: text"; the map's own file and line number are named.
    std::string MapMessage(std::string_view kind, std::string_view r, char codeEnd,
        const TConversion &conversion, std::int32_t lineNumber)
    {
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
        Drop(r, static_cast<long long>(code.size()) + 3);
        return BuildMessage(KindName(flag), code, file, line, r);
    }

} // namespace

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
    if (line.size() > kMaxLineLength)
        line = line.substr(0, kMaxLineLength);
    m_lineCounter = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_lineCounter) + 1u);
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
    for (const auto *table : { &m_errors, &m_warnings }) {
        for (const std::string &m : *table)
            out.append(m).push_back('\n');
    }
    return out;
}

} // namespace listconv

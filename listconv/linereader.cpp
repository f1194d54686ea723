// Line reader of listconv: a large buffer searched with memchr, long lines cut without copying
// them.
#include "listconv/linereader.h"

#include "listconv/convert.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace listconv
{

namespace
{

    std::string_view Seen(const char *p, std::size_t n)
    {
        if (n > 0 && p[n - 1] == '\r')
            --n;
        return { p, std::min(n, kMaxLineLength) };
    }

} // namespace

TLineReader::TLineReader(TSource source, std::size_t bufferSize)
    : m_source(std::move(source))
    , m_buffer(std::max<std::size_t>(bufferSize, 4 * kMaxLineLength))
{
}

// Moves the unread rest to the front and reads behind it.
bool TLineReader::Refill()
{
    const std::size_t rest = m_end - m_pos;
    if (m_pos > 0 && rest > 0)
        std::memmove(m_buffer.data(), m_buffer.data() + m_pos, rest);
    m_pos = 0;
    m_end = rest;
    const std::size_t got = m_source(m_buffer.data() + m_end, m_buffer.size() - m_end);
    if (got == 0)
        m_atEnd = true;
    m_end += got;
    return got > 0;
}

bool TLineReader::Next(std::string_view &line)
{
    for (;;) {
        const char *start = m_buffer.data() + m_pos;
        const std::size_t avail = m_end - m_pos;
        if (const void *nl = std::memchr(start, '\n', avail)) {
            const std::size_t len = static_cast<const char *>(nl) - start;
            m_pos += len + 1;
            line = Seen(start, len);
            return true;
        }
        if (m_atEnd) {
            if (avail == 0)
                return false;
            m_pos = m_end;
            line = Seen(start, avail);
            return true;
        }
        if (avail > kMaxLineLength + 1) {
            // Longer than what is seen even after a CR is taken off: keep the head, skip the rest.
            m_longLine.assign(start, kMaxLineLength);
            m_pos = m_end = 0;
            for (;;) {
                if (!Refill()) {
                    line = m_longLine;
                    return true;
                }
                if (const void *nl = std::memchr(m_buffer.data(), '\n', m_end)) {
                    m_pos = static_cast<const char *>(nl) - m_buffer.data() + 1;
                    line = m_longLine;
                    return true;
                }
                m_end = 0;
            }
        }
        Refill();
    }
}

} // namespace listconv

// Line reader of listconv: splits a byte stream into lines as the converter sees them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace listconv
{

// Lines end at LF; a CR just before it (listings written on Windows) is not part of the line.
// Only the first kMaxLineLength characters of a line are handed out, the rest is skipped.
class TLineReader
{
public:
    // Fills up to n bytes at p and returns how many; 0 means the end of the input (or an error,
    // which the owner of the source checks).
    using TSource = std::function<std::size_t(char *p, std::size_t n)>;

    explicit TLineReader(TSource source, std::size_t bufferSize = std::size_t(1) << 20);

    // The next line, valid until the next call; false at the end of the input.
    bool Next(std::string_view &line);

private:
    bool Refill();

    TSource m_source;
    std::vector<char> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    bool m_atEnd = false;
    std::string m_longLine;
};

} // namespace listconv

// Line conversion of listconv: turns one listing or map line into a message, and collects the
// tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace listconv
{

enum class TToolFamily { Keil51, Iar };
enum class TInputKind { C, Asm, Link };
// Error is flag 1, Warning flag 2 of the command's documentation.
enum class TMessageKind { Error = 1, Warning = 2 };

// A message and each input line are kept to this many characters.
inline constexpr std::size_t kMaxLineLength = 255;
// Neither table holds more than this many messages.
inline constexpr int kMaxTableSize = 99;

struct TConversion {
    TToolFamily family = TToolFamily::Keil51;
    TInputKind kind = TInputKind::C;
    // The input file as written on the command line; map messages name it.
    std::string fileParam;
    // -RECOVER: IAR listings as the tools really write them (bare diagnostics under their
    // source line, messages and quoted paths wrapped onto the next line). Off: the lines
    // are read exactly as without it.
    bool recover = false;
};

// Converts one line (already without its line end) into a message of the given kind.
// Returns an empty string when the line does not start as that kind requires.
// lineNumber is the line's number in the input; only map messages use it.
std::string ConvertLine(const TConversion &conversion, std::string_view line, TMessageKind flag,
    std::int32_t lineNumber);

// The error and warning tables filled line by line, with the input's line counter.
class TMessageTables
{
public:
    TMessageTables(TConversion conversion, long long maxError, long long maxWarnings);

    void AddLine(std::string_view line);
    // The end of the input: a line held back for its continuation is converted.
    void Finish();

    const std::vector<std::string> &Errors() const { return m_errors; }
    const std::vector<std::string> &Warnings() const { return m_warnings; }
    std::int32_t LineCount() const { return m_lineCounter; }
    // Errors first, then warnings, one message per line.
    std::string Contents() const;

private:
    void Convert(std::string_view line);
    void Recover(std::string_view line);

    TConversion m_conversion;
    // -RECOVER: a diagnostic held back until the next line shows whether it goes on, and
    // whether that is a path still open ("...\\dir\\) or the message text.
    std::string m_held;
    bool m_heldOpenPath = false;
    std::string m_sourceFile; // "Source file  =" of the listing's header
    std::string m_sourceLine; // number of the last source line shown
    int m_maxError;
    int m_maxWarnings;
    // 32-bit like the counter of the listing tools' own line numbers; wraps, never traps.
    std::int32_t m_lineCounter = 0;
    std::vector<std::string> m_errors;
    std::vector<std::string> m_warnings;
};

// A limit from the command line as it is applied: above the table size it is the table size,
// 0 or less writes none.
int EffectiveLimit(long long requested);

} // namespace listconv

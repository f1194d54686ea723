// Fuzz target: listconv's line reader against a plain split, and every conversion of every line.
#include "listconv/commandline.h"
#include "listconv/convert.h"
#include "listconv/linereader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace listconv;

namespace
{

// Aborts the process when one of the properties checked on a random input fails. The first input
// byte sets how large the read pieces are and how the simulated file test answers; the bytes after
// it are the data. The data goes through the line reader first, and the lines it yields, once they
// match a plain split, feed the conversions and the message tables. The same data then serves as
// one raw line and, last, as a parameter list for the command-line parser.
void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// What the reader must produce: split at LF, one CR before it taken off, cut to the seen length.
std::vector<std::string> PlainSplit(std::string_view data)
{
    std::vector<std::string> lines;
    while (!data.empty()) {
        const std::size_t nl = data.find('\n');
        std::string_view l = data.substr(0, nl);
        // Without an LF the rest is the last line. A closing LF adds no empty line: "a\n\nb\n"
        // gives "a", "" and "b".
        data.remove_prefix(nl == std::string_view::npos ? data.size() : nl + 1);
        // A single CR goes, also on a last line without LF, so "a\r\r" becomes "a\r". This comes
        // before the length cut, so the CR does not count towards the limit.
        if (!l.empty() && l.back() == '\r')
            l.remove_suffix(1);
        lines.emplace_back(l.substr(0, kMaxLineLength));
    }
    return lines;
}

// Whether the line starts as the conversion requires; independent of the converter's cuts.
bool Recognised(const TConversion &c, std::string_view l, TMessageKind flag)
{
    // A line may be recognised for both flags or for neither, so each flag is judged on its own.
    const bool error = flag == TMessageKind::Error;
    if (c.family == TToolFamily::Keil51) {
        switch (c.kind) {
        case TInputKind::C:
            return l.starts_with(error ? "*** ERROR " : "*** WARNING ");
        case TInputKind::Asm:
            return l.starts_with(error ? "*** ERROR #" : "*** WARNING #");
        case TInputKind::Link:
            return error ? l.starts_with("*** FATAL ERROR ") || l.starts_with("*** ERROR ")
                         : l.starts_with("*** WARNING ");
        }
    }
    if (c.kind == TInputKind::Link)
        return l.starts_with(error ? "Error[" : "Warning[");
    // With other text in front, the quote may stand at index 27. For a line of at least 29
    // characters the first 27 are dropped, so that the test below sees the quote first.
    if (l.size() > 28 && l[0] != '"' && l[27] == '"')
        l.remove_prefix(27);
    return l.starts_with("\"") && l.find(error ? "Error" : "Warning") != std::string_view::npos;
}

// Converts one line for one flag and checks the result against Recognised, which shares no code
// with the converter.
void CheckMessage(const TConversion &c, std::string_view l, TMessageKind flag, std::int32_t n)
{
    const std::string m = ConvertLine(c, l, flag, n);
    // Exactly one of the two must hold: a recognised line gives a message, any other gives an
    // empty string.
    Check(m.empty() != Recognised(c, l, flag));
    if (m.empty())
        return;
    Check(m.size() <= kMaxLineLength);
    const bool error = flag == TMessageKind::Error;
    Check(error ? m.starts_with("ERROR[") || m.starts_with("FATAL ERROR[")
                : m.starts_with("WARNING["));
    // The converter may not bring in a line break of its own. Only the raw whole-input pass can
    // supply a line that already holds one.
    Check(m.find('\n') == std::string::npos || l.find('\n') != std::string_view::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    if (size == 0)
        return 0;
    // Ranges from 1 to 97, so a piece is never empty while data remains: byte 96 gives 97, byte 97
    // gives 1 again.
    const std::size_t chunk = 1 + bytes[0] % 97;
    const std::string_view data(reinterpret_cast<const char *>(bytes) + 1, size - 1);

    // The reader, fed in small uneven pieces, must split exactly like the plain split.
    std::size_t offset = 0;
    TLineReader reader(
        [&](char *p, std::size_t n) {
            // The smallest of the room offered, the piece size and what is left; once the data is
            // used up this is 0.
            const std::size_t k = std::min({ n, chunk, data.size() - offset });
            std::memcpy(p, data.data() + offset, k);
            offset += k;
            return k;
        },
        0);
    const std::vector<std::string> expected = PlainSplit(data);
    std::vector<std::string> seen;
    std::string_view line;
    while (reader.Next(line))
        seen.emplace_back(line);
    Check(seen == expected);

    // The last entry has a 300-character file parameter, so long names meet the same message
    // length check as short ones.
    const TConversion conversions[] = {
        { TToolFamily::Keil51, TInputKind::C, "MAIN.LST" },
        { TToolFamily::Keil51, TInputKind::Asm, "TEST.LST" },
        { TToolFamily::Keil51, TInputKind::Link, "dir/MAIN.M51" },
        { TToolFamily::Iar, TInputKind::C, "main.lst" },
        { TToolFamily::Iar, TInputKind::Link, std::string(300, 'f') },
    };
    for (const TConversion &c : conversions) {
        // Fresh tables for each conversion, so their line count starts level with n.
        TMessageTables tables(c, 99, 99);
        std::int32_t n = 0;
        for (const std::string &l : seen) {
            ++n;
            CheckMessage(c, l, TMessageKind::Error, n);
            CheckMessage(c, l, TMessageKind::Warning, n);
            tables.AddLine(l);
        }
        // Lines that give no message count too, since message numbering depends on the position in
        // the listing.
        Check(tables.LineCount() == n);
        Check(tables.Errors().size() <= 99 && tables.Warnings().size() <= 99);
    }
    // The whole input once more as one line, with whatever bytes it holds.
    for (const TConversion &c : conversions) {
        // Unlike the reader's lines, this one can hold LF. The numbers -1 and INT32_MAX try the
        // ends of the line number handling.
        CheckMessage(c, data.substr(0, kMaxLineLength), TMessageKind::Error, -1);
        CheckMessage(c, data.substr(0, kMaxLineLength), TMessageKind::Warning, INT32_MAX);
    }

    // The command line: the input split at NUL bytes into parameters.
    std::vector<std::string> args;
    for (std::string_view rest = data; !rest.empty();) {
        const std::size_t z = rest.find('\0');
        args.emplace_back(rest.substr(0, z));
        rest.remove_prefix(z == std::string_view::npos ? rest.size() : z + 1);
        // Tested after the append, so at most nine parameters are passed on.
        if (args.size() > 8)
            break;
    }
    // Stands in for the disk: with an odd first byte, non-empty names of even length open; with an
    // even one nothing does.
    const TCommandLine cl = ParseCommandLine(args, [&](const std::string &p) {
        return !p.empty() && (bytes[0] & 1) ? p.size() % 2 == 0 : false;
    });
    if (cl.action == TAction::Convert) {
        Check(cl.options.maxError <= kMaxTableSize && cl.options.maxWarnings <= kMaxTableSize);
        // The parameter stays as typed even when the listing was found under its bare name.
        // args[0] exists here because Convert needs at least three parameters.
        Check(cl.options.conversion.fileParam == args[0]);
    } else if (cl.action == TAction::Fail) {
        Check(cl.lines.size() == 2 && cl.lines[1] == "use -? for help");
    }
    return 0;
}

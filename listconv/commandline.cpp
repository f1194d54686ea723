// Command line of listconv: usage text, parameter checks and defaults.
#include "listconv/commandline.h"

namespace listconv
{

namespace
{

    // Turns the parameter strings into one of three outcomes: show the usage, fail with two
    // console lines, or convert with complete options. ParseCommandLine checks in a fixed order
    // and stops at the first fault, so one error is reported per run. It reaches the disk only
    // through the canOpen callback, which lets a caller put its own file test in place.
    constexpr std::string_view kHelpHint = "use -? for help";

    TCommandLine Failure(std::string first)
    {
        TCommandLine c;
        c.action = TAction::Fail;
        c.lines = { std::move(first), std::string(kHelpHint) };
        return c;
    }

} // namespace

const std::vector<std::string_view> &UsageText()
{
    // Built once and kept for the life of the program, so the returned reference and the views
    // into the literals stay valid.
    static const std::vector<std::string_view> text = {
        "",
        "-- Filter for the convertion LST to KELDO Error file. Version 0.0.2 --",
        "",
        "Use Command line format:",
        "listconv.exe filename.lst -key1 -key2 [filename.err] [MaxError] [MaxWarnings]",
        "filename.lst  filename for convertion",
        "key1          type of crosstool",
        "              use -KEIL51 for KEIL MCS51 software",
        "              use -IAR    for all IAR software",
        "key2          type of tool",
        "              use -C    for convert C listing",
        "              use -ASM  for convert Assembler listing",
        "              use -LINK for convert Linker map file",
        "filename.err  output filename, ($keldo.err default)",
        "MaxError      [1..99] ( 10 default)",
        "MaxWarnings   [1..99] ( 20 default)",
        "-RECOVER      (anywhere after filename.lst) IAR listings as the tools write them:",
        "              a bare Error[..]/Warning[..] takes the file and line of the source",
        "              line above it; messages and quoted paths wrapped onto the next",
        "              line are joined. Off by default: the output stays as without it",
    };
    return text;
}

// Accepts both separators whatever the platform: "C:\work/MAIN.LST" gives "MAIN.LST". A path
// ending in a separator gives an empty name.
std::string_view NamePart(std::string_view path)
{
    const std::size_t p = path.find_last_of("/\\");
    return p == std::string_view::npos ? path : path.substr(p + 1);
}

// Takes an optional sign and then digits only. An empty text, a lone sign or any other character
// fails, and value is then left untouched.
bool ParseDecimal(std::string_view text, long long &value)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    constexpr long long kCeiling = 1'000'000'000'000LL;
    long long v = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9')
            return false;
        // Past the ceiling further digits are still checked but no longer added, so v stays below
        // ten times kCeiling and cannot overflow however long the text is.
        if (v < kCeiling)
            v = v * 10 + (ch - '0');
    }
    value = negative ? -v : v;
    return true;
}

TCommandLine ParseCommandLine(
    const std::vector<std::string> &given, const std::function<bool(const std::string &)> &canOpen)
{
    // -RECOVER may stand anywhere after the listing; the other parameters keep their places.
    std::vector<std::string> args;
    bool recover = false;
    for (std::size_t i = 0; i < given.size(); ++i) {
        // Index 0 is exempt because it names the listing. "a.lst -RECOVER -IAR -C" leaves "a.lst",
        // "-IAR", "-C", so the fixed positions below still fit.
        if (i > 0 && given[i] == "-RECOVER")
            recover = true;
        else
            args.push_back(given[i]);
    }
    // Comes before the count check, since a help request usually stands alone.
    if (!args.empty() && (args[0] == "-?" || args[0] == "--help")) {
        TCommandLine c;
        c.action = TAction::Usage;
        return c;
    }
    if (args.size() < 3)
        return Failure("Too few parameters. Press Enter");

    TOptions o;
    // Kept as typed, directory included, even when the file is then opened under its bare name.
    o.conversion.fileParam = args[0];
    o.conversion.recover = recover;
    o.inputFile = args[0];
    if (!canOpen(o.inputFile)) {
        // A listing named with a directory that is not there may lie in the current one.
        o.inputFile = std::string(NamePart(args[0]));
        // "dir/MAIN.LST" is tried again as "MAIN.LST", and the failure text names this second
        // attempt.
        if (!canOpen(o.inputFile))
            return Failure("File " + o.inputFile + " not found. Press Enter");
    }

    // The keys must match exactly, case included, and each has its own place: "-C -IAR" fails at
    // "-C".
    if (args[1] == "-IAR")
        o.conversion.family = TToolFamily::Iar;
    else if (args[1] == "-KEIL51")
        o.conversion.family = TToolFamily::Keil51;
    else
        return Failure("Bad parameter type: " + args[1] + ". Press Enter");

    if (args[2] == "-LINK")
        o.conversion.kind = TInputKind::Link;
    else if (args[2] == "-ASM")
        o.conversion.kind = TInputKind::Asm;
    else if (args[2] == "-C")
        o.conversion.kind = TInputKind::C;
    else
        return Failure("Bad parameter type: " + args[2] + ". Press Enter");

    o.outputFile = args.size() > 3 ? args[3] : std::string("$keldo.err");
    // A number that was not given keeps the default from TOptions; parameters after the sixth are
    // ignored.
    if ((args.size() > 4 && !ParseDecimal(args[4], o.maxError))
        || (args.size() > 5 && !ParseDecimal(args[5], o.maxWarnings)))
        return Failure("Error in command line. Press Enter");
    // Defaults and given numbers alike pass through here, because ParseDecimal also lets negative
    // and very large values by.
    o.maxError = EffectiveLimit(o.maxError);
    o.maxWarnings = EffectiveLimit(o.maxWarnings);

    TCommandLine c;
    c.action = TAction::Convert;
    c.options = std::move(o);
    return c;
}

} // namespace listconv

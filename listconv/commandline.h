// Command line of listconv: the usage text and the checks, in the order the program makes them.
#pragma once

#include "listconv/convert.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace listconv
{

enum class TAction {
    Usage, // print UsageText() and end
    Fail, // print the lines, wait for Enter, end
    Convert, // convert with the options
};

struct TOptions {
    TConversion conversion;
    // The file actually read: parameter 1, or its name part when only that can be opened.
    std::string inputFile;
    std::string outputFile;
    long long maxError = 10;
    long long maxWarnings = 20;
};

struct TCommandLine {
    TAction action = TAction::Fail;
    std::vector<std::string> lines;
    TOptions options;
};

// args are the parameters without the program name; canOpen tells whether a file can be
// opened for reading.
TCommandLine ParseCommandLine(
    const std::vector<std::string> &args, const std::function<bool(const std::string &)> &canOpen);

const std::vector<std::string_view> &UsageText();

// The text after the last "/" or "\".
std::string_view NamePart(std::string_view path);

// An optionally signed decimal integer, saturated far beyond any limit; false for anything else.
bool ParseDecimal(std::string_view text, long long &value);

} // namespace listconv

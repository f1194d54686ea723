// The listconv program as a function: command line in, console text and the error file out.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace listconv
{

// Exit code when the input cannot be read or the error file cannot be written.
inline constexpr int kIoFailure = 1;

// Runs one conversion. Console texts go to out, failures of reading or writing to err; after
// every reported parameter error one line is read from in (ending early at its end).
int Run(const std::vector<std::string> &args, std::FILE *out, std::FILE *err, std::FILE *in);

// Writes contents to path through a temporary file beside it, so that a failed write leaves
// no partial file. On failure returns false and a reason.
bool WriteFileReplacing(const std::string &path, const std::string &contents, std::string &reason);

} // namespace listconv

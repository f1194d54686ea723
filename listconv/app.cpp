// The listconv program as a function: parse, read the listing into the tables, write the error
// file.
#include "listconv/app.h"

#include "listconv/commandline.h"
#include "listconv/convert.h"
#include "listconv/linereader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace listconv
{

namespace
{

    namespace fs = std::filesystem;

    // Turns a command line into an error file and an exit code. Run has the parameters parsed with
    // CanOpen as the file test, ReadListing feeds the listing line by line into the message
    // tables, and WriteFileReplacing stores their contents. The tables are finished before their
    // contents are taken, and nothing is written when reading failed. Parameter errors go to the
    // console and still return 0; only failed reading or writing returns kIoFailure.
    bool CanOpen(const std::string &path)
    {
        std::error_code ec;
        // Directories are turned away by name, because fopen for reading can succeed on one on
        // some platforms.
        if (path.empty() || fs::is_directory(path, ec))
            return false;
        std::FILE *f = std::fopen(path.c_str(), "rb");
        if (!f)
            return false;
        std::fclose(f);
        return true;
    }

    void PrintLine(std::FILE *out, std::string_view text)
    {
        std::fwrite(text.data(), 1, text.size(), out);
        std::fputc('\n', out);
    }

    // Returns at a newline or at the end of the stream, so redirected or empty input does not
    // block; a null stream skips the wait.
    void WaitForEnter(std::FILE *in)
    {
        if (!in)
            return;
        for (int c = std::fgetc(in); c != EOF && c != '\n'; c = std::fgetc(in)) { }
    }

    std::string Reason(int error)
    {
        // Zero means no error code was recorded, and strerror(0) would read like success.
        return error ? std::strerror(error) : "unknown error";
    }

    // Fills the tables from the file; false with a reason when reading fails.
    bool ReadListing(const std::string &path, TMessageTables &tables, std::string &reason)
    {
        std::FILE *f = std::fopen(path.c_str(), "rb");
        if (!f) {
            reason = Reason(errno);
            return false;
        }
        int readError = 0;
        // fread returns 0 both at the end and on an error, and the reader gets only that count.
        // The error is therefore kept in readError and looked at after the loop.
        TLineReader reader([&](char *p, std::size_t n) -> std::size_t {
            const std::size_t got = std::fread(p, 1, n, f);
            if (got == 0 && std::ferror(f))
                readError = errno ? errno : EIO;
            return got;
        });
        std::string_view line;
        while (reader.Next(line))
            tables.AddLine(line);
        tables.Finish();
        std::fclose(f);
        if (readError) {
            reason = Reason(readError);
            return false;
        }
        return true;
    }

} // namespace

bool WriteFileReplacing(const std::string &path, const std::string &contents, std::string &reason)
{
    std::error_code ec;
    if (path.empty()) {
        reason = Reason(ENOENT);
        return false;
    }
    const fs::path target(path);
    fs::path dir = target.parent_path();
    std::random_device seed;
    std::mt19937_64 random(seed());
    std::FILE *f = nullptr;
    fs::path temp;
    for (int attempt = 0; attempt < 100 && !f; ++attempt) {
        char name[40];
        std::snprintf(
            name, sizeof name, ".listconv-%016llx.tmp", static_cast<unsigned long long>(random()));
        // The temporary file sits in the target's directory so that the rename stays within one
        // file system. For a bare name such as "out.err" dir is empty and the file lands in the
        // current directory.
        temp = dir / name;
        errno = 0;
        // The "x" mode fails if the name exists, so no other file is overwritten. Only that
        // failure is worth a new random name; any other ends the loop.
        f = std::fopen(temp.string().c_str(), "wbx");
        if (!f && errno != EEXIST)
            break;
    }
    if (!f) {
        reason = Reason(errno);
        return false;
    }
    errno = 0;
    bool ok = std::fwrite(contents.data(), 1, contents.size(), f) == contents.size();
    // The call stands before "&& ok" so that it runs even after a short write; the same holds for
    // fclose below, which must release the file in every case.
    ok = std::fflush(f) == 0 && ok;
    // Saved before fclose can change errno.
    int error = errno;
    ok = std::fclose(f) == 0 && ok;
    if (!ok && !error)
        error = errno;
    if (ok) {
        // Only a fully written and closed file takes the target's place; until then an earlier
        // error file stays as it was.
        fs::rename(temp, target, ec);
        if (ec) {
            ok = false;
            error = ec.value();
        }
    }
    if (!ok) {
        fs::remove(temp, ec);
        reason = Reason(error);
    }
    return ok;
}

int Run(const std::vector<std::string> &args, std::FILE *out, std::FILE *err, std::FILE *in)
{
    const TCommandLine cl = ParseCommandLine(args, CanOpen);
    switch (cl.action) {
    case TAction::Usage:
        for (std::string_view l : UsageText())
            PrintLine(out, l);
        std::fflush(out);
        return 0;
    case TAction::Fail:
        for (const std::string &l : cl.lines)
            PrintLine(out, l);
        // Flushed before the wait, so the user sees the request to press Enter.
        std::fflush(out);
        WaitForEnter(in);
        return 0;
    case TAction::Convert:
        break;
    }

    const TOptions &o = cl.options;
    TMessageTables tables(o.conversion, o.maxError, o.maxWarnings);
    std::string reason;
    // The tables may be partly filled at this point, but they are dropped and the output file is
    // left alone.
    if (!ReadListing(o.inputFile, tables, reason)) {
        std::fprintf(err, "listconv: cannot read %s: %s\n", o.inputFile.c_str(), reason.c_str());
        return kIoFailure;
    }
    if (!WriteFileReplacing(o.outputFile, tables.Contents(), reason)) {
        std::fprintf(err, "listconv: cannot write %s: %s\n", o.outputFile.c_str(), reason.c_str());
        return kIoFailure;
    }
    PrintLine(out, "Error file geterated: " + o.outputFile);
    std::fflush(out);
    return 0;
}

} // namespace listconv

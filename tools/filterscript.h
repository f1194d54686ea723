// Message filter scripts (*.MSF): a script compiled once into an instruction list, run per
// line of a tool's output to turn it into message lines of the error file.
#pragma once

#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace keldo
{

// The outcome of one input line: OUTPUT (empty means no message), or the error that ends
// the whole run ("'%s' is not a valid integer value" and the like).
struct TFilterLineResult {
    QString output;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// A compiled script. The statements are parsed once, exactly as the text-search reading
// would parse them on every line; what stays dynamic is which names hold a variable.
// Copies share the compiled program; Run() keeps per-line scratch state, so one object
// must not run on two threads at once.
class TFilterScript
{
public:
    TFilterScript();
    ~TFilterScript();
    TFilterScript(const TFilterScript &);
    TFilterScript &operator=(const TFilterScript &);

    static TFilterScript Compile(const QStringList &lines);

    // Non-empty when the script cannot run (a statement nested beyond any sensible depth).
    const QString &CompileError() const;

    // Runs the whole script once with INPUT = line and returns OUTPUT.
    TFilterLineResult Run(const QString &line) const;

private:
    struct TProgram;
    struct TState;
    std::shared_ptr<const TProgram> m_program;
    mutable std::shared_ptr<TState> m_state;
};

// One line through a script given as text (the test dialog's Test button).
TFilterLineResult FilterLine(const QString &line, const QStringList &script);

// Longest text a script may build; a longer result ends the run with an error instead of
// exhausting memory (a runaway $AddSpace or $ConCat).
constexpr int kMaxFilterText = 1 << 20;

// ---- A whole filter run ----

struct TFilterRunParams {
    QString script; // the tool's Filter; a name without directory is taken from configPath
    QString input; // the expanded FilterParam; a name without directory is in workDir
    QString workDir; // the expanded working directory; empty means the root directory
    QString configPath; // the configurations directory
    QString errorFile; // projtpath + "$KELDO.ERR"
    int messageLimit = 10; // MaxErrorNum: the run stops once the count exceeds it
};

enum class TFilterRunStatus {
    Done, // the error file was written (perhaps empty)
    InputMissing, // message holds "File <<...>> not found or invalid parametr"; no error file
    ScriptMissing, // silent; no error file
    Failed, // message holds the error; the error file keeps the lines written so far
};

struct TFilterRunResult {
    TFilterRunStatus status = TFilterRunStatus::Done;
    QString message;
    int messageCount = 0; // lines written to the error file
    QString inputFile; // the input as resolved (for tests and reports)
    QString scriptFile; // the script as resolved
};

TFilterRunResult RunFilterScript(const TFilterRunParams &params);

// The same run on an already-compiled script and resolved files; used by RunFilterScript
// and by benchmarks. Input must exist.
TFilterRunResult RunCompiledFilter(const TFilterScript &script, const QString &inputFile,
    const QString &errorFile, int messageLimit);

// Loads a script file's lines (LF or CRLF, UTF-8 or Latin-1), or why it cannot be read.
TResultOf<QStringList> LoadFilterScript(const QString &fileName);

} // namespace keldo

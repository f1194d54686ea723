// Find in files: the file list (project tree, open windows, directory walk by masks), the
// line matching, the hit messages and the hit file. Qt Core only; runs off the UI thread.
#pragma once

#include "platform/codepages.h"
#include "platform/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <vector>

namespace keldo
{

// The hit file's name in the project directory.
QString GrepHitFileName(const QString &projtpath);

// At most this many hit messages are listed (reading stops once more than 1000 came in).
constexpr int kGrepListLimit = 1000;

struct TGrepOptions {
    QString text;
    bool caseSensitive = false;
    bool wholeWords = false;
};

// Tab, space and " ' ( ) * + , - . / : ; [ ] ^ { }.
bool IsGrepWordDelimiter(char32_t c);

// ---- The file list ----

// "*" any run of characters, "?" any one; without regard to case. An empty mask matches
// nothing.
bool MaskMatches(QStringView mask, QStringView name);
// FMasks split at ";", each trimmed; empty entries dropped.
QStringList SplitMasks(const QString &masks);

// The file a project tree node names: its text up to the first "(" (at most 255
// characters), file delimiters stripped, trimmed. Empty for part nodes (starting with "*").
QString TreeNodeFileName(const QString &nodeText, const QString &fileDelims);

// Every file below dir (and in it) whose name matches one of the masks, with its real name.
// Directories are walked unless they are hidden (".name") or links, so that a link cannot
// make the walk go round. stop is polled between directories.
QStringList WalkDirectory(
    const QString &dir, const QStringList &masks, const std::atomic<bool> *stop = nullptr);

// The files to search: each name resolved on disk (a relative name is the project
// directory's; either separator; components looked up without regard to case), names that
// name no file dropped, sorted without regard to case, each file once.
QStringList GrepFileList(const QStringList &names, const QString &projtpath);

// ---- Matching ----

// How one file's bytes are searched. The text is compared in the file's own encoding: a
// file that is valid UTF-8 is UTF-8, any other is read in the code page, as the editor
// reads it.
class TGrepMatcher
{
public:
    TGrepMatcher(const TGrepOptions &options, TTextEncoding codePage);

    // The hit messages of one file's bytes, appended to out (one line each, "\n" ended);
    // returns the number of hits. listedName is the name the messages carry.
    int SearchBytes(QByteArrayView bytes, const QString &listedName, QByteArray *out) const;

    // The first occurrence in one line of text (as read, without its line end), by the
    // whole-word rules: a 1-based column, or 0 for no hit.
    int FindInLine(QStringView line) const;

private:
    struct TPattern {
        QByteArray bytes; // the text in one encoding; empty: it cannot occur
        unsigned char fold[256]; // byte -> compared byte (identity when case counts)
        int skip[256]; // Horspool shifts on folded bytes
    };
    void BuildPattern(TPattern &p, TTextEncoding e) const;
    int SearchPattern(QByteArrayView bytes, const TPattern &p, TTextEncoding e,
        const QString &listedName, QByteArray *out) const;
    int SearchUnicode(QByteArrayView bytes, const QString &listedName, QByteArray *out) const;

    TGrepOptions m_o;
    TTextEncoding m_codePage;
    bool m_ascii = true; // the text is plain ASCII: one pattern serves every encoding
    TPattern m_utf8;
    TPattern m_page;
};

// "Grep * file * LINE: n,c : text" with the line's tabs shown as eight spaces, trimmed.
QString GrepMessage(const QString &file, int line, int column, QStringView lineText);

// The name a hit message carries: the bare name for a file directly in the project
// directory (compared without regard to case), the full name otherwise.
QString GrepListedName(const QString &file, const QString &projtpath);

// ---- The whole search ----

// Shared with the thread that waits for the search: how far it got, and a stop request.
struct TGrepProgress {
    std::atomic<int> total { 0 };
    std::atomic<int> done { 0 };
    std::atomic<bool> stop { false };
};

struct TGrepRequest {
    TGrepOptions options;
    QString projtpath; // with its trailing separator
    TTextEncoding codePage = TTextEncoding::Windows1252;
    QStringList names; // project tree or open windows; ignored when masks are given
    bool walkDirectory = false; // walk projtpath by masks instead of names
    QStringList masks;
    QString hitFile; // where the hits are written (atomically)
    int threads = 0; // 0: as many as the machine has, at most 8
};

struct TGrepResult {
    bool stopped = false; // stop was requested; nothing was written
    int files = 0; // files searched
    int hits = 0; // hit lines in the hit file
    int unreadable = 0; // files that exist but could not be read
    int binary = 0; // files with a NUL byte in their first 8 KB, skipped
    QStringList unreadableFiles;
    TResult written; // the hit file's write (only attempted when there were hits)
};

// Builds the file list, searches every file (in parallel, the messages in list order) and
// writes the hit file when there is a hit.
TGrepResult RunGrep(const TGrepRequest &request, TGrepProgress *progress = nullptr);

// The status text after a search: "n Find", then what was skipped.
QString GrepStatusText(int listed, const TGrepResult &r);

} // namespace keldo

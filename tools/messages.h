// Message lines of the tray: parsing "kind[code] * file * Line: line,column : text",
// loading the error file, and where a message's mark, grep highlight and caret go.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace keldo
{

// What a message's head says it is. The kind is the head's first word, where the format
// puts it ("Error[122]", "WARNING[12]", "Fatal Error [3]", gpasm's "Message[302]"); a head
// that starts with any other word has no kind and looks as every message did before.
enum class TMessageKind { None, Error, Warning, Note };

TMessageKind MessageKindOfHead(QStringView head);

// One message line read by the tray's rules. Line and column stay texts; converting them
// happens where they are used, and a text that is not a number makes that use fail.
struct TMessage {
    QString text; // the line as given
    bool hasMarker = false; // "* Line:" found; without it the line names no file
    QString head; // up to and including the first "*" (shown, never interpreted)
    TMessageKind kind = TMessageKind::None; // from the head's first word
    QString file; // between the first star and the marker, trimmed; may hold spaces
    QString lineText; // after the marker up to the next ",", leading spaces removed
    QString columnText; // after that comma up to the next space, leading spaces removed

    // Decimal line number, or nothing when the text is not one.
    std::optional<int> Line() const;
    // Decimal column; 0 means "no column". Nothing when the text is not a number.
    std::optional<int> Column() const;
};

TMessage ParseMessage(const QString &line);

// A decimal number as the tray converts it: optional sign, digits, 32-bit range, nothing
// else (no blanks). Used for line and column texts.
std::optional<int> ParseDecimal(const QString &text);

// ---- Loading the error file ----

struct TMessageLoad {
    bool found = false; // false: no error file; the tray keeps what it shows
    QStringList messages; // non-blank lines in file order, at most limit + 1
    int count = 0; // messages.size(); what the status bar shows
    bool overLimit = false; // reading stopped because count exceeded the limit
    QString error; // a read error (the lines read so far are kept)
};

// Reads the error file: every non-blank line counts; reading stops as soon as the count
// exceeds limit, so at most limit + 1 messages come back. Lines that hold only blanks are
// skipped like empty ones. LF and CRLF line ends; UTF-8, or Latin-1 for lines that are not.
TMessageLoad LoadMessages(const QString &errorFile, int limit);

// How many messages of each kind a tray holds.
struct TKindCounts {
    int errors = 0;
    int warnings = 0;
    int notes = 0;
    bool operator==(const TKindCounts &) const = default;
};

// "3 errors, 2 warnings, 1 note": the kinds that occur, in that order; empty when none does.
QString KindCountText(const TKindCounts &counts);

// What the tray shows: the messages, parsed once when they come in, their count, the limit,
// and the find-in-files highlight mode.
struct TMessageTray {
    QList<TMessage> messages;
    int count = 0; // what the latest load read; shown in the status bar
    int limit = 100; // MaxErrorNum; 100 until a configuration is loaded
    bool grepHighlight = false; // the tray holds find-in-files hits
    int searchTextLength = 0; // length of the text find in files searched

    // LoadMessages into the tray: a missing error file leaves messages and count as they
    // were; a found one replaces both.
    TMessageLoad Load(const QString &errorFile);
    // Every tool command starts by leaving the grep highlight mode.
    void StartToolCommand() { grepHighlight = false; }
    // Find in files lists its hits (the message count is the tools' and stays).
    void SetGrepHits(const QStringList &hits, int searchLength);
    // Replaces the list (each line parsed here); count and modes stay.
    void SetMessages(const QStringList &lines);
    // Clear Messages.
    void Clear();
    // "Goto..." and "Clear Messages" are enabled only with at least one message.
    bool HasMessages() const { return !messages.isEmpty(); }
    TKindCounts Counts() const;
    // F4 and Shift+F4: the nearest message after (forward) or before row that names a file,
    // passing warnings and notes when skipWarnings is set. A row outside the list starts
    // from the end it lies beyond, so -1 forward finds the first. Nothing at the end: the
    // list does not wrap.
    std::optional<int> NextFileMessage(int row, bool forward, bool skipWarnings) const;
};

// Tool output and error files come in whatever encoding a tool writes: UTF-8 when the
// bytes are valid UTF-8, Latin-1 otherwise. A trailing CR is dropped.
QString DecodeToolLine(QByteArrayView bytes);

// ---- Where a message points ----

// A stretch of one line: 0-based line, 0-based start, exclusive end (start <= end).
struct TLineRange {
    int line = 0;
    int start = 0;
    int end = 0;
    bool operator==(const TLineRange &) const = default;
};

// The block highlight of a message mark on lineText (line index not set): from the
// 0-based index max(c - 5, 0) moved forward over spaces and tabs, to before the 1-based
// column c + 5 when c >= 5, or to the end of the line when c < 5. Clipped to the line.
TLineRange MarkRangeInLine(const QString &lineText, int column);

// The marking opens message.file as written (relative names against the current directory),
// then asks for the mark in that document.
// The mark of a message in a document of lineCount lines (lineText(i) gives the 0-based
// line i): nothing when the message has no marker, its line or column is not a number, or
// its line lies outside the document (such messages are skipped silently).
std::optional<TLineRange> MessageMark(
    const TMessage &message, int lineCount, const std::function<QString(int)> &lineText);

// The jump's found-text highlight: only in grep highlight mode, for a message with marker
// and numeric line and column; nothing otherwise.
std::optional<TLineRange> JumpHighlight(
    const TMessageTray &tray, const TMessage &message, int lineLength);

// Find-in-files highlight: columns c ... c + length - 1 of the line (column 0 counts as 1),
// clipped to lineLength. 0-based line from the 1-based message line.
TLineRange GrepHighlightRange(int line, int column, int searchLength, int lineLength);

// Where the jump puts the caret (0-based): clamped into the text, so a message about a
// line that has since shrunk or gone still lands somewhere sensible.
struct TCaretPos {
    int line = 0;
    int index = 0;
    bool operator==(const TCaretPos &) const = default;
};
std::optional<TCaretPos> JumpCaretPosition(
    int line, int column, int lineCount, const std::function<int(int)> &lineLength);

// The file a message names, for the jump and the marks alike: a relative name (main.c,
// sub/x.asm, ..\config\hwconf.h) is the project directory's, since that is where the
// tools ran, not the program's working directory. Either separator; "." and ".." resolved.
QString MessageFileName(const TMessage &message, const QString &projtpath);

// The check after opening: does the active window's file match the message's file?
// Name parts (after the last separator of either kind), compared without regard to case.
bool SameNamePart(const QString &windowFile, const QString &messageFile);

} // namespace keldo

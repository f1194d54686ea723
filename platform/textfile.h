// Text files byte for byte: encoding detection, exact 8-bit code pages, atomic save.
#pragma once

#include "platform/codepages.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

namespace keldo
{

// The line end that new lines get. Existing line ends are never converted.
enum class TLineEnd { LF, CRLF, CR };

// The line end a new document gets on this platform.
TLineEnd NativeLineEnd();

// What was read, so that saving writes the same kind of file back.
struct TTextFormat {
    TTextEncoding encoding = TTextEncoding::Utf8;
    bool bom = false; // UTF-8 only: the file starts with EF BB BF
    TLineEnd lineEnd = NativeLineEnd(); // the first line end of the file
    bool operator==(const TTextFormat &) const = default;
};

// Outcome of a load or save. No exceptions: the message travels in the result.
struct TTextFileResult {
    enum Kind { Ok, OpenFailed, CreateFailed, Unencodable };
    Kind kind = Ok;
    QString error; // ready to show: "Cannot open file %s", "Cannot create file %s", ...
    QString detail; // the system's reason, when there is one
    // Unencodable: the first character the code page cannot hold, line and column from 1.
    qint64 line = 0;
    qint64 column = 0;
    char32_t character = 0;

    bool ok() const { return kind == Ok; }
    explicit operator bool() const { return ok(); }
};

// --- decoding ---

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const char *data, qsizetype size);

// Encoding, BOM and first line end of a file's bytes.
TTextFormat DetectTextFormat(QByteArrayView bytes, TTextEncoding fallback);

// Receives decoded text as UTF-8, possibly in several pieces.
using TUtf8Sink = std::function<void(const char *data, qsizetype size)>;
// Hands the text of bytes (in format, as DetectTextFormat gave it) to sink as UTF-8.
// UTF-8 text passes through unchanged; a BOM is not part of the text.
void DecodeToUtf8(QByteArrayView bytes, const TTextFormat &format, const TUtf8Sink &sink);
QString DecodeText(QByteArrayView bytes, const TTextFormat &format);

// --- encoding ---

// The bytes of UTF-8 text in format; Unencodable (with character, line, column) when the
// code page cannot hold a character. out is left empty then.
TTextFileResult EncodeFromUtf8(QByteArrayView utf8, const TTextFormat &format, QByteArray *out);
TTextFileResult EncodeText(const QString &text, const TTextFormat &format, QByteArray *out);

// --- files ---

// The size in bytes of the UTF-8 text DecodeToUtf8 hands out for bytes in format.
qsizetype DecodedUtf8Size(QByteArrayView bytes, const TTextFormat &format);

// Reads a file and hands its text to sink. format receives what was detected; prepare,
// when given, is called once with the text's UTF-8 size before the first piece (so a
// buffer can be sized exactly). Failure: "Cannot open file <name>"; nothing is called.
// With force, the file is read in fallback whatever its bytes are (the user's "reopen
// with encoding"); UTF-8 forced on bytes that are not UTF-8 fails, saying so.
using TSizeHint = std::function<void(qsizetype utf8Size)>;
TTextFileResult LoadTextFile(const QString &fileName, TTextEncoding fallback, TTextFormat *format,
    const TUtf8Sink &sink, const TSizeHint &prepare = {}, bool force = false);
TTextFileResult ReadTextFile(
    const QString &fileName, TTextEncoding fallback, QString *text, TTextFormat *format);

// Encodes the text and writes it with WriteFileAtomic. Nothing on disk changes unless the
// whole text could be encoded; failures say "Cannot create file <name>".
TTextFileResult SaveTextFile(
    const QString &fileName, QByteArrayView utf8, const TTextFormat &format);
TTextFileResult SaveTextFile(
    const QString &fileName, const QString &text, const TTextFormat &format);

// Replaces a file's contents with the concatenation of parts so that a crash or a full
// disk leaves either the old file or the new one:
// - a symbolic link is followed and its target written; the link stays;
// - the new bytes go to a temporary file in the target's directory, which is synced,
//   given the old file's permissions, owner and group, and renamed over it; then the
//   directory is synced;
// - a file with more than one hard link (or whose owner could not be kept) is rewritten
//   in place so that its other names see the new text; a synced copy of the new bytes
//   stays beside it until the rewrite is synced, so a crash always leaves one whole text;
// - after a successful save, temporary files of this file that killed saves left are
//   removed (temporary names fit the directory's name limit, however long the name);
// - a file without write permission, a directory or another non-regular file in place
//   of the name, and a missing directory all fail without touching anything.
// A new file gets the permissions 0666 less the umask.
TTextFileResult WriteFileAtomic(
    const QString &fileName, std::initializer_list<QByteArrayView> parts);

} // namespace keldo

// Path helpers: native separator, names with either separator, case-insensitive lookup.
#pragma once

#include <QString>

namespace keldo
{

// The native separator ("/" here) as a character and a string.
QChar PathSep();
QString PathSepStr();

// A name read from a file or typed by a user may use "\" or "/": make them native.
QString NativeSeparators(const QString &name);
// The text after the last separator of either kind.
QString FileNamePart(const QString &name);
// The text up to and including the last separator of either kind (empty when none).
QString DirectoryPart(const QString &name);
// Adds a trailing native separator unless the text is empty or already ends in one.
QString WithTrailingSep(const QString &dir);
// Absolute: a name "with a drive" on Windows.
bool IsAbsoluteName(const QString &name);

// The file as it exists on disk: the name itself when it exists exactly, otherwise each
// component looked up without regard to case. Empty when no such file or directory exists.
QString ResolveExistingPath(const QString &name);
// As ResolveExistingPath, but returns the (native-separator) name unchanged when nothing
// matches, for callers that go on to create the file.
QString ResolvePathOrSelf(const QString &name);
bool FileExistsCI(const QString &name); // an existing regular file

// Case-insensitive equality of two file names as the program compares them.
bool SameFileName(const QString &a, const QString &b);

// True when a file's extension is one of excludeExt's items ("gif,jpg,..." split at ",",
// trimmed, both sides cut to three characters, case ignored): such files go to the
// desktop. Empty items never match, so a trailing comma does not hand every file without
// an extension to the desktop.
bool IsExcludedExtension(const QString &fileName, const QString &excludeExt);

} // namespace keldo

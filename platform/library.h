// Shared libraries: the platform's file suffix, and asking one plug-in library for its
// name and picture (done in a helper process, see tools/pluginquery.h).
#pragma once

#include <QByteArray>
#include <QString>

namespace keldo
{

// ".so" here, ".dll" on Windows.
QString LibrarySuffix();

struct TLibraryAnswer {
    QString name; // GetName's text, at most 255 characters; empty: no plug-in
    QByteArray picture; // PLBMP's bytes (BMP or PNG), or empty
    QString error; // why the library gave no plug-in
};

// Loads the library, copies GetName's text and PLBMP's bytes, and releases it again.
// The library's own code runs here: call it only in a process that may crash or hang.
TLibraryAnswer QueryLibrary(const QString &file);

} // namespace keldo

// The keldo command line: an optional project file and one option letter.
#pragma once

#include <QString>
#include <QStringList>

namespace keldo
{

struct TCommandLine {
    QString projectFile; // as given (case kept), ".PRO" appended when it has no extension
    QChar option; // upper-case option letter, or null
};

// Looks at the first two arguments (program name excluded). Options and the ".PRO" rule
// compare in capitals, but a file name keeps its case: the file system here cares.
TCommandLine ParseCommandLine(const QStringList &args);

} // namespace keldo

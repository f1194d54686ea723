// The keldo command line: an optional project file, files to open, one option letter.
#pragma once

#include <QString>
#include <QStringList>

namespace keldo
{

struct TCommandLine {
    QString projectFile; // as given (case kept), ".PRO" appended when it has no extension
    QChar option; // upper-case option letter, or null
    QStringList files; // other files, each opened as File > Open File would
};

// Program name excluded. An argument beginning with "-" is an option (the first one
// counts); the first other argument is the project when it ends in ".pro" or has no
// extension (".PRO" is then appended); every other argument is a file to open. Options
// and the ".PRO" rule compare in capitals, but a file name keeps its case.
TCommandLine ParseCommandLine(const QStringList &args);

} // namespace keldo

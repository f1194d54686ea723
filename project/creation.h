// Project creation and notes: the notes file with its header, the checks of the Create
// Project dialog and the globals of a new project.
#pragma once

#include "platform/result.h"
#include "project/projectfile.h"

#include <QByteArray>
#include <QString>

namespace keldo
{

// The five header lines of a new notes file, each ended by CR LF.
QByteArray NotesHeader(const QString &projname);
// ExpandNotesNAme; creates the file with its header when it does not exist yet (an
// existing file is not touched). Fails with "Error in filename: ..." or a write error.
TResultOf<QString> CreateNotesFile(const TProjectState &st);

// The Create Project dialog's OK checks, in order; the message of the first that fails
// ("Configuration not set", "Project Directory not set", "Invalid directory name").
// On success the directory as it is taken (no trailing separator).
TResultOf<QString> CheckCreateProject(
    const QString &configName, const QString &configpath, const QString &directory);

// The last component of a directory (C:\WORK\BLINKY\ and /work/blinky give BLINKY, blinky).
QString ProjectNameFromDirectory(const QString &directory);

// The new project's globals: directory with a trailing separator, name, "." + defExt.
void SetNewProjectGlobals(TProjectState &st, const QString &directory, const QString &defExt);

} // namespace keldo

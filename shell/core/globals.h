// Process-wide path, project and start-up state, and the program's home directory.
#pragma once

#include <QString>
#include <QStringList>

namespace keldo
{

// Capacities of the stored texts; a longer value is cut when stored. Directory paths get
// the platform's path length instead of 80 characters: a cut directory names another place.
constexpr int kNameCap = 80;
constexpr int kPathCap = 4096;

// Only what is one per process: where the program's files are. The project, the
// configuration and the recent lists are the main window's (its session state).
struct TGlobals {
    QString exepath; // program home, trailing separator
    QString configpath; // exepath + "configs/"
    QString pluginpath; // exepath + "plugins/"
};

TGlobals &G();
// Back to the state before SetupPaths (tests start each case from it).
void ResetGlobals();

// Stores a text cut to its capacity.
void SetCut(QString &target, const QString &value, int capacity = kNameCap);

// The program's home: the directory of the program file when writable, otherwise the
// per-user data directory. KELDO_HOME overrides both (portable copies and tests).
QString ProgramHome(const QString &programDir);
// Where the files that ship with the program lie: <bin>/../share/keldo, or KELDO_DATA.
QString ShippedDataDir(const QString &programDir);
// Copies every shipped file that the home lacks; existing files are left alone.
void InstallShippedFiles(const QString &dataDir, const QString &home);

// Fills the path globals from the home directory and creates the four directories.
void SetupPaths(const QString &home);

} // namespace keldo

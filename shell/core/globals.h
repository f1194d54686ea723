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

struct TGlobals {
    QString exepath; // program home, trailing separator
    QString configpath; // exepath + "configs/"
    QString pluginpath; // exepath + "plugins/"
    QString configfile; // current configuration file name, no directory
    QString projtpath; // current project directory, trailing separator
    QString projname; // main file without extension; empty: no project open
    QString projext; // main file extension with its dot
    QString proj2name; // second project file (include scan)
    QString defext; // configuration's default extension (3 characters)
    QString treeStrings[6];
    QString cancelDelims[6];
    int messageLimit = 100;
    bool showTips = true;
    bool flyHelpAvailable = false;
    bool flyHelpOff = true;
    QStringList recentProjects;
    QStringList recentFiles;
};

TGlobals &G();

// Stores a text cut to its capacity.
void SetCut(QString &target, const QString &value, int capacity = kNameCap);

// The program's home: the directory of the program file when writable, otherwise the
// per-user data directory. KELDO_HOME overrides both (portable copies and tests).
QString ProgramHome(const QString &programDir);
// Where the files that ship with the program lie: <bin>/../share/keldo, or KELDO_DATA.
QString ShippedDataDir(const QString &programDir);
// Copies every shipped file that the home lacks; existing files are left alone.
void InstallShippedFiles(const QString &dataDir, const QString &home);

// Fills the path globals from the home directory, creates the four directories and
// reads the recent lists.
void SetupPaths(const QString &home);

} // namespace keldo

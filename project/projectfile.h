// The project model: project globals, derived names, the .pro file and the project state.
#pragma once

#include "platform/profilefile.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace keldo
{

// Capacity of every project global; a longer value is cut when it is stored. The
// directory is kept whole: a cut path would name another directory.
constexpr int kProjNameCapacity = 80;

// The project globals, passed by reference to everything that reads or sets them.
struct TProjectState {
    QString projtpath; // project directory with a trailing separator (may be empty)
    QString projname; // main file name without directory and extension; empty: no project
    QString projext; // main file extension with its dot
    QString proj2name; // second project file announced by an %ADD% line
    QString configfile; // configuration file name, without directory

    bool IsOpen() const { return !projname.isEmpty(); }
    // What a project file must name for the project to be loaded.
    bool IsComplete() const { return !projname.isEmpty() && !projext.isEmpty(); }
    // Leaving a project (Close All, last window closed): proj2name and configfile stay.
    void Leave();
};

// Cut a name to the capacity of a project global.
QString CutProjName(const QString &value);

QString ExpandProjName(const TProjectState &st); // projtpath + projname + ".pro"
QString ExpandProjFileName(const TProjectState &st); // projtpath + projname + projext
QString ExpandNotesNAme(const TProjectState &st); // projtpath + projname + ".txt"
QString ExpandProj2FileName(const TProjectState &st); // projtpath + proj2name + projext

// Empty when the name is valid, else "Error in filename: " + name.
QString ValidateFileName(const QString &name);

// Reads [PROJECT] into the state (directory from the file's location). The state keeps
// what was read also when a file without Name or ProExt fails quietly.
TResult ReadProjectFile(const QString &fileName, TProjectState &st);
// Rewrites [PROJECT] (Name, ProExt, ConfigFile in capitals), leaving other sections.
TResult WriteProjectFile(const QString &fileName, const TProjectState &st);
// ExpandProjName, asking `confirmOverwrite("Project file exists, Overwrite ?")` when the
// file exists; a No writes nothing and has nothing to show.
TResult SaveProjectFile(
    const TProjectState &st, const std::function<bool(const QString &question)> &confirmOverwrite);

// The file-name part with every dot-extension removed (A.B.C gives A); withPath puts the
// directory part back in front.
QString StripExtensions(const QString &fileName, bool withPath);
// A full name made relative to projtpath, in capitals, native separators. Only a leading
// projtpath is removed (compared without regard to case or separator kind).
QString StripProjectPath(const QString &fileName, const TProjectState &st);
// A relative member name as the project file stores it: capitals, "\" separators.
QString StoredMemberName(const QString &relativeName);

// An existing file the project was told about, resolved without regard to case; the name
// itself (native separators) when nothing exists.
QString ResolveProjectPath(const QString &name);

// ---- Project state ([LASTFILES]) ----

// What the main window hands over when a project is recorded.
struct TWindowSnapshot {
    QStringList files; // full names of the editor windows in child order ("" untitled)
    int trayHeight = 0; // bottom tray height; <= 0 means closed
    int treePanelWidth = 0; // current width of the tree panel
    int treeStripWidth = 0; // width of its open/close strip
    int rememberedTreeW = 20; // the remembered tree width
};

// Writes [LASTFILES] into the project file when ExpandProjName is valid and exists.
// ok is false (with no error) when there is nothing to write to.
TResult SaveProjectState(const TProjectState &st, const TWindowSnapshot &snap);

struct TRestoreStep {
    QString file; // a file to open, or empty when this step is an error box
    bool bySyntax = true; // false: Plain Text
    QString error; // "Error in filename: ..." to show at this point
};

struct TRestorePlan {
    bool applies = false; // false: project file invalid or missing, nothing to do
    QVector<TRestoreStep> steps; // in order: F20 first, F1 last (F1 ends up in front)
    bool trayOpen = false;
    bool treeOpen = false;
    int treeW = 20; // the remembered tree width to set
};

// Reads [LASTFILES]: the files to open (those missing on disk and the main file are
// skipped) and the tray and tree state.
TRestorePlan RestoreProjectState(const TProjectState &st);
// Height of a tray that "Open" restores: a quarter of the usable client height unless the
// tray is already taller.
int RestoredTrayHeight(int clientHeight, int toolStripHeight, int currentTrayHeight);
// The extensions that open as Plain Text (".txt", ".me", ".lst", ".ini", ".jrn", ".diz").
bool IsPlainTextName(const QString &fileName);

// ---- Open Project, Open File As Project, Define ----

// What Open Project does with the chosen name, by its extension in small letters: none or
// ".pro" is a project, the plain-text extensions open as Plain Text, the rest by syntax.
enum class TOpenKind { Project, PlainText, Source };
TOpenKind OpenProjectKind(const QString &chosenName);

struct TOpenAsProject {
    enum Kind {
        Invalid, // errors hold the "Error in filename: " text; nothing happens
        LoadProject, // call LoadProject(file)
        MadeProject, // the state is set and the project file written; the caller notes the
                     // last project, builds the tree and opens ExpandProjFileName
        NotValidType // show "Not valid file type" (information, Cancel)
    } kind
        = Invalid;
    QString file;
    QStringList errors; // also a failed write ("Unable to write to ...")
};
// defExt is the configuration's default extension without the dot.
TOpenAsProject OpenFileAsProject(
    const QString &chosenName, const QString &defExt, TProjectState &st);

// Define: the globals from the window's full file name (case kept).
void DefineProjectGlobals(const QString &fullFileName, TProjectState &st);
// "Do you want to set current file \"<name>\" as MAIN PROJECT FILE ?"
QString DefineQuestion(const QString &fullFileName);

} // namespace keldo

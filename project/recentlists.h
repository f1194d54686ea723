// Recent projects and files (recent.prs, recent.fls), the Reopen submenu and the record
// of the project that is left.
#pragma once

#include "project/projectfile.h"

namespace keldo
{

// ---- Last-project record ----

struct TLastProject {
    QString path; // Last Project
    QString file; // Last File
    QString ext; // Last Ext
};
TLastProject NoteLastProject(const TProjectState &st);

// ---- Recent lists (recent.prs, recent.fls in the program's home) ----

constexpr int kRecentMax = 15;

struct TRecentLists {
    QStringList projects;
    QStringList files;
};

// The list with name moved (or put) in front, no empty or case-equal duplicates, 15 at
// most; an empty name changes only the clean-up.
QStringList AddToRecent(const QStringList &list, const QString &name);
QStringList LoadRecentList(const QString &fileName); // every line; missing file: empty
TRecentLists LoadRecentLists(const QString &exepath);
// Writes both files in full (CR LF, replaced atomically).
TResult SaveRecentLists(const QString &exepath, const TRecentLists &lists);

// The data side of RememberProject: when a project is open, ExpandProjName enters the
// recent projects list, both lists are saved and the project state is written.
TResult RememberProject(const TProjectState &st, TRecentLists &lists, const QString &exepath,
    const TWindowSnapshot &snap);

// ---- Reopen submenu ----

struct TReopenItem {
    QString caption; // "-" for the separator
    int tag = 0; // 1001 + i projects, 2000 separator, 1101 + j files
    bool separator = false;
};
QVector<TReopenItem> BuildReopenMenu(const TRecentLists &lists, const TProjectState &st);

struct TReopenChoice {
    enum Kind { None, Project, File } kind = None;
    QString name; // the full name to open (LoadProject or OpenEditWindow by syntax)
};
TReopenChoice DecodeReopenTag(int tag, const TRecentLists &lists);

} // namespace keldo

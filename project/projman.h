// The project manager's model: the working copy, the part lists, the unused files, the
// files tree as data and the rules of its pages.
#pragma once

#include "platform/result.h"
#include "project/includescan.h"
#include "project/projectfile.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

namespace keldo
{

// The project file with every extension removed and ".$$$" appended.
QString WorkingCopyName(const TProjectState &st);
// Copies the project file over the working copy (when the project file exists).
TResult OpenWorkingCopy(const TProjectState &st);
// Copies the working copy back over the project file.
TResult CommitWorkingCopy(const TProjectState &st);
// Deletes the working copy if it exists.
void DropWorkingCopy(const TProjectState &st);

// The Main list: the files of the include tree, relative, in capitals, sorted, each once.
QStringList CollectMainFiles(
    const TProjectTree &includeTree, const TProjectState &st, const QString &fileDelims);

struct TPart {
    QString name;
    QStringList files; // relative, in capitals, native separators
};
// Main (the given list), Documents and the user's parts, from [PARTS] of the working copy;
// Main and Documents are put in front when missing.
QVector<TPart> ReadParts(const QString &workingCopy, const QStringList &mainFiles);
// Rewrites [PARTS] (every tab) and the section of every part from Documents on.
TResult SavePartsToWorkingCopy(const QString &workingCopy, const QVector<TPart> &parts);
// Edit Project Parts: [PARTS] := Main, Documents and the given names.
TResult WritePartNames(const QString &workingCopy, const QStringList &userParts);

bool IsUsedFile(const QString &name, const QString &projname, const QVector<TPart> &parts);
// The files (relative, capitals) that IsUsedFile rejects, in the given order.
QStringList UnusedFiles(
    const QStringList &files, const QString &projname, const QVector<TPart> &parts);

// Moves the selected entries of `from`, from the last to the first, to the end of `to`
// (a block arrives in reverse order).
void MoveSelected(QStringList &from, const QList<int> &selected, QStringList &to);

// The Files page's tree: the project directory, its directories (capitals) before its
// files (small letters), each node with the real path it stands for.
struct TFileNode {
    QString text;
    bool isDir = false;
    QString path; // full path as on disk
    QVector<TFileNode> children;
};
TFileNode FilesTree(const QString &projectDir);
// Directories before files; by text, or with sortExt by extension and then name.
bool FilesTreeLess(const TFileNode &a, const TFileNode &b, bool sortExt);
void SortFilesTree(TFileNode &node, bool sortExt);

// The info line under the tree.
QString InfoLine(const QString &path, bool isDir, qint64 size, const QDateTime &time);

// View File: the extensions shown (in capitals, compared exactly).
bool IsViewableExtension(const QString &ext);
// A file name split into the name without all its extensions and its last extension.
void SplitViewName(const QString &name, QString &base, QString &ext);

} // namespace keldo

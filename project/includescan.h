// The include scan: the project tree as data (include nodes, second process, parts) and
// the look-up of the files it names.
#pragma once

#include "project/projectfile.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace keldo
{

// The configuration's tree settings, as the loader fills them.
struct TTreeSettings {
    QStringList treeStrings; // TreeStr0..5; empty entries are ignored
    QStringList cancelDelims; // BrDelim0..5; empty entries are ignored
    QString fileDelims = QStringLiteral("\"<>"); // Delimetr as a set of characters
    bool expanded = false; // Expanded
    QString searchDirs; // SearchDirs, ";"-separated
    // TreeSearchDirs: the scan also follows an include it does not find in the project
    // directory into the search directories (off: such a node stays a leaf).
    bool followSearchDirs = false;
    QString excludeExt = QStringLiteral("gif,jpg,bmp,png"); // ExcludeExt

    // The [General] keys of a configuration file, with the loader's widths and defaults.
    static TTreeSettings FromProfile(const TProfileFile &cfg);
};

constexpr int kMaxTreeDepth = 32;
constexpr int kRepeatedImageIndex = 6;

struct TTreeNode {
    enum Kind { Root, Include, SecondProcess, Part, PartFile };
    Kind kind = Include;
    QString text; // the node's text as the tree shows it
    bool repeated = false; // repeated include (image index 6): not scanned
    int depth = 0; // root 0, its children 1
    QString file; // the file that was scanned for this node (as on disk); empty when
                  // none was found. For a part file node: the member as resolved.
    std::vector<TTreeNode> children;
};

struct TProjectTree {
    std::vector<TTreeNode> nodes; // top level: the root, then one node per part
    QStringList errors; // error boxes in the order the build met them
    bool expanded = false; // show fully expanded (true) or collapsed
    bool aborted = false; // a file could not be read: the build ended there

    bool IsEmpty() const { return nodes.empty(); }
    // Every node in display order (parent before children), as pointers into `nodes`.
    std::vector<const TTreeNode *> DisplayOrder() const;
};

// The module name of a "MODULE" line (at most 20 characters, as written), or empty.
QString GetModuleName(const QString &line);
// The node text of an "%ADD%" line, setting proj2name to its first word; empty otherwise.
QString GetSecondProcess(const QString &line, QString &proj2name);
// True when the line names an included file; the line is rewritten to the include text.
bool TakeIncludeLine(QString &line, const TTreeSettings &settings, QString &proj2name);
// The name with every file-delimiter character removed.
QString StripFileDelimiters(const QString &name, const QString &fileDelims);

// The include tree of the open project (empty when none is open). Sets st.proj2name
// when the scan meets %ADD% lines. Each file is read once per build.
TProjectTree BuildIncludeTree(TProjectState &st, const TTreeSettings &settings);
// BuildIncludeTree, then one node per part of [PARTS] (except Main) with its members.
TProjectTree BuildProjectTree(TProjectState &st, const TTreeSettings &settings);

// The file a tree name stands for: the name itself when absolute, in the project
// directory, or in one of the search directories (a walk that ends at an empty entry).
// Empty when none exists.
QString OpenIncludedFile(
    const QString &name, const TProjectState &st, const TTreeSettings &settings);

// What Open File (F3, Enter) does with a node.
struct TTreeOpen {
    enum Kind {
        Nothing, // no node, the first node, or nothing found
        Shell, // hand `file` to RunDocument (part files, excluded extensions)
        Edit // bring a window of document name `documentName` to the front, or else
             // OpenEditWindow(`file`, by syntax); `file` empty: nothing to open
    } kind
        = Nothing;
    QString file;
    QString documentName; // the file-name part that open windows are matched against
};
TTreeOpen TreeNodeOpen(const QString &nodeText, bool isFirstNode, const TProjectState &st,
    const TTreeSettings &settings);
// Open All: for every node in display order except part nodes, the document name and the
// file found (empty when not found), in that order.
std::vector<TTreeOpen> TreeOpenAll(
    const TProjectTree &tree, const TProjectState &st, const TTreeSettings &settings);

} // namespace keldo

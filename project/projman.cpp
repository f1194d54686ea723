// The project manager's model: working copy, parts, unused files and the files tree.
#include "project/projman.h"

#include "platform/paths.h"
#include "platform/profilefile.h"
#include "project/backup.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace keldo
{

// Keeps the project manager's data apart from its widgets: part edits go to a working copy beside
// the project file, and CommitWorkingCopy copies that over the project file. OpenWorkingCopy has
// to run before ReadParts, which takes the parts from the copy's sections. CollectMainFiles
// supplies the Main list from the include tree, and IsUsedFile checks disk files against the
// resulting parts. FilesTree reads the directory into nodes that SortFilesTree and FilesTreeLess
// put in order. No project state is held between calls; callers pass it in.
QString WorkingCopyName(const TProjectState &st)
{
    return StripExtensions(ExpandProjName(st), true) + QStringLiteral(".$$$");
}

TResult OpenWorkingCopy(const TProjectState &st)
{
    const QString pro = ResolveExistingPath(ExpandProjName(st));
    // A project file that does not exist yet is no error; no working copy is made then.
    if (pro.isEmpty())
        return TResult::Ok();
    return CopyFileKeepTime(pro, WorkingCopyName(st));
}

TResult CommitWorkingCopy(const TProjectState &st)
{
    const QString wc = WorkingCopyName(st);
    // Without a working copy there is nothing to bring back, so the project file stays untouched
    // and the result is success.
    if (!QFileInfo::exists(wc))
        return TResult::Ok();
    return CopyFileKeepTime(wc, ResolvePathOrSelf(ExpandProjName(st)));
}

void DropWorkingCopy(const TProjectState &st)
{
    QFile::remove(WorkingCopyName(st));
}

QStringList CollectMainFiles(
    const TProjectTree &includeTree, const TProjectState &st, const QString &fileDelims)
{
    QStringList out;
    for (const TTreeNode *n : includeTree.DisplayOrder()) {
        // Part nodes and the files below them come from the part lists, not from includes; taking
        // them in would make them members of Main.
        if (n->kind == TTreeNode::Part || n->kind == TTreeNode::PartFile)
            continue;
        QString t = StripProjectPath(n->text, st);
        // Node texts can carry a remark after the name: "MAIN.C (2)" is cut to "MAIN.C " here and
        // trimmed below.
        const qsizetype paren = t.indexOf(u'(');
        if (paren >= 0)
            t.truncate(paren);
        const qsizetype star = t.indexOf(u'*');
        if (star >= 0)
            t.truncate(star);
        t = StripFileDelimiters(t, fileDelims).trimmed();
        if (!t.isEmpty() && !out.contains(t))
            out << t;
    }
    std::sort(out.begin(), out.end());
    return out;
}

QVector<TPart> ReadParts(const QString &workingCopy, const QStringList &mainFiles)
{
    TProfileFile wc(workingCopy);
    QStringList tabs = wc.ReadSection(QStringLiteral("PARTS"));
    // Main goes in first because the Documents test looks at index 1. With only "Docs" stored the
    // tabs become Main, Documents, Docs.
    if (tabs.isEmpty() || tabs.first() != QStringLiteral("Main"))
        tabs.insert(0, QStringLiteral("Main"));
    if (tabs.size() < 2 || tabs[1] != QStringLiteral("Documents"))
        tabs.insert(1, QStringLiteral("Documents"));
    QVector<TPart> parts;
    parts.push_back({ tabs[0], mainFiles });
    // Starts at 1: Main's files are the given mainFiles, not a section of the working copy.
    for (int i = 1; i < tabs.size(); ++i) {
        TPart p { tabs[i], {} };
        for (const QString &k : wc.ReadSection(tabs[i]))
            p.files << NativeSeparators(k).toUpper();
        parts.push_back(p);
    }
    return parts;
}

TResult SavePartsToWorkingCopy(const QString &workingCopy, const QVector<TPart> &parts)
{
    TProfileFile wc(workingCopy);
    wc.EraseSection(QStringLiteral("PARTS"));
    for (const TPart &p : parts)
        wc.WriteString(QStringLiteral("PARTS"), p.name, QString());
    // Main is skipped because it is derived from the include tree. Each other section is erased
    // before writing, or files taken out of the part would come back on the next read.
    for (int i = 1; i < parts.size(); ++i) {
        wc.EraseSection(parts[i].name);
        for (const QString &f : parts[i].files)
            wc.WriteString(parts[i].name, StoredMemberName(f), QString());
    }
    return wc.Save();
}

TResult WritePartNames(const QString &workingCopy, const QStringList &userParts)
{
    TProfileFile wc(workingCopy);
    wc.EraseSection(QStringLiteral("PARTS"));
    QStringList tabs = userParts;
    // Two inserts at the front, so the later one ends up first: Main, Documents, then the user's
    // names. The sections with the parts' files are not touched.
    tabs.insert(0, QStringLiteral("Documents"));
    tabs.insert(0, QStringLiteral("Main"));
    for (const QString &t : tabs)
        if (!t.trimmed().isEmpty())
            wc.WriteString(QStringLiteral("PARTS"), t.trimmed(), QString());
    return wc.Save();
}

bool IsUsedFile(const QString &name, const QString &projname, const QVector<TPart> &parts)
{
    const QString up = name.toUpper();
    const QString p = projname.toUpper();
    // A substring test, so the project file and its working copy count as used below a directory
    // too: for "app", "SUB/APP.PRO" matches.
    if (up.contains(p + QStringLiteral(".PRO")) || up.contains(p + QStringLiteral(".$$$")))
        return true;
    const QString native = NativeSeparators(name);
    for (const TPart &part : parts)
        for (const QString &f : part.files)
            if (f.compare(native, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

QStringList UnusedFiles(
    const QStringList &files, const QString &projname, const QVector<TPart> &parts)
{
    QStringList out;
    for (const QString &f : files)
        if (!IsUsedFile(f, projname, parts))
            out << f;
    return out;
}

void MoveSelected(QStringList &from, const QList<int> &selected, QStringList &to)
{
    // Runs backwards so that a removal does not shift the rows still to be tested. From A B C D
    // with rows 1 and 3 selected, `to` receives D, B and `from` keeps A, C.
    for (int i = from.size() - 1; i >= 0; --i) {
        if (!selected.contains(i))
            continue;
        to << from[i];
        from.removeAt(i);
    }
}

namespace
{

    void FillNode(TFileNode &node)
    {
        QDir d(node.path);
        // Directories first, each added as the first child: the walk's own order, reversed.
        const QFileInfoList entries = d.entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &fi : entries) {
            TFileNode c;
            c.path = fi.filePath();
            // A linked directory is listed as a plain leaf and not entered, so a link to a parent
            // directory cannot make the recursion endless.
            if (fi.isDir() && !fi.isSymLink()) {
                c.isDir = true;
                c.text = fi.fileName().toUpper();
                FillNode(c);
                node.children.insert(0, c);
            } else {
                c.text = fi.fileName().toLower();
                node.children.push_back(c);
            }
        }
    }

    int LocaleCompare(const QString &a, const QString &b)
    {
        // Built on the first call and then reused, because sorting a tree compares very often.
        static const QCollator collator = [] {
            QCollator c;
            c.setCaseSensitivity(Qt::CaseSensitive);
            return c;
        }();
        return collator.compare(a, b);
    }

} // namespace

TFileNode FilesTree(const QString &projectDir)
{
    TFileNode root;
    QString dir = NativeSeparators(projectDir);
    // Stops at one character so that the root "/" survives; "/proj//" becomes "/proj".
    while (dir.size() > 1 && dir.endsWith(u'/'))
        dir.chop(1);
    root.text = dir.toUpper();
    root.isDir = true;
    root.path = dir;
    FillNode(root);
    return root;
}

bool FilesTreeLess(const TFileNode &a, const TFileNode &b, bool sortExt)
{
    if (a.isDir != b.isDir)
        return a.isDir;
    // Directories are ordered by their text even when sortExt is set.
    if (a.isDir || !sortExt)
        return LocaleCompare(a.text, b.text) < 0;
    // The last dot counts and stays in the result: "a.b.txt" gives ".txt", and a name without a
    // dot gives an empty string.
    auto extOf = [](const QString &t) {
        const qsizetype dot = t.lastIndexOf(u'.');
        return dot >= 0 ? t.mid(dot) : QString();
    };
    const int e = LocaleCompare(extOf(a.text), extOf(b.text));
    if (e != 0)
        return e < 0;
    return LocaleCompare(StripExtensions(a.text, false), StripExtensions(b.text, false)) < 0;
}

void SortFilesTree(TFileNode &node, bool sortExt)
{
    std::stable_sort(node.children.begin(), node.children.end(),
        [sortExt](const TFileNode &a, const TFileNode &b) { return FilesTreeLess(a, b, sortExt); });
    for (TFileNode &c : node.children)
        SortFilesTree(c, sortExt);
}

QString InfoLine(const QString &path, bool isDir, qint64 size, const QDateTime &time)
{
    QString text;
    if (isDir) {
        text = u' ' + path;
    } else {
        const QLocale loc;
        QString timeFormat = loc.timeFormat(QLocale::LongFormat);
        // Drops the time zone letter from the locale's format, with its leading space first:
        // "HH:mm:ss t" becomes "HH:mm:ss".
        timeFormat.remove(QStringLiteral(" t")).remove(u't');
        text = u' ' + path + QStringLiteral("      - ") + QString::number(size)
            + QStringLiteral(" - ") + loc.toString(time.date(), QLocale::ShortFormat) + u' '
            + loc.toString(time.time(), timeFormat.trimmed());
    }
    // The tail is kept because the name, size and date stand there; a line of 100 characters shows
    // its last 61 behind the dots.
    if (text.size() > 64)
        text = QStringLiteral(" ... ") + text.right(61);
    return text;
}

bool IsViewableExtension(const QString &ext)
{
    static const QStringList viewable = { QStringLiteral("PAS"), QStringLiteral("C"),
        QStringLiteral("CPP"), QStringLiteral("INC"), QStringLiteral("ASM"), QStringLiteral("INI"),
        QStringLiteral("LST"), QStringLiteral("TXT"), QStringLiteral("DOC"), QStringLiteral("BAS"),
        QStringLiteral("HTM"), QStringLiteral("HTML"), QStringLiteral("JPP"), QStringLiteral("PRO"),
        QStringLiteral("HEX") };
    // The extension must come without its dot: "txt" matches, ".txt" does not.
    return viewable.contains(ext.toUpper());
}

void SplitViewName(const QString &name, QString &base, QString &ext)
{
    // The dot is looked for in the file name alone, so one in a directory name is not taken for an
    // extension.
    const QString file = FileNamePart(name);
    const qsizetype dot = file.lastIndexOf(u'.');
    ext = dot >= 0 ? file.mid(dot + 1) : QString();
    base = StripExtensions(name, true);
}

} // namespace keldo

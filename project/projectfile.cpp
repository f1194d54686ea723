// The project model: the .pro file, the derived names and the recorded project state.
#include "project/projectfile.h"

#include "platform/paths.h"

#include <QFileInfo>

namespace keldo
{

namespace
{

    const QString kProject = QStringLiteral("PROJECT");
    const QString kLastFiles = QStringLiteral("LASTFILES");
    // Restoring probes F1 to F20 by number, so a gap in the numbering does not end the list.
    constexpr int kLastFilesRead = 20;

    // The text from the last dot of the file-name part on, as the extension is taken.
    QString ExtensionOf(const QString &fileName)
    {
        // The directory is cut off first, so a dot in a directory name is not taken for the start
        // of an extension.
        const QString name = FileNamePart(fileName);
        const qsizetype dot = name.lastIndexOf(u'.');
        // The result keeps its dot: "a.b.c" gives ".c", and a name without a dot gives an empty
        // string.
        return dot < 0 ? QString() : name.mid(dot);
    }

    // The directory of a file as an absolute name with a trailing separator. A relative name
    // is taken against the current directory once, so the project does not move with it.
    QString AbsoluteDirOf(const QString &fileName)
    {
        const QString native = NativeSeparators(fileName);
        return WithTrailingSep(NativeSeparators(QFileInfo(native).absolutePath()));
    }

} // namespace

void TProjectState::Leave()
{
    // An empty projname is what makes IsOpen false.
    projtpath.clear();
    projname.clear();
    projext.clear();
}

QString CutProjName(const QString &value)
{
    return value.left(kProjNameCapacity);
}

QString ExpandProjName(const TProjectState &st)
{
    // The parts are joined as they are, so projtpath must already end in a separator; "/p/" and
    // "MAIN" give "/p/MAIN.pro". The other Expand functions rely on the same rule, and projext
    // must bring its own dot.
    return st.projtpath + st.projname + QStringLiteral(".pro");
}

QString ExpandProjFileName(const TProjectState &st)
{
    return st.projtpath + st.projname + st.projext;
}

QString ExpandNotesNAme(const TProjectState &st)
{
    return st.projtpath + st.projname + QStringLiteral(".txt");
}

QString ExpandProj2FileName(const TProjectState &st)
{
    return st.projtpath + st.proj2name + st.projext;
}

QString ValidateFileName(const QString &name)
{
    // An empty name is invalid too. Separators and colons pass, so full paths can be checked here;
    // the loop stops at the first bad character.
    bool ok = !name.isEmpty();
    for (qsizetype i = 0; ok && i < name.size(); ++i) {
        switch (name[i].unicode()) {
        case '<':
        case '>':
        case '"':
        case '[':
        case ']':
        case '|':
            ok = false;
        }
    }
    return ok ? QString() : QStringLiteral("Error in filename: ") + name;
}

QString ResolveProjectPath(const QString &name)
{
    return ResolvePathOrSelf(name);
}

TResult ReadProjectFile(const QString &fileName, TProjectState &st)
{
    const QString notFound
        = QStringLiteral("Project file: ") + fileName + QStringLiteral(" not found");
    const QString invalid = ValidateFileName(fileName);
    // An invalid name reports two errors, the bad name first and then the file as not found.
    if (!invalid.isEmpty())
        return TResult::Errors({ invalid, notFound });
    const QString resolved = ResolveExistingPath(fileName);
    if (resolved.isEmpty() || !QFileInfo(resolved).isFile())
        return TResult::Error(notFound);
    const TProfileFile pro(resolved);
    // The state is untouched up to here, so the error returns above leave the previous project in
    // place. The directory comes from where the file was found, not from its contents.
    st.projtpath = AbsoluteDirOf(resolved);
    // Extensions go before the cut, so the capacity applies to the bare name: "MAIN.PRG" is kept
    // as "MAIN".
    st.projname
        = CutProjName(StripExtensions(pro.ReadString(kProject, QStringLiteral("Name")), false));
    st.projext = CutProjName(pro.ReadString(kProject, QStringLiteral("ProExt")));
    st.configfile = CutProjName(pro.ReadString(kProject, QStringLiteral("ConfigFile")));
    // Name and ProExt are both required; an empty ConfigFile does not stop the load.
    if (!st.IsComplete())
        return TResult::Quiet(); // read, but it names no project
    return TResult::Ok();
}

TResult WriteProjectFile(const QString &fileName, const TProjectState &st)
{
    const QString invalid = ValidateFileName(fileName);
    if (!invalid.isEmpty())
        return TResult::Error(invalid);
    // An existing file is rewritten under its name on disk, even when the given name differs in
    // case.
    TProfileFile pro(ResolveProjectPath(fileName));
    // Erasing the section also drops keys in it other than the three written below.
    pro.EraseSection(kProject);
    pro.WriteString(kProject, QStringLiteral("Name"), st.projname.toUpper());
    pro.WriteString(kProject, QStringLiteral("ProExt"), st.projext.toUpper());
    pro.WriteString(kProject, QStringLiteral("ConfigFile"), st.configfile.toUpper());
    return pro.Save();
}

TResult SaveProjectFile(
    const TProjectState &st, const std::function<bool(const QString &question)> &confirmOverwrite)
{
    const QString name = ExpandProjName(st);
    const QString invalid = ValidateFileName(name);
    if (!invalid.isEmpty())
        return TResult::Error(invalid);
    // Without a callback the answer counts as No, so an existing file is left alone.
    if (FileExistsCI(name)
        && !(confirmOverwrite
            && confirmOverwrite(QStringLiteral("Project file exists, Overwrite ?"))))
        return TResult::Quiet(); // the user kept the old file
    return WriteProjectFile(name, st);
}

QString StripExtensions(const QString &fileName, bool withPath)
{
    QString name = FileNamePart(fileName);
    // Each pass cuts at the last dot, so A.B.C becomes A.B and then A. A name that starts with its
    // only dot ends up empty.
    for (qsizetype dot = name.lastIndexOf(u'.'); dot >= 0; dot = name.lastIndexOf(u'.'))
        name.truncate(dot);
    return withPath ? DirectoryPart(fileName) + name : name;
}

QString StripProjectPath(const QString &fileName, const TProjectState &st)
{
    const QString name = NativeSeparators(fileName).toUpper();
    const QString dir = NativeSeparators(st.projtpath).toUpper();
    // This is a plain prefix test, so the trailing separator of projtpath matters: it keeps
    // "/P/A/" from matching "/P/AB/X". With "/p/" as the directory, "/p/sub/x.prg" gives
    // "SUB/X.PRG" where "/" is the native separator.
    if (!dir.isEmpty() && name.startsWith(dir))
        return name.mid(dir.size());
    // A file outside the project directory keeps its full name, though in capitals.
    return name;
}

QString StoredMemberName(const QString &relativeName)
{
    QString s = relativeName.toUpper();
    s.replace(u'/', u'\\');
    return s;
}

bool IsPlainTextName(const QString &fileName)
{
    static const QStringList plain
        = { QStringLiteral(".txt"), QStringLiteral(".me"), QStringLiteral(".lst"),
              QStringLiteral(".ini"), QStringLiteral(".jrn"), QStringLiteral(".diz") };
    // Only the last extension counts: "read.me" is plain text, "a.txt.bak" is not.
    return plain.contains(ExtensionOf(fileName).toLower());
}

// The project file as it exists, when its name is valid; empty otherwise.
static QString ExistingProjectFile(const TProjectState &st)
{
    const QString name = ExpandProjName(st);
    if (!ValidateFileName(name).isEmpty())
        return {};
    const QString resolved = ResolveExistingPath(name);
    return !resolved.isEmpty() && QFileInfo(resolved).isFile() ? resolved : QString();
}

TResult SaveProjectState(const TProjectState &st, const TWindowSnapshot &snap)
{
    const QString file = ExistingProjectFile(st);
    if (file.isEmpty())
        return TResult::Quiet(); // no project file to note the windows in
    TProfileFile pro(file);
    // Without the erase, going from five files to three would leave the old F4 and F5 to be
    // restored.
    pro.EraseSection(kLastFiles);
    // An untitled window writes an empty value and still uses up its number; restoring skips it.
    for (qsizetype i = 0; i < snap.files.size(); ++i)
        pro.WriteString(kLastFiles, QStringLiteral("F%1").arg(i + 1), snap.files[i].toUpper());
    pro.WriteString(kLastFiles, QStringLiteral("Tray"),
        snap.trayHeight <= 0 ? QStringLiteral("Close") : QStringLiteral("Open"));
    // The panel must exceed its strip by more than 10: with a strip of 12, a width of 22 is Close
    // and 23 is Open.
    pro.WriteString(kLastFiles, QStringLiteral("Tree"),
        snap.treePanelWidth > snap.treeStripWidth + 10 ? QStringLiteral("Open")
                                                       : QStringLiteral("Close"));
    // The width is stored whether the tree is open or closed, so closing it does not lose the
    // width.
    pro.WriteInteger(kLastFiles, QStringLiteral("TreeW"), snap.rememberedTreeW);
    return pro.Save();
}

TRestorePlan RestoreProjectState(const TProjectState &st)
{
    TRestorePlan plan;
    const QString file = ExistingProjectFile(st);
    if (file.isEmpty())
        return plan;
    // Set as soon as the project file exists, even if it lists no files; the tray and tree values
    // then still apply.
    plan.applies = true;
    const TProfileFile pro(file);
    const QString mainName = ExpandProjFileName(st);
    // Names are stored in capitals: the main file is recognised by what it resolves to.
    const QString mainResolved = ResolveExistingPath(mainName);
    for (int n = kLastFilesRead; n >= 1; --n) {
        const QString v = pro.ReadString(kLastFiles, QStringLiteral("F%1").arg(n));
        if (v.isEmpty() || v == mainName)
            continue;
        const QString invalid = ValidateFileName(v);
        if (!invalid.isEmpty()) {
            // The error takes its place among the files, so it is shown in the order of the list.
            plan.steps.push_back(TRestoreStep { QString(), true, invalid });
            continue;
        }
        const QString resolved = ResolveExistingPath(v);
        if (resolved.isEmpty() || !QFileInfo(resolved).isFile())
            continue;
        // This catches the main file when its stored spelling differs from mainName, which the
        // direct comparison above misses.
        if (!mainResolved.isEmpty() && resolved == mainResolved)
            continue;
        plan.steps.push_back(TRestoreStep { resolved, !IsPlainTextName(resolved), QString() });
    }
    // The comparison is exact, so a missing key or another spelling means closed.
    plan.trayOpen = pro.ReadString(kLastFiles, QStringLiteral("Tray")) == QLatin1String("Open");
    plan.treeW = pro.ReadInteger(kLastFiles, QStringLiteral("TreeW"), 20);
    plan.treeOpen = pro.ReadString(kLastFiles, QStringLiteral("Tree")) == QLatin1String("Open");
    return plan;
}

int RestoredTrayHeight(int clientHeight, int toolStripHeight, int currentTrayHeight)
{
    // A client height of 630 and a strip of 30 give 150: a tray of 100 grows to 150, one of 200
    // stays.
    const int quarter = (clientHeight - toolStripHeight) / 4;
    return currentTrayHeight > quarter ? currentTrayHeight : quarter;
}

TOpenKind OpenProjectKind(const QString &chosenName)
{
    const QString ext = ExtensionOf(chosenName).toLower();
    // A name without an extension counts as a project.
    if (ext.isEmpty() || ext == QLatin1String(".pro"))
        return TOpenKind::Project;
    return IsPlainTextName(chosenName) ? TOpenKind::PlainText : TOpenKind::Source;
}

TOpenAsProject OpenFileAsProject(
    const QString &chosenName, const QString &defExt, TProjectState &st)
{
    TOpenAsProject r;
    r.file = chosenName;
    const QString invalid = ValidateFileName(chosenName);
    if (!invalid.isEmpty()) {
        r.errors << invalid;
        return r;
    }
    // The extension is cut to four characters with its dot, so ".PROJ" also counts as ".PRO".
    // defExt is compared as given and matches only in capitals and with at most three characters.
    const QString ext = ExtensionOf(chosenName).toUpper().left(4);
    if (ext == QLatin1String(".PRO")) {
        r.kind = TOpenAsProject::LoadProject;
        return r;
    }
    if (ext != u'.' + defExt) {
        r.kind = TOpenAsProject::NotValidType;
        return r;
    }
    const QString base = FileNamePart(chosenName).toUpper();
    // The name ends at its first dot, so "a.b.prg" gives "A". A dot is sure to exist, since the
    // extension has just matched.
    st.projname = CutProjName(base.left(base.indexOf(u'.')));
    st.projtpath = AbsoluteDirOf(chosenName);
    st.projext = CutProjName(u'.' + defExt);
    r.kind = TOpenAsProject::MadeProject;
    // The configfile already in the state goes into the new project file. If the write fails, kind
    // stays MadeProject and the state stays set, so the caller must look at errors as well.
    r.errors = WriteProjectFile(ExpandProjName(st), st).Errors();
    return r;
}

void DefineProjectGlobals(const QString &fullFileName, TProjectState &st)
{
    const QString base = FileNamePart(fullFileName);
    const qsizetype dot = base.indexOf(u'.');
    st.projtpath = AbsoluteDirOf(fullFileName);
    // A name without a dot is taken whole and leaves projext empty, so the project is open but not
    // complete. Only the globals change; no file is written.
    st.projname = CutProjName(dot < 0 ? base : base.left(dot));
    st.projext = CutProjName(ExtensionOf(fullFileName));
}

QString DefineQuestion(const QString &fullFileName)
{
    return QStringLiteral("Do you want to set current file \"") + FileNamePart(fullFileName)
        + QStringLiteral("\" as MAIN PROJECT FILE ?");
}

} // namespace keldo

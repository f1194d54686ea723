// Project creation and notes.
#include "project/creation.h"

#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace keldo
{

QByteArray NotesHeader(const QString &projname)
{
    const QByteArray stars(72, '*');
    QString name = projname.toUpper();
    // Blanks are dropped after the capitals, so "My Board" stands in the header as "MYBOARD".
    name.remove(u' ');
    QByteArray out;
    out += stars + "\r\n";
    out += " Project   " + name.toUtf8() + "   Notes\r\n";
    out += stars + "\r\n";
    out += " (c) ....  ..... \r\n";
    out += stars + "\r\n";
    return out;
}

TResultOf<QString> CreateNotesFile(const TProjectState &st)
{
    // Cut before the checks, so the name validated, looked up, created and returned is the same
    // one.
    const QString name = ExpandNotesNAme(st).left(255);
    const QString invalid = ValidateFileName(name);
    if (!invalid.isEmpty())
        return TResultOf<QString>::Error(invalid);
    // This look-up must come before the write: committing a QSaveFile replaces a file of that
    // name, and the user's notes with it.
    const QString existing = ResolveExistingPath(name);
    if (!existing.isEmpty())
        return existing;
    // The header goes to a temporary file that takes the real name only in commit(), so a failed
    // open or short write leaves no partial notes file.
    QSaveFile f(name);
    const QByteArray header = NotesHeader(st.projname);
    if (!f.open(QIODevice::WriteOnly) || f.write(header) != header.size() || !f.commit())
        return TResultOf<QString>::Error(QStringLiteral("Cannot create file %1").arg(name));
    return name;
}

TResultOf<QString> CheckCreateProject(
    const QString &configName, const QString &configpath, const QString &directory)
{
    using R = TResultOf<QString>;
    if (configName.isEmpty() || !FileExistsCI(WithTrailingSep(configpath) + configName))
        return R::Error(QStringLiteral("Configuration not set"));
    if (directory.isEmpty())
        return R::Error(QStringLiteral("Project Directory not set"));
    QString dir = WithTrailingSep(NativeSeparators(directory));
    // "/work/blinky" and "/work/blinky/" both end as "/work/blinky"; a lone "/" becomes empty and
    // is refused below.
    dir.chop(1);
    if (dir.isEmpty() || !ValidateFileName(dir).isEmpty())
        return R::Error(QStringLiteral("Invalid directory name"));
    return dir;
}

QString ProjectNameFromDirectory(const QString &directory)
{
    QString d = NativeSeparators(directory);
    // A separator left at the end would leave no last component to return; the size test keeps a
    // lone root separator.
    while (d.size() > 1 && d.endsWith(PathSep()))
        d.chop(1);
    return FileNamePart(d);
}

void SetNewProjectGlobals(TProjectState &st, const QString &directory, const QString &defExt)
{
    st.projtpath = WithTrailingSep(NativeSeparators(directory));
    st.projname = CutProjName(ProjectNameFromDirectory(directory));
    // The dot is joined on before the cut, so it counts towards the length.
    st.projext = CutProjName(u'.' + defExt);
}

} // namespace keldo

// Name checks, row texts, key choices, side-file names and the save of the configuration
// and tool dialogs.
#include "config/configdialogmodel.h"

#include "platform/paths.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace keldo
{

namespace
{

    bool HasLineBreak(const QString &s)
    {
        return s.contains(u'\n') || s.contains(u'\r');
    }

} // namespace

// Checks the name as typed, not trimmed, so even a line break at its end is refused. An opening
// bracket passes here, unlike in ToolTitleProblem, because this name is stored as a value and not
// as a section header.
QString ConfigDisplayNameProblem(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("The configuration needs a name");
    // The message shows the simplified name: a line break in it becomes a blank and cannot split
    // the text.
    if (HasLineBreak(name) || name.contains(u']') || name.contains(u'='))
        return QStringLiteral("The configuration name %1 holds a character the file cannot keep "
                              "(\"]\", \"=\" or a line break)")
            .arg(name.simplified());
    return {};
}

QString ToolTitleProblem(const TToolTable &tools, const QString &title, int index)
{
    // The trimmed title is what gets compared, because WriteConfigInto trims it too before it
    // becomes a section name.
    const QString name = title.trimmed();
    if (name.isEmpty())
        return QStringLiteral("A tool needs a title");
    if (HasLineBreak(name) || name.contains(u']') || name.contains(u'[') || name.contains(u'='))
        return QStringLiteral("The tool title %1 holds a character a section name cannot hold "
                              "(\"[\", \"]\", \"=\" or a line break)")
            .arg(name.simplified());
    if (ReservedSectionNames().contains(name, Qt::CaseInsensitive))
        return QStringLiteral("The tool title %1 is the name of a section of the configuration")
            .arg(name);
    // The row being edited is skipped so that a tool may keep its own title; -1 matches no row, so
    // a new tool is compared with the whole table.
    for (int i = 0; i < tools.size(); ++i)
        if (i != index && tools[i].Title.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("There is a tool titled %1 already").arg(name);
    return {};
}

QString ChosenConfigName(const QString &chosenFile)
{
    return FileNamePart(chosenFile);
}

QString ToolRowText(const TToolRecord &tool)
{
    // Each prefix is six characters wide, which keeps the F keys in one column.
    QString shift;
    if (tool.HotShift == QLatin1String("1"))
        shift = QStringLiteral("Shift+");
    else if (tool.HotShift == QLatin1String("2"))
        shift = QStringLiteral("  Alt+");
    else
        shift = QString(6, u' ');
    bool ok = false;
    const int key = tool.HotKey.toInt(&ok);
    QString text = shift + u'F' + tool.HotKey;
    // A one-digit key gets a blank to be as wide as F10 to F12. With HotShift "2", HotKey "5" and
    // the title Build, the row is "  Alt+F5", four blanks and "Build".
    if (!ok || key < 10)
        text += u' ';
    return text + QStringLiteral("   ") + tool.Title;
}

QString HotKeyFromIndex(int keyIndex)
{
    return keyIndex >= 0 && keyIndex < 12 ? QString::number(keyIndex + 1) : QStringLiteral("0");
}

QString HotShiftFromIndex(int shiftIndex)
{
    return shiftIndex == 0 ? QStringLiteral("1")
        : shiftIndex == 1  ? QStringLiteral("2")
                           : QStringLiteral("3");
}

int KeyIndexOf(const QString &hotKey)
{
    bool ok = false;
    const int k = hotKey.trimmed().toInt(&ok);
    return ok && k >= 1 && k <= 12 ? k - 1 : -1;
}

// A HotShift of "0", the default of ReadTool, gives index 2, and HotShiftFromIndex turns that into
// "3". ToolRowText shows both without a modifier.
int ShiftIndexOf(const QString &hotShift)
{
    bool ok = false;
    const int s = hotShift.trimmed().toInt(&ok);
    return ok && s >= 1 && s <= 3 ? s - 1 : 2;
}

QString SideFileExtension(int tag)
{
    static const char *const ext[] = { ".prl", ".wrd", ".epl", ".emc", ".pld" };
    return tag >= 1 && tag <= 5 ? QString::fromLatin1(ext[tag - 1]) : QString();
}

// An unknown tag still gives the bare stem here; SidePath callers are covered by the check in
// SideFilePath.
QString SideFileName(int tag, const QString &name)
{
    const QString base = FileNamePart(name);
    const qsizetype dot = base.indexOf(u'.');
    return (dot < 0 ? base : base.left(dot)) + SideFileExtension(tag);
}

QString SideFilePath(
    int tag, const QString &name, const QString &configpath, const QString &pluginpath)
{
    // Without this check an unknown tag would give the path of a file without extension in
    // configpath.
    if (SideFileExtension(tag).isEmpty())
        return {};
    return WithTrailingSep(tag == 5 ? pluginpath : configpath) + SideFileName(tag, name);
}

// The extension must bring its own dot, as none is added.
QString WithExtensionAtFirstDot(const QString &chosenFile, const QString &extension)
{
    const QString dir = DirectoryPart(chosenFile);
    const QString base = FileNamePart(chosenFile);
    const qsizetype dot = base.indexOf(u'.');
    return dir + (dot < 0 ? base : base.left(dot)) + extension;
}

QString HelpFileAfterDialog(const QString &chosenFile, const QString &exepath)
{
    // Both directories are cleaned first, so that a trailing separator or a ".." does not make
    // equal places look different. A subdirectory of the program directory does not match and
    // keeps its full name.
    const QString dir = QDir::cleanPath(NativeSeparators(DirectoryPart(chosenFile)));
    const QString home = QDir::cleanPath(NativeSeparators(exepath));
    if (!dir.isEmpty() && dir.compare(home, Qt::CaseInsensitive) == 0)
        return FileNamePart(chosenFile);
    return chosenFile;
}

QString AppendSearchDir(const QString &searchDirs, const QString &dir)
{
    return searchDirs + QStringLiteral("; ") + dir;
}

QStringList ButtonPictureNames(const QString &buttonsDir)
{
    QStringList names = QDir(buttonsDir).entryList(QDir::Files | QDir::Hidden);
    names.erase(std::remove_if(names.begin(), names.end(),
                    [](const QString &n) {
                        const QString s = QFileInfo(n).suffix().toLower();
                        return s != QLatin1String("png") && s != QLatin1String("svg")
                            && s != QLatin1String("bmp");
                    }),
        names.end());
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        // Names that differ only in case are put in order by a second, case-sensitive comparison,
        // so the list does not depend on the order the directory gives.
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    // Added after the sort, which would otherwise move it among the file names.
    names.prepend(QString::fromLatin1(kDefaultToolBtn));
    return names;
}

QString ButtonPictureFile(const QString &buttonsDir, const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(kDefaultToolBtn))
        return {};
    const QString file = ResolveExistingPath(WithTrailingSep(buttonsDir) + name);
    return !file.isEmpty() && QFileInfo(file).isFile() ? file : QString();
}

QStringList ReadSideFileLines(const QString &fileName)
{
    const QString file = ResolveExistingPath(fileName);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return {};
    QString text;
    TTextFormat format;
    if (ReadTextFile(file, TTextEncoding::Windows1252, &text, &format).kind != TTextFileResult::Ok)
        return {};
    // The pairs go first: replacing a lone carriage return before them would turn each "\r\n" into
    // two line breaks and add blank lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    // Only the break that ends the last line is dropped. "a\n\n" therefore gives "a" and an empty
    // line.
    if (text.endsWith(u'\n'))
        text.chop(1);
    // Splitting an empty text would give one empty line instead of no lines.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

TResult WriteSideFileLines(const QString &fileName, const QStringList &lines)
{
    QByteArray bytes;
    // The last line gets a line break too, which ReadSideFileLines takes off again; an empty list
    // writes an empty file.
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\n";
    const QString file = ResolvePathOrSelf(fileName);
    if (WriteFileAtomic(file, { bytes }).kind != TTextFileResult::Ok)
        return TResult::Error(QStringLiteral("Unable to write to %1").arg(file));
    return TResult::Ok();
}

QString ConfigDialogProblem(const TConfig &config)
{
    QString p = ConfigDisplayNameProblem(config.Name);
    // Each title is checked against the rows before it only, so the later one of two equal titles
    // is reported. With Asm, Link and asm the third row is refused. The loop ends at the first
    // problem.
    for (int i = 0; p.isEmpty() && i < config.Tools.size(); ++i) {
        TToolTable earlier = config.Tools.mid(0, i);
        p = ToolTitleProblem(earlier, config.Tools[i].Title, -1);
    }
    return p;
}

TResult WriteDialogConfig(
    const TConfigDialogSave &save, const QString &fullName, const QString &baseFullName)
{
    const QString problem = ConfigDialogProblem(save.config);
    if (!problem.isEmpty())
        return TResult::Error(problem);

    const QString target = ResolvePathOrSelf(fullName);
    TProfileFile file(target);
    if (!baseFullName.isEmpty() && !file.Exists()) {
        // A copy in the making: the base's keys that the dialog does not show come along.
        const TProfileFile base(ResolvePathOrSelf(baseFullName));
        // The values pass through ProtectedValue again, so that blanks or quotes at their ends
        // survive the next reading.
        for (const QString &section : base.ReadSections())
            if (!section.isEmpty())
                for (const auto &[key, value] : base.ReadSectionValues(section))
                    file.WriteString(section, key, ProtectedValue(value));
    }
    // This must follow the copying of the base, so that the dialog's values replace the copied
    // ones.
    if (TResult w = WriteConfigInto(save.config, file); !w)
        return w;
    if (TResult w = file.Save(); !w)
        return w;
    // The templates come last: if their write fails, the configuration has already been saved.
    // Their file sits beside the target under the same stem, so prog.cfg goes with prog.tpl.
    if (save.templatesKnown) {
        const QString tpl = TemplateFileName(DirectoryPart(target), FileNamePart(target));
        if (TResult w = WriteTemplateFile(tpl, save.templates); !w)
            return w;
    }
    return TResult::Ok();
}

} // namespace keldo

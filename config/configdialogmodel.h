// The widget-free rules of the configuration and tool dialogs: name checks, the tool list's
// row text, key choices, side-file names, the picture list and the dialog's save.
#pragma once

#include "config/configfile.h"
#include "config/templatefile.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>

namespace keldo
{

inline constexpr int kConfigDisplayNameWidth = 20; // "Configuration Name"
inline constexpr int kDialogTreeStrWidth = 39; // ExtTree0 ... ExtTree5
inline constexpr int kDefExtFieldWidth = 4; // DE: four letters or digits, three used

// Help contexts of the configuration dialog, its pages and the tool dialog.
inline constexpr int kHelpConfigDialog = 7500;
inline constexpr int kHelpEditorSetup = 7550;
inline constexpr int kHelpTextProcessing = 7510;
inline constexpr int kHelpExternalTools = 7520;
inline constexpr int kHelpFileNames = 7530;
inline constexpr int kHelpHelpAddOn = 7540;
inline constexpr int kHelpToolDialog = 12000;

// Why a configuration's display name ("Configuration Name") cannot be saved, or empty.
QString ConfigDisplayNameProblem(const QString &name);

// Why a tool title cannot be saved as the tool's section name in a table that holds
// others (index: the row being edited, -1 for a new tool), or empty when it can.
// Refused: empty, "[", "]", "=", a line break, a section name of the configuration, a
// title of another row (compared without regard to case).
QString ToolTitleProblem(const TToolTable &tools, const QString &title, int index);

// The name the Main Setup commands take from their file dialog: only the file name counts.
// Empty for an empty choice.
QString ChosenConfigName(const QString &chosenFile);

// A tool list row, padded so that the keys line up in columns: "Shift+F9   Build".
QString ToolRowText(const TToolRecord &tool);

// The tool dialog's key choices. Key index -1 is "no key" (HotKey "0"); modifier indexes
// 0 Shift, 1 Alt, 2 none.
QString HotKeyFromIndex(int keyIndex); // -1 -> "0", 0 -> "1" ... 11 -> "12"
QString HotShiftFromIndex(int shiftIndex); // 0 -> "1", 1 -> "2", else "3"
int KeyIndexOf(const QString &hotKey); // HotKey - 1, -1 when not 1 ... 12
int ShiftIndexOf(const QString &hotShift); // HotShift - 1, 2 ("none") when not 1 ... 3

// The side file an "Edit" button of the configuration dialog edits: tags 1 ... 5 give
// ".prl", ".wrd", ".epl", ".emc" (in configpath) and ".pld" (in pluginpath); the name is
// cut at its first "." and the tag's extension added. Empty for an unknown tag.
QString SideFileExtension(int tag);
QString SideFileName(int tag, const QString &name); // "MYASM" -> "MYASM.prl"
QString SideFilePath(
    int tag, const QString &name, const QString &configpath, const QString &pluginpath);

// Edit CME / Edit MSF: the chosen file with its name cut at its first "." and the
// extension put on (prog.old.cme -> prog.CME). Only the file name part is cut, so a
// directory with a dot in its name stays whole.
QString WithExtensionAtFirstDot(const QString &chosenFile, const QString &extension);

// A help file chosen in the "Help Add-On" page: without directory when it lies in the
// program directory (compared without regard to case), else the full name.
QString HelpFileAfterDialog(const QString &chosenFile, const QString &exepath);

// "Search Directories" after a directory was chosen: the old text, "; " and the directory.
QString AppendSearchDir(const QString &searchDirs, const QString &dir);

// The button pictures of the buttons directory: PNG, SVG and BMP files in name order
// (without regard to case), "#def" first.
QStringList ButtonPictureNames(const QString &buttonsDir);

// The picture file of a picture name in the buttons directory, or empty for "#def", an
// empty name or a file that does not exist.
QString ButtonPictureFile(const QString &buttonsDir, const QString &name);

// The lines of a side file edited in the text editor dialog (empty for a missing file),
// and their write, atomic, with "Unable to write to <file>" on failure.
QStringList ReadSideFileLines(const QString &fileName);
TResult WriteSideFileLines(const QString &fileName, const QStringList &lines);

// What the dialog keeps besides the configuration values.
struct TConfigDialogSave {
    TConfig config; // the controls' values
    QVector<TCodeTemplate> templates; // the templates of "Editor Properties"
    bool templatesKnown = false; // false: the templates file is left as it is
};

// The checks of the dialog's OK: the display name and every tool title. Empty when fine.
QString ConfigDialogProblem(const TConfig &config);

// WriteConfig: the checks, then the configuration file (other keys and sections of an
// existing file stay; a new file that is written from a base starts as a copy of the
// base, so that keys the dialog does not show come along), then the templates file.
// Nothing is written when a check fails; a failed write leaves the old file whole.
TResult WriteDialogConfig(
    const TConfigDialogSave &save, const QString &fullName, const QString &baseFullName = {});

} // namespace keldo

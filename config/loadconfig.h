// What the main window builds from a configuration: the loading steps with their texts,
// shortcuts, file-dialog filters and the names of the menu items and buttons it adds.
#pragma once

#include "config/configfile.h"

#include <QString>
#include <QVector>

namespace keldo
{

// The seventeen steps of loading a configuration, in their order.
enum class TLoadStepId {
    CheckFile = 1, // fall back to default.cfg, with the information message
    ShowName, // configuration panel and "Load config: " + configfile
    RemoveDynamic, // items and buttons of the previous configuration, plug-in count 0
    ReadGeneral, // Name, FileFilter keys, ExcludeExt, DefExt, AutoAll, syntax masks
    QuickView, // Project > Quick View items and "Quick View" buttons
    FileDialogs, // filters of the open and save dialogs
    ReadTree, // tree strings, delimiters, Expanded, ExtractMacro, PlagInList, ...
    Editor, // auto-save timer, canHL, canId and their menu checks
    Syntax1, // build and compile the main syntax (with the macro file)
    Syntax2,
    Syntax3,
    Templates, // stem.tpl into every open editor window, when it exists
    Tools, // Tools menu, tool buttons, Help > Tools items and help buttons
    HelpFiles, // Help > Context and the two AddOn items; fly help
    PlugIns, // only when PlagInList is not empty
    Panels, // [Panels] and the speed-bar layouts
    Finish, // enable Wizard and Help > Tools, status bar, "Config loaded.."
};

struct TLoadStep {
    TLoadStepId id;
    int number = 0; // 1 ... 17
    bool runs = true; // false: the step has nothing to do for this configuration
    QString status; // text for the status bar's message panel; empty: none
    QString configPanel; // text for the configuration panel; empty: left as it is
    QString message; // information box shown by the step (CheckFile only)
    QString errorText; // error box of a syntax step whose script does not compile
    TSyntaxFiles syntax; // Syntax1 ... Syntax3: the files to build from
    QString styles; // Syntax1 ... Syntax3: the styles text (empty: parser's own)
    QString languageName; // Syntax1 ... Syntax3: the configuration's Name
    bool withMacros = false; // Syntax1: the macro file enters the script
    // Syntax1: the macro file (stem.mac); Templates: the template file (stem.tpl);
    // PlugIns: the list's file name in pluginpath.
    QString file;
};

// The steps for one loaded configuration, as ReadConfigFile returned it.
QVector<TLoadStep> LoadConfigSteps(const TConfigResult &loaded);

// The plug-in list PlagInList names: the part before its first "." + ".pld".
QString PlugInListFileName(const QString &plagInList);

// Status and message texts of loading.
QString LoadConfigStatus(const QString &configFile); // "Load config: " + configfile
QString ConfigPanelText(const QString &configFile); // configfile in lower case
QString RecompileStatus(int syntax); // "Recompile main script", add_1, add_2
QString ScriptErrorText(int syntax); // "Error in script file. Syntax: " + k
inline constexpr char kLoadPlugInsStatus[] = "Load Plug-Ins";
inline constexpr char kConfigLoadedStatus[] = "Config loaded..";
inline constexpr int kDynamicItemHelpContext = 72; // quick-view and tool items

// Shortcut texts. A tool's text is "Shift+" (HotShift "1"), "Alt+" ("2") or HotShift itself,
// then "F" and HotKey; only Shift+F1 ... Shift+F12 and Alt+F1 ... Alt+F12 are shortcuts.
QString ToolShortcutText(const TToolRecord &tool); // as formed, e.g. "3F5"
QString ToolShortcut(const TToolRecord &tool); // "Shift+F5", or empty for none
// The tool's help item: "Ctrl+" + the tool's shortcut, e.g. Ctrl+Shift+F5; empty when the
// tool has no shortcut.
QString ToolHelpShortcut(const TToolRecord &tool);
// A shortcut text read from a file (quick view's n_hot): modifier words "Shift+", "Ctrl+",
// "Alt+" in any order and case, then a key name (A ... Z, 0 ... 9, F1 ... F24, BkSp, Tab,
// Enter, Esc, Space, PgUp, PgDn, End, Home, Left, Up, Right, Down, Ins, Del). Returns the
// same shortcut in Qt's portable text (for QKeySequence), or empty when it names no key.
QString ShortcutFromText(const QString &text);

// Captions and component names of what loading adds.
QString QuickViewButtonName(int n); // "SBQV" + "2" + n, n = 1 ... 5
QString ToolButtonName(int row); // "SBR" + "0" + row
QString ToolHelpButtonName(int row); // "SBR" + "1" + row
QString ToolHelpItemCaption(const QString &toolName); // "Help on " + name
QString ToolHelpButtonCaption(const QString &toolName); // "Help " + name
QString ButtonText(const QString &caption); // its first character

// File-dialog filters: a description and ";"-separated masks per entry.
struct TFileFilter {
    QString description;
    QString masks;
    bool operator==(const TFileFilter &) const = default;
};
// Open: the project entry, each syntax whose description and masks are both set (trimmed),
// the text files and all files. Save: the same without the project entry.
QVector<TFileFilter> OpenDialogFilters(const TConfig &config);
QVector<TFileFilter> SaveDialogFilters(const TConfig &config);
// "desc|masks|desc|masks", the form the configuration stores filters in.
QString FilterString(const QVector<TFileFilter> &filters);
// Qt's form of the filters, as the file dialogs get it (QtFilterFromPipes).
QString QtFilterString(const QVector<TFileFilter> &filters);

} // namespace keldo

// The configuration file of one tool chain: every key with its default and width, read and written.
#pragma once

#include "platform/profilefile.h"
#include "tools/toolrecord.h"

#include <QString>
#include <array>

namespace keldo
{

// Widths of the values that a loaded configuration keeps; longer text is cut.
inline constexpr int kConfigNameWidth = 80; // configfile and the other path globals
inline constexpr int kDefExtWidth = 3;
inline constexpr int kSyntaxMaskWidth = 40; // FileFilter12/22/32 as syntax masks
inline constexpr int kTreeStrWidth = 40;
inline constexpr int kBrDelimWidth = 5;
inline constexpr int kDelimetrWidth = 10;
inline constexpr int kExtractMacroWidth = 80;
inline constexpr int kHelpFileWidth = 80;
inline constexpr int kQuickViewWidth = 255;

inline constexpr int kSyntaxCount = 3;
inline constexpr int kTreeStrCount = 6;
inline constexpr int kQuickViewCount = 5;
inline constexpr int kHelpFileCount = 5;
inline constexpr int kMaxLoadedTools = 26; // what the main window builds
inline constexpr int kMaxDialogTools = 256; // what the configuration dialog lists

inline constexpr char kDefaultConfigFile[] = "default.cfg";
inline constexpr char kDefaultExcludeExt[] = "gif,jpg,bmp,png";
inline constexpr char kDefaultDelimetr[] = "\"<>";
inline constexpr char kDefaultProlog[] = "std.prl";
inline constexpr char kDefaultLang[] = "std.wrd";
inline constexpr char kDefaultEpilog[] = "std.epl";
inline constexpr char kDefaultToolBtn[] = "#def"; // the dialog's name for the default picture

// The three defining files of one syntax, names relative to configpath.
struct TSyntaxFiles {
    QString prolog; // *.PRL
    QString lang; // *.WRD
    QString epilog; // *.EPL
    bool AnyEmpty() const { return prolog.isEmpty() || lang.isEmpty() || epilog.isEmpty(); }
    bool operator==(const TSyntaxFiles &) const = default;
};

// FileFilterk1 (description) and FileFilterk2 (masks such as *.ASM;*.INC), read whole.
struct TFileType {
    QString description;
    QString masks;
    bool operator==(const TFileType &) const = default;
};

// One [QuickView] entry n: n_name, n_par, n_hot, n_btn.
struct TQuickViewEntry {
    QString name;
    QString par;
    QString hot; // shortcut text such as Ctrl+F9 (ShortcutFromText in config/loadconfig.h)
    QString btn; // picture in the buttons directory; empty: the first letter of the name
    bool InUse() const { return !name.isEmpty() && !par.isEmpty(); }
    bool operator==(const TQuickViewEntry &) const = default;
};

// A configuration as the loader keeps it. Defaults are those of a missing key; arrays are
// indexed from 0 (syntax 1 is index 0, quick-view entry 1 is index 0, help file 1st_Key is 0).
struct TConfig {
    // [General]
    QString Name;
    std::array<TFileType, kSyntaxCount> FileTypes;
    QString ExcludeExt = QString::fromLatin1(kDefaultExcludeExt);
    QString DefExt; // at most 3 characters
    bool AutoAll = false;
    std::array<QString, kTreeStrCount> TreeStr; // at most 40 characters each
    std::array<QString, kTreeStrCount> BrDelim; // at most 5 characters each
    QString Delimetr = QString::fromLatin1(kDefaultDelimetr); // the loader never leaves it empty
    bool Expanded = false;
    QString ExtractMacro; // at most 80 characters
    QString PlagInList;
    QString SearchDirs;
    int MaxErrorNum = 10;

    // [Editor]
    bool AutoSave = false;
    int AutoPeriod = 100; // seconds
    bool canHL = true;
    bool canId = true;
    std::array<QString, kSyntaxCount> Styles; // Styles, Styles1, Styles2

    // [Syntax], [Syntax1], [Syntax2] as written; a missing key reads as its std.* default.
    // The files a syntax is built from are SyntaxFilesFor(k).
    std::array<TSyntaxFiles, kSyntaxCount> Syntax { TSyntaxFiles { kDefaultProlog, kDefaultLang,
                                                        kDefaultEpilog },
        TSyntaxFiles { kDefaultProlog, kDefaultLang, kDefaultEpilog },
        TSyntaxFiles { kDefaultProlog, kDefaultLang, kDefaultEpilog } };

    std::array<TQuickViewEntry, kQuickViewCount> QuickView; // texts of at most 255 each
    std::array<QString, kHelpFileCount> HelpFiles; // 1st_Key ... 5st_Key, at most 80

    TToolTable Tools; // [ToolsList] and the tool sections

    // [Panels]
    bool TreeInTray = true; // Tree
    std::array<bool, 3> SpeedBarOnPage { true, true, true }; // SB1, SB2, SB3

    // Syntax mask k (1 ... 3): the first 40 characters of FileFilterk2.
    QString SyntaxMask(int k) const;
    std::array<QString, kSyntaxCount> SyntaxMasks() const;
    // The defining files syntax k (1 ... 3) is built from: [Syntax] for syntax 1; for 2 and 3
    // their own section, or all three files of [Syntax] when any of their names is empty.
    TSyntaxFiles SyntaxFilesFor(int k) const;
    // What the configuration dialog shows for syntax k: each empty name of [Syntax1] or
    // [Syntax2] replaced by the [Syntax] name of the same kind.
    TSyntaxFiles DialogSyntaxFiles(int k) const;
    // The auto-save timer's interval in milliseconds; 0 for a period that is not positive,
    // which leaves the timer stopped (a zero-interval timer would save without pause).
    int AutoSaveIntervalMs() const;
    bool AutoSaveTimerRuns() const { return AutoSave && AutoSaveIntervalMs() > 0; }

    bool operator==(const TConfig &) const;
};

// The loader cuts values to their widths and builds at most 26 tools. The configuration
// dialog sees the texts whole (up to the profile reader's 1023 characters), up to 256 tools,
// empty [Syntax1]/[Syntax2] names for missing keys, AutoPeriod 10 and Btn "#def" when missing.
enum class TConfigReadMode { Loader, Dialog };

// Reads a configuration from an open profile file. A missing file gives the defaults.
TConfig ReadConfig(const TProfileFile &file, TConfigReadMode mode = TConfigReadMode::Loader);

// The outcome of the first step of loading: which file was read and what to tell the user.
struct TConfigResult {
    TConfig config;
    bool found = false; // the named file exists
    QString configFile; // the name to keep as configfile: the given name, or default.cfg
    QString fullName; // the file read (it may not exist: then every key is its default)
    QString message; // information text for the user when the named file is missing
};

// "Config file " + name + " not found, use default!"
QString ConfigNotFoundText(const QString &configFile);

// Reads configpath + configfile given as one full name. When that file does not exist
// (looked up without regard to case), reads default.cfg of the same directory instead and
// returns the message to show; a missing default.cfg gives every key its default, silently.
TConfigResult ReadConfigFile(const QString &fullName);

// Writes a configuration as the configuration dialog saves it, through one profile file:
// other sections of the file ([Panels], the speed-bar layouts, old tool sections) stay.
// [ToolsList] and the section of every listed tool are erased before they are written again;
// [Syntax1] ([Syntax2]) gets empty names while FileFilter22 (FileFilter32) is empty; a
// quick-view entry without a name is written with an empty parameter.
// Tool names are checked first (ToolNameProblem); a bad one writes nothing.
TResult WriteConfigFile(const TConfig &config, const QString &fullName);
// The same into a profile file held in memory, without saving it.
TResult WriteConfigInto(const TConfig &config, TProfileFile &file);

// A value as it is written so that the reader gives it back unchanged: inside one more pair
// of double quotes when it has blanks at an end or is itself enclosed in quotes.
QString ProtectedValue(const QString &value);

// Why the tool at index can not be saved under its name, or empty when it can: empty,
// a "]" or line break (it would break the section header), a name of the configuration's own
// sections, or the name of an earlier tool (names are compared without regard to case).
QString ToolNameProblem(const TToolTable &tools, int index);

// Names of the configuration's own sections (tool names may not take them).
QStringList ReservedSectionNames();

// The side files of a configuration lie in configpath and take the part of the
// configuration's file name before its first "." (A51.cfg: A51.tpl, A51.mac).
QString ConfigStem(const QString &configFile);
QString TemplateFileName(const QString &configPath, const QString &configFile); // stem.tpl
QString MacroFileName(const QString &configPath, const QString &configFile); // stem.mac

} // namespace keldo

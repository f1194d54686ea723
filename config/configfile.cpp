// Reading and writing configuration files through the profile-file layer.
#include "config/configfile.h"

#include "platform/paths.h"

#include <QFileInfo>
#include <climits>

namespace keldo
{

namespace
{

    // ReadConfig, WriteConfigInto and ReservedSectionNames share these section names, so a change
    // here reaches all of them together. Files already saved under an old name would no longer be
    // found.
    const QString kGeneral = QStringLiteral("General");
    const QString kEditor = QStringLiteral("Editor");
    const QString kToolsList = QStringLiteral("ToolsList");
    const QString kHelpSystem = QStringLiteral("HelpSystem");
    const QString kQuickView = QStringLiteral("QuickView");
    const QString kPanels = QStringLiteral("Panels");

    // The index counts from 0, and the first section has no number: 0 gives "Syntax", 1 gives
    // "Syntax1". The TConfig methods that take k count from 1, so their k = 2 belongs to
    // "Syntax1".
    QString SyntaxSection(int index)
    {
        return index == 0 ? QStringLiteral("Syntax") : QStringLiteral("Syntax%1").arg(index);
    }

    QString StylesKey(int index)
    {
        return index == 0 ? QStringLiteral("Styles") : QStringLiteral("Styles%1").arg(index);
    }

    // The first digit is the file type counted from 1, the second the part: 1 for the description,
    // 2 for the masks. Index 0 with part 2 gives "FileFilter12".
    QString FileFilterKey(int index, int part)
    {
        return QStringLiteral("FileFilter%1%2").arg(index + 1).arg(part);
    }

    // The ending is "st" for every number, so index 1 gives "2st_Key". Reading and writing both
    // use this spelling, and existing files depend on it.
    QString HelpKey(int index)
    {
        return QStringLiteral("%1st_Key").arg(index + 1);
    }

    // Entry numbers start at 1 in the file: index 0 with "name" gives "1_name".
    QString QuickViewKey(int index, const char *what)
    {
        return QStringLiteral("%1_%2").arg(index + 1).arg(QLatin1String(what));
    }

    // Reads a text whole and keeps what fits its width (0: no width).
    class TReader
    {
    public:
        TReader(const TProfileFile &file, TConfigReadMode mode)
            : m_file(file)
            , m_mode(mode)
        {
        }

        QString Text(const QString &section, const QString &key, const QString &def = {},
            int width = 0) const
        {
            QString v = m_file.ReadString(section, key, def);
            // The cut comes after the default has been put in, so a default longer than the width
            // is shortened as well. Outside Loader mode the whole text is kept, so that the dialog
            // does not lose the end of a long value.
            if (width > 0 && m_mode == TConfigReadMode::Loader && v.size() > width)
                v.truncate(width);
            return v;
        }
        int Integer(const QString &section, const QString &key, int def) const
        {
            return m_file.ReadInteger(section, key, def);
        }
        bool Bool(const QString &section, const QString &key, bool def) const
        {
            return m_file.ReadBool(section, key, def);
        }
        bool Loader() const { return m_mode == TConfigReadMode::Loader; }

    private:
        // Only a reference is held, so the file must outlive the reader. ReadConfig keeps its
        // reader as a local and returns values, which lets ReadConfigFile pass a temporary file.
        const TProfileFile &m_file;
        TConfigReadMode m_mode;
    };

    TToolRecord ReadTool(const TReader &in, const QString &name)
    {
        // Every value of a tool is trimmed here, even when quotes in the file kept blanks at its
        // ends.
        auto key = [&](const char *k, const QString &def = {}) {
            return in.Text(name, QLatin1String(k), def).trimmed();
        };
        TToolRecord t;
        t.Title = name;
        t.Program = key("Program");
        t.WorkDir = key("WorkDir");
        t.Params = key("Params");
        t.Prefix = key("Prefix");
        t.Filter = key("Filter");
        t.FilterParam = key("FilterParam");
        t.FilterPrefix = key("FilterPrefix");
        t.HotKey = key("HotKey", QStringLiteral("0"));
        t.HotShift = key("HotShift", QStringLiteral("0"));
        // An empty key means the same as a missing one: no shortcut.
        if (t.HotKey.isEmpty())
            t.HotKey = QStringLiteral("0");
        if (t.HotShift.isEmpty())
            t.HotShift = QStringLiteral("0");
        t.Btn = key("Btn");
        // Outside Loader mode an empty picture name becomes the default one, so the dialog has an
        // entry to select; the loader keeps it empty.
        if (!in.Loader() && t.Btn.isEmpty())
            t.Btn = QString::fromLatin1(kDefaultToolBtn);
        t.Hlp = key("Hlp");
        return t;
    }

    // Compares field by field, exactly and with regard to case. A field added to TToolRecord must
    // be added here too, or a change to it will not make two configurations differ.
    bool SameTool(const TToolRecord &a, const TToolRecord &b)
    {
        return a.Title == b.Title && a.Program == b.Program && a.WorkDir == b.WorkDir
            && a.Params == b.Params && a.Prefix == b.Prefix && a.Filter == b.Filter
            && a.FilterParam == b.FilterParam && a.FilterPrefix == b.FilterPrefix
            && a.HotKey == b.HotKey && a.HotShift == b.HotShift && a.Btn == b.Btn && a.Hlp == b.Hlp;
    }

} // namespace

// The reader drops blanks around a value and one pair of enclosing quotes. A value that
// would lose something that way ('EXTERNAL' as a tree string, "; " as a delimiter) is
// written inside one more pair of double quotes, which the reader then removes.
QString ProtectedValue(const QString &v)
{
    if (v.isEmpty())
        return v;
    // A single quote character alone is no pair, hence the length check. The value 'EXTERNAL' with
    // its quotes is written as "'EXTERNAL'", and reading removes only the outer pair. Two
    // different quote characters at the ends do not count as enclosing.
    const bool quoted
        = v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front();
    if (quoted || v != v.trimmed())
        return u'"' + v + u'"';
    return v;
}

// Here k runs from 1 to kSyntaxCount; any other number gives an empty mask. The stored masks stay
// whole, only the returned text is cut to kSyntaxMaskWidth.
QString TConfig::SyntaxMask(int k) const
{
    if (k < 1 || k > kSyntaxCount)
        return {};
    return FileTypes[k - 1].masks.left(kSyntaxMaskWidth);
}

std::array<QString, kSyntaxCount> TConfig::SyntaxMasks() const
{
    // The entries are listed by hand. If kSyntaxCount grew, the new places would silently stay
    // empty until they were added here.
    return { SyntaxMask(1), SyntaxMask(2), SyntaxMask(3) };
}

TSyntaxFiles TConfig::SyntaxFilesFor(int k) const
{
    if (k < 1 || k > kSyntaxCount)
        return {};
    const TSyntaxFiles &own = Syntax[k - 1];
    // It is all or nothing: one empty name replaces the whole set by that of the first syntax, so
    // files of two syntaxes are never mixed. If syntax 2 has a prolog and an epilog but no lang,
    // all three names come from syntax 1. Syntax 1 itself is returned even with empty names.
    if (k > 1 && own.AnyEmpty())
        return Syntax[0];
    return own;
}

// Fills each empty name on its own, unlike SyntaxFilesFor. If syntax 2 lacks only its lang, it
// keeps its prolog and epilog and takes just the lang of syntax 1. The work is done on a copy, so
// the stored names stay as they were read.
TSyntaxFiles TConfig::DialogSyntaxFiles(int k) const
{
    if (k < 1 || k > kSyntaxCount)
        return {};
    TSyntaxFiles f = Syntax[k - 1];
    const TSyntaxFiles &main = Syntax[0];
    if (f.prolog.isEmpty())
        f.prolog = main.prolog;
    if (f.lang.isEmpty())
        f.lang = main.lang;
    if (f.epilog.isEmpty())
        f.epilog = main.epilog;
    return f;
}

int TConfig::AutoSaveIntervalMs() const
{
    if (AutoPeriod <= 0)
        return 0;
    // The limit is tested before the multiplication, because overflow of a signed int is
    // undefined. With a 32-bit int, 2147483 still gives 2147483000, while 2147484 gives INT_MAX.
    return AutoPeriod > INT_MAX / 1000 ? INT_MAX : AutoPeriod * 1000;
}

bool TConfig::operator==(const TConfig &o) const
{
    // Equal sizes are settled first, since the loop below uses the same index in both tables. The
    // order of the tools counts as a difference.
    if (Tools.size() != o.Tools.size())
        return false;
    for (qsizetype i = 0; i < Tools.size(); ++i)
        if (!SameTool(Tools[i], o.Tools[i]))
            return false;
    // A new member of TConfig must be added to this list, or configurations that differ only in it
    // will compare equal.
    return Name == o.Name && FileTypes == o.FileTypes && ExcludeExt == o.ExcludeExt
        && DefExt == o.DefExt && AutoAll == o.AutoAll && TreeStr == o.TreeStr
        && BrDelim == o.BrDelim && Delimetr == o.Delimetr && Expanded == o.Expanded
        && ExtractMacro == o.ExtractMacro && PlagInList == o.PlagInList
        && SearchDirs == o.SearchDirs && MaxErrorNum == o.MaxErrorNum && AutoSave == o.AutoSave
        && AutoPeriod == o.AutoPeriod && canHL == o.canHL && canId == o.canId && Styles == o.Styles
        && Syntax == o.Syntax && QuickView == o.QuickView && HelpFiles == o.HelpFiles
        && TreeInTray == o.TreeInTray && SpeedBarOnPage == o.SpeedBarOnPage;
}

// The mode decides how gaps are treated. Loader mode cuts texts to their widths and fills in
// working defaults; the other mode stays closer to what the file holds, so the dialog can show it.
// The two modes also differ in the default AutoPeriod and in the number of tools read.
TConfig ReadConfig(const TProfileFile &file, TConfigReadMode mode)
{
    const TReader in(file, mode);
    TConfig c;

    c.Name = in.Text(kGeneral, QStringLiteral("Name"));
    for (int k = 0; k < kSyntaxCount; ++k) {
        c.FileTypes[k].description = in.Text(kGeneral, FileFilterKey(k, 1));
        c.FileTypes[k].masks = in.Text(kGeneral, FileFilterKey(k, 2));
    }
    c.ExcludeExt
        = in.Text(kGeneral, QStringLiteral("ExcludeExt"), QString::fromLatin1(kDefaultExcludeExt));
    c.DefExt = in.Text(kGeneral, QStringLiteral("DefExt"), {}, kDefExtWidth);
    c.AutoAll = in.Bool(kGeneral, QStringLiteral("AutoAll"), false);
    for (int i = 0; i < kTreeStrCount; ++i) {
        c.TreeStr[i] = in.Text(kGeneral, QStringLiteral("TreeStr%1").arg(i), {}, kTreeStrWidth);
        c.BrDelim[i] = in.Text(kGeneral, QStringLiteral("BrDelim%1").arg(i), {}, kBrDelimWidth);
    }
    c.Delimetr = in.Text(kGeneral, QStringLiteral("Delimetr"),
        QString::fromLatin1(kDefaultDelimetr), kDelimetrWidth);
    // The dialog shows an empty value as it is; the loader uses the three default characters.
    if (c.Delimetr.isEmpty() && in.Loader())
        c.Delimetr = QString::fromLatin1(kDefaultDelimetr);
    c.Expanded = in.Bool(kGeneral, QStringLiteral("Expanded"), false);
    c.ExtractMacro = in.Text(kGeneral, QStringLiteral("ExtractMacro"), {}, kExtractMacroWidth);
    c.PlagInList = in.Text(kGeneral, QStringLiteral("PlagInList"));
    c.SearchDirs = in.Text(kGeneral, QStringLiteral("SearchDirs"));
    c.MaxErrorNum = in.Integer(kGeneral, QStringLiteral("MaxErrorNum"), 10);

    c.AutoSave = in.Bool(kEditor, QStringLiteral("AutoSave"), false);
    // A missing period depends on the mode: 100 for the loader, 10 for the dialog.
    c.AutoPeriod = in.Integer(kEditor, QStringLiteral("AutoPeriod"), in.Loader() ? 100 : 10);
    c.canHL = in.Bool(kEditor, QStringLiteral("canHL"), true);
    c.canId = in.Bool(kEditor, QStringLiteral("canId"), true);
    for (int k = 0; k < kSyntaxCount; ++k)
        c.Styles[k] = in.Text(kEditor, StylesKey(k));

    for (int k = 0; k < kSyntaxCount; ++k) {
        // The dialog shows what [Syntax1]/[Syntax2] hold; the loader reads the std defaults.
        const bool withDefaults = k == 0 || in.Loader();
        // Without defaults a missing name stays empty, which lets DialogSyntaxFiles see the gap
        // and fill it from the first syntax.
        auto def = [&](const char *d) { return withDefaults ? QString::fromLatin1(d) : QString(); };
        const QString s = SyntaxSection(k);
        c.Syntax[k].prolog = in.Text(s, QStringLiteral("prolog"), def(kDefaultProlog));
        c.Syntax[k].lang = in.Text(s, QStringLiteral("lang"), def(kDefaultLang));
        c.Syntax[k].epilog = in.Text(s, QStringLiteral("epilog"), def(kDefaultEpilog));
    }

    for (int n = 0; n < kQuickViewCount; ++n) {
        TQuickViewEntry &e = c.QuickView[n];
        e.name = in.Text(kQuickView, QuickViewKey(n, "name"), {}, kQuickViewWidth);
        e.par = in.Text(kQuickView, QuickViewKey(n, "par"), {}, kQuickViewWidth);
        e.hot = in.Text(kQuickView, QuickViewKey(n, "hot"), {}, kQuickViewWidth);
        e.btn = in.Text(kQuickView, QuickViewKey(n, "btn"), {}, kQuickViewWidth);
    }

    for (int i = 0; i < kHelpFileCount; ++i)
        c.HelpFiles[i] = in.Text(kHelpSystem, HelpKey(i), {}, kHelpFileWidth);

    const int maxTools = in.Loader() ? kMaxLoadedTools : kMaxDialogTools;
    for (int k = 1; k <= maxTools; ++k) {
        const QString name = in.Text(kToolsList, QString::number(k)).trimmed();
        // The list ends at the first missing or empty number. With the keys 1, 2 and 4 only two
        // tools are read, which is why WriteConfigInto numbers them without gaps.
        if (name.isEmpty())
            break;
        c.Tools.push_back(ReadTool(in, name));
    }

    c.TreeInTray = in.Bool(kPanels, QStringLiteral("Tree"), true);
    for (int i = 0; i < 3; ++i)
        c.SpeedBarOnPage[i] = in.Bool(kPanels, QStringLiteral("SB%1").arg(i + 1), true);
    return c;
}

QString ConfigNotFoundText(const QString &configFile)
{
    return QStringLiteral("Config file ") + configFile + QStringLiteral(" not found, use default!");
}

// Falls back to the default configuration file in the same directory when the wanted one is
// missing. In that case found stays false and message is set, even if the default file exists and
// is read.
TConfigResult ReadConfigFile(const QString &fullName)
{
    TConfigResult r;
    r.configFile = FileNamePart(fullName);
    const QString resolved = ResolveExistingPath(fullName);
    if (!resolved.isEmpty() && QFileInfo(resolved).isFile()) {
        r.found = true;
        r.fullName = resolved;
    } else {
        // The message is built before configFile is replaced, so it names the file that was asked
        // for and not the default one.
        r.message = ConfigNotFoundText(r.configFile);
        r.configFile = QString::fromLatin1(kDefaultConfigFile);
        r.fullName = ResolvePathOrSelf(DirectoryPart(fullName) + r.configFile);
    }
    // Only a regular file is read: a directory of that name counts as missing.
    if (QFileInfo(r.fullName).isFile())
        r.config = ReadConfig(TProfileFile(r.fullName));
    // If the default file is missing as well, config keeps the values it was constructed with,
    // because ReadConfig never runs.
    return r;
}

// WriteConfigInto erases the section named after each tool, so a tool called Editor would wipe out
// the editor settings. A section added to the file format must be listed here too. The syntax
// sections are spelled out and do not follow kSyntaxCount.
QStringList ReservedSectionNames()
{
    return { kGeneral, kEditor, QStringLiteral("Syntax"), QStringLiteral("Syntax1"),
        QStringLiteral("Syntax2"), kToolsList, kHelpSystem, kQuickView, kPanels,
        QStringLiteral("TMainWindowSB1"), QStringLiteral("TMainWindowSB2"),
        QStringLiteral("TMainWindowSB3") };
}

// Looks only at the rows before index, so a pass over the whole table compares each pair once and
// reports the later of two equal names. An index outside the table gives no problem.
QString ToolNameProblem(const TToolTable &tools, int index)
{
    if (index < 0 || index >= tools.size())
        return {};
    const QString name = tools[index].Title.trimmed();
    if (name.isEmpty())
        return QStringLiteral("A tool has no name");
    // This is looser than ToolTitleProblem: an opening bracket is refused only at the start, and
    // an equals sign passes.
    if (name.contains(u']') || name.contains(u'\n') || name.contains(u'\r')
        || name.startsWith(u'['))
        return QStringLiteral("The tool name %1 holds a character a section name cannot hold")
            .arg(name);
    if (ReservedSectionNames().contains(name, Qt::CaseInsensitive))
        return QStringLiteral("The tool name %1 is the name of a configuration section").arg(name);
    for (int i = 0; i < index; ++i)
        if (tools[i].Title.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("The tool name %1 is used twice").arg(name);
    return {};
}

TResult WriteConfigFile(const TConfig &c, const QString &fullName)
{
    TProfileFile f(ResolvePathOrSelf(fullName));
    // Save is reached only when the tool names were accepted, so a refused configuration does not
    // touch the file on disk.
    if (TResult r = WriteConfigInto(c, f); !r)
        return r;
    return f.Save();
}

TResult WriteConfigInto(const TConfig &c, TProfileFile &f)
{
    // All names are checked before the first write, so a refused table leaves the profile file
    // unchanged. The erasing further down relies on this, as it needs names that are unique and
    // not reserved.
    for (int i = 0; i < c.Tools.size(); ++i) {
        const QString problem = ToolNameProblem(c.Tools, i);
        if (!problem.isEmpty())
            return TResult::Error(problem);
    }

    // Texts go through ProtectedValue so that they read back the same; the numbers and flags below
    // need no quotes and are written directly.
    auto text = [&](const QString &s, const QString &k, const QString &v) {
        f.WriteString(s, k, ProtectedValue(v));
    };

    text(kGeneral, QStringLiteral("Name"), c.Name);
    for (int k = 0; k < kSyntaxCount; ++k) {
        text(kGeneral, FileFilterKey(k, 1), c.FileTypes[k].description);
        text(kGeneral, FileFilterKey(k, 2), c.FileTypes[k].masks);
    }
    text(kGeneral, QStringLiteral("ExcludeExt"), c.ExcludeExt);
    text(kGeneral, QStringLiteral("DefExt"), c.DefExt);
    f.WriteBool(kGeneral, QStringLiteral("AutoAll"), c.AutoAll);
    for (int i = 0; i < kTreeStrCount; ++i) {
        text(kGeneral, QStringLiteral("TreeStr%1").arg(i), c.TreeStr[i]);
        text(kGeneral, QStringLiteral("BrDelim%1").arg(i), c.BrDelim[i]);
    }
    text(kGeneral, QStringLiteral("Delimetr"), c.Delimetr);
    f.WriteBool(kGeneral, QStringLiteral("Expanded"), c.Expanded);
    text(kGeneral, QStringLiteral("ExtractMacro"), c.ExtractMacro);
    text(kGeneral, QStringLiteral("PlagInList"), c.PlagInList);
    text(kGeneral, QStringLiteral("SearchDirs"), c.SearchDirs);
    f.WriteInteger(kGeneral, QStringLiteral("MaxErrorNum"), c.MaxErrorNum);

    f.WriteBool(kEditor, QStringLiteral("AutoSave"), c.AutoSave);
    f.WriteInteger(kEditor, QStringLiteral("AutoPeriod"), c.AutoPeriod);
    f.WriteBool(kEditor, QStringLiteral("canHL"), c.canHL);
    f.WriteBool(kEditor, QStringLiteral("canId"), c.canId);
    for (int k = 0; k < kSyntaxCount; ++k)
        text(kEditor, StylesKey(k), c.Styles[k]);

    for (int k = 0; k < kSyntaxCount; ++k) {
        // A syntax without masks is off: its names are written empty.
        const bool on = k == 0 || !c.FileTypes[k].masks.isEmpty();
        const QString s = SyntaxSection(k);
        text(s, QStringLiteral("prolog"), on ? c.Syntax[k].prolog : QString());
        text(s, QStringLiteral("lang"), on ? c.Syntax[k].lang : QString());
        text(s, QStringLiteral("epilog"), on ? c.Syntax[k].epilog : QString());
    }

    // Without this, a shorter list would leave old numbers behind. After going from five tools to
    // three, the keys 4 and 5 would still be there, and ReadConfig would load them again.
    f.EraseSection(kToolsList);
    for (int i = 0; i < c.Tools.size(); ++i) {
        const TToolRecord &t = c.Tools[i];
        // ReadConfig trims the listed name before it looks up the section, so the list entry and
        // the section must both use the trimmed title.
        const QString name = t.Title.trimmed();
        text(kToolsList, QString::number(i + 1), name);
        // The tool's section is rebuilt from nothing, so keys in it that are not written below are
        // lost.
        f.EraseSection(name);
        text(name, QStringLiteral("Program"), t.Program);
        text(name, QStringLiteral("WorkDir"), t.WorkDir);
        text(name, QStringLiteral("Params"), t.Params);
        text(name, QStringLiteral("Prefix"), t.Prefix);
        text(name, QStringLiteral("Filter"), t.Filter);
        text(name, QStringLiteral("FilterParam"), t.FilterParam);
        text(name, QStringLiteral("FilterPrefix"), t.FilterPrefix);
        text(name, QStringLiteral("HotKey"), t.HotKey);
        text(name, QStringLiteral("HotShift"), t.HotShift);
        text(name, QStringLiteral("Btn"), t.Btn);
        text(name, QStringLiteral("Hlp"), t.Hlp);
    }

    for (int i = 0; i < kHelpFileCount; ++i)
        text(kHelpSystem, HelpKey(i), c.HelpFiles[i]);

    for (int n = 0; n < kQuickViewCount; ++n) {
        const TQuickViewEntry &e = c.QuickView[n];
        text(kQuickView, QuickViewKey(n, "name"), e.name);
        // Without a name the par value is written empty, while hot and btn are kept.
        text(kQuickView, QuickViewKey(n, "par"), e.name.isEmpty() ? QString() : e.par);
        text(kQuickView, QuickViewKey(n, "hot"), e.hot);
        text(kQuickView, QuickViewKey(n, "btn"), e.btn);
    }
    return {};
}

// Cuts at the first dot and not the last: prog.old.cfg gives "prog". A name that begins with a dot
// gives an empty stem.
QString ConfigStem(const QString &configFile)
{
    const QString name = FileNamePart(configFile);
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

// The path may come with or without a trailing separator. Only the stem counts, so prog.a.cfg and
// prog.b.cfg in one directory share the file prog.tpl.
QString TemplateFileName(const QString &configPath, const QString &configFile)
{
    return ResolvePathOrSelf(
        WithTrailingSep(configPath) + ConfigStem(configFile) + QStringLiteral(".tpl"));
}

// Follows the same rule as TemplateFileName, so the macros lie beside the templates under the same
// stem.
QString MacroFileName(const QString &configPath, const QString &configFile)
{
    return ResolvePathOrSelf(
        WithTrailingSep(configPath) + ConfigStem(configFile) + QStringLiteral(".mac"));
}

} // namespace keldo

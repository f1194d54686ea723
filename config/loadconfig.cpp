// The data the main window follows when it loads a configuration.
#include "config/loadconfig.h"

#include "platform/filefilter.h"
#include "platform/paths.h"

#include <QStringList>

namespace keldo
{

namespace
{

    struct TKeyName {
        const char *vcl; // the name as a configuration writes it
        const char *qt; // Qt's portable name of the same key
    };

    constexpr TKeyName kNamedKeys[] = {
        { "BkSp", "Backspace" },
        { "Tab", "Tab" },
        { "Enter", "Return" },
        { "Esc", "Esc" },
        { "Space", "Space" },
        { "PgUp", "PgUp" },
        { "PgDn", "PgDown" },
        { "End", "End" },
        { "Home", "Home" },
        { "Left", "Left" },
        { "Up", "Up" },
        { "Right", "Right" },
        { "Down", "Down" },
        { "Ins", "Ins" },
        { "Del", "Del" },
    };

    // Qt's portable name of a key named as a configuration names it, or empty.
    QString QtKeyName(const QString &name)
    {
        // A single character is settled here, so "F" alone is the letter key and never reaches the
        // function-key test below. Anything but a Latin letter or a digit gives an empty name.
        if (name.size() == 1) {
            const QChar c = name[0].toUpper();
            if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
                return QString(c);
            return {};
        }
        // A name that begins with F but has no valid number falls through to the table and ends as
        // empty if it is not listed there.
        if (name.size() >= 2 && (name[0] == u'F' || name[0] == u'f')) {
            bool ok = false;
            const int n = name.mid(1).toInt(&ok);
            // "F05" or "F+5" is no key name.
            if (ok && n >= 1 && n <= 24 && QString::number(n) == name.mid(1))
                return QStringLiteral("F%1").arg(n);
        }
        for (const TKeyName &k : kNamedKeys)
            if (name.compare(QLatin1String(k.vcl), Qt::CaseInsensitive) == 0)
                return QLatin1String(k.qt);
        return {};
    }

    TFileFilter ProjectFilter()
    {
        return { QStringLiteral("Project Files (*.PRO)"), QStringLiteral("*.PRO") };
    }

    // A file type enters only when both its description and its masks hold text after trimming, so
    // the position of a filter in the list need not equal its number in the configuration. The
    // text and all-files filters come last, which keeps the list from being empty.
    QVector<TFileFilter> FiltersAfterProject(const TConfig &c)
    {
        QVector<TFileFilter> out;
        for (const TFileType &t : c.FileTypes) {
            const QString d = t.description.trimmed();
            const QString m = t.masks.trimmed();
            if (!d.isEmpty() && !m.isEmpty())
                out.push_back({ d, m });
        }
        out.push_back({ QStringLiteral("Text Files(TXT,ME,LST,INI,JRN,DIZ)"),
            QStringLiteral("*.TXT;*.ME;*.LST;*.INI;*.JRN;*.DIZ") });
        out.push_back({ QStringLiteral("All Files (*.*)"), QStringLiteral("*.*") });
        return out;
    }

} // namespace

// The name is cut at its first dot, not its last: "plug.v2.txt" gives "plug.pld". A name without a
// dot just gets the ending added.
QString PlugInListFileName(const QString &plagInList)
{
    const qsizetype dot = plagInList.indexOf(u'.');
    return (dot < 0 ? plagInList : plagInList.left(dot)) + QStringLiteral(".pld");
}

QString LoadConfigStatus(const QString &configFile)
{
    return QStringLiteral("Load config: ") + configFile;
}

QString ConfigPanelText(const QString &configFile)
{
    return configFile.toLower();
}

QString RecompileStatus(int syntax)
{
    switch (syntax) {
    case 1:
        return QStringLiteral("Recompile main script");
    case 2:
        return QStringLiteral("Recompile add_1 script");
    case 3:
        return QStringLiteral("Recompile add_2 script");
    default:
        return {};
    }
}

QString ScriptErrorText(int syntax)
{
    return QStringLiteral("Error in script file. Syntax: %1").arg(syntax);
}

// Nothing is loaded here. The result is the ordered plan of the load, with the texts, file names
// and conditions that each step needs already worked out from the configuration. Steps that do not
// apply stay in the list with runs set to false, so the sequence is the same for each
// configuration.
QVector<TLoadStep> LoadConfigSteps(const TConfigResult &loaded)
{
    const TConfig &c = loaded.config;
    const QString configPath = DirectoryPart(loaded.fullName);
    QVector<TLoadStep> steps;
    // The returned reference points into the vector, and the next add may move the elements. Each
    // step must therefore be filled in completely before another one is added.
    auto add = [&](TLoadStepId id) -> TLoadStep & {
        TLoadStep s;
        s.id = id;
        s.number = static_cast<int>(id);
        steps.push_back(s);
        return steps.back();
    };

    // This step has work only when the named file was missing, and its message then tells the user
    // about the default.
    TLoadStep &check = add(TLoadStepId::CheckFile);
    check.runs = !loaded.found;
    check.message = loaded.message;

    TLoadStep &name = add(TLoadStepId::ShowName);
    name.status = LoadConfigStatus(loaded.configFile);
    name.configPanel = ConfigPanelText(loaded.configFile);

    add(TLoadStepId::RemoveDynamic);
    add(TLoadStepId::ReadGeneral);

    bool anyQuickView = false;
    for (const TQuickViewEntry &e : c.QuickView)
        anyQuickView = anyQuickView || e.InUse();
    // One entry with both a name and a parameter is enough to make this step run.
    add(TLoadStepId::QuickView).runs = anyQuickView;

    add(TLoadStepId::FileDialogs);
    add(TLoadStepId::ReadTree);
    add(TLoadStepId::Editor);

    for (int k = 1; k <= kSyntaxCount; ++k) {
        // The step is computed from k, which requires the three syntax values of TLoadStepId to be
        // consecutive and in order.
        const int id = static_cast<int>(TLoadStepId::Syntax1) + k - 1;
        TLoadStep &s = add(static_cast<TLoadStepId>(id));
        s.status = RecompileStatus(k);
        s.errorText = ScriptErrorText(k);
        // Syntax 2 or 3 with an incomplete section receives the files of the main syntax here, so
        // the step always carries the resolved names, not those written in the file.
        s.syntax = c.SyntaxFilesFor(k);
        s.styles = c.Styles[k - 1];
        s.languageName = c.Name;
        // Only the main syntax gets the macro file. With A51.cfg loaded, its step names A51.mac in
        // the directory of the file that was read.
        s.withMacros = k == 1;
        if (s.withMacros)
            s.file = MacroFileName(configPath, loaded.configFile);
    }

    TLoadStep &templates = add(TLoadStepId::Templates);
    templates.file = TemplateFileName(configPath, loaded.configFile);
    // The template file is optional: without it the step is skipped, and the lookup ignores case.
    templates.runs = FileExistsCI(templates.file);
    add(TLoadStepId::Tools).runs = !c.Tools.isEmpty();
    add(TLoadStepId::HelpFiles);

    TLoadStep &plugins = add(TLoadStepId::PlugIns);
    plugins.runs = !c.PlagInList.isEmpty();
    // Without a plug-in list, the status and file stay unset, so an empty name is not turned into
    // a bare ".pld".
    if (plugins.runs) {
        plugins.status = QString::fromLatin1(kLoadPlugInsStatus);
        plugins.file = PlugInListFileName(c.PlagInList);
    }

    add(TLoadStepId::Panels);

    TLoadStep &finish = add(TLoadStepId::Finish);
    finish.status = QString::fromLatin1(kConfigLoadedStatus);
    finish.configPanel = ConfigPanelText(loaded.configFile);
    return steps;
}

// The codes "1" and "2" become modifier names, and any other HotShift text is put in front
// unchanged. HotShift "1" with HotKey "5" gives "Shift+F5". Nothing is validated here, so the text
// may not be a usable shortcut; ToolShortcut does that check.
QString ToolShortcutText(const TToolRecord &tool)
{
    QString shift = tool.HotShift;
    if (shift == QLatin1String("1"))
        shift = QStringLiteral("Shift+");
    else if (shift == QLatin1String("2"))
        shift = QStringLiteral("Alt+");
    return shift + u'F' + tool.HotKey;
}

QString ToolShortcut(const TToolRecord &tool)
{
    if (tool.HotShift != QLatin1String("1") && tool.HotShift != QLatin1String("2"))
        return {};
    bool ok = false;
    const int key = tool.HotKey.toInt(&ok);
    // Comparing the number's own text with the field accepts only the plain form: "5" passes,
    // while "05" and "+5" do not. The range is F1 to F12.
    if (!ok || key < 1 || key > 12 || QString::number(key) != tool.HotKey)
        return {};
    return ToolShortcutText(tool);
}

// The help shortcut is the tool's own with Ctrl added, for example "Ctrl+Shift+F5". A tool without
// a valid shortcut gets none for its help either.
QString ToolHelpShortcut(const TToolRecord &tool)
{
    const QString s = ToolShortcut(tool);
    return s.isEmpty() ? QString() : QStringLiteral("Ctrl+") + s;
}

// Modifiers are stripped from the front in whatever order and case they are written, then put back
// in one fixed order before the key. "shift+ctrl+f9" becomes "Ctrl+Shift+F9". An unknown key makes
// the whole result empty, even when modifiers were recognised.
QString ShortcutFromText(const QString &text)
{
    QString rest = text.trimmed();
    bool ctrl = false, alt = false, shift = false;
    // One pass tests the words in a fixed order, so "Alt+Ctrl+F9" needs a second pass to find Ctrl
    // after Alt is gone. The loop ends because each further pass requires that the text became
    // shorter. A repeated modifier only sets its flag again.
    for (bool more = true; more;) {
        more = false;
        struct {
            const char *word;
            bool *flag;
        } const mods[] = { { "Shift+", &shift }, { "Ctrl+", &ctrl }, { "Alt+", &alt } };
        for (const auto &m : mods) {
            const QLatin1String w(m.word);
            // The strict size test keeps at least one character for the key, so "Ctrl+" alone is
            // not stripped and fails as a key name.
            if (rest.size() > w.size() && rest.startsWith(w, Qt::CaseInsensitive)) {
                *m.flag = true;
                rest = rest.mid(w.size());
                more = true;
            }
        }
    }
    const QString key = QtKeyName(rest);
    if (key.isEmpty())
        return {};
    QString out;
    if (ctrl)
        out += QStringLiteral("Ctrl+");
    if (alt)
        out += QStringLiteral("Alt+");
    if (shift)
        out += QStringLiteral("Shift+");
    return out + key;
}

// The number is appended to a fixed prefix, so entry 3 gives "SBQV23". ToolButtonName and
// ToolHelpButtonName work alike, and their differing prefixes keep the two buttons of one row
// apart.
QString QuickViewButtonName(int n)
{
    return QStringLiteral("SBQV2%1").arg(n);
}

QString ToolButtonName(int row)
{
    return QStringLiteral("SBR0%1").arg(row);
}

QString ToolHelpButtonName(int row)
{
    return QStringLiteral("SBR1%1").arg(row);
}

QString ToolHelpItemCaption(const QString &toolName)
{
    return QStringLiteral("Help on ") + toolName;
}

QString ToolHelpButtonCaption(const QString &toolName)
{
    return QStringLiteral("Help ") + toolName;
}

// An empty caption gives an empty text.
QString ButtonText(const QString &caption)
{
    return caption.left(1);
}

// The project filter comes first here, and the rest is the same list that SaveDialogFilters
// returns, so both dialogs offer the configured types in the same order.
QVector<TFileFilter> OpenDialogFilters(const TConfig &config)
{
    QVector<TFileFilter> out { ProjectFilter() };
    out += FiltersAfterProject(config);
    return out;
}

QVector<TFileFilter> SaveDialogFilters(const TConfig &config)
{
    return FiltersAfterProject(config);
}

// Descriptions and masks alternate, separated by "|", as in "All Files (*.*)|*.*". An empty list
// gives an empty string.
QString FilterString(const QVector<TFileFilter> &filters)
{
    QStringList parts;
    for (const TFileFilter &f : filters)
        parts << f.description << f.masks;
    return parts.join(u'|');
}

QString QtFilterString(const QVector<TFileFilter> &filters)
{
    return QtFilterFromPipes(FilterString(filters));
}

} // namespace keldo

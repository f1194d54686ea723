// LoadConfig: a configuration file applied to the window, step by step: filters, editor
// switches, the three syntaxes, templates, tools, help and quick-view entries.
#include "shell/tmainwindow.h"

#include "config/configfile.h"
#include "config/loadconfig.h"
#include "config/syntaxoffile.h"
#include "editing/syntaxscript.h"
#include "editing/ui/teditwindow.h"
#include "editing/ui/tsyntaxlexer.h"
#include "editing/ui/tsyntaxmemo.h"
#include "editing/ui/tsyntaxmemoparser.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "shell/core/globals.h"
#include "shell/layout/layoutstore.h"
#include "shell/layout/tbardocking.h"
#include "shell/layout/tspeedbar.h"
#include "shell/layout/ttray.h"
#include "shell/panels/tmpanel.h"
#include "shell/tactiontable.h"
#include "tools/macroexpand.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QToolBar>

namespace keldo
{

// Creates the parsers and applies a configuration file to the window. LoadConfig reads the file
// once, turns the result into a list of steps and passes those that run to ApplyLoadStep. The
// steps fill m_config and m_docConfig, recompile the first three parsers and build the tool, tool
// help and quick view commands. These commands are collected in m_dynamicActions so that the next
// load can delete them before adding its own. CreateParsers has to run before the first load,
// because the syntax steps use the parser objects without a check.
void TMainWindow::CreateParsers()
{
    for (int i = 0; i < 3; ++i)
        m_parsers[i] = new TSyntaxMemoParser(this);
    // Slots 4 and 5 have fixed kinds. The syntax steps of a load give scripts only to slots 1 to
    // 3.
    m_parsers[3] = new TSyntaxMemoParser(TSyntaxMemoParser::PlainText, this);
    m_parsers[4] = new TSyntaxMemoParser(TSyntaxMemoParser::Html, this);
    // Each memo gets its own lexer from every shared parser. Slots count from 1 and the array from
    // 0, so slot 5 takes m_parsers[4].
    m_parserSetup = [this](TSyntaxMemo *sm) {
        for (int slot = 1; slot <= 5; ++slot)
            sm->SetParser(slot, m_parsers[slot - 1]->CreateLexer(sm));
    };
}

// A slot outside 1 to 5 gives null, so callers have to check the result.
TSyntaxMemoParser *TMainWindow::Parser(int slot) const
{
    return slot >= 1 && slot <= 5 ? m_parsers[slot - 1] : nullptr;
}

// Deleting a QAction also takes it out of the menus and widgets that show it. The list is emptied
// straight after, since its pointers are then dead.
void TMainWindow::RemoveDynamicEntries()
{
    for (QAction *a : std::as_const(m_dynamicActions))
        delete a;
    m_dynamicActions.clear();
    for (int section = 0; section < m_sb2->SectionCount(); ++section)
        m_sb2->ClearSection(section);
}

// The item is recorded in m_dynamicActions, which is what makes it disappear at the next load. An
// entry added to the menu directly would survive and pile up.
QAction *TMainWindow::AddDynamicItem(
    QMenu *menu, const QString &caption, int tag, const QString &shortcut)
{
    QAction *a = menu->addAction(caption);
    a->setProperty("tag", tag);
    a->setShortcutContext(Qt::ApplicationShortcut);
    // This only registers the wanted key; LoadConfig calls DistributeCommandKeys once all the
    // entries exist.
    SetCommandKeys(a, shortcut);
    m_dynamicActions << a;
    return a;
}

namespace
{

    // Unused entries are skipped but the others keep their own number. With entries 1 and 3 in use
    // the tags are 1 and 3, and QuickViewClick(3) reads QuickView[2].
    QList<TDynamicCommand> QuickViewCommands(const TConfig &c)
    {
        QList<TDynamicCommand> out;
        for (int n = 1; n <= kQuickViewCount; ++n) {
            const TQuickViewEntry &e = c.QuickView[n - 1];
            if (e.InUse())
                out.append({ TDynamicCommand::QuickView, e.name, n, ShortcutFromText(e.hot),
                    QStringLiteral("Quick View"), QuickViewButtonName(n), e.name, e.btn });
        }
        return out;
    }

    // Tags here are rows from 0, unlike the quick view numbers from 1. A tool with a help entry
    // yields two commands with the same row, told apart by their menu kind. Rows from
    // kMaxLoadedTools on are ignored.
    QList<TDynamicCommand> ToolCommands(const TConfig &c)
    {
        QList<TDynamicCommand> out;
        for (int row = 0; row < c.Tools.size() && row < kMaxLoadedTools; ++row) {
            const TToolRecord &t = c.Tools[row];
            out.append({ TDynamicCommand::Tool, t.Title, row, ToolShortcut(t),
                QStringLiteral("Tools"), ToolButtonName(row), t.Title, t.Btn });
            if (!t.Hlp.isEmpty())
                out.append({ TDynamicCommand::ToolHelp, ToolHelpItemCaption(t.Title), row,
                    ToolHelpShortcut(t), QStringLiteral("Help"), ToolHelpButtonName(row),
                    ToolHelpButtonCaption(t.Title), t.Btn });
        }
        return out;
    }

} // namespace

// One description becomes a menu item and a tools bar button, both connected to the same function.
// The QuickView1 item has to exist with a submenu before this runs.
void TMainWindow::AddDynamicCommand(const TDynamicCommand &d, const std::function<void()> &run)
{
    QMenu *menu = d.menu == TDynamicCommand::QuickView
        ? m_items.value(QStringLiteral("QuickView1"))->menu()
        : d.menu == TDynamicCommand::Tool ? m_toolsMenu
                                          : m_helpToolsMenu;
    QAction *item = AddDynamicItem(menu, d.caption, d.tag, d.key);
    QAction *button = AddToolButton(d.section, d.buttonName, d.buttonCaption, d.picture);
    for (QAction *a : { item, button })
        connect(a, &QAction::triggered, this, run);
}

QAction *TMainWindow::AddToolButton(
    const QString &section, const QString &name, const QString &caption, const QString &picture)
{
    auto *a = new QAction(caption, m_sb2);
    a->setObjectName(name);
    a->setToolTip(caption);
    QIcon icon;
    // An empty picture, "#def" and a file that is not found all leave the icon null, which selects
    // the text button below.
    if (!picture.isEmpty() && picture != QLatin1String("#def")) {
        const QString file
            = ResolveExistingPath(G().exepath + QStringLiteral("buttons/") + picture);
        if (!file.isEmpty())
            icon = QIcon(file);
    }
    if (!icon.isNull())
        a->setIcon(icon);
    // Without a picture the bar draws the caption's first letter.
    m_sb2->AddButton(m_sb2->SectionIndex(section), a, QString(), false,
        icon.isNull() ? ButtonText(caption) : QString());
    m_dynamicActions << a;
    return a;
}

void TMainWindow::LoadConfig()
{
    if (m_project.configfile.isEmpty())
        SetCut(m_project.configfile, QString::fromLatin1(kDefaultConfigFile));
    const TConfigResult loaded = ReadConfigFile(G().configpath + m_project.configfile);
    // Emptied on each load, so that errors of the previous configuration are not reported again.
    m_scriptErrors.clear();
    for (const TLoadStep &step : LoadConfigSteps(loaded)) {
        if (!step.status.isEmpty())
            ShowStatus(step.status);
        if (!step.configPanel.isEmpty())
            m_panels[4]->setText(step.configPanel);
        // Tested only after the texts above, so a step that does not run can still show its status
        // and panel text.
        if (!step.runs)
            continue;
        ApplyLoadStep(step, loaded);
    }
    // Has to follow the steps: by now the old dynamic items are deleted and the new ones have
    // stated their keys. It also refreshes m_keyClashes, which is read below.
    DistributeCommandKeys();
    // After "Config loaded..": a script that did not compile and a key clash are what the
    // user has to read, so they take the message panel.
    QStringList notes = m_scriptErrors;
    if (!m_keyClashes.isEmpty())
        notes << KeyClashText();
    if (!notes.isEmpty())
        ShowStatus(notes.join(QStringLiteral(" | ")));
}

void TMainWindow::ApplyLoadStep(const TLoadStep &step, const TConfigResult &loaded)
{
    const TConfig &c = loaded.config;
    switch (step.id) {
    case TLoadStepId::CheckFile:
        if (!step.message.isEmpty())
            MessageDlg(step.message, TMsgType::Information, mbOK, this);
        // Keeps the name the read reports, which the syntax steps later use to find the macro
        // file.
        SetCut(m_project.configfile, loaded.configFile);
        break;
    // Nothing is left to do: LoadConfig has already shown the texts the step carries.
    case TLoadStepId::ShowName:
        break;
    // Has to come before the quick view and tool steps, or it would delete the entries they have
    // just added.
    case TLoadStepId::RemoveDynamic:
        RemoveDynamicEntries();
        m_templates.clear(); // a configuration without a template file has none
        for (TEditWindow *w : EditWindows())
            w->SetTemplates({});
        m_items.value(QStringLiteral("QuickView1"))->setEnabled(false);
        break;
    case TLoadStepId::ReadGeneral:
        // Copied because the loaded result ends with LoadConfig, while QuickViewClick reads
        // m_config at a later click.
        m_config = c;
        SetCut(m_docConfig.defext, c.DefExt, kDefExtWidth);
        for (int k = 0; k < 3; ++k)
            m_docConfig.syntaxMasks[k] = c.SyntaxMask(k + 1);
        m_docConfig.excludedExt = c.ExcludeExt;
        m_docConfig.autoAll = c.AutoAll;
        break;
    case TLoadStepId::QuickView: {
        QMenu *qv = m_items.value(QStringLiteral("QuickView1"))->menu();
        for (const TDynamicCommand &d : QuickViewCommands(c))
            AddDynamicCommand(d, [this, n = d.tag] { QuickViewClick(n); });
        // Quick View needs both an entry and an open document to be enabled.
        qv->menuAction()->setEnabled(!qv->isEmpty() && ActiveEditWindow());
        break;
    }
    case TLoadStepId::FileDialogs:
        m_docConfig.openFilter = FilterString(OpenDialogFilters(c));
        m_docConfig.saveFilter = FilterString(SaveDialogFilters(c));
        break;
    case TLoadStepId::ReadTree:
        // The include scan reads its keys itself, with its own widths and defaults.
        m_treeSettings = TTreeSettings::FromProfile(TProfileFile(loaded.fullName));
        m_docConfig.messageLimit = c.MaxErrorNum;
        m_docConfig.macroRules = c.ExtractMacro;
        break;
    case TLoadStepId::Editor:
        m_docConfig.autoSave = c.AutoSaveTimerRuns();
        // Whole seconds, rounded down but at least 1: 2500 ms gives 2, and 400 ms gives 0, which
        // is raised to 1.
        m_docConfig.autoPeriod = qMax(1, c.AutoSaveIntervalMs() / 1000);
        m_docConfig.canHL = c.canHL;
        m_docConfig.canId = c.canId;
        ApplyAutoSave();
        break;
    case TLoadStepId::Syntax1:
    case TLoadStepId::Syntax2:
    case TLoadStepId::Syntax3: {
        // Relies on the three step ids being consecutive: Syntax2 gives k = 2 and so m_parsers[1].
        const int k = int(step.id) - int(TLoadStepId::Syntax1) + 1;
        const TSyntaxBuildResult built = BuildSyntaxScript(G().configpath,
            { step.syntax.prolog, step.syntax.lang, step.syntax.epilog }, c.Name, step.withMacros,
            MacroFileName(G().configpath, m_project.configfile));
        // On a failed build the parser is not touched and the case setting stays as it was.
        if (!built.ok) {
            ShowError(built.error, this);
            break;
        }
        // One flag serves all three syntaxes, so the last script that was built decides it, even
        // if it then fails to compile.
        m_caseSensitive = built.caseSensitive;
        TSyntaxMemoParser *p = m_parsers[k - 1];
        p->SetScriptFile(built.scriptFile);
        const TParserCompileResult r = p->Compile();
        if (!r.ok) {
            const QString why
                = QStringLiteral("%1 (line %2: %3)").arg(step.errorText).arg(r.line).arg(r.reason);
            // Kept for LoadConfig to show again at the end, because later steps overwrite the
            // status text. The dialog shows only the general text, without line and reason.
            m_scriptErrors << why;
            ShowStatus(why);
            ShowError(step.errorText, this);
            break;
        }
        if (!step.styles.isEmpty())
            p->StylesFromText(step.styles); // a rejected text leaves the script's styles
        break;
    }
    case TLoadStepId::Templates:
        m_templates = ReadTemplateFile(step.file);
        for (TEditWindow *w : EditWindows())
            w->SetTemplates(m_templates);
        break;
    case TLoadStepId::Tools:
        for (const TDynamicCommand &d : ToolCommands(c)) {
            const int row = d.tag;
            const bool help = d.menu == TDynamicCommand::ToolHelp;
            // Row and kind are captured by value, since d is gone when the command is triggered.
            AddDynamicCommand(d, [this, row, help] { help ? ToolHelpClick(row) : T11Click(row); });
        }
        break;
    case TLoadStepId::HelpFiles:
        for (int i = 0; i < kHelpFileCount; ++i)
            m_docConfig.helpFiles[i] = c.HelpFiles[i];
        LoadFlyHelp();
        break;
    case TLoadStepId::PlugIns:
        LoadPlugins(c.PlagInList);
        break;
    case TLoadStepId::Panels: {
        const TProfileFile ini(loaded.fullName);
        // The configuration says where each bar sits; whether a page is shown or folded
        // is the program's own state (keldo.ini), which placing a bar must not change.
        bool shown[3];
        for (int i = 0; i < 3; ++i)
            shown[i] = !m_pages[i]->isHidden();
        m_loadingPanels = true;
        LoadPanels(ini, *m_docking, m_trayW);
        m_loadingPanels = false;
        for (int i = 0; i < 3; ++i)
            if (m_docking->InPage(i + 1))
                m_pages[i]->setVisible(shown[i]);
        break;
    }
    case TLoadStepId::Finish:
        m_wizardMenu->menuAction()->setEnabled(!m_wizardMenu->isEmpty() && ActiveEditWindow());
        // Tool help does not depend on a document, so entries alone enable this menu.
        m_helpToolsMenu->menuAction()->setEnabled(!m_helpToolsMenu->isEmpty());
        if (TEditWindow *w = ActiveEditWindow())
            UpdateStatusBar(w->SM());
        else
            UpdateStatusBar(this);
        for (TEditWindow *w : EditWindows())
            w->SM()->SetActiveParser(w->SM()->ActiveParser()); // re-highlight with the new script
        ShowStatus(QString::fromLatin1(kConfigLoadedStatus));
        break;
    }
}

void TMainWindow::QuickViewClick(int n)
{
    // A hook replaces the built-in work completely and receives n unbounded.
    if (m_quickView) {
        m_quickView(this, n);
        return;
    }
    // Keeps the index below inside the array: 0 becomes 1 and reads QuickView[0].
    n = qBound(1, n, kQuickViewCount);
    // Macros are expanded at the click, so the file name follows the context of that moment.
    const QString file = ExpandToolMacros(m_config.QuickView[n - 1].par, MacroContext());
    ShowStatus(QStringLiteral("Load: ") + file);
    if (FileExistsCI(file))
        OpenEditWindow(ResolveExistingPath(file), true);
    else
        ShowError(QStringLiteral("File: ") + file + QStringLiteral(" not found"), this);
}

// The argument is the row from 0 that ToolCommands set as tag. Without a runner the click does
// nothing.
void TMainWindow::T11Click(int tool)
{
    if (m_toolRunner)
        m_toolRunner(this, tool);
}

// Takes the same row as the tool itself, and does nothing until m_toolHelp is set.
void TMainWindow::ToolHelpClick(int tool)
{
    if (m_toolHelp)
        m_toolHelp(this, tool);
}

} // namespace keldo

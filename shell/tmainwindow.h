// The hub: the MDI frame, its menus, bars, status bar and the operations every command calls.
// Each banner's methods are defined in the source file named beside it.
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include "platform/codepages.h"
#include <functional>
#include <memory>

#include "config/templatefile.h"
#include "platform/result.h"
#include "project/includescan.h"
#include "project/projectfile.h"
#include "project/recentlists.h"
#include "tools/ui/tmessagelist.h"

class QAction;
class QDockWidget;
class QLabel;
class QMenuBar;
class TPanelManager;
class TMPanel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSplitter;
class QTabBar;
class QToolBar;
class QTreeWidget;
class QWidget;

namespace keldo
{

class TEditWindow;
class TSyntaxMemo;
class TProfileFile;
class TSyntaxMemoParser;
class TFindReplace;
class TSpeedBar;
class TBarDocking;
class TTray;
struct TConfig;
struct TConfigResult;
struct TLoadStep;
struct TCodeTemplate;
struct TProjectTree;
struct TWindowSnapshot;
struct TMacroContext;
struct TToolDirectives;
struct TToolCommandOutcome;
struct TToolRecord;
class TToolRun;
struct TActionDef;
struct TButtonDef;
struct TDynamicCommand;
class TPrinter;
class THelpViewer;
class TFlyHelp;
class TPluginQuery;
class TClipb;
class TDF;
class TGrepFrm;
class TGrepRun;
class TOutputView;

// A speed bar section: its caption and its buttons in order.
struct TSpeedSection {
    QString caption;
    QList<QAction *> buttons;
};

class TMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // home: the program directory (exepath). The constructor runs FormCreate.
    explicit TMainWindow(
        const QString &home, const QStringList &arguments = {}, QWidget *parent = nullptr);
    ~TMainWindow() override;

    // ---- Commands from the action table (tactiontable.cpp, tmainwindow.cpp) ----
    // The handler of a command that is not built yet: says so in the status bar.
    void NotBuiltYet();

    // ---- Edit commands (tmainwindow_edit.cpp) ----
    void Undo1Click();
    void Redo1Click();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void Delete1Click();
    void SelectAll1Click();
    void Find1Click();
    void FindNext1Click();
    void Replace1Click();
    void GoToLine1Click(); // asks for a line and puts the caret there

    // ---- Start-up, settings and quitting (tmainwindow_start.cpp) ----
    void FormCreate();
    void FP1RestorePlacement();
    void FP1SavePlacement();
    void AutostartTimer();
    void MainExit();
    void ShowTips1Click();
    void RunStartWork(); // first show: restore, then the one-time start work
    bool StartWorkDone() const { return !m_restorePending && m_restored; }

    // Seams filled by later subsystems: the configuration loader applies a configuration
    // file to the window; the project loader opens a project file.
    std::function<void(TMainWindow *)> m_configLoader;
    std::function<bool(TMainWindow *, const QString &)> m_projectLoader;
    std::function<void(TMainWindow *)> m_projectRemember;
    std::function<void(TMainWindow *)> m_projectFileWriter; // WriteProjectFile
    std::function<void(TSyntaxMemo *)> m_parserSetup; // the five parsers
    std::function<void(const QString &)> m_runDocument; // RunDocument
    void LoadConfig(); // loads configpath + configfile and applies it
    bool LoadProject(const QString &projectFile);
    void NoteLastProject();
    void RememberProject();

    // ---- Projects (tmainwindow_project.cpp) ----
    bool LoadProjectImpl(const QString &projectFile);
    void RememberProjectImpl();
    void RestoreProjectStateUi();
    void BuildProjectTreeUi(); // BuildProjectTree on the tray
    void RefreshTree(); // Project > Tree, the tree's Refresh
    void OpenAllTreeFiles(); // the tree's Open All
    void Define1Click(); // Define, Save As Project
    void Panel3Click(); // open or close the tree panel
    void TreeOpenCurrent(); // F3 and Enter in the tree
    void OpenProject1Click();
    void OpenFileAsProject1Click();
    void FillReopenMenu();
    // The open project; StoreProjState is its one writer (it cuts names to capacity).
    const TProjectState &ProjState() const { return m_project; }
    void StoreProjState(const TProjectState &st);
    TProjectState &Project() { return m_project; } // tests set up a project through it
    const TRecentLists &Recent() const { return m_recent; }
    QTreeWidget *Tree() const { return m_tree; }
    TFindReplace *FindReplace() const { return m_findReplace; }

    // ---- Tools (tmainwindow_tools.cpp) ----
    // T11Click's work: starts the run and returns; ToolFinished() comes when it has ended
    // and its outcome is shown. Refused, with a status message, while a run is going.
    void RunToolCommandUi(int n);
    void StopTool(); // ends the running tool's process group
    bool ToolRunning() const;
    // Commands that would change what a run uses: refused with a status message (true)
    // while one runs; or, for closing the program or the project, the question "A tool is
    // running. Stop it?" (false: the command stays undone).
    bool RefuseWhileToolRuns();
    bool ConfirmToolStop();
    void SaveToolOutput(); // the last run's whole output into a file
    TOutputView *OutputView() const { return m_outputView; }
    QDockWidget *OutputDock() const { return m_outputDock; }
    QString RunningIndicatorText() const; // "Running: <title> m:ss" while a tool runs
    QString LastOutputFile() const { return m_lastOutputFile; }
signals:
    void ToolFinished();

public:
    // ---- The message tray (tmainwindow_tray.cpp) ----
    int LoadMessagesUi(); // LoadMessages into the tray, then MarkMessageLines
    void MarkMessageLines();
    void MessBoxDblClick(); // the jump, also Enter and "Goto..."
    void ClearallMarks1Click();
    void ClearMessages1Click();
    void NextMessage1Click(); // F4: the next message that names a file, as a double click
    void PreviousMessage1Click(); // Shift+F4
    void SkipWarnings1Click(); // Options: F4 and Shift+F4 pass warnings and notes
    bool SkipWarnings() const { return m_skipWarnings; }
    void SetGrepMode(bool on, int searchLength);
    // Find in files lists its hits: the tray holds them in grep highlight mode.
    void ShowGrepHits(const QStringList &hits, int searchLength);
    TMessageList *MessBox() const { return m_messBox; }
    QAction *StopToolAction() const { return m_stopTool; }

    // ---- Configuration (tmainwindow_config.cpp) ----
    const TConfig &Config() const { return *m_configPtr; }
    TSyntaxMemoParser *Parser(int slot) const; // 1 ... 5
    bool CaseSensitiveDictionary() const { return m_caseSensitive; }
    const QVector<TCodeTemplate> &Templates() const { return m_templates; }
    void T11Click(int tool); // a tool's menu item or button
    void ToolHelpClick(int tool);
    void QuickViewClick(int n);
    std::function<void(TMainWindow *, int)> m_toolRunner;
    std::function<void(TMainWindow *, int)> m_toolHelp;
    std::function<void(TMainWindow *, int)> m_quickView;

    // ---- Document windows (tmainwindow_docs.cpp) ----
    TEditWindow *OpenEditWindow(const QString &name, bool bySyntax = true);
    int SyntaxOfFile(const QString &name) const;
    void ApplySyntax(TEditWindow *w);
    void CheckExternalChanges();
    void New1Click();
    void Open1Click();
    void Save1Click();
    void SaveAs1Click();
    void SaveAllClick();
    void Close1Click();
    bool CloseAll1Click(); // false when a window stayed open
    void CloseAllCommand() { CloseAll1Click(); } // File > CloseAll
    // Where Open File and Save As start: the project directory, or without a project the
    // directory of the window's file.
    QString DialogDirectory(const TEditWindow *w) const;
    void ASaveTimer();
    void TabSet1Click(int index);
    void ChildActivate(TEditWindow *w);
    bool ChildCanClose(TEditWindow *w) { return CanCloseWindow(w, true); }
    void ChildFormClose(TEditWindow *w);
    // Saves one window as Save does (Save As for an untitled one); false when not saved.
    bool SaveWindowAsCommand(TEditWindow *w);
    bool SaveAsWindow(TEditWindow *w); // Save As of one window; false when not saved
    // Saves a named window for Save, Save All and auto-save: a window that is not
    // modified writes nothing; a file changed on disk since it was read is overwritten
    // only when the user says so (auto-save leaves it alone).
    enum class TSaveOutcome { Saved, Skipped, Failed };
    TSaveOutcome SaveNamedWindow(TEditWindow *w, bool automatic);
    // The pop-up menu's "Reopen with Encoding": asks first when the window is modified.
    void ReopenWithEncoding(TEditWindow *w, TTextEncoding encoding);
    // Open File's work on a chosen name: excluded types to the desktop, a project, plain
    // text or a source file (also the files named on the command line).
    void OpenChosenFile(const QString &name);

    TEditWindow *ActiveEditWindow() const;
    QList<TEditWindow *> EditWindows() const; // in the MDI area's child order
    TEditWindow *FindWindowByDocName(const QString &name) const;
    QTabBar *TabSet() const { return m_tabSet; }
    QMdiArea *MdiArea() const { return m_mdi; }

    // Configuration values the documents use (defaults until a configuration is loaded).
    struct TDocConfig {
        QString syntaxMasks[3]; // FileFilter12, 22, 32 (40 characters each)
        QString excludedExt; // "gif,jpg,..."
        QString openFilter; // "Desc|*.x|..." of the open dialog
        QString saveFilter; // of the save dialog
        QString templateFile; // configpath + stem + ".tpl"
        bool autoSave = false;
        int autoPeriod = 10; // seconds
        bool autoAll = false;
        bool canHL = true;
        bool canId = true;
        QString helpFiles[5];
        QString macroRules;
        QString defext; // DefExt (3 characters)
        int messageLimit = 100; // MaxErrorNum
    };
    TDocConfig &DocConfig() { return m_docConfig; }
    void ApplyAutoSave(); // sets the ASave timer from the configuration
    TTextEncoding CodePage() const { return m_codePage; } // of files that are not UTF-8
    void SetCodePage(TTextEncoding e) { m_codePage = e; }

    // ---- Status bar and command state (tmainwindow_status.cpp) ----
    void UpdateStatusBar(QObject *sender, bool caretMoved = true);
    void ShowStatus(const QString &text);
    void EnableCommandGroup(int group, bool on);
    void DisableDocumentCommands();
    QString StatusPanelText(int index) const;
    QAction *MenuAction(const QString &objectName) const; // menu item by name
    QAction *SpeedButton(const QString &objectName) const; // SB1 button by name
    QList<QAction *> GroupItems(int group) const; // items one level below the top
    bool TraysAvailable() const;
    // The keys the commands hold now, the editors give them up; the clashes found when
    // they were last handed out ("<key>: <keeper> / <loser>").
    QList<QKeySequence> CommandKeys() const { return m_commandKeys; }
    QStringList KeyClashes() const { return m_keyClashes; }
    void DistributeCommandKeys(); // hands out the keys in menu order, then the editors
    QString KeyClashText() const; // for the status bar; empty without a clash
    void ReserveKeys(TEditWindow *w) const; // takes the command keys from a window's controls

    // ---- Window menu and Options (tmainwindow_layout.cpp) ----
    void WinTile();
    void WinCascad();
    void ArrangeIcons1Click();
    void WinZoom();
    void Next1Click();
    void Previous1Click();
    void WinTree();
    void WinMess();
    void WinCloseTray();
    void Settings1Click();
    void SmallFontClick();
    void HighFontClick();
    void WordWrap1Click();
    void AutoIndent1Click();
    void Syntax1Click();
    void LineNumber1Click();
    void AllChars1Click();
    void FilePanel1Click();
    void ToolsPanel1Click();
    void PlugInsPanel1Click();
    void SavePanels1Click();
    void TreeinTray1Click();
    void CloseTree2Click();
    void FillWindowMenu(); // the open document windows at the end of the Window menu
    void UpdateTabSetVisibility();
    void UpdateModifiedMarks(); // the tabs of modified windows carry a mark
    int TrayHeight() const;
    void SetTrayHeight(int h);
    int FreeHeight() const; // client height less the panel strip
    void SavePanels(int n); // [Panels] and bar n's layout into the configuration file
    void AllUp1Click();
    TTray *Tray() const { return m_trayW; }
    TBarDocking *Docking() const { return m_docking; }
    TPanelManager *PanelStrip() const { return m_pm; }
    TSpeedBar *Bar(int n) const
    {
        return n == 1 ? m_sb1 : n == 2 ? m_sb2 : n == 3 ? m_sb3 : nullptr;
    }

    // ---- Find in files (tmainwindow_grep.cpp) ----
    void Grep1Click(); // Tools > Find in Files (Shift+F2)
    void StopGrep(); // Esc or Stop Tool while a search runs
    bool GrepRunning() const;
    TGrepFrm *GrepFrm() const { return m_grepFrm; }

    // ---- Configuration commands and dialogs (tmainwindow_setup.cpp) ----
    // Options > Main Setup. ToolSetup1Click takes the command's tag: 10 New Config,
    // 11 Edit Current, 12 Edit Config, 14 New, Based on.
    void Change1Click();
    void ToolSetup1Click(int tag);
    void NewConfig1Click() { ToolSetup1Click(10); }
    void EditCurrent1Click() { ToolSetup1Click(11); }
    void EditConfig1Click() { ToolSetup1Click(12); }
    void NewBasedOn1Click() { ToolSetup1Click(14); }
    // The help buttons of the setup dialogs (help topic by context number).
    void SetupHelp(int context);
    // Test and Test Filter of the tool dialog: one run of the tool as the dialog holds it.
    void RunToolTest(const TToolRecord &tool, bool withFilter);
    bool AutoSaveRunning() const { return m_asave.isActive(); }
    // The reasons of the last LoadConfig's script errors (kept in the message panel).
    const QStringList &ScriptErrors() const { return m_scriptErrors; }

    // ---- Help, fly help and plug-ins (tmainwindow_help.cpp) ----
    void Context1Click(); // keyword help in help file 1
    void AddOn1Click(); // help file 2
    void AddOn2Click(); // help file 3
    void Contents1Click();
    void Index1Click();
    void HelpOnHelp1Click();
    void FlyHelp1Click();
    void ShowHelpContext(int context); // the manual's page of a help context
    void FlyHelpUpdate(TEditWindow *w); // after a key release or click in the main view
    void LoadFlyHelp(); // the configuration's help file 4
    void LoadPlugins(const QString &plagInList);
    void P11Click(int row);
    THelpViewer *HelpViewer(); // created on first use
    bool FlyHelpAvailable() const { return m_flyAvailable; }
    bool FlyHelpOn() const { return m_flyOn; }
    int PluginCount() const { return int(m_plugins.size()); }
    QString PluginName(int row) const { return m_plugins.value(row); }
    bool PluginsLoading() const;
    QString m_pluginHelper; // the program that queries a plug-in library (keldo itself)

    // ---- Project manager, archives, creation and notes (tmainwindow_manager.cpp) ----
    void ProjectManager1Click(); // Project Manager: the dialog, then the tree rebuilt
    void CreateProject1Click();
    void CreateNotes1Click(); // also Window > Notes
    void PrOption1Click();
    void ZIPProject1Click();
    void UnZIPProject1Click();
    void Project1Popup(); // the Project menu opens: Quick View by its entries

    // ---- Printing, export, small windows and Extract Macros (tmainwindow_print.cpp) ----
    void Print1Click();
    void PrintSetup1Click();
    void SaveasHTML1Click(int tag); // 1 HTML, 2 RTF
    void SaveAsHtmlClick() { SaveasHTML1Click(1); }
    void SaveAsRtfClick() { SaveasHTML1Click(2); }
    void About1Click();
    void ShowClipboard1Click();
    void WinLst(); // Window > List
    void TIClick(); // the value viewer
    void ExtractMacros1Click();
    TResult PrintWindow(TEditWindow *w); // at 10 points; the window keeps its own size
    TPrinter *Printer(); // the printer Print Setup set up; created on first use
    TClipb *Clipb() const { return m_clipb; }
    TDF *ValueViewer() const { return m_df; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Construction (tmainwindow.cpp).
    void BuildMenus();
    void BuildSpeedBar();
    void BuildStatusBar();
    void BuildClientArea();
    QAction *AddItem(QMenu *menu, const TActionDef &d);
    void RunAction(const TActionDef &d);
    // The keys an item asks for; the second yields to every other command's key.
    static void SetCommandKeys(QAction *a, const QString &key, const QString &second = {});
    // The close question; the last-window step runs only when asked for (a direct close
    // of the main window skips it).
    bool CanCloseWindow(TEditWindow *w, bool lastWindowStep);
    void ApplyPanelPages();
    void RunDocumentFile(const QString &name);
    void CreateParsers();
    void WireProjects();
    void WireTools();
    void WireFind();
    TMacroContext MacroContext() const;
    void LockForTool(const TToolDirectives &d, bool on);
    void ToolCommandEnded(const TToolCommandOutcome &o);
    void UpdateRunningIndicator();
    const TTreeSettings &TreeSettings() const { return m_treeSettings; }
    TWindowSnapshot Snapshot() const;
    void ShowErrors(const QStringList &errors);
    void RemoveDynamicEntries();
    void ApplyLoadStep(const TLoadStep &step, const TConfigResult &loaded);
    void AddDynamicCommand(const TDynamicCommand &d, const std::function<void()> &run);
    QAction *AddDynamicItem(QMenu *menu, const QString &caption, int tag, const QString &shortcut);
    QAction *AddToolButton(const QString &section, const QString &name, const QString &caption,
        const QString &picture);
    void SetEnabled(const QString &name, bool on); // menu item and SB1 button of that name
    void AddTab(const QString &caption);
    void RemoveTabOf(TEditWindow *w);
    QString WinStateFile() const;
    void ResetTrayAndTree();
    void UpdateRecentFiles(const QString &fileName);

    QMdiArea *m_mdi = nullptr;
    QTabBar *m_tabSet = nullptr;
    QWidget *m_top = nullptr; // menu bar and panel strip
    QMenuBar *m_menuBar = nullptr; // MM
    TPanelManager *m_pm = nullptr; // PM
    TMPanel *m_pages[3] = {}; // MP1 "Main", MP2 "Tools", MP3 "Plug-In"
    TSpeedBar *m_sb1 = nullptr; // main bar
    TSpeedBar *m_sb2 = nullptr; // tools bar (its buttons come with the configuration)
    TSpeedBar *m_sb3 = nullptr; // plug-in bar
    TBarDocking *m_docking = nullptr;
    QList<TSpeedSection> m_sb1Sections;
    TTray *m_trayW = nullptr; // the bottom tray with the tree and the messages
    QTreeWidget *m_tree = nullptr; // TV
    TMessageList *m_messBox = nullptr; // MessBox
    QLabel *m_panels[7] = {};
    QMenu *m_fileMenu = nullptr;
    QMenu *m_reopenMenu = nullptr;
    QMenu *m_windowMenu = nullptr;
    QMenu *m_toolsMenu = nullptr;
    QMenu *m_helpToolsMenu = nullptr;
    QMenu *m_wizardMenu = nullptr;
    QList<QMenu *> m_topMenus;
    QHash<QString, QAction *> m_items; // menu items by object name
    QHash<QString, QAction *> m_buttons; // SB1 buttons by object name
    QHash<QAction *, const TButtonDef *> m_buttonDefs;
    const TActionDef *m_runningAction = nullptr; // the command whose handler runs
    QList<QKeySequence> m_commandKeys;
    QStringList m_keyClashes;
    QList<QAction *> m_windowListActions; // the Window menu's list of documents

    QTimer m_autostart; // Autostart, 200 ms, one shot
    QTimer m_asave; // ASave
    // The session's state, owned here by value and handed to helpers by const reference:
    // the open project, the loaded configuration and what the documents take from it.
    TProjectState m_project;
    TRecentLists m_recent; // recent.prs and recent.fls
    TTreeSettings m_treeSettings; // what the include scan takes from the configuration
    bool m_showTips = true;
    TDocConfig m_docConfig;
    std::unique_ptr<TConfig> m_configPtr;
    TConfig &m_config;
    TSyntaxMemoParser *m_parsers[5] = {};
    QList<QAction *> m_dynamicActions; // what LoadConfig adds; gone at the next LoadConfig
    QVector<TCodeTemplate> m_templates;
    std::unique_ptr<TProjectTree> m_projectTree;
    TFindReplace *m_findReplace = nullptr; // the find and replace dialogs with their history
    bool m_caseSensitive = false;
    TToolRun *m_toolRun = nullptr; // one run at a time
    bool m_toolLockWait = false, m_toolLockLock = false; // what the running tool locked
    QAction *m_stopTool = nullptr;
    TOutputView *m_outputView = nullptr;
    QDockWidget *m_outputDock = nullptr;
    QLabel *m_runLabel = nullptr; // "Running: <title> m:ss"
    QTimer m_runClock;
    QElapsedTimer m_runTime;
    QString m_lastOutputFile;
    QStringList m_arguments;
    QString m_lastProject, m_lastFile, m_lastExt; // the last-project record
    bool m_restorePending = false;
    bool m_restored = false;
    bool m_restoreScheduled = false;
    bool m_lastWorkExists = false;
    bool m_loadingPanels = false;
    bool m_closingAll = false;
    bool m_quitting = false;
    TTextEncoding m_codePage = TTextEncoding::Windows1252;
    bool m_mp1Visible = true, m_mp1Floatable = false, m_mp2Visible = false, m_mp3Visible = false;

    // The message tray.
    void WireTray();
    void JumpToMessage(int row); // selects it, then as MessBoxDblClick
    void StepMessage(bool forward);
    void ShowMessageKinds();
    bool m_skipWarnings = false;
    QLabel *m_kindCounts = nullptr; // "3 errors, 2 warnings" beside the panels

    // Find in files.
    void WireGrep();
    void GrepFinished();
    void ShowGrepProgress();
    TGrepFrm *m_grepFrm = nullptr;
    TGrepRun *m_grepRun = nullptr; // a child: its destructor stops and joins the search
    QTimer m_grepProgress;
    QAction *m_grepStop = nullptr; // Esc while a search runs

    // Configuration commands and dialogs.
    void OpenConfigDialog(const QString &name, const QString &target);
    void AfterConfigChange();
    QStringList m_scriptErrors; // LoadConfig: what did not compile, with line and reason

    // Help, fly help and plug-ins.
    void WireHelp();
    void OpenHelpFile(const QString &name, bool asAddOn);
    QString ManualDir() const;
    QPointer<THelpViewer> m_helpViewer; // goes with a modal dialog it was shown over
    TFlyHelp *m_fly = nullptr;
    bool m_flyAvailable = false;
    bool m_flyOn = false;
    TPluginQuery *m_pluginQuery = nullptr;
    QStringList m_plugins; // names by row
    QList<QAction *> m_pluginActions; // Wizard items and plug-in bar buttons

    // Project manager, archives, creation and notes.
    void WireManager();

    // Printing, export, small windows and Extract Macros.
    void WirePrint();
    TResult PrintDocuments(const QList<TEditWindow *> &windows);
    bool EnsurePrintTarget(const QString &docName);
    void OpenTreeFilesUnasked();
    std::unique_ptr<TPrinter> m_printer;
    TClipb *m_clipb = nullptr;
    TDF *m_df = nullptr;
};

} // namespace keldo

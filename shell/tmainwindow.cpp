// Construction and wiring of the main window: menus with their groups, the main speed bar,
// the client area with the tab strip and tray, the status bar.
#include "shell/tmainwindow.h"

#include "config/configfile.h"
#include "editing/ui/teditwindow.h"
#include "editing/ui/tsyntaxmemo.h"
#include "platform/ui/dialogs.h"
#include "project/includescan.h"
#include "shell/core/globals.h"
#include "shell/layout/tbardocking.h"
#include "shell/layout/tbuttonicon.h"
#include "shell/layout/tspeedbar.h"
#include "shell/layout/ttray.h"
#include "shell/panels/tmpanel.h"
#include "shell/panels/tpanelmanager.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace keldo
{

TMainWindow::TMainWindow(const QString &home, const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent)
    , m_configPtr(std::make_unique<TConfig>())
    , m_config(*m_configPtr)
    , m_arguments(arguments)
{
    setWindowTitle(QStringLiteral("KELDO"));
    setObjectName(QStringLiteral("MainWindow"));
    setAccessibleName(QStringLiteral("KELDO"));
    SetupPaths(home);
    BuildClientArea();
    BuildMenus();
    BuildSpeedBar();
    BuildStatusBar();
    m_projectTree = std::make_unique<TProjectTree>();
    CreateParsers();
    WireProjects();
    WireTools();
    WireLayout();
    WireFind();

    m_autostart.setSingleShot(true);
    m_autostart.setInterval(200);
    connect(&m_autostart, &QTimer::timeout, this, &TMainWindow::AutostartTimer);
    m_asave.setInterval(10000);
    connect(&m_asave, &QTimer::timeout, this, &TMainWindow::ASaveTimer);
    qApp->installEventFilter(this);
    FormCreate();
}

TMainWindow::~TMainWindow()
{
    qApp->removeEventFilter(this);
    // The base destructor still hides and deletes the MDI area and the tray: nothing of
    // theirs may call back into this half-destroyed window.
    disconnect(m_mdi, nullptr, this, nullptr);
    disconnect(m_trayW, nullptr, this, nullptr);
    disconnect(m_tabSet, nullptr, this, nullptr);
    // Windows still open are going with us; nothing may call back now.
    for (TEditWindow *w : EditWindows()) {
        w->OnCanClose = nullptr;
        w->OnClosed = nullptr;
        w->OnActivated = nullptr;
        disconnect(w, nullptr, this, nullptr);
    }
}

QAction *TMainWindow::AddItem(QMenu *menu, const QString &name, const QString &caption, int tag,
    const QString &shortcut, void (TMainWindow::*handler)())
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    a->setProperty("tag", tag);
    if (!shortcut.isEmpty()) {
        a->setShortcut(QKeySequence(shortcut));
        a->setShortcutContext(Qt::ApplicationShortcut);
    }
    if (handler)
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    else
        connect(a, &QAction::triggered, this, [this, caption] { NotBuiltYet(caption); });
    m_items.insert(name, a);
    return a;
}

void TMainWindow::NotBuiltYet(const QString &what)
{
    QString c = what;
    c.remove(u'&');
    ShowStatus(c + QStringLiteral(": not available in this version"));
}

void TMainWindow::BuildMenus()
{
    QMenuBar *mb = m_menuBar;
    mb->setObjectName(QStringLiteral("MM"));
    auto topMenu = [&](const QString &name, const QString &caption) {
        QMenu *m = mb->addMenu(caption);
        m->setObjectName(name);
        m_topMenus << m;
        return m;
    };

    // File
    // No mnemonics on File, Tools and Window: Alt+F, Alt+T and Alt+W are commands here.
    QMenu *file = topMenu(QStringLiteral("File1"), QStringLiteral("File"));
    m_fileMenu = file;
    AddItem(
        file, QStringLiteral("New1"), QStringLiteral("&New File"), 0, {}, &TMainWindow::New1Click);
    AddItem(file, QStringLiteral("OpenProject1"), QStringLiteral("Open &Project"), 0, {});
    AddItem(file, QStringLiteral("Open1"), QStringLiteral("&Open File ..."), 0,
        QStringLiteral("F3"), &TMainWindow::Open1Click);
    AddItem(
        file, QStringLiteral("OpenFileAsProject1"), QStringLiteral("Open File As Project"), 0, {});
    AddItem(file, QStringLiteral("OpenAllProjectFiles1"), QStringLiteral("Open All Project Files"),
        0, {});
    m_reopenMenu = file->addMenu(QStringLiteral("&Reopen"));
    m_reopenMenu->setObjectName(QStringLiteral("Reopen1"));
    m_reopenMenu->menuAction()->setObjectName(QStringLiteral("Reopen1"));
    m_reopenMenu->menuAction()->setProperty("tag", 0);
    m_items.insert(QStringLiteral("Reopen1"), m_reopenMenu->menuAction());
    file->addSeparator();
    AddItem(file, QStringLiteral("Save1"), QStringLiteral("&Save"), 1, QStringLiteral("F2"),
        &TMainWindow::Save1Click);
    AddItem(file, QStringLiteral("SaveAs1"), QStringLiteral("Save &As ..."), 1, {},
        &TMainWindow::SaveAs1Click);
    AddItem(file, QStringLiteral("SaveAll1"), QStringLiteral("Save A&ll"), 1, {},
        &TMainWindow::SaveAllClick);
    AddItem(file, QStringLiteral("SaveAsProject1"), QStringLiteral("Save As Project"), 1, {});
    QMenu *special = file->addMenu(QStringLiteral("Special Save"));
    special->setObjectName(QStringLiteral("SpecialSave1"));
    special->menuAction()->setObjectName(QStringLiteral("SpecialSave1"));
    special->menuAction()->setProperty("tag", 0);
    m_items.insert(QStringLiteral("SpecialSave1"), special->menuAction());
    AddItem(special, QStringLiteral("SaveasHTML1"), QStringLiteral("Save as HTML"), 1, {});
    AddItem(special, QStringLiteral("SaveasRTF1"), QStringLiteral("Save as RTF"), 2, {});
    file->addSeparator();
    AddItem(file, QStringLiteral("Close1"), QStringLiteral("&Close"), 1, QStringLiteral("Alt+F3"),
        &TMainWindow::Close1Click);
    QAction *closeAll
        = AddItem(file, QStringLiteral("CloseAll1"), QStringLiteral("CloseAll"), 1, {});
    disconnect(closeAll, &QAction::triggered, this, nullptr);
    connect(closeAll, &QAction::triggered, this, [this] { CloseAll1Click(); });
    file->addSeparator();
    AddItem(file, QStringLiteral("Print1"), QStringLiteral("&Print"), 1, {});
    AddItem(file, QStringLiteral("PrintSetup1"), QStringLiteral("Print Setup"), 0, {});
    file->addSeparator();
    AddItem(file, QStringLiteral("Quit1"), QStringLiteral("&Quit"), 0, QStringLiteral("Alt+X"),
        &TMainWindow::MainExit);
    connect(
        file, &QMenu::aboutToShow, this, [this] { /* Reopen is rebuilt by the project code */ });

    // Edit
    QMenu *edit = topMenu(QStringLiteral("Edit1"), QStringLiteral("&Edit"));
    auto editOp = [this](int tag) {
        if (TEditWindow *w = ActiveEditWindow())
            w->Cut1Click(tag);
    };
    AddItem(
        edit, QStringLiteral("Undo1"), QStringLiteral("&Undo"), 1, QStringLiteral("Alt+Backspace"));
    AddItem(edit, QStringLiteral("Redo1"), QStringLiteral("&Redo"), 1,
        QStringLiteral("Shift+Alt+Backspace"));
    edit->addSeparator();
    AddItem(edit, QStringLiteral("Cut1"), QStringLiteral("Cu&t"), 1, QStringLiteral("Shift+Del"));
    AddItem(edit, QStringLiteral("Copy1"), QStringLiteral("&Copy"), 1, QStringLiteral("Ctrl+Ins"));
    AddItem(
        edit, QStringLiteral("Paste1"), QStringLiteral("&Paste"), 1, QStringLiteral("Shift+Ins"));
    AddItem(
        edit, QStringLiteral("Delete1"), QStringLiteral("&Delete"), 1, QStringLiteral("Ctrl+Del"));
    AddItem(edit, QStringLiteral("SelectAll1"), QStringLiteral("SelectAll"), 1,
        QStringLiteral("Ctrl+A"));
    edit->addSeparator();
    AddItem(
        edit, QStringLiteral("Find1"), QStringLiteral("&Find ..."), 1, QStringLiteral("Ctrl+F"));
    AddItem(edit, QStringLiteral("FindNext1"), QStringLiteral("Find &Next"), 1,
        QStringLiteral("Ctrl+L"));
    AddItem(edit, QStringLiteral("Replace1"), QStringLiteral("&Replace ..."), 1,
        QStringLiteral("Ctrl+R"));
    edit->addSeparator();
    AddItem(edit, QStringLiteral("ShowClipboard1"), QStringLiteral("Show Clipboard"), 1, {});
    const struct {
        const char *name;
        int tag;
    } editOps[]
        = { { "Cut1", 1 }, { "Copy1", 2 }, { "Paste1", 3 }, { "Delete1", 4 }, { "SelectAll1", 5 } };
    for (const auto &op : editOps) {
        QAction *a = m_items.value(QString::fromLatin1(op.name));
        disconnect(a, &QAction::triggered, this, nullptr);
        const int tag = op.tag;
        connect(a, &QAction::triggered, this, [editOp, tag] { editOp(tag); });
    }
    for (const char *n : { "Undo1", "Redo1" }) {
        QAction *a = m_items.value(QString::fromLatin1(n));
        disconnect(a, &QAction::triggered, this, nullptr);
        const bool undo = QByteArray(n) == "Undo1";
        connect(a, &QAction::triggered, this, [this, undo] {
            TEditWindow *w = ActiveEditWindow();
            if (!w)
                return;
            if (undo && w->SM()->isUndoAvailable())
                w->SM()->undo();
            else if (!undo && w->SM()->isRedoAvailable())
                w->SM()->redo();
        });
    }

    // Project
    QMenu *project = topMenu(QStringLiteral("Project1"), QStringLiteral("&Project"));
    AddItem(project, QStringLiteral("CreateProject1"), QStringLiteral("Create Project"), 0, {});
    AddItem(project, QStringLiteral("ProjectManager1"), QStringLiteral("Project Manager"), 1, {});
    AddItem(project, QStringLiteral("Define1"), QStringLiteral("Define"), 1, {});
    AddItem(project, QStringLiteral("Tree1"), QStringLiteral("Tree"), 1, {});
    AddItem(project, QStringLiteral("ExtractMacros1"), QStringLiteral("Extract Macros"), 1, {});
    m_wizardMenu = project->addMenu(QStringLiteral("Wizard"));
    m_wizardMenu->setObjectName(QStringLiteral("Wizard1"));
    m_wizardMenu->menuAction()->setObjectName(QStringLiteral("Wizard1"));
    m_wizardMenu->menuAction()->setProperty("tag", 1);
    m_items.insert(QStringLiteral("Wizard1"), m_wizardMenu->menuAction());
    AddItem(project, QStringLiteral("PrOption1"), QStringLiteral("Pr. Option"), 1, {});
    AddItem(project, QStringLiteral("CreateNotes1"), QStringLiteral("Create Notes"), 1, {});
    QMenu *qv = project->addMenu(QStringLiteral("Quick View"));
    qv->setObjectName(QStringLiteral("QuickView1"));
    qv->menuAction()->setObjectName(QStringLiteral("QuickView1"));
    qv->menuAction()->setProperty("tag", 1);
    m_items.insert(QStringLiteral("QuickView1"), qv->menuAction());
    project->addSeparator();
    AddItem(project, QStringLiteral("ZIPProject1"), QStringLiteral("ZIP Project"), 1, {});
    AddItem(project, QStringLiteral("UnZIPProject1"), QStringLiteral("UnZIP Project"), 0, {});

    // Tools: "Find in Files" first; the configuration adds its tools after it.
    m_toolsMenu = topMenu(QStringLiteral("Tools1"), QStringLiteral("Tools"));
    AddItem(m_toolsMenu, QStringLiteral("Grep1"), QStringLiteral("Find in Files"), 0,
        QStringLiteral("Shift+F2"));

    // Options
    QMenu *options = topMenu(QStringLiteral("Options1"), QStringLiteral("&Options"));
    connect(options, &QMenu::aboutToShow, this, &TMainWindow::Settings1Click);
    QMenu *font = options->addMenu(QStringLiteral("Font ..."));
    font->setObjectName(QStringLiteral("Font1"));
    font->menuAction()->setObjectName(QStringLiteral("Font1"));
    font->menuAction()->setProperty("tag", 3);
    m_items.insert(QStringLiteral("Font1"), font->menuAction());
    AddItem(font, QStringLiteral("SmallFont"), QStringLiteral("<<"), 0, QStringLiteral("Ctrl+["),
        &TMainWindow::SmallFontClick);
    AddItem(font, QStringLiteral("HighFont"), QStringLiteral(">>"), 0, QStringLiteral("Ctrl+]"),
        &TMainWindow::HighFontClick);
    AddItem(options, QStringLiteral("WordWrap1"), QStringLiteral("Word Wrap"), 3,
        QStringLiteral("Alt+W"), &TMainWindow::WordWrap1Click)
        ->setCheckable(true);
    AddItem(options, QStringLiteral("AutoIndent1"), QStringLiteral("Auto Indent"), 3,
        QStringLiteral("Alt+I"), &TMainWindow::AutoIndent1Click)
        ->setCheckable(true);
    AddItem(options, QStringLiteral("Syntax1"), QStringLiteral("Syntax"), 3,
        QStringLiteral("Alt+S"), &TMainWindow::Syntax1Click)
        ->setCheckable(true);
    AddItem(options, QStringLiteral("LineNumber1"), QStringLiteral("Line Number"), 3,
        QStringLiteral("Alt+L"), &TMainWindow::LineNumber1Click)
        ->setCheckable(true);
    AddItem(options, QStringLiteral("AllChars1"), QStringLiteral("All Chars"), 3, {},
        &TMainWindow::AllChars1Click)
        ->setCheckable(true);
    AddItem(
        options, QStringLiteral("FlyHelp1"), QStringLiteral("Fly Help"), 3, QStringLiteral("Alt+F"))
        ->setCheckable(true);
    options->addSeparator();
    AddItem(options, QStringLiteral("MainSetup1"), QStringLiteral("Main Setup"), 0, {});
    QMenu *panels = options->addMenu(QStringLiteral("Panels"));
    panels->setObjectName(QStringLiteral("Panels1"));
    panels->menuAction()->setObjectName(QStringLiteral("Panels1"));
    panels->menuAction()->setProperty("tag", 0);
    m_items.insert(QStringLiteral("Panels1"), panels->menuAction());
    AddItem(panels, QStringLiteral("FilePanel1"), QStringLiteral("Main Panel"), 0, {});
    AddItem(panels, QStringLiteral("ToolsPanel1"), QStringLiteral("Tools Panel"), 0, {});
    AddItem(panels, QStringLiteral("PlugInsPanel1"), QStringLiteral("Plug-Ins Panel"), 0, {});
    panels->addSeparator();
    AddItem(panels, QStringLiteral("AllUp1"), QStringLiteral("All Up"), 0, {});
    panels->addSeparator();
    AddItem(panels, QStringLiteral("SavePanels1"), QStringLiteral("Save Panels"), 0, {});
    AddItem(panels, QStringLiteral("ShowTips1"), QStringLiteral("Show Tips"), 0, {},
        &TMainWindow::ShowTips1Click)
        ->setCheckable(true);
    QAction *tit
        = AddItem(options, QStringLiteral("TreeinTray1"), QStringLiteral("Tree in Tray"), 0, {});
    tit->setCheckable(true);
    tit->setChecked(true);

    // Window
    m_windowMenu = topMenu(QStringLiteral("Window1"), QStringLiteral("Window"));
    AddItem(m_windowMenu, QStringLiteral("Tile1"), QStringLiteral("Tile"), 4, {},
        &TMainWindow::WinTile);
    AddItem(m_windowMenu, QStringLiteral("Cascade1"), QStringLiteral("Cascade"), 4, {},
        &TMainWindow::WinCascad);
    AddItem(m_windowMenu, QStringLiteral("ArrangeIcons1"), QStringLiteral("Arrange Icons"), 4, {},
        &TMainWindow::ArrangeIcons1Click);
    AddItem(m_windowMenu, QStringLiteral("Zoom1"), QStringLiteral("Zoom"), 4, QStringLiteral("F5"),
        &TMainWindow::WinZoom);
    AddItem(m_windowMenu, QStringLiteral("Next1"), QStringLiteral("Next"), 4, QStringLiteral("F6"),
        &TMainWindow::Next1Click);
    AddItem(m_windowMenu, QStringLiteral("Previous1"), QStringLiteral("Previous"), 4,
        QStringLiteral("Shift+F6"), &TMainWindow::Previous1Click);
    AddItem(m_windowMenu, QStringLiteral("Close2"), QStringLiteral("Close"), 4, {},
        &TMainWindow::Close1Click);
    AddItem(
        m_windowMenu, QStringLiteral("List1"), QStringLiteral("List"), 4, QStringLiteral("Alt+0"));
    m_windowMenu->addSeparator();
    AddItem(m_windowMenu, QStringLiteral("Notes1"), QStringLiteral("Notes"), 5,
        QStringLiteral("Alt+N"));
    AddItem(m_windowMenu, QStringLiteral("PrTree1"), QStringLiteral("Pr.Tree"), 5,
        QStringLiteral("Alt+T"), &TMainWindow::WinTree);
    AddItem(m_windowMenu, QStringLiteral("Message1"), QStringLiteral("Message"), 5,
        QStringLiteral("Alt+M"), &TMainWindow::WinMess);
    AddItem(m_windowMenu, QStringLiteral("CloseTray1"), QStringLiteral("Close Tray"), 5,
        QStringLiteral("Alt+C"), &TMainWindow::WinCloseTray);
    AddItem(m_windowMenu, QStringLiteral("CloseTree2"), QStringLiteral("Close Tree"), 5,
        QStringLiteral("Shift+Alt+C"));

    // Help
    QMenu *help = topMenu(QStringLiteral("Help1"), QStringLiteral("&Help"));
    AddItem(help, QStringLiteral("Contents1"), QStringLiteral("Contents"), 0, {});
    AddItem(help, QStringLiteral("Index1"), QStringLiteral("Index"), 0, {});
    AddItem(help, QStringLiteral("HelpOnHelp1"), QStringLiteral("Help On Help"), 0, {});
    help->addSeparator();
    AddItem(
        help, QStringLiteral("Context1"), QStringLiteral("Context"), 1, QStringLiteral("Ctrl+F1"));
    AddItem(help, QStringLiteral("AddOn1"), QStringLiteral("AddOn"), 1, QStringLiteral("Shift+F1"));
    AddItem(help, QStringLiteral("AddOn2"), QStringLiteral("AddOn"), 1, QStringLiteral("Alt+F1"));
    m_helpToolsMenu = help->addMenu(QStringLiteral("Tools"));
    m_helpToolsMenu->setObjectName(QStringLiteral("HelpTools1"));
    m_helpToolsMenu->menuAction()->setObjectName(QStringLiteral("HelpTools1"));
    m_helpToolsMenu->menuAction()->setProperty("tag", 0);
    m_items.insert(QStringLiteral("HelpTools1"), m_helpToolsMenu->menuAction());
    help->addSeparator();
    AddItem(help, QStringLiteral("About1"), QStringLiteral("About"), 0, {});

    // The Close of the Window menu shares File > Close's shortcut: give it once.
    m_items.value(QStringLiteral("Close2"))->setShortcut(QKeySequence());
}

QAction *TMainWindow::AddButton(TSpeedSection &section, const QString &name, const QString &caption,
    const QString &icon, void (TMainWindow::*handler)(), bool hidden)
{
    auto *a = new QAction(caption, m_sb1);
    a->setObjectName(name);
    a->setToolTip(caption);
    a->setStatusTip(caption);
    a->setProperty("section", section.caption);
    a->setProperty("iconName", icon);
    a->setProperty("hidden", hidden);
    if (handler)
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    section.buttons << a;
    m_buttons.insert(name, a);
    return a;
}

void TMainWindow::BuildSpeedBar()
{
    // Buttons without their own command yet forward to the menu item of the same action.
    auto forward = [this](QAction *button, const QString &item) {
        connect(button, &QAction::triggered, this, [this, item] {
            if (QAction *a = m_items.value(item))
                a->trigger();
        });
    };
    TSpeedSection file { QStringLiteral("File"), {} };
    forward(AddButton(file, QStringLiteral("CrProjBtn"), QStringLiteral("Create Project"),
                QStringLiteral("folder-new"), nullptr),
        QStringLiteral("CreateProject1"));
    forward(AddButton(file, QStringLiteral("OpProjBtn"), QStringLiteral("Open Project"),
                QStringLiteral("folder-open"), nullptr),
        QStringLiteral("OpenProject1"));
    AddButton(file, QStringLiteral("FileNew"), QStringLiteral("FileNew"),
        QStringLiteral("document-new"), &TMainWindow::New1Click);
    AddButton(file, QStringLiteral("FileLoad"), QStringLiteral("Open File"),
        QStringLiteral("document-open"), &TMainWindow::Open1Click);
    AddButton(file, QStringLiteral("FileSave"), QStringLiteral("Save"),
        QStringLiteral("document-save"), &TMainWindow::Save1Click);
    AddButton(file, QStringLiteral("FileSaveAs"), QStringLiteral("SaveAs"),
        QStringLiteral("document-save-as"), &TMainWindow::SaveAs1Click, true);
    AddButton(file, QStringLiteral("SaveAll"), QStringLiteral("SaveAll"),
        QStringLiteral("document-save-all"), &TMainWindow::SaveAllClick, true);
    forward(AddButton(file, QStringLiteral("Print"), QStringLiteral("Print"),
                QStringLiteral("document-print"), nullptr),
        QStringLiteral("Print1"));
    forward(AddButton(file, QStringLiteral("PrintSetup"), QStringLiteral("PrintSetup"),
                QStringLiteral("document-page-setup"), nullptr, true),
        QStringLiteral("PrintSetup1"));
    AddButton(file, QStringLiteral("Quit"), QStringLiteral("Quit"),
        QStringLiteral("application-exit"), &TMainWindow::MainExit);
    QAction *ti = AddButton(file, QStringLiteral("TI"), QStringLiteral("TI"), QString(), nullptr);
    connect(ti, &QAction::triggered, this, [this] { NotBuiltYet(QStringLiteral("TI")); });

    TSpeedSection edit { QStringLiteral("Edit"), {} };
    const struct {
        const char *name, *caption, *icon, *item;
        bool hidden;
    } editButtons[] = {
        { "UndoBtn", "Undo", "edit-undo", "Undo1", false },
        { "RedoBtn", "Redo", "edit-redo", "Redo1", false },
        { "CutBtn", "Cut", "edit-cut", "Cut1", false },
        { "CopyBtn", "Copy", "edit-copy", "Copy1", false },
        { "PasteBtn", "Paste", "edit-paste", "Paste1", false },
        { "DeleteBtn", "Delete", "edit-delete", "Delete1", true },
        { "Find_Btn", "Find", "edit-find", "Find1", false },
        { "FindNxtBtn", "FindNext", "go-next", "FindNext1", false },
        { "ReplBtn", "Replace", "edit-find-replace", "Replace1", false },
    };
    for (const auto &b : editButtons)
        forward(AddButton(edit, QString::fromLatin1(b.name), QString::fromLatin1(b.caption),
                    QString::fromLatin1(b.icon), nullptr, b.hidden),
            QString::fromLatin1(b.item));

    TSpeedSection project { QStringLiteral("Project"), {} };
    AddButton(project, QStringLiteral("DefineBtn"), QStringLiteral("Define"),
        QStringLiteral("document-properties"), nullptr, true);
    AddButton(project, QStringLiteral("TreeBtn"), QStringLiteral("Tree"),
        QStringLiteral("view-list-tree"), nullptr, true);
    forward(AddButton(project, QStringLiteral("PrManBtn"), QStringLiteral("Project Manager"),
                QStringLiteral("folder"), nullptr, true),
        QStringLiteral("ProjectManager1"));
    AddButton(project, QStringLiteral("NotesBtn"), QStringLiteral("Create Notes"),
        QStringLiteral("accessories-text-editor"), nullptr, true);
    forward(AddButton(project, QStringLiteral("PrOptBtn"), QStringLiteral("PrOptBtn"),
                QStringLiteral("preferences-other"), nullptr, true),
        QStringLiteral("PrOption1"));

    TSpeedSection window { QStringLiteral("Window"), {} };
    AddButton(window, QStringLiteral("Zoom"), QStringLiteral("Zoom"),
        QStringLiteral("zoom-fit-best"), &TMainWindow::WinZoom);
    AddButton(window, QStringLiteral("TileHor"), QStringLiteral("TileHor"),
        QStringLiteral("view-grid"), &TMainWindow::WinTile, true);
    AddButton(window, QStringLiteral("CascadeBtn"), QStringLiteral("CascadeBtn"),
        QStringLiteral("window-duplicate"), &TMainWindow::WinCascad, true);
    forward(AddButton(window, QStringLiteral("WinList"), QStringLiteral("WinList"),
                QStringLiteral("view-list-details"), nullptr),
        QStringLiteral("List1"));
    AddButton(window, QStringLiteral("TreeWindow"), QStringLiteral("TreeWindow"),
        QStringLiteral("view-list-tree"), &TMainWindow::WinTree);
    AddButton(window, QStringLiteral("MessageWindow"), QStringLiteral("MessageWindow"),
        QStringLiteral("dialog-information"), &TMainWindow::WinMess);
    AddButton(window, QStringLiteral("CloseTray"), QStringLiteral("CloseTray"),
        QStringLiteral("window-close"), &TMainWindow::WinCloseTray);

    TSpeedSection help { QStringLiteral("Help"), {} };
    AddButton(help, QStringLiteral("Help"), QStringLiteral("Help"), QStringLiteral("help-contents"),
        nullptr);
    forward(AddButton(help, QStringLiteral("CHelp"), QStringLiteral("Context Help"),
                QStringLiteral("help-contextual"), nullptr, true),
        QStringLiteral("Context1"));
    forward(AddButton(help, QStringLiteral("AddOnShift"), QStringLiteral("AddOnShift"),
                QStringLiteral("help-browser"), nullptr, true),
        QStringLiteral("AddOn1"));
    forward(AddButton(help, QStringLiteral("AddOnAlt"), QStringLiteral("AddOnAlt"),
                QStringLiteral("help-faq"), nullptr, true),
        QStringLiteral("AddOn2"));

    m_sb1Sections = { file, edit, project, window, help };
    for (const TSpeedSection &sec : m_sb1Sections) {
        const int index = m_sb1->AddSection(sec.caption);
        for (QAction *a : sec.buttons) {
            const QString glyph
                = a->objectName() == QLatin1String("TI") ? QStringLiteral("D") : QString();
            m_sb1->AddButton(index, a, a->property("iconName").toString(),
                a->property("hidden").toBool(), glyph);
        }
    }
}

void TMainWindow::BuildStatusBar()
{
    QStatusBar *sb = statusBar();
    sb->setObjectName(QStringLiteral("SB"));
    sb->setSizeGripEnabled(false);
    const QFontMetrics fm(font());
    // Design widths in pixels at an 8-pixel average character; scaled to the font in use.
    const int widths[7] = { 20, 70, 40, 80, 80, 90, 50 };
    const qreal scale = qMax<qreal>(1.0, fm.averageCharWidth() / 6.0);
    for (int i = 0; i < 7; ++i) {
        auto *l = new QLabel(sb);
        l->setObjectName(QStringLiteral("SBPanel%1").arg(i));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setMinimumWidth(int(widths[i] * scale));
        if (i >= 1 && i <= 5)
            l->setAlignment(Qt::AlignCenter);
        l->setAccessibleName(QStringList { QStringLiteral("Tray"), QStringLiteral("Position"),
            QStringLiteral("Changes"), QStringLiteral("Mode"), QStringLiteral("Configuration"),
            QStringLiteral("Project"), QStringLiteral("Message") }[i]);
        m_panels[i] = l;
        if (i == 0) {
            l->hide(); // the tray indicator takes panel 0's place
            sb->addWidget(m_trayW->Indicator());
        } else {
            sb->addWidget(l, i == 6 ? 1 : 0);
        }
    }
}

} // namespace keldo

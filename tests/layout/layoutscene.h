// A main window put together from the layout components the way the program's window is:
// menu and panel strip on top, three speed bars in their pages, the MDI area, tab strip,
// tray and status bar. Shared by the layout tests and the demo.
#pragma once

#include "shell/layout/layoutstore.h"
#include "shell/layout/tbardocking.h"
#include "shell/layout/tbuttonicon.h"
#include "shell/layout/tspeedbar.h"
#include "shell/layout/ttray.h"
#include "shell/panels/tmpanel.h"
#include "shell/panels/tpanelmanager.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>
#include <memory>

namespace keldo::test
{

// One row of a button table. The strings are literals and are converted when the button is added;
// a row with hidden set makes a button that exists on the bar but is not shown at first.
struct TButtonDef {
    const char *name, *caption, *icon;
    bool hidden;
};

// The scene owns just the window; the other pointers are plain references to objects placed in or
// around it and must not be used once the window is reset. Build connects lambdas that hold this,
// so a scene must stay at its address after Build.
struct TLayoutScene {
    std::unique_ptr<QMainWindow> window;
    QWidget *top = nullptr; // menu bar and strip
    TPanelManager *PM = nullptr;
    // Pages and bars are stored from 0, so bar number n is at n - 1. The counters in placed are
    // indexed by the number itself, which leaves placed[0] unused.
    TMPanel *MP[3] = {};
    TSpeedBar *SB[3] = {};
    TBarDocking *dock = nullptr;
    TTray *tray = nullptr;
    QMdiArea *mdi = nullptr;
    QTabBar *tabs = nullptr;
    QStatusBar *status = nullptr;
    int placed[4] = {}; // barPlaced counts by bar number

    // Adds one section with its buttons in table order. That order is also the default order on
    // the bar, which the tests compare against after customizing.
    void AddSection(TSpeedBar *bar, const char *caption, std::initializer_list<TButtonDef> buttons)
    {
        // The index returned here ties the buttons to their section. Sections count from 0 in the
        // order they are added, and callers use such numbers directly.
        const int s = bar->AddSection(QString::fromLatin1(caption));
        for (const TButtonDef &b : buttons)
            bar->AddButton(s, QString::fromLatin1(b.name), QString::fromLatin1(b.caption),
                QString::fromLatin1(b.icon), b.hidden);
    }

    // Call it once per scene. It leaves the window unsized and hidden, so that the caller can
    // choose a size and show it. The steps depend on each other: bars and pages must exist before
    // the docking joins them, and the tray before any bar reports a move.
    void Build()
    {
        EnsureIconTheme();
        window = std::make_unique<QMainWindow>();
        window->setWindowTitle(QStringLiteral("KELDO"));
        window->setObjectName(QStringLiteral("MainWindow"));

        // Created without a parent; setMenuWidget below hands it to the window together with the
        // menu bar and the strip inside it.
        top = new QWidget;
        auto *tl = new QVBoxLayout(top);
        tl->setContentsMargins(0, 0, 0, 0);
        tl->setSpacing(0);
        auto *menu = new QMenuBar(top);
        for (const char *m :
            { "&File", "&Edit", "&Project", "&Tools", "&Options", "&Window", "&Help" })
            menu->addMenu(QString::fromLatin1(m));
        tl->addWidget(menu);
        PM = new TPanelManager(top);
        PM->setObjectName(QStringLiteral("PM"));
        PM->setFrameStyle(QFrame::Box | QFrame::Plain);
        PM->SetTabHeight(15);
        PM->SetTabHighLight(true);
        tl->addWidget(PM);
        // The whole column takes the place of the menu bar, so the strip stays above the tool bar
        // areas and a bar docked at the side begins below it.
        window->setMenuWidget(top);

        // The bars have no parent yet. They get one when AddBar puts them into their pages.
        SB[0] = new TSpeedBar(QStringLiteral("SB1"), QStringLiteral("Main"), 4);
        SB[1] = new TSpeedBar(QStringLiteral("SB2"), QStringLiteral("Tools"), 3);
        SB[2] = new TSpeedBar(QStringLiteral("SB3"), QStringLiteral("Plug-In"), 3);
        AddSection(SB[0], "File",
            { { "CrProjBtn", "Create Project", "folder-new", false },
                { "OpProjBtn", "Open Project", "folder-open", false },
                { "FileNew", "FileNew", "document-new", false },
                { "FileLoad", "Open File", "document-open", false },
                { "FileSave", "Save", "document-save", false },
                { "FileSaveAs", "SaveAs", "document-save-as", true },
                { "SaveAll", "SaveAll", "document-save-all", true },
                { "Print", "Print", "document-print", false },
                { "PrintSetup", "PrintSetup", "document-print-preview", true },
                { "Quit", "Quit", "application-exit", false } });
        // This button comes from a ready action instead of a name, caption and icon. It goes into
        // section 0, so File must remain the first section added to this bar.
        auto *ti = new QAction(QStringLiteral("TI"), SB[0]);
        // Saved layouts identify buttons by object name, so an action made by hand needs one as
        // well.
        ti->setObjectName(QStringLiteral("TI"));
        SB[0]->AddButton(0, ti, {}, false, QStringLiteral("D"));
        // Edit becomes section 1. The docking tests reorder it by that number, so a section
        // inserted before it would break them.
        AddSection(SB[0], "Edit",
            { { "UndoBtn", "Undo", "edit-undo", false }, { "RedoBtn", "Redo", "edit-redo", false },
                { "CutBtn", "Cut", "edit-cut", false }, { "CopyBtn", "Copy", "edit-copy", false },
                { "PasteBtn", "Paste", "edit-paste", false },
                { "DeleteBtn", "Delete", "edit-delete", true },
                { "Find_Btn", "Find", "edit-find", false },
                { "FindNxtBtn", "FindNext", "go-down-search", false },
                { "ReplBtn", "Replace", "edit-find-replace", false } });
        AddSection(SB[0], "Project",
            { { "DefineBtn", "Define", "document-properties", true },
                { "TreeBtn", "Tree", "view-list-tree", true },
                { "PrManBtn", "Project Manager", "folder", true },
                { "NotesBtn", "Create Notes", "document-edit", true },
                { "PrOptBtn", "PrOptBtn", "configure", true } });
        AddSection(SB[0], "Window",
            { { "Zoom", "Zoom", "zoom-fit-best", false },
                { "TileHor", "TileHor", "view-split-top-bottom", true },
                { "CascadeBtn", "CascadeBtn", "window-duplicate", true },
                { "WinList", "WinList", "view-list-details", false },
                { "TreeWindow", "TreeWindow", "view-list-tree", false },
                { "MessageWindow", "MessageWindow", "dialog-messages", false },
                { "CloseTray", "CloseTray", "window-close", false } });
        AddSection(SB[0], "Help",
            { { "Help", "Help", "help-contents", false },
                { "CHelp", "Context Help", "help-contextual", true },
                { "AddOnShift", "AddOnShift", "help-browser", true },
                { "AddOnAlt", "AddOnAlt", "help-about", true } });
        AddSection(SB[1], "Tools",
            { { "SBR00", "Assemble", "", false }, { "SBR01", "Link", "", false },
                { "SBR02", "Simulate", "", false } });
        AddSection(SB[1], "Help", { { "SBR10", "Help Assemble", "", false } });
        AddSection(SB[1], "Quick View", { { "SBQV21", "Listing", "", false } });
        AddSection(SB[2], "Plug-In Bar", { { "SBP0", "Wizard", "", false } });

        MP[0] = PM->AddPage(QStringLiteral("Main"));
        MP[1] = PM->AddPage(QStringLiteral("Tools"));
        MP[2] = PM->AddPage(QStringLiteral("Plug-In"));
        // The docking gets the window for its tool bar areas and the strip for its pages, so both
        // must be made first.
        dock = new TBarDocking(window.get(), PM);
        for (int n = 1; n <= 3; ++n)
            dock->AddBar(n, SB[n - 1], MP[n - 1]);
        // Just the Main page starts visible. A test that floats the Tools page has to show it
        // first.
        MP[1]->hide();
        MP[2]->hide();
        // The strip asks before it shows, hides or floats a page. The docking answers through
        // canDo, which is passed by reference, so clearing it refuses the action.
        PM->SetOnPanelAction(
            [this](QWidget *p, pnlAction a, bool &canDo) { dock->PanelAction(p, a, canDo); });
        // The tray does not exist yet at this point. The lambda reads the member when the signal
        // arrives, so nothing may emit barPlaced before the tray is created a few lines below.
        QObject::connect(dock, &TBarDocking::barPlaced, dock, [this](int n) {
            ++placed[n];
            tray->PlaceTreePanel();
        });

        tray = new TTray;
        mdi = new QMdiArea;
        mdi->setObjectName(QStringLiteral("MdiArea"));
        mdi->setBackground(QColor(128, 128, 128));
        tabs = new QTabBar;
        tabs->setObjectName(QStringLiteral("TabSet1"));
        tabs->setShape(QTabBar::RoundedSouth);
        tabs->setDrawBase(false);
        tabs->setExpanding(false);
        // AdjustTabMargin: the tab strip runs under the tree at the side; the bars at the
        // left edge are beside the central widget already, so they do not count here.
        auto *tabRow = new QWidget;
        // The stretch after the tabs keeps them at the left, so the left margin alone decides
        // where the strip begins.
        auto *tabLayout = new QHBoxLayout(tabRow);
        tabLayout->setContentsMargins(0, 0, 0, 0);
        tabLayout->addWidget(tabs);
        tabLayout->addStretch();
        // Takes the margin afresh on each call. It runs when the tree is placed and while its
        // splitter moves; with tabRow as the context, the connections end when that row is
        // destroyed.
        auto adjust
            = [this, tabLayout] { tabLayout->setContentsMargins(tray->TabMargin(), 0, 0, 0); };
        QObject::connect(tray, &TTray::treePlaced, tabRow, adjust);
        QObject::connect(tray, &TTray::treeSplitterMoved, tabRow, adjust);
        tray->SetClient(mdi, tabRow);
        // A function rather than a number, because the free height changes whenever the window is
        // resized or the strip above grows or folds.
        tray->SetFreeHeightSource([this] { return window->height() - top->height(); });
        window->setCentralWidget(tray);

        status = window->statusBar();
        status->setObjectName(QStringLiteral("SB"));
        status->setSizeGripEnabled(false);
        // The indicator comes from the tray but is shown in the status bar, as its first widget.
        status->addWidget(tray->Indicator());
        const char *texts[] = { "   1:   1", "", "Insert", "default.cfg", "", "" };
        // The first five fields are at least ten average characters wide and do not stretch. The
        // last one is at least twenty wide and takes the remaining space.
        for (int i = 0; i < 6; ++i) {
            auto *l = new QLabel(QString::fromLatin1(texts[i]), status);
            l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            l->setAlignment(Qt::AlignCenter);
            l->setMinimumWidth(QFontMetrics(l->font()).averageCharWidth() * (i == 5 ? 20 : 10));
            status->addWidget(l, i == 5 ? 1 : 0);
        }
        tray->Narrow();
    }
};

} // namespace keldo::test

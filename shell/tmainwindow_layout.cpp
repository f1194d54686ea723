// The Window menu, the tray's open and close, and the Options commands on the active editor.
#include "shell/tmainwindow.h"

#include "editing/ui/teditwindow.h"
#include "editing/ui/tsyntaxmemo.h"

#include "platform/paths.h"
#include "platform/profilefile.h"
#include "platform/ui/dialogs.h"
#include "shell/core/globals.h"
#include "shell/layout/layoutstore.h"
#include "shell/layout/tbardocking.h"
#include "shell/layout/tbuttonicon.h"
#include "shell/layout/tspeedbar.h"
#include "shell/layout/ttray.h"
#include "shell/panels/tmpanel.h"
#include "shell/panels/tpanelmanager.h"
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <Qsci/qscilexer.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSplitter>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace keldo
{

// Builds the window from the top down: menu bar and panel strip, the three speed bars with their
// docking, then the tray with the MDI area. The order carries weight, because AddBar needs both
// the bars and their pages, and the tree and message pointers can be taken from the tray only once
// it exists. Some handlers use m_trayW although they are connected before it is created, so the
// signals behind them must stay quiet until this method is done.
void TMainWindow::BuildClientArea()
{
    EnsureIconTheme();
    // Menu bar and panel strip on top; three speed bars in the strip's pages.
    m_top = new QWidget(this);
    auto *tl = new QVBoxLayout(m_top);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(0);
    m_menuBar = new QMenuBar(m_top);
    tl->addWidget(m_menuBar);
    m_pm = new TPanelManager(m_top);
    m_pm->setObjectName(QStringLiteral("PM"));
    m_pm->setAccessibleName(QStringLiteral("Panel strip"));
    m_pm->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_pm->SetTabHeight(15);
    m_pm->SetTabHighLight(true);
    tl->addWidget(m_pm);
    // The whole column goes into the main window's menu slot, so the panel strip stays above the
    // central widget together with the menu bar. The main window owns m_top from here on.
    setMenuWidget(m_top);

    m_sb1 = new TSpeedBar(QStringLiteral("SB1"), QStringLiteral("Main"), 4);
    m_sb1->setAccessibleName(QStringLiteral("Main speed bar"));
    m_sb2 = new TSpeedBar(QStringLiteral("SB2"), QStringLiteral("Tools"), 3);
    m_sb2->setAccessibleName(QStringLiteral("Tools speed bar"));
    for (const char *section : { "Tools", "Help", "Quick View" })
        m_sb2->AddSection(QString::fromLatin1(section));
    m_sb3 = new TSpeedBar(QStringLiteral("SB3"), QStringLiteral("Plug-In"), 3);
    m_sb3->setAccessibleName(QStringLiteral("Plug-in speed bar"));
    m_sb3->AddSection(QStringLiteral("Plug-In Bar"));

    m_pages[0] = m_pm->AddPage(QStringLiteral("Main"));
    m_pages[1] = m_pm->AddPage(QStringLiteral("Tools"));
    m_pages[2] = m_pm->AddPage(QStringLiteral("Plug-In"));
    m_pages[0]->setObjectName(QStringLiteral("MP1"));
    m_pages[1]->setObjectName(QStringLiteral("MP2"));
    m_pages[2]->setObjectName(QStringLiteral("MP3"));
    m_docking = new TBarDocking(this, m_pm, this);
    // Bars count from 1 and pages from 0, so bar n is paired with m_pages[n - 1]: bar 2 is m_sb2
    // and gets m_pages[1]. SavePanels and the docking calls use the bar number.
    m_docking->AddBar(1, m_sb1, m_pages[0]);
    m_docking->AddBar(2, m_sb2, m_pages[1]);
    m_docking->AddBar(3, m_sb3, m_pages[2]);
    m_pages[1]->hide();
    m_pages[2]->hide();
    m_pm->SetOnPanelAction(
        [this](QWidget *p, pnlAction a, bool &canDo) { m_docking->PanelAction(p, a, canDo); });
    // Connected after the AddBar calls, so a placement signalled during those does not reach this
    // handler, which needs the tray created further down. A moved bar can change the room the tree
    // has, hence the new placing; only bar 1 is also written back at once.
    connect(m_docking, &TBarDocking::barPlaced, this, [this](int n) {
        m_trayW->PlaceTreePanel();
        if (n == 1)
            SavePanels(1);
    });
    for (int n = 1; n <= 3; ++n) {
        TSpeedBar *bar = m_docking->Bar(n);
        // n is captured by value, so each connection keeps the number of its own bar after the
        // loop has moved on.
        connect(bar, &TSpeedBar::customized, this, [this, n] { SavePanels(n); });
    }

    // The tray holds the MDI area with the tab strip above it, the tree and the messages.
    m_trayW = new TTray(this);
    m_mdi = new QMdiArea;
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    m_mdi->setBackground(QColor(128, 128, 128));
    m_mdi->setAccessibleName(QStringLiteral("Documents"));
    // Qt also sends this signal with a null pointer when no subwindow is active any more; the cast
    // then gives null and only the tab strip is refreshed. A window that is already closing is not
    // activated again.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sw) {
        if (auto *w = qobject_cast<TEditWindow *>(sw); w && !w->Closing())
            ChildActivate(w);
        UpdateTabSetVisibility();
    });
    m_tabSet = new QTabBar;
    m_tabSet->setObjectName(QStringLiteral("TabSet1"));
    m_tabSet->setAccessibleName(QStringLiteral("Open windows"));
    m_tabSet->setShape(QTabBar::RoundedSouth);
    m_tabSet->setExpanding(false);
    m_tabSet->setDrawBase(false);
    m_tabSet->hide();
    connect(m_tabSet, &QTabBar::tabBarClicked, this, &TMainWindow::TabSet1Click);
    auto *tabRow = new QWidget;
    auto *tabLayout = new QHBoxLayout(tabRow);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->addWidget(m_tabSet);
    // The stretch takes up the spare width and keeps the tabs at the left, next to the margin that
    // adjust sets.
    tabLayout->addStretch();
    auto adjust
        = [this, tabLayout] { tabLayout->setContentsMargins(m_trayW->TabMargin(), 0, 0, 0); };
    // tabRow is the context object of both connections, so they end with it and adjust cannot run
    // on a layout that was deleted along with its row. The margin is read from the tray on each
    // signal, whether the tree was placed anew or its splitter was dragged.
    connect(m_trayW, &TTray::treePlaced, tabRow, adjust);
    connect(m_trayW, &TTray::treeSplitterMoved, tabRow, adjust);
    // Keeps the menu in step with the tree: its own close command is available only while the tree
    // stands outside the tray. Both entries are used without a null check, so they must be in
    // m_items before treePlaced is first emitted.
    connect(m_trayW, &TTray::treePlaced, this, [this](bool inTray) {
        m_items.value(QStringLiteral("TreeinTray1"))->setChecked(inTray);
        m_items.value(QStringLiteral("CloseTree2"))->setEnabled(!inTray);
    });
    // SavePanels passes the tree's place along with the bar it writes, so saving bar 1 covers this
    // change.
    connect(m_trayW, &TTray::treeInTrayToggled, this, [this] { SavePanels(1); });
    // With the tray gone, the active editor window gets the activation back and the status bar
    // shows its editor again. Without an editor window nothing happens.
    connect(m_trayW, &TTray::trayClosed, this, [this] {
        if (TEditWindow *w = ActiveEditWindow()) {
            m_mdi->setActiveSubWindow(w);
            UpdateStatusBar(w->SM());
        }
    });
    m_trayW->SetClient(m_mdi, tabRow);
    // Passed as a function and not as a number, so the tray gets the height of the moment after a
    // resize: a window 600 high with a top part of 90 gives 510.
    m_trayW->SetFreeHeightSource([this] { return height() - m_top->height(); });
    setCentralWidget(m_trayW);
    // Both widgets belong to the tray; these are plain shortcuts to them. eventFilter recognises
    // the tree by comparing with m_tree.
    m_tree = m_trayW->TV();
    m_messBox = m_trayW->MessBox();
    m_trayW->Narrow();
}

void TMainWindow::ResetTrayAndTree()
{
    m_trayW->Narrow();
}

int TMainWindow::TrayHeight() const
{
    return m_trayW->TrayHeight();
}
void TMainWindow::SetTrayHeight(int h)
{
    m_trayW->SetTrayHeight(h);
}
int TMainWindow::FreeHeight() const
{
    return m_trayW->FreeHeight();
}
bool TMainWindow::TraysAvailable() const
{
    return m_trayW->TraysAvailable();
}
void TMainWindow::WinTree()
{
    m_trayW->WinTree();
}
void TMainWindow::WinMess()
{
    m_trayW->WinMess();
}
void TMainWindow::Panel3Click()
{
    m_trayW->Panel3Click();
}
void TMainWindow::WinCloseTray()
{
    m_trayW->WinCloseTray();
}

// Writes the state of one bar, numbered 1 to 3, to the project's configuration file and shows an
// error if the save fails. The file is opened anew on each call, so no profile object is held
// between changes.
void TMainWindow::SavePanels(int n)
{
    if (m_loadingPanels)
        return; // LoadConfig placing the bars is no change to write back
    TProfileFile ini(ResolvePathOrSelf(G().configpath + m_project.configfile));
    // The qualified name is needed: inside the class a plain SavePanels means this member, which
    // hides the free function of the same name.
    keldo::SavePanels(ini, n, *m_docking->Bar(n), m_trayW->TreeInTray(), m_docking->InPage(n));
    const TResult r = ini.Save();
    if (!r)
        ShowError(r.Error(), this);
}

void TMainWindow::AllUp1Click()
{
    m_docking->AllUp(this);
}

void TMainWindow::FilePanel1Click()
{
    m_sb1->Customize();
}

void TMainWindow::ToolsPanel1Click()
{
    m_sb2->Customize();
}

void TMainWindow::PlugInsPanel1Click()
{
    m_sb3->Customize();
}

void TMainWindow::SavePanels1Click()
{
    // Three separate writes of the same file, so a failing save is reported once for each bar.
    for (int n = 1; n <= 3; ++n)
        SavePanels(n);
}

void TMainWindow::TreeinTray1Click()
{
    m_trayW->TreeinTray1Click();
}

void TMainWindow::CloseTree2Click()
{
    m_trayW->CloseTree2Click();
}

// Rebuilds the list of windows at the end of the menu. The entries of the last call, separator
// included, are deleted first, and deleting an action also takes it out of its menu. The list must
// be cleared as well, or the next call would delete the same pointers twice.
void TMainWindow::FillWindowMenu()
{
    qDeleteAll(m_windowListActions);
    m_windowListActions.clear();
    const QList<TEditWindow *> windows = EditWindows();
    // Without windows the separator is left out too, so the menu does not end in a stray line.
    if (windows.isEmpty())
        return;
    m_windowListActions << m_windowMenu->addSeparator();
    TEditWindow *active = ActiveEditWindow();
    int n = 1;
    for (TEditWindow *w : windows) {
        // Only the first nine entries get a digit as their access key: the third reads "&3 " and
        // its title, the tenth has the title alone.
        const QString number = n <= 9 ? QStringLiteral("&%1 ").arg(n) : QString();
        QAction *a = m_windowMenu->addAction(number + w->windowTitle());
        a->setObjectName(QStringLiteral("WindowListItem%1").arg(n));
        a->setCheckable(true);
        a->setChecked(w == active);
        // An entry can outlive its window until the menu is filled again. The guarded pointer
        // turns null when the window is destroyed, and the handler then does nothing.
        QPointer<TEditWindow> target(w);
        connect(a, &QAction::triggered, this, [this, target] {
            if (!target)
                return;
            m_mdi->setActiveSubWindow(target);
            target->raise();
            UpdateStatusBar(target->SM());
        });
        m_windowListActions << a;
        ++n;
    }
}

void TMainWindow::WinTile()
{
    // Horizontally: full-width windows stacked, the minimised ones left where they are.
    TEditWindow *active = ActiveEditWindow();
    // Changing window states and places can move the focus, so the editor that had it is
    // remembered here and gets it back at the end.
    TSyntaxMemo *focused = active ? active->FocusedEditor() : nullptr;
    QList<TEditWindow *> windows;
    for (TEditWindow *w : EditWindows())
        if (!w->isMinimized() && !w->isHidden())
            windows << w;
    const QRect area = m_mdi->viewport()->rect();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        TEditWindow *w = windows[i];
        // A maximised window has to return to its normal state first, so that the geometry set
        // below applies to a plain window.
        if (w->isMaximized())
            w->showNormal();
        // Multiplying before dividing spreads the rounding, and each bottom equals the next top,
        // so no gap is left. A height of 500 with three windows gives the edges 0, 166, 333 and
        // 500. With no windows the loop does not run and nothing is divided by zero.
        const int top = area.height() * i / n;
        const int bottom = area.height() * (i + 1) / n;
        w->setGeometry(0, top, area.width(), bottom - top);
    }
    m_tabSet->hide();
    if (focused)
        focused->setFocus();
}

void TMainWindow::WinCascad()
{
    TEditWindow *active = ActiveEditWindow();
    TSyntaxMemo *focused = active ? active->FocusedEditor() : nullptr;
    m_mdi->cascadeSubWindows();
    // The tab strip goes with a maximised window, as in WinZoom, and is not wanted for windows
    // lying side by side or overlapping.
    m_tabSet->hide();
    if (focused)
        focused->setFocus();
}

void TMainWindow::ArrangeIcons1Click()
{
    // Minimised windows line up along the bottom of the client area.
    int x = 0;
    const int y = m_mdi->viewport()->height();
    for (TEditWindow *w : EditWindows()) {
        if (!w->isMinimized())
            continue;
        // Each window stands with its lower edge on the bottom of the viewport, to the right of
        // the one before: widths of 160 give x = 0, 160 and 320.
        w->move(x, y - w->height());
        x += w->width();
    }
}

void TMainWindow::WinZoom()
{
    TEditWindow *w = ActiveEditWindow();
    if (!w)
        return;
    // Must be read before the state changes, since the change itself moves the focus.
    TSyntaxMemo *focused = w->FocusedEditor();
    if (w->isMaximized())
        w->showNormal();
    else
        w->showMaximized();
    // Asks for the state after the switch, so the strip appears on zooming in and goes on zooming
    // out, and stays hidden while it has no tabs.
    m_tabSet->setVisible(w->isMaximized() && m_tabSet->count() > 0);
    focused->setFocus(); // a new state moves the focus to the window's first child
}

void TMainWindow::Next1Click()
{
    m_mdi->activateNextSubWindow();
    if (TEditWindow *w = ActiveEditWindow())
        UpdateStatusBar(w->SM());
}

void TMainWindow::Previous1Click()
{
    m_mdi->activatePreviousSubWindow();
    if (TEditWindow *w = ActiveEditWindow())
        UpdateStatusBar(w->SM());
}

// Handles the keys that open a tree node in two stages, first claiming the key and then acting on
// it. The tray is asked for its state on every event, so the filter may see events only after
// BuildClientArea has created it.
bool TMainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A closed tree (narrowed to its strip, or in a closed tray) takes no keys, though it
    // may keep the focus.
    const bool treeShown = m_trayW->TreeOpen() && (!m_trayW->TreeInTray() || m_trayW->TrayOpen());
    if (watched == m_tree && !treeShown)
        return QMainWindow::eventFilter(watched, event);
    if (watched == m_tree && event->type() == QEvent::ShortcutOverride) {
        // F3 in the tree opens the node, not the Open File dialog.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_F3 || key == Qt::Key_Return || key == Qt::Key_Enter) {
            // An accepted ShortcutOverride tells Qt not to run a shortcut for this key but to send
            // it to the tree as an ordinary KeyPress, which the next block handles. Both blocks
            // must therefore list the same keys.
            event->accept();
            return true;
        }
    }
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F3) {
            TreeOpenCurrent();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TMainWindow::event(QEvent *event)
{
    // A button's hint is its tooltip; a status tip would cover all seven panels.
    if (event->type() == QEvent::StatusTip)
        return true;
    return QMainWindow::event(event);
}

void TMainWindow::Settings1Click()
{
    // Word wrap and font need just an editor window; auto indent and highlighting also need the
    // permission of the loaded document configuration. The click handlers check the same
    // conditions themselves.
    const bool any = ActiveEditWindow() != nullptr;
    SetEnabled(QStringLiteral("Font1"), any);
    SetEnabled(QStringLiteral("WordWrap1"), any);
    SetEnabled(QStringLiteral("AutoIndent1"), any && m_docConfig.canId);
    SetEnabled(QStringLiteral("Syntax1"), any && m_docConfig.canHL);
}

// A lexer decides the font of highlighted text, so the size goes to every parser slot of
// the editor as well as to the editor itself.
static void StepFont(TSyntaxMemo *sm, int delta)
{
    // The font of the lexer in use is the one on screen, so the step starts from it; without a
    // lexer the editor's own font counts.
    QsciLexer *active = sm->Parser(sm->ActiveParser());
    QFont f = active ? active->font(0) : sm->font();
    const int size = f.pointSize() + delta;
    // Sizes stay within 6 to 16: a step up from 16 gives 17 and is dropped. A font set in pixels
    // reports -1 as its point size and is left alone as well.
    if (size < 6 || size > 16)
        return;
    f.setPointSize(size);
    sm->setFont(f);
    sm->setProperty("plainFont", f);
    // Slots count from 1 up to and including ParserCount, and empty ones are skipped. The style -1
    // means all styles of a lexer, so the size stays the same when another parser becomes active.
    for (int slot = 1; slot <= TSyntaxMemo::ParserCount; ++slot)
        if (QsciLexer *l = sm->Parser(slot))
            l->setFont(f, -1);
}

void TMainWindow::SmallFontClick()
{
    if (TEditWindow *w = ActiveEditWindow())
        StepFont(w->SM(), -1);
}

void TMainWindow::HighFontClick()
{
    if (TEditWindow *w = ActiveEditWindow())
        StepFont(w->SM(), +1);
}

void TMainWindow::WordWrap1Click()
{
    if (TEditWindow *w = ActiveEditWindow()) {
        w->SM()->SetWordWrap(!w->SM()->WordWrap());
        // The check mark is read back from the editor and not assumed, so the menu shows the state
        // that really applies. The commands below do the same.
        m_items.value(QStringLiteral("WordWrap1"))->setChecked(w->SM()->WordWrap());
    }
}

void TMainWindow::AutoIndent1Click()
{
    if (TEditWindow *w = ActiveEditWindow()) {
        TSyntaxMemo *e = w->SM();
        // Without canId the result is false whatever the option was, so the command can then only
        // switch auto indent off. Syntax1Click treats canHL in the same way.
        e->SetOption(smoAutoIndent, m_docConfig.canId && !e->HasOption(smoAutoIndent));
        m_items.value(QStringLiteral("AutoIndent1"))->setChecked(e->HasOption(smoAutoIndent));
    }
}

void TMainWindow::Syntax1Click()
{
    if (TEditWindow *w = ActiveEditWindow()) {
        TSyntaxMemo *e = w->SM();
        e->SetOption(smoSyntaxHighlight, m_docConfig.canHL && !e->HasOption(smoSyntaxHighlight));
        m_items.value(QStringLiteral("Syntax1"))->setChecked(e->HasOption(smoSyntaxHighlight));
    }
}

void TMainWindow::LineNumber1Click()
{
    if (TEditWindow *w = ActiveEditWindow()) {
        TSyntaxMemo *e = w->SM();
        // A plain toggle: line numbers, like the display of all characters, do not depend on the
        // document configuration.
        e->SetOption(smoLineNumbers, !e->HasOption(smoLineNumbers));
        m_items.value(QStringLiteral("LineNumber1"))->setChecked(e->HasOption(smoLineNumbers));
    }
}

void TMainWindow::AllChars1Click()
{
    if (TEditWindow *w = ActiveEditWindow()) {
        TSyntaxMemo *e = w->SM();
        e->SetOption(smoShowAllChars, !e->HasOption(smoShowAllChars));
        m_items.value(QStringLiteral("AllChars1"))->setChecked(e->HasOption(smoShowAllChars));
    }
}

} // namespace keldo

// Construction and wiring of the main window: menus with their groups, the main speed bar,
// the client area with the tab strip and tray, the status bar.
#include "shell/tmainwindow.h"

#include "config/configfile.h"
#include "config/helpfiles.h"
#include "editing/ui/teditwindow.h"
#include "editing/ui/tprinter.h"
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
#include "shell/tactiontable.h"
#include "tools/pluginquery.h"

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

#include <utility>

namespace keldo
{

// Builds the main window from two tables. MainActions() becomes the menus and MainButtons() the
// speed bar, and their commands go through RunAction(), which notes the running command in
// m_runningAction while its handler works. Menu items and buttons are also filed by id, so that
// other code can find them. The constructor sets up paths and widgets before the wiring, and
// FormCreate() comes last, when everything else stands. The destructor undoes the connections
// before the base class deletes the child widgets.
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
    // Needs m_trayW to exist, because the status bar takes its first widget from it.
    BuildStatusBar();
    m_projectTree = std::make_unique<TProjectTree>();
    CreateParsers();
    WireProjects();
    WireTools();
    WireTray();
    WireFind();
    WireManager();
    WireGrep();
    DistributeCommandKeys();
    WirePrint();
    WireHelp();

    // Both timers are only configured here. m_autostart fires once, 200 ms after a start; m_asave
    // repeats every 10 seconds until stopped.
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
    // The filter sits on the application and sees the events of every object, including those sent
    // while the child widgets are torn down, so it goes first.
    qApp->removeEventFilter(this);
    // The base destructor still hides and deletes the MDI area and the tray: nothing of
    // theirs may call back into this half-destroyed window.
    disconnect(m_mdi, nullptr, this, nullptr);
    disconnect(m_trayW, nullptr, this, nullptr);
    disconnect(m_tabSet, nullptr, this, nullptr);
    // Windows still open are going with us; nothing may call back now.
    for (TEditWindow *w : EditWindows()) {
        // The handlers are plain function objects, which disconnect() does not reach; they have to
        // be emptied one by one.
        w->OnCanClose = nullptr;
        w->OnClosed = nullptr;
        w->OnActivated = nullptr;
        disconnect(w, nullptr, this, nullptr);
    }
}

QAction *TMainWindow::AddItem(QMenu *menu, const TActionDef &d)
{
    const QString caption = QString::fromLatin1(d.caption);
    QAction *a = menu->addAction(caption);
    // Qt shows the text after a tab in the shortcut column without binding it: "Save" with the
    // shown key "Ctrl+S" looks like a shortcut but reacts to no key.
    if (*d.shownKey) // shown only: another item binds the key
        a->setText(caption + u'\t'
            + QKeySequence(QString::fromLatin1(d.shownKey)).toString(QKeySequence::NativeText));
    a->setObjectName(QString::fromLatin1(d.id));
    a->setProperty("tag", d.tag);
    // Lets the key work from any window of the application, not just while this one is active.
    a->setShortcutContext(Qt::ApplicationShortcut);
    SetCommandKeys(a, QString::fromLatin1(d.key), QString::fromLatin1(d.secondKey));
    a->setCheckable(d.checkable);
    a->setChecked(d.checked);
    // The table row is captured by reference, so the rows of MainActions() must live as long as
    // the actions.
    connect(a, &QAction::triggered, this, [this, &d] { RunAction(d); });
    m_items.insert(a->objectName(), a);
    return a;
}

void TMainWindow::RunAction(const TActionDef &d)
{
    if (!d.handler)
        return;
    // A handler may run a dialog in which another command runs.
    const TActionDef *outer = std::exchange(m_runningAction, &d);
    (this->*d.handler)();
    m_runningAction = outer;
}

// A handler shared by several commands; it takes the name from m_runningAction, so "&Print" gives
// "Print: not available in this version". It has to be reached through RunAction() to have a name
// to show.
void TMainWindow::NotBuiltYet()
{
    QString c = m_runningAction ? QString::fromLatin1(m_runningAction->caption) : QString();
    c.remove(u'&');
    ShowStatus(c + QStringLiteral(": not available in this version"));
}

void TMainWindow::BuildMenus()
{
    m_menuBar->setObjectName(QStringLiteral("MM"));
    QHash<QString, QMenu *> menus;
    for (const TActionDef &d : MainActions()) {
        const QString id = QString::fromLatin1(d.id);
        // One pass is enough because a parent's row precedes those of its children. Items and
        // separators need a parent; a menu without one goes on the menu bar.
        QMenu *parent = d.parent ? menus.value(QString::fromLatin1(d.parent)) : nullptr;
        Q_ASSERT(!d.parent || parent); // a menu comes before its items
        if (d.kind == TActionKind::Separator) {
            parent->addSeparator();
        } else if (d.kind == TActionKind::Item) {
            AddItem(parent, d);
        } else {
            const QString caption = QString::fromLatin1(d.caption);
            QMenu *m = parent ? parent->addMenu(caption) : m_menuBar->addMenu(caption);
            m->setObjectName(id);
            menus.insert(id, m);
            // A submenu is also an entry in its parent, so its action is filed in m_items like an
            // ordinary item; top menus are kept in m_topMenus instead.
            if (parent) {
                m->menuAction()->setObjectName(id);
                m->menuAction()->setProperty("tag", d.tag);
                m_items.insert(id, m->menuAction());
            } else {
                m_topMenus << m;
            }
            // A menu's own handler runs each time it is about to open, which lets it bring its
            // entries up to date first.
            if (d.handler)
                connect(m, &QMenu::aboutToShow, this, [this, &d] { RunAction(d); });
        }
    }
    // An id that is not in the table gives a null pointer here.
    m_fileMenu = menus.value(QStringLiteral("File1"));
    m_reopenMenu = menus.value(QStringLiteral("Reopen1"));
    m_toolsMenu = menus.value(QStringLiteral("Tools1"));
    m_windowMenu = menus.value(QStringLiteral("Window1"));
    m_wizardMenu = menus.value(QStringLiteral("Wizard1"));
    m_helpToolsMenu = menus.value(QStringLiteral("HelpTools1"));
}

void TMainWindow::BuildSpeedBar()
{
    QHash<QString, const TActionDef *> commands;
    for (const TActionDef &d : MainActions())
        if (d.kind == TActionKind::Item)
            commands.insert(QString::fromLatin1(d.id), &d);
    for (const TButtonDef &b : MainButtons()) {
        const QString section = QString::fromLatin1(b.section);
        // A new section starts whenever the caption differs from the previous button's, so a
        // section's buttons must stand together in the table: A, A, B, A would give three
        // sections.
        if (m_sb1Sections.isEmpty() || m_sb1Sections.last().caption != section)
            m_sb1Sections << TSpeedSection { section, {} };
        const QString caption = QString::fromLatin1(b.caption);
        auto *a = new QAction(caption, m_sb1);
        a->setObjectName(QString::fromLatin1(b.id));
        a->setToolTip(caption);
        a->setStatusTip(caption);
        a->setProperty("section", section);
        a->setProperty("iconName", QString::fromLatin1(b.icon));
        a->setProperty("hidden", b.hidden);
        // A button with a command runs the menu item's own table row, so both do the same. One
        // with just a handler gets a small definition of its own, made of its caption and handler.
        if (b.command) {
            const TActionDef *d = commands.value(QString::fromLatin1(b.command));
            Q_ASSERT(d);
            a->setProperty("command", QString::fromLatin1(b.command));
            connect(a, &QAction::triggered, this, [this, d] { RunAction(*d); });
        } else if (b.handler) {
            TActionDef own;
            own.caption = b.caption;
            own.handler = b.handler;
            // own is a local and must be captured by value; d above points into the table and can
            // be captured as a pointer.
            connect(a, &QAction::triggered, this, [this, own] { RunAction(own); });
        }
        m_sb1Sections.last().buttons << a;
        m_buttons.insert(a->objectName(), a);
        // Keeps the address of the table row, which the loop below uses to fetch the glyph, so the
        // button table must outlive this function.
        m_buttonDefs.insert(a, &b);
    }
    for (const TSpeedSection &sec : m_sb1Sections) {
        const int index = m_sb1->AddSection(sec.caption);
        for (QAction *a : sec.buttons)
            m_sb1->AddButton(index, a, a->property("iconName").toString(),
                a->property("hidden").toBool(), QString::fromLatin1(m_buttonDefs.value(a)->glyph));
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
        // The first and last panels keep the default left alignment.
        if (i >= 1 && i <= 5)
            l->setAlignment(Qt::AlignCenter);
        // A screen reader reads the panel's text as its name, as the eye sees it; what the
        // panel is goes into the description.
        l->setAccessibleDescription(
            QStringList { QStringLiteral("Tray"), QStringLiteral("Position"),
                QStringLiteral("Changes"), QStringLiteral("Mode"), QStringLiteral("Configuration"),
                QStringLiteral("Project"), QStringLiteral("Message") }[i]);
        // Stored even for the hidden panel 0, so that indexes into m_panels match the panel
        // numbers.
        m_panels[i] = l;
        if (i == 0) {
            l->hide(); // the tray indicator takes panel 0's place
            sb->addWidget(m_trayW->Indicator());
        } else {
            // Only panel 6, the message, has a stretch factor and takes up the width the others
            // leave.
            sb->addWidget(l, i == 6 ? 1 : 0);
        }
    }
}

} // namespace keldo

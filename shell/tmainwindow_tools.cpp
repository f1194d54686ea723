// The tool command on the main window and stopping a tool that does not end.
#include "shell/tmainwindow.h"

#include "config/configfile.h"
#include "editing/ui/teditwindow.h"
#include "editing/ui/tsyntaxmemo.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "project/projectfile.h"
#include "shell/core/globals.h"
#include "shell/layout/tspeedbar.h"
#include "shell/layout/ttray.h"
#include "shell/panels/tpanelmanager.h"
#include "tools/filterscript.h"
#include "tools/messages.h"
#include "tools/toolrun.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

namespace keldo
{

void TMainWindow::WireTools()
{
    m_toolRunner = [](TMainWindow *w, int n) { w->RunToolCommandUi(n); };
    m_toolHelp = [](TMainWindow *w, int n) {
        w->ShowStatus(QStringLiteral("HELP Tool %1").arg(n));
        if (n >= 0 && n < w->m_config.Tools.size() && !w->m_config.Tools[n].Hlp.isEmpty())
            w->RunDocumentFile(w->m_config.Tools[n].Hlp);
    };
    // Stopping stays reachable while a tool locks the menus: a window action with its own
    // key and a button in the status bar.
    m_stopTool = new QAction(
        QIcon::fromTheme(QStringLiteral("process-stop")), QStringLiteral("Stop Tool"), this);
    m_stopTool->setObjectName(QStringLiteral("StopTool"));
    // Ctrl+Break is Ctrl+Pause to Qt on PC keyboards; Cancel is the Break key elsewhere.
    m_stopTool->setShortcuts(
        { QKeySequence(Qt::CTRL | Qt::Key_Pause), QKeySequence(Qt::CTRL | Qt::Key_Cancel) });
    m_stopTool->setShortcutContext(Qt::ApplicationShortcut);
    m_stopTool->setEnabled(false);
    addAction(m_stopTool);
    connect(m_stopTool, &QAction::triggered, this, &TMainWindow::StopTool);
    auto *stopButton = new QToolButton(statusBar());
    stopButton->setDefaultAction(m_stopTool);
    stopButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    stopButton->setAutoRaise(true);
    stopButton->hide();
    statusBar()->addPermanentWidget(stopButton);
    connect(m_stopTool, &QAction::changed, stopButton,
        [this, stopButton] { stopButton->setVisible(m_stopTool->isEnabled()); });

    // The tray's message pop-up: its message items act here.
    connect(m_trayW->PopAction(QStringLiteral("Goto1")), &QAction::triggered, this,
        &TMainWindow::MessBoxDblClick);
    connect(m_trayW->PopAction(QStringLiteral("ClearMarks1")), &QAction::triggered, this,
        &TMainWindow::ClearallMarks1Click);
    connect(m_trayW->PopAction(QStringLiteral("ClearMessages1")), &QAction::triggered, this,
        &TMainWindow::ClearMessages1Click);
    connect(m_trayW->MessagePop(), &QMenu::aboutToShow, this, [this] {
        const bool any = m_messBox->count() > 0;
        m_trayW->PopAction(QStringLiteral("Goto1"))->setEnabled(any);
        m_trayW->PopAction(QStringLiteral("ClearMessages1"))->setEnabled(any);
    });
    connect(m_messBox, &QListView::activated, this, [this] { MessBoxDblClick(); });
}

TMacroContext TMainWindow::MacroContext() const
{
    TMacroContext c;
    c.projtpath = m_project.projtpath;
    c.projname = m_project.projname;
    c.projext = m_project.projext;
    c.proj2name = m_project.proj2name;
    // Project names are stored in capitals; a tool must get the file as it is on disk.
    const QString main
        = ResolveExistingPath(m_project.projtpath + m_project.projname + m_project.projext);
    if (!main.isEmpty() && DirectoryPart(main) == WithTrailingSep(m_project.projtpath)) {
        const QString file = FileNamePart(main);
        const qsizetype dot
            = m_project.projext.isEmpty() ? -1 : file.size() - m_project.projext.size();
        if (dot >= 0) {
            c.projname = file.left(dot);
            c.projext = file.mid(dot);
        }
    }
    if (!m_project.proj2name.isEmpty()) {
        const QString second
            = ResolveExistingPath(m_project.projtpath + m_project.proj2name + c.projext);
        if (!second.isEmpty())
            c.proj2name = FileNamePart(second).left(FileNamePart(second).size() - c.projext.size());
    }
    if (TEditWindow *w = ActiveEditWindow())
        c.editedFile = w->FileName();
    return c;
}

void TMainWindow::LockForTool(const TToolDirectives &d, bool on)
{
    // The menus that a waiting or locking tool takes away: all top menus but Help for
    // #WAIT, all of them for #LOCK.
    if (!d.wait && !d.lock)
        return;
    m_sb1->setEnabled(!on);
    const int last = d.lock ? m_topMenus.size() : m_topMenus.size() - 1;
    for (int i = 0; i < last; ++i)
        m_topMenus[i]->menuAction()->setEnabled(!on);
    if (d.lock) {
        m_pm->setEnabled(!on);
        m_tree->setEnabled(!on);
        m_messBox->setEnabled(!on);
        m_tabSet->setEnabled(!on);
        for (TEditWindow *w : EditWindows())
            w->setEnabled(!on);
    }
}

void TMainWindow::RunToolCommandUi(int n)
{
    if (n < 0 || n >= m_config.Tools.size())
        return;
    m_messBox->Model()->StartToolCommand();
    for (TEditWindow *w : EditWindows())
        w->ClearMarks();
    if (m_config.Tools[n].Running)
        return;

    TToolRunHooks hooks;
    hooks.askParameter = [this](QString *answer) {
        QString value;
        const bool ok = InputQuery(QStringLiteral("Tools parametr"), QString(), value, this);
        if (ok)
            *answer = value;
        return ok;
    };
    hooks.saveAll = [this] { SaveAllClick(); };
    hooks.saveCurrent = [this] { Save1Click(); };
    TToolDirectives locked;
    hooks.lockWindow = [this, &locked](const TToolDirectives &d) {
        locked = d;
        LockForTool(d, true);
    };
    hooks.showStatus = [this](const QString &t) { ShowStatus(t); };
    hooks.showMessage = [this](const QString &t) { ShowError(t, this); };
    hooks.runFilterScript
        = [this](const QString &script, const QString &input, const QString &workDir) {
              TFilterRunParams p;
              p.script = script;
              p.input = input;
              // The tool ran in the program's current directory when it named none; its output
              // is there, not in the root directory.
              p.workDir = workDir.isEmpty() ? QDir::currentPath() : workDir;
              p.configPath = G().configpath;
              p.errorFile = ErrorFileName(m_project.projtpath);
              p.messageLimit = m_docConfig.messageLimit;
              const TFilterRunResult r = RunFilterScript(p);
              TFilterScriptResult out;
              switch (r.status) {
              case TFilterRunStatus::Done:
              case TFilterRunStatus::ScriptMissing:
                  break;
              case TFilterRunStatus::InputMissing:
                  ShowError(r.message, this);
                  break;
              case TFilterRunStatus::Failed:
                  out.ok = false;
                  out.error = r.message;
                  break;
              }
              return out;
          };

    TToolRun run(hooks);
    m_runningTools << &run;
    m_stopTool->setEnabled(true);
    const TToolCommandOutcome o = run.RunToolNumber(m_config.Tools, n, MacroContext());
    m_runningTools.removeOne(&run);
    m_stopTool->setEnabled(!m_runningTools.isEmpty());
    LockForTool(locked, false);
    if (o.ignored)
        return;
    if (o.run.stopped) {
        // The user ended it: nothing of the run follows, not even its closing box.
        ShowStatus(QStringLiteral("Tool stopped"));
        return;
    }

    if (o.loadMessages)
        LoadMessagesUi();
    if (o.showTray)
        WinMess();
    else
        WinCloseTray();
    if (o.run.error && !o.run.errorText.isEmpty())
        ShowError(o.run.errorText, this);
    if (o.showClosingBox)
        MessageDlg(o.closingText, TMsgType::Information, mbOK, this, QStringLiteral("Tools"));
    if (o.checkExternalChanges)
        CheckExternalChanges();
}

void TMainWindow::StopTool()
{
    // The innermost run is the one waiting now; stopping it lets the outer ones go on.
    if (!m_runningTools.isEmpty())
        m_runningTools.back()->Stop();
}

} // namespace keldo

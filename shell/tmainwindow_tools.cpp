// The tool command on the main window: starting a run, its live output, stopping it, and
// what its outcome does to the tray, the marks and the status bar.
#include "shell/tmainwindow.h"

#include "config/configfile.h"
#include "editing/ui/teditwindow.h"
#include "editing/ui/tsyntaxmemo.h"
#include "platform/paths.h"
#include "platform/profilefile.h"
#include "platform/ui/dialogs.h"
#include "project/projectfile.h"
#include "shell/core/globals.h"
#include "shell/layout/tspeedbar.h"
#include "shell/layout/ttray.h"
#include "shell/panels/tpanelmanager.h"
#include "tools/filterscript.h"
#include "tools/messages.h"
#include "tools/toolrun.h"
#include "tools/ui/toutputview.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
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

// Runs the configured tools from the main window and brings their outcome back into it. WireTools
// must come first: it builds the stop action, the Output dock and the TToolRun whose hooks call
// back into this window. RunToolCommandUi clears the tray's old state and starts the run;
// meanwhile OutputLines feeds the Output view and a timer refreshes the indicator. CommandFinished
// leads to ToolCommandEnded, which unlocks the window before it loads messages, moves the tray and
// shows errors. m_toolLockWait and m_toolLockLock carry the lock from start to end, so that the
// same parts are released.
void TMainWindow::WireTools()
{
    m_toolRunner = [](TMainWindow *w, int n) { w->RunToolCommandUi(n); };
    m_toolHelp = [](TMainWindow *w, int n) {
        w->ShowStatus(QStringLiteral("HELP Tool %1").arg(n));
        // The status text appears for any number, but a help file opens only for a valid index
        // whose tool names one.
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
    // With application scope the key also works from the program's other windows, such as the
    // Output dock when it floats.
    m_stopTool->setShortcutContext(Qt::ApplicationShortcut);
    m_stopTool->setEnabled(false);
    // The action is in no menu, so it has to be added to the window for its shortcut to work;
    // DistributeCommandKeys also finds its keys through actions().
    addAction(m_stopTool);
    connect(m_stopTool, &QAction::triggered, this, &TMainWindow::StopTool);
    m_runLabel = new QLabel(statusBar());
    m_runLabel->setObjectName(QStringLiteral("RunningTool"));
    m_runLabel->setAccessibleDescription(QStringLiteral("Running tool"));
    m_runLabel->hide();
    statusBar()->addPermanentWidget(m_runLabel);
    auto *stopButton = new QToolButton(statusBar());
    stopButton->setDefaultAction(m_stopTool);
    stopButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    stopButton->setAutoRaise(true);
    stopButton->hide();
    statusBar()->addPermanentWidget(stopButton);
    // Enabling or disabling the action emits changed, so the button appears and disappears with it
    // and no other code has to show or hide it. The action was disabled before this connection,
    // hence the explicit hide() above.
    connect(m_stopTool, &QAction::changed, stopButton,
        [this, stopButton] { stopButton->setVisible(m_stopTool->isEnabled()); });
    m_runClock.setInterval(1000);
    connect(&m_runClock, &QTimer::timeout, this, &TMainWindow::UpdateRunningIndicator);

    // The Output view: a dock at the right of the documents and the tray, shown when a run
    // starts; at the side it leaves the tray's height and its snap rules alone.
    m_outputView = new TOutputView(this);
    m_outputView->SetStopAction(m_stopTool);
    {
        const TProfileFile ini(G().exepath + QStringLiteral("keldo.ini"));
        // The limit is read once, when the window is wired; without an entry the view's default
        // applies.
        m_outputView->SetLineLimit(ini.ReadInteger(QStringLiteral("Tools"),
            QStringLiteral("OutputLines"), TOutputView::kDefaultLineLimit));
    }
    connect(m_outputView, &TOutputView::saveRequested, this, &TMainWindow::SaveToolOutput);
    m_outputDock = new QDockWidget(QStringLiteral("Output"), this);
    m_outputDock->setObjectName(QStringLiteral("OutputDock"));
    m_outputDock->setAccessibleName(QStringLiteral("Output"));
    m_outputDock->setWidget(m_outputView);
    m_outputDock->setAllowedAreas(Qt::BottomDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::RightDockWidgetArea, m_outputDock);
    m_outputDock->hide();

    TToolRunHooks hooks;
    // On Cancel the caller's answer stays untouched and false is returned, so an empty entry that
    // was confirmed can be told from a cancelled one.
    hooks.askParameter = [this](QString *answer) {
        QString value;
        const bool ok = InputQuery(QStringLiteral("Tools parametr"), QString(), value, this);
        if (ok)
            *answer = value;
        return ok;
    };
    hooks.saveAll = [this] { SaveAllClick(); };
    hooks.saveCurrent = [this] { Save1Click(); };
    hooks.lockWindow = [this](const TToolDirectives &d) {
        // The directives are kept because the outcome passed to ToolCommandEnded is not where it
        // looks for them: it rebuilds them from these two flags to undo the lock.
        m_toolLockWait = d.wait;
        m_toolLockLock = d.lock;
        LockForTool(d, true);
    };
    hooks.showStatus = [this](const QString &t) { ShowStatus(t); };
    // A plain box: the Part's failure texts carry no icon.
    hooks.showMessage = [this](const QString &t) {
        MessageDlg(t, TMsgType::Plain, mbOK, this, QStringLiteral("Tools"));
    };
    hooks.runFilterScript
        = [this](const QString &script, const QString &input, const QString &workDir) {
              TFilterRunParams p;
              p.script = script;
              p.input = input;
              // The tool ran in the program's current directory when it named none; its output
              // is there, not in the root directory.
              p.workDir = workDir.isEmpty() ? QDir::currentPath() : workDir;
              p.configPath = G().configpath;
              // This is the same path that ToolCommandEnded tests and LoadMessagesUi reads, so
              // what the filter writes is what the tray loads.
              p.errorFile = ErrorFileName(m_project.projtpath);
              p.messageLimit = m_docConfig.messageLimit;
              const TFilterRunResult r = RunFilterScript(p);
              TFilterScriptResult out;
              // Only Failed is handed back as an error. A missing script passes silently, and
              // missing input is reported right here, so neither reaches the outcome as a filter
              // failure through this result.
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
    // All hooks have to be filled by now, as the runner receives them here.
    m_toolRun = new TToolRun(hooks, this);
    connect(m_toolRun, &TToolRun::OutputLines, this,
        [this](const QStringList &lines, bool standardError, bool) {
            m_outputView->Append(lines, standardError);
        });
    connect(m_toolRun, &TToolRun::CommandFinished, this, &TMainWindow::ToolCommandEnded);

    // The tray's message pop-up: its message items act here.
    connect(m_trayW->PopAction(QStringLiteral("Goto1")), &QAction::triggered, this,
        &TMainWindow::MessBoxDblClick);
    connect(m_trayW->PopAction(QStringLiteral("ClearMarks1")), &QAction::triggered, this,
        &TMainWindow::ClearallMarks1Click);
    connect(m_trayW->PopAction(QStringLiteral("ClearMessages1")), &QAction::triggered, this,
        &TMainWindow::ClearMessages1Click);
    // The state is worked out each time the menu is about to open, so the code that fills or
    // empties the list need not keep these items up to date.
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
    // The stored names go in first and stay as the fallback wherever the lookup on disk below
    // finds nothing.
    c.projtpath = m_project.projtpath;
    c.projname = m_project.projname;
    c.projext = m_project.projext;
    c.proj2name = m_project.proj2name;
    // Project names are stored in capitals; a tool must get the file as it is on disk.
    const QString main
        = ResolveExistingPath(m_project.projtpath + m_project.projname + m_project.projext);
    // The spelling on disk is taken only when the file found lies in the project directory itself.
    if (!main.isEmpty() && DirectoryPart(main) == WithTrailingSep(m_project.projtpath)) {
        const QString file = FileNamePart(main);
        // The split is by length, not by searching for a dot: "Main.pas" with the extension ".PAS"
        // gives 8 - 4 = 4, so the name becomes "Main" and the extension ".pas". Without an
        // extension the result is -1 and the stored name stays.
        const qsizetype dot
            = m_project.projext.isEmpty() ? -1 : file.size() - m_project.projext.size();
        if (dot >= 0) {
            c.projname = file.left(dot);
            c.projext = file.mid(dot);
        }
    }
    if (!m_project.proj2name.isEmpty()) {
        // The lookup uses c.projext, which may already have the spelling from disk; its length is
        // then cut off the found name.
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
    // The Help menu has to be the last in m_topMenus: with six menus #WAIT switches 0 to 4 and
    // #LOCK switches 0 to 5. When both are given, #LOCK decides.
    const int last = d.lock ? m_topMenus.size() : m_topMenus.size() - 1;
    for (int i = 0; i < last; ++i)
        m_topMenus[i]->menuAction()->setEnabled(!on);
    // A lock also takes the panels, the tabs and the document windows; with #WAIT alone they stay
    // usable.
    if (d.lock) {
        m_pm->setEnabled(!on);
        m_tree->setEnabled(!on);
        m_messBox->setEnabled(!on);
        m_tabSet->setEnabled(!on);
        for (TEditWindow *w : EditWindows())
            w->setEnabled(!on);
    }
}

bool TMainWindow::ToolRunning() const
{
    // The pointer test lets this be asked before WireTools has created the runner.
    return m_toolRun && m_toolRun->IsBusy();
}

bool TMainWindow::RefuseWhileToolRuns()
{
    // True means refused, with the reason already in the status bar, so the caller only has to
    // return.
    if (!ToolRunning())
        return false;
    ShowStatus(QStringLiteral("Wait: %1 is running").arg(m_toolRun->ToolTitle()));
    return true;
}

bool TMainWindow::ConfirmToolStop()
{
    // True lets the caller go on, but does not prove that the tool has ended: a run whose stop was
    // already requested passes here without a second question while it is still busy.
    if (!ToolRunning() || m_toolRun->StopRequested())
        return true;
    if (MessageDlg(QStringLiteral("A tool is running. Stop it?"), TMsgType::Confirmation, mbYesNo,
            this, QStringLiteral("Tools"))
        != mbYes)
        return false;
    StopTool();
    return true;
}

void TMainWindow::RunToolCommandUi(int n)
{
    if (n < 0 || n >= m_config.Tools.size())
        return;
    // One run at a time: a second press (or another tool) while one runs is refused.
    if (RefuseWhileToolRuns())
        return;
    // The old messages and marks go before the start, so they are gone even when the tool then
    // fails to start.
    m_messBox->Model()->StartToolCommand();
    for (TEditWindow *w : EditWindows())
        w->ClearMarks();

    // The flags must be reset before the start, not after it: the lockWindow hook sets them for
    // the new run, and a later reset would leave ToolCommandEnded nothing to unlock.
    m_toolLockWait = m_toolLockLock = false;
    // Remembered for the time after the run, when ToolCommandEnded and SaveToolOutput look for the
    // same file.
    m_lastOutputFile = OutputFileName(m_project.projtpath);
    m_toolRun->SetCodePage(m_codePage);
    m_toolRun->SetOutputFile(m_lastOutputFile);
    // When the start fails, the stop action, the dock and the clock are left as they were.
    if (!m_toolRun->StartToolNumber(m_config.Tools, n, MacroContext()))
        return;
    m_stopTool->setEnabled(true);
    m_outputView->Begin(m_config.Tools[n].Title);
    // Saving stays off during the run; ToolCommandEnded allows it once the output file is known to
    // exist.
    m_outputView->SetSaveEnabled(false);
    m_outputDock->show();
    m_runTime.start();
    m_runClock.start();
    // Called directly because the first tick of the clock comes only after a second.
    UpdateRunningIndicator();
}

void TMainWindow::UpdateRunningIndicator()
{
    if (!ToolRunning()) {
        m_runLabel->hide();
        return;
    }
    // Milliseconds become whole seconds: 65400 gives 65 and shows as "1:05", the seconds padded to
    // two digits. Minutes are not turned into hours, so 3700 seconds show as "61:40".
    const qint64 s = m_runTime.elapsed() / 1000;
    const QString text = QStringLiteral("Running: %1 %2:%3")
                             .arg(m_toolRun->ToolTitle())
                             .arg(s / 60)
                             .arg(s % 60, 2, 10, QLatin1Char('0'));
    m_runLabel->setText(text);
    m_runLabel->setAccessibleName(text);
    m_runLabel->show();
}

QString TMainWindow::RunningIndicatorText() const
{
    // isVisible() is also false while the main window itself is not shown, and the text is then
    // empty.
    return m_runLabel->isVisible() ? m_runLabel->text() : QString();
}

void TMainWindow::ToolCommandEnded(const TToolCommandOutcome &o)
{
    m_runClock.stop();
    m_runLabel->hide();
    m_stopTool->setEnabled(false);
    TToolDirectives locked;
    locked.wait = m_toolLockWait;
    locked.lock = m_toolLockLock;
    // The lock is lifted before anything else can open a box, a document or the tray, and before
    // the early return for a stopped run, so every way out leaves the window usable.
    LockForTool(locked, false);
    m_toolLockWait = m_toolLockLock = false;
    const qint64 s = m_runTime.elapsed() / 1000;
    const QString took = QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
    m_outputView->SetSaveEnabled(QFile::exists(m_lastOutputFile));
    if (o.run.stopped) {
        // The user ended it: nothing of the run follows, not even its closing box.
        m_outputView->End(QStringLiteral("stopped after ") + took);
        ShowStatus(QStringLiteral("Tool stopped"));
        // Both ways out of this method emit the signal, so a listener waiting for the end also
        // hears of a stopped run.
        emit ToolFinished();
        return;
    }
    m_outputView->End(
        (o.run.ok ? QStringLiteral("ended after ") : QStringLiteral("failed after ")) + took);

    if (o.loadMessages) {
        const bool written = QFile::exists(ErrorFileName(m_project.projtpath));
        // Without an error file a failed filter empties the tray, while a filter that did not fail
        // leaves the earlier messages in place.
        if (o.run.filterFailed && !written) {
            // What the tray holds is the previous run's: it must not pass for this one's.
            m_messBox->clear();
        } else {
            // When the file exists, this call sets the status text and the marks itself; when it
            // does not, it only returns the number of messages still held, so both steps follow
            // below.
            const int count = LoadMessagesUi();
            if (!written) {
                // No error file: the kept messages stand, with their count and marks.
                ShowStatus(QString::number(count) + QStringLiteral(" Errors(Messages)"));
                MarkMessageLines();
            }
        }
    }
    if (o.showTray)
        WinMess();
    else
        WinCloseTray();
    // This comes after the messages are loaded so that the failure replaces their count in the
    // status bar. A negative exit code stands for a crash, and any text from the filter is added
    // after a colon.
    if (o.run.filterFailed) {
        QString text = o.run.filterExitCode < 0
            ? QStringLiteral("Filter failed (crashed)")
            : QStringLiteral("Filter failed, exit code %1").arg(o.run.filterExitCode);
        if (!o.run.filterError.isEmpty())
            text += QStringLiteral(": ") + o.run.filterError;
        ShowStatus(text);
    }
    if (o.run.error && !o.run.errorText.isEmpty())
        ShowError(o.run.errorText, this);
    if (o.showClosingBox)
        MessageDlg(o.closingText, TMsgType::Information, mbOK, this, QStringLiteral("Tools"));
    // Checked after the boxes above have been closed, so its own questions do not mix with them.
    if (o.checkExternalChanges)
        CheckExternalChanges();
    // Emitted last, when messages, tray and status already show the result.
    emit ToolFinished();
}

void TMainWindow::StopTool()
{
    if (m_toolRun)
        m_toolRun->Stop();
}

void TMainWindow::SaveToolOutput()
{
    // The file is looked for again at the moment of saving, since it may have gone after the
    // button was enabled.
    if (!QFile::exists(m_lastOutputFile)) {
        ShowStatus(QStringLiteral("No output to save"));
        return;
    }
    const QString name = SaveFileDialog(QStringLiteral("Save Output"),
        DirectoryPart(m_lastOutputFile) + QStringLiteral("output.txt"),
        QStringLiteral("Text files (*.txt)|*.txt|All files (*.*)|*.*"), nullptr, this);
    // An empty name means the dialog was cancelled, and nothing is touched.
    if (name.isEmpty())
        return;
    // QFile::copy does not overwrite an existing file, so the target has to be removed first.
    QFile::remove(name);
    if (!QFile::copy(m_lastOutputFile, name)) {
        ShowError(QStringLiteral("Unable to write to %1").arg(name), this);
        return;
    }
    ShowStatus(QStringLiteral("Output saved: ") + name);
}

} // namespace keldo

// Options > Main Setup: switching, creating and editing configurations through the
// configuration dialog, and what the setup dialogs ask of the window.
#include "shell/tmainwindow.h"

#include "config/configdialogmodel.h"
#include "config/configfile.h"
#include "config/ui/tedcong.h"
#include "editing/ui/teditwindow.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "project/projectfile.h"
#include "shell/core/globals.h"
#include "shell/tcfile.h"
#include "tools/toolrun.h"
#include "tools/ui/tfiltertst.h"
#include "tools/ui/toutputview.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>

namespace keldo
{

namespace
{

    // Switches, creates and edits the configuration named in m_project.configfile. Change1Click
    // picks another file, while ToolSetup1Click turns a menu tag into a name to read and a name to
    // write and hands both to OpenConfigDialog. Both routes end in LoadConfig and, with a project
    // open, in m_projectFileWriter, so the project file follows the change. Test runs started from
    // the dialog go through RunToolTest, which shares m_toolRun and the output panel with the
    // menu's tools.
    const char kConfigFilter[] = "Config Files (*.cfg)|*.cfg|All Files (*.*)|*.*";

    // The auto-save timer is stopped while a Main Setup command runs; every way out that
    // loads nothing puts it back as it was.
    class TTimerPause
    {
    public:
        // The timer's state is read in the initializer list, before the body stops it; read later,
        // it would always be off.
        explicit TTimerPause(QTimer &timer)
            : m_timer(timer)
            , m_wasOn(timer.isActive())
        {
            m_timer.stop();
        }
        ~TTimerPause()
        {
            // Starting without an argument keeps the interval the timer already had.
            if (m_wasOn && !m_released)
                m_timer.start();
        }
        bool WasOn() const { return m_wasOn; }
        void Release() { m_released = true; } // a configuration is loaded: it sets the timer

    private:
        QTimer &m_timer;
        bool m_wasOn;
        bool m_released = false;
    };

} // namespace

void TMainWindow::Change1Click()
{
    TTimerPause pause(m_asave);
    const TGlobals &g = G();
    const QString chosen = OpenFileDialog(QString(), g.configpath + m_project.configfile,
        QLatin1String(kConfigFilter), nullptr, this);
    if (chosen.isEmpty())
        return;
    const QString name = ChosenConfigName(chosen);
    if (!ValidateFileName(g.configpath + name).isEmpty())
        return;
    // Choosing the current configuration again reloads nothing, and the pause restarts the timer
    // on the way out.
    if (name == m_project.configfile)
        return;
    SetCut(m_project.configfile, name);
    // Released before the load: if the new configuration turns auto-save off, the destructor would
    // otherwise switch it on again.
    pause.Release();
    LoadConfig();
    if (m_project.IsOpen() && m_projectFileWriter)
        m_projectFileWriter(this);
}

void TMainWindow::ToolSetup1Click(int tag)
{
    TTimerPause pause(m_asave);
    const TGlobals &g = G();
    auto ask = [&](const QString &title, bool newName) {
        // A new name needs the save dialog, since the file need not exist yet.
        const QString chosen = newName
            ? SaveFileDialog(title, g.configpath, QLatin1String(kConfigFilter), nullptr, this)
            : OpenFileDialog(title, g.configpath, QLatin1String(kConfigFilter), nullptr, this);
        return ChosenConfigName(chosen);
    };
    auto valid = [&](const QString &name) {
        const QString problem = ValidateFileName(g.configpath + name);
        if (problem.isEmpty())
            return true;
        MessageDlg(problem, TMsgType::Error, mbOK, this);
        return false;
    };

    // name is the configuration to read and target the one to write. They differ only for tag 14:
    // with target "b.cfg" based on "a.cfg", the dialog reads a.cfg and its OK writes b.cfg.
    QString name, target;
    switch (tag) {
    case 10: // New Config
        name = ask(QStringLiteral("New Config Name"), true);
        if (name.isEmpty() || !valid(name))
            return;
        target = name;
        break;
    case 11: // Edit Current
        name = m_project.configfile;
        if (!valid(name))
            return;
        target = name;
        break;
    case 12: // Edit Config
        name = ask(QStringLiteral("Select and Edit Config File"), false);
        if (name.isEmpty() || !valid(name))
            return;
        target = name;
        break;
    case 14: // New, Based on
        target = ask(QStringLiteral("New Config Name"), true);
        if (target.isEmpty() || !valid(target))
            return;
        name = ask(QStringLiteral("Based On ?"), false);
        if (name.isEmpty() || !valid(name))
            return;
        break;
    default:
        return;
    }
    // The timer stays stopped while the dialog is open. From here OpenConfigDialog has to reach
    // LoadConfig on every path, because nothing else starts the timer again.
    pause.Release();
    OpenConfigDialog(name, target);
}

void TMainWindow::OpenConfigDialog(const QString &name, const QString &target)
{
    const TGlobals &g = G();
    TEdCongHooks hooks;
    hooks.exepath = g.exepath;
    hooks.configpath = g.configpath;
    hooks.pluginpath = g.pluginpath;
    hooks.parsers = { m_parsers[0], m_parsers[1], m_parsers[2] };
    hooks.editText = [](const QString &caption, QStringList &lines) {
        TCFile editor;
        editor.SetLines(lines);
        editor.setWindowTitle(caption);
        // The caller's lines are replaced only on OK, so a cancelled edit leaves them untouched.
        if (ExecDialog(&editor) != mbOK)
            return false;
        lines = editor.Lines();
        return true;
    };
    hooks.editFilterScript = [this](const QString &script) {
        TFILTER_TST dlg(this);
        dlg.LoadScriptFile(script);
        connect(&dlg, &TFILTER_TST::helpRequested, this, &TMainWindow::SetupHelp);
        ExecDialog(&dlg);
    };
    hooks.runTest
        = [this](const TToolRecord &tool, bool withFilter) { RunToolTest(tool, withFilter); };
    hooks.help = [this](int context) { SetupHelp(context); };

    // The inner block destroys the dialog before AfterConfigChange loads the configuration.
    bool ok = false;
    {
        TEdCong dlg(hooks, this);
        dlg.SetTarget(target);
        dlg.ReadConfig(name);
        // OK has written the file (the dialog stays open while it cannot).
        ok = ExecDialog(&dlg) == mbOK && dlg.result() == QDialog::Accepted;
    }
    if (ok)
        SetCut(m_project.configfile, target);
    // Runs after Cancel as well, when the configuration name is unchanged, since the released
    // timer depends on this load.
    AfterConfigChange();
}

void TMainWindow::AfterConfigChange()
{
    LoadConfig();
    if (m_project.IsOpen() && m_projectFileWriter)
        m_projectFileWriter(this);
    // Windows already open get their syntax applied again, so that they follow the configuration
    // just loaded.
    for (TEditWindow *w : EditWindows())
        ApplySyntax(w);
}

void TMainWindow::SetupHelp(int context)
{
    ShowHelpContext(context);
}

void TMainWindow::RunToolTest(const TToolRecord &tool, bool withFilter)
{
    // One run at a time, as for the tools of the menu. The run goes on while the tool
    // dialog stays open; its output goes to the output panel.
    if (RefuseWhileToolRuns())
        return;
    TMacroContext ctx = MacroContext();
    // A test belongs to no document, so the macro context carries no edited file.
    ctx.editedFile.clear();
    m_toolRun->SetCodePage(m_codePage);
    m_toolRun->SetOutputFile(QString());
    // Connected before the start so that even a very short run is not missed. The title is copied
    // because tool is a reference that may be gone by the time the run ends.
    connect(
        m_toolRun, &TToolRun::RunFinished, this,
        [this, title = tool.Title](const TToolRunResult &r) {
            m_stopTool->setEnabled(false);
            m_outputView->End(r.ok ? QStringLiteral("test ended") : QStringLiteral("test failed"));
            // The stop is tested first, so a run the user ended is not also reported as an error.
            if (r.stopped)
                ShowStatus(QStringLiteral("Tool stopped"));
            else if (r.error && !r.errorText.isEmpty())
                ShowError(r.errorText, QApplication::activeModalWidget());
            else if (r.ok)
                ShowStatus(title + QStringLiteral(": test run ended"));
        },
        Qt::SingleShotConnection);
    // Without the filter its three strings are passed empty, and the tool runs alone.
    if (!m_toolRun->StartTool(ctx, tool.Prefix, tool.Program, tool.WorkDir, tool.Params,
            withFilter ? tool.FilterPrefix : QString(), withFilter ? tool.Filter : QString(),
            withFilter ? tool.FilterParam : QString())) {
        // A run that did not start leaves the single-shot handler waiting, and it would report the
        // next run under this title. The call cuts every RunFinished connection to this window.
        disconnect(m_toolRun, &TToolRun::RunFinished, this, nullptr);
        return;
    }
    m_stopTool->setEnabled(true);
    m_outputView->Begin(tool.Title);
    m_outputDock->show();
}

} // namespace keldo

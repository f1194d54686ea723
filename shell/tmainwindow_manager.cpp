// Project manager, archives, creation and notes on the main window: thin commands over
// project/ and its dialogs.
#include "shell/tmainwindow.h"

#include "config/configfile.h"
#include "platform/ui/dialogs.h"
#include "project/creation.h"
#include "project/includescan.h"
#include "project/projectfile.h"
#include "project/projman.h"
#include "project/ui/tcrprofrm.h"
#include "project/ui/tprojmanfrm.h"
#include "shell/core/globals.h"
#include "shell/tcfile.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTreeWidget>

namespace keldo
{

namespace
{
    const QString kNotRealized = QStringLiteral("Sorry, this feature is not realized yet...");
}

// Runs the project manager on a copy of the project state. The changes reach the project only
// through CommitWorkingCopy after OK; a cancelled dialog commits nothing.
void TMainWindow::ProjectManager1Click()
{
    const TProjectState st = ProjState();
    if (!st.IsOpen() || st.projtpath.isEmpty())
        return;
    {
        // The dialog does not show file texts itself but hands name and text to this callback,
        // which opens a read-only viewer on top of it.
        TProjManFrm dlg(
            st, TreeSettings(),
            [this](const QString &name, const QString &text) {
                TCFile viewer(this);
                viewer.setObjectName(QStringLiteral("ViewFile"));
                viewer.SetText(text);
                viewer.SetViewOnly(true);
                viewer.setAccessibleDescription(name);
                ExecDialog(&viewer);
            },
            this);
        if (ExecDialog(&dlg) == mbOK) {
            if (const TResult r = CommitWorkingCopy(st); !r)
                ShowError(r.Error(), this);
        }
    } // the working copy goes with the dialog
    // Done after Cancel too, so the tree on screen is built anew from the project in either case.
    BuildProjectTreeUi();
}

// Asks for directory and configuration, closes the open windows, then sets up and saves the new
// project. Nothing of the current project is touched until the dialog is confirmed and all windows
// have closed.
void TMainWindow::CreateProject1Click()
{
    const TGlobals &g = G();
    TCrProFrm dlg(g.exepath, g.configpath, m_project.configfile, this);
    dlg.m_help = [this] { ShowHelpContext(70); };
    dlg.setProperty("helpContext", 70);
    if (ExecDialog(&dlg) != mbOK)
        return;
    const QString dir = dlg.Directory();
    const QString config = dlg.Configuration();
    const bool notes = dlg.cb2()->isChecked();
    const bool manager = dlg.cb1()->isChecked();
    if (!CloseAll1Click())
        return; // a window the user kept open: nothing is created around it
    TProjectState st = ProjState();
    // The configuration name has to be stored before LoadConfig, which loads by it. The state is
    // then fetched again, so that anything changed by loading is not overwritten, and the default
    // extension comes from the configuration just loaded.
    st.configfile = CutProjName(config);
    StoreProjState(st);
    LoadConfig();
    st = ProjState();
    SetNewProjectGlobals(st, dir, m_docConfig.defext);
    StoreProjState(st);
    m_messBox->clear();
    m_tree->clear();
    // SaveProjectFile puts its questions through this callback; any answer but Yes counts as no.
    const TResult saved = SaveProjectFile(st, [this](const QString &q) {
        return MessageDlg(q, TMsgType::Confirmation, mbYesNo, this) == mbYes;
    });
    // Messages are shown even if the save went through; only a failed result ends the command,
    // before any window is opened.
    ShowErrors(saved.Errors());
    if (saved.Failed())
        return;
    m_panels[5]->setText(m_project.projname);
    OpenEditWindow(ExpandProjFileName(ProjState()), true);
    NoteLastProject();
    // The notes come first because the project manager is a modal dialog and would hold them up
    // until it is closed.
    if (notes)
        CreateNotes1Click();
    if (manager)
        ProjectManager1Click();
}

void TMainWindow::CreateNotes1Click()
{
    const TProjectState st = ProjState();
    if (!st.IsOpen())
        return;
    const TResultOf<QString> notes = CreateNotesFile(st);
    if (!notes) {
        ShowError(notes.Error(), this);
        return;
    }
    // An empty name is no error: there is simply no notes file to open.
    if (!notes.Value().isEmpty())
        OpenEditWindow(notes.Value(), false);
}

void TMainWindow::PrOption1Click()
{
    ShowMessage(kNotRealized, this);
}

void TMainWindow::ZIPProject1Click()
{
    if (!ProjState().IsOpen())
        return;
    ShowStatus(QStringLiteral("ZIP Project ") + m_project.projname);
    ShowMessage(kNotRealized, this);
}

void TMainWindow::UnZIPProject1Click()
{
    ShowStatus(QStringLiteral("UNZIP Project"));
    ShowMessage(kNotRealized, this);
}

void TMainWindow::Project1Popup()
{
    bool any = false;
    // One entry in use is enough to make the submenu worth opening.
    for (const TQuickViewEntry &e : m_config.QuickView)
        any = any || e.InUse();
    // Quick View also belongs to command group 1: no editor window, no quick view.
    m_items.value(QStringLiteral("QuickView1"))->setEnabled(any && !EditWindows().isEmpty());
}

void TMainWindow::WireManager()
{
    // The commands and the Project menu's refresh are entries of the action table.
}

} // namespace keldo

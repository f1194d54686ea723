// Projects on the main window: LoadProject, the recorded state, the include tree in the
// tray, Open Project, Open File As Project and the Reopen submenu.
#include "shell/tmainwindow.h"

#include "config/configfile.h"
#include "editing/ui/teditwindow.h"
#include "editing/ui/tsyntaxmemo.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "project/includescan.h"
#include "project/projectfile.h"
#include "project/recentlists.h"
#include "shell/core/globals.h"
#include "shell/layout/ttray.h"

#include <QAction>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QSplitter>
#include <QTreeWidget>

namespace keldo
{

// Keeps the window's project record, include tree and recent lists in step while projects are
// opened, defined and loaded. The usual path is to copy the record with ProjState(), let a project
// function fill the copy, write it back through StoreProjState and show the errors returned. A
// load closes the old windows, reads the project and then its configuration, builds the tree,
// opens the main file and last restores the recorded windows and panels. WireProjects must run
// first: until it has set m_projectLoader, LoadProject only shows a status text and returns false.
void TMainWindow::StoreProjState(const TProjectState &st)
{
    SetCut(m_project.projtpath, st.projtpath, kPathCap);
    SetCut(m_project.projname, st.projname);
    SetCut(m_project.projext, st.projext);
    SetCut(m_project.proj2name, st.proj2name);
    SetCut(m_project.configfile, st.configfile);
}

void TMainWindow::ShowErrors(const QStringList &errors)
{
    for (const QString &e : errors)
        ShowError(e, this);
}

TWindowSnapshot TMainWindow::Snapshot() const
{
    TWindowSnapshot snap;
    for (TEditWindow *w : EditWindows())
        snap.files << w->FileName();
    snap.trayHeight = TrayHeight();
    snap.treePanelWidth = m_trayW->TreeWidth();
    snap.treeStripWidth = m_trayW->Panel3()->width();
    snap.rememberedTreeW = m_trayW->RememberedTreeWidth();
    return snap;
}

// False has two meanings here. If a window stays open, the old project is untouched; if the file
// can't be read, the windows are already closed and the record is emptied except for the
// configuration name.
bool TMainWindow::LoadProjectImpl(const QString &projectFile)
{
    if (!m_project.projname.isEmpty())
        SaveAllClick();
    if (!CloseAll1Click())
        return false; // a window the user kept open: the old project stays around it
    TProjectState st = ProjState();
    const QString configBefore = st.configfile;
    // The read fills the local copy, so m_project stays as it was until StoreProjState. Errors are
    // shown before the result is tested, because a read that succeeds may carry messages too.
    const TResult read = ReadProjectFile(ResolveProjectPath(projectFile), st);
    ShowErrors(read.Errors());
    if (!read) {
        // A file that is no project names no configuration: the current one stays.
        StoreProjState(TProjectState { {}, {}, {}, {}, configBefore });
        return false;
    }
    // The record is stored before LoadConfig, which takes no argument and so depends on the
    // configuration name already being in m_project. The tree comes after both, since it is built
    // from the record and the tree settings.
    StoreProjState(st);
    LoadConfig();
    m_panels[5]->setText(m_project.projname);
    NoteLastProject();
    BuildProjectTreeUi();
    WinTree();
    // ProjState() is asked again rather than st reused, because building the tree may have changed
    // the record. The recorded windows follow the main file.
    OpenEditWindow(ExpandProjFileName(ProjState()), true);
    RestoreProjectStateUi();
    return true;
}

void TMainWindow::RememberProjectImpl()
{
    const TProjectState st = ProjState();
    if (!st.IsOpen())
        return;
    // The namespace must be spelled out: inside the class the plain name finds the member
    // RememberProject(), which takes no arguments.
    const TResult r = keldo::RememberProject(st, m_recent, G().exepath, Snapshot());
    ShowErrors(r.Errors());
}

void TMainWindow::RestoreProjectStateUi()
{
    const TRestorePlan plan = RestoreProjectState(ProjState());
    if (!plan.applies)
        return;
    // A step that carries an error is reported and the loop goes on, so one lost file does not
    // keep the others from opening.
    for (const TRestoreStep &s : plan.steps) {
        if (!s.error.isEmpty())
            ShowError(s.error, this);
        else if (!s.file.isEmpty())
            OpenEditWindow(s.file, s.bySyntax);
    }
    if (plan.trayOpen)
        SetTrayHeight(RestoredTrayHeight(FreeHeight(), 0, TrayHeight()));
    else
        SetTrayHeight(0);
    m_trayW->SetRememberedTreeWidth(plan.treeW);
    // The click toggles the tree panel, so it is sent only when the present state differs from the
    // recorded one. Recorded open and already open means no click.
    if (plan.treeOpen != m_trayW->TreeOpen())
        m_trayW->Panel3Click();
    m_trayW->PlaceTreePanel();
}

void TMainWindow::RefreshTree()
{
    if (m_project.projname.isEmpty())
        return;
    // BuildProjectTree gets only the record and the settings, not the editors' text, so an include
    // typed but not saved would be missing from the tree.
    SaveAllClick();
    BuildProjectTreeUi();
    WinTree();
}

void TMainWindow::OpenAllTreeFiles()
{
    if (MessageDlg(QStringLiteral("You want to load all project files ?"), TMsgType::Confirmation,
            mbYesNo, this)
        != mbYes)
        return;
    OpenTreeFilesUnasked();
}

void TMainWindow::OpenTreeFilesUnasked()
{
    // A document that already has a window is brought to the front instead of being opened twice.
    // An empty document name never counts as a match, and an entry with neither a window nor a
    // file is passed over.
    for (const TTreeOpen &o : TreeOpenAll(*m_projectTree, ProjState(), TreeSettings())) {
        if (TEditWindow *w = FindWindowByDocName(o.documentName); w && !o.documentName.isEmpty())
            m_mdi->setActiveSubWindow(w);
        else if (!o.file.isEmpty())
            OpenEditWindow(o.file, true);
    }
    if (TEditWindow *w = ActiveEditWindow())
        UpdateStatusBar(w->SM());
}

void TMainWindow::Define1Click()
{
    TEditWindow *w = ActiveEditWindow();
    if (!w)
        return;
    // A project takes its names from a file name, so an unnamed document is saved first. If it
    // still has no name afterwards, the command ends with nothing changed.
    if (w->FileName().isEmpty()) {
        Save1Click();
        if (w->FileName().isEmpty())
            return;
    }
    if (MessageDlg(DefineQuestion(w->FileName()), TMsgType::Confirmation, mbYesNo, this) != mbYes)
        return;
    TProjectState st = ProjState();
    DefineProjectGlobals(w->FileName(), st);
    StoreProjState(st);
    // SaveProjectFile asks its questions through this callback; any answer other than Yes counts
    // as a refusal.
    const TResult saved = SaveProjectFile(st, [this](const QString &q) {
        return MessageDlg(q, TMsgType::Confirmation, mbYesNo, this) == mbYes;
    });
    ShowErrors(saved.Errors());
    // Loading closes the edit windows, so w must not be used from here on.
    LoadProject(ExpandProjName(st));
    // LoadProject can return early, for example when a window is kept open, without reaching its
    // own update of this panel. The record then holds the newly defined project, and the panel has
    // to show it.
    m_panels[5]->setText(m_project.projname);
    NoteLastProject();
}

void TMainWindow::BuildProjectTreeUi()
{
    TProjectState st = ProjState();
    *m_projectTree = BuildProjectTree(st, TreeSettings());
    // The tree is kept in m_projectTree, not just drawn, because OpenTreeFilesUnasked walks it
    // later.
    const TProjectTree &tree = *m_projectTree;
    StoreProjState(st); // the scan may have found a second project file
    ShowErrors(tree.errors);
    m_tree->clear();
    // The lambda calls itself for the children, so it needs a named std::function captured by
    // reference. A null parent makes a top-level row.
    std::function<void(QTreeWidgetItem *, const TTreeNode &)> add
        = [&](QTreeWidgetItem *parent, const TTreeNode &n) {
              auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
              item->setText(0, n.text);
              item->setData(0, Qt::UserRole, n.file);
              item->setData(0, Qt::UserRole + 1, int(n.kind));
              QString icon = QStringLiteral("text-x-generic");
              switch (n.kind) {
              case TTreeNode::Root:
                  icon = QStringLiteral("folder-open");
                  break;
              case TTreeNode::Part:
                  icon = QStringLiteral("folder");
                  break;
              case TTreeNode::SecondProcess:
                  icon = QStringLiteral("run-build");
                  break;
              default:
                  break;
              }
              // Tested after the switch so that the repeat mark replaces the icon chosen by kind.
              // It also comes before the not-found test, so a repeated include is never painted
              // red.
              if (n.repeated) {
                  // A repeated include is shown, not scanned again: mark it so it reads as such.
                  icon = QStringLiteral("edit-redo");
                  QFont f = item->font(0);
                  f.setItalic(true);
                  item->setFont(0, f);
                  item->setForeground(0, QColor(0x80, 0x80, 0x80));
                  item->setToolTip(0, n.text + QStringLiteral(" (included before)"));
              } else if (n.file.isEmpty() && n.kind == TTreeNode::Include) {
                  item->setForeground(0, QColor(0xC0, 0x00, 0x00));
                  item->setToolTip(0, n.text + QStringLiteral(" (not found)"));
              }
              item->setIcon(0, QIcon::fromTheme(icon));
              for (const TTreeNode &c : n.children)
                  add(item, c);
          };
    for (const TTreeNode &n : tree.nodes)
        add(nullptr, n);
    // Otherwise just the first top-level row is opened; the count test guards against an empty
    // tree, where topLevelItem(0) is null.
    if (tree.expanded)
        m_tree->expandAll();
    else if (m_tree->topLevelItemCount() > 0)
        m_tree->topLevelItem(0)->setExpanded(true);
}

void TMainWindow::TreeOpenCurrent()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    // The target is worked out from the row's text and from whether it is the first top-level row,
    // not from the data stored under UserRole. Changing the displayed text therefore changes what
    // a double click opens.
    const bool first = m_tree->indexOfTopLevelItem(item) == 0;
    const TTreeOpen o = TreeNodeOpen(item->text(0), first, ProjState(), TreeSettings());
    switch (o.kind) {
    case TTreeOpen::Nothing:
        break;
    case TTreeOpen::Shell:
        RunDocumentFile(o.file);
        break;
    case TTreeOpen::Edit:
        if (TEditWindow *w = FindWindowByDocName(o.documentName))
            m_mdi->setActiveSubWindow(w);
        else if (!o.file.isEmpty())
            OpenEditWindow(o.file, true);
        break;
    }
}

void TMainWindow::OpenProject1Click()
{
    int index = 1;
    const QString name = OpenFileDialog(
        QStringLiteral("Open Project"), m_project.projtpath, m_docConfig.openFilter, &index, this);
    if (!name.isEmpty()) {
        const QString bad = ValidateFileName(name);
        if (!bad.isEmpty()) {
            ShowError(bad, this);
            return;
        }
        const QString ext = QFileInfo(name).suffix().toLower();
        // An open document wins over its extension: a .pro file already in an editor is brought
        // forward, not loaded as a project. Otherwise "work.PRO" and "work" are loaded as
        // projects, while "work.txt" goes to an editor.
        if (TEditWindow *w = FindWindowByDocName(name))
            m_mdi->setActiveSubWindow(w);
        else if (ext.isEmpty() || ext == QLatin1String("pro"))
            LoadProject(name);
        else
            OpenEditWindow(name, !IsPlainTextName(name));
    }
    NoteLastProject();
}

void TMainWindow::OpenFileAsProject1Click()
{
    int index = 1;
    const QString name = OpenFileDialog(QStringLiteral("Open As Project"), m_project.projtpath,
        m_docConfig.openFilter, &index, this);
    if (!name.isEmpty()) {
        TProjectState st = ProjState();
        // The call works on a copy of the record, and only the MadeProject case stores it. The
        // other outcomes leave the present record as it was, unless LoadProject then replaces it.
        const TOpenAsProject r = OpenFileAsProject(name, m_docConfig.defext, st);
        ShowErrors(r.errors);
        switch (r.kind) {
        case TOpenAsProject::Invalid:
            break;
        case TOpenAsProject::LoadProject:
            LoadProject(r.file);
            break;
        // Unlike LoadProject, this closes no windows and loads no configuration; the new project
        // takes over the present ones.
        case TOpenAsProject::MadeProject:
            StoreProjState(st);
            NoteLastProject();
            BuildProjectTreeUi();
            OpenEditWindow(ExpandProjFileName(st), true);
            break;
        case TOpenAsProject::NotValidType:
            MessageDlg(
                QStringLiteral("Not valid file type"), TMsgType::Information, mbCancel, this);
            break;
        }
    }
    m_panels[5]->setText(m_project.projname);
}

void TMainWindow::FillReopenMenu()
{
    m_reopenMenu->clear();
    const TRecentLists &lists = m_recent;
    for (const TReopenItem &it : BuildReopenMenu(lists, ProjState())) {
        if (it.separator) {
            m_reopenMenu->addSeparator();
            continue;
        }
        QAction *a = m_reopenMenu->addAction(it.caption);
        const int tag = it.tag;
        a->setProperty("tag", tag);
        // The tag is captured by value, but it is decoded against m_recent as it stands at the
        // click. The menu must be filled again after the lists change, or a tag could lead to
        // another entry.
        connect(a, &QAction::triggered, this, [this, tag] {
            const TReopenChoice c = DecodeReopenTag(tag, m_recent);
            if (c.kind == TReopenChoice::Project)
                LoadProject(c.name);
            else if (c.kind == TReopenChoice::File)
                OpenEditWindow(c.name, true);
        });
    }
}

void TMainWindow::WireProjects()
{
    m_projectLoader = [](TMainWindow *w, const QString &f) { return w->LoadProjectImpl(f); };
    m_projectRemember = [](TMainWindow *w) { w->RememberProjectImpl(); };
    // Called after a change of configuration, so that an open project's file is written again from
    // the current record.
    m_projectFileWriter = [](TMainWindow *w) {
        const TProjectState st = w->ProjState();
        w->ShowErrors(WriteProjectFile(ExpandProjName(st), st).Errors());
    };

    // The tree's pop-up menu belongs to the tray; its project items act here.
    connect(m_trayW->PopAction(QStringLiteral("OpenFile2")), &QAction::triggered, this,
        &TMainWindow::TreeOpenCurrent);
    connect(m_trayW->PopAction(QStringLiteral("Refresh1")), &QAction::triggered, this,
        &TMainWindow::RefreshTree);
    connect(m_trayW->PopAction(QStringLiteral("OpenAll2")), &QAction::triggered, this,
        &TMainWindow::OpenAllTreeFiles);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { TreeOpenCurrent(); });
    m_tree->installEventFilter(this);
}

} // namespace keldo

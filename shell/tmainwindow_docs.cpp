// Document windows: open, save, save as, save all, auto-save, close, close all, the close
// question, the tab strip, external changes.
#include "shell/tmainwindow.h"

#include "config/syntaxoffile.h"
#include "editing/ui/teditwindow.h"
#include "editing/ui/textsearch.h"
#include "editing/ui/tsyntaxmemo.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/shellrun.h"
#include "project/recentlists.h"
#include "shell/core/globals.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QMdiArea>
#include <QTabBar>
#include <QTreeWidget>
#include <QUrl>

namespace keldo
{

namespace
{

    // The characters a file name may not hold; a bad name gets the error box and stops.
    bool ValidateFileNameShown(const QString &name, QWidget *owner)
    {
        static const QString bad = QStringLiteral("<>\"[]|");
        for (QChar c : name) {
            if (bad.contains(c)) {
                ShowError(QStringLiteral("Error in filename: ") + name, owner);
                return false;
            }
        }
        return true;
    }

    QString ExtensionOf(const QString &name)
    {
        const QString file = FileNamePart(name);
        const qsizetype dot = file.lastIndexOf(u'.');
        return dot < 0 ? QString() : file.mid(dot); // with its dot
    }

    // What Save As offers: UTF-8 and the code pages we have tables for.
    const QList<TTextEncoding> &SaveEncodings()
    {
        static const QList<TTextEncoding> list = { TTextEncoding::Utf8, TTextEncoding::Latin1,
            TTextEncoding::Windows1251, TTextEncoding::Windows1252 };
        return list;
    }

    QString ReplaceExtension(const QString &name, const QString &ext)
    {
        const QString file = FileNamePart(name);
        const qsizetype dot = file.lastIndexOf(u'.');
        const QString stem = dot < 0 ? file : file.left(dot);
        return DirectoryPart(name) + stem + ext;
    }

} // namespace

QList<TEditWindow *> TMainWindow::EditWindows() const
{
    QList<TEditWindow *> out;
    for (QMdiSubWindow *sw : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (auto *w = qobject_cast<TEditWindow *>(sw))
            out << w;
    return out;
}

TEditWindow *TMainWindow::ActiveEditWindow() const
{
    // A window on its way out is no longer the one commands act on.
    if (auto *w = qobject_cast<TEditWindow *>(m_mdi->activeSubWindow()); w && !w->Closing())
        return w;
    // Offscreen and during start-up no window may be "active" yet: take the current one.
    if (auto *w = qobject_cast<TEditWindow *>(m_mdi->currentSubWindow()); w && !w->Closing())
        return w;
    return nullptr;
}

TEditWindow *TMainWindow::FindWindowByDocName(const QString &name) const
{
    const QString doc = FileNamePart(name).toUpper();
    for (TEditWindow *w : EditWindows())
        if (w->DocName().toUpper() == doc)
            return w;
    return nullptr;
}

QString TMainWindow::WinStateFile() const
{
    // Without a project directory there is no place for window states.
    const QString dir = m_project.projtpath;
    if (dir.isEmpty())
        return {};
    return WithTrailingSep(dir) + QStringLiteral("winstate.ini");
}

int TMainWindow::SyntaxOfFile(const QString &name) const
{
    return keldo::SyntaxOfFile(name,
        { m_docConfig.syntaxMasks[0], m_docConfig.syntaxMasks[1], m_docConfig.syntaxMasks[2] });
}

void TMainWindow::ApplySyntax(TEditWindow *w)
{
    const int k = SyntaxOfFile(w->FileName());
    TSyntaxMemo *sm = w->SM();
    if (k == 0) {
        sm->SetActiveParser(1);
        sm->SetOption(smoSyntaxHighlight, false);
    } else {
        sm->SetActiveParser(k);
        // A configuration that allows no highlighting (canHL=0) never gets it back here.
        sm->SetOption(smoSyntaxHighlight, m_docConfig.canHL);
    }
}

void TMainWindow::AddTab(const QString &caption)
{
    const int i = m_tabSet->addTab(caption);
    m_tabSet->setCurrentIndex(i);
}

void TMainWindow::RemoveTabOf(TEditWindow *w)
{
    // The window's own tab goes, whichever tab is selected.
    const QString caption = w->windowTitle().toLower();
    for (int i = 0; i < m_tabSet->count(); ++i) {
        if (m_tabSet->tabText(i).toLower() == caption) {
            m_tabSet->removeTab(i);
            return;
        }
    }
}

TEditWindow *TMainWindow::OpenEditWindow(const QString &name, bool bySyntax)
{
    if (!name.isEmpty() && !ValidateFileNameShown(name, this))
        return nullptr;
    if (TEditWindow *open = FindWindowByDocName(name)) {
        m_mdi->setActiveSubWindow(open);
        open->raise();
        return open;
    }
    auto *w = new TEditWindow;
    for (int g = 1; g <= 5; ++g)
        EnableCommandGroup(g, true);
    w->OnCanClose = [this](TEditWindow *win) { return ChildCanClose(win); };
    w->OnClosed = [this](TEditWindow *win) { ChildFormClose(win); };
    w->OnFlyHelp = [this](TEditWindow *win) { FlyHelpUpdate(win); };
    w->OnReopenWithEncoding
        = [this](TEditWindow *win, TTextEncoding e) { ReopenWithEncoding(win, e); };
    connect(w, &TEditWindow::EditorChanged, this,
        [this](QObject *editor, bool moved) { UpdateStatusBar(editor, moved); });
    if (m_parserSetup)
        m_parserSetup(w->SM());
    ReserveKeys(w); // the window's command keys reach the commands
    if (!m_docConfig.canHL)
        w->SM()->SetOption(smoSyntaxHighlight, false);
    if (!bySyntax) {
        w->SM()->SetActiveParser(4);
    } else {
        const int k = SyntaxOfFile(name);
        w->SM()->SetActiveParser(k == 0 ? 1 : k);
    }
    w->SetTemplates(m_templates);
    m_mdi->addSubWindow(w);
    w->showMaximized();
    w->SetDocName(QString());
    w->SetFallbackEncoding(m_codePage);
    if (!name.isEmpty()) {
        w->LoadIntoWindow(name, m_project.projtpath);
        if (!w->LastLoadError().isEmpty()) {
            // The command ends with the error; no window stands for a file it could not read.
            const QString error = w->LastLoadError();
            // It never got a tab or a name: none of the close handling applies to it.
            w->OnCanClose = nullptr;
            w->OnClosed = nullptr;
            disconnect(w, nullptr, this, nullptr);
            w->close();
            ShowError(error, this);
            return nullptr;
        }
        w->RestoreWindowState(WinStateFile());
    }
    m_mdi->setActiveSubWindow(w);
    UpdateStatusBar(w->SM());
    AddTab(w->windowTitle());
    UpdateTabSetVisibility();
    w->SM()->setFocus();
    return w;
}

QString TMainWindow::DialogDirectory(const TEditWindow *w) const
{
    // Without a project the file dialogs start where the document lives.
    if (m_project.projname.isEmpty() && w && !w->FileName().isEmpty())
        return DirectoryPart(w->FileName());
    return m_project.projtpath;
}

void TMainWindow::New1Click()
{
    OpenEditWindow(QString(), true);
}

void TMainWindow::Open1Click()
{
    int index = 2;
    // A typed name that does not exist gives an empty window of that name.
    const QString name
        = OpenFileDialog(QStringLiteral("Open File"), DialogDirectory(ActiveEditWindow()),
            m_docConfig.openFilter, &index, this, /*mayNotExist=*/true);
    if (name.isEmpty()) {
        NoteLastProject();
        return;
    }
    OpenChosenFile(name);
}

void TMainWindow::OpenChosenFile(const QString &name)
{
    if (!ValidateFileNameShown(name, this))
        return;
    if (IsExcludedExtension(name, m_docConfig.excludedExt)) {
        RunDocumentFile(name); // the desktop's handler opens it
        return;
    }
    QString dotted = ExtensionOf(name).toLower();
    if (dotted.isEmpty())
        dotted = QStringLiteral(".") + m_docConfig.defext.toLower();
    static const QStringList plain
        = { QStringLiteral(".txt"), QStringLiteral(".me"), QStringLiteral(".lst"),
              QStringLiteral(".ini"), QStringLiteral(".jrn"), QStringLiteral(".diz") };
    if (TEditWindow *open = FindWindowByDocName(name)) {
        m_mdi->setActiveSubWindow(open);
    } else if (dotted == QLatin1String(".pro")) {
        LoadProject(name);
    } else if (plain.contains(dotted)) {
        OpenEditWindow(name, false);
    } else {
        OpenEditWindow(name, true);
    }
    NoteLastProject();
}

bool TMainWindow::SaveWindowAsCommand(TEditWindow *w)
{
    if (!w)
        return false;
    if (w->DocName().isEmpty())
        return SaveAsWindow(w);
    return SaveNamedWindow(w, false) == TSaveOutcome::Saved;
}

TMainWindow::TSaveOutcome TMainWindow::SaveNamedWindow(TEditWindow *w, bool automatic)
{
    // The editor's copy of an unmodified window is the file as it was read: writing it
    // would undo what another program has written there since. A name that is not on
    // disk yet is a new file, which the first save creates.
    if (!w->SM()->Modified() && QFileInfo(w->FileName()).isFile()) {
        ApplySyntax(w);
        w->SaveWindowState(WinStateFile());
        return TSaveOutcome::Saved;
    }
    if (w->ChangedOnDisk()) {
        if (automatic) {
            if (!w->AutoSaveRefusedNow())
                ShowStatus(w->DocName() + QStringLiteral(" was changed on disk: not auto-saved"));
            w->NoteAutoSaveRefused();
            return TSaveOutcome::Skipped;
        }
        const QString q = QStringLiteral("File: ") + w->DocName()
            + QStringLiteral(" was changed on disk since it was read. Overwrite it?");
        if (MessageDlg(q, TMsgType::Confirmation, mbYesNo, this) != mbYes)
            return TSaveOutcome::Skipped;
    }
    ShowStatus(QStringLiteral("Save ") + w->DocName());
    const TResult saved = w->SaveWindow();
    if (!saved) {
        // A timer that asks every period would bury the user in boxes: once per change.
        if (!automatic || !w->AutoSaveRefusedNow())
            ShowError(saved.Error(), this);
        if (automatic)
            w->NoteAutoSaveRefused();
        return TSaveOutcome::Failed;
    }
    ApplySyntax(w);
    w->SaveWindowState(WinStateFile());
    return TSaveOutcome::Saved;
}

void TMainWindow::Save1Click()
{
    TEditWindow *w = ActiveEditWindow();
    if (!w)
        return;
    SaveWindowAsCommand(w);
    if (TEditWindow *a = ActiveEditWindow())
        UpdateStatusBar(a->SM());
}

void TMainWindow::SaveAs1Click()
{
    if (TEditWindow *w = ActiveEditWindow())
        SaveAsWindow(w);
}

bool TMainWindow::SaveAsWindow(TEditWindow *w)
{
    const bool wasProject = !w->DocName().isEmpty() && w->DocName() == m_project.projname;
    int index = 2;
    QString initial
        = w->DocName().isEmpty() ? QStringLiteral("Untitled1.") + m_docConfig.defext : w->DocName();
    initial = WithTrailingSep(DialogDirectory(w)) + initial;
    // The encoding is offered with the name: a text the code page it was read in cannot
    // hold can be written in UTF-8 (or another page) instead.
    const TTextFormat oldFormat = w->SM()->TextFormat();
    QStringList encodings;
    for (TTextEncoding e : SaveEncodings())
        encodings << EncodingName(e);
    int choice = int(SaveEncodings().indexOf(oldFormat.encoding));
    QString name = SaveFileDialog(QStringLiteral("Save File"), initial, m_docConfig.saveFilter,
        &index, this, encodings, &choice, QStringLiteral("&Encoding:"));
    if (name.isEmpty()) {
        NoteLastProject();
        return false;
    }
    const TTextEncoding chosen = SaveEncodings().value(choice, oldFormat.encoding);
    if (!ValidateFileNameShown(name, this))
        return false;
    if (ExtensionOf(name).isEmpty())
        name += QStringLiteral(".") + m_docConfig.defext;
    ShowStatus(QStringLiteral("Save ") + name);
    const QString oldCaption = w->windowTitle();
    if (chosen != oldFormat.encoding) {
        TTextFormat f = oldFormat;
        f.encoding = chosen;
        f.bom = false;
        w->SM()->SetTextFormat(f);
    }
    const TResult renamed = w->RenameWindow(name, m_project.projtpath);
    if (!renamed) {
        w->SM()->SetTextFormat(oldFormat); // a failed save changes nothing
        ShowError(renamed.Error(), this);
        return false;
    }
    ApplySyntax(w);
    w->SaveWindowState(WinStateFile());
    for (int i = 0; i < m_tabSet->count(); ++i)
        if (m_tabSet->tabText(i).toLower() == oldCaption.toLower())
            m_tabSet->setTabText(i, w->windowTitle());
    if (wasProject && m_projectFileWriter) {
        ShowStatus(QStringLiteral("Save Project"));
        m_projectFileWriter(this);
    }
    UpdateStatusBar(w->SM());
    NoteLastProject();
    return true;
}

void TMainWindow::ReopenWithEncoding(TEditWindow *w, TTextEncoding encoding)
{
    if (!w)
        return;
    if (w->SM()->Modified() && QFileInfo(w->FileName()).isFile()) {
        const QString q = w->windowTitle()
            + QStringLiteral(" has been modified. Reopen it in %1 and lose the changes?")
                  .arg(EncodingName(encoding));
        if (MessageDlg(q, TMsgType::Confirmation, mbYesNo, this) != mbYes)
            return;
    }
    const TResult reloaded = w->ReloadWithEncoding(encoding);
    if (!reloaded) {
        ShowError(reloaded.Error(), this);
        return;
    }
    ShowStatus(w->DocName() + QStringLiteral(": ") + EncodingName(encoding));
    UpdateStatusBar(w->SM());
}

void TMainWindow::SaveAllClick()
{
    for (TEditWindow *w : EditWindows()) {
        if (!w->DocName().isEmpty()) {
            // A window whose overwrite the user declined is skipped; a failed write ends
            // Save All with its error.
            if (SaveNamedWindow(w, false) == TSaveOutcome::Failed)
                return;
            continue;
        }
        if (!w->SM()->Modified())
            continue; // an untitled window that holds nothing typed has nothing to save
        int index = 2;
        QString name = SaveFileDialog(QStringLiteral("Save File"),
            WithTrailingSep(m_project.projtpath), m_docConfig.saveFilter, &index, this);
        if (name.isEmpty())
            continue;
        if (!ValidateFileNameShown(name, this))
            return;
        const QString want = QStringLiteral(".") + m_docConfig.defext;
        if (ExtensionOf(name) != want)
            name = ReplaceExtension(name, want);
        const QString oldCaption = w->windowTitle();
        const TResult renamed = w->RenameWindow(name, m_project.projtpath);
        if (!renamed) {
            ShowError(renamed.Error(), this);
            return;
        }
        ApplySyntax(w);
        for (int i = 0; i < m_tabSet->count(); ++i)
            if (m_tabSet->tabText(i).toLower() == oldCaption.toLower())
                m_tabSet->setTabText(i, w->windowTitle());
        ShowStatus(QStringLiteral("Save ") + w->DocName());
    }
    if (TEditWindow *a = ActiveEditWindow())
        UpdateStatusBar(a->SM());
}

void TMainWindow::ApplyAutoSave()
{
    m_asave.setInterval(qMax(1, m_docConfig.autoPeriod) * 1000);
    if (m_docConfig.autoSave)
        m_asave.start();
    else
        m_asave.stop();
}

void TMainWindow::ASaveTimer()
{
    if (EditWindows().isEmpty())
        return;
    m_asave.stop();
    if (m_docConfig.autoAll) {
        ShowStatus(QStringLiteral("Autosave"));
        for (TEditWindow *w : EditWindows()) {
            if (w->SM()->Modified() && !w->DocName().isEmpty())
                SaveNamedWindow(w, true);
        }
    } else if (TEditWindow *w = ActiveEditWindow()) {
        if (w->SM()->Modified() && !w->DocName().isEmpty()) {
            ShowStatus(QStringLiteral("Autosave"));
            SaveNamedWindow(w, true);
        }
    }
    if (m_docConfig.autoSave)
        m_asave.start();
    if (TEditWindow *a = ActiveEditWindow())
        UpdateStatusBar(a->SM());
}

void TMainWindow::Close1Click()
{
    if (TEditWindow *w = ActiveEditWindow())
        w->close();
}

bool TMainWindow::CanCloseWindow(TEditWindow *w, bool lastWindowStep)
{
    if (w->SM()->Modified()) {
        const int a = MessageDlg(w->windowTitle() + QStringLiteral(" has been modified, Save ?"),
            TMsgType::Confirmation, mbYesNoCancel, this);
        if (a == mbCancel)
            return false;
        // A save that fails or is cancelled keeps the window: closing would lose the text.
        if (a == mbYes && !SaveWindowAsCommand(w))
            return false;
    } else {
        w->SaveWindowState(WinStateFile());
    }
    if (lastWindowStep && EditWindows().size() == 1 && !m_quitting) {
        // Close All recorded the project with all its windows before closing any; a second
        // recording now would keep only this last window.
        if (!m_closingAll)
            RememberProject();
        WinCloseTray();
        DisableDocumentCommands();
        m_project.Leave();
        m_messBox->clear();
        m_tree->clear();
    }
    return true;
}

void TMainWindow::ChildFormClose(TEditWindow *w)
{
    const bool only = EditWindows().size() <= 1;
    if (only) {
        while (m_tabSet->count() > 0)
            m_tabSet->removeTab(0);
        m_tabSet->hide();
    } else {
        RemoveTabOf(w);
    }
    disconnect(w, nullptr, this, nullptr);
    UpdateRecentFiles(w->FileName());
    if (only && !m_quitting)
        UpdateStatusBar(this);
}

void TMainWindow::UpdateRecentFiles(const QString &fileName)
{
    m_recent.files = AddToRecent(m_recent.files, fileName);
    const TResult r = SaveRecentLists(G().exepath, m_recent);
    if (!r)
        ShowError(r.Error(), this);
}

bool TMainWindow::CloseAll1Click()
{
    if (!ConfirmToolStop())
        return false;
    RememberProject();
    m_closingAll = true;
    QList<TEditWindow *> windows = EditWindows();
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        QPointer<TEditWindow> w = windows[i];
        if (w)
            w->close();
    }
    m_closingAll = false;
    // A window whose question was answered Cancel stays open; Close All ends there
    // instead of waiting for the user, so that the command never traps the window.
    if (!EditWindows().isEmpty())
        return false;
    m_project.Leave();
    while (m_tabSet->count() > 0)
        m_tabSet->removeTab(0);
    m_tabSet->hide();
    m_messBox->clear();
    m_tree->clear();
    WinCloseTray();
    UpdateStatusBar(this);
    return true;
}

void TMainWindow::TabSet1Click(int index)
{
    if (index < 0)
        return;
    const QString text = m_tabSet->tabText(index).toLower();
    for (TEditWindow *w : EditWindows()) {
        if (w->windowTitle().toLower() == text) {
            m_mdi->setActiveSubWindow(w);
            w->raise();
        }
    }
}

void TMainWindow::ChildActivate(TEditWindow *w)
{
    const QString caption = w->windowTitle();
    int found = -1;
    for (int i = 0; i < m_tabSet->count(); ++i)
        if (m_tabSet->tabText(i).compare(caption, Qt::CaseInsensitive) == 0)
            found = i;
    if (found >= 0)
        m_tabSet->setCurrentIndex(found);
    w->SM()->setFocus();
    UpdateStatusBar(w->SM());
}

void TMainWindow::CheckExternalChanges()
{
    for (TEditWindow *w : EditWindows()) {
        if (!w->ChangedOnDisk())
            continue;
        const QString q = QStringLiteral("File: ") + w->DocName()
            + QStringLiteral(" was changed externaly, Reload?");
        if (MessageDlg(q, TMsgType::Confirmation, mbYesNo, this) == mbYes) {
            w->LoadIntoWindow(w->FileName(), m_project.projtpath);
            if (!w->LastLoadError().isEmpty())
                ShowError(w->LastLoadError(), this);
        }
    }
}

void TMainWindow::WireFind()
{
    m_findReplace = new TFindReplace(G().exepath, this);
    m_findReplace->SetActiveMainView([this]() -> TSyntaxMemo * {
        TEditWindow *w = ActiveEditWindow();
        return w ? w->SM() : nullptr;
    });
    connect(m_findReplace, &TFindReplace::helpRequested, this,
        [this](int context) { ShowHelpContext(context); });
}

void TMainWindow::RunDocumentFile(const QString &name)
{
    if (m_runDocument)
        m_runDocument(name);
    else
        RunDocument(name, {}, DirectoryPart(name));
}

} // namespace keldo

// Find in files on the main window: the dialog, the file list from the tree or the open
// windows, the search on its own thread, and the hits into the tray.
#include "shell/tmainwindow.h"

#include "config/configfile.h"
#include "editing/ui/teditwindow.h"
#include "editing/ui/tsyntaxmemo.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "project/includescan.h"
#include "search/greprun.h"
#include "search/ui/tgrepfrm.h"
#include "shell/core/globals.h"
#include "tools/messages.h"
#include "tools/ui/tmessagelist.h"
#include "tools/ui/tmessagemodel.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>

namespace keldo
{

namespace
{

    // The word at the caret as the editor finds words, tabs as spaces, trimmed.
    QString WordAtCaret(TSyntaxMemo *sm)
    {
        const long pos = sm->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        const long from = sm->SendScintilla(
            QsciScintillaBase::SCI_WORDSTARTPOSITION, static_cast<unsigned long>(pos), 1L);
        const long to = sm->SendScintilla(
            QsciScintillaBase::SCI_WORDENDPOSITION, static_cast<unsigned long>(pos), 1L);
        if (to <= from)
            return {};
        QByteArray buf(to - from + 1, '\0');
        sm->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, from, to, buf.data());
        buf.truncate(to - from);
        return QString::fromUtf8(buf).replace(u'\t', u' ').trimmed();
    }

} // namespace

void TMainWindow::WireGrep()
{
    m_grepFrm = new TGrepFrm(this);
    connect(m_grepFrm, &TGrepFrm::helpRequested, this, [this](int) { ShowHelpContext(640); });
    m_grepFrm->setProperty("helpContext", 640);
    m_grepStop = new QAction(QStringLiteral("Stop Find in Files"), this);
    m_grepStop->setObjectName(QStringLiteral("GrepStop"));
    m_grepStop->setShortcut(QKeySequence(Qt::Key_Escape));
    m_grepStop->setShortcutContext(Qt::ApplicationShortcut);
    m_grepStop->setEnabled(false);
    addAction(m_grepStop);
    connect(m_grepStop, &QAction::triggered, this, &TMainWindow::StopGrep);
    // Stop Tool (its button in the status bar, Ctrl+Break) stops a search as well.
    connect(m_stopTool, &QAction::triggered, this, &TMainWindow::StopGrep);
    m_grepProgress.setInterval(100);
    connect(&m_grepProgress, &QTimer::timeout, this, &TMainWindow::ShowGrepProgress);
}

bool TMainWindow::GrepRunning() const
{
    return m_grepRun && m_grepRun->Running();
}

void TMainWindow::Grep1Click()
{
    if (GrepRunning()) {
        ShowStatus(QStringLiteral("Find in Files is running (Esc stops it)"));
        return;
    }
    const TGlobals &g = G();
    TEditWindow *active = ActiveEditWindow();
    m_grepFrm->Prepare(
        active ? WordAtCaret(active->SM()) : QString(), u'*' + m_project.projext.toLower());
    if (ExecDialog(m_grepFrm) != mbOK || m_grepFrm->result() != QDialog::Accepted)
        return;

    TGrepRequest rq;
    rq.options = m_grepFrm->Options();
    rq.projtpath = m_project.projtpath;
    rq.codePage = m_codePage;
    // Without a project the hits go through the program's home, never the working directory.
    rq.hitFile = GrepHitFileName(m_project.projtpath.isEmpty() ? g.exepath : m_project.projtpath);
    switch (m_grepFrm->Where()) {
    case TGrepFrm::InProject:
        if (m_projectTree)
            for (const TTreeNode *n : m_projectTree->DisplayOrder())
                if (const QString name = TreeNodeFileName(n->text, m_config.Delimetr);
                    !name.isEmpty())
                    rq.names << name;
        break;
    case TGrepFrm::OpenFiles:
        for (TEditWindow *w : EditWindows())
            if (!w->FileName().isEmpty())
                rq.names << w->FileName();
        break;
    case TGrepFrm::InDirectory:
        rq.walkDirectory = true;
        rq.masks = SplitMasks(m_grepFrm->FMasks->text());
        break;
    }
    m_grepRun = new TGrepRun(std::move(rq), this);
    connect(m_grepRun, &TGrepRun::finished, this, &TMainWindow::GrepFinished);
    m_grepStop->setEnabled(true);
    m_stopTool->setEnabled(true);
    ShowStatus(QStringLiteral("Grep: searching"));
    m_grepRun->Start();
    m_grepProgress.start();
}

void TMainWindow::StopGrep()
{
    if (GrepRunning())
        m_grepRun->Stop();
}

void TMainWindow::ShowGrepProgress()
{
    if (GrepRunning())
        ShowStatus(QStringLiteral("Grep: %1 / %2 files (Esc stops)")
                       .arg(m_grepRun->Done())
                       .arg(m_grepRun->Total()));
}

void TMainWindow::GrepFinished()
{
    m_grepProgress.stop();
    m_grepStop->setEnabled(false);
    m_stopTool->setEnabled(ToolRunning());
    TGrepRun *run = m_grepRun;
    m_grepRun = nullptr;
    run->deleteLater();
    const TGrepResult &r = run->Result();
    const QString hitFile = run->Request().hitFile;
    if (r.stopped || run->StopRequested()) {
        QFile::remove(hitFile);
        ShowStatus(QStringLiteral("Find in Files stopped"));
        return;
    }
    if (r.written.Failed()) {
        ShowStatus(GrepStatusText(0, r));
        ShowError(r.written.Error(), this);
        return;
    }
    int listed = 0;
    if (r.hits > 0 && QFile::exists(hitFile)) {
        const TMessageLoad load = LoadMessages(hitFile, kGrepListLimit);
        // Into the tray's model: the hits replace what it held, in grep highlight mode.
        m_messBox->Model()->SetGrepHits(
            load.messages, int(run->Request().options.text.toUcs4().size()));
        if (m_messBox->count() > 0)
            m_messBox->setCurrentRow(0);
        listed = load.count;
        if (!load.error.isEmpty())
            ShowError(load.error, this);
    }
    // Read or not, the hit file goes: a search leaves nothing behind in the project.
    QFile::remove(hitFile);
    ShowStatus(GrepStatusText(listed, r));
    if (r.hits == 0)
        return; // nothing found: the tray stays as it was
    if (listed >= 1)
        WinMess();
    else
        WinCloseTray();
    MessageDlg(QStringLiteral("Grep: \n") + QString::number(listed) + QStringLiteral(" Found"),
        TMsgType::Information, mbOK, this);
}

} // namespace keldo

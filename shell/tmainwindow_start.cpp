// Start-up, settings in keldo.ini, the one-time start work, and quitting.
#include "shell/tmainwindow.h"

#include "editing/ui/teditwindow.h"
#include "editing/ui/tsyntaxmemo.h"
#include "platform/codepages.h"
#include "platform/paths.h"
#include "platform/profilefile.h"
#include "platform/ui/dialogs.h"
#include "shell/core/commandline.h"
#include "shell/core/globals.h"
#include "shell/panels/tmpanel.h"
#include "shell/ttipsfrm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QScreen>
#include <QTabBar>
#include <QToolBar>
#include <QWindow>

namespace keldo
{

namespace
{

    QString IniName()
    {
        return G().exepath + QStringLiteral("keldo.ini");
    }

    QString TrueFalse(bool b)
    {
        return b ? QStringLiteral("True") : QStringLiteral("False");
    }

    bool ReadTrueFalse(const TProfileFile &ini, const QString &key, bool def)
    {
        const QString v = ini.ReadString(QStringLiteral("Global"), key);
        if (v.isEmpty())
            return def;
        return v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
            || v == QLatin1String("1");
    }

    // A placement stored on a larger or another screen: on the screen that holds most of
    // it (else the primary one), no larger than its free area and wholly inside it.
    QRect FitIntoScreen(QRect r)
    {
        const QScreen *best = QGuiApplication::primaryScreen();
        qint64 bestArea = -1;
        for (const QScreen *s : QGuiApplication::screens()) {
            const QRect common = s->availableGeometry().intersected(r);
            const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
            if (area > bestArea) {
                bestArea = area;
                best = s;
            }
        }
        if (!best)
            return r;
        const QRect avail = best->availableGeometry();
        r.setSize(r.size().boundedTo(avail.size()));
        r.moveLeft(qBound(avail.left(), r.left(), avail.right() - r.width() + 1));
        r.moveTop(qBound(avail.top(), r.top(), avail.bottom() - r.height() + 1));
        return r;
    }

    QRect ParseRect(const QString &text, bool *ok)
    {
        const QStringList p = text.split(u',');
        *ok = p.size() == 4;
        int v[4] = {};
        for (int i = 0; *ok && i < 4; ++i)
            *ok = TProfileFile::ParseInteger(p[i], &v[i]);
        return *ok ? QRect(QPoint(v[0], v[1]), QPoint(v[2] - 1, v[3] - 1)) : QRect();
    }

} // namespace

void TMainWindow::FormCreate()
{
    // The last-project record starts empty; the tool and plug-in tables are the
    // configuration's and start empty too.
    m_lastProject.clear();
    m_lastFile.clear();
    m_lastExt.clear();
    SetupPaths(G().exepath);
    // No project yet: its directory is the program's home. proj2name and configfile stay.
    TProjectState st = m_project;
    st.projtpath = G().exepath;
    st.projname.clear();
    st.projext.clear();
    StoreProjState(st);
    m_docConfig.defext.clear();
    m_treeSettings = TTreeSettings();
    m_docConfig.messageLimit = 100;
    m_showTips = true;
    m_recent = LoadRecentLists(G().exepath);
    while (m_tabSet->count() > 0)
        m_tabSet->removeTab(0);
    UpdateStatusBar(this);
    // The tree starts narrowed to its strip, its splitter hidden.
    ResetTrayAndTree();
}

void TMainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_restoreScheduled) {
        m_restoreScheduled = true;
        // After the first paint, so that a message of the restore has a window behind it.
        QTimer::singleShot(0, this, &TMainWindow::FP1RestorePlacement);
    }
}

void TMainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_restorePending
        && !m_autostart.isActive())
        m_autostart.start();
}

void TMainWindow::RunStartWork()
{
    FP1RestorePlacement();
    if (m_restorePending)
        AutostartTimer();
}

void TMainWindow::FP1RestorePlacement()
{
    if (m_restored)
        return;
    m_restored = true;
    TProfileFile ini(IniName());
    // The placement, as the form storage keeps it.
    bool ok = false;
    const QRect norm
        = ParseRect(ini.ReadString(QStringLiteral("Global"), QStringLiteral("NormPos")), &ok);
    if (ok && norm.width() > 100 && norm.height() > 100)
        setGeometry(FitIntoScreen(norm));
    if (ini.ReadInteger(QStringLiteral("Global"), QStringLiteral("ShowCmd"), 1) == 3)
        setWindowState(windowState() | Qt::WindowMaximized);
    m_mp1Visible = ReadTrueFalse(ini, QStringLiteral("MP1_Visible"), true);
    m_mp1Floatable = ReadTrueFalse(ini, QStringLiteral("MP1_Floatable"), false);
    m_mp2Visible = ReadTrueFalse(ini, QStringLiteral("MP2_Visible"), false);
    m_mp3Visible = ReadTrueFalse(ini, QStringLiteral("MP3_Visible"), false);
    ApplyPanelPages();

    // The code page of files that are not UTF-8; ours, not the form storage's.
    const QString cp = ini.ReadString(QStringLiteral("Editor"), QStringLiteral("Code Page"),
        EncodingName(TTextEncoding::Windows1252));
    for (TTextEncoding e :
        { TTextEncoding::Latin1, TTextEncoding::Windows1251, TTextEncoding::Windows1252 })
        if (cp.compare(EncodingName(e), Qt::CaseInsensitive) == 0)
            m_codePage = e;
    // Profile files written by Windows hold their 8-bit text in that page too; keldo.ini
    // itself is read again when its page is not the one it was read in.
    if (ProfileCodePage() != m_codePage) {
        SetProfileCodePage(m_codePage);
        ini.Reload();
    }

    ShowStatus(QStringLiteral("Restore last settings"));
    m_restorePending = true;
    m_lastWorkExists = false;
    m_showTips = ini.ReadInteger(QStringLiteral("Global"), QStringLiteral("Tips"), 1) != 0;
    SetCut(m_project.configfile,
        ini.ReadString(QStringLiteral("Global"), QStringLiteral("Last Config"),
            QStringLiteral("default.cfg")));
    ShowStatus(
        QStringLiteral("Restore Last (") + m_project.configfile + QStringLiteral(") config"));
    LoadConfig();
    ShowStatus(QStringLiteral("Restore last project"));
    m_lastProject
        = ini.ReadString(QStringLiteral("Work"), QStringLiteral("Last Project")).left(kPathCap);
    m_lastFile = ini.ReadString(QStringLiteral("Work"), QStringLiteral("Last File")).left(kNameCap);
    m_lastExt = ini.ReadString(QStringLiteral("Work"), QStringLiteral("Last Ext")).left(kNameCap);
    m_lastWorkExists
        = !m_lastFile.isEmpty() && FileExistsCI(m_lastProject + m_lastFile + m_lastExt);
    // A syntax that did not compile stays in sight with its line and reason.
    ShowStatus(ScriptErrors().join(QStringLiteral(" | ")));
    m_items.value(QStringLiteral("ShowTips1"))->setChecked(m_showTips);
    // Started here too: without a window manager the window may never become active.
    if (!m_autostart.isActive())
        m_autostart.start();
}

void TMainWindow::AutostartTimer()
{
    m_autostart.stop();
    if (!m_restorePending)
        return;
    m_restorePending = false;

    if (m_showTips) {
        TTipsFrm tips(G().exepath + QStringLiteral("tips.txt"), this);
        ExecDialog(&tips);
        m_showTips = !tips.DontShowNextTime();
    }
    m_items.value(QStringLiteral("ShowTips1"))->setChecked(m_showTips);

    const TCommandLine cl = ParseCommandLine(m_arguments);
    const QString lastWork = m_lastProject + m_lastFile + QStringLiteral(".pro");
    if (!cl.projectFile.isEmpty() && FileExistsCI(cl.projectFile)) {
        LoadProject(ResolveExistingPath(cl.projectFile));
    } else if (cl.option == u'L' && m_lastWorkExists) {
        LoadProject(lastWork);
    } else if (cl.option != u'Q' && m_lastWorkExists && cl.files.isEmpty()) {
        // Files named on the command line are the work asked for: no other is offered.
        const QString q
            = QStringLiteral("Restore Last Work ? (") + m_lastProject + m_lastFile + u')';
        if (MessageDlg(q, TMsgType::Confirmation, mbYesNo, this) == mbYes) {
            LoadProject(lastWork);
        } else {
            m_project.Leave();
        }
    }
    // Each other file as File > Open File would open it, relative to where keldo started.
    for (const QString &file : cl.files)
        OpenChosenFile(QFileInfo(file).absoluteFilePath());
    if (TEditWindow *w = ActiveEditWindow())
        UpdateStatusBar(w->SM());
    else
        UpdateStatusBar(this);
    // The start's own texts have covered what loading had to say.
    QStringList notes = ScriptErrors();
    if (!KeyClashText().isEmpty())
        notes << KeyClashText();
    if (!notes.isEmpty())
        ShowStatus(notes.join(QStringLiteral(" | ")));
}

void TMainWindow::ShowTips1Click()
{
    m_showTips = !m_showTips;
    m_items.value(QStringLiteral("ShowTips1"))->setChecked(m_showTips);
}

void TMainWindow::MainExit()
{
    if (!ConfirmToolStop())
        return;
    if (!CloseAll1Click())
        return;
    close();
}

void TMainWindow::closeEvent(QCloseEvent *event)
{
    // A running tool's process group ends with the window (the run's Stop).
    if (!ConfirmToolStop()) {
        event->ignore();
        return;
    }
    // Every window is asked. The only window's question is its own close question, with
    // the last-window step (the project is recorded); with two or more it does not run.
    const QList<TEditWindow *> windows = EditWindows();
    const bool single = windows.size() == 1;
    m_quitting = !single;
    for (TEditWindow *w : windows) {
        if (!CanCloseWindow(w, /*lastWindowStep=*/single)) {
            m_quitting = false;
            event->ignore();
            return;
        }
    }
    m_quitting = true;
    for (TEditWindow *w : windows) {
        w->OnCanClose = nullptr;
        w->close();
    }
    FP1SavePlacement();
    event->accept();
    QMainWindow::closeEvent(event);
}

void TMainWindow::FP1SavePlacement()
{
    TProfileFile ini(IniName());
    m_mp1Visible = !m_pages[0]->isHidden();
    m_mp1Floatable = m_pages[0]->Floatable();
    m_mp2Visible = !m_pages[1]->isHidden();
    m_mp3Visible = !m_pages[2]->isHidden();
    const QRect n = normalGeometry().isValid() ? normalGeometry() : geometry();
    ini.WriteInteger(QStringLiteral("Global"), QStringLiteral("Flags"), 0);
    ini.WriteInteger(QStringLiteral("Global"), QStringLiteral("ShowCmd"),
        isMaximized()       ? 3
            : isMinimized() ? 2
                            : 1);
    ini.WriteString(
        QStringLiteral("Global"), QStringLiteral("MinMaxPos"), QStringLiteral("-1,-1,-1,-1"));
    ini.WriteString(QStringLiteral("Global"), QStringLiteral("NormPos"),
        QStringLiteral("%1,%2,%3,%4")
            .arg(n.left())
            .arg(n.top())
            .arg(n.left() + n.width())
            .arg(n.top() + n.height()));
    ini.WriteInteger(QStringLiteral("Global"), QStringLiteral("Visible"), 1);
    ini.WriteString(
        QStringLiteral("Global"), QStringLiteral("MP1_Visible"), TrueFalse(m_mp1Visible));
    ini.WriteString(
        QStringLiteral("Global"), QStringLiteral("MP1_Floatable"), TrueFalse(m_mp1Floatable));
    ini.WriteString(
        QStringLiteral("Global"), QStringLiteral("MP2_Visible"), TrueFalse(m_mp2Visible));
    ini.WriteString(
        QStringLiteral("Global"), QStringLiteral("MP3_Visible"), TrueFalse(m_mp3Visible));

    ini.WriteString(
        QStringLiteral("Editor"), QStringLiteral("Code Page"), EncodingName(m_codePage));
    ShowStatus(QStringLiteral("Save last settings"));
    ini.WriteInteger(QStringLiteral("Global"), QStringLiteral("Tips"), m_showTips ? 1 : 0);
    ini.WriteString(QStringLiteral("Global"), QStringLiteral("Last Config"), m_project.configfile);
    if (!m_lastFile.isEmpty()) {
        ini.WriteString(QStringLiteral("Work"), QStringLiteral("Last Project"), m_lastProject);
        ini.WriteString(QStringLiteral("Work"), QStringLiteral("Last File"), m_lastFile);
        ini.WriteString(QStringLiteral("Work"), QStringLiteral("Last Ext"), m_lastExt);
    } else {
        ini.EraseSection(QStringLiteral("Work"));
    }
    const TResult r = ini.Save();
    if (!r)
        ShowError(r.Error(), this);
    ShowStatus(QString());
}

void TMainWindow::ApplyPanelPages()
{
    // A hidden page is folded into its tab in the strip.
    m_pages[0]->setVisible(m_mp1Visible);
    m_pages[0]->SetFloatable(m_mp1Floatable);
    m_pages[1]->setVisible(m_mp2Visible);
    m_pages[2]->setVisible(m_mp3Visible);
}

// ---- seams for the configuration and project subsystems ----

bool TMainWindow::LoadProject(const QString &projectFile)
{
    if (!ConfirmToolStop())
        return false;
    if (m_projectLoader)
        return m_projectLoader(this, projectFile);
    ShowStatus(QStringLiteral("Open project: ") + projectFile);
    return false;
}

void TMainWindow::NoteLastProject()
{
    if (m_project.projname.isEmpty())
        return;
    m_lastProject = m_project.projtpath;
    m_lastFile = m_project.projname;
    m_lastExt = m_project.projext;
}

void TMainWindow::RememberProject()
{
    if (m_projectRemember)
        m_projectRemember(this);
    NoteLastProject();
}

} // namespace keldo

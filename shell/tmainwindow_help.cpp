// The program's manual, keyword help, the add-on help files, fly help and the plug-in list
// on the main window.
#include "shell/tmainwindow.h"

#include "config/helpfiles.h"
#include "config/ui/thelpviewer.h"
#include "editing/ui/teditwindow.h"
#include "editing/ui/tokenatcaret.h"
#include "editing/ui/tsyntaxmemo.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/helprequest.h"
#include "project/projectfile.h"
#include "shell/core/globals.h"
#include "shell/layout/tspeedbar.h"
#include "tools/pluginquery.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>

namespace keldo
{

namespace
{

    // F1 anywhere: the help context of the window that has the focus (the nearest widget with
    // a "helpContext" property), else the main window's.
    class THelpKey : public QObject
    {
    public:
        THelpKey(TMainWindow *win)
            : QObject(win)
            , m_win(win)
        {
        }

    protected:
        // Installed on the application object, so this sees the events of all its objects and must
        // return false quickly for everything but a plain F1. Returning true swallows the key, so
        // no widget handles it a second time.
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() != QEvent::KeyPress)
                return false;
            const auto *k = static_cast<QKeyEvent *>(event);
            // Modifiers must be exactly none, so Shift+F1 or Ctrl+F1 passes through. A held key
            // opens help once, because its repeats are let through here.
            if (k->key() != Qt::Key_F1 || k->modifiers() != Qt::NoModifier || k->isAutoRepeat())
                return false;
            // The test is for a property that is set, not for a nonzero one: a context of 0 would
            // also end the climb.
            for (QObject *o = watched; o; o = o->parent())
                if (const QVariant v = o->property("helpContext"); v.isValid()) {
                    m_win->ShowHelpContext(v.toInt());
                    return true;
                }
            m_win->ShowHelpContext(1000);
            return true;
        }

    private:
        TMainWindow *m_win;
    };

} // namespace

// Must run before LoadFlyHelp and LoadPlugins, which use m_fly and m_pluginQuery without a null
// check.
void TMainWindow::WireHelp()
{
    m_fly = new TFlyHelp;
    // destroyed is emitted from the QObject destructor, when the window's own members are already
    // gone. The lambda therefore holds a copy of the pointer and does not reach through this.
    connect(this, &QObject::destroyed, [fly = m_fly] { delete fly; });
    m_pluginHelper = QCoreApplication::applicationFilePath();
    m_pluginQuery = new TPluginQuery(this);
    // Each plug-in reported gives one menu item and one bar button, both bound to the same row.
    // The row is captured by value, so a click still carries it after this handler has returned.
    connect(m_pluginQuery, &TPluginQuery::Found, this,
        [this](int row, const QString &name, const QByteArray &picture) {
            m_plugins << name;
            QAction *item = m_wizardMenu->addAction(name);
            item->setProperty("tag", row);
            item->setProperty("helpContext", 72);
            connect(item, &QAction::triggered, this, [this, row] { P11Click(row); });
            auto *button = new QAction(name, m_sb3);
            button->setObjectName(QStringLiteral("SBRP0%1").arg(row));
            button->setToolTip(name);
            button->setProperty("tag", row);
            button->setProperty("buttonText", name.left(3));
            // The picture is optional: if it is empty or cannot be decoded, the button gets no
            // icon and keeps its short text, the first three characters of the name ("Wizard"
            // gives "Wiz").
            QPixmap pixmap;
            if (!picture.isEmpty() && pixmap.loadFromData(picture))
                button->setIcon(QIcon(pixmap));
            connect(button, &QAction::triggered, this, [this, row] { P11Click(row); });
            m_sb3->AddButton(m_sb3->SectionIndex(QStringLiteral("Plug-In Bar")), button, QString(),
                false, name.left(3));
            // The menu and the bar own these actions as parents; this list is what lets
            // LoadPlugins delete both kinds when the next list is loaded.
            m_pluginActions << item << button;
            m_wizardMenu->menuAction()->setEnabled(ActiveEditWindow() != nullptr);
        });
    // The window is the filter's parent, so the filter dies with it, and Qt drops a destroyed
    // filter by itself.
    qApp->installEventFilter(new THelpKey(this));
    SetHelpHandler([this](int context) { ShowHelpContext(context); });
    // The handler above captures the window, so it is replaced by an empty one before a later help
    // request could call into a dead object.
    connect(this, &QObject::destroyed, [] { SetHelpHandler({}); });
}

// Do not keep the returned pointer: a later call under another owner deletes this viewer and
// builds a new one.
THelpViewer *TMainWindow::HelpViewer()
{
    // Over a modal dialog the viewer must be that dialog's own window, or the dialog
    // blocks it; it then goes when the dialog goes, and the next request makes a new one.
    QWidget *modal = QApplication::activeModalWidget();
    QWidget *owner = modal ? modal : this;
    if (m_helpViewer && m_helpViewer->parentWidget() != owner) {
        delete m_helpViewer.data();
        m_helpViewer = nullptr;
    }
    if (!m_helpViewer)
        m_helpViewer = new THelpViewer(
            [this](const QUrl &url) {
                if (m_runDocument)
                    m_runDocument(url.toString());
                else
                    QDesktopServices::openUrl(url);
            },
            owner);
    return m_helpViewer;
}

// Gives the directory without a trailing slash, which is why callers add "/index.html" and the
// like, or an empty string when the manual's index page is not found. G().exepath must end with a
// separator, as the relative path is simply appended.
QString TMainWindow::ManualDir() const
{
    const QString index = ResolveExistingPath(G().exepath + QStringLiteral("manual/index.html"));
    return index.isEmpty() ? QString() : QFileInfo(index).absolutePath();
}

void TMainWindow::ShowHelpContext(int context)
{
    const QString dir = ManualDir();
    if (dir.isEmpty()) {
        ShowStatus(QStringLiteral("The manual is not installed"));
        return;
    }
    // A context the manual has no page for still opens something: the index page.
    const QString target = FindHelpContext(dir, context);
    HelpViewer()->Open(target.isEmpty() ? dir + QStringLiteral("/index.html") : target);
}

void TMainWindow::Contents1Click()
{
    ShowHelpContext(1000);
}

void TMainWindow::Index1Click()
{
    const QString dir = ManualDir();
    if (!dir.isEmpty())
        HelpViewer()->Open(dir + QStringLiteral("/keywords.html"));
}

void TMainWindow::HelpOnHelp1Click()
{
    const QString dir = ManualDir();
    if (!dir.isEmpty())
        HelpViewer()->Open(dir + QStringLiteral("/viewer.html"));
}

void TMainWindow::Context1Click()
{
    TEditWindow *w = ActiveEditWindow();
    const QString name = m_docConfig.helpFiles[0];
    if (!w || name.isEmpty())
        return;
    const QString file = HelpFilePath(name, G().exepath);
    const QString token = TokenAtCaret(w->SM());
    ShowStatus(token);
    // Only the part before the first space is looked up, so the token "open file" searches for
    // "open".
    const QString keyword = token.section(QLatin1Char(' '), 0, 0);
    if (IsHtmlHelp(file)) {
        const QString target = FindHelpKeyword(file, keyword);
        if (target.isEmpty())
            HelpViewer()->ShowNotFound(keyword, file);
        else
            HelpViewer()->Open(target);
    } else if (QFileInfo(file).isFile()) {
        // Other help (PDF, text) opens in the desktop's program for it, at its start.
        RunDocumentFile(file);
    } else {
        ShowError(QStringLiteral("File ") + file + QStringLiteral(" not found"), this);
    }
}

void TMainWindow::OpenHelpFile(const QString &name, bool)
{
    if (name.isEmpty())
        return;
    const QString file = HelpFilePath(name, G().exepath);
    // ValidateFileName returns an empty string for a good name, so a non-empty result is the
    // refusal.
    if (!ValidateFileName(file).isEmpty()) {
        ShowError(file + QStringLiteral(" is not valid name"), this);
        return;
    }
    // Existence is enough here, not being a regular file, because HTML help may be a directory,
    // opened below at its index.html.
    if (!QFileInfo::exists(file)) {
        ShowError(QStringLiteral("File ") + file + QStringLiteral(" not found"), this);
        return;
    }
    if (IsHtmlHelp(file))
        HelpViewer()->Open(QFileInfo(file).isDir() ? file + QStringLiteral("/index.html") : file);
    else
        RunDocumentFile(file);
}

void TMainWindow::AddOn1Click()
{
    OpenHelpFile(m_docConfig.helpFiles[1], true);
}

void TMainWindow::AddOn2Click()
{
    OpenHelpFile(m_docConfig.helpFiles[2], true);
}

// m_flyAvailable says a help file with at least one entry is loaded; m_flyOn is the user's switch
// and may be true only along with it. Both are cleared first, so a failed load leaves fly help
// off, while a successful one turns it on even if the user had switched it off.
void TMainWindow::LoadFlyHelp()
{
    m_flyAvailable = false;
    m_flyOn = false;
    const QString file = HelpFilePath(m_docConfig.helpFiles[3], G().exepath);
    if (!file.isEmpty() && QFileInfo(file).isFile() && m_fly->Load(file) && m_fly->Count() > 0)
        m_flyAvailable = m_flyOn = true;
    if (QAction *item = MenuAction(QStringLiteral("FlyHelp1")))
        item->setChecked(m_flyOn);
    if (!m_flyOn)
        for (TEditWindow *w : EditWindows())
            w->HideFlyHelp();
}

void TMainWindow::FlyHelp1Click()
{
    if (m_flyAvailable)
        m_flyOn = !m_flyOn;
    // Set even when nothing was toggled: a checkable action flips its own mark on a click, and
    // without a loaded file it has to go back to unchecked.
    if (QAction *item = MenuAction(QStringLiteral("FlyHelp1")))
        item->setChecked(m_flyOn);
    if (!m_flyOn)
        for (TEditWindow *w : EditWindows())
            w->HideFlyHelp();
}

void TMainWindow::FlyHelpUpdate(TEditWindow *w)
{
    if (!w)
        return;
    if (!m_flyAvailable || !m_flyOn) {
        w->HideFlyHelp();
        return;
    }
    TSyntaxMemo *sm = w->SM();
    QString word = FlyHelpWord(TokenAtCaret(sm));
    // The second lookup, with argument 1, is made only if the first gave no word and SelStart is
    // at least 3. Otherwise the empty word goes on to Describe.
    if (word.isEmpty() && sm->SelStart() > 2)
        word = FlyHelpWord(TokenAtCaret(sm, 1));
    const QString description = m_fly->Describe(word);
    // Hiding matters as much as showing: without it the description of the previous word would
    // stay up after the caret has moved on.
    if (description.isEmpty())
        w->HideFlyHelp();
    else
        w->ShowFlyHelp(QString(13, QLatin1Char(' ')) + description);
}

bool TMainWindow::PluginsLoading() const
{
    return m_pluginQuery && m_pluginQuery->Running();
}

void TMainWindow::LoadPlugins(const QString &plagInList)
{
    // The running query is cancelled before anything is cleared, since a plug-in it reported
    // afterwards would land among those of the new list.
    m_pluginQuery->Cancel();
    // Has to come before the menu's clear(), which itself deletes actions the menu owns: in the
    // other order this list would hold dangling pointers and delete them twice. Deleting an action
    // also takes it off the menu and the bar.
    qDeleteAll(m_pluginActions);
    m_pluginActions.clear();
    m_plugins.clear();
    m_wizardMenu->clear();
    // An empty list name thus just unloads the current plug-ins.
    if (plagInList.isEmpty())
        return;
    ShowStatus(QStringLiteral("Load Plug-Ins"));
    const QStringList entries = ReadPluginList(PluginListFile(G().pluginpath, plagInList));
    m_pluginQuery->Start(m_pluginHelper, G().pluginpath, entries);
}

void TMainWindow::P11Click(int row)
{
    ShowStatus(QStringLiteral("PlugIn ") + QString::number(row));
}

} // namespace keldo

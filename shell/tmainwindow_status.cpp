// The status bar's panels and the command groups that follow the document state.
#include "shell/tmainwindow.h"

#include "editing/ui/teditwindow.h"
#include "editing/ui/tsyntaxmemo.h"
#include "shell/core/globals.h"
#include "shell/layout/tspeedbar.h"
#include "shell/layout/ttray.h"
#include "shell/tactiontable.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QSplitter>
#include <QTabBar>
#include <QToolBar>

#include <optional>

namespace keldo
{

// Keeps the main window's actions, speed buttons, status panels, tabs and shortcuts in step with
// the document and the configuration. UpdateStatusBar applies the rules in MainActions() to the
// editor passed as sender, falls back to DisableDocumentCommands when there is none, and ends with
// the modified marks and the tab strip. Items are looked up by object name and grouped by their
// tag property. For shortcuts, SetCommandKeys stores the wanted keys as properties,
// DistributeCommandKeys settles duplicates across the menus and fills m_commandKeys, and
// ReserveKeys passes that list to the editors, so it depends on the distribution having run.
QAction *TMainWindow::MenuAction(const QString &objectName) const
{
    // An unknown name gives a null pointer, so a caller that is not sure of the name has to test
    // the result.
    return m_items.value(objectName);
}

QAction *TMainWindow::SpeedButton(const QString &objectName) const
{
    return m_buttons.value(objectName);
}

QString TMainWindow::StatusPanelText(int index) const
{
    // Valid panels are 0 to 6; any other index gives an empty string instead of reading past the
    // array.
    return index >= 0 && index < 7 ? m_panels[index]->text() : QString();
}

void TMainWindow::ShowStatus(const QString &text)
{
    m_panels[6]->setText(text);
    // repaint() draws at once instead of waiting for the event loop, so the text is visible even
    // when the caller goes straight on to long work.
    m_panels[6]->repaint();
}

QList<QAction *> TMainWindow::GroupItems(int group) const
{
    // Only the items one level below the top menus take part.
    QList<QAction *> out;
    // The isValid() test matters: a missing tag would convert to 0 and pull the untagged item into
    // group 0, which DisableDocumentCommands switches on.
    for (QMenu *top : m_topMenus)
        for (QAction *a : top->actions())
            if (!a->isSeparator() && a->property("tag").isValid()
                && a->property("tag").toInt() == group)
                out << a;
    return out;
}

void TMainWindow::SetEnabled(const QString &name, bool on)
{
    if (QAction *a = m_items.value(name))
        a->setEnabled(on);
}

void TMainWindow::EnableCommandGroup(int group, bool on)
{
    for (QAction *a : GroupItems(group))
        a->setEnabled(on);
    // Group 1 reaches only the buttons marked FromGroup1. Groups 3 and up reach every button in
    // m_buttonDefs, those marked Always included, and groups 0 and 2 leave them all alone.
    if (group == 1 || group >= 3)
        for (auto it = m_buttonDefs.cbegin(); it != m_buttonDefs.cend(); ++it)
            if (group >= 3 || it.value()->group == TButtonGroup::FromGroup1)
                it.key()->setEnabled(on);
    if (group == 2)
        for (QAction *b : m_sb2->Buttons())
            b->setEnabled(on);
    if (group == 5)
        m_trayW->SetTraysAvailable(on);
    // Whatever the group: the tools and plug-in bars as a whole, Wizard, Help > Tools and
    // the tray splitter.
    if (m_sb2)
        m_sb2->setEnabled(on);
    if (m_sb3)
        m_sb3->setEnabled(on);
    // Wizard needs both the switch and at least one entry, while Help > Tools below ignores the
    // switch and depends on its entries alone.
    m_wizardMenu->menuAction()->setEnabled(on && !m_wizardMenu->isEmpty());
    m_helpToolsMenu->menuAction()->setEnabled(!m_helpToolsMenu->isEmpty());
}

void TMainWindow::DisableDocumentCommands()
{
    m_trayW->SetTraysAvailable(false);
    // Unlike EnableCommandGroup, this sets each button by its own group, so the ones marked Always
    // are switched on here even if something had disabled them.
    for (auto it = m_buttonDefs.cbegin(); it != m_buttonDefs.cend(); ++it)
        it.key()->setEnabled(it.value()->group == TButtonGroup::Always);
    for (QAction *b : m_sb2->Buttons())
        b->setEnabled(false);
    // Groups 1 to 5 go off and group 0 goes on; an item without a tag keeps the state it had.
    for (int g = 1; g <= 5; ++g)
        for (QAction *a : GroupItems(g))
            a->setEnabled(false);
    for (QAction *a : GroupItems(0))
        a->setEnabled(true);
    // The tray closes without WinCloseTray's refresh: that would bring a document back.
    SetTrayHeight(0);
    m_tabSet->hide();
    m_helpToolsMenu->menuAction()->setEnabled(!m_helpToolsMenu->isEmpty());
}

void TMainWindow::UpdateStatusBar(QObject *sender, bool caretMoved)
{
    // The cast gives null for a null sender and for any object that is not an editor; both are
    // handled as having no document.
    auto *e = qobject_cast<TSyntaxMemo *>(sender);
    // The tag 2000 marks a split editor: the rules that change text answer false for it, and
    // panels 2 and 3 keep what they show.
    const bool split = e && e->property("tag").toInt() == 2000;
    // The answer has three states: true and false set the action, nullopt leaves it as it is. The
    // help file and macro rules come before the editor test because they depend on the
    // configuration only and must also work without a document.
    auto rule = [&](TActionRule r) -> std::optional<bool> {
        switch (r) {
        case TActionRule::None:
            return std::nullopt;
        case TActionRule::HelpFile1:
        case TActionRule::HelpFile2:
        case TActionRule::HelpFile3:
            // The HelpFile values have to be consecutive and in the order of helpFiles: HelpFile2
            // minus HelpFile1 is 1, which reads entry 1.
            return !m_docConfig.helpFiles[int(r) - int(TActionRule::HelpFile1)].isEmpty();
        case TActionRule::MacroRules:
            return !m_docConfig.macroRules.isEmpty();
        default:
            break;
        }
        if (!e)
            return std::nullopt; // the no-document state has set them
        switch (r) {
        case TActionRule::Selection:
            return e->HasSelection();
        case TActionRule::EditableSelection:
            return !split && e->HasSelection();
        case TActionRule::Paste:
            return !split && e->CanPaste();
        case TActionRule::Editable:
            return !split;
        case TActionRule::Undo:
            return !split && e->CanUndo();
        case TActionRule::Redo:
            return !split && e->CanRedo();
        case TActionRule::CanHighlight:
            return m_docConfig.canHL;
        case TActionRule::CanIndent:
            return m_docConfig.canId;
        case TActionRule::TreeBeside:
            return !m_trayW->TreeInTray();
        default:
            return std::nullopt;
        }
    };
    // This has to come before the rule loop, which then corrects the help file and macro items
    // that the group switches set wholesale. Panel 5 is cleared here but filled again at the end.
    if (!e) {
        DisableDocumentCommands();
        for (int i : { 1, 2, 3, 5, 6 })
            m_panels[i]->clear();
        // A syntax that did not compile stays in sight until a configuration compiles.
        if (!m_scriptErrors.isEmpty())
            m_panels[6]->setText(m_scriptErrors.join(QStringLiteral(" | ")));
    }
    for (const TActionDef &d : MainActions()) {
        const std::optional<bool> on = rule(d.rule);
        if (!on)
            continue;
        // An entry whose rule gives an answer must have an item registered under its id, because
        // the pointer is used without a test.
        QAction *item = m_items.value(QString::fromLatin1(d.id));
        item->setEnabled(*on);
        // The buttons follow the rules of the editor; the help buttons keep their group.
        const bool editorRule = d.rule >= TActionRule::Selection && d.rule <= TActionRule::Redo;
        // The range test in the loop condition skips the whole search for other rules. There is no
        // break on a match, so several buttons can follow one command.
        for (auto it = m_buttonDefs.cbegin(); editorRule && it != m_buttonDefs.cend(); ++it)
            if (it.value()->command && item->objectName() == QLatin1String(it.value()->command))
                it.key()->setEnabled(*on);
    }
    if (e) {
        if (!split) {
            // With automatic saving the panel reads "Mod" or "Auto "; without it, "MOD" or
            // nothing, so the capitals tell that the change waits for a manual save.
            const bool autoOn = m_docConfig.autoSave;
            const bool mod = e->Modified();
            QString change;
            if (autoOn)
                change = mod ? QStringLiteral("Mod") : QStringLiteral("Auto ");
            else if (mod)
                change = QStringLiteral("MOD");
            m_panels[2]->setText(change);
            m_panels[3]->setText(
                e->InsertMode() ? QStringLiteral("Insert") : QStringLiteral("Overwrite"));
        }
        // These check marks are set for a split editor too, as they show the view's own options.
        m_items.value(QStringLiteral("WordWrap1"))->setChecked(e->WordWrap());
        m_items.value(QStringLiteral("Syntax1"))->setChecked(e->HasOption(smoSyntaxHighlight));
        m_items.value(QStringLiteral("AutoIndent1"))->setChecked(e->HasOption(smoAutoIndent));
        if (caretMoved)
            m_panels[1]->setText(QString::asprintf("%4d:%4d", e->CaretLine(), e->CaretColumn()));
    }
    UpdateModifiedMarks();
    m_panels[4]->setText(m_project.configfile.toLower());
    m_panels[5]->setText(m_project.projname);
    UpdateTabSetVisibility();
}

void TMainWindow::UpdateModifiedMarks()
{
    // Painted on the first call and then shared: a QPixmap needs a running application, so the
    // icon cannot be made during static initialisation.
    static const QIcon mark = [] {
        // A dot in the text colour, as editors mark an unsaved document.
        QPixmap p(16, 16);
        p.fill(Qt::transparent);
        QPainter painter(&p);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QApplication::palette().color(QPalette::WindowText));
        painter.drawEllipse(QRectF(4, 4, 8, 8));
        return QIcon(p);
    }();
    for (TEditWindow *w : EditWindows()) {
        const QString caption = w->windowTitle();
        const bool modified = w->SM()->Modified();
        for (int i = 0; i < m_tabSet->count(); ++i) {
            // A tab belongs to the window whose title equals its text, ignoring case; the first
            // such tab is taken and the search ends there.
            if (m_tabSet->tabText(i).compare(caption, Qt::CaseInsensitive) != 0)
                continue;
            // The tool tip doubles as the stored state: empty means unmodified. An empty tip on an
            // unmodified document, or a filled tip on a modified one, needs no update, so icon and
            // tip must always change together.
            if (m_tabSet->tabToolTip(i).isEmpty() != modified)
                break; // as it was: this runs at every key typed
            m_tabSet->setTabIcon(i, modified ? mark : QIcon());
            // Without a name of its own a tab is read by its text.
            m_tabSet->setAccessibleTabName(
                i, modified ? caption + QStringLiteral(" (modified)") : QString());
            m_tabSet->setTabToolTip(i, modified ? QStringLiteral("Modified") : QString());
            break;
        }
    }
}

void TMainWindow::UpdateTabSetVisibility()
{
    bool maximised = false;
    for (TEditWindow *w : EditWindows())
        maximised = maximised || w->isMaximized();
    // One maximised window is enough to show the strip, provided it has a tab.
    m_tabSet->setVisible(maximised && m_tabSet->count() > 0);
}

void TMainWindow::SetCommandKeys(QAction *a, const QString &key, const QString &second)
{
    // The properties keep the wanted keys apart from the active shortcuts, so
    // DistributeCommandKeys can start afresh each time, even after a clash took a key away. An
    // empty key still counts as set here.
    a->setProperty("key", key);
    a->setProperty("secondKey", second);
    QList<QKeySequence> keys;
    for (const QString &k : { key, second })
        if (!k.isEmpty())
            keys << QKeySequence(k);
    a->setShortcuts(keys);
}

namespace
{

    QString CommandName(const QAction *a)
    {
        // "&Open\tCtrl+O" becomes "Open": the part from the tab on is cut, then the ampersands go.
        QString t = a->text();
        const qsizetype tab = t.indexOf(u'\t');
        if (tab >= 0)
            t.truncate(tab);
        return t.remove(u'&');
    }

    void CollectItems(const QMenu *menu, QList<QAction *> &out)
    {
        // Submenus are entered where they stand, so the list follows the menu order that decides
        // which command keeps a disputed key. The action that opens a submenu is not listed
        // itself.
        for (QAction *a : menu->actions()) {
            if (a->menu())
                CollectItems(a->menu(), out);
            else if (!a->isSeparator())
                out << a;
        }
    }

} // namespace

void TMainWindow::DistributeCommandKeys()
{
    // Two actions with one key would both go dead: the first in menu order keeps it.
    QList<QAction *> ordered;
    for (const QMenu *top : std::as_const(m_topMenus))
        CollectItems(top, ordered);
    // Keys are compared by their portable text, so different spellings of one shortcut meet in the
    // same entry.
    QHash<QString, QAction *> owner;
    m_keyClashes.clear();
    for (QAction *a : std::as_const(ordered)) {
        if (!a->property("key").isValid()) { // keys set elsewhere stay as they are
            for (const QKeySequence &k : a->shortcuts())
                owner.insert(k.toString(QKeySequence::PortableText), a);
            continue;
        }
        QList<QKeySequence> keys;
        const QKeySequence key(a->property("key").toString());
        const QString text = key.toString(QKeySequence::PortableText);
        if (!key.isEmpty()) {
            // If Save and a later Find both want Ctrl+S, Save is already the owner: Find loses the
            // key and the clash is noted as "Ctrl+S: Save / Find".
            if (QAction *first = owner.value(text)) {
                m_keyClashes << QStringLiteral("%1: %2 / %3")
                                    .arg(key.toString(QKeySequence::NativeText), CommandName(first),
                                        CommandName(a));
            } else {
                owner.insert(text, a);
                keys << key;
            }
        }
        // Set even when the list is empty, which also drops a second key left from an earlier
        // distribution; the next loop adds it again if it is still free.
        a->setShortcuts(keys);
    }
    // Second keys come last and yield to every command's own key.
    for (QAction *a : std::as_const(ordered)) {
        // An item without this property yields an empty sequence and is passed over. A second key
        // that is taken is dropped without an entry in the clash list.
        const QKeySequence second(a->property("secondKey").toString());
        const QString text = second.toString(QKeySequence::PortableText);
        if (second.isEmpty() || owner.contains(text))
            continue;
        owner.insert(text, a);
        a->setShortcuts(a->shortcuts() << second);
    }
    m_commandKeys.clear();
    for (auto it = owner.cbegin(); it != owner.cend(); ++it)
        m_commandKeys << QKeySequence(it.key());
    // The window's own actions outside the menus (Stop Tool, stopping a search) too.
    for (const QAction *a : actions())
        m_commandKeys << a->shortcuts();
    // Only the windows open now get the new list.
    for (TEditWindow *w : EditWindows())
        ReserveKeys(w);
}

QString TMainWindow::KeyClashText() const
{
    if (m_keyClashes.isEmpty())
        return {};
    return QStringLiteral("Shortcut used twice, the first in menu order keeps it: ")
        + m_keyClashes.join(QStringLiteral("; "));
}

void TMainWindow::ReserveKeys(TEditWindow *w) const
{
    QList<int> keys;
    // Only the first stroke of a sequence is reserved: for "Ctrl+K, B" that is Ctrl+K. The empty
    // test guards the access to k[0].
    for (const QKeySequence &k : m_commandKeys)
        if (!k.isEmpty())
            keys << k[0].toCombined();
    for (TSyntaxMemo *e : { w->SM(), w->SM_(), w->SM_1() })
        e->SetReservedKeys(keys);
    // The window's system menu binds the platform's Close keys (Ctrl+W, Ctrl+F4): the
    // program's commands come first.
    if (QMenu *system = w->systemMenu()) {
        for (QAction *a : system->actions()) {
            QList<QKeySequence> own = a->shortcuts();
            // Just the clashing keys go: if a command uses Ctrl+W but none uses Ctrl+F4, the menu
            // item keeps Ctrl+F4.
            own.removeIf([this](const QKeySequence &k) { return m_commandKeys.contains(k); });
            a->setShortcuts(own);
        }
    }
}

} // namespace keldo

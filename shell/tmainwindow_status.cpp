// The status bar's panels and the command groups that follow the document state.
#include "shell/tmainwindow.h"

#include "editing/ui/teditwindow.h"
#include "editing/ui/tsyntaxmemo.h"
#include "shell/core/globals.h"
#include "shell/layout/tspeedbar.h"
#include "shell/layout/ttray.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QSplitter>
#include <QTabBar>
#include <QToolBar>

namespace keldo
{

QAction *TMainWindow::MenuAction(const QString &objectName) const
{
    return m_items.value(objectName);
}

QAction *TMainWindow::SpeedButton(const QString &objectName) const
{
    return m_buttons.value(objectName);
}

QString TMainWindow::StatusPanelText(int index) const
{
    return index >= 0 && index < 7 ? m_panels[index]->text() : QString();
}

void TMainWindow::ShowStatus(const QString &text)
{
    m_panels[6]->setText(text);
    m_panels[6]->repaint();
}

QList<QAction *> TMainWindow::GroupItems(int group) const
{
    // Only the items one level below the top menus take part.
    QList<QAction *> out;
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
    if (group == 1) {
        for (const TSpeedSection &s : m_sb1Sections) {
            if (s.caption != QLatin1String("Edit") && s.caption != QLatin1String("Project")
                && s.caption != QLatin1String("Window"))
                continue;
            for (qsizetype i = 1; i < s.buttons.size(); ++i)
                s.buttons[i]->setEnabled(on);
        }
    } else if (group == 2) {
        for (QAction *b : m_sb2->Buttons())
            b->setEnabled(on);
    } else if (group >= 3) {
        for (const TSpeedSection &s : m_sb1Sections)
            for (QAction *b : s.buttons)
                b->setEnabled(on);
    }
    if (group == 5)
        m_trayW->SetTraysAvailable(on);
    // Whatever the group: the tools and plug-in bars as a whole, Wizard, Help > Tools and
    // the tray splitter.
    if (m_sb2)
        m_sb2->setEnabled(on);
    if (m_sb3)
        m_sb3->setEnabled(on);
    m_wizardMenu->menuAction()->setEnabled(on && !m_wizardMenu->isEmpty());
    m_helpToolsMenu->menuAction()->setEnabled(!m_helpToolsMenu->isEmpty());
}

void TMainWindow::DisableDocumentCommands()
{
    m_trayW->SetTraysAvailable(false);
    for (const TSpeedSection &s : m_sb1Sections)
        for (QAction *b : s.buttons)
            b->setEnabled(false);
    for (QAction *b : m_sb2->Buttons())
        b->setEnabled(false);
    for (int g = 1; g <= 5; ++g)
        for (QAction *a : GroupItems(g))
            a->setEnabled(false);
    for (QAction *a : GroupItems(0))
        a->setEnabled(true);
    SetEnabled(QStringLiteral("Panels1"), true);
    SetEnabled(QStringLiteral("MainSetup1"), true);
    for (const char *n :
        { "FileNew", "OpProjBtn", "CrProjBtn", "FileLoad", "PrintSetup", "Quit", "Help", "TI" })
        if (QAction *b = m_buttons.value(QString::fromLatin1(n)))
            b->setEnabled(true);
    // The tray closes without WinCloseTray's refresh: that would bring a document back.
    SetTrayHeight(0);
    m_tabSet->hide();
    m_helpToolsMenu->menuAction()->setEnabled(!m_helpToolsMenu->isEmpty());
}

void TMainWindow::UpdateStatusBar(QObject *sender, bool caretMoved)
{
    auto *e = qobject_cast<TSyntaxMemo *>(sender);
    if (e) {
        const bool split = e->property("tag").toInt() == 2000;
        const bool sel = e->HasSelection();
        SetEnabled(QStringLiteral("Copy1"), sel);
        m_buttons.value(QStringLiteral("CopyBtn"))->setEnabled(sel);
        const bool cut = !split && sel;
        const bool paste = !split && e->CanPaste();
        for (const auto &[item, button, on] :
            { std::tuple { "Cut1", "CutBtn", cut }, std::tuple { "Delete1", "DeleteBtn", cut },
                std::tuple { "Paste1", "PasteBtn", paste } }) {
            SetEnabled(QString::fromLatin1(item), on);
            m_buttons.value(QString::fromLatin1(button))->setEnabled(on);
        }
        SetEnabled(QStringLiteral("Replace1"), !split);
        m_buttons.value(QStringLiteral("ReplBtn"))->setEnabled(!split);
        if (!split) {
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
        m_items.value(QStringLiteral("WordWrap1"))->setChecked(e->WordWrap());
        m_items.value(QStringLiteral("Syntax1"))->setChecked(e->HasOption(smoSyntaxHighlight));
        m_items.value(QStringLiteral("AutoIndent1"))->setChecked(e->HasOption(smoAutoIndent));
        if (caretMoved)
            m_panels[1]->setText(QString::asprintf("%4d:%4d", e->CaretLine(), e->CaretColumn()));
        const bool undo = !split && e->CanUndo();
        const bool redo = !split && e->CanRedo();
        SetEnabled(QStringLiteral("Undo1"), undo);
        m_buttons.value(QStringLiteral("UndoBtn"))->setEnabled(undo);
        SetEnabled(QStringLiteral("Redo1"), redo);
        m_buttons.value(QStringLiteral("RedoBtn"))->setEnabled(redo);
    } else {
        DisableDocumentCommands();
        for (int i : { 1, 2, 3, 5, 6 })
            m_panels[i]->clear();
        m_panels[4]->setText(G().configfile.toLower());
    }
    m_panels[4]->setText(G().configfile.toLower());
    m_panels[5]->setText(G().projname);
    SetEnabled(QStringLiteral("Context1"), !m_docConfig.helpFiles[0].isEmpty());
    SetEnabled(QStringLiteral("AddOn1"), !m_docConfig.helpFiles[1].isEmpty());
    SetEnabled(QStringLiteral("AddOn2"), !m_docConfig.helpFiles[2].isEmpty());
    SetEnabled(QStringLiteral("ExtractMacros1"), !m_docConfig.macroRules.isEmpty());
    UpdateTabSetVisibility();
}

void TMainWindow::UpdateTabSetVisibility()
{
    bool maximised = false;
    for (TEditWindow *w : EditWindows())
        maximised = maximised || w->isMaximized();
    m_tabSet->setVisible(maximised && m_tabSet->count() > 0);
}

} // namespace keldo

// The message tray on the main window: loading the error file, the marks and the jump.
#include "shell/tmainwindow.h"

#include "config/configfile.h"
#include "editing/ui/teditwindow.h"
#include "editing/ui/tsyntaxmemo.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "project/projectfile.h"
#include "shell/core/globals.h"
#include "shell/layout/tspeedbar.h"
#include "shell/layout/ttray.h"
#include "shell/panels/tpanelmanager.h"
#include "tools/filterscript.h"
#include "tools/messages.h"
#include "tools/toolrun.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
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

int TMainWindow::LoadMessagesUi()
{
    const TMessageLoad load
        = LoadMessages(ErrorFileName(m_project.projtpath), m_docConfig.messageLimit);
    if (!load.found)
        return m_messBox->count();
    m_messBox->clear();
    m_messBox->addItems(load.messages);
    if (!load.error.isEmpty())
        ShowError(load.error, this);
    ShowStatus(QString::number(load.count) + QStringLiteral(" Errors(Messages)"));
    MarkMessageLines();
    return load.count;
}

void TMainWindow::MarkMessageLines()
{
    for (int i = 0; i < m_messBox->count(); ++i) {
        const TMessage m = ParseMessage(m_messBox->item(i)->text());
        if (!m.hasMarker)
            continue;
        // Names without a directory are the project's, as for the jump: the program's
        // working directory is nobody's project here.
        TEditWindow *w = OpenEditWindow(JumpFileName(m, m_project.projtpath), true);
        if (!w || ActiveEditWindow() != w || !SameNamePart(w->FileName(), m.file))
            continue;
        TSyntaxMemo *sm = w->SM();
        const auto mark
            = MessageMark(m, sm->LineCount(), [sm](int line) { return sm->LineText(line + 1); });
        if (!mark)
            continue;
        sm->HighlightRange(mark->line + 1, mark->start + 1, mark->end + 1);
        sm->SetLineMark(mark->line + 1);
    }
}

void TMainWindow::MessBoxDblClick()
{
    QListWidgetItem *item = m_messBox->currentItem();
    if (!item)
        return;
    const TMessage m = ParseMessage(item->text());
    if (!m.hasMarker)
        return;
    TEditWindow *w = OpenEditWindow(JumpFileName(m, m_project.projtpath), true);
    if (!w || ActiveEditWindow() != w || !SameNamePart(w->FileName(), m.file))
        return;
    TSyntaxMemo *sm = w->SM();
    // A line or column that is not a number makes the caret step fail silently.
    const auto line = m.Line();
    const auto col = m.Column();
    if (!line || !col)
        return;
    const int column = *col;
    if (m_grepMode)
        w->HighlightFoundText(*line, column, m_grepLength);
    const auto pos = JumpCaretPosition(
        *line, column, sm->LineCount(), [sm](int l) { return int(sm->LineText(l + 1).size()); });
    if (pos)
        sm->SetCaret(pos->index + 1, pos->line + 1);
    sm->SetShowFocusLine(true);
    UpdateStatusBar(sm);
    w->setFocus();
    if (pos)
        sm->SetCaret(pos->index + 1, pos->line + 1);
    sm->setFocus();
}

void TMainWindow::ClearallMarks1Click()
{
    for (TEditWindow *w : EditWindows())
        w->ClearMarks();
}

void TMainWindow::ClearMessages1Click()
{
    m_messBox->clear();
    if (!m_trayW->TreeInTray())
        WinCloseTray();
}

} // namespace keldo

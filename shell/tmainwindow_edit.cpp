// The Edit menu's commands: the active window's editing operations, find and replace, and
// going to a line.
#include "shell/tmainwindow.h"

#include "editing/ui/teditwindow.h"
#include "editing/ui/textsearch.h"
#include "editing/ui/tsyntaxmemo.h"
#include "platform/ui/dialogs.h"

namespace keldo
{

namespace
{

    // The operations of the window's Edit pop-up menu, by its tags.
    enum TEditTag { etCut = 1, etCopy, etPaste, etDelete, etSelectAll };

} // namespace

void TMainWindow::Undo1Click()
{
    if (TEditWindow *w = ActiveEditWindow(); w && w->SM()->isUndoAvailable())
        w->SM()->undo();
}

void TMainWindow::Redo1Click()
{
    if (TEditWindow *w = ActiveEditWindow(); w && w->SM()->isRedoAvailable())
        w->SM()->redo();
}

void TMainWindow::Cut1Click()
{
    if (TEditWindow *w = ActiveEditWindow())
        w->Cut1Click(etCut);
}

void TMainWindow::Copy1Click()
{
    if (TEditWindow *w = ActiveEditWindow())
        w->Cut1Click(etCopy);
}

void TMainWindow::Paste1Click()
{
    if (TEditWindow *w = ActiveEditWindow())
        w->Cut1Click(etPaste);
}

void TMainWindow::Delete1Click()
{
    if (TEditWindow *w = ActiveEditWindow())
        w->Cut1Click(etDelete);
}

void TMainWindow::SelectAll1Click()
{
    if (TEditWindow *w = ActiveEditWindow())
        w->Cut1Click(etSelectAll);
}

// Find works on the focused editor of the active window (a split view too); Replace leaves
// read-only views alone.
void TMainWindow::Find1Click()
{
    if (TEditWindow *w = ActiveEditWindow())
        m_findReplace->Find1Click(w->FocusedEditor(), this);
}

void TMainWindow::FindNext1Click()
{
    if (TEditWindow *w = ActiveEditWindow())
        m_findReplace->FindNext1Click(w->FocusedEditor(), this);
}

void TMainWindow::Replace1Click()
{
    if (TEditWindow *w = ActiveEditWindow())
        m_findReplace->Replace1Click(w->FocusedEditor(), this);
}

void TMainWindow::GoToLine1Click()
{
    TEditWindow *w = ActiveEditWindow();
    if (!w)
        return;
    TSyntaxMemo *e = w->SM();
    QString value = QString::number(e->CaretLine());
    const QString prompt = QStringLiteral("Line number (1 - %1):").arg(e->LineCount());
    if (!InputQuery(QStringLiteral("Go to Line"), prompt, value, this))
        return;
    bool ok = false;
    const int line = value.trimmed().toInt(&ok);
    if (!ok || line < 1 || line > e->LineCount()) {
        ShowStatus(QStringLiteral("No line %1").arg(value.trimmed()));
        return;
    }
    e->SetCaret(1, line);
    e->ensureLineVisible(line - 1);
    e->setFocus();
}

} // namespace keldo

// The message tray on the main window: loading the error file, the marks, the jump, and
// stepping through the messages with F4 and Shift+F4.
#include "shell/tmainwindow.h"

#include "editing/ui/teditwindow.h"
#include "editing/ui/tsyntaxmemo.h"
#include "platform/profilefile.h"
#include "platform/ui/dialogs.h"
#include "shell/core/globals.h"
#include "shell/layout/ttray.h"
#include "tools/messages.h"
#include "tools/toolrun.h"
#include "tools/ui/tmessagelist.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

namespace keldo
{

namespace
{

    const QString kIniSection = QStringLiteral("Messages");
    const QString kSkipWarningsKey = QStringLiteral("F4 Skips Warnings");

    QString IniFile()
    {
        return G().exepath + QStringLiteral("keldo.ini");
    }

    // The message's mark in w, when w shows the message's file; false when it does not.
    // With again false a line that has its mark already keeps it as it is.
    bool MarkMessage(TEditWindow *w, const TMessage &m, bool again = true)
    {
        if (!SameNamePart(w->FileName(), m.file))
            return false;
        TSyntaxMemo *sm = w->SM();
        const auto mark
            = MessageMark(m, sm->LineCount(), [sm](int line) { return sm->LineText(line + 1); });
        if (mark && (again || !sm->HasLineMark(mark->line + 1))) {
            sm->HighlightRange(mark->line + 1, mark->start + 1, mark->end + 1);
            sm->SetLineMark(mark->line + 1);
        }
        return true;
    }

} // namespace

void TMainWindow::WireTray()
{
    TMessageModel *model = m_messBox->Model();
    connect(model, &QAbstractItemModel::modelReset, this, &TMainWindow::ShowMessageKinds);

    m_kindCounts = new QLabel(statusBar());
    m_kindCounts->setObjectName(QStringLiteral("MessageKinds"));
    m_kindCounts->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_kindCounts->setMargin(1);
    m_kindCounts->hide();
    statusBar()->addPermanentWidget(m_kindCounts);

    m_skipWarnings = TProfileFile(IniFile()).ReadBool(kIniSection, kSkipWarningsKey, false);

    // F4 and Shift+F4 come from the action table; the tray's pop-up offers them beside
    // "Goto...".
    QMenu *pop = m_trayW->MessagePop();
    QAction *before = pop->actions().value(1); // the separator after "Goto..."
    pop->insertAction(before, m_items.value(QStringLiteral("NextMessage1")));
    pop->insertAction(before, m_items.value(QStringLiteral("PreviousMessage1")));
    m_items.value(QStringLiteral("SkipWarnings1"))->setChecked(m_skipWarnings);
}

int TMainWindow::LoadMessagesUi()
{
    TMessageModel *model = m_messBox->Model();
    model->SetLimit(m_docConfig.messageLimit);
    const TMessageLoad load = model->Load(ErrorFileName(m_project.projtpath));
    if (!load.found)
        return m_messBox->count();
    if (!load.error.isEmpty())
        ShowError(load.error, this);
    ShowStatus(QString::number(load.count) + QStringLiteral(" Errors(Messages)"));
    MarkMessageLines();
    return load.count;
}

void TMainWindow::MarkMessageLines()
{
    const TMessageTray &tray = m_messBox->Tray();
    for (const TMessage &m : tray.messages) {
        if (!m.hasMarker)
            continue;
        TEditWindow *w = OpenEditWindow(MessageFileName(m, m_project.projtpath), true);
        if (w && ActiveEditWindow() == w)
            MarkMessage(w, m);
    }
}

void TMainWindow::MessBoxDblClick()
{
    const int row = m_messBox->currentRow();
    if (row < 0)
        return;
    const TMessageTray &tray = m_messBox->Tray();
    const TMessage &m = tray.messages.at(row);
    if (!m.hasMarker)
        return;
    TEditWindow *w = OpenEditWindow(MessageFileName(m, m_project.projtpath), true);
    if (!w || ActiveEditWindow() != w || !SameNamePart(w->FileName(), m.file))
        return;
    TSyntaxMemo *sm = w->SM();
    // A line or column that is not a number makes the caret step fail silently.
    const auto line = m.Line();
    const auto col = m.Column();
    if (!line || !col)
        return;
    const int lineLength
        = *line >= 1 && *line <= sm->LineCount() ? int(sm->LineText(*line).size()) : 0;
    if (const auto h = JumpHighlight(tray, m, lineLength))
        w->HighlightFoundText(h->line + 1, h->start + 1, h->end - h->start);
    const auto pos = JumpCaretPosition(
        *line, *col, sm->LineCount(), [sm](int l) { return int(sm->LineText(l + 1).size()); });
    if (pos)
        sm->SetCaret(pos->index + 1, pos->line + 1);
    sm->SetShowFocusLine(true);
    UpdateStatusBar(sm);
    w->setFocus();
    if (pos)
        sm->SetCaret(pos->index + 1, pos->line + 1);
    sm->setFocus();
}

void TMainWindow::JumpToMessage(int row)
{
    m_messBox->setCurrentRow(row);
    MessBoxDblClick();
    // F4 also marks the line, in case its mark was cleared since the run.
    const TMessage &m = m_messBox->Tray().messages.at(row);
    if (TEditWindow *w = ActiveEditWindow())
        MarkMessage(w, m, false);
}

void TMainWindow::StepMessage(bool forward)
{
    // From the selected message: the focus alone makes a row current without selecting it.
    const auto next
        = m_messBox->Tray().NextFileMessage(m_messBox->selectedRow(), forward, m_skipWarnings);
    if (!next) {
        ShowStatus(
            forward ? QStringLiteral("No more messages") : QStringLiteral("No previous messages"));
        return;
    }
    JumpToMessage(*next);
}

void TMainWindow::NextMessage1Click()
{
    StepMessage(true);
}

void TMainWindow::PreviousMessage1Click()
{
    StepMessage(false);
}

void TMainWindow::SkipWarnings1Click()
{
    m_skipWarnings = !m_skipWarnings;
    if (QAction *a = m_items.value(QStringLiteral("SkipWarnings1")))
        a->setChecked(m_skipWarnings);
    TProfileFile ini(IniFile());
    ini.WriteInteger(kIniSection, kSkipWarningsKey, m_skipWarnings ? 1 : 0);
    const auto r = ini.Save();
    if (!r)
        ShowError(r.Error(), this);
}

void TMainWindow::SetGrepMode(bool on, int searchLength)
{
    m_messBox->Model()->SetGrepMode(on, searchLength);
}

void TMainWindow::ShowGrepHits(const QStringList &hits, int searchLength)
{
    m_messBox->Model()->SetGrepHits(hits, searchLength);
}

void TMainWindow::ShowMessageKinds()
{
    const QString text = KindCountText(m_messBox->Tray().Counts());
    m_kindCounts->setText(text);
    m_kindCounts->setAccessibleName(text);
    m_kindCounts->setMinimumWidth(m_kindCounts->sizeHint().width());
    m_kindCounts->setVisible(!text.isEmpty());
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

// The Window menu, the tray's open and close, and the Options commands on the active editor.
#include "shell/tmainwindow.h"

#include "shell/teditwindow.h"
#include "shell/tsyntaxmemo.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <Qsci/qscilexer.h>
#include <QMdiArea>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSplitter>
#include <QTabBar>
#include <QTreeWidget>
#include <cmath>

namespace keldo {

void TMainWindow::ResetTrayAndTree()
{
    m_traySplit->setSizes({1, 0});
}

void TMainWindow::WinTile()
{
    m_mdi->tileSubWindows();
    m_tabSet->hide();
}

void TMainWindow::WinCascad()
{
    m_mdi->cascadeSubWindows();
    m_tabSet->hide();
}

void TMainWindow::ArrangeIcons1Click()
{
    // Minimised windows line up along the bottom of the client area.
    int x = 0;
    const int y = m_mdi->viewport()->height();
    for (TEditWindow *w : EditWindows()) {
        if (!w->isMinimized())
            continue;
        w->move(x, y - w->height());
        x += w->width();
    }
}

void TMainWindow::WinZoom()
{
    TEditWindow *w = ActiveEditWindow();
    if (!w)
        return;
    if (w->isMaximized())
        w->showNormal();
    else
        w->showMaximized();
    m_tabSet->setVisible(w->isMaximized() && m_tabSet->count() > 0);
}

void TMainWindow::Next1Click()
{
    m_mdi->activateNextSubWindow();
    if (TEditWindow *w = ActiveEditWindow())
        UpdateStatusBar(w->SM());
}

void TMainWindow::Previous1Click()
{
    m_mdi->activatePreviousSubWindow();
    if (TEditWindow *w = ActiveEditWindow())
        UpdateStatusBar(w->SM());
}

int TMainWindow::TrayHeight() const
{
    return m_traySplit->sizes().value(1);
}

void TMainWindow::SetTrayHeight(int h)
{
    const int total = m_traySplit->sizes().value(0) + m_traySplit->sizes().value(1);
    m_traySplit->setSizes({qMax(0, total - h), h});
}

int TMainWindow::FreeHeight() const
{
    return m_traySplit->height();
}

void TMainWindow::WinTree()
{
    if (m_treeInTray && TrayHeight() < FreeHeight() / 4)
        SetTrayHeight(FreeHeight() / 4);
    m_treeWidth = qMax(20, m_treeWidth);
    m_treePanel->show();
    m_panels[0]->update();
}

void TMainWindow::WinMess()
{
    const int item = qMax(1, m_messBox->sizeHintForRow(0) > 0 ? m_messBox->sizeHintForRow(0)
                                                              : fontMetrics().height());
    // Halves go to the even neighbour, as the Pascal Round does.
    int wanted = int(std::nearbyint(m_messBox->count() * item * 1.5));
    wanted = qMin(wanted, FreeHeight() / 4);
    if (TrayHeight() < wanted)
        SetTrayHeight(wanted);
    m_panels[0]->update();
    m_messBox->setFocus();
}

void TMainWindow::Panel3Click()
{
    if (!m_traysAvailable)
        return;
    m_treePanel->setVisible(!m_treePanel->isVisible());
}

void TMainWindow::WinCloseTray()
{
    SetTrayHeight(0);
    m_panels[0]->update();
    if (TEditWindow *w = ActiveEditWindow()) {
        m_mdi->setActiveSubWindow(w);
        UpdateStatusBar(w->SM());
    }
}

bool TMainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree && event->type() == QEvent::ShortcutOverride) {
        // F3 in the tree opens the node, not the Open File dialog.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_F3 || key == Qt::Key_Return || key == Qt::Key_Enter) {
            event->accept();
            return true;
        }
    }
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F3) {
            TreeOpenCurrent();
            return true;
        }
    }
    if (watched == m_panels[0] && event->type() == QEvent::MouseButtonPress) {
        if (m_traysAvailable && (m_treeInTray || m_messBox->count() > 0)) {
            if (TrayHeight() > 9)
                SetTrayHeight(0);
            else
                SetTrayHeight(FreeHeight() / 3);
            m_panels[0]->update();
        }
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainWindow::Settings1Click()
{
    const bool any = ActiveEditWindow() != nullptr;
    SetEnabled(QStringLiteral("Font1"), any);
    SetEnabled(QStringLiteral("WordWrap1"), any);
    SetEnabled(QStringLiteral("AutoIndent1"), any && m_docConfig.canId);
    SetEnabled(QStringLiteral("Syntax1"), any && m_docConfig.canHL);
}

// A lexer decides the font of highlighted text, so the size goes to every parser slot of
// the editor as well as to the editor itself.
static void StepFont(TSyntaxMemo *sm, int delta)
{
    QsciLexer *active = sm->Parser(sm->ActiveParser());
    QFont f = active ? active->font(0) : sm->font();
    const int size = f.pointSize() + delta;
    if (size < 6 || size > 16)
        return;
    f.setPointSize(size);
    sm->setFont(f);
    for (int slot = 1; slot <= TSyntaxMemo::ParserCount; ++slot)
        if (QsciLexer *l = sm->Parser(slot))
            l->setFont(f, -1);
}

void TMainWindow::SmallFontClick()
{
    if (TEditWindow *w = ActiveEditWindow())
        StepFont(w->SM(), -1);
}

void TMainWindow::HighFontClick()
{
    if (TEditWindow *w = ActiveEditWindow())
        StepFont(w->SM(), +1);
}

void TMainWindow::WordWrap1Click()
{
    if (TEditWindow *w = ActiveEditWindow()) {
        w->SM()->SetWordWrap(!w->SM()->WordWrap());
        m_items.value(QStringLiteral("WordWrap1"))->setChecked(w->SM()->WordWrap());
    }
}

void TMainWindow::AutoIndent1Click()
{
    if (TEditWindow *w = ActiveEditWindow()) {
        TSyntaxMemo *e = w->SM();
        e->SetOption(smoAutoIndent, m_docConfig.canId && !e->HasOption(smoAutoIndent));
        m_items.value(QStringLiteral("AutoIndent1"))->setChecked(e->HasOption(smoAutoIndent));
    }
}

void TMainWindow::Syntax1Click()
{
    if (TEditWindow *w = ActiveEditWindow()) {
        TSyntaxMemo *e = w->SM();
        e->SetOption(smoSyntaxHighlight, m_docConfig.canHL && !e->HasOption(smoSyntaxHighlight));
        m_items.value(QStringLiteral("Syntax1"))->setChecked(e->HasOption(smoSyntaxHighlight));
    }
}

void TMainWindow::LineNumber1Click()
{
    if (TEditWindow *w = ActiveEditWindow()) {
        TSyntaxMemo *e = w->SM();
        e->SetOption(smoLineNumbers, !e->HasOption(smoLineNumbers));
        m_items.value(QStringLiteral("LineNumber1"))->setChecked(e->HasOption(smoLineNumbers));
    }
}

void TMainWindow::AllChars1Click()
{
    if (TEditWindow *w = ActiveEditWindow()) {
        TSyntaxMemo *e = w->SM();
        e->SetOption(smoShowAllChars, !e->HasOption(smoShowAllChars));
        m_items.value(QStringLiteral("AllChars1"))->setChecked(e->HasOption(smoShowAllChars));
    }
}

} // namespace keldo

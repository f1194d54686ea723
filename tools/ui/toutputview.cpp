// The Output view: lines drawn in batches so that a tool printing without pause never
// holds the window, and never more than the limit kept.
#include "tools/ui/toutputview.h"

#include <QAction>
#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace keldo
{

namespace
{
    // Often enough to look live, seldom enough that drawing never takes the window.
    constexpr int kFlushMs = 100;
} // namespace

// Lines travel from Append into m_pending, and the timer's FlushPending moves them into the text
// widget. The constructor only prepares this path: the timer gets its interval but does not run
// until Begin or Append starts it.
TOutputView::TOutputView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("OutputView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto *row = new QHBoxLayout;
    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("OutputHeader"));
    m_header->setAccessibleDescription(QStringLiteral("Tool output state"));
    // A header that grows with its counts must not widen the dock as it changes.
    m_header->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_header->setMinimumWidth(120);
    row->addWidget(m_header, 1);
    m_stop = new QToolButton(this);
    m_stop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_stop->setAutoRaise(true);
    // Stays hidden until SetStopAction supplies an enabled action.
    m_stop->hide();
    row->addWidget(m_stop);
    m_save = new QToolButton(this);
    m_save->setObjectName(QStringLiteral("SaveOutput"));
    m_save->setText(QStringLiteral("&Save Output..."));
    m_save->setAccessibleName(QStringLiteral("Save Output..."));
    m_save->setAutoRaise(true);
    m_save->setEnabled(false);
    connect(m_save, &QToolButton::clicked, this, &TOutputView::saveRequested);
    row->addWidget(m_save);
    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("ClearOutput"));
    m_clear->setText(QStringLiteral("C&lear"));
    m_clear->setAccessibleName(QStringLiteral("Clear"));
    m_clear->setAutoRaise(true);
    connect(m_clear, &QToolButton::clicked, this, &TOutputView::Clear);
    row->addWidget(m_clear);
    layout->addLayout(row);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("OutputText"));
    m_text->setAccessibleName(QStringLiteral("Output"));
    m_text->setAccessibleDescription(QStringLiteral("Standard output and error of the tool"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setUndoRedoEnabled(false);
    // The text widget itself removes its oldest blocks beyond this count, so FlushPending needs no
    // trimming code.
    m_text->setMaximumBlockCount(m_limit);
    m_text->setFont(QFont(QStringLiteral("Monospace")));
    layout->addWidget(m_text, 1);
    setFocusProxy(m_text);

    m_flush.setInterval(kFlushMs);
    connect(&m_flush, &QTimer::timeout, this, &TOutputView::FlushPending);
    UpdateHeader();
}

void TOutputView::SetLineLimit(int lines)
{
    // Small values are raised, so 20 becomes 100. Lowering the limit trims the shown text at once,
    // while the pending lines are trimmed at the next Append.
    m_limit = qMax(lines, 100);
    m_text->setMaximumBlockCount(m_limit);
}

void TOutputView::SetStopAction(QAction *stop)
{
    // The action must not be null, as it is read right away. The button is visible only while the
    // action is enabled, and m_stop as context ends the connection along with the button.
    m_stop->setDefaultAction(stop);
    m_stop->setVisible(stop->isEnabled());
    connect(
        stop, &QAction::changed, m_stop, [this, stop] { m_stop->setVisible(stop->isEnabled()); });
}

void TOutputView::Begin(const QString &title)
{
    // Clear resets the text and the counts but not the title or the summary, so those two are set
    // here before the header is rebuilt.
    Clear();
    m_title = title;
    m_running = true;
    m_summary.clear();
    m_flush.start();
    UpdateHeader();
}

void TOutputView::Append(const QStringList &lines, bool standardError)
{
    // Counts every line that arrives, even those removed below before they are drawn; UpdateHeader
    // relies on this to work out the dropped ones.
    m_total += lines.size();
    for (const QString &l : lines)
        m_pending.push_back({ l, standardError });
    // Nothing that cannot be shown is kept: the view keeps the last m_limit lines.
    if (m_pending.size() > m_limit) {
        // The oldest go first: with a limit of 100, 80 waiting lines and 50 new ones make 130, so
        // the first 30 are removed.
        const qsizetype extra = m_pending.size() - m_limit;
        m_pending.remove(0, extra);
    }
    // Lines that arrive after End start the timer again; it stops itself at the first tick that
    // finds nothing waiting.
    if (!m_flush.isActive())
        m_flush.start();
}

void TOutputView::FlushPending()
{
    if (m_pending.isEmpty()) {
        if (!m_running)
            m_flush.stop();
        UpdateHeader();
        return;
    }
    QScrollBar *bar = m_text->verticalScrollBar();
    // Must be read before the insertion, which moves the maximum. Someone who has scrolled up to
    // read is not pulled back down.
    const bool atEnd = bar->value() >= bar->maximum() - 2;
    // A cursor of its own, so that the user's selection in the view is not taken over.
    QTextCursor c(m_text->document());
    c.movePosition(QTextCursor::End);
    c.beginEditBlock();
    QTextCharFormat plain;
    QTextCharFormat error;
    error.setForeground(QColor(0xb0, 0x10, 0x20));
    // Line breaks go before a line, not after it, so no empty last block is counted as a line. The
    // very first line of an empty document gets none.
    bool first = m_text->document()->isEmpty();
    // Runs of one stream go in as one insertion.
    qsizetype i = 0;
    // Each pass takes one run of equal stream. With text already shown, output a, output b and
    // error c become two insertions: "\na\nb" plain and "\nc" in red.
    while (i < m_pending.size()) {
        const bool err = m_pending[i].error;
        QString chunk;
        qsizetype j = i;
        for (; j < m_pending.size() && m_pending[j].error == err; ++j) {
            if (!first || j > i)
                chunk += u'\n';
            chunk += m_pending[j].text;
        }
        c.insertText(chunk, err ? error : plain);
        first = false;
        i = j;
    }
    c.endEditBlock();
    // Emptied before UpdateHeader, which would otherwise count these lines both as shown and as
    // waiting.
    m_pending.clear();
    if (atEnd)
        bar->setValue(bar->maximum());
    UpdateHeader();
}

int TOutputView::ShownLines() const
{
    const QTextDocument *d = m_text->document();
    // A QTextDocument has at least one block even when empty, so the block count alone would
    // report 1 for no text.
    return d->isEmpty() ? 0 : d->blockCount();
}

void TOutputView::End(const QString &summary)
{
    m_running = false;
    // Draws what is left of the run without waiting for a tick. This call does not stop the timer
    // when lines were waiting, hence the explicit stop after it.
    FlushPending();
    m_flush.stop();
    m_summary = summary;
    UpdateHeader();
}

void TOutputView::Clear()
{
    // Neither the title nor the running state changes, so clearing during a run lets later lines
    // arrive as usual, counted from zero.
    m_pending.clear();
    m_text->clear();
    m_total = 0;
    m_dropped = 0;
    UpdateHeader();
}

void TOutputView::SetSaveEnabled(bool on)
{
    m_save->setEnabled(on);
}

QString TOutputView::HeaderText() const
{
    return m_header->text();
}

void TOutputView::UpdateHeader()
{
    // Derived afresh each time instead of being added up, because lines are lost both in Append
    // and inside the text widget. With 250 received, 100 shown and 30 waiting, 120 were dropped. A
    // line with breaks inside takes several blocks, so the result is held at zero or above.
    m_dropped = qMax<qint64>(0, m_total - ShownLines() - m_pending.size());
    const QLocale loc;
    QString text;
    if (m_title.isEmpty())
        text = QStringLiteral("No tool has run");
    else
        text = (m_running ? QStringLiteral("Running: ") : QString()) + m_title;
    if (m_total > 0) {
        text += QStringLiteral(" \u2014 %1 lines").arg(loc.toString(m_total));
        if (m_dropped > 0)
            text += QStringLiteral(", %1 dropped (the last %2 are kept)")
                        .arg(loc.toString(m_dropped), loc.toString(m_limit));
    }
    if (!m_summary.isEmpty())
        text += QStringLiteral(" \u2014 ") + m_summary;
    m_header->setText(text);
    m_header->setAccessibleName(text);
}

} // namespace keldo

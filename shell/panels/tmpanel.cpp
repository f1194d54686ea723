// A page of the panel strip: caption and colours for its tab, content, floating size.
#include "shell/panels/tmpanel.h"

#include "shell/panels/tcolor.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QResizeEvent>
#include <algorithm>

TMPanel::TMPanel(QWidget *parent)
    : QFrame(parent)
    , m_tabColor(FromTColor(16711680))
    , m_tabHighColor(FromTColor(16761024))
{
    setFrameStyle(QFrame::NoFrame);
    setAutoFillBackground(true);
    // Two lines of the desktop font until content gives the page its own height.
    resize(width(), fontMetrics().height() * 2);
}

// A page deleted while it floats takes its empty window with it (the window watches it).
TMPanel::~TMPanel() = default;

void TMPanel::SetTabColor(const QColor &color)
{
    m_tabColor = color;
    emit TabChanged();
}

void TMPanel::SetTabHighColor(const QColor &color)
{
    m_tabHighColor = color;
    emit TabChanged();
}

void TMPanel::SetTabCaption(const QString &caption)
{
    m_tabCaption = caption;
    setAccessibleName(caption);
    emit CaptionChanged(caption);
    emit TabChanged();
}

void TMPanel::SetParentTabColor(bool on)
{
    m_parentTabColor = on;
    emit TabChanged();
}

void TMPanel::SetArangeButtons(bool on)
{
    m_arangeButtons = on;
    if (on)
        ArrangeButtons();
}

void TMPanel::SetContent(QWidget *content)
{
    m_content = content;
    if (!content)
        return;
    content->setParent(this);
    content->move(0, 0);
    content->show();
    const int natural = std::max(content->sizeHint().height(), content->minimumSizeHint().height());
    resize(width(), std::max(natural, 1));
    content->setGeometry(0, 0, width(), height());
}

QSize TMPanel::FloatSize() const
{
    int right = 10;
    int bottom = 10;
    for (QObject *child : children()) {
        if (!child->isWidgetType())
            continue;
        auto *w = static_cast<QWidget *>(child);
        if (w->isWindow() || w->isHidden())
            continue;
        // Content is stretched over the docked page; in the window it needs only its own size.
        QSize size = w->size();
        if (w == m_content) {
            const QSize hint = w->sizeHint().expandedTo(w->minimumSizeHint());
            if (hint.isValid())
                size = hint;
        }
        right = std::max(right, w->x() + size.width());
        bottom = std::max(bottom, w->y() + size.height());
    }
    return QSize(right + m_floatX, bottom + m_floatY);
}

void TMPanel::ArrangeButtons()
{
    int left = 20;
    for (QObject *child : children()) {
        auto *button = qobject_cast<QAbstractButton *>(child);
        if (!button || button->isHidden())
            continue;
        button->move(left, 2);
        left += button->width();
    }
}

void TMPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    if (m_content)
        m_content->setGeometry(0, 0, width(), height());
}

void TMPanel::childEvent(QChildEvent *event)
{
    QFrame::childEvent(event);
    // The speed bar may be moved out to an edge of the main window.
    if (event->type() == QEvent::ChildRemoved && event->child() == m_content.data())
        m_content = nullptr;
    if (m_arangeButtons && event->type() == QEvent::ChildPolished)
        ArrangeButtons();
}

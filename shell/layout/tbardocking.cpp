// Speed-bar docking: pages of the panel strip or the main window's side tool bar areas.
#include "shell/layout/tbardocking.h"

#include "platform/ui/dialogs.h"
#include "shell/layout/tspeedbar.h"
#include "shell/panels/tmpanel.h"

#include <QEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QRubberBand>

namespace keldo
{

using namespace layout;

namespace
{
    // Moves speed bars between their pages in the panel strip and the side areas of the main
    // window, and keeps each page's state in step. A drag by the grip goes through GripDropped and
    // DropBar; a drag run by the main window itself is noticed in eventFilter and checked
    // afterwards. Both lead to PosChanged, which settles the page and emits barPlaced, while Place
    // does the same work silently for loading. Where a bar is gets read from its parent widget, so
    // a move has to come before ApplyPageState.
    Qt::ToolBarArea AreaOf(TBarEdge edge)
    {
        switch (edge) {
        case TBarEdge::Left:
            return Qt::LeftToolBarArea;
        case TBarEdge::Right:
            return Qt::RightToolBarArea;
        case TBarEdge::Bottom:
            return Qt::BottomToolBarArea;
        case TBarEdge::Top:
            break;
        }
        return Qt::TopToolBarArea;
    }

    TBarEdge EdgeOf(Qt::ToolBarArea area)
    {
        switch (area) {
        case Qt::LeftToolBarArea:
            return TBarEdge::Left;
        case Qt::RightToolBarArea:
            return TBarEdge::Right;
        case Qt::BottomToolBarArea:
            return TBarEdge::Bottom;
        default:
            return TBarEdge::Top;
        }
    }
} // namespace

TBarDocking::TBarDocking(QMainWindow *host, TPanelManager *strip, QObject *parent)
    : QObject(parent ? parent : host)
    , m_host(host)
    , m_strip(strip)
{
}

TBarDocking::~TBarDocking() = default;

void TBarDocking::AddBar(int n, TSpeedBar *bar, TMPanel *page)
{
    if (n < 1 || n > BarCount || !bar || !page)
        return;
    // The slots are QPointers, so a bar or page destroyed elsewhere reads as null, which Bar and
    // Page pass on to their callers.
    m_bars[n - 1] = bar;
    m_pages[n - 1] = page;
    bar->setOrientation(Qt::Horizontal);
    page->SetContent(bar);
    bar->SetEdge(TBarEdge::Top);
    bar->show();
    bar->installEventFilter(this);
    connect(
        bar, &TSpeedBar::gripDragging, this, [this, n](const QPoint &p) { GripDragging(n, p); });
    connect(bar, &TSpeedBar::gripDropped, this, [this, n](const QPoint &p) { GripDropped(n, p); });
}

TSpeedBar *TBarDocking::Bar(int n) const
{
    return n >= 1 && n <= BarCount ? m_bars[n - 1].data() : nullptr;
}

TMPanel *TBarDocking::Page(int n) const
{
    return n >= 1 && n <= BarCount ? m_pages[n - 1].data() : nullptr;
}

int TBarDocking::BarNumber(const QObject *barOrPage) const
{
    // The null test is needed because an empty slot would otherwise compare equal to a null
    // argument and give it a number.
    for (int i = 0; i < BarCount; ++i)
        if (barOrPage && (m_bars[i] == barOrPage || m_pages[i] == barOrPage))
            return i + 1;
    return 0;
}

bool TBarDocking::InPage(int n) const
{
    TSpeedBar *bar = Bar(n);
    // The parent widget decides, not the stored edge, which may lag behind after the main window
    // has moved the bar.
    return bar && Page(n) && bar->parentWidget() == Page(n);
}

bool TBarDocking::PageFloats(int n) const
{
    TMPanel *page = Page(n);
    return page && page->IsFloating();
}

TBarEdge TBarDocking::Edge(int n) const
{
    TSpeedBar *bar = Bar(n);
    return bar ? bar->Edge() : TBarEdge::Top;
}

bool TBarDocking::ApplyAlign(int n, TBarEdge edge) const
{
    return layout::ApplyAlign(edge, PageFloats(n));
}

bool TBarDocking::DropBar(int n, TBarEdge edge)
{
    if (!Bar(n) || !ApplyAlign(n, edge))
        return false;
    // Edge and parent must agree before the drop counts as no move: a bar marked Top but still
    // outside its page is moved. A real repeat is accepted without emitting barPlaced.
    const bool same = edge == Edge(n) && (edge == TBarEdge::Top) == InPage(n);
    if (same)
        return true;
    MoveBar(n, edge);
    PosChanged(n);
    return true;
}

void TBarDocking::MoveBar(int n, TBarEdge edge)
{
    TSpeedBar *bar = Bar(n);
    TMPanel *page = Page(n);
    if (!bar || !page || !m_host)
        return;
    if (edge == TBarEdge::Top) {
        if (bar->parentWidget() != page) {
            // removeToolBar takes the bar out of the main window's layout and also hides it, which
            // is why show() follows once the page holds it.
            if (bar->parentWidget() == m_host)
                m_host->removeToolBar(bar);
            bar->setOrientation(Qt::Horizontal);
            page->SetContent(bar);
            bar->show();
        }
    } else {
        // addToolBar makes the main window the bar's parent, and from then on InPage answers
        // false.
        m_host->addToolBar(AreaOf(edge), bar);
        bar->show();
    }
    bar->SetEdge(edge);
}

void TBarDocking::ApplyPageState(int n)
{
    TSpeedBar *bar = Bar(n);
    TMPanel *page = Page(n);
    if (!bar || !page)
        return;
    if (InPage(n)) {
        bar->SetEdge(TBarEdge::Top);
        page->SetFloatable(true);
        if (page->isHidden() && m_strip) {
            // The strip stacks its pages by their tops, and a page that was hidden has a
            // top from before: it would come back in another place. The order stays.
            const QList<QWidget *> order = m_strip->StackOrder();
            page->show();
            // Tops of 0, 1, 2 and so on only encode the saved order; Relayout then works from that
            // order. The list must be taken before show(), while the old order still stands.
            for (int i = 0; i < order.size(); ++i)
                order[i]->move(order[i]->x(), i);
            m_strip->Relayout();
        } else {
            page->show();
        }
    } else {
        page->hide();
        page->SetFloatable(false);
    }
}

void TBarDocking::PosChanged(int n)
{
    TSpeedBar *bar = Bar(n);
    if (!bar || !m_host)
        return;
    // A bar that the main window's own drag put into its top area belongs in its page.
    if (bar->parentWidget() == m_host) {
        const TBarEdge edge = EdgeOf(m_host->toolBarArea(bar));
        // A side area is kept and only the stored edge is brought up to date; the top and bottom
        // areas both send the bar back to its page.
        if (edge == TBarEdge::Top || edge == TBarEdge::Bottom)
            MoveBar(n, TBarEdge::Top);
        else
            bar->SetEdge(edge);
    }
    // Runs only after the bar has its final parent, since it shows or hides the page by InPage.
    // Listeners of barPlaced thus find bar and page already settled.
    ApplyPageState(n);
    emit barPlaced(n);
}

void TBarDocking::PanelAction(QWidget *aPanel, pnlAction, bool &CanDo) const
{
    const int n = BarNumber(aPanel);
    // BarNumber also recognises bars, so the page is compared again; for any other widget CanDo
    // keeps the value it came with.
    if (n > 0 && Page(n) == aPanel)
        CanDo = InPage(n);
}

void TBarDocking::AllUp(QWidget *dialogParent)
{
    for (int n = 1; n <= BarCount; ++n) {
        if (!Bar(n))
            continue;
        if (PageFloats(n))
            ShowMessage(FloatMessage(n), dialogParent ? dialogParent : m_host.data());
        else
            MoveBar(n, TBarEdge::Top);
    }
    // A second loop, so that every bar has been moved before the first barPlaced goes out and no
    // listener sees a half-finished arrangement.
    for (int n = 1; n <= BarCount; ++n)
        if (Bar(n))
            PosChanged(n);
}

void TBarDocking::Place(int n, bool inPage, TBarEdge edgeWhenOut)
{
    if (!Bar(n))
        return;
    TBarEdge edge = inPage ? TBarEdge::Top : edgeWhenOut;
    // Bottom is folded into Top first, so a bar out of its page with either position ends up at
    // the left edge by the next test.
    if (edge == TBarEdge::Bottom)
        edge = TBarEdge::Top;
    if (!inPage && edge == TBarEdge::Top)
        edge = TBarEdge::Left; // "not in its page" with a top position: the left edge
    if (PageFloats(n) && edge != TBarEdge::Top)
        return; // a floating page keeps its bar
    // Calls the two steps directly instead of PosChanged, which would emit barPlaced.
    MoveBar(n, edge);
    ApplyPageState(n);
}

QList<int> TBarDocking::LeftBarWidths() const
{
    QList<int> widths;
    for (int n = 1; n <= BarCount; ++n)
        if (Bar(n) && !InPage(n) && Edge(n) == TBarEdge::Left && Bar(n)->isVisible())
            widths << Bar(n)->width();
    return widths;
}

int TBarDocking::DropZone() const
{
    const int font = m_host ? m_host->fontMetrics().height() : 16;
    const int strip = m_strip ? m_strip->height() : 0;
    // The zone reaches past the strip's lower border, so a drop anywhere on a strip at the
    // window's top can count as Top. With a font height of 16 and a strip of 40 it is 56; without
    // a strip it is 48.
    return std::max(3 * font, strip + font);
}

QRect TBarDocking::DropArea() const
{
    if (!m_host)
        return {};
    // Global coordinates, to match the positions that come with the grip signals and mouse
    // releases.
    return QRect(m_host->mapToGlobal(QPoint(0, 0)), m_host->size());
}

void TBarDocking::GripDragging(int n, const QPoint &globalPos)
{
    if (!m_host)
        return;
    if (!m_indicator) {
        m_indicator = new QRubberBand(QRubberBand::Rectangle, m_host);
        m_indicator->setObjectName(QStringLiteral("DropIndicator"));
    }
    const auto edge = DropEdgeAt(DropArea(), globalPos, DropZone());
    // The same two tests decide the drop, so the rubber band appears only where letting go would
    // be accepted.
    if (!edge || !ApplyAlign(n, *edge)) {
        m_indicator->hide();
        return;
    }
    const QRect r = m_host->rect();
    const int thick = Bar(n)->height();
    QRect target;
    switch (*edge) {
    case TBarEdge::Left:
        target = QRect(r.left(), r.top(), thick, r.height());
        break;
    case TBarEdge::Right:
        // QRect::right() is the last pixel inside, hence the + 1: in a width of 800 a thickness of
        // 30 covers 770 to 799.
        target = QRect(r.right() - thick + 1, r.top(), thick, r.height());
        break;
    // Only Top gets here, because ApplyAlign has already refused Bottom.
    default:
        target = m_strip ? QRect(m_strip->mapTo(m_host, QPoint(0, 0)), m_strip->size())
                         : QRect(r.left(), r.top(), r.width(), thick);
        break;
    }
    m_indicator->setGeometry(target);
    m_indicator->show();
    m_indicator->raise();
}

void TBarDocking::GripDropped(int n, const QPoint &globalPos)
{
    if (m_indicator)
        m_indicator->hide();
    if (const auto edge = DropEdgeAt(DropArea(), globalPos, DropZone()))
        DropBar(n, *edge);
}

void TBarDocking::CheckAreaAfterDrag(int n, const QPoint &releasePos)
{
    TSpeedBar *bar = Bar(n);
    if (!bar || !m_host || bar->parentWidget() != m_host)
        return;
    const TBarEdge now = EdgeOf(m_host->toolBarArea(bar));
    // The main window has changed the area while the bar still remembers its old edge, so the move
    // is real and the page must follow.
    if (now != bar->Edge()) {
        PosChanged(n);
        return;
    }
    // The main window knows no tool bar area over the strip: a bar let go there has come
    // back to the top, and so into its page.
    const auto edge = DropEdgeAt(DropArea(), releasePos, DropZone());
    // The area did not change, so only the release point can show that the bar was meant for the
    // top.
    if (edge && *edge == TBarEdge::Top && now != TBarEdge::Top)
        DropBar(n, TBarEdge::Top);
}

bool TBarDocking::eventFilter(QObject *watched, QEvent *event)
{
    // The main window's own drag of a bar at an edge ends with a release on the bar.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (const int n = BarNumber(watched); n > 0 && Bar(n) == watched) {
            const QPoint pos = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            // The filter sees the release before the bar does. Queuing the check lets the main
            // window finish its own drag first, so toolBarArea gives the final area; the position
            // is copied because the event is gone by then.
            QMetaObject::invokeMethod(
                this, [this, n, pos] { CheckAreaAfterDrag(n, pos); }, Qt::QueuedConnection);
        }
    }
    // The release is passed on, as the main window's drag needs it to end.
    return QObject::eventFilter(watched, event);
}

} // namespace keldo

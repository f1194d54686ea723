// The panel strip: table, layout, painting, hit test and mouse handling.
#include "shell/panels/tpanelmanager.h"

#include "shell/panels/tcolor.h"
#include "shell/panels/tfloatpanel.h"
#include "shell/panels/tmpanel.h"
#include "shell/panels/tpanelaccessible.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QtDebug>
#include <algorithm>
#include <qdrawutil.h>

TPanelManager::TPanelManager(QWidget *parent)
    : QFrame(parent)
{
    // Installed before the accessible name is set, so that an interface requested from then on
    // comes from the factory.
    InstallPanelStripAccessibility();
    setFrameStyle(QFrame::NoFrame);
    // The height is fixed because Relayout() computes it from the children; the width is left to
    // the surrounding layout.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(tr("Panel strip"));
    Relayout();
}

TPanelManager::~TPanelManager() = default;

QColor TPanelManager::FromTColor(int value)
{
    return ::FromTColor(value);
}

TMPanel *TPanelManager::AddPage(const QString &caption, QWidget *content)
{
    // Checked before the page is created, so a full strip leaves no ownerless page behind and does
    // not touch content.
    if (Panels().size() >= MaxPanels)
        return nullptr;
    auto *page = new TMPanel;
    page->SetTabCaption(caption);
    if (content)
        page->SetContent(content);
    AddPanel(page);
    return page;
}

bool TPanelManager::AddPanel(QWidget *panel)
{
    // A panel that is already a child counts as success and keeps its place; null gives false.
    if (!panel || panel->parentWidget() == this)
        return panel != nullptr;
    if (Panels().size() >= MaxPanels)
        return false;
    // Below everything stacked so far.
    int bottom = 0;
    // Folded children count as well, since they keep their old top. With children ending at 40 and
    // 90 the new panel is put at 91, which sorts last; Relayout() then gives it its real position.
    for (QWidget *w : Panels())
        bottom = std::max(bottom, w->y() + w->height());
    // setParent() hides a widget, hence the show() below. The move has to come before it, because
    // showing the child makes the event filter lay out the strip, and that sorts by top.
    panel->setParent(this);
    panel->move(panel->x(), bottom + 1);
    panel->show();
    Relayout();
    return true;
}

// Child order, skipping plain objects and windows that merely have the strip as parent.
// Entry::index and the result of HitTest() are positions in this list, so look them up before
// children are added or removed.
QList<QWidget *> TPanelManager::Panels() const
{
    QList<QWidget *> panels;
    for (QObject *child : children()) {
        if (!child->isWidgetType())
            continue;
        auto *w = static_cast<QWidget *>(child);
        if (w->isWindow())
            continue;
        if (panels.size() == MaxPanels)
            break;
        panels.append(w);
    }
    return panels;
}

QList<QWidget *> TPanelManager::StackOrder() const
{
    QList<QWidget *> order;
    // A deleted panel leaves a null QPointer in the table until the next layout; such entries are
    // skipped.
    for (const Entry &e : m_entries)
        if (e.panel)
            order.append(e.panel);
    return order;
}

// The result points into m_entries and dangles once Relayout() rebuilds the table. Look the entry
// up again after anything that can run a handler.
const TPanelManager::Entry *TPanelManager::EntryOf(QWidget *panel) const
{
    for (const Entry &e : m_entries)
        if (panel && e.panel == panel)
            return &e;
    return nullptr;
}

bool TPanelManager::IsFolded(QWidget *panel) const
{
    const Entry *e = EntryOf(panel);
    return e && e->folded;
}

int TPanelManager::IndexOf(QWidget *panel) const
{
    return Panels().indexOf(panel);
}

int TPanelManager::TabTextWidth(QWidget *panel) const
{
    auto *page = qobject_cast<TMPanel *>(panel);
    if (!page || page->TabCaption().isEmpty())
        return 0;
    // The extra letter pads the caption's width, so the text does not run up to the tab's slanted
    // end.
    return fontMetrics().horizontalAdvance(page->TabCaption() + QLatin1Char('a'));
}

void TPanelManager::Relayout()
{
    // Hiding children, setting the height and placing the panels below all raise events that lead
    // back here. The flag drops those nested calls while the table is half built; eventFilter()
    // tests it too.
    if (m_layingOut)
        return;
    m_layingOut = true;

    const QList<QWidget *> panels = Panels();
    // Children past the table's capacity are not supported: keep them out of sight.
    for (QObject *child : children()) {
        if (!child->isWidgetType())
            continue;
        auto *w = static_cast<QWidget *>(child);
        if (!w->isWindow() && !panels.contains(w) && !w->isHidden()) {
            if (!m_warnedFull)
                qWarning("TPanelManager: more than %d panels; the rest are not shown", MaxPanels);
            m_warnedFull = true;
            w->hide();
        }
    }

    m_entries.clear();
    // Runs parallel to m_entries. Known panels carry their last position, 0 to 50, and new ones
    // start at 51, so a new panel loses a tie against a known one.
    QList<int> ties;
    for (int i = 0; i < panels.size(); ++i) {
        // A page tells its strip when its tab changes.
        if (auto *page = qobject_cast<TMPanel *>(panels[i]))
            connect(
                page, &TMPanel::TabChanged, this, &TPanelManager::Relayout, Qt::UniqueConnection);
        Entry e;
        // The top is whatever the last layout, a drag or AddPanel() left there; this is how a move
        // turns into a new order.
        e.key = panels[i]->y();
        e.index = i;
        e.panel = panels[i];
        m_entries.append(e);
        // New children come after the known ones, in child order.
        ties.append(m_lastOrder.value(panels[i], MaxPanels + i));
    }
    // Exchange sort by top: a child dropped at another's top - 1 lands just before it. A
    // folded child keeps its old top while the others move up, so equal tops keep the last
    // stack order; otherwise it would come back behind a child that was below it.
    auto before = [&](int a, int b) {
        // Example without a border: A at top 0 is folded and B, below it, moves up to 0. The keys
        // are now equal, but A has tie 0 and B tie 1, so A still comes first when it is unfolded.
        return m_entries[a].key < m_entries[b].key
            || (m_entries[a].key == m_entries[b].key && ties[a] < ties[b]);
    };
    for (int i = 0; i < m_entries.size(); ++i)
        for (int j = i + 1; j < m_entries.size(); ++j)
            if (before(j, i)) {
                // Both lists are swapped together, or the ties would belong to other panels in
                // later comparisons.
                std::swap(m_entries[i], m_entries[j]);
                std::swap(ties[i], ties[j]);
            }
    // Rebuilt from nothing, so panels that have left the strip do not linger as stale keys.
    m_lastOrder.clear();
    for (int i = 0; i < m_entries.size(); ++i)
        m_lastOrder.insert(m_entries[i].panel, i);

    // Handles and tabs advance separately. Without a border, stacked children 30 and 50 high get 0
    // to 30 and 30 to 80, while two folded plain widgets 40 high get tabs from 0 to 40 and from 41
    // to 81.
    const int b = Border();
    int y = 0;
    int x = 0;
    bool anyVisible = false;
    bool anyFolded = false;
    for (Entry &e : m_entries) {
        QWidget *w = e.panel;
        if (Stacked(w)) {
            e.start = b + y;
            y += w->height();
            e.end = b + y;
            e.folded = false;
            anyVisible = true;
        } else {
            // One set of positions for drawing and hitting, with a pixel between tabs.
            e.start = b + x;
            // A tab is as long as its child is high, plus the room for a page's caption.
            x += w->height() + TabTextWidth(w);
            e.end = b + x;
            x += 1;
            e.folded = true;
            anyFolded = true;
        }
    }
    // Stacked heights of 30 and 50 with a tab row of 10 and no border give 90, and m_tabTop
    // becomes 80.
    m_height = y + (anyFolded ? m_tabHeight : 0) + 2 * b;
    // The limits are compared too, since the height can already match while they do not. Skipping
    // an unchanged height avoids needless layout requests to the parent.
    if (height() != m_height || minimumHeight() != m_height || maximumHeight() != m_height)
        setFixedHeight(m_height);
    m_handleRight = b + (anyVisible ? m_tabWidth : 0);
    // Without tabs this equals the full height, so comparisons with m_tabTop hold for the whole
    // strip and need no extra flag.
    m_tabTop = anyFolded ? m_height - b - m_tabHeight : m_height;

    // Stacked children get the rest of the width, never less than 0. Their new top is the sort key
    // of the next layout; folded children are not moved and so remember where they were.
    const int left = b + (anyVisible ? m_tabWidth : 0);
    const int clientWidth = std::max(0, width() - left - b);
    for (const Entry &e : m_entries)
        if (!e.folded)
            e.panel->setGeometry(left, e.start, clientWidth, e.end - e.start);

    // A panel that has left the table, such as a floated page, must not stay highlighted.
    if (m_hot && !EntryOf(m_hot))
        m_hot = nullptr;
    // Cleared once the table is complete, so a layout requested by the calls below is carried out
    // and not dropped.
    m_layingOut = false;
    m_laidOut = true;
    updateGeometry();
    update();
    // Comes last because the accessible children are read from the finished table.
    NotifyPanelStripChanged(this);
}

QSize TPanelManager::sizeHint() const
{
    return QSize(QFrame::sizeHint().width(), m_height);
}

QSize TPanelManager::minimumSizeHint() const
{
    // The width may shrink to nothing, but the height is the one Relayout() worked out.
    return QSize(0, m_height);
}

void TPanelManager::ScheduleRelayout()
{
    // Several children added in a row share one queued layout. The delay also lets a child that
    // was created with the strip as its parent finish its constructor, so that it is recognised as
    // a page.
    if (m_relayoutQueued)
        return;
    m_relayoutQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Reset before the layout runs, so that a child added during it can queue another one.
            m_relayoutQueued = false;
            Relayout();
        },
        Qt::QueuedConnection);
}

void TPanelManager::SetTabWidth(int width)
{
    // Negative widths are stored as 0. The width shifts the left edge of the stacked children, so
    // a repaint alone would not do.
    m_tabWidth = std::max(0, width);
    Relayout();
}

void TPanelManager::SetTabHeight(int height)
{
    m_tabHeight = std::max(0, height);
    Relayout();
}

void TPanelManager::SetTabColor(const QColor &color)
{
    m_tabColor = color;
    // Colours do not affect geometry, so no layout is needed.
    update();
}

void TPanelManager::SetTabHighColor(const QColor &color)
{
    m_tabHighColor = color;
    update();
}

void TPanelManager::SetTabHighLight(bool on)
{
    m_tabHighLight = on;
    // Without tracking, Qt sends moves only while a button is down, and mouseMoveEvent() ignores
    // those after a left press on the strip. Switching it off clears the highlight, as no later
    // move would.
    setMouseTracking(on);
    if (!on)
        SetHot(nullptr);
}

bool TPanelManager::Ask(QWidget *panel, pnlAction action)
{
    // Starts as true, so a strip without a handler allows every action.
    bool canDo = true;
    if (m_onPanelAction)
        m_onPanelAction(panel, action, canDo);
    return canDo;
}

void TPanelManager::Tell(QWidget *panel, pnlAction action)
{
    // The handler's signature needs a reference, but the action has already happened, so the
    // answer is discarded.
    bool ignored = true;
    if (m_onPanelAction)
        m_onPanelAction(panel, action, ignored);
}

// Called for folding and unfolding; floating and docking are reported through Tell() alone.
void TPanelManager::Changed(QWidget *panel)
{
    if (m_onPanelChange)
        m_onPanelChange(panel);
    emit PanelChange(panel);
}

void TPanelManager::SetPanelShown(QWidget *panel, bool shown)
{
    panel->setVisible(shown);
    // Laid out here so that the handlers called next by FoldPanel() or UnfoldPanel() find the new
    // state in the table.
    Relayout();
}

bool TPanelManager::Stacked(QWidget *panel) const
{
    // Before the strip is shown, a child that nobody hid will be shown with it.
    if (!isVisible() && !panel->testAttribute(Qt::WA_WState_ExplicitShowHide))
        return true;
    // isHidden() is used and not !isVisible(), because a child of a hidden strip is not visible
    // even when it was shown and belongs in the stack.
    return !panel->isHidden();
}

bool TPanelManager::FoldPanel(QWidget *panel)
{
    const Entry *e = EntryOf(panel);
    if (!e || e->folded)
        return false;
    // The handler called by Ask() may delete the panel or take it out of the strip. The guard
    // detects the first and the new EntryOf() call the second; e is not used again because the
    // table may have been rebuilt.
    QPointer<QWidget> guard(panel);
    if (!Ask(panel, paHide) || !guard || !EntryOf(panel))
        return false;
    SetPanelShown(panel, false);
    Tell(panel, paHidden);
    Changed(panel);
    return true;
}

bool TPanelManager::UnfoldPanel(QWidget *panel)
{
    const Entry *e = EntryOf(panel);
    if (!e || !e->folded)
        return false;
    QPointer<QWidget> guard(panel);
    // The same repeated checks as in FoldPanel(), with paShow as the question and paShown as the
    // report.
    if (!Ask(panel, paShow) || !guard || !EntryOf(panel))
        return false;
    SetPanelShown(panel, true);
    Tell(panel, paShown);
    Changed(panel);
    return true;
}

TFloatPanel *TPanelManager::FloatPage(TMPanel *page, const QPoint &globalPos)
{
    if (!page || page->parentWidget() != this || page->IsFloating())
        return nullptr;
    if (!Ask(page, paFloat))
        return nullptr;
    // The page may have been taken away by the handler.
    if (page->parentWidget() != this)
        return nullptr;
    auto *window = new TFloatPanel(page);
    // When the window gives the page back, Docked() lays out the strip again and reports paDocked.
    connect(window, &TFloatPanel::PageReturned, this, &TPanelManager::Docked);
    Relayout(); // without the page
    Tell(page, paFloated);
    window->move(globalPos);
    window->show();
    return window;
}

void TPanelManager::Docked(TMPanel *page)
{
    // Laid out before the report, so the handler does not see the old table.
    Relayout();
    Tell(page, paDocked);
}

int TPanelManager::HitTest(int x, int y, bool act)
{
    // Quick exit for points over the children's own area, right of the handles and above the tab
    // row.
    if (x > m_handleRight && y < m_tabTop)
        return -1;
    const int b = Border();
    for (const Entry &e : m_entries) {
        bool hit = false;
        if (e.folded) {
            // f is the row inside the tab, and both ends shift left by one pixel per row. With no
            // border, tabs 0 to 40 and 41 to 81 cover 0 to 36 and 37 to 77 at f = 4, so they never
            // overlap.
            const int f = y - m_tabTop;
            if (f >= 0 && f < m_tabHeight) {
                // Tabs lean to the left as they go down; the first one keeps a straight edge.
                const int from = std::max(b, e.start - f);
                hit = from <= x && x <= e.end - f;
            }
        } else {
            // The tab row is never part of a handle, though the last handle ends on its top.
            hit = e.start <= y && y <= e.end && y < m_tabTop && x <= m_handleRight;
        }
        if (!hit)
            continue;
        // Copied out first, because folding or unfolding rebuilds m_entries and leaves e dangling.
        // For the same reason the loop must not go on after acting.
        QWidget *panel = e.panel;
        const int index = e.index;
        const bool folded = e.folded;
        if (act) {
            if (folded)
                UnfoldPanel(panel);
            else
                FoldPanel(panel);
        }
        return index;
    }
    return -1;
}

QRect TPanelManager::HandleRect(QWidget *panel) const
{
    const Entry *e = EntryOf(panel);
    if (!e || e->folded)
        return {};
    return QRect(Border(), e->start, m_tabWidth, e->end - e->start);
}

QPolygon TPanelManager::TabPolygon(QWidget *panel) const
{
    const Entry *e = EntryOf(panel);
    // An empty polygon is returned for a stacked or unknown panel and when the tab row has no
    // height.
    if (!e || !e->folded || m_tabHeight <= 0)
        return {};
    const int b = Border();
    const int last = m_tabHeight - 1;
    const int top = m_tabTop;
    const int bottom = m_tabTop + last;
    QPolygon poly;
    // The corners run clockwise from the top left, and paintEvent() picks its edges by these
    // positions. With no border, a row at 80 and a height of 10, a tab from 41 to 81 gives
    // (41,80), (81,80), (72,89), (32,89), which matches the last row in HitTest().
    poly << QPoint(e->start, top) << QPoint(e->end, top) << QPoint(e->end - last, bottom)
         << QPoint(std::max(b, e->start - last), bottom);
    return poly;
}

void TPanelManager::SetHot(QWidget *panel)
{
    // Called on mouse moves, so an unchanged panel must not cause another repaint.
    if (m_hot == panel)
        return;
    m_hot = panel;
    repaint();
}

QColor TPanelManager::GripColorOf(const QWidget *panel) const
{
    auto *page = qobject_cast<const TMPanel *>(panel);
    // Plain widgets fail the cast and take the strip's colour, as do pages that follow their
    // parent's.
    return page && !page->ParentTabColor() ? page->TabColor() : m_tabColor;
}

QColor TPanelManager::HotColorOf(const QWidget *panel) const
{
    auto *page = qobject_cast<const TMPanel *>(panel);
    return page && !page->ParentTabColor() ? page->TabHighColor() : m_tabHighColor;
}

void TPanelManager::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    const QPalette pal = palette();
    const int b = Border();

    bool anyVisible = false;
    for (const Entry &e : m_entries)
        anyVisible = anyVisible || !e.folded;
    if (anyVisible) {
        // Fills the column down to the tab row, or to the strip's bottom when nothing is folded.
        p.fillRect(QRect(b, b, m_tabWidth, m_tabTop - b), pal.button());
        for (const Entry &e : m_entries) {
            if (e.folded)
                continue;
            const QRect r = HandleRect(e.panel);
            const QBrush fill = e.panel == m_hot ? QBrush(HotColorOf(e.panel)) : pal.button();
            qDrawWinPanel(&p, r, pal, false, &fill);
            // Grip: a column of dots down the middle of the handle.
            const QColor grip = GripColorOf(e.panel);
            // A handle 10 wide gets dots of 2, starting 4 pixels in. If it is 30 high, they sit at
            // 4, 8 and so on up to 24 from its top, leaving 4 free rows at either end.
            const int dot = std::max(2, m_tabWidth / 5);
            const int cx = r.left() + (r.width() - dot) / 2;
            for (int gy = r.top() + 2 * dot; gy + dot <= r.bottom() - 2 * dot + 1; gy += 2 * dot) {
                // The light square goes first, one pixel down and right, so that the grip colour
                // covers all but its edge and the dot looks raised.
                p.fillRect(cx + 1, gy + 1, dot, dot, pal.light());
                p.fillRect(cx, gy, dot, dot, grip);
            }
        }
    }

    bool anyFolded = false;
    for (const Entry &e : m_entries)
        anyFolded = anyFolded || e.folded;
    if (!anyFolded)
        return;
    p.setRenderHint(QPainter::Antialiasing, false);
    // A sunken well behind the tabs, so that the raised tabs stand out from it.
    const QRect row(b, m_tabTop, width() - 2 * b, m_tabHeight);
    p.fillRect(row, pal.color(QPalette::Window).darker(112));
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(row.topLeft(), row.topRight());
    const QFontMetrics fm = fontMetrics();
    // Measured on a fixed sample with tall and hanging letters, so all captions share one baseline
    // whatever their own letters are.
    const QRect ayq = fm.boundingRect(QStringLiteral("Ayq"));
    const int last = m_tabHeight - 1;
    for (const Entry &e : m_entries) {
        if (!e.folded)
            continue;
        const QPolygon poly = TabPolygon(e.panel);
        const bool hot = e.panel == m_hot;
        // Filled without an outline, because the edges are drawn one by one in different colours
        // below.
        p.setPen(Qt::NoPen);
        p.setBrush(hot ? QBrush(HotColorOf(e.panel)) : pal.button());
        p.drawPolygon(poly);
        // Raised edges: light on the top and the leading slant, dark on the trailing slant
        // and the bottom.
        p.setBrush(Qt::NoBrush);
        p.setPen(pal.color(QPalette::Light));
        p.drawLine(poly[3], poly[0]);
        p.setPen(pal.color(QPalette::Shadow));
        p.drawLine(poly[1], poly[2]);
        p.drawLine(poly[2], poly[3]);
        p.setPen(pal.color(QPalette::Dark));
        p.drawLine(poly[1] - QPoint(1, 0), poly[2] - QPoint(1, 1));
        // Grip: two strokes with the tab's slant before the caption.
        p.setPen(QPen(GripColorOf(e.panel), 1));
        for (int k = 0; k < 2; ++k) {
            // The strokes start 5 and 8 pixels into the tab and move left as far as they go down,
            // parallel to its sides. The caption starts at 14, clear of both.
            const int gx = e.start + 5 + 3 * k;
            p.drawLine(QPoint(gx, m_tabTop + 2), QPoint(gx - (last - 4), m_tabTop + last - 2));
        }
        if (auto *page = qobject_cast<TMPanel *>(e.panel.data());
            page && !page->TabCaption().isEmpty()) {
            p.setPen(pal.color(QPalette::ButtonText));
            const int textTop = m_tabTop + (m_tabHeight - ayq.height()) / 2;
            // drawText() expects the baseline, and top() is negative. For a sample 12 high with
            // top -9 in a tab of 16, the text box starts 2 below the tab's top and the baseline
            // lies at 11.
            p.drawText(QPoint(e.start + 14, textTop - ayq.top()), page->TabCaption());
        }
    }
}

void TPanelManager::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // A new width has to reach the stacked children. Resizes caused by Relayout() itself are
    // stopped by its flag.
    Relayout();
}

void TPanelManager::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    setCursor(Qt::ClosedHandCursor);
    m_pressPoint = event->position().toPoint();
    // Nothing is folded yet; the press just records where it began, and the release decides
    // between click, reorder and float.
    const int index = HitTest(m_pressPoint.x(), m_pressPoint.y(), false);
    m_pressedPanel = index >= 0 ? Panels().value(index) : nullptr;
    m_pressed = true;
}

void TPanelManager::mouseMoveEvent(QMouseEvent *event)
{
    // During a press the highlight stays as it was.
    if (m_pressed || !m_tabHighLight)
        return;
    const QPoint pos = event->position().toPoint();
    const int index = HitTest(pos.x(), pos.y(), false);
    SetHot(index >= 0 ? Panels().value(index) : nullptr);
}

void TPanelManager::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    if (!m_pressed)
        SetHot(nullptr);
}

void TPanelManager::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    unsetCursor();
    SetHot(nullptr);
    const QPoint pos = event->position().toPoint();
    // A local copy, since a handler run below can lead to m_pressedPanel being cleared.
    QPointer<QWidget> pressed = m_pressedPanel;
    auto *page = qobject_cast<TMPanel *>(pressed.data());
    // Floating needs a floatable page released outside the strip; all other releases are a click
    // or a reorder.
    if (rect().contains(pos) || !pressed || !page || !page->Floatable()) {
        const QPoint d = pos - m_pressPoint;
        // From a press at (5,10), a release at (8,14) is a click, while (8,15) is a drag because 5
        // exceeds ClickDistance.
        if (std::abs(d.x()) <= ClickDistance && std::abs(d.y()) <= ClickDistance) {
            HitTest(pos.x(), pos.y(), true);
        } else if (pressed) {
            // A miss gives -1, for which value() returns null, so dropping on empty space leaves
            // the order alone.
            QWidget *target = Panels().value(HitTest(pos.x(), pos.y(), false));
            if (target && target != pressed) {
                // With a target at top 30 the panel goes to 29 and sorts just before it. A dragged
                // tab is also unfolded at its new place, which the handler may still refuse.
                pressed->move(pressed->x(), target->y() - 1);
                const bool folded = IsFolded(pressed);
                Relayout();
                if (folded)
                    UnfoldPanel(pressed);
            }
        }
    } else {
        FloatPage(page, mapToGlobal(pos));
    }
    // Reset after the actions, so the highlight stays off while handlers run or panels move under
    // the pointer.
    m_pressed = false;
    m_pressedPanel = nullptr;
}

void TPanelManager::childEvent(QChildEvent *event)
{
    QFrame::childEvent(event);
    QObject *child = event->child();
    if (!child->isWidgetType())
        return;
    if (event->type() == QEvent::ChildAdded) {
        // The filter lets the strip notice when a child is shown, hidden or resized by other code.
        child->installEventFilter(this);
        ScheduleRelayout();
    } else if (event->type() == QEvent::ChildRemoved) {
        child->removeEventFilter(this);
        // Undoes the TabChanged connection made in Relayout(), so a page that has left no longer
        // triggers layouts here.
        disconnect(child, nullptr, this, nullptr);
        if (m_hot == child)
            m_hot = nullptr;
        if (m_pressedPanel == child)
            m_pressedPanel = nullptr;
        // Done at once and not queued, so the table does not keep an entry for a panel that is no
        // longer a child.
        Relayout();
    }
}

bool TPanelManager::eventFilter(QObject *watched, QEvent *event)
{
    // Events that Relayout() itself causes are ignored; others come from outside.
    if (watched->parent() == this && !m_layingOut) {
        switch (event->type()) {
        case QEvent::Enter:
            // The pointer went from the handles onto a child's own area.
            if (!m_pressed)
                SetHot(nullptr);
            break;
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::Show:
        case QEvent::Hide:
            // Code that calls show() or hide() on a child thus unfolds or folds it without the
            // action handler being asked.
            Relayout();
            break;
        case QEvent::Resize:
            // A child's height sets its place in the stack and its tab's length.
            if (static_cast<QResizeEvent *>(event)->size().height()
                != static_cast<QResizeEvent *>(event)->oldSize().height())
                Relayout();
            break;
        default:
            break;
        }
    }
    // The event is passed on and never consumed here, so the child still handles it.
    return QFrame::eventFilter(watched, event);
}

void TPanelManager::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // The font sets the width of captions and thus of tabs, and a style can change the frame width
    // that Border() returns.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        Relayout();
}

// A speed bar: sections of flat buttons, hidden buttons, its layout and its drag grip.
#include "shell/layout/tspeedbar.h"

#include "shell/layout/tbuttonicon.h"
#include "shell/layout/tlayoutaccessible.h"
#include "shell/layout/tspeedbarcustomize.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QToolButton>
#include <algorithm>

namespace keldo
{

namespace
{

    // The bar's button offset as the tool bar's item margin; everything else is the desktop's.
    class TBarStyle final : public QProxyStyle
    {
    public:
        // The null base makes the proxy fall back to the application's own style.
        explicit TBarStyle(int offset)
            : QProxyStyle(nullptr)
            , m_offset(offset)
        {
        }
        int pixelMetric(
            PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
        {
            // A bar made with offset 3 reports an item margin of 3 here; other metrics go on to
            // the base style.
            if (metric == PM_ToolBarItemMargin)
                return m_offset;
            return QProxyStyle::pixelMetric(metric, option, widget);
        }

    private:
        int m_offset;
    };

} // namespace

// The handle a bar in a panel page is dragged by.
class TBarGrip final : public QWidget
{
    Q_OBJECT
public:
    explicit TBarGrip(TSpeedBar *bar)
        : QWidget(bar)
        , m_bar(bar)
    {
        setObjectName(QStringLiteral("Grip"));
        // The title can be read already: the bar makes its grip in its constructor body, after
        // QToolBar has taken the title.
        setAccessibleName(QStringLiteral("Move ") + bar->windowTitle() + QStringLiteral(" bar"));
        setAccessibleDescription(QStringLiteral("Drag to the left or right edge of the window"));
        setCursor(Qt::SizeAllCursor);
        setToolTip(QStringLiteral("Drag to move the bar"));
    }

    QSize sizeHint() const override
    {
        // A style may report a very thin handle, so 6 is the least width: an extent of 4 gives 6,
        // an extent of 10 stays 10.
        const int e = style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, this);
        return { std::max(6, e), ButtonIconExtent(this) };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QStyleOption opt;
        opt.initFrom(this);
        opt.state |= QStyle::State_Horizontal;
        style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &opt, &p, this);
    }

    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        // Kept in global coordinates: a point local to the grip would shift if the bar moved
        // during the drag, and the signals carry global points too.
        m_press = e->globalPosition().toPoint();
        m_pressed = true;
        m_dragging = false;
    }

    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (!m_pressed)
            return;
        const QPoint g = e->globalPosition().toPoint();
        // Below the drag distance a press is still a click. With a distance of 10, a move by 6 and
        // 4 starts the drag, and coming back near the press point does not end it.
        if (!m_dragging && (g - m_press).manhattanLength() >= QApplication::startDragDistance())
            m_dragging = true;
        if (m_dragging)
            emit m_bar->gripDragging(g);
    }

    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton || !m_pressed)
            return;
        m_pressed = false;
        const QPoint g = e->globalPosition().toPoint();
        // A quick drag can end without a move event past the threshold, so the distance is tested
        // once more. A plain click sends nothing.
        if (!m_dragging && (g - m_press).manhattanLength() >= QApplication::startDragDistance())
            m_dragging = true;
        if (m_dragging) {
            // Cleared before the signal, so that a slot which moves the bar finds the grip at
            // rest.
            m_dragging = false;
            emit m_bar->gripDropped(g);
        }
    }

private:
    TSpeedBar *m_bar;
    QPoint m_press;
    bool m_pressed = false;
    bool m_dragging = false;
};

TSpeedBar::TSpeedBar(const QString &name, const QString &title, int buttonOffset, QWidget *parent)
    : QToolBar(title, parent)
    , m_offset(buttonOffset)
{
    InstallLayoutAccessibility();
    setObjectName(name);
    setAccessibleName(title + QStringLiteral(" speed bar"));
    // setStyle does not take ownership, so the style is made a child of the bar and goes with it.
    auto *st = new TBarStyle(buttonOffset);
    st->setParent(this);
    setStyle(st);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(1, 1) * ButtonIconExtent(this));
    setFloatable(false);
    setMovable(true);
    setAllowedAreas(Qt::TopToolBarArea | Qt::LeftToolBarArea | Qt::RightToolBarArea);
    m_grip = new TBarGrip(this);
    // A tool bar shows and hides an embedded widget through its action, so the action is kept for
    // UpdateGrip, which therefore has to run after this line.
    m_gripAction = addWidget(m_grip);
    UpdateGrip();
}

TSpeedBar::~TSpeedBar()
{
    // The window is a child of the bar's top-level window, not of the bar, so it would outlive the
    // bar. The pointer is null if that parent has deleted it first.
    if (m_customize)
        delete m_customize.data();
}

int TSpeedBar::AddSection(const QString &caption)
{
    Section s;
    s.caption = caption;
    // Each section has its own separator, which Rebuild puts before the buttons and shows or
    // hides. Sections are only appended, so an index once returned stays valid.
    s.separator = new QAction(this);
    s.separator->setSeparator(true);
    m_sections << s;
    Rebuild();
    return int(m_sections.size()) - 1;
}

QString TSpeedBar::SectionCaption(int section) const
{
    return section >= 0 && section < m_sections.size() ? m_sections[section].caption : QString();
}

int TSpeedBar::SectionIndex(const QString &caption) const
{
    for (int i = 0; i < m_sections.size(); ++i)
        if (m_sections[i].caption == caption)
            return i;
    return -1;
}

QAction *TSpeedBar::AddButton(
    int section, QAction *action, const QString &iconName, bool hidden, const QString &glyphText)
{
    if (!action || section < 0 || section >= m_sections.size())
        return nullptr;
    // A given icon name replaces the action's icon; without a name the action keeps its own icon
    // and gets a glyph only when it has none.
    if (!iconName.isEmpty() || action->icon().isNull())
        action->setIcon(ButtonIcon(iconName, glyphText.isEmpty() ? action->text() : glyphText));
    action->setToolTip(action->text());
    action->setStatusTip(action->text());
    // The action's own visible flag is the record of shown or hidden, so a menu holding the same
    // action follows it too.
    action->setVisible(!hidden);
    action->setProperty("section", m_sections[section].caption);
    m_sections[section].buttons << action;
    Rebuild();
    return action;
}

QAction *TSpeedBar::AddButton(
    int section, const QString &name, const QString &caption, const QString &iconName, bool hidden)
{
    if (section < 0 || section >= m_sections.size())
        return nullptr;
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    // Being listed here is what lets ClearSection delete the action. The section is checked first,
    // so a bad index leaves no stray action behind.
    m_owned << a;
    return AddButton(section, a, iconName, hidden);
}

void TSpeedBar::ClearSection(int section)
{
    if (section < 0 || section >= m_sections.size())
        return;
    // The loop runs over a copy, because the section's own list is emptied before its actions are
    // removed and deleted.
    const QList<QPointer<QAction>> gone = m_sections[section].buttons;
    m_sections[section].buttons.clear();
    for (const QPointer<QAction> &a : gone) {
        if (!a)
            continue;
        removeAction(a);
        // Actions handed in from elsewhere only leave the bar; those the bar made are struck from
        // m_owned while still alive and then deleted.
        if (m_owned.contains(a)) {
            m_owned.removeAll(a);
            delete a.data();
        }
    }
    Rebuild();
}

void TSpeedBar::Prune()
{
    // An action deleted by its owner leaves a null pointer here. Rebuild calls the entries without
    // testing them, so it prunes first.
    for (Section &s : m_sections)
        s.buttons.removeAll(QPointer<QAction>());
    m_owned.removeAll(QPointer<QAction>());
}

QList<QAction *> TSpeedBar::SectionButtons(int section) const
{
    QList<QAction *> list;
    // An index out of range gives an empty list; the customize window relies on this when no
    // section is selected and its row is -1.
    if (section >= 0 && section < m_sections.size())
        for (const QPointer<QAction> &a : m_sections[section].buttons)
            if (a)
                list << a;
    return list;
}

QList<QAction *> TSpeedBar::Buttons() const
{
    QList<QAction *> list;
    for (int i = 0; i < m_sections.size(); ++i)
        list << SectionButtons(i);
    return list;
}

QAction *TSpeedBar::Button(const QString &name) const
{
    for (QAction *a : Buttons())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

int TSpeedBar::SectionOf(const QAction *action) const
{
    for (int i = 0; i < m_sections.size(); ++i)
        for (const QPointer<QAction> &a : m_sections[i].buttons)
            if (a == action)
                return i;
    return -1;
}

bool TSpeedBar::IsShown(const QAction *action) const
{
    // This asks the action and not its button widget, so the answer also holds while the whole bar
    // is hidden.
    return action && action->isVisible();
}

void TSpeedBar::SetShown(QAction *action, bool shown)
{
    if (!action || SectionOf(action) < 0 || action->isVisible() == shown)
        return;
    action->setVisible(shown);
    // Showing one button can make a section separator necessary or needless, so the bar is rebuilt
    // and not just the action changed.
    Rebuild();
}

void TSpeedBar::SetSectionOrder(int section, const QList<QAction *> &order)
{
    if (section < 0 || section >= m_sections.size())
        return;
    QList<QPointer<QAction>> &list = m_sections[section].buttons;
    QList<QPointer<QAction>> sorted;
    // Actions of other sections and repeats are passed over. With A B C D in the section, the
    // order D, X, B, D gives D B, and the next loop appends A C.
    for (QAction *a : order)
        if (list.contains(a) && !sorted.contains(a))
            sorted << a;
    for (const QPointer<QAction> &a : list)
        if (a && !sorted.contains(a))
            sorted << a;
    // An unchanged order ends here and spares the rebuild.
    if (sorted == list)
        return;
    list = sorted;
    Rebuild();
}

QSize TSpeedBar::ButtonSize() const
{
    // The first shown button stands for all of them.
    for (QAction *a : Buttons())
        if (QWidget *w = widgetForAction(a); w && a->isVisible())
            return w->sizeHint();
    // With no shown button to measure, a temporary one is set up with the bar's icon size and
    // button style and gives its size hint.
    QToolButton probe;
    probe.setIconSize(iconSize());
    probe.setToolButtonStyle(toolButtonStyle());
    probe.setAutoRaise(true);
    probe.setIcon(GlyphIcon(QStringLiteral("X")));
    return probe.sizeHint();
}

void TSpeedBar::Rebuild()
{
    // ApplyLayout also sets this flag, to hold back the rebuilds its calls would cause; it has to
    // clear the flag and call Rebuild itself afterwards.
    if (m_rebuilding)
        return;
    m_rebuilding = true;
    Prune();
    // The target order is the grip, then for each section its separator and its buttons. Hidden
    // buttons are included, since their actions' flags keep them out of sight.
    QList<QAction *> wanted { m_gripAction };
    bool anyBefore = false;
    for (Section &s : m_sections) {
        const bool anyHere = std::any_of(s.buttons.begin(), s.buttons.end(),
            [](const QPointer<QAction> &a) { return a->isVisible(); });
        // A separator shows only between two sections that both have shown buttons. If the second
        // of three is all hidden, the first two separators stay hidden and the third one shows.
        s.separator->setVisible(anyBefore && anyHere);
        wanted << s.separator;
        for (const QPointer<QAction> &a : s.buttons)
            wanted << a.data();
        anyBefore = anyBefore || anyHere;
    }
    // Only what changed is taken out and put back: every re-add makes a new button widget.
    const QList<QAction *> current = actions();
    // Length of the common start of both lists. From grip, separator, A, B, C to grip, separator,
    // A, C, B it is 3, so only B and C are removed and added again.
    qsizetype same = 0;
    while (same < current.size() && same < wanted.size() && current[same] == wanted[same])
        ++same;
    for (qsizetype i = same; i < current.size(); ++i)
        removeAction(current[i]);
    for (qsizetype i = same; i < wanted.size(); ++i) {
        addAction(wanted[i]);
        // addAction has just made a new button widget, so its accessible name must be set again.
        // Separators have no QToolButton and fail the cast.
        if (auto *b = qobject_cast<QToolButton *>(widgetForAction(wanted[i])))
            b->setAccessibleName(wanted[i]->toolTip());
    }
    m_rebuilding = false;
}

TSpeedBarLayout TSpeedBar::Layout() const
{
    TSpeedBarLayout l;
    l.position = m_edge;
    const bool vertical = orientation() == Qt::Vertical;
    const QSize button = ButtonSize();
    l.btnWidth = button.width();
    l.btnHeight = button.height();
    // For a bar at a side this is its thickness.
    l.width = isVisible() ? width() : sizeHint().width();
    // Places on the bar's button grid, one after the other along the bar.
    int k = 0;
    // With offset 2 and buttons 24 wide, the third shown button of a horizontal bar gets left 2 +
    // 2 * 24 = 50 and top 2. Hidden buttons do not advance k.
    for (QAction *a : Buttons()) {
        if (!a->isVisible())
            continue;
        TButtonPlace p;
        p.name = a->objectName();
        p.left = vertical ? m_offset : m_offset + k * l.btnWidth;
        p.top = vertical ? m_offset + k * l.btnHeight : m_offset;
        l.buttons << p;
        ++k;
    }
    return l;
}

void TSpeedBar::ApplyLayout(const TSpeedBarLayout &layout)
{
    QList<TButtonPlace> places = layout.buttons;
    const bool vertical = layout.position == TBarEdge::Left || layout.position == TBarEdge::Right;
    // Places are read along the bar: by left then top at a side, otherwise by top then left, so
    // (2, 2) comes before (50, 2). Equal places keep their given order.
    std::stable_sort(places.begin(), places.end(), [vertical](const auto &a, const auto &b) {
        return vertical ? std::pair(a.left, a.top) < std::pair(b.left, b.top)
                        : std::pair(a.top, a.left) < std::pair(b.top, b.left);
    });
    // Makes the Rebuild calls inside SetSectionOrder return at once; a single one follows after
    // the loop.
    m_rebuilding = true;
    for (int i = 0; i < m_sections.size(); ++i) {
        QList<QAction *> order;
        // Only this section's own buttons are matched, so a layout reorders buttons within a
        // section but does not move them to another.
        for (const TButtonPlace &p : places)
            for (QAction *a : SectionButtons(i))
                if (a->objectName() == p.name)
                    order << a;
        // A button without a place in the layout is hidden, so an empty layout hides them all.
        // SetSectionOrder then puts the hidden ones behind the listed ones.
        for (QAction *a : SectionButtons(i))
            a->setVisible(order.contains(a));
        SetSectionOrder(i, order);
    }
    m_rebuilding = false;
    Rebuild();
}

TSpeedBarCustomize *TSpeedBar::Customize()
{
    // Closing only hides the window, so the same one comes back; a new one is made only when none
    // exists or the old one was deleted.
    if (!m_customize)
        m_customize = new TSpeedBarCustomize(this);
    m_customize->show();
    m_customize->raise();
    m_customize->activateWindow();
    return m_customize;
}

TSpeedBarCustomize *TSpeedBar::CustomizeWindow() const
{
    return m_customize;
}

QWidget *TSpeedBar::Grip() const
{
    return m_grip;
}

void TSpeedBar::UpdateGrip()
{
    // Only a direct parent that is a QMainWindow counts; a bar inside a panel within a main window
    // keeps its grip.
    if (m_gripAction)
        m_gripAction->setVisible(!qobject_cast<QMainWindow *>(parentWidget()));
}

void TSpeedBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        Customize();
        event->accept();
        return;
    }
    QToolBar::mouseDoubleClickEvent(event);
}

bool TSpeedBar::event(QEvent *event)
{
    // The base class handles the event first; at ParentChange parentWidget() already names the new
    // parent.
    const bool r = QToolBar::event(event);
    if (event->type() == QEvent::ParentChange)
        UpdateGrip();
    return r;
}

} // namespace keldo

#include "tspeedbar.moc"

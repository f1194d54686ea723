// The bottom tray with the tree panel and the message list, its splitters and its indicator.
#include "shell/layout/ttray.h"

#include "shell/core/layoutrules.h"
#include "shell/layout/tlayoutaccessible.h"
#include "tools/ui/tmessagelist.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QStyleOption>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace keldo
{

using namespace layout;

// ---------------------------------------------------------------- TTreeStrip

TTreeStrip::TTreeStrip(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("Panel3"));
    setToolTip(QStringLiteral("Open/Close Tree"));
    setAccessibleName(QStringLiteral("Open/Close Tree"));
    // A click on the strip leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // TTray::TreeOpen compares the tree panel's width with this strip's width, so the strip must
    // not stretch.
    setFixedWidth(TreeStripWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void TTreeStrip::SetTreeOpen(bool open)
{
    // A click does not change this state. TTray works out whether the tree is open and sets it
    // here; the strip only turns its arrow.
    if (m_open != open) {
        m_open = open;
        update();
    }
}

QSize TTreeStrip::sizeHint() const
{
    return { TreeStripWidth, TreeStripWidth * 4 };
}

void TTreeStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor navy(0, 0, 128);
    p.fillRect(rect(),
        underMouse() ? palette().color(QPalette::Midlight) : palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(rect().topRight(), rect().bottomRight());
    // A small arrow that points where a click sends the tree.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(isEnabled() ? navy : palette().color(QPalette::Disabled, QPalette::ButtonText));
    // The arrow keeps 1.5 pixels free at each side. A strip 11 wide gives w = 8 and cy = 12, so
    // the arrow runs from y 4 to 20, its tip at x 1.5 when open and 9.5 when closed.
    const qreal w = width() - 3.0;
    const qreal cy = 4.0 + w;
    QPolygonF arrow;
    if (m_open)
        arrow << QPointF(1.5 + w, cy - w) << QPointF(1.5, cy) << QPointF(1.5 + w, cy + w);
    else
        arrow << QPointF(1.5, cy - w) << QPointF(1.5 + w, cy) << QPointF(1.5, cy + w);
    p.drawPolygon(arrow);
}

// ---------------------------------------------------------------- TTrayIndicator

TTrayIndicator::TTrayIndicator(TTray *tray, QWidget *parent)
    : QWidget(parent)
    , m_tray(tray)
{
    InstallLayoutAccessibility();
    setObjectName(QStringLiteral("TrayIndicator"));
    setAccessibleName(QStringLiteral("Tray"));
    setToolTip(QStringLiteral("Open/Close Tray"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

bool TTrayIndicator::Active() const
{
    // Without a tray the indicator is inactive. TTray::IndicatorClick applies the same rule to the
    // same three values, so look and click agree.
    return m_tray
        && IndicatorActive(
            m_tray->TraysAvailable(), m_tray->TreeInTray(), m_tray->MessBox()->count());
}

bool TTrayIndicator::TrayIsOpen() const
{
    // This is the indicator's own limit for open; TTray::TrayOpen decides separately.
    return m_tray && m_tray->TrayHeight() > IndicatorOpenAbove;
}

QColor TTrayIndicator::FaceColor() const
{
    if (!m_tray)
        return palette().color(QPalette::Button);
    switch (IndicatorColor(m_tray->TraysAvailable(), m_tray->TreeInTray(),
        m_tray->MessBox()->count(), m_tray->TrayHeight())) {
    case TIndicatorColor::Red:
        return Qt::red;
    case TIndicatorColor::Blue:
        return Qt::blue;
    // Shares the plain button colour returned after the switch.
    case TIndicatorColor::ButtonFace:
        break;
    }
    return palette().color(QPalette::Button);
}

QString TTrayIndicator::StateText() const
{
    // Tested first, so an inactive indicator reads as empty even when the tray has some height.
    // The accessible interface gives this text as value and description.
    if (!Active())
        return QStringLiteral("Nothing in the tray");
    return TrayIsOpen() ? QStringLiteral("Tray open") : QStringLiteral("Tray closed");
}

void TTrayIndicator::Click()
{
    // Mouse presses and the accessible press action both come through here.
    if (m_tray)
        m_tray->IndicatorClick();
}

QSize TTrayIndicator::sizeHint() const
{
    // With a font height of 16 the indicator is 20 high and at least 20 wide, so it is never
    // narrower than high.
    return { std::max(IndicatorWidth, fontMetrics().height() + 4), fontMetrics().height() + 4 };
}

void TTrayIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOptionFrame opt;
    opt.initFrom(this);
    opt.state |= QStyle::State_Sunken;
    opt.lineWidth = 1;
    // The fill stops one pixel short of the edge, where the sunken frame is drawn.
    p.fillRect(rect().adjusted(1, 1, -1, -1), FaceColor());
    style()->drawPrimitive(QStyle::PE_Frame, &opt, &p, this);
}

void TTrayIndicator::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        Click();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

// ---------------------------------------------------------------- TTray

namespace
{
    // Panel1 may shrink to nothing: the tray splitter decides its height.
    class TTrayPanel final : public QFrame
    {
    public:
        using QFrame::QFrame;
        // Without this the layout would pass up the minimum height of the tree and the message
        // list, and the splitter could not make the panel lower than that.
        QSize minimumSizeHint() const override { return { 0, 0 }; }
    };
} // namespace

TTray::TTray(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Tray"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The vertical splitter parts the client area from Panel1. Both hold a horizontal splitter,
    // and the tree panel stands in one or the other as pane 0. TrayHeight is the size of pane 1
    // here, and TreeWidth the size of the tree panel's pane.
    m_split1 = new QSplitter(Qt::Vertical, this);
    m_split1->setObjectName(QStringLiteral("RxSplitter1"));
    m_split1->setHandleWidth(SplitterWidth);
    // The panes move only when the handle is let go, so splitterMoved, and with it the snapping,
    // comes at the end of a drag.
    m_split1->setOpaqueResize(false);
    m_split1->setChildrenCollapsible(true);
    outer->addWidget(m_split1);

    // A widget made with a splitter as its parent joins it in order of creation. m_upper must
    // therefore be made before m_panel1: the code counts on panes 0 and 1.
    m_upper = new QWidget(m_split1);
    auto *ul = new QVBoxLayout(m_upper);
    ul->setContentsMargins(0, 0, 0, 0);
    ul->setSpacing(0);
    m_side = new QSplitter(Qt::Horizontal, m_upper);
    m_side->setObjectName(QStringLiteral("SideHost"));
    m_side->setHandleWidth(SplitterWidth);
    m_side->setOpaqueResize(false);
    m_side->setChildrenCollapsible(false);
    ul->addWidget(m_side, 1);

    m_panel1 = new TTrayPanel(m_split1);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    m_panel1->setAccessibleName(QStringLiteral("Tray"));
    // The panel's size hint has no say in its height; the splitter sizes alone set it.
    m_panel1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    auto *pl = new QHBoxLayout(m_panel1);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->setSpacing(0);
    m_split2 = new QSplitter(Qt::Horizontal, m_panel1);
    m_split2->setObjectName(QStringLiteral("RxSplitter2"));
    m_split2->setHandleWidth(SplitterWidth);
    m_split2->setOpaqueResize(false);
    m_split2->setChildrenCollapsible(false);
    pl->addWidget(m_split2);

    m_panel2 = new QWidget(m_split2);
    m_panel2->setObjectName(QStringLiteral("Panel2"));
    m_panel2->setAccessibleName(QStringLiteral("Tree panel"));
    // However far the splitter is dragged, the strip stays visible so that the tree can be opened
    // again.
    m_panel2->setMinimumWidth(TreeStripWidth);
    auto *tl = new QHBoxLayout(m_panel2);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(0);
    m_panel3 = new TTreeStrip(m_panel2);
    tl->addWidget(m_panel3);
    m_tv = new QTreeWidget(m_panel2);
    m_tv->setObjectName(QStringLiteral("TV"));
    m_tv->setAccessibleName(QStringLiteral("Project tree"));
    m_tv->setToolTip(QStringLiteral("R-Button to Open File"));
    m_tv->setHeaderHidden(true);
    // The tree asks for no room of its own, which lets the panel shrink to the strip.
    m_tv->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    tl->addWidget(m_tv, 1);

    m_messBox = new TMessageList(m_split2);
    m_messBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    m_split2->addWidget(m_messBox);
    // When the window gets wider the message list takes the extra room and the tree keeps its
    // width.
    m_split2->setStretchFactor(0, 0);
    m_split2->setStretchFactor(1, 1);

    // Extra height goes to the client area, so the tray keeps its height as the window grows.
    m_split1->setStretchFactor(0, 1);
    m_split1->setStretchFactor(1, 0);
    // Takes back the general permission for pane 0: the tray can be collapsed to nothing, the
    // client area cannot.
    m_split1->setCollapsible(0, false);
    m_split1->setCollapsible(1, true);

    m_indicator = new TTrayIndicator(this);

    connect(m_split1, &QSplitter::splitterMoved, this, [this] { TraySplitterMoved(); });
    connect(m_split2, &QSplitter::splitterMoved, this,
        [this](int pos, int) { TreeSplitterMoved(pos); });
    // The tree panel may stand in either horizontal splitter, so both lead to the same handler.
    connect(
        m_side, &QSplitter::splitterMoved, this, [this](int pos, int) { TreeSplitterMoved(pos); });
    connect(m_panel3, &QAbstractButton::clicked, this, &TTray::Panel3Click);
    // The number of messages takes part in the indicator's state and colour, so each change of the
    // list is passed on.
    connect(m_messBox->model(), &QAbstractItemModel::rowsInserted, this, &TTray::Changed);
    connect(m_messBox->model(), &QAbstractItemModel::rowsRemoved, this, &TTray::Changed);
    connect(m_messBox->model(), &QAbstractItemModel::modelReset, this, &TTray::Changed);
    m_panel1->installEventFilter(this);
    BuildPopups();
    // Has to come last: it uses the splitter handle, the strip and the indicator made above.
    SetTraysAvailable(false);
}

TTray::~TTray()
{
    // The message list's model reports its reset while the children go; we are gone by then.
    disconnect(m_messBox->model(), nullptr, this, nullptr);
}

void TTray::BuildPopups()
{
    // Entries added without a handler have only a caption and an object name here; PopAction finds
    // them by that name.
    auto add = [this](QMenu *menu, const char *name, const char *caption,
                   void (TTray::*handler)() = nullptr) {
        QAction *a = menu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        if (handler)
            connect(a, &QAction::triggered, this, handler);
        return a;
    };
    m_treePop = new QMenu(this);
    m_treePop->setObjectName(QStringLiteral("TreePop"));
    add(m_treePop, "OpenFile2", "Open File")->setShortcut(QKeySequence(QStringLiteral("F3")));
    add(m_treePop, "Refresh1", "Refresh");
    m_treePop->addSeparator();
    add(m_treePop, "OpenAll2", "Open All");
    m_treePop->addSeparator();
    add(m_treePop, "CloseTree1", "Close Tree", &TTray::Panel3Click);
    add(m_treePop, "CloseTray2", "Close Tray", &TTray::WinCloseTray);
    m_treePop->addSeparator();
    add(m_treePop, "ExpandAll1", "Expand All", &TTray::ExpandAll1Click);
    add(m_treePop, "CollapseAll1", "Collapse All", &TTray::CollapseAll1Click);

    m_messagePop = new QMenu(this);
    m_messagePop->setObjectName(QStringLiteral("MessagePop"));
    add(m_messagePop, "Goto1", "Goto...");
    m_messagePop->addSeparator();
    add(m_messagePop, "ClearMarks1", "Clear all Marks");
    add(m_messagePop, "ClearMessages1", "Clear Messages");
    m_messagePop->addSeparator();
    add(m_messagePop, "OpenTree1", "Open Tree", &TTray::WinTree);
    add(m_messagePop, "CloseTray3", "Close Tray", &TTray::WinCloseTray);

    m_tv->setContextMenuPolicy(Qt::CustomContextMenu);
    // Scroll areas report the menu position in viewport coordinates, so the viewport has to do the
    // mapping.
    connect(m_tv, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &p) { m_treePop->popup(m_tv->viewport()->mapToGlobal(p)); });
    m_messBox->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_messBox, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &p) { m_messagePop->popup(m_messBox->viewport()->mapToGlobal(p)); });
}

QAction *TTray::PopAction(const QString &name) const
{
    for (QMenu *m : { m_treePop, m_messagePop })
        for (QAction *a : m->actions())
            if (a->objectName() == name)
                return a;
    return nullptr;
}

void TTray::SetClient(QWidget *client, QWidget *below)
{
    // The former client is detached but not deleted; from here on it has no parent to destroy it.
    if (m_client && m_client != client)
        m_client->setParent(nullptr);
    m_client = client;
    if (client) {
        m_side->addWidget(client);
        // The client's index is looked up because the tree panel may already stand before it as
        // pane 0.
        m_side->setStretchFactor(m_side->indexOf(client), 1);
    }
    if (m_below && m_below != below)
        m_below->setParent(nullptr);
    m_below = below;
    if (below)
        static_cast<QVBoxLayout *>(m_upper->layout())->addWidget(below);
}

int TTray::FreeHeight() const
{
    // The callback, when set, supplies the height the open and close rules work with; otherwise
    // the tray's own height is used.
    return m_freeHeight ? m_freeHeight() : height();
}

QSplitter *TTray::TreeSplitter() const
{
    // Asks where the panel really is and not m_treeInTray: that flag is switched before
    // PlaceTreePanel moves the panel, and the old width must still be read from the old splitter.
    return m_panel2->parentWidget() == m_side ? m_side : m_split2;
}

void TTray::SetTreeInTray(bool inTray)
{
    m_treeInTray = inTray;
    PlaceTreePanel();
}

void TTray::SetTraysAvailable(bool on)
{
    m_available = on;
    // Handle 1 lies between the two panes; QSplitter keeps handle 0 hidden. The tray's height
    // stays as it is, only the means of changing it are switched.
    if (QSplitterHandle *h = m_split1->handle(1))
        h->setEnabled(on);
    m_panel3->setEnabled(on);
    Changed();
}

int TTray::TrayHeight() const
{
    return m_split1->sizes().value(1);
}

void TTray::SetTrayHeight(int h)
{
    const QList<int> s = m_split1->sizes();
    const int total = s.value(0) + s.value(1);
    // The total is shared out, never exceeded: with 400 and 100 in the panes a request for 600
    // becomes 500, and a negative one becomes 0.
    h = std::clamp(h, 0, std::max(0, total));
    m_split1->setSizes({ total - h, h });
    Changed();
}

bool TTray::TrayOpen() const
{
    // The qualifier is needed because the method hides the free function of the same name; without
    // it the call would not reach the rule in layout.
    return layout::TrayOpen(TrayHeight());
}

int TTray::TreeWidth() const
{
    QSplitter *s = TreeSplitter();
    return s->sizes().value(s->indexOf(m_panel2));
}

bool TTray::TreeOpen() const
{
    return layout::TreeOpen(TreeWidth(), m_panel3->width());
}

int TTray::MessageItemHeight() const
{
    if (m_messBox->count() > 0) {
        // The first row stands for all rows. An empty list, or a hint that is not positive, falls
        // back to one line of text.
        const int h = m_messBox->sizeHintForRow(0);
        if (h > 0)
            return h;
    }
    return m_messBox->fontMetrics().height();
}

int TTray::TabMargin(const QList<int> &leftBarWidths) const
{
    // A hidden splitter handle takes no room and counts as 0.
    return layout::TabMargin(
        leftBarWidths, m_treeInTray, TreeWidth(), m_treeSplitterShown ? SplitterWidth : 0);
}

void TTray::SetTreeWidth(int w)
{
    QSplitter *s = TreeSplitter();
    const QList<int> sizes = s->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    // A request below the strip's width is raised to it. With 200 and 600 in the panes, 300 gives
    // 300 and 500.
    w = std::max(TreeStripWidth, w);
    if (total <= 0) {
        s->setSizes({ w, 1 }); // not laid out yet: taken as proportions, fixed at the next layout
        return;
    }
    s->setSizes({ w, std::max(0, total - w) });
}

void TTray::ShowTreeSplitter(bool shown)
{
    // Remembered so that PlaceTreePanel can apply the same state after the panel has changed
    // splitters.
    m_treeSplitterShown = shown;
    for (QSplitter *s : { m_split2, m_side }) {
        // Only the splitter holding the tree panel loses its handle; the other one always gets its
        // normal width back. A splitter with a single pane has no handle 1.
        const bool holds = m_panel2->parentWidget() == s;
        s->setHandleWidth(shown || !holds ? SplitterWidth : 0);
        if (QSplitterHandle *h = s->handle(1)) {
            h->setEnabled(shown || !holds);
            h->setCursor(shown || !holds ? Qt::SplitHCursor : Qt::ArrowCursor);
        }
    }
}

void TTray::CloseTreeToStrip()
{
    // m_treeWidth is left alone: a caller that wants to come back to the present width must store
    // it before this call, as Panel3Click does.
    SetTreeWidth(TreeStripWidth);
    ShowTreeSplitter(false);
    m_panel3->SetTreeOpen(false);
}

void TTray::OpenTreeTo(int width)
{
    SetTreeWidth(width);
    ShowTreeSplitter(true);
    m_panel3->SetTreeOpen(true);
}

void TTray::PlaceTreePanel()
{
    // Read before the move, since afterwards TreeSplitter names the new splitter and the old width
    // is gone.
    const int w = TreeWidth();
    QSplitter *target = m_treeInTray ? m_split2 : m_side;
    if (m_panel2->parentWidget() != target) {
        // Inserting also takes the panel out of its former splitter. It must be pane 0, because
        // SetTreeWidth gives the first size to the tree.
        target->insertWidget(0, m_panel2);
        target->setStretchFactor(0, 0);
        target->setStretchFactor(1, 1);
        m_panel2->show();
        // The new splitter has its own sizes and handle state, so the tree's width and the handle
        // are set again there.
        SetTreeWidth(w);
        ShowTreeSplitter(m_treeSplitterShown);
    }
    m_panel3->SetTreeOpen(TreeOpen());
    // With the tree beside the client and no messages the tray would be empty, so it is closed.
    if (!m_treeInTray && m_messBox->count() == 0)
        WinCloseTray();
    Changed();
    // Sent on each call, even when the panel was already in place.
    emit treePlaced(m_treeInTray);
}

void TTray::WinTree()
{
    // The height comes first, but PlaceTreePanel below has the last word: with the tree outside
    // the tray and no messages it closes the tray again.
    SetTrayHeight(WinTreeHeight(TrayHeight(), FreeHeight(), m_treeInTray));
    m_treeWidth = TreeOpenWidth(m_treeWidth);
    OpenTreeTo(m_treeWidth);
    PlaceTreePanel();
    Changed();
}

void TTray::WinMess()
{
    // The height follows from the present height, the number of messages, the row height and the
    // free height. It is set only when it differs, while the focus moves to the list in either
    // case.
    const int h
        = WinMessHeight(TrayHeight(), m_messBox->count(), MessageItemHeight(), FreeHeight());
    if (h != TrayHeight())
        SetTrayHeight(h);
    Changed();
    m_messBox->setFocus();
}

void TTray::WinCloseTray()
{
    SetTrayHeight(0);
    Changed();
    // Only this way of closing sends trayClosed; Narrow and the snapping set the height to 0
    // without it.
    emit trayClosed();
}

void TTray::Panel3Click()
{
    // The strip is disabled while trays are not available, but the Close Tree menu entry comes
    // here as well.
    if (!m_available)
        return;
    if (TreeOpen()) {
        // Stored before closing, when the width would be only the strip's. A tree closed at 220
        // passes 220 to TreeOpenWidth at the next click.
        m_treeWidth = TreeWidth();
        CloseTreeToStrip();
    } else {
        OpenTreeTo(TreeOpenWidth(m_treeWidth));
    }
    PlaceTreePanel();
}

void TTray::CloseTree2Click()
{
    if (m_treeInTray)
        return;
    // Unlike Panel3Click this never opens the tree. A closed tree is not measured, or the strip's
    // width would replace the stored one.
    if (TreeOpen())
        m_treeWidth = TreeWidth();
    CloseTreeToStrip();
    PlaceTreePanel();
}

void TTray::TreeinTray1Click()
{
    m_treeInTray = !m_treeInTray;
    PlaceTreePanel();
    // SetTreeInTray makes the same move without this signal, so a slot can tell a toggle from a
    // state that was set.
    emit treeInTrayToggled(m_treeInTray);
    Changed();
}

void TTray::ExpandAll1Click()
{
    m_tv->expandAll();
}

void TTray::CollapseAll1Click()
{
    m_tv->collapseAll();
}

void TTray::IndicatorClick()
{
    if (!IndicatorActive(m_available, m_treeInTray, m_messBox->count()))
        return;
    SetTrayHeight(IndicatorClickHeight(TrayHeight(), FreeHeight()));
    // Brings the strip's arrow up to date and sends treePlaced after the new height is set.
    PlaceTreePanel();
}

void TTray::Narrow()
{
    // The tree's width is not stored here, so the next opening uses the one stored earlier.
    CloseTreeToStrip();
    SetTrayHeight(0);
}

void TTray::TraySplitterMoved()
{
    const int h = TrayHeight();
    // setSizes does not send splitterMoved, so correcting the height here does not call this
    // method again.
    if (TraySnap(h) != h)
        SetTrayHeight(TraySnap(h));
    Changed();
}

void TTray::TreeSplitterMoved(int pos)
{
    // pos: the splitter's left edge. Left of the limit the tree goes back to its strip and
    // keeps the width it last stood open at for the next open.
    if (TreeSplitterKeepsOpen(pos)) {
        // The tree is pane 0, so the width read here is the one the drag has just set; it becomes
        // the width for the next open.
        m_treeWidth = TreeWidth();
        m_panel3->SetTreeOpen(TreeOpen());
    } else {
        CloseTreeToStrip();
    }
    emit treeSplitterMoved();
    Changed();
}

bool TTray::eventFilter(QObject *watched, QEvent *event)
{
    // A tray that became low some other way (the window shrank) snaps shut too.
    if (watched == m_panel1 && event->type() == QEvent::Resize && !m_snapQueued) {
        const int h = TrayHeight();
        // The test for h above 0 ends the cycle: setting the height to 0 resizes the panel again,
        // and that event finds nothing left to do.
        if (h > 0 && TraySnap(h) == 0) {
            m_snapQueued = true;
            // Queued, because changing the splitter sizes inside a resize would interfere with the
            // layout still running. The flag allows one waiting call at a time, and the height is
            // tested again since it may have changed by then.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_snapQueued = false;
                    if (TraySnap(TrayHeight()) == 0 && TrayHeight() > 0)
                        SetTrayHeight(0);
                },
                Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TTray::Changed()
{
    // Slots of stateChanged must expect repeats: WinTree alone comes through here at least three
    // times, from SetTrayHeight, from PlaceTreePanel and by its own call.
    m_indicator->update();
    emit stateChanged();
}

} // namespace keldo

// Panel strip: layout, fold and unfold, refusal, drag, float and dock, driven by mouse events.
#include "shell/panels/tfloatpanel.h"
#include "shell/panels/tmpanel.h"
#include "shell/panels/tpanelmanager.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace
{

// Drives a real strip with synthetic mouse events and checks geometry, stack order, folding and
// the questions put to the owner. The fixture shows a strip of three pages; its owner handler logs
// each question as a Call and takes the answer from a table, while a second handler logs changes.
// Tests act through handle and tab points worked out from the current layout, then compare whole
// logs, clearing them between steps. Parameterised suites reuse the fixture, and the last tests
// build their own widgets for lone pages, early children and a full strip.
struct Call {
    QWidget *panel;
    pnlAction action;
    bool operator==(const Call &o) const { return panel == o.panel && action == o.action; }
};

// googletest finds this by the argument's namespace and prints readable calls when two logs
// differ.
std::ostream &operator<<(std::ostream &os, const Call &c)
{
    return os << "{" << (c.panel ? c.panel->accessibleName().toStdString() : "null") << ", "
              << int(c.action) << "}";
}

// A strip at the top of a larger window with "Main" (30), "Tools" (24) and "Plug-In" (20),
// and an owner that records every question and answers from a table.
class PanelStrip : public ::testing::Test
{
protected:
    // The pages go in before the handlers are set, so building the strip leaves both logs empty.
    // The window must be exposed before a test starts, because the tests send mouse events and map
    // points to the screen.
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->resize(500, 300);
        auto *layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        strip = new TPanelManager;
        layout->addWidget(strip);
        layout->addStretch();
        // The expected numbers below rest on this height: one tab row adds 15 to the strip.
        strip->SetTabHeight(15);
        mainPage = AddPage("Main", 30);
        toolsPage = AddPage("Tools", 24);
        plugPage = AddPage("Plug-In", 20);
        strip->SetOnPanelAction([this](QWidget *panel, pnlAction action, bool &canDo) {
            EXPECT_TRUE(canDo) << "CanDo must start as true";
            calls.push_back({ panel, action });
            // An action with no entry in the table keeps the true it came with, so a test lists
            // just the refusals.
            if (auto it = answers.find(action); it != answers.end())
                canDo = it->second;
        });
        strip->SetOnPanelChange([this](QWidget *panel) { changes.push_back(panel); });
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }

    // Deleting the host takes the strip with it. No event loop runs between tests, so objects
    // waiting in deleteLater, such as a closed floating window, are freed here by hand.
    void TearDown() override
    {
        host.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The strip sets the width of a stacked page itself, so just the height is chosen here.
    TMPanel *AddPage(const char *caption, int height)
    {
        TMPanel *page = strip->AddPage(QString::fromLatin1(caption));
        page->resize(page->width(), height);
        return page;
    }

    QPoint HandlePoint(QWidget *panel) const { return strip->HandleRect(panel).center(); }
    // A point two pixels into the tab's row, in its middle.
    QPoint TabPoint(QWidget *panel) const
    {
        // The page must be folded: a stacked page has an empty polygon, and reading its points
        // would fail.
        const QPolygon tab = strip->TabPolygon(panel);
        // Points 0 and 1 are the ends of the top edge. A tab shifts left one pixel per row, so two
        // rows down the middle lies two pixels further left: a top edge from 0 to 60 gives x = 28.
        return QPoint((tab[0].x() + tab[1].x()) / 2 - 2, tab[0].y() + 2);
    }

    void Click(QPoint at)
    {
        QTest::mousePress(strip, Qt::LeftButton, {}, at);
        QTest::mouseRelease(strip, Qt::LeftButton, {}, at);
    }
    // Both points are in strip coordinates, and the events go straight to the strip, so the end
    // may lie outside it.
    void Drag(QPoint from, QPoint to)
    {
        QTest::mousePress(strip, Qt::LeftButton, {}, from);
        QTest::mouseMove(strip, (from + to) / 2);
        QTest::mouseMove(strip, to);
        QTest::mouseRelease(strip, Qt::LeftButton, {}, to);
    }
    // Follows the current height: a strip of 74 gives (5, 134), and the point moves when the strip
    // shrinks.
    QPoint BelowStrip() const { return QPoint(5, strip->height() + 60); }

    // Owns the strip through Qt's parent tree, so the plain pointers below must not be used after
    // TearDown resets it.
    std::unique_ptr<QWidget> host;
    TPanelManager *strip = nullptr;
    TMPanel *mainPage = nullptr;
    TMPanel *toolsPage = nullptr;
    TMPanel *plugPage = nullptr;
    std::vector<Call> calls;
    std::vector<QWidget *> changes;
    std::map<pnlAction, bool> answers;
};

// With nothing folded the height is the plain sum, 74, and each top is the sum of the heights
// above it: 0, 30 and 54. The column of TabWidth() pixels at the left belongs to the handles.
TEST_F(PanelStrip, StacksVisibleChildrenWithHandlesAndNoTabRow)
{
    EXPECT_EQ(strip->height(), 30 + 24 + 20);
    EXPECT_EQ(strip->StackOrder(), (QList<QWidget *> { mainPage, toolsPage, plugPage }));
    const int tw = strip->TabWidth();
    EXPECT_EQ(mainPage->geometry(), QRect(tw, 0, strip->width() - tw, 30));
    EXPECT_EQ(toolsPage->geometry(), QRect(tw, 30, strip->width() - tw, 24));
    EXPECT_EQ(plugPage->geometry(), QRect(tw, 54, strip->width() - tw, 20));
    EXPECT_EQ(strip->HandleRect(toolsPage), QRect(0, 30, tw, 24));
    EXPECT_TRUE(strip->TabPolygon(toolsPage).isEmpty());

    // A border is added once at the top and once at the bottom, and insets the children.
    strip->setFrameStyle(QFrame::Box | QFrame::Plain);
    strip->setLineWidth(2);
    // The 2-pixel line counts at top and bottom, 74 + 4 = 78, and moves the first page to x = 2 +
    // tw, y = 2.
    EXPECT_EQ(strip->height(), 74 + 4);
    EXPECT_EQ(mainPage->geometry().topLeft(), QPoint(2 + tw, 2));
}

// A click asks first (paHide, paShow) and reports afterwards (paHidden, paShown), with one change
// notice for the pair.
TEST_F(PanelStrip, ClickOnHandleFoldsAndClickOnTabUnfolds)
{
    Click(HandlePoint(mainPage));
    EXPECT_TRUE(mainPage->isHidden());
    EXPECT_TRUE(strip->IsFolded(mainPage));
    EXPECT_EQ(calls, (std::vector<Call> { { mainPage, paHide }, { mainPage, paHidden } }));
    EXPECT_EQ(changes, (std::vector<QWidget *> { mainPage }));
    // Main's 30 goes and one tab row comes: 24 + 20 + 15 = 59, so the row starts at y = 44.
    EXPECT_EQ(strip->height(), 24 + 20 + 15);
    EXPECT_EQ(toolsPage->y(), 0);
    // The tab is as long as the page is high plus the caption with one more letter.
    const QPolygon tab = strip->TabPolygon(mainPage);
    EXPECT_EQ(tab[0], QPoint(0, strip->height() - 15));
    EXPECT_EQ(tab[1].x(), 30 + strip->fontMetrics().horizontalAdvance("Maina"));

    // Emptied so that the second half checks the unfolding alone.
    calls.clear();
    changes.clear();
    Click(TabPoint(mainPage));
    EXPECT_FALSE(mainPage->isHidden());
    EXPECT_EQ(calls, (std::vector<Call> { { mainPage, paShow }, { mainPage, paShown } }));
    EXPECT_EQ(changes, (std::vector<QWidget *> { mainPage }));
    EXPECT_EQ(strip->height(), 74);
    EXPECT_EQ(strip->StackOrder().first(), mainPage);
}

// hide() and show() from code relayout the strip but reach neither handler. Other tests rely on
// this to start with a folded page and empty logs.
TEST_F(PanelStrip, ShowingOrHidingAChildInCodeFoldsWithoutAsking)
{
    toolsPage->hide();
    EXPECT_TRUE(strip->IsFolded(toolsPage));
    EXPECT_EQ(strip->height(), 30 + 20 + 15);
    toolsPage->show();
    EXPECT_FALSE(strip->IsFolded(toolsPage));
    EXPECT_EQ(strip->StackOrder(), (QList<QWidget *> { mainPage, toolsPage, plugPage }));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(changes.empty());
}

// startFolded picks the tab or the handle as the place to press, and dragOut picks a drag below
// the strip or a click; refused is the one question answered with no.
struct RefusalCase {
    const char *name;
    pnlAction refused;
    bool startFolded;
    bool dragOut;
};

class PanelStripRefusal : public PanelStrip, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(PanelStripRefusal, OwnerSayingNoChangesNothing)
{
    const RefusalCase c = GetParam();
    if (c.startFolded)
        toolsPage->hide();
    answers[c.refused] = false;
    // Read after the optional hide(), so it is 74 for a stacked start and 30 + 20 + 15 = 65 for a
    // folded one.
    const int height = strip->height();
    const QList<QWidget *> order = strip->StackOrder();
    const QPoint at = c.startFolded ? TabPoint(toolsPage) : HandlePoint(toolsPage);
    if (c.dragOut)
        Drag(at, BelowStrip());
    else
        Click(at);
    // The question alone is logged; a second entry would mean the strip went on and reported the
    // action as done.
    EXPECT_EQ(calls, (std::vector<Call> { { toolsPage, c.refused } }));
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(strip->IsFolded(toolsPage), c.startFolded);
    EXPECT_EQ(toolsPage->parentWidget(), strip);
    EXPECT_FALSE(toolsPage->IsFloating());
    EXPECT_EQ(strip->height(), height);
    EXPECT_EQ(strip->StackOrder(), order);
}

// FloatFolded shows that dragging a tab out asks paFloat and not paShow first.
INSTANTIATE_TEST_SUITE_P(Answers, PanelStripRefusal,
    ::testing::Values(RefusalCase { "Hide", paHide, false, false },
        RefusalCase { "Show", paShow, true, false }, RefusalCase { "Float", paFloat, false, true },
        RefusalCase { "FloatFolded", paFloat, true, true }),
    [](const auto &param) { return std::string(param.param.name); });

// The offset of the release from the press, and whether the strip must still take it as a click.
struct Threshold {
    const char *name;
    int dx, dy;
    bool isClick;
};

class PanelStripThreshold : public PanelStrip, public ::testing::WithParamInterface<Threshold>
{
};

// Press in the middle of the "Tools" handle (30..54) and release nearby: still on that
// handle, so only the distance decides between a click (fold) and a drag (nothing to do).
TEST_P(PanelStripThreshold, FourPixelsIsAClickFiveIsADrag)
{
    const Threshold t = GetParam();
    // The middle row of the handle, so vertical moves of five end at 37 or 47, well inside 30..54.
    const QPoint from(5, 42);
    ASSERT_EQ(strip->HitTest(from.x(), from.y(), false), strip->Panels().indexOf(toolsPage));
    Drag(from, from + QPoint(t.dx, t.dy));
    EXPECT_EQ(strip->IsFolded(toolsPage), t.isClick);
    if (t.isClick)
        EXPECT_EQ(calls, (std::vector<Call> { { toolsPage, paHide }, { toolsPage, paHidden } }));
    else
        EXPECT_TRUE(calls.empty());
    EXPECT_EQ(toolsPage->parentWidget(), strip);
}

// Diag4 fixes how distance is measured: 4 and 4 is still a click, so each axis is compared by
// itself and not their sum of 8. UpLeft4 and Left5 show that the sign does not matter.
INSTANTIATE_TEST_SUITE_P(Distances, PanelStripThreshold,
    ::testing::Values(Threshold { "Same", 0, 0, true }, Threshold { "Right4", 4, 0, true },
        Threshold { "Down4", 0, 4, true }, Threshold { "Diag4", 4, 4, true },
        Threshold { "UpLeft4", -4, -4, true }, Threshold { "Right5", 5, 0, false },
        Threshold { "Left5", -5, 0, false }, Threshold { "Down5", 0, 5, false },
        Threshold { "Up5", 0, -5, false }, Threshold { "Diag5", 5, 5, false }),
    [](const auto &param) { return std::string(param.param.name); });

// Dropping on a handle puts the dragged child before that handle's child, whichever way it
// travels.
TEST_F(PanelStrip, DraggingOntoAnotherHandleMovesTheChildBeforeIt)
{
    Drag(HandlePoint(plugPage), HandlePoint(mainPage));
    EXPECT_EQ(strip->StackOrder(), (QList<QWidget *> { plugPage, mainPage, toolsPage }));
    EXPECT_EQ(plugPage->y(), 0);
    EXPECT_EQ(mainPage->y(), 20);
    EXPECT_TRUE(calls.empty()) << "moving a stacked child asks nothing";

    // Plug-In now goes down from the top and still lands before Tools, not after it.
    Drag(HandlePoint(plugPage), HandlePoint(toolsPage));
    EXPECT_EQ(strip->StackOrder(), (QList<QWidget *> { mainPage, plugPage, toolsPage }));
    EXPECT_EQ(strip->height(), 74);
}

TEST_F(PanelStrip, AMovedChildComesBackToItsPlaceAfterFolding)
{
    Drag(HandlePoint(plugPage), HandlePoint(mainPage));
    ASSERT_EQ(strip->StackOrder(), (QList<QWidget *> { plugPage, mainPage, toolsPage }));
    // Plug-In was added last but dragged to the top; unfolding must bring it back to the top, not
    // to the place it was added in.
    Click(HandlePoint(plugPage));
    ASSERT_TRUE(strip->IsFolded(plugPage));
    Click(TabPoint(plugPage));
    EXPECT_EQ(strip->StackOrder(), (QList<QWidget *> { plugPage, mainPage, toolsPage }));
    EXPECT_EQ(plugPage->y(), 0);

    // Folding two neighbours and unfolding them in the other order keeps the stack too.
    Click(HandlePoint(mainPage));
    Click(HandlePoint(toolsPage));
    Click(TabPoint(toolsPage));
    // Tools is already back by now, so Main has to find its place between Plug-In and Tools and
    // not simply join the end.
    Click(TabPoint(mainPage));
    EXPECT_EQ(strip->StackOrder(), (QList<QWidget *> { plugPage, mainPage, toolsPage }));
}

// Unlike moving a stacked child, this drop unfolds the page, so the owner is asked and a change is
// reported. The page was last in the stack and ends up before Tools.
TEST_F(PanelStrip, DraggingATabOntoAHandleUnfoldsItThere)
{
    plugPage->hide();
    Drag(TabPoint(plugPage), HandlePoint(toolsPage));
    EXPECT_EQ(calls, (std::vector<Call> { { plugPage, paShow }, { plugPage, paShown } }));
    EXPECT_EQ(changes, (std::vector<QWidget *> { plugPage }));
    EXPECT_EQ(strip->StackOrder(), (QList<QWidget *> { mainPage, plugPage, toolsPage }));
    EXPECT_FALSE(plugPage->isHidden());
}

// title is what the floating window must show for that caption; an empty caption falls back to the
// name the page was added with.
struct FloatCase {
    const char *name;
    const char *caption;
    const char *title;
};

class PanelStripFloat : public PanelStrip, public ::testing::WithParamInterface<FloatCase>
{
};

TEST_P(PanelStripFloat, DragOutFloatsAndClosingDocksBack)
{
    toolsPage->SetTabCaption(QString::fromLatin1(GetParam().caption));
    // Taken before the drag, because the strip shrinks from 74 to 50 when the page leaves and the
    // same call would then give y = 110 in place of 134.
    const QPoint release = BelowStrip();
    Drag(HandlePoint(toolsPage), release);

    // A QPointer turns null when its object is deleted, which the last check needs; a plain
    // pointer would dangle.
    QPointer<TFloatPanel> window = toolsPage->FloatWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(calls, (std::vector<Call> { { toolsPage, paFloat }, { toolsPage, paFloated } }));
    EXPECT_TRUE(toolsPage->IsFloating());
    EXPECT_EQ(toolsPage->parentWidget(), window.data());
    EXPECT_EQ(window->windowTitle(), QString::fromLatin1(GetParam().title));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags() & Qt::Tool);
    // Not above everything: the program's modal boxes must come over it.
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window->pos(), strip->mapToGlobal(release));
    EXPECT_EQ(window->Strip(), strip);
    EXPECT_FALSE(strip->Panels().contains(toolsPage));
    EXPECT_EQ(strip->height(), 30 + 20);
    // Floating goes to the action handler alone, without a change notice.
    EXPECT_TRUE(changes.empty());

    calls.clear();
    window->close();
    // Closing asks nothing beforehand: the one entry is the report that the page has docked.
    EXPECT_EQ(calls, (std::vector<Call> { { toolsPage, paDocked } }));
    EXPECT_FALSE(toolsPage->IsFloating());
    EXPECT_EQ(toolsPage->parentWidget(), strip);
    EXPECT_FALSE(toolsPage->isHidden());
    // The page returns to the middle, the place it left, and not to the end.
    EXPECT_EQ(strip->StackOrder(), (QList<QWidget *> { mainPage, toolsPage, plugPage }));
    EXPECT_EQ(strip->height(), 74);
    // The closed window waits for deferred deletion, and no event loop runs here to carry it out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "the window is freed when closed";
}

INSTANTIATE_TEST_SUITE_P(Captions, PanelStripFloat,
    ::testing::Values(FloatCase { "Captioned", "Main Bar", "Main Bar" },
        FloatCase { "EmptyCaption", "", "Tools" }),
    [](const auto &param) { return std::string(param.param.name); });

// Dragging a tab out must also show the page, or its window would be empty. The tab row goes with
// the last folded page, leaving 30 + 20 = 50.
TEST_F(PanelStrip, AFoldedPageDraggedOutFloatsVisible)
{
    toolsPage->hide();
    Drag(TabPoint(toolsPage), BelowStrip());
    ASSERT_TRUE(toolsPage->IsFloating());
    EXPECT_FALSE(toolsPage->isHidden());
    EXPECT_EQ(strip->height(), 30 + 20) << "nothing left folded, so no tab row";
    toolsPage->FloatWindow()->close();
    // The page was folded before it floated, yet docking puts it back into the stack.
    EXPECT_FALSE(strip->IsFolded(toolsPage));
}

// The strip also stacks widgets that are not TMPanel, here a frame of 16 that makes it 90 high.
// Neither drag reaches the owner, so the limit applies before any question is asked.
TEST_F(PanelStrip, ANonFloatablePageOrAPlainPanelStaysInTheStrip)
{
    auto *plain = new QFrame;
    plain->resize(10, 16);
    ASSERT_TRUE(strip->AddPanel(plain));
    toolsPage->SetFloatable(false);
    Drag(HandlePoint(toolsPage), BelowStrip());
    Drag(HandlePoint(plain), BelowStrip());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(toolsPage->parentWidget(), strip);
    EXPECT_EQ(plain->parentWidget(), strip);
    EXPECT_EQ(strip->height(), 74 + 16);
}

TEST_F(PanelStrip, TabsLeanLeftInTheHitTest)
{
    mainPage->hide();
    toolsPage->hide();
    const QPolygon first = strip->TabPolygon(mainPage);
    const QPolygon second = strip->TabPolygon(toolsPage);
    const int fm = strip->fontMetrics().horizontalAdvance("Maina");
    EXPECT_EQ(first[1].x(), 30 + fm);
    EXPECT_EQ(second[0].x(), first[1].x() + 1) << "one pixel between tabs";
    const int top = strip->height() - 15;
    // HitTest answers with an index into Panels(), or -1 when the point is on no handle or tab.
    const int mainIx = strip->Panels().indexOf(mainPage);
    const int toolsIx = strip->Panels().indexOf(toolsPage);
    struct Probe {
        int x, y, expected;
    };
    const int s = second[0].x();
    const int e = second[1].x();
    // Each row of a tab lies one pixel further left than the row above. Tools covers s to e in the
    // top row and s - 14 to e - 14 in row 14, both ends included, so s - 15 there is already
    // Main's last pixel. Row top - 1 belongs to the stack, where x = 5 is on Plug-In's handle and
    // x = 100 on no handle.
    const std::vector<Probe> probes = {
        { s, top, toolsIx },
        { e, top, toolsIx },
        { e + 1, top, -1 },
        { s - 14, top + 14, toolsIx },
        { s - 15, top + 14, mainIx },
        { e - 14, top + 14, toolsIx },
        { e - 13, top + 14, -1 },
        { 0, top + 14, mainIx },
        { 100, top - 1, -1 },
        { s, top + 15, -1 },
        { 5, top, mainIx },
        { 5, top - 1, int(strip->Panels().indexOf(plugPage)) },
    };
    for (const Probe &p : probes)
        EXPECT_EQ(strip->HitTest(p.x, p.y, false), p.expected) << p.x << "," << p.y;

    // A longer caption makes a longer tab.
    toolsPage->SetTabCaption("Tools and more");
    // The start s stays, being set by Main's tab before it; just the end moves. 24 is the page's
    // height, which counts in the tab's length.
    EXPECT_EQ(strip->TabPolygon(toolsPage)[1].x(),
        s + 24 + strip->fontMetrics().horizontalAdvance("Tools and morea"));
}

TEST_F(PanelStrip, HotHighlightFollowsTheMouseWhenEnabled)
{
    QTest::mouseMove(strip, HandlePoint(toolsPage));
    EXPECT_EQ(strip->HotPanel(), nullptr) << "off by default";
    strip->SetTabHighLight(true);
    // Folded so that the moves below can cross a tab as well as a handle.
    plugPage->hide();
    QTest::mouseMove(strip, HandlePoint(mainPage));
    EXPECT_EQ(strip->HotPanel(), mainPage);
    QTest::mouseMove(strip, TabPoint(plugPage));
    EXPECT_EQ(strip->HotPanel(), plugPage);
    // Onto a page's own area: no handle is hot any more.
    QTest::mouseMove(strip, QPoint(200, 10));
    EXPECT_EQ(strip->HotPanel(), nullptr);
    QTest::mouseMove(strip, HandlePoint(toolsPage));
    EXPECT_EQ(strip->HotPanel(), toolsPage);
    // A press ends the highlight.
    Click(HandlePoint(toolsPage));
    EXPECT_EQ(strip->HotPanel(), nullptr);
    // While a page takes the strip's colours these are the ones in use; its own highlight colour
    // counts after SetParentTabColor(false).
    EXPECT_EQ(strip->HotColorOf(toolsPage), QColor(192, 192, 255));
    EXPECT_EQ(strip->GripColorOf(toolsPage), QColor(0, 0, 255));
    toolsPage->SetParentTabColor(false);
    toolsPage->SetTabHighColor(Qt::yellow);
    EXPECT_EQ(strip->HotColorOf(toolsPage), QColor(Qt::yellow));
}

TEST_F(PanelStrip, AccessibleItemsNameAndPressTheHandlesAndTabs)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(strip);
    ASSERT_TRUE(iface);
    // Handles and tabs are accessible items without a QObject behind them, so the null object()
    // tells them from the page widgets, which are children too. The map is built anew on each
    // call, and captions must differ or one item would replace another.
    auto items = [&] {
        std::map<QString, QAccessibleInterface *> byName;
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface *c = iface->child(i);
            if (c && c->object() == nullptr)
                byName[c->text(QAccessible::Name)] = c;
        }
        return byName;
    };
    auto found = items();
    ASSERT_EQ(found.size(), 3u);
    QAccessibleInterface *tools = found.at("Tools");
    EXPECT_EQ(tools->role(), QAccessible::Button);
    // Accessible rectangles are in screen coordinates, hence the mapping of the handle's corner
    // (0, 30).
    EXPECT_EQ(tools->rect(), QRect(strip->mapToGlobal(QPoint(0, 30)), QSize(10, 24)));
    EXPECT_EQ(iface->indexOfChild(tools), iface->childCount() - 2);
    ASSERT_TRUE(tools->actionInterface());
    // Pressing the item takes the same path as a click, with the question and the report.
    tools->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(calls, (std::vector<Call> { { toolsPage, paHide }, { toolsPage, paHidden } }));
    // The item held since before the press now answers as a tab, so role and state follow the
    // panel and are not fixed at creation.
    EXPECT_EQ(tools->role(), QAccessible::PageTab);
    EXPECT_TRUE(tools->state().collapsed);
    EXPECT_EQ(items().at("Tools"), tools) << "the same item stays with its panel";
}

// These children come in through their parent argument, not AddPage, so the strip has to pick them
// up itself.
TEST(PanelStripChildren, ChildrenMadeBeforeTheStripIsShownAreStacked)
{
    QWidget host;
    host.resize(300, 200);
    auto *strip = new TPanelManager(&host);
    strip->resize(300, 10);
    auto *a = new TMPanel(strip);
    a->resize(10, 18);
    a->move(0, 40);
    auto *b = new TMPanel(strip);
    b->resize(10, 22);
    b->move(0, 5);
    auto *c = new TMPanel(strip);
    c->resize(10, 25);
    c->hide();
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // The hidden child adds no height of its own, just the one tab row: 18 + 22 + TabHeight().
    const int expected = 18 + 22 + strip->TabHeight();
    // The strip settles through the event loop, so the test waits for the height rather than
    // reading it at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->height() == expected; }, 2000))
        << strip->height();
    // a was made first but lies at 40, below b at 5, so the order comes from position and not from
    // creation.
    EXPECT_EQ(strip->StackOrder().mid(1), (QList<QWidget *> { b, a })) << "ordered by their tops";
    EXPECT_TRUE(strip->IsFolded(c));
    EXPECT_TRUE(a->isVisible());
}

TEST(PanelPage, ContentFillsThePageUntilItIsTakenAway)
{
    TMPanel page;
    page.resize(300, 10);
    auto *bar = new QToolBar;
    bar->addAction("Assemble");
    page.SetContent(bar);
    // SetContent gives the page the height its content asks for, replacing the 10 set before.
    EXPECT_EQ(page.height(), bar->sizeHint().height());
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.resize(320, page.height());
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 320, page.height()));

    QWidget edge;
    // Giving the bar another parent is all it takes to remove it from the page. The later
    // page.resize() would overwrite the 50 by 40 geometry if the page still held on to it.
    bar->setParent(&edge);
    EXPECT_EQ(page.Content(), nullptr);
    bar->setGeometry(0, 0, 50, 40);
    page.resize(200, 30);
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 50, 40))
        << "a bar at the window's edge is not the page's";
}

TEST(PanelPage, FloatSizeIsTheChildrenExtentPlusFloatXY)
{
    TMPanel page;
    // A page without children counts as 10 by 10, so these margins give 10 + 7 = 17 and 10 + 4 =
    // 14.
    page.SetFloatX(7);
    page.SetFloatY(4);
    EXPECT_EQ(page.FloatSize(), QSize(17, 14)) << "at least 10 each way";
    auto *button = new QPushButton("x", &page);
    button->setGeometry(5, 3, 40, 20);
    // The button ends at 5 + 40 = 45 and 3 + 20 = 23, and the margins make that 52 by 27. The page
    // is never shown, so the size cannot depend on isVisible().
    EXPECT_EQ(page.FloatSize(), QSize(52, 27));
}

TEST(PanelPage, ArangeButtonsLinesUpTheVisibleButtons)
{
    TMPanel page;
    QList<QToolButton *> buttons;
    for (int width : { 30, 25, 40 }) {
        auto *b = new QToolButton(&page);
        b->resize(width, 22);
        b->move(100, 100);
        buttons.append(b);
    }
    buttons[1]->hide();
    page.SetArangeButtons(true);
    // The row starts at (20, 2) and each button begins where the one before ends: 20 + 30 = 50.
    // The hidden one takes no room and keeps its old position.
    EXPECT_EQ(buttons[0]->pos(), QPoint(20, 2));
    EXPECT_EQ(buttons[2]->pos(), QPoint(50, 2));
    EXPECT_EQ(buttons[1]->pos(), QPoint(100, 100));
}

TEST(PanelStripLimit, HoldsFiftyOneChildrenAndIgnoresMore)
{
    QWidget host;
    host.resize(300, 700);
    auto *strip = new TPanelManager(&host);
    strip->resize(300, 10);
    QList<TMPanel *> pages;
    for (int i = 0; i < TPanelManager::MaxPanels; ++i) {
        TMPanel *page = strip->AddPage(QString("P%1").arg(i));
        ASSERT_TRUE(page) << i;
        page->resize(page->width(), 12);
        pages.append(page);
    }
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_EQ(strip->height(), 51 * 12);
    // A full strip refuses: AddPage returns null and AddPanel returns false, leaving the widget
    // with the caller, who deletes it.
    EXPECT_EQ(strip->AddPage("P51"), nullptr);
    auto *extra = new QFrame;
    EXPECT_FALSE(strip->AddPanel(extra));
    delete extra;

    // A 52nd child put there directly is not laid out and not shown.
    auto *stray = new QFrame(strip);
    stray->resize(50, 12);
    stray->show();
    // The strip hides the surplus child while events are processed, so the test has to wait for
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stray->isHidden(); }, 2000));
    EXPECT_FALSE(strip->Panels().contains(stray));
    EXPECT_EQ(strip->height(), 51 * 12);

    std::vector<pnlAction> asked;
    strip->SetOnPanelAction([&](QWidget *, pnlAction a, bool &) { asked.push_back(a); });
    // The last page has index 50, so this click checks that the highest slot works like the
    // others.
    const QPoint last = strip->HandleRect(pages.last()).center();
    QTest::mouseClick(strip, Qt::LeftButton, {}, last);
    EXPECT_TRUE(strip->IsFolded(pages.last()));
    EXPECT_EQ(asked, (std::vector<pnlAction> { paHide, paHidden }));
    EXPECT_EQ(strip->height(), 50 * 12 + strip->TabHeight());
}

} // namespace

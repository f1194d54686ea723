// The tray: splitter drags that snap or close, the tray heights of the commands, the tree at
// the side, the tree strip and the indicator, driven by mouse events.
#include "layoutscene.h"

#include "tools/ui/tmessagelist.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace keldo;

namespace
{

// Polls until the condition holds, at most two seconds.
template <typename F> bool WaitFor(F condition)
{
    // The condition is tested before the deadline, so one that already holds returns at once, and
    // a change made by the last round of events still counts.
    QDeadlineTimer deadline(2000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Handles events for up to 20 milliseconds and then returns, so that the condition is
        // looked at again between rounds.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Brings up a shown window with the trays made available, which the splitters, the tree strip and
// the indicator need before they react. Tests for the other state switch them off themselves.
class Tray : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s.Build();
        s.window->resize(1000, 640);
        s.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(s.window.get()));
        tray = s.tray;
        tray->SetTraysAvailable(true);
    }
    void TearDown() override
    {
        s.window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Drags handle 1 of a splitter by delta pixels along it, in steps, and lets go.
    static void DragHandle(QSplitter *split, int delta)
    {
        QCoreApplication::processEvents(); // pending layouts, as before a real press
        // QSplitter keeps handle 0 hidden, so handle 1 is the one between its first two widgets.
        QSplitterHandle *h = split->handle(1);
        // A failure leaves this helper but not the test that called it; the checks after the call
        // still run and may fail as a result.
        ASSERT_TRUE(h && h->isVisible() && h->isEnabled());
        const QPoint from = h->rect().center();
        const QPoint step
            = split->orientation() == Qt::Vertical ? QPoint(0, delta) : QPoint(delta, 0);
        QTest::mousePress(h, Qt::LeftButton, {}, from);
        // Three moves at a third, two thirds and the whole of the way: a delta of 92 gives offsets
        // of about 31, 61 and 92. The last one equals the release point.
        for (int i = 1; i <= 3; ++i)
            QTest::mouseMove(h, from + step * i / 3);
        QTest::mouseRelease(h, Qt::LeftButton, {}, from + step);
    }

    // Adds to what the list already holds, so a second call makes it longer. Both %1 in the text
    // take the same number. The fixed row height keeps the expected tray heights independent of
    // the font.
    void AddMessages(int n, int itemHeight)
    {
        QStringList lines;
        for (int i = 0; i < n; ++i)
            lines << QStringLiteral("Error[A%1] * A.ASM * Line: %1,1 : x").arg(i);
        tray->MessBox()->addItems(lines);
        tray->MessBox()->Model()->SetItemHeight(itemHeight);
    }

    test::TLayoutScene s;
    TTray *tray = nullptr;
};

TEST_F(Tray, DraggedToEightSnapsShutAtTenStays)
{
    // The limit lies between 9 and 10: a tray let go at 8 or 9 closes to 0, one let go at 10 or 57
    // keeps its height.
    const struct {
        int target, want;
    } cases[] = { { 8, 0 }, { 10, 10 }, { 9, 0 }, { 57, 57 } };
    for (const auto &c : cases) {
        // Each case starts again from 100, since the drag distance is reckoned from there.
        tray->SetTrayHeight(100);
        ASSERT_EQ(tray->TrayHeight(), 100);
        // The tray lies below the handle, so a drag down makes it lower: for target 8 the handle
        // moves down by 100 - 8 = 92.
        DragHandle(tray->TraySplitter(), 100 - c.target);
        // Polls instead of reading once, so the final height may also arrive through events after
        // the release.
        EXPECT_TRUE(WaitFor([&] { return tray->TrayHeight() == c.want; }))
            << c.target << " gave " << tray->TrayHeight();
        EXPECT_EQ(tray->TrayOpen(), c.want > 9) << c.target;
    }
}

TEST_F(Tray, TraySplitterDoesNothingWithoutTrays)
{
    // Availability has to work in both directions: the handle is disabled and then enabled again
    // on the same splitter.
    tray->SetTraysAvailable(false);
    EXPECT_FALSE(tray->TraySplitter()->handle(1)->isEnabled());
    tray->SetTraysAvailable(true);
    EXPECT_TRUE(tray->TraySplitter()->handle(1)->isEnabled());
}

TEST_F(Tray, TreeSplitterAt39ClosesTheTreeAndItsWidthComesBack)
{
    tray->WinTree();
    ASSERT_TRUE(tray->TrayOpen());
    ASSERT_EQ(tray->TreeWidth(), 201);
    QSplitter *split = tray->TreeSplitter();
    ASSERT_EQ(split->objectName(), QStringLiteral("RxSplitter2"));
    QSignalSpy moved(tray, &TTray::treeSplitterMoved);

    // 39 - 201 = -162, a drag to the left, which narrows the tree.
    DragHandle(split, 39 - 201);
    // One signal for the whole drag, although the mouse moved three times.
    EXPECT_EQ(moved.count(), 1);
    EXPECT_FALSE(tray->TreeOpen());
    // A closed tree keeps its strip, so its width is that of the strip and not 0; the strip is
    // what the next click hits.
    EXPECT_EQ(tray->TreeWidth(), layout::TreeStripWidth);
    EXPECT_FALSE(tray->TreeSplitterShown());
    EXPECT_FALSE(split->handle(1)->isEnabled()) << "the splitter is hidden";
    EXPECT_EQ(tray->RememberedTreeWidth(), 201) << "its last open width";

    // The strip opens it again at that width.
    QTest::mouseClick(tray->Panel3(), Qt::LeftButton);
    EXPECT_TRUE(tray->TreeOpen());
    EXPECT_EQ(tray->TreeWidth(), 201);
    EXPECT_TRUE(tray->TreeSplitterShown());

    // At 40 the tree stays open and that width is remembered.
    DragHandle(split, 40 - 201);
    // 40 is the smallest width that keeps the tree open. It replaces the remembered 201, which is
    // why WinTree at the end of the test brings back 40.
    EXPECT_TRUE(tray->TreeOpen());
    EXPECT_EQ(tray->TreeWidth(), 40);
    EXPECT_EQ(tray->RememberedTreeWidth(), 40);
    QTest::mouseClick(tray->Panel3(), Qt::LeftButton); // close
    EXPECT_FALSE(tray->TreeOpen());
    tray->WinTree();
    EXPECT_EQ(tray->TreeWidth(), 40);
}

TEST_F(Tray, TreeStripDoesNothingWithoutTrays)
{
    tray->SetTraysAvailable(false);
    // The click has to start from a closed tree, as the check after it expects it to be still
    // closed.
    ASSERT_FALSE(tray->TreeOpen());
    QTest::mouseClick(tray->Panel3(), Qt::LeftButton);
    EXPECT_FALSE(tray->TreeOpen());
    EXPECT_EQ(tray->Panel3()->toolTip(), QStringLiteral("Open/Close Tree"));
}

TEST_F(Tray, ThreeMessagesOfThirteenPixelsOpenTheTrayTo58)
{
    AddMessages(3, 13);
    ASSERT_EQ(tray->MessageItemHeight(), 13);
    // Makes sure the quarter limit does not come into play; in a smaller window it would hold the
    // tray below 58. The three rows take 39 of these pixels.
    ASSERT_GE(tray->FreeHeight() / 4, 58);
    tray->WinMess();
    EXPECT_EQ(tray->TrayHeight(), 58);
    // Focus can be checked only if the platform gives some window the focus; without one the check
    // passes.
    EXPECT_TRUE(tray->MessBox()->hasFocus() || !QApplication::focusWindow());
    // A higher tray is not lowered; many messages take at most a quarter.
    tray->SetTrayHeight(120);
    tray->WinMess();
    EXPECT_EQ(tray->TrayHeight(), 120);
    // Closes the tray first, because WinMess leaves a higher tray as it is and the 120 from above
    // could stay. The list then holds 43 messages, whose 559 pixels of rows are far more than a
    // quarter of a window 640 high.
    tray->WinCloseTray();
    AddMessages(40, 13);
    tray->WinMess();
    EXPECT_EQ(tray->TrayHeight(), tray->FreeHeight() / 4);
}

TEST_F(Tray, WinTreeTakesAQuarterOnlyWhenLower)
{
    tray->WinTree();
    EXPECT_EQ(tray->TrayHeight(), tray->FreeHeight() / 4);
    // 300 is above a quarter of the free height, so the second WinTree must leave it alone.
    tray->SetTrayHeight(300);
    tray->WinTree();
    EXPECT_EQ(tray->TrayHeight(), 300);
}

TEST_F(Tray, TreeAtTheSide)
{
    QSignalSpy placed(tray, &TTray::treePlaced);
    QSignalSpy closed(tray, &TTray::trayClosed);
    tray->WinTree();
    ASSERT_TRUE(tray->TrayOpen());
    tray->SetTreeInTray(false);
    // The same panel moves to another parent; no second tree is made. TreeSplitter() then answers
    // with the side host, so callers get the splitter that holds the tree now.
    EXPECT_EQ(tray->Panel2()->parentWidget(), tray->SideHost());
    EXPECT_EQ(tray->TreeSplitter(), tray->SideHost());
    EXPECT_TRUE(tray->TreeOpen());
    EXPECT_EQ(tray->TreeWidth(), 201);
    EXPECT_EQ(tray->TrayHeight(), 0) << "no messages: the tray closes";
    // At least one signal, since how often it comes is not fixed here; for treePlaced the last one
    // counts.
    EXPECT_GE(closed.count(), 1);
    ASSERT_GE(placed.count(), 1);
    EXPECT_EQ(placed.last().value(0).toBool(), false);
    // With the tree open at the side the margin is 201 + 5 + 10 = 216, and a given 30 is added on
    // top, 246. With the tree closed, further down, it is the strip width plus 10, without the 5.
    EXPECT_EQ(tray->TabMargin(), 201 + 5 + 10);
    EXPECT_EQ(tray->TabMargin({ 30 }), 30 + 201 + 5 + 10);
    // With the message list empty the indicator is grey and a click does nothing.
    TTrayIndicator *ind = tray->Indicator();
    EXPECT_EQ(ind->FaceColor(), ind->palette().color(QPalette::Button));
    QTest::mouseClick(ind, Qt::LeftButton);
    EXPECT_EQ(tray->TrayHeight(), 0);

    // The side splitter follows the same rule.
    DragHandle(tray->SideHost(), 30 - 201);
    // 30 is under the limit of 40, so the tree closes, and WinTree brings back the 201 from before
    // the drag.
    EXPECT_FALSE(tray->TreeOpen());
    tray->WinTree();
    EXPECT_EQ(tray->TreeWidth(), 201);
    tray->CloseTree2Click();
    EXPECT_FALSE(tray->TreeOpen());
    EXPECT_EQ(tray->TabMargin(), layout::TreeStripWidth + 10);

    // Back into the tray, through the menu command.
    QSignalSpy toggled(tray, &TTray::treeInTrayToggled);
    tray->TreeinTray1Click();
    EXPECT_TRUE(tray->TreeInTray());
    // The lower pane of the tray splitter holds the tree's own splitter, and the panel has to be a
    // child of that one again.
    EXPECT_EQ(
        tray->Panel2()->parentWidget(), tray->TraySplitter()->widget(1)->findChild<QSplitter *>());
    // The spy was made after the move to the side, so it counts just the menu command.
    EXPECT_EQ(toggled.count(), 1);
}

TEST_F(Tray, IndicatorColoursAndClicks)
{
    TTrayIndicator *ind = tray->Indicator();
    EXPECT_EQ(ind->FaceColor(), QColor(Qt::blue)) << "tree in tray, tray closed";
    QTest::mouseClick(ind, Qt::LeftButton);
    // The indicator opens the tray to a third of the free height, while WinTree takes a quarter.
    EXPECT_EQ(tray->TrayHeight(), tray->FreeHeight() / 3);
    EXPECT_EQ(ind->FaceColor(), QColor(Qt::red));
    QTest::mouseClick(ind, Qt::LeftButton);
    EXPECT_EQ(tray->TrayHeight(), 0);
    // Between 5 and 9 pixels the tray counts as closed for the click but shows red.
    tray->SetTrayHeight(7);
    EXPECT_EQ(ind->FaceColor(), QColor(Qt::red));
    // Without trays the face turns grey even at a height of 7: availability goes before the
    // height.
    tray->SetTraysAvailable(false);
    EXPECT_EQ(ind->FaceColor(), ind->palette().color(QPalette::Button));
    // Starts from 0, so that a click that did open the tray would show as a third of the free
    // height.
    tray->SetTrayHeight(0);
    QTest::mouseClick(ind, Qt::LeftButton);
    EXPECT_EQ(tray->TrayHeight(), 0) << "no trays: nothing";
}

TEST_F(Tray, IndicatorIsAnAccessibleButton)
{
    QAccessibleInterface *ai = QAccessible::queryAccessibleInterface(tray->Indicator());
    ASSERT_TRUE(ai);
    EXPECT_EQ(ai->role(), QAccessible::Button);
    EXPECT_EQ(ai->text(QAccessible::Name), QStringLiteral("Tray"));
    EXPECT_EQ(ai->text(QAccessible::Description), QStringLiteral("Tray closed"));
    QAccessibleActionInterface *act = ai->actionInterface();
    ASSERT_TRUE(act);
    // Presses through the accessibility interface, without a mouse event. The description is read
    // again from the same interface and has to follow the new state.
    act->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(tray->TrayOpen());
    EXPECT_EQ(ai->text(QAccessible::Description), QStringLiteral("Tray open"));
    QAccessibleInterface *strip = QAccessible::queryAccessibleInterface(tray->Panel3());
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->role(), QAccessible::Button);
    EXPECT_EQ(strip->text(QAccessible::Name), QStringLiteral("Open/Close Tree"));
}

TEST_F(Tray, PopUpItemsOfTheTray)
{
    // The tree owns the root and the root owns its child, so the test deletes neither. The child
    // gives the root something to expand.
    auto *root = new QTreeWidgetItem(tray->TV(), { QStringLiteral("A.ASM") });
    new QTreeWidgetItem(root, { QStringLiteral("B.INC") });
    tray->PopAction(QStringLiteral("ExpandAll1"))->trigger();
    EXPECT_TRUE(root->isExpanded());
    tray->PopAction(QStringLiteral("CollapseAll1"))->trigger();
    EXPECT_FALSE(root->isExpanded());
    tray->SetTrayHeight(100);
    tray->PopAction(QStringLiteral("CloseTray3"))->trigger();
    EXPECT_EQ(tray->TrayHeight(), 0);
    tray->PopAction(QStringLiteral("OpenTree1"))->trigger();
    EXPECT_TRUE(tray->TreeOpen());
    tray->PopAction(QStringLiteral("CloseTree1"))->trigger();
    EXPECT_FALSE(tray->TreeOpen());
    // A menu's action list holds its separators too, so they are part of both counts.
    EXPECT_EQ(tray->TreePop()->actions().size(), 10);
    EXPECT_EQ(tray->MessagePop()->actions().size(), 7);
}

} // namespace

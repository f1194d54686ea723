// Bar docking: bars dragged by their grip to the window's edges, the page states that follow,
// the strip's questions, "All Up", and [Panels] SB1 written after the main bar moved.
#include "layoutscene.h"

#include "platform/profilefile.h"
#include "platform/ui/dialogs.h"
#include "shell/panels/tfloatpanel.h"

#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace keldo;

namespace
{

// Runs a whole scene in a shown window, with a handler that saves the main bar's state and a
// script that answers dialogs. The tests can therefore check widgets, signal counts, the written
// file and the message texts together.
class BarDocking : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        config = dir.filePath(QStringLiteral("default.cfg"));
        s.Build();
        // A fixed size keeps the drop points apart: at mid-width or mid-height a point is hundreds
        // of pixels from the two other edges, so the nearest edge is never in doubt.
        s.window->resize(1000, 640);
        // The main window's SB1PosChanged: SavePanels(1) into the current configuration.
        QObject::connect(s.dock, &TBarDocking::barPlaced, s.dock, [this](int n) {
            // Moves of the other bars write nothing. The file does not exist until bar 1 has
            // really moved, and a refused drop can be recognized by that.
            if (n != 1)
                return;
            // Reads the current file first and then changes it, so sections written earlier are
            // kept. The handler runs inside the signal, so the file is ready as soon as DropBar
            // returns.
            TProfileFile ini(config);
            SavePanels(ini, 1, *s.SB[0], s.tray->TreeInTray(), s.dock->InPage(1));
            ASSERT_TRUE(ini.Save());
        });
        // Each dialog gets a default answer at once and leaves its text in messages, so a test
        // never waits for a user.
        SetDialogScript([this](const TDialogRequest &r) {
            messages << r.text;
            return TDialogAnswer {};
        });
        s.window->show();
        // Mouse events and positions on screen need a window that is really shown, so the test
        // waits for that.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(s.window.get()));
    }
    void TearDown() override
    {
        // The script holds a pointer to this fixture and has to be removed before the fixture is
        // destroyed.
        SetDialogScript({});
        s.window.reset();
        // Objects handed to deleteLater normally go when an event loop runs, and none follows
        // here. Sending these events now removes them before the next test builds its window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Presses on bar n's grip and lets go at a point of the main window, moving there in steps.
    void DragGripTo(int n, QPoint inWindow)
    {
        QWidget *grip = s.SB[n - 1]->Grip();
        // A failed assertion leaves this helper but not the calling test, which then goes on
        // without a drag.
        ASSERT_TRUE(grip->isVisible());
        const QPoint from = grip->rect().center();
        // The target is converted to the grip's own coordinates once, before the press. That holds
        // as long as the grip stays where it is until the release.
        const QPoint to = grip->mapFromGlobal(s.window->mapToGlobal(inWindow));
        QTest::mousePress(grip, Qt::LeftButton, {}, from);
        // Four equal steps, the last of them on the target. Several moves make it a drag and not a
        // single jump.
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(grip, from + (to - from) * i / 4);
        QTest::mouseRelease(grip, Qt::LeftButton, {}, to);
    }

    QTemporaryDir dir;
    QString config;
    QStringList messages;
    test::TLayoutScene s;
};

TEST_F(BarDocking, BottomEdgeIsRefused)
{
    const int h = s.window->height();
    // Three pixels above the bottom, at mid-width: well inside the bottom edge's zone, so what is
    // tested is the refusal and not a miss.
    DragGripTo(1, QPoint(s.window->width() / 2, h - 3));
    EXPECT_TRUE(s.dock->InPage(1));
    EXPECT_EQ(s.SB[0]->parentWidget(), s.MP[0]);
    EXPECT_TRUE(s.MP[0]->isVisible());
    EXPECT_EQ(s.placed[1], 0) << "a refused drop changes nothing";
    EXPECT_FALSE(QFile::exists(config));
    // So does a drop in the middle of the window.
    DragGripTo(1, QPoint(s.window->width() / 2, h / 2));
    EXPECT_TRUE(s.dock->InPage(1));
    EXPECT_EQ(s.placed[1], 0);
}

TEST_F(BarDocking, MainBarAtTheLeftEdgeLeavesItsPageAndWritesSB1)
{
    // The drop is 4 pixels from the left edge at half height, so Left is the nearest edge.
    DragGripTo(1, QPoint(4, s.window->height() / 2));
    EXPECT_FALSE(s.dock->InPage(1));
    EXPECT_EQ(s.SB[0]->parentWidget(), s.window.get());
    EXPECT_EQ(s.window->toolBarArea(s.SB[0]), Qt::LeftToolBarArea);
    EXPECT_EQ(s.SB[0]->orientation(), Qt::Vertical);
    EXPECT_EQ(s.dock->Edge(1), TBarEdge::Left);
    // With its bar gone, the page is hidden, folded and no longer floatable. All three have to
    // change together, or the strip could open an empty page.
    EXPECT_FALSE(s.MP[0]->isVisible()) << "the Main page is hidden";
    EXPECT_TRUE(s.PM->IsFolded(s.MP[0]));
    EXPECT_FALSE(s.MP[0]->Floatable());
    EXPECT_EQ(s.placed[1], 1);
    const TProfileFile ini(config);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Panels"), QStringLiteral("SB1")), "0");
    // The scene starts with the tree in the tray, and saving bar 1 writes that switch along with
    // its own.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Panels"), QStringLiteral("Tree")), "1");
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("TMainWindowSB1"), QStringLiteral("Position"), -1),
        int(TBarEdge::Left));
    // Only bars at the left edge are listed, so bar 1 is the single entry here.
    EXPECT_EQ(s.dock->LeftBarWidths(), QList<int> { s.SB[0]->width() });

    // The strip may not unfold the Main page while its bar is away: a click on its tab.
    const QPolygon tab = s.PM->TabPolygon(s.MP[0]);
    // The tab must still have an outline although its page is hidden, or the click below would
    // have no target.
    ASSERT_FALSE(tab.isEmpty());
    QTest::mouseClick(
        s.PM, Qt::LeftButton, {}, QPoint((tab[0].x() + tab[1].x()) / 2 - 2, tab[0].y() + 2));
    EXPECT_TRUE(s.PM->IsFolded(s.MP[0]));

    // Right edge, then back to the top.
    EXPECT_TRUE(s.dock->DropBar(1, TBarEdge::Right));
    EXPECT_EQ(s.window->toolBarArea(s.SB[0]), Qt::RightToolBarArea);
    // DropBar returns whether the edge was accepted. After a refusal the bar stays at the right
    // edge, where it was.
    EXPECT_FALSE(s.dock->DropBar(1, TBarEdge::Bottom));
    EXPECT_EQ(s.window->toolBarArea(s.SB[0]), Qt::RightToolBarArea);
    EXPECT_TRUE(s.dock->DropBar(1, TBarEdge::Top));
    EXPECT_TRUE(s.dock->InPage(1));
    EXPECT_TRUE(s.MP[0]->isVisible());
    EXPECT_TRUE(s.MP[0]->Floatable());
    EXPECT_EQ(s.SB[0]->orientation(), Qt::Horizontal);
    // The file is read again: the handler has rewritten it on every accepted drop, so SB1 has gone
    // from 0 back to 1.
    EXPECT_EQ(
        TProfileFile(config).ReadString(QStringLiteral("Panels"), QStringLiteral("SB1")), "1");
}

TEST_F(BarDocking, BarAtAnEdgeDraggedByItsHandle)
{
    // Both cases start with the bar at the left edge. inPage is the state wanted at the end: the
    // drop at the top returns the bar to its page, and the refused one leaves it out.
    const struct {
        const char *where;
        bool bottom; // else the top
        bool inPage;
    } cases[]
        = { { "top: back into its page", false, true }, { "bottom edge: refused", true, false } };
    for (const auto &c : cases) {
        ASSERT_TRUE(s.dock->DropBar(1, TBarEdge::Left));
        // Lets the layout settle, because the handle position is computed from the bar's new size.
        QCoreApplication::processEvents();
        TSpeedBar *bar = s.SB[0];
        ASSERT_EQ(s.window->toolBarArea(bar), Qt::LeftToolBarArea);
        // The tool bar's own handle sits at the start of the vertical bar.
        const QPoint handle(bar->width() / 2,
            bar->style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, bar)
                + bar->style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, bar) / 2);
        // The bar moves under the pointer: each point is taken from where the bar is now.
        const QPoint from = bar->mapToGlobal(handle);
        // The bottom point lies 4 pixels above the status bar and the top point 4 pixels below the
        // strip, so both are inside the region where the main window docks tool bars.
        const QPoint to = s.window->mapToGlobal(c.bottom
                ? QPoint(s.window->width() / 2, s.window->height() - s.status->height() - 4)
                : QPoint(s.window->width() / 2, s.top->height() + 4));
        QTest::mousePress(bar, Qt::LeftButton, {}, handle);
        bool dragged = false; // the main window took the bar out to move it
        for (int i = 1; i <= 8; ++i) {
            // The point on the path is fixed on screen, e.g. halfway at i = 4, and is converted
            // for every step. Coordinates taken before the drag would be wrong once the bar has
            // moved.
            QTest::mouseMove(bar, bar->mapFromGlobal(from + (to - from) * i / 8));
            // While it is being moved the bar is a window of its own. The flag keeps this once
            // seen, since the bar may be docked again by the last step.
            dragged = dragged || bar->isWindow();
        }
        EXPECT_TRUE(dragged) << c.where;
        QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFromGlobal(to));
        // Part of the outcome arrives through the event queue after the release, so pending events
        // get several short rounds before the checks.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(s.dock->InPage(1), c.inPage) << c.where;
        EXPECT_EQ(s.MP[0]->isVisible(), c.inPage) << c.where;
        // Checked in both cases, because the main window itself could put a tool bar there. The
        // docking has to prevent it or take the bar back.
        EXPECT_NE(s.window->toolBarArea(bar), Qt::BottomToolBarArea) << c.where;
        EXPECT_EQ(TProfileFile(config).ReadString(QStringLiteral("Panels"), QStringLiteral("SB1")),
            c.inPage ? "1" : "0")
            << c.where;
    }
}

TEST_F(BarDocking, FloatingPageTakesOnlyTheTop)
{
    // The Tools page starts hidden and is shown before it is floated.
    s.MP[1]->show();
    TFloatPanel *fw = s.PM->FloatPage(s.MP[1], s.window->mapToGlobal(QPoint(300, 200)));
    ASSERT_TRUE(fw);
    EXPECT_TRUE(s.dock->PageFloats(2));
    // ApplyAlign gives the answer for an edge without a drag; the real drag on the next line must
    // come to the same result.
    EXPECT_FALSE(s.dock->ApplyAlign(2, TBarEdge::Left));
    // This is the point at which the main bar does dock at the left, so the refusal can only be
    // due to the floating page.
    DragGripTo(2, QPoint(4, s.window->height() / 2));
    EXPECT_TRUE(s.dock->InPage(2)) << "a floating page keeps its bar";
    EXPECT_EQ(s.placed[2], 0);
    fw->close();
}

TEST_F(BarDocking, AllUpReportsTheFloatingToolsPageAndLeavesItsBar)
{
    // Three different starting states: bar 1 at the left, bar 3 at the right, and bar 2 in a
    // floating page.
    ASSERT_TRUE(s.dock->DropBar(1, TBarEdge::Left));
    ASSERT_TRUE(s.dock->DropBar(3, TBarEdge::Right));
    s.MP[1]->show();
    TFloatPanel *fw = s.PM->FloatPage(s.MP[1], s.window->mapToGlobal(QPoint(300, 200)));
    ASSERT_TRUE(fw);
    // The two drops above have already been counted. Clearing the counters leaves just what AllUp
    // causes.
    s.placed[1] = s.placed[2] = s.placed[3] = 0;

    s.dock->AllUp(s.window.get());
    // One message, for the one page that floats. Bars 1 and 3 return without a question.
    EXPECT_EQ(messages, QStringList { "Tools Panel is float" });
    EXPECT_TRUE(s.dock->PageFloats(2));
    EXPECT_EQ(s.SB[1]->parentWidget(), s.MP[1]);
    EXPECT_EQ(s.MP[1]->FloatWindow(), fw);
    EXPECT_TRUE(s.dock->InPage(1));
    EXPECT_TRUE(s.dock->InPage(3));
    EXPECT_TRUE(s.MP[0]->isVisible() && s.MP[2]->isVisible());
    // Bar 2 counts as well, although it did not move: AllUp reports all three positions, so
    // whoever listens for barPlaced must accept a report without a change.
    EXPECT_EQ((std::vector<int> { s.placed[1], s.placed[2], s.placed[3] }),
        (std::vector<int> { 1, 1, 1 }))
        << "the three position handlers run";
    fw->close();
}

TEST_F(BarDocking, PanelActionAllowsOnlyPagesThatHoldTheirBar)
{
    // canDo goes in as true and is cleared to refuse, so it is set again before every call.
    // Otherwise one refusal would hide the answers that follow.
    bool canDo = true;
    s.dock->PanelAction(s.MP[2], paShow, canDo);
    EXPECT_TRUE(canDo);
    ASSERT_TRUE(s.dock->DropBar(3, TBarEdge::Left));
    for (pnlAction a : { paShow, paHide, paFloat }) {
        canDo = true;
        s.dock->PanelAction(s.MP[2], a, canDo);
        EXPECT_FALSE(canDo) << int(a);
    }
    canDo = true;
    // The rule goes by page: bar 3 being away does not affect the Main page, which still holds its
    // bar.
    s.dock->PanelAction(s.MP[0], paHide, canDo);
    EXPECT_TRUE(canDo);
    // A float attempt of the emptied page through the strip is refused.
    EXPECT_EQ(s.PM->FloatPage(s.MP[2], QPoint(10, 10)), nullptr);
}

TEST_F(BarDocking, PlaceFollowsTheConfiguration)
{
    // Place takes the state read from a configuration, in its page or not and at which edge.
    // Unlike DropBar it does not emit barPlaced, so loading a configuration cannot trigger a save
    // of the same one.
    s.dock->Place(2, false, TBarEdge::Right);
    EXPECT_EQ(s.window->toolBarArea(s.SB[1]), Qt::RightToolBarArea);
    EXPECT_FALSE(s.MP[1]->Floatable());
    s.dock->Place(1, false, TBarEdge::Bottom); // a bottom position cannot be: the left edge
    EXPECT_EQ(s.window->toolBarArea(s.SB[0]), Qt::LeftToolBarArea);
    s.dock->Place(2, true, TBarEdge::Top);
    EXPECT_TRUE(s.dock->InPage(2));
    EXPECT_EQ(s.placed[1] + s.placed[2], 0) << "placing by the configuration tells nothing";
}

TEST_F(BarDocking, SavePanelsOfAllBarsComesBackInAFreshWindow)
{
    // The user's arrangement: main bar at the right edge without Quit, Find before Undo,
    // tools bar at the left, tree at the side.
    TSpeedBar *sb1 = s.SB[0];
    // Quit is shown by default and SaveAll is hidden, so the saved list differs from the default
    // in both directions.
    sb1->SetShown(sb1->Button(QStringLiteral("Quit")), false);
    sb1->SetShown(sb1->Button(QStringLiteral("SaveAll")), true);
    // Section 1 is Edit. Find is the only name given, so it moves to the front and the others
    // follow in their old order, beginning with Undo.
    sb1->SetSectionOrder(1, { sb1->Button(QStringLiteral("Find_Btn")) });
    ASSERT_TRUE(s.dock->DropBar(1, TBarEdge::Right));
    ASSERT_TRUE(s.dock->DropBar(2, TBarEdge::Left));
    s.tray->SetTreeInTray(false);
    {
        TProfileFile ini(config);
        // All three bars go into one object that is saved once. Dropping bar 1 has already written
        // the file while the tree was in the tray; this pass replaces that switch with the present
        // one.
        for (int n = 1; n <= 3; ++n) // Save Panels
            SavePanels(ini, n, *s.SB[n - 1], s.tray->TreeInTray(), s.dock->InPage(n));
        ASSERT_TRUE(ini.Save());
    }
    auto shown = [](TSpeedBar *bar) {
        QStringList names;
        for (QAction *a : bar->Buttons())
            if (bar->IsShown(a))
                names << a->objectName();
        return names;
    };
    // Taken from the live bar, so the comparison below covers the complete list and its order, not
    // just the changed buttons.
    const QStringList before = shown(sb1);

    // A second scene with default bars, next to the first. The fixture's save handler is not
    // connected to it, so loading cannot alter the file being read.
    test::TLayoutScene fresh;
    fresh.Build();
    fresh.window->resize(1000, 640);
    fresh.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fresh.window.get()));
    // Loads into a window already on screen, so bars have to leave their pages while shown, and
    // the Main page has to disappear with its bar.
    LoadPanels(TProfileFile(config), *fresh.dock, fresh.tray);
    EXPECT_EQ(fresh.window->toolBarArea(fresh.SB[0]), Qt::RightToolBarArea);
    EXPECT_EQ(fresh.window->toolBarArea(fresh.SB[1]), Qt::LeftToolBarArea);
    EXPECT_TRUE(fresh.dock->InPage(3));
    EXPECT_FALSE(fresh.MP[0]->isVisible());
    EXPECT_FALSE(fresh.tray->TreeInTray());
    EXPECT_EQ(shown(fresh.SB[0]), before);
    EXPECT_FALSE(shown(fresh.SB[0]).contains(QStringLiteral("Quit")));
    // Find must stand directly before Undo, so its index plus one is Undo's index.
    EXPECT_EQ(shown(fresh.SB[0]).indexOf(QStringLiteral("Find_Btn")) + 1,
        shown(fresh.SB[0]).indexOf(QStringLiteral("UndoBtn")));
    // Loading goes through silently: the scene counts barPlaced signals, and none may have come.
    EXPECT_EQ(fresh.placed[1] + fresh.placed[2] + fresh.placed[3], 0);
}

} // namespace

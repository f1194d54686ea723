// Layout rules: snap points, tray heights, indicator colours, drop edges and the tab margin.
#include "shell/core/layoutrules.h"

#include <gtest/gtest.h>

using namespace keldo;
using namespace keldo::layout;

namespace
{

TEST(LayoutRules, TraySnapsShutAtNineAndBelow)
{
    // The limit is tested from both sides: 9 falls to 0, while 10 and 57 come back unchanged.
    const struct {
        int in, out;
    } cases[] = { { 0, 0 }, { 1, 0 }, { 8, 0 }, { 9, 0 }, { 10, 10 }, { 57, 57 } };
    for (const auto &c : cases)
        EXPECT_EQ(TraySnap(c.in), c.out) << c.in;
    // TrayOpen has to agree with the snap above, so that a height snapped to 0 also counts as
    // shut.
    EXPECT_FALSE(TrayOpen(9));
    EXPECT_TRUE(TrayOpen(10));
}

TEST(LayoutRules, MessageTrayHeight)
{
    // The wanted height is one and a half items per message: 3 * 13 * 1.5 = 58.5, which rounds to
    // 58, while 19.5 rounds up to 20. Ten messages would need 195, but 400 / 4 = 100 caps them.
    // The current tray height is a lower bound, so 80 stays 80 although three messages ask for 58.
    const struct {
        int tray, count, item, free, want;
        const char *why;
    } cases[] = {
        { 0, 3, 13, 400, 58, "58.5 goes to the even neighbour" },
        { 0, 1, 13, 400, 20, "19.5 goes to the even neighbour" },
        { 0, 1, 11, 400, 16, "16.5 goes to the even neighbour" },
        { 0, 2, 13, 400, 39, "no half" },
        { 0, 10, 13, 400, 100, "at most a quarter of the free height" },
        { 0, 10, 13, 402, 100, "the quarter is an integer division" },
        { 80, 3, 13, 400, 80, "a higher tray is not lowered" },
        { 0, 0, 13, 400, 0, "no messages" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(WinMessHeight(c.tray, c.count, c.item, c.free), c.want) << c.why;
}

TEST(LayoutRules, TreeTrayHeightAndWidths)
{
    // With the tree in the tray, a quarter of the free height is the minimum: 401 / 4 gives 100,
    // 99 is raised to 100, and 150 is kept.
    EXPECT_EQ(WinTreeHeight(0, 401, true), 100);
    EXPECT_EQ(WinTreeHeight(99, 400, true), 100);
    EXPECT_EQ(WinTreeHeight(100, 400, true), 100);
    EXPECT_EQ(WinTreeHeight(150, 400, true), 150);
    EXPECT_EQ(WinTreeHeight(0, 400, false), 0) << "a tree at the side does not open the tray";
    EXPECT_EQ(TreeOpenWidth(9), 20);
    EXPECT_EQ(TreeOpenWidth(150), 150);
    EXPECT_FALSE(TreeOpen(14));
    EXPECT_TRUE(TreeOpen(15));
    EXPECT_FALSE(TreeSplitterKeepsOpen(39));
    EXPECT_TRUE(TreeSplitterKeepsOpen(40));
    // A click toggles the tray. Height 10 is open and goes to 0; height 9 still counts as shut and
    // opens to a third of the free height, with 301 / 3 cut to 100.
    EXPECT_EQ(IndicatorClickHeight(10, 300), 0);
    EXPECT_EQ(IndicatorClickHeight(9, 300), 100);
    EXPECT_EQ(IndicatorClickHeight(0, 301), 100);
}

TEST(LayoutRules, IndicatorColour)
{
    using C = TIndicatorColor;
    // Unavailable wins over everything else, as the first row has both a tree and messages. After
    // that, something to show gives Blue up to height 4 and Red above it.
    const struct {
        bool available, inTray;
        int messages, height;
        C want;
    } cases[] = {
        { false, true, 5, 100, C::ButtonFace },
        { true, false, 0, 100, C::ButtonFace }, // tree at the side, no messages
        { true, false, 1, 0, C::Blue },
        { true, true, 0, 5, C::Red }, // the indicator's limit is 4, not 9
        { true, true, 0, 4, C::Blue },
        { true, true, 0, 0, C::Blue },
    };
    for (const auto &c : cases)
        EXPECT_EQ(IndicatorColor(c.available, c.inTray, c.messages, c.height), c.want)
            << c.available << c.inTray << c.messages << " " << c.height;
    EXPECT_FALSE(IndicatorActive(true, false, 0));
    EXPECT_TRUE(IndicatorActive(true, false, 1));
}

TEST(LayoutRules, DockingAcceptsTopLeftRightAndOnlyTopWhileFloating)
{
    const struct {
        TBarEdge edge;
        bool floats, ok;
    } cases[] = {
        { TBarEdge::Top, false, true },
        { TBarEdge::Left, false, true },
        { TBarEdge::Right, false, true },
        { TBarEdge::Bottom, false, false },
        { TBarEdge::Top, true, true },
        { TBarEdge::Left, true, false },
        { TBarEdge::Right, true, false },
        { TBarEdge::Bottom, true, false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(ApplyAlign(c.edge, c.floats), c.ok) << int(c.edge) << c.floats;
}

TEST(LayoutRules, DropEdgeIsTheNearestEdgeWithinTheZone)
{
    const QRect area(100, 50, 800, 600); // right 899, bottom 649
    // The points inside lie 9 or 10 pixels from their edge, e.g. 899 - 890 = 9. The outside points
    // are 50 and 51 pixels away and still get an edge, so the zone of 40 limits only points inside
    // the area.
    const struct {
        QPoint p;
        std::optional<TBarEdge> want;
    } cases[] = {
        { { 110, 300 }, TBarEdge::Left }, { { 890, 300 }, TBarEdge::Right },
        { { 500, 60 }, TBarEdge::Top }, { { 500, 640 }, TBarEdge::Bottom },
        { { 50, 300 }, TBarEdge::Left }, { { 500, 700 }, TBarEdge::Bottom }, // outside
        { { 500, 300 }, std::nullopt }, { { 160, 300 }, std::nullopt }, // 60 > zone
    };
    for (const auto &c : cases)
        EXPECT_EQ(DropEdgeAt(area, c.p, 40), c.want) << c.p.x() << "," << c.p.y();
    // An empty area has no edges to drop on, whatever the zone.
    EXPECT_EQ(DropEdgeAt(QRect(), QPoint(0, 0), 40), std::nullopt);
}

TEST(LayoutRules, TabMargin)
{
    // The tree's 201 counts only when the tree is at the side. With it in the tray, the margin is
    // the bar widths plus 10.
    EXPECT_EQ(TabMargin({}, true, 201), 10);
    EXPECT_EQ(TabMargin({ 30 }, true, 201), 40);
    EXPECT_EQ(TabMargin({ 30, 28 }, false, 201, 5), 30 + 28 + 201 + 5 + 10);
}

TEST(LayoutRules, FloatMessagesAsTheWindowShowsThem)
{
    EXPECT_EQ(FloatMessage(1), QStringLiteral("Main Panel is float"));
    EXPECT_EQ(FloatMessage(2), QStringLiteral("Tools Panel is float"));
    EXPECT_EQ(FloatMessage(3), QStringLiteral("Plug-Ins Panel is float"));
}

} // namespace

// The main window's layout rules: sizes, snap points, the indicator and the docking choice.
#include "shell/core/layoutrules.h"

#include <QtGlobal>
#include <algorithm>
#include <numeric>

namespace keldo::layout
{

// Turns sizes, flags and points into layout decisions, with no state and no widgets, so that each
// result depends on the arguments alone. The tray functions share one threshold for "open", and
// the message tray's height is built in steps from WinMessWanted to WinMessHeight. DropEdgeAt
// finds the edge a point aims at, and ApplyAlign says whether a bar may go there; a caller needs
// both answers before moving a bar.
int TraySnap(int height)
{
    return height > TrayOpenAbove ? height : 0;
}

bool TrayOpen(int height)
{
    return height > TrayOpenAbove;
}

bool TreeOpen(int treeWidth, int stripWidth)
{
    return treeWidth > stripWidth + TreeOpenMargin;
}

int TreeOpenWidth(int remembered)
{
    return std::max(TreeMinOpenWidth, remembered);
}

bool TreeSplitterKeepsOpen(int splitterLeft)
{
    return splitterLeft >= TreeKeepOpenFrom;
}

int WinTreeHeight(int trayHeight, int freeHeight, bool treeInTray)
{
    const int quarter = freeHeight / 4;
    // With freeHeight 400 a tray of 50 grows to 100, while one of 150 keeps its height.
    return treeInTray && trayHeight < quarter ? quarter : trayHeight;
}

int WinMessWanted(int count, int itemHeight, int freeHeight)
{
    // count x item x 1.5 in integers: a half goes to the even neighbour.
    const qint64 triple = qint64(std::max(0, count)) * std::max(0, itemHeight) * 3;
    // 3 items of 15 give 135, halved to 67 and raised to 68 (67.5); 1 item of 15 gives 45, halved
    // to 22, which is even and stays (22.5).
    qint64 wanted = triple / 2;
    if (triple % 2 != 0 && wanted % 2 != 0)
        ++wanted;
    return int(std::min<qint64>(wanted, freeHeight / 4));
}

int WinMessHeight(int trayHeight, int count, int itemHeight, int freeHeight)
{
    return std::max(trayHeight, WinMessWanted(count, itemHeight, freeHeight));
}

int IndicatorClickHeight(int trayHeight, int freeHeight)
{
    return TrayOpen(trayHeight) ? 0 : freeHeight / 3;
}

bool IndicatorActive(bool traysAvailable, bool treeInTray, int messageCount)
{
    return traysAvailable && (treeInTray || messageCount > 0);
}

TIndicatorColor IndicatorColor(
    bool traysAvailable, bool treeInTray, int messageCount, int trayHeight)
{
    if (!IndicatorActive(traysAvailable, treeInTray, messageCount))
        return TIndicatorColor::ButtonFace;
    // This threshold is lower than the one in TrayOpen: a tray 7 high is red here, yet a click on
    // the indicator still opens it.
    return trayHeight > IndicatorOpenAbove ? TIndicatorColor::Red : TIndicatorColor::Blue;
}

int TabMargin(const QList<int> &leftBarWidths, bool treeInTray, int treeWidth, int splitterWidth)
{
    // Bars of 30 and 30 with a tree of 200 at the side and a splitter of 5 give 60 + 205 + 10 =
    // 275.
    int margin = std::accumulate(leftBarWidths.begin(), leftBarWidths.end(), 0);
    if (!treeInTray)
        margin += treeWidth + splitterWidth;
    return margin + TabMarginExtra;
}

bool ApplyAlign(TBarEdge edge, bool pageFloats)
{
    if (pageFloats)
        return edge == TBarEdge::Top;
    return edge != TBarEdge::Bottom;
}

std::optional<TBarEdge> DropEdgeAt(const QRect &area, const QPoint &p, int zone)
{
    if (area.isEmpty())
        return std::nullopt;
    // Outside the area a point is at distance 0 (or less) of the edge it passed.
    const struct {
        TBarEdge edge;
        int distance;
    } d[] = {
        { TBarEdge::Top, p.y() - area.top() },
        { TBarEdge::Left, p.x() - area.left() },
        { TBarEdge::Right, area.right() - p.x() },
        { TBarEdge::Bottom, area.bottom() - p.y() },
    };
    // On a tie min_element keeps the first entry, so the table's order decides: a point 5 from
    // both top and left aims at Top. Beyond a corner the edge passed by more wins, as its distance
    // is the most negative.
    const auto *best = std::min_element(std::begin(d), std::end(d),
        [](const auto &a, const auto &b) { return a.distance < b.distance; });
    if (best->distance > zone)
        return std::nullopt;
    return best->edge;
}

QString FloatMessage(int bar)
{
    switch (bar) {
    case 1:
        return QStringLiteral("Main Panel is float");
    case 2:
        return QStringLiteral("Tools Panel is float");
    case 3:
        return QStringLiteral("Plug-Ins Panel is float");
    default:
        return {};
    }
}

} // namespace keldo::layout

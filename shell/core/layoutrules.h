// The main window's layout rules as plain functions: tray and tree sizes, the tray indicator,
// where a dragged speed bar may land, the tab strip margin. No widgets here.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>

namespace keldo
{

// Where a speed bar sits. The values are what the layout storage writes as "Position".
enum class TBarEdge : int { Top = 0, Bottom = 1, Left = 2, Right = 3 };

namespace layout
{

    constexpr int TrayOpenAbove = 9; // the tray counts as open while higher than this
    constexpr int IndicatorOpenAbove = 4; // the indicator shows red while higher than this
    constexpr int TreeStripWidth = 9; // Panel3
    constexpr int TreeOpenMargin = 5; // open while wider than the strip by more than this
    constexpr int TreeMinOpenWidth = 20;
    constexpr int TreeKeepOpenFrom = 40; // a tree splitter left of this closes the tree
    constexpr int SplitterWidth = 5;
    constexpr int IndicatorWidth = 20;
    constexpr int TabMarginExtra = 10;

    // A tray resized to this height keeps it, or snaps shut.
    int TraySnap(int height);
    bool TrayOpen(int height);
    bool TreeOpen(int treeWidth, int stripWidth = TreeStripWidth);
    // The width an opening tree takes from the remembered one.
    int TreeOpenWidth(int remembered);
    // After the tree splitter was dropped with its left edge at splitterLeft.
    bool TreeSplitterKeepsOpen(int splitterLeft);

    // Open the tree: the tray height it wants (unchanged when it is high enough or at the side).
    int WinTreeHeight(int trayHeight, int freeHeight, bool treeInTray);
    // Open the message tray: count x itemHeight x 1.5, halves to even, at most a quarter of the
    // free height; the tray only grows.
    int WinMessWanted(int count, int itemHeight, int freeHeight);
    int WinMessHeight(int trayHeight, int count, int itemHeight, int freeHeight);
    // The tray indicator is clicked: the new tray height.
    int IndicatorClickHeight(int trayHeight, int freeHeight);

    enum class TIndicatorColor { ButtonFace, Red, Blue };
    // Whether the indicator does anything: trays available and something to show in the tray.
    bool IndicatorActive(bool traysAvailable, bool treeInTray, int messageCount);
    TIndicatorColor IndicatorColor(
        bool traysAvailable, bool treeInTray, int messageCount, int trayHeight);

    // Start margin of the tab strip.
    int TabMargin(const QList<int> &leftBarWidths, bool treeInTray, int treeWidth,
        int splitterWidth = SplitterWidth);

    // A bar of a page dropped at edge: accepted? While its page floats only the top is.
    bool ApplyAlign(TBarEdge edge, bool pageFloats);
    // The edge of area that a drop at point p aims at: the nearest edge, when p lies within zone
    // pixels of it (outside the area counts as at its nearest edge); none in the middle.
    std::optional<TBarEdge> DropEdgeAt(const QRect &area, const QPoint &p, int zone);

    // The message of "All Up" for bar n (1 ... 3) whose page floats.
    QString FloatMessage(int bar);

} // namespace layout
} // namespace keldo

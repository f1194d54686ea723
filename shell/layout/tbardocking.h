// Where the three speed bars sit: in their pages of the panel strip, or at the main window's
// left or right edge; the drop rules, the page states that follow, and "All Up".
#pragma once

#include "shell/core/layoutrules.h"
#include "shell/panels/tpanelmanager.h"

#include <QObject>
#include <QPointer>

class QMainWindow;
class QRubberBand;
class TMPanel;

namespace keldo
{

class TSpeedBar;

class TBarDocking : public QObject
{
    Q_OBJECT
public:
    static constexpr int BarCount = 3;

    // host: the main window whose left and right tool bar areas take bars out of their pages.
    TBarDocking(QMainWindow *host, TPanelManager *strip, QObject *parent = nullptr);
    ~TBarDocking() override;

    // Bar n (1 ... 3) belongs to page n; it goes into the page now.
    void AddBar(int n, TSpeedBar *bar, TMPanel *page);
    TSpeedBar *Bar(int n) const;
    TMPanel *Page(int n) const;
    int BarNumber(const QObject *barOrPage) const; // 0 when it is none of them

    bool InPage(int n) const; // the page holds its bar ([Panels] SBn)
    bool PageFloats(int n) const;
    TBarEdge Edge(int n) const;

    // SBnApplyAlign: may bar n be dropped at edge?
    bool ApplyAlign(int n, TBarEdge edge) const;
    // A drop of bar n at edge (by the mouse or a command): refused ones change nothing;
    // otherwise the bar moves and PosChanged runs. False when refused.
    bool DropBar(int n, TBarEdge edge);
    // SBnPosChanged: the page state follows where the bar is; then barPlaced(n).
    void PosChanged(int n);
    // PMPanelAction: a change of a page is allowed only while the page holds its bar.
    void PanelAction(QWidget *aPanel, pnlAction Action, bool &CanDo) const;
    // "All Up": every bar whose page does not float goes to the top; for the others
    // "... Panel is float" is shown. Then the position handlers of all bars run.
    void AllUp(QWidget *dialogParent = nullptr);
    // As the configuration says ([Panels] SBn and the layout's position), without telling.
    void Place(int n, bool inPage, TBarEdge edgeWhenOut);

    // Widths of the bars at the window's left edge (for the tab strip margin).
    QList<int> LeftBarWidths() const;
    // How near an edge a drop by the grip must be, in pixels.
    int DropZone() const;

signals:
    // After PosChanged of bar n: PlaceTreePanel, and for bar 1 SavePanels(1).
    void barPlaced(int n);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void MoveBar(int n, TBarEdge edge); // the widget move only
    void ApplyPageState(int n);
    void GripDragging(int n, const QPoint &globalPos);
    void GripDropped(int n, const QPoint &globalPos);
    void CheckAreaAfterDrag(int n, const QPoint &releasePos);
    QRect DropArea() const; // the host's client rectangle, global

    QPointer<QMainWindow> m_host;
    QPointer<TPanelManager> m_strip;
    QPointer<TSpeedBar> m_bars[BarCount];
    QPointer<TMPanel> m_pages[BarCount];
    QRubberBand *m_indicator = nullptr;
};

} // namespace keldo

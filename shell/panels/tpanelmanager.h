// The panel strip: child panels stacked with handles, folded into slanted tabs, dragged and
// floated.
#pragma once

#include <QColor>
#include <QFrame>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QPolygon>
#include <functional>

class TMPanel;
class TFloatPanel;

// The Action of OnPanelAction. The "before" values may be refused through CanDo.
enum pnlAction {
    paShow = 0, // before a folded child is unfolded
    paHidden = 1, // after a child was folded
    paHide = 2, // before a visible child is folded
    paShown = 3, // after a child was unfolded
    paFloat = 4, // before a page is made floating
    paFloated = 5, // after the floating window was created
    paDocked = 6, // after a floating page came back
};

// A container docked at the top of its window. Every direct child widget is a panel: a
// visible one is stacked with a handle at its left, a hidden one is folded into a tab in the
// row at the bottom. Children are ordered by their top; the strip sets its own height.
class TPanelManager : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(int TabWidth READ TabWidth WRITE SetTabWidth)
    Q_PROPERTY(int TabHeight READ TabHeight WRITE SetTabHeight)
    Q_PROPERTY(QColor TabColor READ TabColor WRITE SetTabColor)
    Q_PROPERTY(QColor TabHighColor READ TabHighColor WRITE SetTabHighColor)
    Q_PROPERTY(bool TabHighLight READ TabHighLight WRITE SetTabHighLight)

public:
    // The layout table has room for this many children; more are not laid out.
    static constexpr int MaxPanels = 51;
    // A release this many pixels or fewer from the press, in both directions, is a click.
    static constexpr int ClickDistance = 4;

    // Asked before a change with CanDo true (set it false to refuse) and told after it.
    using PanelActionHandler = std::function<void(QWidget *aPanel, pnlAction Action, bool &CanDo)>;
    // Told after a child was folded or unfolded by the user.
    using PanelChangeHandler = std::function<void(QWidget *Panel)>;

    struct Entry {
        int key = 0; // the child's top when the table was built
        int start = 0; // visible: top of its handle; folded: left of its tab (top row edge)
        int end = 0; // visible: bottom of its handle; folded: right of its tab
        int index = 0; // index in Panels()
        bool folded = false;
        QPointer<QWidget> panel;
    };

    explicit TPanelManager(QWidget *parent = nullptr);
    ~TPanelManager() override;

    // A new page at the bottom of the stack, holding content (may be null). Null when the
    // strip is full.
    TMPanel *AddPage(const QString &caption, QWidget *content = nullptr);
    // Any widget as a plain child panel (not floatable). False when the strip is full.
    bool AddPanel(QWidget *panel);

    // The laid-out children in child order (at most MaxPanels); HitTest indexes into it.
    QList<QWidget *> Panels() const;
    // The laid-out children in stack order (the table's sorted order).
    QList<QWidget *> StackOrder() const;
    const QList<Entry> &Table() const { return m_entries; }
    bool IsFolded(QWidget *panel) const;

    // As a click on the handle or tab: asks the owner, then folds or unfolds and reports.
    bool FoldPanel(QWidget *panel);
    bool UnfoldPanel(QWidget *panel);
    // As dragging the page out of the strip: asks paFloat, creates the floating window with
    // its top-left corner at globalPos, reports paFloated and shows it. Null when refused.
    TFloatPanel *FloatPage(TMPanel *page, const QPoint &globalPos);

    // The child index of the handle or tab under (x, y), or -1; with act, folds or unfolds it.
    int HitTest(int x, int y, bool act);
    // Where a child's handle or tab is drawn and hit, in strip coordinates (empty when none).
    QRect HandleRect(QWidget *panel) const;
    QPolygon TabPolygon(QWidget *panel) const;
    QWidget *HotPanel() const { return m_hot; }

    int TabWidth() const { return m_tabWidth; }
    void SetTabWidth(int width);
    int TabHeight() const { return m_tabHeight; }
    void SetTabHeight(int height);
    QColor TabColor() const { return m_tabColor; }
    void SetTabColor(const QColor &color);
    QColor TabHighColor() const { return m_tabHighColor; }
    void SetTabHighColor(const QColor &color);
    bool TabHighLight() const { return m_tabHighLight; }
    void SetTabHighLight(bool on);

    void SetOnPanelAction(PanelActionHandler handler) { m_onPanelAction = std::move(handler); }
    void SetOnPanelChange(PanelChangeHandler handler) { m_onPanelChange = std::move(handler); }

    // Rebuilds the table, places the children and sets the strip's height.
    void Relayout();

    // The colour of a TColor value (0x00BBGGRR), as stored in configuration files.
    static QColor FromTColor(int value);
    // The colours a panel's handle and tab are drawn with: a page's own, or the strip's.
    QColor GripColorOf(const QWidget *panel) const;
    QColor HotColorOf(const QWidget *panel) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Emitted with OnPanelChange.
    void PanelChange(QWidget *Panel);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void childEvent(QChildEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool Ask(QWidget *panel, pnlAction action);
    void Tell(QWidget *panel, pnlAction action);
    void Changed(QWidget *panel);
    void SetPanelShown(QWidget *panel, bool shown); // without asking
    bool Stacked(QWidget *panel) const;
    int TabTextWidth(QWidget *panel) const;
    int IndexOf(QWidget *panel) const;
    const Entry *EntryOf(QWidget *panel) const;
    void SetHot(QWidget *panel);
    void ScheduleRelayout();
    void Docked(TMPanel *page);
    int Border() const { return frameWidth(); }

    int m_tabWidth = 10;
    int m_tabHeight = 10;
    QColor m_tabColor = QColor(0, 0, 255); // TColor 16711680
    QColor m_tabHighColor = QColor(192, 192, 255); // TColor 16761024
    bool m_tabHighLight = false;
    PanelActionHandler m_onPanelAction;
    PanelChangeHandler m_onPanelChange;

    QList<Entry> m_entries;
    QHash<QWidget *, int> m_lastOrder; // stack position at the last layout
    QPointer<QWidget> m_hot;
    int m_handleRight = 0; // right edge of the handle column
    int m_tabTop = 0; // top of the tab row (the height when there is none)
    int m_height = 0;
    QPoint m_pressPoint;
    QPointer<QWidget> m_pressedPanel;
    bool m_layingOut = false;
    bool m_laidOut = false;
    bool m_pressed = false;
    bool m_relayoutQueued = false;
    bool m_warnedFull = false;
};

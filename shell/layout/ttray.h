// The bottom tray: the tree panel (its open/close strip and the tree) beside the message list,
// the tray and tree splitters with their snap rules, and the status bar's tray indicator.
#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAction;
class QFrame;
class QMenu;
class QSplitter;
class QTreeWidget;

namespace keldo
{

class TTray;
class TMessageList;

// Panel3: the narrow strip at the tree's left edge; a click opens or closes the tree.
class TTreeStrip : public QAbstractButton
{
    Q_OBJECT
public:
    explicit TTreeStrip(QWidget *parent = nullptr);
    void SetTreeOpen(bool open);
    bool TreeOpen() const { return m_open; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_open = false;
};

// Status panel 0: button face while the tray has nothing to offer, red while it is open,
// blue while it is closed; a press opens or closes it.
class TTrayIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit TTrayIndicator(TTray *tray, QWidget *parent = nullptr);
    QColor FaceColor() const; // what it paints now
    bool Active() const;
    bool TrayIsOpen() const;
    QString StateText() const;
    void Click(); // as a press on it
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPointer<TTray> m_tray;
};

class TTray : public QWidget
{
    Q_OBJECT
public:
    explicit TTray(QWidget *parent = nullptr);
    ~TTray() override;

    // The document area (right of the tree when it sits at the side) and what goes below it
    // across the whole width, above the tray splitter (the tab strip). The tray takes both.
    void SetClient(QWidget *client, QWidget *below = nullptr);
    // Client height less the panel strip's height; by default the tray's own height.
    void SetFreeHeightSource(std::function<int()> source) { m_freeHeight = std::move(source); }
    int FreeHeight() const;

    QSplitter *TraySplitter() const { return m_split1; } // RxSplitter1
    QSplitter *TreeSplitter() const; // the one that holds the tree now
    QSplitter *SideHost() const { return m_side; } // the tree's place at the side
    QFrame *Panel1() const { return m_panel1; }
    QWidget *Panel2() const { return m_panel2; }
    TTreeStrip *Panel3() const { return m_panel3; }
    QTreeWidget *TV() const { return m_tv; }
    TMessageList *MessBox() const { return m_messBox; }
    TTrayIndicator *Indicator() const { return m_indicator; }
    QMenu *TreePop() const { return m_treePop; }
    QMenu *MessagePop() const { return m_messagePop; }
    // The pop-up items by object name (OpenFile2, Refresh1, OpenAll2, ... Goto1, ClearMarks1,
    // ClearMessages1); those of other subsystems do nothing until connected.
    QAction *PopAction(const QString &name) const;

    // ---- state ----
    bool TreeInTray() const { return m_treeInTray; }
    void SetTreeInTray(bool inTray); // then PlaceTreePanel
    bool TraysAvailable() const { return m_available; }
    void SetTraysAvailable(bool on); // also enables the tray splitter
    int TrayHeight() const;
    void SetTrayHeight(int h);
    bool TrayOpen() const;
    int TreeWidth() const;
    bool TreeOpen() const;
    int RememberedTreeWidth() const { return m_treeWidth; }
    void SetRememberedTreeWidth(int w) { m_treeWidth = w; }
    bool TreeSplitterShown() const { return m_treeSplitterShown; }
    int MessageItemHeight() const;
    // Start margin of the tab strip; leftBarWidths are the bars at the window's left edge
    // that the tab strip runs under (none when it starts right of them).
    int TabMargin(const QList<int> &leftBarWidths = {}) const;

    // ---- commands ----
    void PlaceTreePanel();
    void WinTree();
    void WinMess();
    void WinCloseTray();
    void Panel3Click();
    void CloseTree2Click();
    void TreeinTray1Click();
    void ExpandAll1Click();
    void CollapseAll1Click();
    void IndicatorClick(); // SBMouseDown on panel 0
    // At FormCreate: the tree closed to its strip, its splitter hidden, the tray shut.
    void Narrow();

signals:
    void stateChanged(); // the indicator and the status bar repaint
    void trayClosed(); // WinCloseTray ran: bring the active document forward
    void treePlaced(bool inTray); // check "Tree in Tray", enable "Close Tree", margins
    void treeInTrayToggled(bool inTray); // TreeinTray1Click: SavePanels(1)
    void treeSplitterMoved(); // RxSplitter2PosChanged ran (AdjustTabMargin)

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CloseTreeToStrip();
    void OpenTreeTo(int width);
    void SetTreeWidth(int w);
    void ShowTreeSplitter(bool shown);
    void TraySplitterMoved();
    void TreeSplitterMoved(int pos);
    void BuildPopups();
    void Changed();

    QSplitter *m_split1 = nullptr; // tray splitter
    QWidget *m_upper = nullptr;
    QSplitter *m_side = nullptr; // tree at the side | client
    QFrame *m_panel1 = nullptr;
    QSplitter *m_split2 = nullptr; // tree splitter in the tray
    QWidget *m_panel2 = nullptr;
    TTreeStrip *m_panel3 = nullptr;
    QTreeWidget *m_tv = nullptr;
    TMessageList *m_messBox = nullptr;
    TTrayIndicator *m_indicator = nullptr;
    QMenu *m_treePop = nullptr;
    QMenu *m_messagePop = nullptr;
    QPointer<QWidget> m_client;
    QPointer<QWidget> m_below;
    std::function<int()> m_freeHeight;
    bool m_treeInTray = true;
    bool m_available = false;
    bool m_treeSplitterShown = true;
    int m_treeWidth = 201;
    bool m_snapQueued = false;
};

} // namespace keldo

// A page of the panel strip: a captioned panel that can be folded into a tab or floated.
// The page knows neither the strip nor its floating window: it tells them by signals.
#pragma once

#include <QColor>
#include <QFrame>
#include <QPointer>

class TFloatPanel;

class TMPanel : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QColor TabColor READ TabColor WRITE SetTabColor)
    Q_PROPERTY(QColor TabHighColor READ TabHighColor WRITE SetTabHighColor)
    Q_PROPERTY(QString TabCaption READ TabCaption WRITE SetTabCaption)
    Q_PROPERTY(bool ParentTabColor READ ParentTabColor WRITE SetParentTabColor)
    Q_PROPERTY(bool ArangeButtons READ ArangeButtons WRITE SetArangeButtons)
    Q_PROPERTY(int FloatX READ FloatX WRITE SetFloatX)
    Q_PROPERTY(int FloatY READ FloatY WRITE SetFloatY)
    Q_PROPERTY(bool Floatable READ Floatable WRITE SetFloatable)

public:
    explicit TMPanel(QWidget *parent = nullptr);
    ~TMPanel() override;

    QColor TabColor() const { return m_tabColor; }
    void SetTabColor(const QColor &color);
    QColor TabHighColor() const { return m_tabHighColor; }
    void SetTabHighColor(const QColor &color);
    QString TabCaption() const { return m_tabCaption; }
    void SetTabCaption(const QString &caption);
    bool ParentTabColor() const { return m_parentTabColor; }
    void SetParentTabColor(bool on);
    bool ArangeButtons() const { return m_arangeButtons; }
    void SetArangeButtons(bool on);
    int FloatX() const { return m_floatX; }
    void SetFloatX(int x) { m_floatX = x; }
    int FloatY() const { return m_floatY; }
    void SetFloatY(int y) { m_floatY = y; }
    bool Floatable() const { return m_floatable; }
    void SetFloatable(bool on) { m_floatable = on; }

    // The widget that fills the page (a speed bar). The page takes its natural height.
    // Null clears it; the old content stays a child of the page.
    void SetContent(QWidget *content);
    QWidget *Content() const { return m_content; }

    // Client size of the floating window: the largest right and bottom edge of the children
    // (at least 10 each) plus FloatX and FloatY. Content counts with its natural width.
    QSize FloatSize() const;
    // Puts the visible buttons side by side in one row, leaving room for the grip.
    void ArrangeButtons();

    bool IsFloating() const { return m_floatWindow != nullptr; }
    TFloatPanel *FloatWindow() const { return m_floatWindow; }

signals:
    // The tab's caption or colours changed: the strip lays out and paints again.
    void TabChanged();
    void CaptionChanged(const QString &caption);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    friend class TFloatPanel; // sets and clears m_floatWindow

    QColor m_tabColor;
    QColor m_tabHighColor;
    QString m_tabCaption;
    bool m_parentTabColor = true;
    bool m_arangeButtons = false;
    int m_floatX = 0;
    int m_floatY = 0;
    bool m_floatable = true;
    QPointer<QWidget> m_content;
    TFloatPanel *m_floatWindow = nullptr; // the window clears it when it goes
};

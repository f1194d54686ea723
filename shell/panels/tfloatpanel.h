// The small tool window that holds a page dragged out of the panel strip until it is closed.
#pragma once

#include <QPointer>
#include <QWidget>

class TMPanel;

class TFloatPanel : public QWidget
{
    Q_OBJECT

public:
    // Takes the page out of its strip. The window belongs to the page's window and frees
    // itself when closed; the page then goes back to the strip.
    explicit TFloatPanel(TMPanel *page);
    ~TFloatPanel() override;

    TMPanel *Page() const { return m_page; }
    QWidget *Strip() const { return m_strip; } // where the page came from

signals:
    // The window closed and put the page back into its strip.
    void PageReturned(TMPanel *page);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend class TMPanel;
    void FormClose();

    QPointer<TMPanel> m_page;
    QPointer<QWidget> m_strip;
    int m_homeTop = 0; // where the page stood in the stack
    int m_homeHeight = 0;
    bool m_closed = false;
};

// The customize window of a speed bar: per section, which buttons are shown and in what order.
#pragma once

#include <QDialog>
#include <QPointer>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace keldo
{

class TSpeedBar;

// Not modal. Every change goes to the bar at once; closing the window after a change makes
// the bar send customized().
class TSpeedBarCustomize : public QDialog
{
    Q_OBJECT
public:
    explicit TSpeedBarCustomize(TSpeedBar *bar);
    ~TSpeedBarCustomize() override;

    TSpeedBar *Bar() const { return m_bar; }
    QListWidget *Sections() const { return m_sections; }
    QListWidget *ButtonList() const { return m_buttons; }
    int CurrentSection() const;
    void SelectSection(int section);
    bool Changed() const { return m_changed; }
    // Reads the bar again (its buttons may have changed while the window was open).
    void Refill();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FillButtons();
    void ItemChanged(QListWidgetItem *item);
    void Move(int delta);
    void UpdateMoveButtons();
    void Finish();

    QPointer<TSpeedBar> m_bar;
    QListWidget *m_sections = nullptr;
    QListWidget *m_buttons = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    QPushButton *m_close = nullptr;
    bool m_filling = false;
    bool m_changed = false;
};

} // namespace keldo

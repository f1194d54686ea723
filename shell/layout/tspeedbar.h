// A speed bar: a tool bar of flat buttons grouped in captioned sections, some of them hidden
// until the user shows them in the bar's customize window.
#pragma once

#include "shell/core/barlayout.h"
#include "shell/core/layoutrules.h"

#include <QList>
#include <QPointer>
#include <QToolBar>

class QAction;

namespace keldo
{

class TSpeedBarCustomize;
class TBarGrip;

class TSpeedBar : public QToolBar
{
    Q_OBJECT
public:
    // name: the object name that also names the layout section ("SB1"); title: the bar's
    // caption ("Main"). buttonOffset: the gap between the bar's edge and its buttons.
    TSpeedBar(
        const QString &name, const QString &title, int buttonOffset, QWidget *parent = nullptr);
    ~TSpeedBar() override;

    // ---- sections and buttons ----
    int AddSection(const QString &caption); // its index
    int SectionCount() const { return int(m_sections.size()); }
    QString SectionCaption(int section) const;
    int SectionIndex(const QString &caption) const; // -1 when there is none
    // Puts an action (found later by its object name) at the end of a section. Its hint
    // becomes its text (the caption); an icon from the theme name, or a glyph of glyphText
    // (the caption when empty) when the theme has none or the action has no icon yet.
    QAction *AddButton(int section, QAction *action, const QString &iconName = {},
        bool hidden = false, const QString &glyphText = {});
    // A new action owned by the bar.
    QAction *AddButton(int section, const QString &name, const QString &caption,
        const QString &iconName, bool hidden = false);
    // Takes every button out of a section (actions the bar made are deleted).
    void ClearSection(int section);
    QList<QAction *> SectionButtons(int section) const; // in order, hidden ones too
    QList<QAction *> Buttons() const; // all, section by section
    QAction *Button(const QString &name) const;
    int SectionOf(const QAction *action) const;

    bool IsShown(const QAction *action) const;
    void SetShown(QAction *action, bool shown);
    // The section's buttons in this order; buttons of the section not named keep their
    // relative order after the named ones.
    void SetSectionOrder(int section, const QList<QAction *> &order);

    int ButtonOffset() const { return m_offset; }
    QSize ButtonSize() const; // the size a button takes in the bar

    // ---- layout ----
    TBarEdge Edge() const { return m_edge; }
    void SetEdge(TBarEdge edge) { m_edge = edge; } // kept by the docking
    // The shown buttons with the places they take in the bar, and the bar's size.
    TSpeedBarLayout Layout() const;
    // Shows exactly the listed buttons, in the order of their places; names the bar does
    // not know are skipped. The position is the docking's business.
    void ApplyLayout(const TSpeedBarLayout &layout);

    // ---- customize window and grip ----
    // Opens the customize window (not modal), or raises it when it is open.
    TSpeedBarCustomize *Customize();
    TSpeedBarCustomize *CustomizeWindow() const;
    // The bar's own grip, shown while the bar is not in a main window's tool bar area
    // (there the tool bar's handle does the dragging).
    QWidget *Grip() const;

signals:
    // The user changed which buttons are shown or their order; sent when the customize
    // window closes after a change.
    void customized();
    // The user dragged the bar by its grip and let go at globalPos.
    void gripDropped(const QPoint &globalPos);
    // While dragging by the grip (for a drop indicator).
    void gripDragging(const QPoint &globalPos);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    friend class TSpeedBarCustomize;
    struct Section {
        QString caption;
        QList<QPointer<QAction>> buttons;
        QAction *separator = nullptr;
    };
    void Rebuild();
    void UpdateGrip();
    void Prune();

    QList<Section> m_sections;
    QList<QPointer<QAction>> m_owned; // actions the bar made
    TBarGrip *m_grip = nullptr;
    QAction *m_gripAction = nullptr;
    QPointer<TSpeedBarCustomize> m_customize;
    TBarEdge m_edge = TBarEdge::Top;
    int m_offset = 0;
    bool m_rebuilding = false;
};

} // namespace keldo

// Accessible interfaces of the panel strip: the strip, and one item per handle or tab.
#include "shell/panels/tpanelaccessible.h"

#include "shell/panels/tmpanel.h"
#include "shell/panels/tpanelmanager.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

namespace
{

// Names fall back in steps: a page's non-empty tab caption, then the widget's accessibleName, then
// a number. The number is the position in Panels() plus one, so an unnamed panel at index 0 is
// read as "Panel 1". It follows child order, so dragging a panel to another place in the stack
// does not renumber it.
QString PanelName(TPanelManager *strip, QWidget *panel)
{
    if (auto *page = qobject_cast<TMPanel *>(panel); page && !page->TabCaption().isEmpty())
        return page->TabCaption();
    if (!panel->accessibleName().isEmpty())
        return panel->accessibleName();
    return TPanelManager::tr("Panel %1").arg(strip->Panels().indexOf(panel) + 1);
}

// The handle of a stacked child or the tab of a folded one; pressing it folds or unfolds.
class TPanelItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // Both pointers are held as QPointers because the item can outlive its panel: it stays
    // registered with QAccessible until the strip's interface deletes it.
    TPanelItemAccessible(TPanelManager *strip, QWidget *panel)
        : m_strip(strip)
        , m_panel(panel)
    {
    }

    bool isValid() const override
    {
        // The table is searched on each call, so an item turns invalid as soon as its panel leaves
        // the strip, for instance by floating, even though the widget still exists.
        return m_strip && m_panel && m_strip->StackOrder().contains(m_panel.data());
    }
    // Without a QObject, Qt cannot tie the item's lifetime to one, so the strip's interface has to
    // delete items by id.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        return m_strip ? m_strip->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return m_strip ? QAccessible::queryAccessibleInterface(m_strip.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    // Read live from the strip, so role, description and state follow a fold without the item
    // being replaced.
    bool Folded() const { return m_strip && m_strip->IsFolded(m_panel); }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name:
            return PanelName(m_strip, m_panel);
        case QAccessible::Description:
            return Folded() ? TPanelManager::tr("Tab of a folded panel; press to unfold it")
                            : TPanelManager::tr("Handle of a panel; press to fold it");
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override { }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // A tab is slanted but a client expects a rectangle, so its bounding box is used; the
        // boxes of neighbouring tabs can therefore overlap. childAt() relies on HitTest() instead,
        // which knows the slant.
        const QRect r
            = Folded() ? m_strip->TabPolygon(m_panel).boundingRect() : m_strip->HandleRect(m_panel);
        return QRect(m_strip->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override
    {
        // A role the accessibility bus knows: it maps a grip to "unknown". The handle folds
        // its panel when pressed, as a button does.
        return Folded() ? QAccessible::PageTab : QAccessible::Button;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        // Tested first because the states below dereference the strip.
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.expandable = true;
        s.expanded = !Folded();
        s.collapsed = Folded();
        s.hotTracked = m_strip->HotPanel() == m_panel;
        s.invisible = !m_strip->isVisible();
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast is needed because the action interface is a second base class with its own
        // address inside the object.
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }
    QStringList actionNames() const override { return { pressAction() }; }
    void doAction(const QString &actionName) override
    {
        if (actionName != pressAction() || !isValid())
            return;
        // One action serves both directions, chosen by the state at the moment of the press. Both
        // calls ask the panel action handler first, as a mouse click does, so a press may change
        // nothing.
        if (Folded())
            m_strip->UnfoldPanel(m_panel);
        else
            m_strip->FoldPanel(m_panel);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    QWidget *Panel() const { return m_panel; }

private:
    QPointer<TPanelManager> m_strip;
    QPointer<QWidget> m_panel;
};

// The strip: its child panels first, then one item per handle or tab in stack order.
class TPanelStripAccessible : public QAccessibleWidget
{
public:
    explicit TPanelStripAccessible(QWidget *w)
        : QAccessibleWidget(w, QAccessible::Pane)
    {
    }
    ~TPanelStripAccessible() override
    {
        // The items were registered by child() and have no owner object, so they are released here
        // through their ids.
        for (QAccessible::Id id : std::as_const(m_items))
            QAccessible::deleteAccessibleInterface(id);
    }

    TPanelManager *Strip() const { return static_cast<TPanelManager *>(widget()); }

    int childCount() const override
    {
        // With two children from the base class and two table entries the count is 4: indexes 0
        // and 1 are the widgets, 2 and 3 their handles or tabs.
        return QAccessibleWidget::childCount() + Strip()->StackOrder().size();
    }

    QAccessibleInterface *child(int index) const override
    {
        const int base = QAccessibleWidget::childCount();
        if (index < base)
            return QAccessibleWidget::child(index);
        // value() gives null past the end of the list, so an index that is too large ends at the
        // check below.
        QWidget *panel = Strip()->StackOrder().value(index - base);
        if (!panel)
            return nullptr;
        // Items are made on demand and kept, so that a client asking again gets the same interface
        // and id.
        auto found = m_items.constFind(panel);
        if (found != m_items.cend()) {
            auto *item
                = static_cast<TPanelItemAccessible *>(QAccessible::accessibleInterface(*found));
            if (item && item->Panel() == panel)
                return item;
            // A new panel at the address of a deleted one.
            QAccessible::deleteAccessibleInterface(*found);
            // Removed after the deletion, because remove() invalidates the iterator that the
            // deletion reads.
            m_items.remove(panel);
        }
        auto *item = new TPanelItemAccessible(Strip(), panel);
        m_items.insert(panel, QAccessible::registerAccessibleInterface(item));
        return item;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const int base = QAccessibleWidget::childCount();
        if (auto *item = dynamic_cast<const TPanelItemAccessible *>(child)) {
            // The inverse of child(): with a base of 3, the item second in stack order is child 4.
            // An item whose panel has left the table gives -1.
            const int at = Strip()->StackOrder().indexOf(item->Panel());
            return at < 0 ? -1 : base + at;
        }
        return QAccessibleWidget::indexOfChild(child);
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        TPanelManager *strip = Strip();
        const QPoint local = strip->mapFromGlobal(QPoint(x, y));
        // HitTest() answers with an index in child order, while items are numbered in stack order,
        // so the panel pointer is used to translate. Passing false keeps a mere query from folding
        // anything.
        const int index = strip->HitTest(local.x(), local.y(), false);
        if (index >= 0) {
            QWidget *panel = strip->Panels().value(index);
            const int at = strip->StackOrder().indexOf(panel);
            if (at >= 0)
                return child(QAccessibleWidget::childCount() + at);
        }
        return QAccessibleWidget::childAt(x, y);
    }

    QString text(QAccessible::Text t) const override
    {
        QString s = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && s.isEmpty())
            s = TPanelManager::tr("Panel strip");
        return s;
    }

private:
    mutable QHash<QWidget *, QAccessible::Id> m_items;
};

QAccessibleInterface *PanelStripFactory(const QString &className, QObject *object)
{
    // Qt tries the class names up the inheritance chain, so a subclass of the strip is matched
    // too. Returning null lets Qt go on to other factories.
    if (className == QLatin1String("TPanelManager") && object && object->isWidgetType())
        return new TPanelStripAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void InstallPanelStripAccessibility()
{
    static bool installed = false;
    // Each strip's constructor calls this; the flag lets the first call alone register the
    // factory.
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(PanelStripFactory);
}

void NotifyPanelStripChanged(TPanelManager *strip)
{
    // Relayout() calls this at its end, so the event is skipped when no assistive client is
    // listening.
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(strip, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}

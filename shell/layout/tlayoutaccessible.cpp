// Accessible interfaces of the bar grip (a separator that is dragged) and the tray indicator (a
// button that opens and closes the tray).
#include "shell/layout/tlayoutaccessible.h"

#include "shell/layout/ttray.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace keldo
{

namespace
{

    class TGripAccessible final : public QAccessibleWidget
    {
    public:
        // The bus knows no grip (it says "unknown"); the grip sets the bar apart and is
        // dragged, so it is read as a separator with what it does in its description.
        explicit TGripAccessible(QWidget *w)
            : QAccessibleWidget(w, QAccessible::Separator)
        {
        }

        QString text(QAccessible::Text t) const override
        {
            if (t == QAccessible::Description)
                return QStringLiteral("Grip of the bar: drag it to another edge");
            return QAccessibleWidget::text(t);
        }
    };

    class TIndicatorAccessible final : public QAccessibleWidget
    {
    public:
        explicit TIndicatorAccessible(QWidget *w)
            : QAccessibleWidget(w, QAccessible::Button)
        {
        }

        QString text(QAccessible::Text t) const override
        {
            auto *ind = static_cast<TTrayIndicator *>(widget());
            if (t == QAccessible::Value || t == QAccessible::Description)
                return ind->StateText();
            return QAccessibleWidget::text(t);
        }

        QAccessible::State state() const override
        {
            QAccessible::State s = QAccessibleWidget::state();
            auto *ind = static_cast<TTrayIndicator *>(widget());
            s.disabled = !ind->Active();
            s.pressed = ind->TrayIsOpen();
            return s;
        }

        QStringList actionNames() const override
        {
            return QStringList { pressAction() } + QAccessibleWidget::actionNames();
        }

        void doAction(const QString &name) override
        {
            if (name == pressAction())
                static_cast<TTrayIndicator *>(widget())->Click();
            else
                QAccessibleWidget::doAction(name);
        }
    };

    QAccessibleInterface *Factory(const QString &className, QObject *object)
    {
        if (!object || !object->isWidgetType())
            return nullptr;
        auto *w = static_cast<QWidget *>(object);
        if (className == QLatin1String("keldo::TBarGrip"))
            return new TGripAccessible(w);
        if (className == QLatin1String("keldo::TTrayIndicator"))
            return new TIndicatorAccessible(w);
        return nullptr;
    }

} // namespace

void InstallLayoutAccessibility()
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(Factory);
    }
}

} // namespace keldo

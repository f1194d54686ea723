// Accessible interfaces of the bar grip (a grip) and the tray indicator (a button that opens
// and closes the tray).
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
        explicit TGripAccessible(QWidget *w)
            : QAccessibleWidget(w, QAccessible::Grip)
        {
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

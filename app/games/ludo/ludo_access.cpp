// The accessible buttons of the ludo screens.
#include "games/ludo/ludo_access.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace kavo::ludo {
namespace {

// Marks widgets as accessible buttons through a dynamic property. setLudoButtonAccess installs the
// factory on its first call and sets or clears the mark; when Qt asks for a widget's accessible
// object, the factory answers only where the mark is true. A press from assistive technology then
// runs the widget's own press(), so it takes the same path as the part's other input.
constexpr const char* kButtonMarker = "ludoButton";

class LudoButtonAccessible final : public QAccessibleWidget {
public:
    explicit LudoButtonAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) return widget()->accessibleName();
        return QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action != pressAction() || !widget()->isEnabled()) return;
        // LudoPressable is unrelated to QWidget, so a cross cast is needed; a marked widget
        // without that base ignores the action.
        if (auto* pressable = dynamic_cast<LudoPressable*>(widget())) pressable->press();
    }
};

QAccessibleInterface* ludoButtonFactory(const QString&, QObject* object)
{
    // Null tells Qt that this factory does not handle the object, which leaves it to the other
    // factories.
    if (object == nullptr || !object->isWidgetType() || !object->property(kButtonMarker).toBool()) return nullptr;
    return new LudoButtonAccessible(static_cast<QWidget*>(object));
}

} // namespace

void setLudoButtonAccess(QWidget* widget, bool button)
{
    // Qt keeps accessibility factories for the whole process: this one is installed once.
    static const bool installed = [] {
        QAccessible::installFactory(ludoButtonFactory);
        return true;
    }();
    (void)installed;
    widget->setProperty(kButtonMarker, button);
}

} // namespace kavo::ludo

/*
 * Marks a widget with a dynamic property and gives Qt an accessible interface for any widget that
 * carries the mark, so a cell needs no subclass of its own. The factory is asked about objects of
 * the whole process and answers null for unmarked ones, which leaves them to Qt's other factories.
 */
#include "games/classic/classic_cell_access.h"

#include <QAbstractButton>
#include <QAccessibleWidget>

namespace kavo {

namespace {

constexpr const char* kMarker = "classicCell";

class ClassicCellAccessible final : public QAccessibleWidget {
public:
    explicit ClassicCellAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) return widget()->accessibleName();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        // Read anew at each query, so setting the property is enough for the next answer; nothing
        // here sends a change event.
        state.selected = widget()->property(kClassicCellSelected).toBool();
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == pressAction() && widget()->isEnabled())
            if (auto* button = qobject_cast<QAbstractButton*>(widget())) button->click();
    }
};

QAccessibleInterface* cellFactory(const QString&, QObject* object)
{
    // Qt keeps the interface it gets for an object, so a cell has to be marked before it is first
    // asked about.
    if (object == nullptr || !object->isWidgetType() || !object->property(kMarker).toBool()) return nullptr;
    return new ClassicCellAccessible(static_cast<QWidget*>(object));
}

} // namespace

void useClassicCellAccess(QWidget* cell)
{
    // Qt keeps accessibility factories for the whole process: the cells' one is installed once.
    static const bool installed = [] {
        QAccessible::installFactory(cellFactory);
        return true;
    }();
    (void)installed;
    cell->setProperty(kMarker, true);
}

} // namespace kavo

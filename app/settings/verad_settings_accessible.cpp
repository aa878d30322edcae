// The accessible face of the settings views.
#include "settings/verad_settings_accessible.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace kavo {
namespace {

// Presents a settings widget to assistive technology through its node: role, name, description,
// state and press come from the node, and the rest falls back to the plain widget interface. The
// factory below creates one for each widget that is also a node. Nothing is cached, so each query
// reads the node's current values.
class NodeAccessible final : public QAccessibleWidget {
public:
    NodeAccessible(QWidget* widget, VeradSettingsNode* node)
        : QAccessibleWidget(widget, node->accessibleRole()), node_(node)
    {
    }

    QAccessible::Role role() const override { return node_->accessibleRole(); }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) return node_->accessibleText();
        if (t == QAccessible::Description) return node_->accessibleDetail();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const QAccessible::State own = node_->accessibleState();
        s.checkable = own.checkable;
        s.checked = own.checked;
        s.selected = own.selected;
        s.selectable = own.selectable;
        // A node can add the disabled state but cannot clear the one its widget reports; the four
        // flags above replace the widget's.
        s.disabled = own.disabled || s.disabled;
        return s;
    }
    // This count, child() and indexOfChild() must agree on merging, or a reader could reach a
    // child the count denies.
    int childCount() const override { return node_->accessibleMerged() ? 0 : QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override
    {
        return node_->accessibleMerged() ? nullptr : QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return node_->accessibleMerged() ? -1 : QAccessibleWidget::indexOfChild(child);
    }
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (node_->pressable()) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && node_->pressable()) node_->press();
        else QAccessibleWidget::doAction(name);
    }

private:
    VeradSettingsNode* node_;
};

} // namespace

void installVeradSettingsAccessible()
{
    // The static's initialiser runs once, so later calls add no second factory.
    static const bool installed = [] {
        QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
            auto* widget = qobject_cast<QWidget*>(object);
            // The node type is no QObject, hence the dynamic_cast across the widget's bases.
            // Returning null leaves the object to other factories.
            if (auto* node = dynamic_cast<VeradSettingsNode*>(object); node != nullptr && widget != nullptr)
                return new NodeAccessible(widget, node);
            return nullptr;
        });
        return true;
    }();
    (void)installed;
}

} // namespace kavo

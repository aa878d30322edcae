// How a settings view reads out: one accessible node with a role, a name, a description and a state,
// merged (its child controls hidden) or a container of them, and a press action when it can be tapped.
#pragma once

#include <QAccessible>
#include <QString>

namespace kavo {

class VeradSettingsNode {
public:
    virtual ~VeradSettingsNode() = default;
    [[nodiscard]] virtual QAccessible::Role accessibleRole() const = 0;
    [[nodiscard]] virtual QString accessibleText() const = 0;
    [[nodiscard]] virtual QString accessibleDetail() const { return {}; }
    [[nodiscard]] virtual QAccessible::State accessibleState() const { return {}; }
    // A merged node shows none of its child widgets.
    [[nodiscard]] virtual bool accessibleMerged() const { return true; }
    [[nodiscard]] virtual bool pressable() const { return false; }
    virtual void press() {}
};

// Installs the one factory that reads settings views as their nodes (again does nothing).
void installVeradSettingsAccessible();

} // namespace kavo

// The settings tab's scope around the settings home: which destination the pane beside the list shows,
// and how a row opens a destination (the tab decides between the pane and a pushed page).
#pragma once

#include "settings/verad_settings_destinations.h"
#include "verad/verad_scope.h"

#include <functional>
#include <optional>

namespace kavo {

class VeradSettingsNavigation final : public VeradScope {
    Q_OBJECT
public:
    VeradSettingsNavigation(QWidget* host, std::function<void(VeradSettingsDestination)> open);

    [[nodiscard]] std::optional<VeradSettingsDestination> current() const { return current_; }
    // Tells the home when it differs.
    void setCurrent(std::optional<VeradSettingsDestination> current);
    void open(VeradSettingsDestination destination) const;

    [[nodiscard]] static VeradSettingsNavigation* maybeOf(const QObject* context);

private:
    std::function<void(VeradSettingsDestination)> open_;
    std::optional<VeradSettingsDestination> current_;
};

} // namespace kavo

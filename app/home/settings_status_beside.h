// The mark of the settings detail pane on a wide window, which shows the status line beside itself: a
// state page inside it leaves its own status line out. The settings tab places it on the pane; it holds
// no data and tells nobody when it comes or goes.
#pragma once

#include "verad/verad_scope.h"

namespace kavo {

class SettingsStatusBeside final : public VeradScope {
    Q_OBJECT
public:
    // Marks the host and everything below it.
    explicit SettingsStatusBeside(QWidget* host);

    // The context stands in a marked pane.
    [[nodiscard]] static bool of(const QObject* context);
};

} // namespace kavo

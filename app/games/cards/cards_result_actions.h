// The row of actions under a card table's result: keep watching (a spectator's), back, and the rematch.
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QHBoxLayout;
class QWidget;

namespace kavo::cards {

struct CardsResultActions {
    QString prefix; // the buttons' names: "<prefix>watch", "<prefix>back", "<prefix>rematch"
    std::optional<QString> watch;
    QString back;
    std::optional<QString> rematch;
    bool rematchEnabled = false;
    // At least 50 high, named by their text and reached by Tab; the watch button without its icon.
    bool tall = false;
};

// Watching closes the sheet, back closes it and leaves, the rematch asks for one. The buttons are the
// card's children; the row is the caller's to place.
[[nodiscard]] QHBoxLayout* cardsResultActions(const CardsResultActions& actions, std::function<void()> onClose,
                                             std::function<void()> onLeave, std::function<void()> onRematch, QWidget* card);

} // namespace kavo::cards

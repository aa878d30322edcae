// The ludo table's own switch kept in the preferences: quick move (a tap on a movable plane moves it at
// once instead of showing where it lands first), and the settings sheet that switches it with the game
// sounds and vibration.
#pragma once

#include "games/shell/game_switch_settings.h"

#include <QCoro/QCoroTask>

class QWidget;

namespace kavo {
class GameFeedback;
} // namespace kavo

namespace kavo::ludo {

class LudoSettings final : public GameSwitchSettings {
    Q_OBJECT
public:
    explicit LudoSettings(GameAiRecord::StoreOpener store, QObject* parent = nullptr);

    [[nodiscard]] bool quickMove() const { return value(0); }
    // Tells the listeners first, then writes; a failed write keeps the value for this process.
    void setQuickMove(bool on) { set(0, on); }
};

// Quick move, then the game sounds and vibration; the card redraws on either notifier.
QCoro::Task<void> showLudoSettings(QWidget* context, GameFeedback& feedback, LudoSettings& settings);

} // namespace kavo::ludo

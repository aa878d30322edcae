// The draughts boards' three switches kept in the preferences (movable pieces shown, moves confirmed,
// square names), shared by the page against the computer and the online view, and their settings sheet.
#pragma once

#include "games/shell/game_switch_settings.h"

#include <QCoro/QCoroTask>

class QWidget;

namespace kavo {
class GameFeedback;
}

namespace kavo::draughts {

class DraughtsSettings final : public GameSwitchSettings {
    Q_OBJECT
public:
    explicit DraughtsSettings(GameAiRecord::StoreOpener store, QObject* parent = nullptr);

    [[nodiscard]] bool showHints() const { return value(0); }
    [[nodiscard]] bool confirmMoves() const { return value(1); }
    [[nodiscard]] bool showNames() const { return value(2); }
    void setShowHints(bool on) { set(0, on); }
    void setConfirmMoves(bool on) { set(1, on); }
    void setShowNames(bool on) { set(2, on); }
};

// The sheet: the three switches, then sound and vibration.
QCoro::Task<void> showDraughtsSettings(QWidget* context, GameFeedback& feedback, DraughtsSettings& settings);

} // namespace kavo::draughts

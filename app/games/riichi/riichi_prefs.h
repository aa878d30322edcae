// The two riichi table preferences: discard with one tap ("games.riichi.tap_once") and show the tenpai
// hints ("games.riichi.hints"), both on when absent, as one switch table. A change is told to the
// listeners before it is written; a store that cannot be opened or written keeps the values in memory.
// Also the settings sheet: the discard mode on two segments, then the hints, game sounds and vibration.
#pragma once

#include "games/shell/game_switch_settings.h"

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

namespace kavo {
class GameFeedback;
}

namespace kavo::riichi {

inline const QString kRiichiTapOnceKey = QStringLiteral("games.riichi.tap_once");
inline const QString kRiichiHintsKey = QStringLiteral("games.riichi.hints");

class RiichiPrefs final : public GameSwitchSettings {
    Q_OBJECT
public:
    using StoreOpener = GameAiRecord::StoreOpener;

    explicit RiichiPrefs(StoreOpener store = {}, QObject* parent = nullptr);

    void setTapOnce(bool on) { set(0, on); }
    void setHints(bool on) { set(1, on); }
    [[nodiscard]] bool tapOnce() const { return value(0); }
    [[nodiscard]] bool hints() const { return value(1); }
};

// "Discarding" with its two segments (one tap, or select then confirm), the tenpai hints, then the game
// sounds and vibration; the card follows the feedback's and the preferences' changes.
QCoro::Task<void> showRiichiSettings(QWidget* context, GameFeedback& feedback, RiichiPrefs& prefs);

} // namespace kavo::riichi

// The switches of a stone board (go, hex): confirm a stone before it is placed, show the coordinates, and
// the first-play tip seen, kept under "games.<game>.confirm", "games.<game>.coords" and
// "games.<game>.tip_seen" (on, on and off at first).
#pragma once

#include "games/shell/game_switch_settings.h"

#include <QString>

#include <utility>

namespace kavo {

class BoardStoneSettings : public GameSwitchSettings {
    Q_OBJECT
public:
    [[nodiscard]] bool confirmMoves() const { return value(0); }
    [[nodiscard]] bool coordinates() const { return value(1); }
    [[nodiscard]] bool tipSeen() const { return value(2); }
    void setConfirmMoves(bool on) { set(0, on); }
    void setCoordinates(bool on) { set(1, on); }
    void markTipSeen() { set(2, true); }

protected:
    // game: the game's name in the keys ("go", "hex").
    BoardStoneSettings(const QString& game, GameAiRecord::StoreOpener store, QObject* parent);
};

// The switches of the game named Game in the keys.
template <const char* Game>
class BoardStoneSettingsOf final : public BoardStoneSettings {
public:
    explicit BoardStoneSettingsOf(GameAiRecord::StoreOpener store, QObject* parent = nullptr)
        : BoardStoneSettings(QString::fromLatin1(Game), std::move(store), parent)
    {
    }
};

} // namespace kavo

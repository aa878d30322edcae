// The observers of room snapshots: every snapshot the room page receives (a load or an action's reply) is
// handed to each registered observer, so features above the room page (the games in conversations, with
// their ledger and result cards) follow rooms without the room page including them.
#pragma once

#include "base/json.h"
#include "games/shell/game_registry.h"

#include <functional>

namespace kavo {

class AppState;

// Sees one room snapshot, exactly as the server sent it. Its failures are its own: the room page goes on.
using GameRoomObserver = std::function<void(AppState& state, const Json& room)>;

class GameRoomObservers final {
public:
    // Registers the observer under a name, replacing one already there.
    void add(const QString& name, GameRoomObserver observer) { observers_.add(name, std::move(observer)); }
    void remove(const QString& name) { observers_.remove(name); }
    void clear() { observers_.clear(); }
    [[nodiscard]] QStringList names() const { return observers_.keys(); }

    // Hands the snapshot to every observer in the order they were registered; one that throws is passed
    // over and the rest still see the snapshot. With no observer it does nothing.
    void notify(AppState& state, const Json& room) const;

private:
    GameRegistry<GameRoomObserver> observers_;
};

} // namespace kavo

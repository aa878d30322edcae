// The registry that passes room snapshots along.
#include "games/shell/game_registries.h"

#include "games/shell/game_room_observers.h"

#include <QDebug>

#include <exception>

namespace kavo {

void GameRoomObservers::notify(AppState& state, const Json& room) const
{
    // Copied first, so an observer that registers or removes another does not disturb the walk.
    const QStringList names = observers_.keys();
    for (const QString& name : names) {
        const GameRoomObserver* found = observers_.find(name);
        if (found == nullptr || !*found) continue;
        const GameRoomObserver observer = *found; // the registry may change while it runs
        try {
            observer(state, room);
        } catch (const std::exception& error) {
            // One observer's failure must not keep the room page or the other observers from the room.
            qWarning().noquote() << "room observer" << name << "failed:" << error.what();
        }
    }
}

} // namespace kavo

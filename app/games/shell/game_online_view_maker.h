// A game's online view under its id in the registry: each room gets one made from its contract and a copy of
// the game's services.
#pragma once

#include "games/shell/game_online_views.h"

#include <QString>

#include <utility>

namespace kavo {

template <class View, class Services>
void addGameOnlineView(GameOnlineViews& views, const QString& id, Services services)
{
    views.add(id, [services = std::move(services)](const GameOnlineContract& contract, QWidget* parent) -> GameOnlineView* {
        return new View(contract, services, parent);
    });
}

} // namespace kavo

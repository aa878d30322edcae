// What match-3 makes known to the hall and the room page: the level map as the solo page of its card, the
// challenge room's screen, the rules sheet and the cover.
#pragma once

#include "games/match3/match3_solo.h"

namespace kavo {
class GameServices;
}

namespace kavo::match3 {

struct Match3Services {
    // The installation's preferences, where the solo progress and a challenge's try in progress are kept.
    Match3ProgressBook::Store store;
    // A fresh seed per try; unseeded by default.
    Match3Solo::Seeds seeds;
    QString packResource = QString::fromLatin1(kMatch3LevelPackResource);
};

// The solo road lives as long as the registries; its pack and progress are read once per run.
void registerMatch3Game(GameServices& games, Match3Services services);

} // namespace kavo::match3

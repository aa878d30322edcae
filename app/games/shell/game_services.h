// What the games of one installation share: every registry through which a game makes itself known to
// the hall, the room page and the covers, the observers of room snapshots, and the one game feedback
// with its switches. The games module owns it; screens reach it through their state.
#pragma once

#include "base/worker_pools.h"
#include "games/shell/game_cover_art.h"
#include "games/shell/game_family.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_online_views.h"
#include "games/shell/game_registries.h"
#include "games/shell/game_room_observers.h"

#include <memory>

namespace kavo {

class AppState;
class Clock;
class GameCallPort;

// What one game id finds in the registries, asked the same way by the hall, the room page and the games
// in conversations: a family's pieces under the family's first id, with what the id sets of them.
struct GamePieces {
    GameFamilyMember game;
    const GameHallEntry* hallEntry = nullptr;
    const GameRulesSheet* rulesSheet = nullptr;
    const GameOnlineViewFactory* onlineView = nullptr;
    const GamePreStartPanel* preStartPanel = nullptr;
    const GameComputerSeat* computerSeat = nullptr;
};

class GameServices final {
public:
    // The games run on the clock and their computers on the program's pools; the feedback plays through the
    // player (none: the silent one of this system).
    GameServices(Clock& clock, WorkerPools& workers, std::shared_ptr<GameSoundPlayer> player = nullptr);
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    // The games' clock: the installation's, or a test's virtual one. Every game's timing reads it.
    Clock& clock;
    // The program's worker pools: the computer opponents and the games' heavy reading run on them.
    WorkerPools& workers;

    // The pieces registered for the id (each none when its game did not register one).
    [[nodiscard]] GamePieces piecesOf(const QString& gameId) const;

    GameHallEntries hallEntries;
    GameRulesSheets rulesSheets;
    GameOnlineViews onlineViews;
    GamePreStartPanels preStartPanels;
    GameComputerSeats computerSeats;
    GameClassicStages classicStages;
    GameRoomObservers roomObservers;
    GameCoverArts coverArts;
    // The shared feedback: the game sound and vibration switches, kept in the installation's preferences.
    GameFeedback feedback;
    // The second player of the room cues that sound without a haptic.
    MethodChannelGameSoundPlayer soundOnly;
    // The calls as the room's video button and its cues see them; the root links them (tests script
    // them); none: no call ever.
    std::shared_ptr<GameCallPort> calls;
};

// The games of the state's installation; none before the games module is installed and after it went.
[[nodiscard]] GameServices* gameServicesOf(const AppState& state);
// Its covers, for veradGameArtFor; none without the module.
[[nodiscard]] const GameCoverArts* gameCoverArtsOf(const AppState& state);

} // namespace kavo

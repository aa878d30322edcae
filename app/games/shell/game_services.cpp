/*
 * Gathers what a game has registered under its family's key, and gives screens access to the
 * shared services through the application state.
 */
#include "games/shell/game_services.h"

#include "session/app_state.h"

namespace kavo {

// An empty player is replaced here, so the feedback is constructed with a player in either case.
GameServices::GameServices(Clock& clock, WorkerPools& workers, std::shared_ptr<GameSoundPlayer> player)
    : clock(clock), workers(workers), feedback(clock, player ? std::move(player) : std::make_shared<MethodChannelGameSoundPlayer>())
{
}

GamePieces GameServices::piecesOf(const QString& gameId) const
{
    GamePieces pieces{gameFamilyMember(gameId)};
    // The lookups below use the family's key, not gameId. It refers into pieces.game, which must
    // stay unchanged until they are done.
    const QString& key = pieces.game.piece;
    pieces.hallEntry = hallEntries.find(key);
    pieces.rulesSheet = rulesSheets.find(key);
    pieces.onlineView = onlineViews.find(key);
    pieces.preStartPanel = preStartPanels.find(key);
    pieces.computerSeat = computerSeats.find(key);
    return pieces;
}

GameServices* gameServicesOf(const AppState& state)
{
    return state.features().games;
}

const GameCoverArts* gameCoverArtsOf(const AppState& state)
{
    const GameServices* games = gameServicesOf(state);
    return games != nullptr ? &games->coverArts : nullptr;
}

} // namespace kavo

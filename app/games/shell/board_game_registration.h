// What a two-player board game makes known under its id: the hall's page against the computer with the
// line under it telling the game's levels, the rules sheet and the room page's online view.
#pragma once

#include "games/shell/board_room_frame.h"
#include "games/shell/game_ai_description.h"
#include "games/shell/game_ai_page.h"
#include "games/shell/game_ai_record.h"
#include "games/shell/game_registries.h"
#include "games/shell/game_services.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <utility>

class QWidget;

namespace kavo {

class GameOnlineViews;

// The hall's line under "vs computer": "<n> levels · works offline", n the last of the game's levels.
[[nodiscard]] std::function<QString(QWidget* context)> gameAiLevelsSubtitle(GameAiLevelRange levels);

// The pages' services on the installation's feedback, clock and worker pools where they name none. Services: the
// template's GameAiServices or a game's own (GameOwnAiServices), with feedback, clock and store.
template <class Services>
[[nodiscard]] Services boardGameServices(GameServices& games, Services services)
{
    if (services.feedback == nullptr) services.feedback = &games.feedback;
    if (services.clock == nullptr) services.clock = &games.clock;
    if (services.workers == nullptr) services.workers = &games.workers;
    return services;
}

// The pages' services of a game that brings only the store of its records.
template <class Services>
[[nodiscard]] Services boardGameServicesOn(GameServices& games, GameAiRecord::StoreOpener store)
{
    Services services;
    services.store = std::move(store);
    return boardGameServices(games, std::move(services));
}

// The room frame's share of the pages' services.
template <class Services>
[[nodiscard]] BoardRoomFrame::Services boardRoomServices(const Services& services)
{
    return BoardRoomFrame::Services{services.feedback, services.store, services.clock, services.workers};
}

// The hall entry that opens the page against the computer, with the levels line; a game with a sheet
// of its own (variants, extras) adds to it.
template <class Services>
[[nodiscard]] GameHallEntry boardComputerEntry(Services services, std::function<QCoro::Task<void>(QWidget*, Services)> open,
                                               GameAiLevelRange levels)
{
    GameHallEntry entry;
    entry.computerPage = [services = std::move(services), open = std::move(open)](QWidget* context, const Json&) {
        (void)open(context, services);
    };
    entry.computerSubtitle = gameAiLevelsSubtitle(levels);
    return entry;
}

template <class Services>
struct BoardGameRegistrationOf {
    QString id;
    std::function<QCoro::Task<void>(QWidget* context, Services services)> openComputer;
    std::function<QCoro::Task<void>(QWidget* context)> showRules;
    std::function<void(GameOnlineViews& views, BoardRoomFrame::Services services)> registerOnlineView;
    GameAiLevelRange levels; // the description's
};

using BoardGameRegistration = BoardGameRegistrationOf<GameAiServices>;

// Registers the game's pieces; the pages play on the installation's feedback and clock unless the
// services name others.
template <class Services>
void registerBoardGame(GameServices& games, Services services, BoardGameRegistrationOf<Services> game)
{
    services = boardGameServices(games, std::move(services));
    games.hallEntries.add(game.id, boardComputerEntry(services, std::move(game.openComputer), game.levels));
    games.rulesSheets.add(game.id, [show = std::move(game.showRules)](QWidget* context, GameRulesRequest) { return show(context); });
    game.registerOnlineView(games.onlineViews, boardRoomServices(services));
}

} // namespace kavo

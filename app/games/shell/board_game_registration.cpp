// A board game's registration.
#include "games/shell/board_game_registration.h"

#include "games/shell/game_services.h"

namespace kavo {

void registerBoardGame(GameServices& games, GameAiServices services, BoardGameRegistration game)
{
    if (services.feedback == nullptr) services.feedback = &games.feedback;
    if (services.clock == nullptr) services.clock = &games.clock;
    GameHallEntry entry;
    entry.computerPage = [services, open = game.openComputer](QWidget* context, const Json&) { (void)open(context, services); };
    games.hallEntries.add(game.id, std::move(entry));
    games.rulesSheets.add(game.id, [show = game.showRules](QWidget* context, GameRulesRequest) { return show(context); });
    game.registerOnlineView(games.onlineViews, BoardRoomFrame::Services{services.feedback, services.store, services.clock});
}

} // namespace kavo

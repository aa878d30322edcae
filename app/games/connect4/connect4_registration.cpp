// The connect four registration.
#include "games/connect4/connect4_registration.h"

#include "games/connect4/connect4_ai_page.h"
#include "games/connect4/connect4_online_view.h"
#include "games/connect4/connect4_rules_sheet.h"
#include "games/shell/board_game_registration.h"

namespace kavo::connect4 {

// Builds the services for the page against the computer around the moved store opener, then passes
// them on with the game's id, its page, rules and online view hooks and the computer's levels.
void registerConnect4Game(GameServices& games, GameAiRecord::StoreOpener store)
{
    registerBoardGame(games, boardGameServicesOn<Connect4AiServices>(games, std::move(store)),
                      {QStringLiteral("connect_four"), openConnect4Ai, showConnect4Rules, registerConnect4OnlineView, connect4AiDescription().levels});
}

} // namespace kavo::connect4

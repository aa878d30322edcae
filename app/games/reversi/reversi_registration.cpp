// The reversi registration.
#include "games/reversi/reversi_registration.h"

#include "games/reversi/reversi_ai_page.h"
#include "games/reversi/reversi_online_view.h"
#include "games/reversi/reversi_rules_sheet.h"
#include "games/shell/board_game_registration.h"

namespace kavo::reversi {

// Hands registerBoardGame what it needs in one bundle: the game id, the functions for the computer
// page, the rules and the online view, and the computer's levels.
void registerReversiGame(GameServices& games, GameAiRecord::StoreOpener store)
{
    registerBoardGame(games, boardGameServicesOn<ReversiAiServices>(games, std::move(store)),
                      {QStringLiteral("reversi"), openReversiAi, showReversiRules, registerReversiOnlineView, reversiAiDescription().levels});
}

} // namespace kavo::reversi

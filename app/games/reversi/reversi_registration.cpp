// The reversi registration.
#include "games/reversi/reversi_registration.h"

#include "games/reversi/reversi_ai_page.h"
#include "games/reversi/reversi_online_view.h"
#include "games/reversi/reversi_rules_sheet.h"
#include "games/shell/board_game_registration.h"

namespace kavo::reversi {

void registerReversiGame(GameServices& games, GameAiRecord::StoreOpener store)
{
    ReversiAiServices services;
    services.store = std::move(store);
    registerBoardGame(games, std::move(services),
                      {QStringLiteral("reversi"), openReversiAi, showReversiRules, registerReversiOnlineView, reversiAiDescription().levels});
}

} // namespace kavo::reversi

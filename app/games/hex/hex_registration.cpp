// The hex registration.
#include "games/hex/hex_registration.h"

#include "games/hex/hex_ai_page.h"
#include "games/hex/hex_online_view.h"
#include "games/hex/hex_rules_sheet.h"
#include "games/shell/board_game_registration.h"

namespace kavo::hex {

// Derives the hex AI services from the shared game services and the moved-in store opener, then
// registers the AI page, rules sheet, online view and levels together under the one key "hex".
void registerHexGame(GameServices& games, GameAiRecord::StoreOpener store)
{
    registerBoardGame(games, boardGameServicesOn<HexAiServices>(games, std::move(store)),
                      {QStringLiteral("hex"), openHexAi, showHexRules, registerHexOnlineView, hexAiDescription().levels});
}

} // namespace kavo::hex

// The draughts registration.
#include "games/draughts/draughts_registration.h"

#include "games/draughts/draughts_ai_page.h"
#include "games/draughts/draughts_online_view.h"
#include "games/draughts/draughts_rules_sheet.h"
#include "games/shell/board_game_registration.h"

namespace kavo::draughts {

void registerDraughtsGame(GameServices& games, GameAiRecord::StoreOpener store)
{
    // One sheet for the family: the hall's card and the room page hand the variant of their id.
    games.rulesSheets.add(QStringLiteral("draughts_10"), [](QWidget* context, GameRulesRequest request) {
        return showDraughtsRules(context, request.game.variant.value_or(draughtsVariantForGameId(request.game.gameId.toStdString())));
    });
    const DraughtsAiServices services = boardGameServicesOn<DraughtsAiServices>(games, std::move(store));
    // One entry for the four ids: the set-up sheet holds the variant, the time-control sheet lists them.
    GameHallEntry entry = boardComputerEntry<DraughtsAiServices>(services, openDraughtsAi, draughtsAiDescription().levels);
    entry.variants = draughtsVariants(nullptr);
    games.hallEntries.add(QStringLiteral("draughts_10"), entry);
    // One view for the four ids; the room page hands it the variant.
    registerDraughtsOnlineView(games.onlineViews, boardRoomServices(services));
}

} // namespace kavo::draughts

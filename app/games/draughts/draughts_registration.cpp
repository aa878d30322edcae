// The draughts registration.
#include "games/draughts/draughts_registration.h"

#include "games/draughts/draughts_rules_sheet.h"
#include "games/shell/game_services.h"

namespace kavo::draughts {

void registerDraughtsGame(GameServices& games, GameAiRecord::StoreOpener)
{
    // One sheet for the family: the hall's card and the room page hand the variant of their id.
    games.rulesSheets.add(QStringLiteral("draughts_10"), [](QWidget* context, GameRulesRequest request) {
        return showDraughtsRules(context, request.game.variant.value_or(draughtsVariantForGameId(request.game.gameId.toStdString())));
    });
}

} // namespace kavo::draughts

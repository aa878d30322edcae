// The reversi registration.
#include "games/reversi/reversi_registration.h"

#include "games/reversi/reversi_rules_sheet.h"
#include "games/shell/game_services.h"

namespace kavo::reversi {

void registerReversiGame(GameServices& games)
{
    games.rulesSheets.add(QStringLiteral("reversi"), [](QWidget* context, GameRulesRequest) { return showReversiRules(context); });
}

} // namespace kavo::reversi

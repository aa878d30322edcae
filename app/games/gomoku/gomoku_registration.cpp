// The gomoku registration.
#include "games/gomoku/gomoku_registration.h"

#include "games/gomoku/gomoku_rules_sheet.h"
#include "games/shell/game_services.h"

namespace kavo::gomoku {

void registerGomokuGame(GameServices& games)
{
    // One sheet for both rule sets: it teaches freestyle and the renju restrictions alike.
    games.rulesSheets.add(QStringLiteral("gomoku"), [](QWidget* context, GameRulesRequest) { return showGomokuRules(context); });
}

} // namespace kavo::gomoku

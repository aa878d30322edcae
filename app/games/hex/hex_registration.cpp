// The hex registration.
#include "games/hex/hex_registration.h"

#include "games/hex/hex_rules_sheet.h"
#include "games/shell/game_services.h"

namespace kavo::hex {

void registerHexGame(GameServices& games)
{
    games.rulesSheets.add(QStringLiteral("hex"), [](QWidget* context, GameRulesRequest) { return showHexRules(context); });
}

} // namespace kavo::hex

// The go registration.
#include "games/go/go_registration.h"

#include "games/go/go_rules_sheet.h"
#include "games/shell/game_services.h"

namespace kavo::go {

void registerGoGame(GameServices& games)
{
    // One sheet for every board size.
    for (const QString& id : {QStringLiteral("go"), QStringLiteral("go_9")})
        games.rulesSheets.add(id, [](QWidget* context, GameRulesRequest) { return showGoRules(context); });
}

} // namespace kavo::go

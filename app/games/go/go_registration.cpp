// The go registration.
#include "games/go/go_registration.h"

#include "games/go/go_ai_page.h"
#include "games/go/go_rules_sheet.h"
#include "games/shell/game_services.h"

namespace kavo::go {

void registerGoGame(GameServices& games, GameAiRecord::StoreOpener store)
{
    // One sheet for every board size.
    for (const QString& id : {QStringLiteral("go"), QStringLiteral("go_9")})
        games.rulesSheets.add(id, [](QWidget* context, GameRulesRequest) { return showGoRules(context); });
    GoAiServices services;
    services.feedback = &games.feedback;
    services.clock = &games.clock;
    services.store = std::move(store);
    // The sheet holds the board size, so every size's id opens the same entry.
    GameHallEntry entry;
    entry.computerPage = [services](QWidget* context, const Json&) { (void)openGoAi(context, services); };
    for (const QString& id : {QStringLiteral("go_9"), QStringLiteral("go_13"), QStringLiteral("go_19")}) games.hallEntries.add(id, entry);
}

} // namespace kavo::go

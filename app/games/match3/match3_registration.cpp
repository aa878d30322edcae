// Match-3's entry in the hall.
#include "games/match3/match3_registration.h"

#include "games/match3/match3_cover.h"
#include "games/match3/match3_levels_page.h"
#include "games/match3/match3_online_view.h"
#include "games/match3/match3_rules_sheet.h"
#include "games/shell/game_services.h"

#include <memory>

namespace kavo::match3 {

// Hooks match-3 into the hall's registries: the online view, the solo page in both its forms, the
// cover and the rules sheet. Both solo callbacks capture one shared Match3Solo, so the pages they
// open work on the same solo state, which lives as long as a callback holds it.
void registerMatch3Game(GameServices& games, Match3Services services)
{
    // Must run before the solo road is built, because that step moves the store out of services.
    registerMatch3OnlineView(games.onlineViews, Match3OnlineServices{&games.feedback, services.store});
    // An empty seeds function falls back to match3FreshSeeds().
    auto solo = std::make_shared<Match3Solo>(std::move(services.store), games.feedback,
                                             services.seeds ? std::move(services.seeds) : match3FreshSeeds(),
                                             std::move(services.packResource));
    GameHallEntry entry;
    entry.soloPage = [solo](QWidget* context, const Json& game) { openMatch3Levels(context, *solo, game); };
    entry.soloPageCreating = [solo](QWidget* context, const Json& game, GameHallEntry::Creator create) {
        openMatch3Levels(context, *solo, game, std::move(create));
    };
    games.hallEntries.add(QStringLiteral("match3"), std::move(entry));
    registerMatch3Cover(games.coverArts);
    games.rulesSheets.add(QStringLiteral("match3"), [](QWidget* context, GameRulesRequest) { return showMatch3Rules(context); });
}

} // namespace kavo::match3

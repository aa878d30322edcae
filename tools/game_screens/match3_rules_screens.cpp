// The match-3 rules sheet, one screen per page, each opened at its page as the challenge screen opens the last.
#include "game_screens.h"

#include "base/async.h"
#include "games/match3/match3_rules_sheet.h"

namespace kavo::tools {

void addMatch3RulesScreens()
{
    for (int page = 0; page < 7; ++page)
        GameScreens::add(QStringLiteral("match3-rules-%1").arg(page + 1),
                         {{420, 860}, [page](QWidget& host, GameScreenFixture&) {
                              fireAndForget(match3::showMatch3Rules(&host, page), "the match-3 rules sample");
                          }, {}});
}

} // namespace kavo::tools

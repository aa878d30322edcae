// The Chinese checkers registration.
#include "games/chinese_checkers/chinese_checkers_registration.h"

#include "games/chinese_checkers/chinese_checkers_rules_sheet.h"
#include "games/shell/game_services.h"

namespace kavo::chinese_checkers {

void registerChineseCheckersGame(GameServices& games)
{
    games.rulesSheets.add(QStringLiteral("chinese_checkers"), [](QWidget* context, GameRulesRequest) { return showCcRules(context); });
}

} // namespace kavo::chinese_checkers

// The riichi rules sheet: eight illustrated pages on the shared rules sheet frame, its own text table in
// the nine columns of the game tables, and the yaku and limit rows its pages show.
#pragma once

#include "games/shell/game_text_table.h"
#include "games/shell/rules_sheet_frame.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <span>
#include <vector>

namespace kavo {
class GameRulesSheets;
}

namespace kavo::riichi {

// "flow", "shape", "yaku", "riichi", "furiten", "dora", "score", "match".
[[nodiscard]] const QStringList& riichiRulePageIds();

[[nodiscard]] const GameTextTable& riichiRulesTable();
// The sheet's text of a key for a language code (English outside the nine), placeholders filled.
[[nodiscard]] QString riichiRulesTextFor(QStringView code, const QString& key, const GameTextArgs& args = {});
[[nodiscard]] QString riichiRulesText(const QWidget* context, const QString& key, const GameTextArgs& args = {});

// A row of the "yaku" page: han closed and open (none: closed only), and the tiles that show it.
struct RiichiRuleYaku {
    const char* id;
    int closed;
    std::optional<int> open;
    const char* tiles;
};
[[nodiscard]] std::span<const RiichiRuleYaku> riichiRuleYaku();
// Its value: the yakuman name from 13 han, else the han with the open value in brackets where it differs.
[[nodiscard]] QString riichiRuleYakuValue(QStringView code, const RiichiRuleYaku& yaku);

// A row of the "score" page's limit table.
struct RiichiRuleLimit {
    const char* id;
    const char* han;
    int nonDealer;
    int dealer;
};
[[nodiscard]] std::span<const RiichiRuleLimit> riichiRuleLimits();

// 0.86 of the screen height within 480..760.
[[nodiscard]] RulesSheetOptions riichiRulesOptions();
[[nodiscard]] std::vector<RulesPage> riichiRulesPages(QWidget* context);
// The sheet as it opens over the context, not yet shown; each page is keyed "riichi-rules-" and its id.
[[nodiscard]] RulesSheetFrame* makeRiichiRulesSheet(QWidget* context);
// Completes when the sheet closes.
QCoro::Task<void> showRiichiRules(QWidget* context);

void registerRiichiRulesSheet(GameRulesSheets& sheets);

} // namespace kavo::riichi

// The doudizhu rules sheet: ten pages on the shared rules sheet frame, each illustrated on the table's
// felt with the card kit; the cards of a text of rank tokens; and the registration of the game's pieces.
#pragma once

#include "games/cards/cards_rules_pages.h"
#include "games/shell/rules_sheet_frame.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace kavo {
class GameServices;
}

namespace kavo::doudizhu {

// The page ids in order.
[[nodiscard]] const QStringList& ddzRulePageIds();
// Card ids for rank tokens separated by single blanks ("J", "Q", "K", "A", "2", "SJ", "BJ" or a number):
// consecutive cards take the suits in turn, a repeated rank the next free suit. A fifth card of a rank is
// a StateError ("no more " and the token).
[[nodiscard]] std::vector<int> ddzRuleCards(const QString& text);
// The text of a rules key in the context's language.
[[nodiscard]] QString ddzRulesText(const QWidget* context, const QString& key);

// The illustration of a page, drawn on the felt (dark in the dark theme).
class DdzRulesIllustration final : public cards::CardsRuleFelt {
public:
    DdzRulesIllustration(const QString& id, QWidget* parent = nullptr);
    // The order row's card width for an available width.
    [[nodiscard]] static double orderCardWidth(double available);

protected:
    void paintFelt(QPainter& painter) const override;
};

[[nodiscard]] std::vector<RulesPage> ddzRulesPages(QWidget* context);
[[nodiscard]] RulesSheetOptions ddzRulesOptions();
QCoro::Task<void> showDdzRules(QWidget* context);

} // namespace kavo::doudizhu

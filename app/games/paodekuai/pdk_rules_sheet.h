// The paodekuai rules sheet: nine pages on the shared rules sheet frame, each illustrated with real card
// faces on the paodekuai felt; the cards of a text of rank labels; and the registration of the game's
// pieces.
#pragma once

#include "games/cards/cards_rules_pages.h"
#include "games/shell/game_coach_tip.h"
#include "games/shell/rules_sheet_frame.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace kavo {
class GameServices;
}

namespace kavo::paodekuai {

// "goal", "deck", "basic", "trio", "bomb", "beat", "report", "score", "time".
[[nodiscard]] const QStringList& pdkRulePageIds();

// Card ids of the paodekuai deck for rank labels separated by blanks ("J", "Q", "K", "A", "2" or a
// number): each label takes the first free suit from a counter that moves on by one per card, so "9 9"
// is the nine of spades and of clubs. A label with no free card left is a StateError ("no more " and it).
[[nodiscard]] std::vector<int> pdkRuleCards(const QString& text);

// The sheet text of the key in the context's language; a key the table lacks is a programming error
// (a StateError).
[[nodiscard]] QString pdkRulesText(const QWidget* context, const QString& key);

// One page's picture on the felt (dark in the dark theme), clipped to a radius of 18.
class PdkRulesIllustration final : public cards::CardsRuleFelt {
public:
    explicit PdkRulesIllustration(const QString& id, QWidget* parent = nullptr);
    // The deck row's card width for the width it is given: (width − 24) / 6.04, at most 44.
    [[nodiscard]] static double deckCardWidth(double available);

protected:
    void paintFelt(QPainter& painter) const override;
};

[[nodiscard]] std::vector<RulesPage> pdkRulesPages(QWidget* context);
// 0.82 of the screen height within 460..720.
[[nodiscard]] RulesSheetOptions pdkRulesOptions();
QCoro::Task<void> showPdkRules(QWidget* context);

// Adds paodekuai's pieces to the registries: its rules sheet, its cover, its online view, its seat panel
// and its hall entry; the store keeps the online view's tip (empty: no tip).
void registerPaodekuaiGame(GameServices& games, GameCoachTip::StoreOpener store = {});

} // namespace kavo::paodekuai

// The guandan rules sheet: ten pages on the shared rules sheet frame, each with a picture on the guandan
// felt built from real card faces with their level and wild marks; the cards of a small card notation;
// and the sheet's own text table.
#pragma once

#include "games/cards/cards_rules_pages.h"
#include "games/shell/game_text_book.h"
#include "games/shell/rules_sheet_frame.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace kavo {
class GameRulesSheets;
}

namespace kavo::guandan {

// "goal", "level", "wild", "basic", "chain", "bomb", "beat", "tribute", "upgrade", "time".
[[nodiscard]] const QStringList& gdRulePageIds();

// Card ids for tokens separated by single blanks: a rank ("2".."10", "J", "Q", "K", "A", "SJ", "BJ"),
// optionally followed by a suit letter (s, c, h, d). Plain tokens take the suits in turn (spades, diamonds,
// clubs, hearts) and never the wild heart of the level; the second deck only once the first is used up.
// A token with no copy left is a StateError ("no more " and the token).
[[nodiscard]] std::vector<int> gdRuleCards(const QString& notation, int level);

[[nodiscard]] const GameTextBook& gdRulesTexts();
// The sheet text of the key in the context's language; a key the table lacks is a StateError.
[[nodiscard]] QString gdRulesText(const QWidget* context, const QString& key);

// One page's picture on the felt (dark in the dark theme), clipped to a radius of 18; an unknown page id
// shows the timers picture.
class GdRulesIllustration final : public cards::CardsRuleFelt {
public:
    explicit GdRulesIllustration(const QString& id, QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;
    // The "level" picture's card width for the width it is given: (width − 24) / 6.88, at most 40.
    [[nodiscard]] static double levelCardWidth(double available);

protected:
    void paintFelt(QPainter& painter) const override;
};

[[nodiscard]] std::vector<RulesPage> gdRulesPages(QWidget* context);
// 0.84 of the screen height within 460..740, opening on the page clamped to 0..9.
[[nodiscard]] RulesSheetOptions gdRulesOptions(int initialPage = 0);
// The sheet as it opens over the context, not yet shown.
[[nodiscard]] RulesSheetFrame* makeGdRulesSheet(QWidget* context, int initialPage = 0);
QCoro::Task<void> showGdRules(QWidget* context, int initialPage = 0);

// The sheet under "guandan": a request naming a page id opens on that page.
void registerGdRulesSheet(GameRulesSheets& sheets);

} // namespace kavo::guandan

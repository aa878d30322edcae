// The match-3 rules sheet: seven pages (swap and match, special gems made and fired, combos, jelly and ice,
// points and stars, the score challenge) on the shared rules sheet frame, with small board diagrams drawn
// like the real board, the recipe legend, the chain chips and stars, and two sample challenge cards; its own
// nine-language table.
#pragma once

#include "games/match3/match3_gems.h"
#include "games/shell/rules_sheet_frame.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QPainter;

namespace kavo::match3 {

// One page's small board: a letter per cell ("r" "y" "g" "b" "p" "c" the six colours, "#" a gap, any other
// letter a cell without a gem), with special gems, jelly, ice, the swap shown and the cells it lines up.
struct Match3RuleDiagram {
    std::vector<QString> rows;
    std::map<int, int> specials; // cell → tile value
    std::map<int, int> jelly;    // cell → layers
    std::map<int, int> ice;      // cell → layers
    std::optional<std::pair<int, int>> swap;
    std::set<int> highlight;

    [[nodiscard]] int cols() const { return rows.empty() ? 0 : int(rows.front().size()); }
    [[nodiscard]] int cellCount() const { return cols() * int(rows.size()); }
    // Row by row: the special's tile, else the letter's colour, else 255 (no gem).
    [[nodiscard]] std::vector<int> tiles() const;
    // Row by row: false for a gap.
    [[nodiscard]] std::vector<bool> mask() const;
};

// The pages in order: "match", "make", "fire", "combo", "block", "score", "duel".
[[nodiscard]] const std::vector<QString>& match3RulesPages();
// The diagrams of the five pages that have one, by page key.
[[nodiscard]] const std::map<QString, Match3RuleDiagram>& match3RuleDiagrams();

[[nodiscard]] QString match3RulesText(const QWidget* context, const QString& key);
// The diagrams' width: clamp(min(window width, 560) − 68, 220, 330).
[[nodiscard]] double match3DiagramWidth(int windowWidth);
// 84 % of the window's height within 460 to 760, opening at the page.
[[nodiscard]] RulesSheetOptions match3RulesOptions(int initialPage);

// Paints a diagram size.width() wide at the painter's origin.
void paintMatch3Diagram(QPainter& painter, const Match3RuleDiagram& diagram, QSizeF size, bool dark, M3GemArt& gems);

// A diagram `width` wide and width / cols × rows high, in the board colours of the theme it is shown in.
class Match3Diagram final : public QWidget {
public:
    Match3Diagram(const Match3RuleDiagram& diagram, double width, QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Match3RuleDiagram& diagram_;
    M3GemArt gems_;
};

// A golden five-pointed star filling its box.
class Match3StarIcon final : public QWidget {
public:
    explicit Match3StarIcon(int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The illustration of a page at that width: its diagram (with the recipe legend under "make"), the chain
// chips and stars of "score", or the two sample cards of "duel". It keeps the gem pictures it shows.
[[nodiscard]] QWidget* match3RulesIllustration(const QString& page, double width);
[[nodiscard]] std::vector<RulesPage> match3RulesSheetPages(QWidget* context);

// Opens the sheet at the page (0 from the room, the play view and the level map; 6, the challenge, from
// the challenge screen); completes when it closes.
QCoro::Task<void> showMatch3Rules(QWidget* context, int initialPage = 0);

} // namespace kavo::match3

// The go rules sheet: eight pages (the goal, liberties, capturing, ko, points without liberties, eyes,
// counting, marking dead stones), each with a 7 × 7 diagram, on the shared rules sheet frame; its own
// nine-language table; and the diagram view with its stones, territory, liberties, crosses, eyes, labels
// and the ko and last-move marks.
#pragma once

#include "games/shell/board_diagram_view.h"
#include "games/shell/game_text_table.h"
#include "games/shell/recorded_picture_cache.h"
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

namespace kavo::go {

// One page's diagram: (column, row) points, column 0 on the left and row 0 at the top.
struct GoRuleDiagram {
    using Point = std::pair<int, int>;
    int size = 7;
    std::map<Point, int> stones; // 1 black, 2 white
    std::set<Point> liberties;   // blue dots
    std::set<Point> forbidden;   // a pale disc with a red cross
    std::set<Point> eyes;        // green rings
    std::set<Point> dead;        // faded, with a cross
    std::map<Point, QString> labels;
    std::optional<Point> koMark;
    std::optional<Point> lastMove;
    bool territory = false; // the squares of the count, dead stones counted for the other side
};

// The eight diagrams by topic, in page order: goal, lib, cap, ko, suicide, eyes, count, dead.
[[nodiscard]] const std::vector<std::pair<QString, GoRuleDiagram>>& goRuleDiagrams();
// The diagram of a topic; none for an unknown topic.
[[nodiscard]] const GoRuleDiagram* goRuleDiagram(const QString& topic);
// The stones of a column stretch from the first row to the last, both included.
[[nodiscard]] std::map<GoRuleDiagram::Point, int> goColumnStones(int column, int firstRow, int lastRow, int stone);
// The owners the count gives the diagram's points (komi 0, its dead stones taken off), row × 7 + column.
[[nodiscard]] std::vector<int> goDiagramOwners(const GoRuleDiagram& diagram);

// Paints a diagram width wide and high at the painter's origin; the wood comes from the cache.
void paintGoDiagram(QPainter& painter, const GoRuleDiagram& diagram, double width, bool dark, const QString& fontFamily,
                    RecordedPictureCache& woods);

// A square diagram of that width, clipped to a radius of 12.
class GoDiagram final : public BoardDiagramView<GoRuleDiagram> {
public:
    GoDiagram(GoRuleDiagram diagram, double width, bool dark, QWidget* parent = nullptr);
    [[nodiscard]] double cell() const { return width_ / 7.24; }
    // The centre of a diagram point.
    [[nodiscard]] QPointF pointCentre(GoRuleDiagram::Point point) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RecordedPictureCache woods_{1};
};

[[nodiscard]] const GameTextTable& goRulesTable();

// The sheet's card: 0.82 of the window's height within 460..720.
[[nodiscard]] RulesSheetOptions goRulesOptions();
// The diagrams' width for a window that wide: width − 68 within 200..300.
[[nodiscard]] double goDiagramWidth(int windowWidth);

[[nodiscard]] std::vector<RulesPage> goRulesPages(QWidget* context);
QCoro::Task<void> showGoRules(QWidget* context);

} // namespace kavo::go

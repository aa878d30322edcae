// The gomoku rules sheet: seven pages (the goal, taking turns, freestyle or renju, the three forbidden
// shapes, the end of a game), each with a small board diagram, on the shared rules sheet frame; its own
// nine-language table; and the diagram view with its stones, winning line, crosses, gold rings and labels.
#pragma once

#include "games/shell/board_diagram_view.h"
#include "games/shell/board_rules_pages.h"
#include "games/shell/game_text_table.h"
#include "games/shell/recorded_picture_cache.h"
#include "games/shell/rules_sheet_frame.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <map>
#include <set>
#include <utility>
#include <vector>

class QPainter;

namespace kavo::gomoku {

// One page's diagram: (column, row) points, column 0 on the left and row 0 at the top.
struct GomokuRuleDiagram {
    using Point = std::pair<int, int>;
    int columns = 9;
    int rows = 5;
    std::map<Point, int> stones; // 1 black, 2 white
    std::set<Point> crosses;
    std::set<Point> rings;
    std::map<Point, QString> labels;
    std::vector<Point> line; // drawn from its first point to its last
};

// The seven diagrams by page key: goal, play, rules, r33, r44, long, end.
[[nodiscard]] const std::vector<std::pair<QString, GomokuRuleDiagram>>& gomokuRuleDiagrams();

// Paints a diagram width wide at the painter's origin; the wood comes from the cache.
void paintGomokuDiagram(QPainter& painter, const GomokuRuleDiagram& diagram, double width, bool dark,
                        const QString& fontFamily, RecordedPictureCache& woods);

// A diagram width wide and rows × width / columns high, clipped to a radius of 12.
class GomokuDiagram final : public BoardDiagramView<GomokuRuleDiagram> {
public:
    GomokuDiagram(GomokuRuleDiagram diagram, double width, bool dark, QWidget* parent = nullptr);
    [[nodiscard]] double cell() const { return width_ / diagram_.columns; }
    [[nodiscard]] double diagramHeight() const { return diagram_.rows * cell(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RecordedPictureCache woods_{1};
};

[[nodiscard]] const GameTextTable& gomokuRulesTable();
[[nodiscard]] inline QString gomokuRulesText(const QWidget* context, const QString& key)
{
    return boardRulesText(gomokuRulesTable(), context, key);
}

// The sheet's card: 0.8 of the window's height within 440..700.
[[nodiscard]] RulesSheetOptions gomokuRulesOptions();
// The diagrams' width for a window that wide: width − 68 within 200..330.
[[nodiscard]] double gomokuDiagramWidth(int windowWidth);

[[nodiscard]] std::vector<RulesPage> gomokuRulesPages(QWidget* context);
QCoro::Task<void> showGomokuRules(QWidget* context);

} // namespace kavo::gomoku

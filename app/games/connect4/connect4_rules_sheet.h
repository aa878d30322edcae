// The connect four rules sheet: five pages (the goal, dropping from the top, the lines, the double threat,
// draws and endings), each with a still board diagram drawn by the board painter with every animation at
// its end and the marks of translucent discs and gold rings over it, on the shared rules sheet frame with
// its own nine-language table.
#pragma once

#include "games/connect4/connect4_board_painter.h"
#include "games/shell/board_diagram_view.h"
#include "games/shell/game_text_table.h"
#include "games/shell/rules_sheet_frame.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace kavo::connect4 {

// One page's diagram: (row, column) points, row 0 at the top.
struct Connect4RuleDiagram {
    using Point = std::pair<int, int>;
    std::vector<QString> rows; // "r", "y", anything else empty; seven characters each
    std::set<Point> rings;
    std::vector<Point> line; // drawn from its first point to its last
    std::map<Point, int> ghosts;
    std::optional<int> aim;
};

// The five diagrams by page key: goal, drop, lines, threat, end.
[[nodiscard]] const std::vector<std::pair<QString, Connect4RuleDiagram>>& connect4RuleDiagrams();

// What the painter is given for a diagram width wide with the red disc aiming.
[[nodiscard]] Connect4Paint connect4DiagramPaint(const Connect4RuleDiagram& diagram, double width, bool dark);
// The translucent discs, then the rings, over the board.
void paintConnect4DiagramMarks(QPainter& painter, const Connect4Geometry& geometry, const Connect4RuleDiagram& diagram);

class Connect4Diagram final : public BoardDiagramView<Connect4RuleDiagram> {
public:
    Connect4Diagram(Connect4RuleDiagram diagram, double width, bool dark, QWidget* parent = nullptr);
    [[nodiscard]] Connect4Geometry geometry() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

[[nodiscard]] const GameTextTable& connect4RulesTable();

// The sheet's card: 0.82 of the window's height within 460..720.
[[nodiscard]] RulesSheetOptions connect4RulesOptions();
// The diagrams' width for a window that wide: width − 68 within 200..300.
[[nodiscard]] double connect4DiagramWidth(int windowWidth);

[[nodiscard]] std::vector<RulesPage> connect4RulesPages(QWidget* context);
QCoro::Task<void> showConnect4Rules(QWidget* context);

} // namespace kavo::connect4

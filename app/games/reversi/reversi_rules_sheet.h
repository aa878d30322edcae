// The reversi rules sheet: six pages (goal, flipping, legal moves, passing, the end, tips), each a title,
// a small diagram drawn on the board's felt with its discs, and a paragraph, in the shared rules frame.
#pragma once

#include "games/reversi/reversi_board_painter.h"
#include "games/shell/board_diagram_view.h"
#include "games/shell/game_text_table.h"
#include "games/shell/rules_sheet_frame.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace kavo::reversi {

// One page's diagram: (row, column) squares, 0..7 each; discs 1 black, 2 white.
struct ReversiRuleDiagram {
    using Square = std::pair<int, int>;
    std::map<Square, int> discs;
    std::set<Square> dots;
    std::set<Square> rings;
    std::set<Square> crosses;
    std::set<Square> clear; // forced empty where fill covers the rest
    std::map<Square, QString> labels;
    std::vector<std::pair<Square, Square>> arrows;
    int toMove = 1;
    int fill = 0; // the disc of every square neither listed nor cleared
    int rowFrom = 0;
    int rowTo = 7;
    int colFrom = 0;
    int colTo = 7;

    // 64 disc values, row by row.
    [[nodiscard]] std::array<std::uint8_t, 64> board() const;
    // Every non-empty square of the board inside the window.
    [[nodiscard]] std::map<Square, int> shownDiscs() const;
    // The star points (2,2), (2,6), (6,2), (6,6) whose grid corner lies inside the window.
    [[nodiscard]] std::vector<Square> stars() const;
};

// The six diagrams by page key, in page order.
[[nodiscard]] const std::vector<std::pair<QString, ReversiRuleDiagram>>& reversiRuleDiagrams();
// The end board from its eight row strings: "b" black, "." empty, anything else white.
[[nodiscard]] std::map<ReversiRuleDiagram::Square, int> reversiEndRows();

// The view of one diagram: width wide, (rows + 0.5) cells high, clipped to a radius of 12.
class ReversiDiagram final : public BoardDiagramView<ReversiRuleDiagram> {
public:
    ReversiDiagram(ReversiRuleDiagram diagram, double width, bool dark, QWidget* parent = nullptr);
    [[nodiscard]] double cell() const;
    [[nodiscard]] double diagramHeight() const;
    // The centre of a square in the view.
    [[nodiscard]] QPointF centre(ReversiRuleDiagram::Square square) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ReversiFelts felts_;
};

// Paints a diagram width wide at the painter's origin; the felt comes from the felts.
void paintReversiDiagram(QPainter& painter, const ReversiRuleDiagram& diagram, double width, bool dark, const QString& fontFamily,
                         ReversiFelts& felts);

[[nodiscard]] const GameTextTable& reversiRulesTable();

// The sheet's card: 0.82 of the window's height within 460..720.
[[nodiscard]] RulesSheetOptions reversiRulesOptions();
// The diagrams' width for a window that wide: width − 68 within 200..330.
[[nodiscard]] double reversiDiagramWidth(int windowWidth);

[[nodiscard]] std::vector<RulesPage> reversiRulesPages(QWidget* context);
QCoro::Task<void> showReversiRules(QWidget* context);

} // namespace kavo::reversi

// The hex rules sheet: five pages (the goal, the six neighbours, the bridge, the swap rule, why there is
// never a draw), each with a 5 × 5 diagram painted like the real board, on the shared rules sheet frame;
// its own nine-language table; and the diagram view with its stones, winning path, dots, rings and labels.
#pragma once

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

class QPainter;

namespace kavo::hex {

// One page's diagram on a 5 × 5 board, cells row × 5 + column.
struct HexRuleDiagram {
    int size = 5;
    std::map<int, int> stones; // 1 red, 2 blue
    std::set<int> dots;
    std::set<int> rings;
    std::map<int, QString> labels;
    std::optional<int> pathWinner;
    // The winner's chain on these stones, empty without a winner.
    [[nodiscard]] std::vector<int> path() const;
};

// The five diagrams in page order: goal, adj, bridge, swap, nodraw.
[[nodiscard]] const std::vector<std::pair<QString, HexRuleDiagram>>& hexRuleDiagrams();
[[nodiscard]] const HexRuleDiagram* hexRuleDiagram(const QString& page);

// Paints a diagram width wide at the painter's origin.
void paintHexDiagram(QPainter& painter, const HexRuleDiagram& diagram, QSizeF size, bool dark, QRgb primary,
                     const QString& fontFamily);
// The label's colour: white on a stone or in the dark theme, dark navy on an empty light cell.
[[nodiscard]] QRgb hexDiagramLabelColour(const HexRuleDiagram& diagram, int cell, bool dark);
// Whether the diagram draws the glowing path (more than three cells).
[[nodiscard]] bool hexDiagramGlows(const HexRuleDiagram& diagram);

// The diagram at that width; its height is width × spanY / spanX of the 5 × 5 plate.
class HexDiagram final : public BoardDiagramView<HexRuleDiagram> {
public:
    HexDiagram(HexRuleDiagram diagram, double width, bool dark, QWidget* parent = nullptr);
    [[nodiscard]] static double heightFor(double width);

protected:
    void paintEvent(QPaintEvent* event) override;
};

[[nodiscard]] const GameTextTable& hexRulesTable();

// The sheet's card: 0.82 of the window's height within 460..720.
[[nodiscard]] RulesSheetOptions hexRulesOptions();
// The diagrams' width for a window that wide: width − 68 within 200..340.
[[nodiscard]] double hexDiagramWidth(int windowWidth);

[[nodiscard]] std::vector<RulesPage> hexRulesPages(QWidget* context);
QCoro::Task<void> showHexRules(QWidget* context);

} // namespace kavo::hex

// A rules diagram of draughts: a window of the wooden board (rows first..last, columns 0..last) with the
// board's woods and grain, rounded to a radius of 10, with marked pieces (disc and ring), target dots,
// crowning squares (gold glow and crown), crossed-out grey routes, coloured routes fanned out sideways
// and small label badges; and the widget that shows one, never turned.
#pragma once

#include "games/draughts/draughts_move.h"
#include "games/draughts/draughts_rules.h"
#include "games/shell/board_diagram_view.h"

#include <QPointF>
#include <QString>
#include <QWidget>

#include <map>
#include <set>
#include <vector>

class QPainter;

namespace kavo::draughts {

struct DraughtsRuleDiagram {
    DraughtsBoard board;                 // the whole n x n board
    std::vector<DraughtsMove> moves;     // coloured routes
    std::vector<DraughtsMove> crossed;   // grey routes, struck out
    std::set<int> targets;               // a blue dot
    std::set<int> marked;                // a blue disc and ring: the piece in question
    std::set<int> crowned;               // a gold glow and a crown
    std::map<int, QString> labels;       // a badge on the square
    int topRow = 0;
    int bottomRow = 0;
    int lastCol = 0;
};

inline constexpr QRgb kDiagramBlue = 0xFF4F7BFF;
inline constexpr QRgb kDiagramGrey = 0xFF9E9E9E;
inline constexpr QRgb kDiagramBadge = 0xFF1F2937;

// A square's centre in a diagram of that cell: ((column + 0.5) cell, (row - topRow + 0.5) cell).
[[nodiscard]] QPointF draughtsDiagramCentre(const DraughtsRuleDiagram& diagram, int n, int square, double cell);
// Paints the diagram at the painter's origin, (lastCol + 1) cells wide.
void paintDraughtsDiagram(QPainter& canvas, DraughtsVariant variant, const DraughtsRuleDiagram& diagram, double cell,
                          bool dark, const QString& fontFamily);

class DraughtsDiagram final : public BoardDiagramView<DraughtsRuleDiagram> {
public:
    DraughtsDiagram(DraughtsVariant variant, DraughtsRuleDiagram diagram, double width, bool dark, QWidget* parent = nullptr);
    [[nodiscard]] DraughtsVariant variant() const { return variant_; }
    [[nodiscard]] double cell() const { return width_ / (diagram_.lastCol + 1); }
    [[nodiscard]] double diagramHeight() const { return (diagram_.bottomRow - diagram_.topRow + 1) * cell(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DraughtsVariant variant_;
};

} // namespace kavo::draughts

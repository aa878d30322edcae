// How the connect four board is painted: the geometry that turns rows and columns into points and back,
// the two plastic palettes, the fall timing that the match and the online view also pace themselves by,
// the discs, and the two layers of the board view (the stand, the falling discs and the face with its
// holes through the view's raster; the marks of play above them). Every size is a fraction of the cell.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <QWidget>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class QPainter;

namespace kavo {
class BoardRaster;
}

namespace kavo::connect4 {

inline constexpr QRgb kConnect4RingGold = 0xFFFFE066;
inline constexpr QRgb kConnect4RefusalRed = 0xFFFF5A4E;
inline constexpr QRgb kConnect4ArrowRed = 0xFFE8392F;
inline constexpr QRgb kConnect4ArrowYellow = 0xFFE0B000;
inline constexpr int kConnect4BounceMs = 120;

// The fall time of a disc that falls n rows: round(120 + 70 * sqrt(n + 1)); callers pass landing row + 1.
[[nodiscard]] int connect4FallMs(int n);

// The upright frame: holes on a pitch of width / (cols + 0.5), a headroom of 1.05 cells above for the aimed
// disc, a margin of a quarter cell around the holes and 0.45 cell of feet below.
struct Connect4Geometry {
    double width = 0;
    double cell = 0;
    int rows = 6;
    int cols = 7;

    Connect4Geometry() = default;
    Connect4Geometry(double width, int rows, int cols);

    [[nodiscard]] double headroom() const { return 1.05 * cell; }
    [[nodiscard]] double frameHeight() const { return rows * cell + 0.5 * cell; }
    [[nodiscard]] QRectF frame() const { return {0, headroom(), width, frameHeight()}; }
    [[nodiscard]] double frameBottom() const { return headroom() + frameHeight(); }
    [[nodiscard]] double height() const { return frameBottom() + 0.45 * cell; }
    [[nodiscard]] QPointF centre(int row, int col) const;
    [[nodiscard]] QPointF centreOf(int index) const { return centre(index / cols, index % cols); }
    [[nodiscard]] QPointF aimCentre(int col) const { return {centre(0, col).x(), 0.525 * cell}; }
    // The column under x, clamped into the board.
    [[nodiscard]] int column(double x) const;
    [[nodiscard]] double holeRadius() const { return 0.395 * cell; }
    [[nodiscard]] double discRadius() const { return 0.42 * cell; }
    [[nodiscard]] double cornerRadius() const { return 0.28 * cell; }
};

struct Connect4Plastic {
    std::array<QRgb, 3> face;
    std::array<QRgb, 2> back;
    QRgb rim;
    QRgb stand;
};
[[nodiscard]] const Connect4Plastic& connect4Plastic(bool dark);

enum class Connect4Layer { all, board, marks };

// What one paint of the board is given. The animation values run 0..1; `dropping` tells whether the drop
// animation runs forwards and `flashing` whether the refusal flash runs.
struct Connect4Paint {
    BoardRaster* raster = nullptr;
    double pixelRatio = 0; // 0: unknown, the face is painted directly
    Connect4Geometry geometry;
    std::vector<std::uint8_t> cells;
    bool dark = false;
    std::optional<int> lastMove;
    std::optional<int> aim;
    std::optional<int> aimDisc;
    std::optional<int> aimRow;
    std::optional<int> hint;
    std::optional<int> flashColumn;
    std::vector<int> winningLine;
    std::map<int, int> fallStart; // cell -> ms after the drop began
    int dropMs = 1;
    double drop = 1;
    bool dropping = false;
    double line = 1; // already eased
    double pulse = 0;
    double flash = 0;
    bool flashing = false;
};

// Whether a layer must repaint for the new inputs (the animation values count only for the layers that
// show them).
[[nodiscard]] bool connect4LayerChanged(Connect4Layer layer, const Connect4Paint& before, const Connect4Paint& now);

// The vertical offset of a cell's disc now: negative above its hole, 0 once it rests there.
[[nodiscard]] double connect4FallOffset(const Connect4Paint& paint, int cell);

void paintConnect4(QPainter& painter, Connect4Layer layer, const Connect4Paint& paint);
void paintConnect4Disc(QPainter& painter, QPointF centre, int disc, double radius, double alpha = 1);
// The two halves of the board the discs lie between, as vectors: the stand and the frame's back, and the
// face with its holes.
void paintConnect4Back(QPainter& painter, const Connect4Geometry& geometry, bool dark);
void paintConnect4Face(QPainter& painter, const Connect4Geometry& geometry, bool dark);

// A disc in a square, 0.44 of its width in radius.
class Connect4DiscIcon final : public QWidget {
public:
    Connect4DiscIcon(int disc, int size, QWidget* parent = nullptr);
    [[nodiscard]] int disc() const { return disc_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int disc_;
};

} // namespace kavo::connect4

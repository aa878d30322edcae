// The painted art of the classic room games: the five board gems (outline, cut, rims, glint and sparkle,
// each kind recorded once as a picture and replayed under one scale), the felt banner of the match
// header, one ninth of the puzzle picture on a tile, and the winner's trophy.
#pragma once

#include <QImage>
#include <QLineF>
#include <QPainterPath>
#include <QPicture>
#include <QPixmap>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

class QPainter;

namespace kavo {

inline constexpr int kGameGemKinds = 5;

// A closed path through the cyclic vertices with each corner rounded over the fraction t of its edges.
[[nodiscard]] QPainterPath gameRoundedPolygon(const std::vector<QPointF>& points, double t);
// The upright outline of a kind (0..4) around the origin for the radius r.
[[nodiscard]] QPainterPath gameGemShape(int kind, double r);
// The gem of a kind (0..4) centred at the point; the painter's state is unchanged on return.
void paintGameGem(QPainter& painter, int kind, QPointF centre, double r);

// The gems' pictures, each kind recorded at its first paint and kept as long as their owner (a board
// hands its one set to all its cells).
class GameGemPictures final {
public:
    // The gem of a kind (clamped to 0..4) centred in a box at 41 % of its shorter side, from the kind's
    // recorded picture; a box without area paints and records nothing.
    void paint(QPainter& painter, int kind, QSizeF box);
    // How many kinds have their picture recorded (never more than five: pictures are never dropped).
    [[nodiscard]] int recorded() const;

private:
    std::array<std::optional<QPicture>, kGameGemKinds> pictures_;
};

// One gem filling its box.
class GameGem final : public QWidget {
    Q_OBJECT
public:
    explicit GameGem(int kind, QWidget* parent = nullptr);
    void setKind(int kind);
    [[nodiscard]] int kind() const { return kind_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int kind_;
    GameGemPictures pictures_;
};

// The felt's measures for a box: the crest's height and reach, and the corner gems (only from 200 wide).
struct GameFeltLayout {
    double crestY = 0;
    double armReach = 0;
    bool gems = false;
    double gemRadius = 0; // of the largest corner gem
};
[[nodiscard]] GameFeltLayout gameFeltLayout(QSizeF box);
struct GameFeltFibre {
    QLineF line;
    bool light = false;
};
// round(w·h / 60) fibres, at most 1200, from a generator seeded with 17: the same box, the same weave.
[[nodiscard]] std::vector<GameFeltFibre> gameFeltFibres(QSizeF box);
void paintGameFelt(QPainter& painter, QSizeF box);

// The felt on a layer of its own: painted once per size and pixel ratio, whatever changes above it.
class GameFeltBanner final : public QWidget {
    Q_OBJECT
public:
    explicit GameFeltBanner(QWidget* parent = nullptr);
    // Rounds the cloth's corners (0: square, the painter's own box).
    void setCornerRadius(double radius);
    // How often the cloth was painted (a test's window on the layer).
    [[nodiscard]] int clothPaints() const { return clothPaints_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap layer_;
    double cornerRadius_ = 0;
    int clothPaints_ = 0;
};

// The ninth of the picture a puzzle piece shows: column index mod 3, row index div 3.
[[nodiscard]] QRectF puzzleArtSource(QSize picture, int index);
// That ninth stretched over the box; nothing without a picture.
class PuzzleArtPainter final {
public:
    PuzzleArtPainter(QImage picture, int index) : picture_(std::move(picture)), index_(index) {}
    void paint(QPainter& painter, QSizeF box) const;
    [[nodiscard]] bool shouldRepaint(const PuzzleArtPainter& old) const;

private:
    QImage picture_;
    int index_;
};

// The trophy drawn on a 100 × 100 grid fitted as the largest centred square of the box.
struct GameVictoryFit {
    double scale = 0;
    QPointF offset;
};
[[nodiscard]] GameVictoryFit gameVictoryFit(QSizeF box);
void paintGameVictory(QPainter& painter, QSizeF box);
// The left laurel and the left handle on the grid, for the mirror check.
void paintGameVictoryLaurel(QPainter& painter);
void paintGameVictoryHandle(QPainter& painter);
// Draws a left-hand part and its mirror image about x = 50 of the grid: the part is rasterised once and
// the right one is that raster turned over, so the two halves match pixel for pixel.
void paintGameVictoryPair(QPainter& painter, void (*part)(QPainter&));

// The trophy on a layer of its own, repainted only when its size changes.
class GameVictoryEmblem final : public QWidget {
    Q_OBJECT
public:
    explicit GameVictoryEmblem(QWidget* parent = nullptr);
    // Shows the layer scaled about the centre (a panel's scale-in) without painting it again.
    void setScale(double scale);
    [[nodiscard]] double scale() const { return scale_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap layer_;
    double scale_ = 1;
};

} // namespace kavo

// How the reversi board is painted: its geometry, the two felt palettes, the seeded felt recorded once per
// logical size and look and rasterised once per device size, the shaded two-coloured discs that turn
// edge-on, and the two layers of the board view (the still layer: frame, felt, grid, dots and resting
// discs; the motion layer: discs turning and growing in, then the marks). Every size is a fraction of the
// cell; stroke widths and radii that would vanish on a small board have a floor.
#pragma once

#include "games/reversi/reversi_position.h"
#include "games/shell/board_art_names.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <QSizeF>
#include <QString>

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace kavo::reversi {

inline constexpr QRgb kReversiMarkRed = 0xFFE5483B;  // the last move
inline constexpr QRgb kReversiAmber = 0xFFFFD54F;    // the hint ring, the preview's flip rings
inline constexpr QRgb kReversiAlarmRed = 0xFFFF5A4E; // the refusal flash
inline constexpr int kReversiFeltPictures = 9;
inline constexpr int kReversiFeltImages = 2;
// Each ring of a flip run starts this long after the one before it; a disc turns in kFlipTurn.
inline constexpr int kReversiRingStepMillis = 64;
inline constexpr int kReversiFlipStartMillis = 30;
inline constexpr int kReversiFlipTurnMillis = 225;

// The frame is margin wide on every side; the felt in its middle is 8 cells square.
struct ReversiGeometry {
    double margin = 0;
    double cell = 0;

    [[nodiscard]] static ReversiGeometry of(double side)
    {
        const double m = 0.058 * side;
        return {m, (side - 2 * m) / 8};
    }
    [[nodiscard]] QPointF centre(int point) const
    {
        return {(point % 8 + 0.5) * cell + margin, (point / 8 + 0.5) * cell + margin};
    }
    [[nodiscard]] QRectF felt() const { return {margin, margin, 8 * cell, 8 * cell}; }
    [[nodiscard]] double discRadius() const { return 0.41 * cell; }
    // The point under a position; none on the frame and outside.
    [[nodiscard]] std::optional<int> hit(QPointF position) const;
};

struct ReversiFelt {
    std::array<QRgb, 3> cloth;
    std::array<QRgb, 3> wood;
    QRgb line;
    QRgb label;
    double sheen;

    [[nodiscard]] static const ReversiFelt& of(bool dark);
};

// One disc turning in the current change: its ring outward from the new disc, its former face and the
// direction from the new disc (radians, x to the right, y downward).
struct ReversiFlip {
    int ring = 1;
    int from = 0;
    double angle = 0;

    bool operator==(const ReversiFlip&) const = default;
};

// An animation as the painters see it: its value 0..1 and whether its ticker runs.
struct ReversiMotion {
    double value = 0;
    bool running = false;
    int durationMillis = 0;
};

enum class ReversiLayer { still, motion };

class ReversiFelts;

// What the two layers paint, taken by the board view at each change.
struct ReversiPaint {
    ReversiFelts* felts = nullptr; // none: the felt drawn as vectors
    double pixelRatio = 1;
    ReversiBoard board{};
    bool dark = false;
    std::optional<int> lastMove;
    std::optional<int> toPlay;
    std::optional<int> hint;
    std::set<int> hints;
    std::optional<int> preview;
    std::vector<int> previewFlips;
    std::set<int> placed;
    std::map<int, ReversiFlip> flips;
    std::optional<int> flashTarget;
    std::optional<int> cursor; // the keyboard cursor, once the keyboard is used
    ReversiMotion place;
    ReversiMotion flip;
    ReversiMotion pulse;
    ReversiMotion flash;
    QRgb accent = 0xFF4F46E5;
    QString fontFamily;

    // Whether the still layer draws the disc on the point (it is not turning or growing in).
    [[nodiscard]] bool resting(int point) const;
};

// The eased turn 0..1 of a disc of that ring at that time of its run.
[[nodiscard]] double reversiFlipProgress(int ring, double elapsedMillis);
// 64 × (R − 1) + 270: the run of a change whose farthest flipped disc is R rings out.
[[nodiscard]] int reversiFlipRunMillis(int rings);

// One disc: flip 0..1 turns it from the former face `from` to `disc` about the axis at `angle`; lift
// 0..1 raises it and spreads its shadow.
void paintReversiDisc(QPainter& painter, QPointF centre, int disc, double radius, double angle = 0, double flip = 1,
                      std::optional<int> from = std::nullopt, double lift = 0);

// The felts the boards and diagrams that hold it share, oldest evicted first: nine recorded pictures by
// logical size and look, two rasterised images by device size and look. Whoever paints with it owns it
// (a page hands one to its boards; a board without one keeps its own); the last holder to go releases
// both. Interface thread only.
class ReversiFelts final {
public:
    ReversiFelts();
    ~ReversiFelts();
    ReversiFelts(const ReversiFelts&) = delete;
    ReversiFelts& operator=(const ReversiFelts&) = delete;

    [[nodiscard]] const RecordedPictureCache& pictures() const { return *pictures_; }
    [[nodiscard]] const std::deque<QString>& imageKeys() const { return imageOrder_; }
    // Drops every felt picture and image.
    void release();
    // A board starts and ends holding the felts; the last to end releases them.
    void hold() { ++holders_; }
    void drop();
    [[nodiscard]] int holders() const { return holders_; }

    // The felt recorded at the logical size.
    const QPicture& picture(QSizeF size, bool dark);
    // The felt rasterised at the device resolution.
    const QImage& image(QSizeF size, bool dark, double pixelRatio);

private:
    std::unique_ptr<RecordedPictureCache> pictures_;
    std::map<QString, QImage> images_;
    std::deque<QString> imageOrder_;
    int holders_ = 0;
};

// "400x400-true": the rounded size and the look.
[[nodiscard]] QString reversiFeltKey(QSizeF size, bool dark);
// The felt recorded at the logical size.
const QPicture& reversiFeltPicture(ReversiFelts& felts, QSizeF size, bool dark);
// The felt rasterised at the device resolution.
const QImage& reversiFeltImage(ReversiFelts& felts, QSizeF size, bool dark, double pixelRatio);
// The felt drawn as vectors, for a painter without felts to cache in.
void paintReversiFelt(QPainter& painter, QSizeF size, bool dark);

// Paints the layer of a board of that side at the painter's origin.
void paintReversiLayer(QPainter& painter, ReversiLayer layer, const ReversiPaint& paint, double side);
void paintReversiStill(QPainter& painter, const ReversiPaint& paint, double side);
// The still layer's parts, in the order it paints them: the frame, felt and grid (what no move changes), the
// hint dots, then the resting discs.
void paintReversiStillBoard(QPainter& painter, const ReversiPaint& paint, double side);
void paintReversiHints(QPainter& painter, const ReversiPaint& paint, double side);
void paintReversiMotion(QPainter& painter, const ReversiPaint& paint, double side);
// The "+n" badge beside the preview: to the left at the right-hand column, below at the top row.
[[nodiscard]] QRectF reversiBadgeRect(const ReversiGeometry& g, QPointF centre, const QString& text, const QString& fontFamily);

// One line of text whose laid-out box is centred on the point.
void paintReversiText(QPainter& painter, const QString& text, QPointF centre, double pixelSize, int weight, QColor colour,
                      const QString& fontFamily);

// The small disc icon: a disc of 0.4 of the box's width, nudged so that it and its shadow sit balanced.
void paintReversiDiscIcon(QPainter& painter, QSizeF box, int disc);
// The score bar's track: black's share (fraction) on the left, white's on the right, a marker between.
void paintReversiScoreTrack(QPainter& painter, QSizeF size, double fraction, QColor outline, QColor marker);

} // namespace kavo::reversi

// How the hex board is painted: the two board palettes, the static plate (shadow, plate, rim, the four
// coloured edge bands, grout between inner cells, shaded cells and the coordinate labels) recorded once per
// size, area, theme, labels, orientation and font and rasterised through the view's board raster with its
// top-left on whole device pixels, the live layer (preview tint, path glow, stones with the drop, the last
// stone's dot, the winning line, the swap ring and arrows, the hint ring, the preview stone and the refusal
// flash), the stone, and the stone icon and edge swatch of the hex pages.
#pragma once

#include "games/hex/hex_board_layout.h"
#include "games/shell/board_art_names.h"
#include "verad/verad_soft_strokes.h"

#include <QPainterPath>
#include <QRgb>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kavo::hex {

inline constexpr QRgb kHexGold = 0xFFF2B632;
inline constexpr QRgb kHexPaleGold = 0xFFFFF1C2;
inline constexpr QRgb kHexAlertRed = 0xFFE5383B;
inline constexpr int kHexStaticPictures = 11;
inline constexpr double kHexLabelMinPoints = 6.5;
// The kept steps of a falling stone, like the rings' sixteenths of their pulse: about a frame each of its
// fall at 60 Hz.
inline constexpr int kHexDropSteps = 16;

struct HexPalette {
    std::array<QRgb, 2> plate;
    std::array<QRgb, 3> cell;
    std::array<QRgb, 2> red;
    std::array<QRgb, 2> blue;
    QRgb rim;
    QRgb outline;
    QRgb grout;
    QRgb labels;

    [[nodiscard]] static const HexPalette& of(bool dark);
};

// A closed path through the polygon with every corner rounded by r (at most 0.45 of each side).
[[nodiscard]] QPainterPath hexRounded(const std::vector<QPointF>& points, double r);
// "n-WxH-dark-coordinates-upright-font".
[[nodiscard]] QString hexStaticKey(const HexLayout& layout, QSizeF area, bool dark, bool coordinates, const QString& fontFamily);
// How the static board is painted: all as vectors, or on an image its shaded cells copied from one image of
// a cell at whole device pixels (each cell within half a device pixel of its place) where the painter's
// device scale allows, and its shadow, plate, rim and bands blended straight into a plain image.
enum class HexStaticWay { Vectors, OnImage };
void paintHexStatic(QPainter& painter, const HexLayout& layout, const HexPalette& palette, bool coordinates,
                    const QString& fontFamily, HexStaticWay way = HexStaticWay::Vectors);
// Whether the static board shows its labels at this layout.
[[nodiscard]] bool hexLabelsShown(const HexLayout& layout, bool coordinates);
const QPicture& hexStaticBoard(RecordedPictureCache& cache, const HexLayout& layout, QSizeF area, bool dark,
                               bool coordinates, const QString& fontFamily);

// One stone: 1 red, any other value blue; lift 0..1 raises it.
void paintHexStone(QPainter& painter, QPointF centre, int stone, double radius, double lift = 0);
// Shared blur stand-ins: a path filled or stroked under a soft edge of about sigma.
// covered: a convex shape the caller fills opaque right after, whose inside the rims may leave alone.
void fillHexSoft(QPainter& painter, const QPainterPath& path, QColor colour, double sigma, const QPainterPath& covered = {});
// fillHexSoft's rims, widest first, in device pixels at the device scale.
[[nodiscard]] std::vector<VeradRim> hexSoftFillRims(double sigma, double scale);
void strokeHexSoft(QPainter& painter, const QPainterPath& path, QColor colour, double width, double sigma);

// Everything the two layers paint; animation values are raw (0..1), eased here.
struct HexPaint {
    BoardRaster* raster = nullptr;
    RecordedPictureCache* statics = nullptr;
    std::optional<double> pixelRatio; // none: the plate painted directly
    bool zoomed = false;
    HexLayout layout{11, QSizeF(1, 1)};
    QSizeF area;
    std::vector<std::uint8_t> cells;
    bool dark = false;
    bool coordinates = true;
    QString fontFamily;
    std::optional<int> lastMove;
    std::optional<int> preview;
    std::optional<int> turnStone;
    std::optional<int> hint;
    std::optional<int> swapCell;
    std::optional<int> drop;  // counts only while the drop runs
    std::optional<int> flash; // counts only while the flash runs
    std::vector<int> path;
    std::optional<int> cursor; // the keyboard cursor, once the keyboard is used
    QRgb primary = 0xFF4F46E5;
    bool dropRunning = false;
    bool flashRunning = false;
    bool swapRunning = false;
    double dropValue = 1;
    double pathValue = 0;
    double pulseValue = 0;
    double flashValue = 0;
    double swapValue = 0;
};

// The plate rectangle (the plate's bounds grown to hold its shadow), its top-left snapped to device pixels.
[[nodiscard]] QRectF hexPlateRect(const HexLayout& layout, std::optional<double> pixelRatio);
[[nodiscard]] QString hexPlateKey(const HexPaint& paint);
[[nodiscard]] bool hexPlateChanged(const HexPaint& before, const HexPaint& now);
void paintHexPlate(QPainter& painter, const HexPaint& paint);
// How many path cells the glow and rings reach at the eased path value t.
[[nodiscard]] int hexReachedPath(int length, double t);
void paintHexLive(QPainter& painter, const HexPaint& paint);

// A square of that side with one stone.
class HexStoneIcon final : public QWidget {
public:
    HexStoneIcon(int stone, int size, QWidget* parent = nullptr);
    void setStone(int stone);
    [[nodiscard]] int stone() const { return stone_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int stone_;
};

// A 1.6 : 1 swatch of an edge colour.
class HexEdgeSwatch final : public QWidget {
public:
    HexEdgeSwatch(int stone, int size, bool dark, QWidget* parent = nullptr);
    void setLook(int stone, bool dark);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int stone_;
    bool dark_;
};

} // namespace kavo::hex

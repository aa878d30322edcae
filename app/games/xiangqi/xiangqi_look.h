// How xiangqi looks, for every board and diagram: the geometry in cells, the two wooden themes (maple
// in light, walnut in dark), the piece font (the interface font with a CJK family last among its
// fallbacks, so the characters never show as boxes), the wood drawn from one seeded generator, the
// board base (grid with the open river, palaces, point marks, river words, file numbers), the round
// wooden pieces recorded once per size and font, and the small piece icon.
#pragma once

#include "games/shell/game_blurred_oval.h"
#include "games/shell/game_piece_icon.h"
#include "games/shell/recorded_picture_cache.h"
#include "games/xiangqi/xiangqi_position.h"

#include <QCache>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRgb>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QWidget>

#include <compare>
#include <map>
#include <optional>

class QPainter;
class QPen;

namespace kavo::xiangqi {

inline constexpr QRgb kXiangqiRedInk = 0xFFBE2A1E;
inline constexpr QRgb kXiangqiBlackInk = 0xFF231C17;

// Every size of the board is a fraction of its cell, the distance between two grid lines.
struct XiangqiGeometry {
    double cell = 0;
    [[nodiscard]] QSizeF size() const { return {9.3 * cell, 10.9 * cell}; }
    // Display column 0..8 from the left, display row 0..9 from the top.
    [[nodiscard]] QPointF point(int column, int row) const
    {
        return {(column + 0.5) * cell + 0.15 * cell, (row + 0.5) * cell + 0.45 * cell};
    }
};

struct XiangqiBoardTheme {
    QRgb woodLight;
    QRgb woodMid;
    QRgb woodDark;
    QRgb grain;
    QRgb line;
    QRgb ink;
    QRgb target;
    QRgb capture;
    QRgb lastMove;
    QRgb selection;
    QRgb check;
    const char* id;

    [[nodiscard]] static const XiangqiBoardTheme& maple();
    [[nodiscard]] static const XiangqiBoardTheme& walnut();
    // Walnut under a dark theme, maple otherwise.
    [[nodiscard]] static const XiangqiBoardTheme& of(const QWidget* context);
};

// The family of the interface font and its fallbacks; the CJK family of the platform ends the list.
struct XiangqiPieceFont {
    std::optional<QString> family;
    std::optional<QStringList> fallback;

    [[nodiscard]] static XiangqiPieceFont of(const QWidget* context);
    // The CJK family put last among the fallbacks on this platform.
    [[nodiscard]] static QString cjkFamily();
    // "family|fallback,names", an absent part written "null".
    [[nodiscard]] QString cacheKey() const;
    // A font of the families at the pixel size and weight.
    [[nodiscard]] QFont font(double pixelSize, int weight) const;
};

// What the wood spent, for callers that check its texture.
struct XiangqiWoodDrawn {
    int planks = 0;
    int grainLines = 0;
    int draws = 0;
};

// The wood inside the rounded rectangle (clipped) and its bevel on the rim; cell scales the texture.
XiangqiWoodDrawn paintXiangqiWood(QPainter& painter, const QRectF& rect, double radius, const XiangqiBoardTheme& theme,
                                  double cell, bool planks = true, int seed = 11);
// The static board with its top-left corner at the origin; orientation 0 puts red at the bottom.
void paintXiangqiBoardBase(QPainter& painter, const XiangqiGeometry& geometry, const XiangqiBoardTheme& theme,
                           const XiangqiPieceFont& font, bool chineseNumerals, int orientation);
// The corner marks of one point; left and right say which sides get marks.
void paintXiangqiPointMark(QPainter& painter, QPointF centre, const QPen& pen, bool left, bool right, double cell);
// Paints one line of text so that the centre of its laid-out box falls on the point.
void paintXiangqiCenteredText(QPainter& painter, const QString& text, const QFont& font, QRgb color, QPointF centre);
// The red file labels from red's right hand: Chinese numerals or digits; black's are always digits.
[[nodiscard]] QString xiangqiFileLabel(int file, bool red, bool chineseNumerals);
// The labels along the top and the bottom edge, display column 0 first: red's stand on red's edge.
struct XiangqiFileLabels {
    QStringList top;
    QStringList bottom;
};
[[nodiscard]] XiangqiFileLabels xiangqiFileLabels(int orientation, bool chineseNumerals);

// The pieces of one board, icon or diagram, with the pictures, images and shadows it keeps for them.
class XiangqiPiecePainter final {
public:
    static constexpr int kCacheCapacity = 160;

    // One piece; lift 0..1 raises it, opacity 0..1 fades it, scale enlarges it.
    void paint(QPainter& painter, QPointF centre, Piece piece, const XiangqiPieceFont& font, double radius,
               double lift = 0, double opacity = 1, double scale = 1);
    // The recorded pictures, the oldest inserted forgotten first.
    [[nodiscard]] RecordedPictureCache& cache() { return pictures_; }
    // The shadows under its pieces, for whoever paints beside them.
    [[nodiscard]] GameBlurredOvals& shadows() { return shadows_; }
    [[nodiscard]] static QString key(Piece piece, int quarterRadius, const XiangqiPieceFont& font);

    // The piece drawn afresh, its shadow then its picture, as a resting piece's kept image is made.
    void paintLive(QPainter& painter, QPointF centre, Piece piece, const XiangqiPieceFont& font, double radius, double lift = 0,
                   double opacity = 1, double scale = 1);
    // The key of a resting piece's kept image with its shadow: the piece, its size, its font, the device
    // scale and where the centre falls within a device pixel.
    [[nodiscard]] static QString restingKey(Piece piece, double radius, const XiangqiPieceFont& font, const QTransform& device,
                                            QPointF centre);

private:
    static void record(QPainter& painter, Piece piece, const XiangqiPieceFont& font, double radius);
    bool paintResting(QPainter& painter, QPointF centre, Piece piece, const XiangqiPieceFont& font, double radius);
    // The resting key, remembered by what makes it: a frame asks for 32 again, and making them costs a
    // twentieth of it.
    const QString& restingName(Piece piece, double radius, const XiangqiPieceFont& font, const QTransform& device, QPointF centre);

    struct RestingName {
        Piece piece = 0;
        double radius = 0;
        double scaleX = 0;
        double scaleY = 0;
        int phaseX = 0; // thousandths of a device pixel
        int phaseY = 0;
        auto operator<=>(const RestingName&) const = default;
    };
    std::map<RestingName, QString> restingNames_;
    XiangqiPieceFont restingFont_;

    RecordedPictureCache pictures_{kCacheCapacity};
    QCache<QString, QImage> images_{24 * 1024 * 1024};
    QCache<QString, QImage> resting_{24 * 1024 * 1024};
    GameBlurredOvals shadows_;
};

// A square of that side showing one piece.
class XiangqiPieceIcon final : public GamePieceIcon {
    Q_OBJECT
public:
    XiangqiPieceIcon(Piece piece, int extent, QWidget* parent = nullptr) : GamePieceIcon(piece, extent, parent) {}

private:
    void paintPiece(QPainter& painter, Piece piece) override;

    XiangqiPiecePainter pieces_;
};

} // namespace kavo::xiangqi

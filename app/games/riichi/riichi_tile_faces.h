// The riichi tiles as the screens draw them: the faces of the 37 codes and the back, drawn from shapes and
// glyphs, on a body with its thickness, upright or sideways, with shadow, veil and glow; recorded once per
// appearance and replayed scaled. RiichiTile is the one tile view; RiichiTileRow lines tiles up.
#pragma once

#include "base/clock.h"
#include "games/shell/recorded_picture_cache.h"
#include "verad/verad_raster_cache.h"

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QStringList>
#include <QWidget>

#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

class QPainter;

namespace kavo::riichi {

inline constexpr QRgb kRiichiGold = 0xFFFFC94D;

// Upright: u × (u / 0.76 + 0.17u); sideways: (u / 0.76) × 1.17u.
[[nodiscard]] QSizeF riichiTileSize(double u, bool sideways = false);

// The ambient font of a view, which the glyphs are drawn in.
struct RiichiTileFont {
    std::optional<QString> family;
    std::optional<QStringList> fallback;

    [[nodiscard]] static RiichiTileFont of(const QWidget* context);
    // "family|fallback,families", an absent part written as null.
    [[nodiscard]] QString key() const;
    bool operator==(const RiichiTileFont&) const = default;
};

// What one tile shows.
struct RiichiTileLook {
    std::optional<QString> tile; // none: hidden from the viewer
    double width = 32;
    bool faceUp = true;
    bool sideways = false;
    bool dim = false;
    bool shadow = true;
    std::optional<QColor> glow;

    [[nodiscard]] bool showsFace() const { return faceUp && tile.has_value(); }
    bool operator==(const RiichiTileLook&) const = default;
};

// Draws tiles: the body and face from recorded pictures (at most 400, first recorded first forgotten),
// the shadow live around them; a whole look (shadow, glow and veil too) is drawn once per pixel density
// into an image that later frames copy. Whoever paints the tiles of a screen owns one; the clock tells a
// tile whose scale changes on every frame (an entrance), which is painted directly meanwhile.
class RiichiTilePainter final {
public:
    static constexpr int kCapacity = 400;

    explicit RiichiTilePainter(Clock& clock = systemClock()) : clock_(clock), cache_(kCapacity), looks_(clock) {}
    RiichiTilePainter(const RiichiTilePainter&) = delete;
    RiichiTilePainter& operator=(const RiichiTilePainter&) = delete;

    // One tile (no glow or veil) into the rectangle.
    void paint(QPainter& painter, const QRectF& rect, const std::optional<QString>& tile, bool dark, bool faceUp,
               const RiichiTileFont& font, bool shadow, bool sideways);
    // A tile view's whole look in a box of its size at the origin: glow halo, tile, veil, glow outline;
    // from its image at the painter's pixel density where one can be kept.
    void paintLook(QPainter& painter, const RiichiTileLook& look, bool dark, const RiichiTileFont& font);
    // The same look drawn afresh from the recorded pictures.
    void paintLookDirect(QPainter& painter, const RiichiTileLook& look, bool dark, const RiichiTileFont& font);
    // The image key of a look: its picture key with the veil, shadow and glow.
    [[nodiscard]] static QString lookKey(const RiichiTileLook& look, bool dark, const RiichiTileFont& font);
    [[nodiscard]] const VeradRasterCache& looks() const { return looks_; }
    // The clock that the images of the tiles' views tell changes by.
    [[nodiscard]] Clock& clock() const { return clock_; }

    // The picture key of a tile painted at that size: code (or "#"), quarter pixels, flags, font key.
    [[nodiscard]] static QString pictureKey(const std::optional<QString>& tile, bool faceUp, QSizeF size,
                                            bool sideways, bool dark, const RiichiTileFont& font);
    [[nodiscard]] const RecordedPictureCache& cache() const { return cache_; }
    [[nodiscard]] int recordings() const { return recordings_; }

private:
    static void _record(QPainter& painter, QSizeF size, const std::optional<QString>& code, bool sideways, bool dark,
                        const RiichiTileFont& font);
    static void _paintFace(QPainter& painter, const QRectF& area, const QString& code, const RiichiTileFont& font);
    static void _man(QPainter& painter, const QRectF& area, int n, bool red, const RiichiTileFont& font);
    static void _pin(QPainter& painter, const QRectF& area, int n, bool red);
    static void _coin(QPainter& painter, QPointF centre, double r, QColor color);
    static void _onePin(QPainter& painter, const QRectF& area);
    static void _sou(QPainter& painter, const QRectF& area, int n, bool red);
    static void _stick(QPainter& painter, QPointF centre, double length, double width, double tilt, QColor color);
    static void _bird(QPainter& painter, const QRectF& area);
    static void _honor(QPainter& painter, const QRectF& area, int n, const RiichiTileFont& font);
    static void _glyph(QPainter& painter, const QString& text, QPointF centre, double size, QColor color,
                       const RiichiTileFont& font, double scaleX = 1);
    static void _paintBack(QPainter& painter, const QRectF& face, double c);

    // A rounded rectangle under a Gaussian blur, made once per pixel size.
    void paintBlurred(QPainter& painter, const QRectF& rect, double radius, double sigma, QColor color);

    Clock& clock_;
    RecordedPictureCache cache_;
    VeradRasterCache looks_;
    int recordings_ = 0;
    std::map<std::tuple<int, int, int, int, QRgb>, QImage> blurred_;
};

// One tile: a box of exactly its size, named by the tile's long name ("Face-down tile" for a back).
class RiichiTile final : public QWidget {
public:
    // Without a painter the tile keeps its own.
    explicit RiichiTile(RiichiTileLook look, QWidget* parent = nullptr, RiichiTilePainter* painter = nullptr);
    ~RiichiTile() override;

    // Repaints only when something it shows changed.
    void setLook(const RiichiTileLook& look);
    [[nodiscard]] const RiichiTileLook& look() const { return look_; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] int repaints() const { return repaints_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applySize();
    void name();

    RiichiTileLook look_;
    RiichiTilePainter* painter_;
    std::unique_ptr<RiichiTilePainter> own_;
    RiichiTileFont font_;
    bool dark_ = false;
    int repaints_ = 0;
};

// Tiles in a row, gap apart, aligned at the bottom; "#" is a face-down tile, the glow positions gold.
class RiichiTileRow final : public QWidget {
public:
    RiichiTileRow(QStringList tiles, double width, double gap, std::set<int> sideways, std::set<int> glow,
                  QWidget* parent = nullptr, RiichiTilePainter* painter = nullptr);
    [[nodiscard]] static QSizeF sizeOf(const QStringList& tiles, double width, double gap, const std::set<int>& sideways);
    [[nodiscard]] const std::vector<RiichiTile*>& tiles() const { return tiles_; }

private:
    std::vector<RiichiTile*> tiles_;
};

} // namespace kavo::riichi

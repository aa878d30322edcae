// The gem icon that stands in for a plain icon everywhere: the icon's shape filled with a three-stop
// vertical ramp of its colour, a soft coloured drop shadow and a white gloss on its upper half.
#pragma once

#include "verad/verad_glyphs.h"
#include "verad/verad_tokens.h"

#include <QString>
#include <QWidget>

#include <optional>

class QPainter;
class QSizeF;

namespace kavo {

class VeradRasterCache;

// What a gem is cut from: one character of an icon font, or a line glyph of the set (its stroked
// outline at the glyph's weight).
struct GemIconData {
    char32_t codePoint = 0;
    QString fontFamily;
    bool matchTextDirection = false; // mirrored in right-to-left text
    std::optional<VeradGlyph> glyph;

    [[nodiscard]] static GemIconData fromFont(char32_t codePoint, QString fontFamily, bool matchTextDirection = false);
    [[nodiscard]] static GemIconData fromGlyph(VeradGlyph glyph);
    friend bool operator==(const GemIconData&, const GemIconData&) = default;
};

inline constexpr double kGemDefaultSize = 14;

struct GemRasterKey {
    QString identity; // holds no colour, so a colour animation is one piece of art changing
    QString key;
    double bleed = 0;
};
[[nodiscard]] GemRasterKey gemRasterKey(const GemIconData& icon, double size, QRgb color,
                                        const VeradShadowList& extraShadows);

// Paints the gem centred in the canvas at the painter's origin.
void paintGemIcon(QPainter& painter, const GemIconData& icon, double size, QRgb color,
                  const VeradShadowList& extraShadows, QSizeF canvas, double pixelRatio, VeradRasterCache& cache);
// Through the raster cache of the painter's root (verad_paint_caches.h).
void paintGemIcon(QPainter& painter, const GemIconData& icon, double size, QRgb color,
                  const VeradShadowList& extraShadows, QSizeF canvas, double pixelRatio);

class GemIcon final : public QWidget {
public:
    explicit GemIcon(GemIconData icon, QWidget* parent = nullptr);

    void setIcon(GemIconData icon);
    // Unset: 14 (the app theme's icon size arrives with the visual themes).
    void setIconSize(std::optional<double> size);
    // Unset: the widget palette's text colour.
    void setColor(std::optional<QRgb> color);
    void setShadows(VeradShadowList shadows);
    void setSemanticLabel(const QString& label) { setAccessibleName(label); }

    [[nodiscard]] double iconSize() const;
    [[nodiscard]] QRgb effectiveColor() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GemIconData icon_;
    std::optional<double> size_;
    std::optional<QRgb> color_;
    VeradShadowList shadows_;
};

} // namespace kavo

// Settings icon tiles and chevrons.
#include "settings/verad_settings_icon.h"

#include "verad/verad_glyph_icon.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_tile_icon.h"

#include <QPainter>

#include <cmath>

namespace kavo {

// Paints the two fixed-size decorations of a settings row, the coloured tile and the chevron. Both
// let mouse events through to whatever lies under them, and both read their theme colours while
// painting, so a repaint is enough to follow a new theme. The tile's widget is larger than the
// tile by a shadow margin, and its size and the painting offset both come from that margin, so
// they stay in agreement.
VeradSettingsIcon::VeradSettingsIcon(VeradGlyph glyph, VeradSettingsTone tone, double size, std::optional<QString> icon,
                                     QWidget* parent)
    : QWidget(parent), glyph_(glyph), tone_(tone), size_(size), icon_(std::move(icon))
{
    setObjectName(QStringLiteral("settings-icon"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
    veradWatchScopes(this);
}

QRgb VeradSettingsIcon::tileColor(const QObject* context, VeradGlyph glyph, VeradSettingsTone tone)
{
    switch (tone) {
    case VeradSettingsTone::amber: return 0xFFF59E0B;
    case VeradSettingsTone::danger: return 0xFFEF4444;
    case VeradSettingsTone::neutral: return 0xFF64748B;
    case VeradSettingsTone::accent: break;
    }
    // Accent is the one tone that depends on the glyph and the theme; the other three have
    // returned by now.
    return veradToneColor(veradToneOfGlyph(glyph)).value_or(VeradThemeScope::tokensOf(context).accent);
}

int VeradSettingsIcon::shadowMargin() const { return int(std::ceil(veradTileShadowMargin(size_))); }

QSize VeradSettingsIcon::sizeHint() const
{
    // The margin counts on both sides: a 36 px tile with a margin of 6 would need a 48 px widget.
    const int side = int(std::ceil(size_)) + 2 * shadowMargin();
    return {side, side};
}

void VeradSettingsIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.translate(shadowMargin(), shadowMargin());
    VeradTileIconData tile;
    if (icon_) tile.icon = icon_;
    else tile.glyph = glyph_;
    tile.color = color();
    tile.size = size_;
    tile.glyphScale = 20.0 / 36;
    paintVeradTileIcon(painter, tile, devicePixelRatioF());
}

VeradSettingsChevron::VeradSettingsChevron(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settings-chevron"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(24, 24);
    veradWatchScopes(this);
}

void VeradSettingsChevron::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Centres the 18 px glyph in the 24 px square: 3 + 18 + 3.
    painter.translate(3, 3);
    // The glyph follows the reading direction: it points to where the page opens.
    if (layoutDirection() == Qt::RightToLeft) {
        // Together with the flip this maps x to 18 - x, so the glyph is mirrored within its own
        // box. The flip alone would draw it to the left of that box.
        painter.translate(18, 0);
        painter.scale(-1, 1);
    }
    paintVeradGlyph(painter, VeradGlyph::chevron, QSizeF(18, 18), VeradThemeScope::tokensOf(this).inkMuted,
                    devicePixelRatioF());
}

} // namespace kavo

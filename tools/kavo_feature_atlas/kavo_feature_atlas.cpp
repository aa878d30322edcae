// Draws the feature atlas, our own illustration sheet of 4 × 3 cells (one per feature, in the layout the
// feature icons read), from the design system's tiles, glyphs and tones, and writes it as WebP.
// Usage: kavo_feature_atlas <out.webp> [cell pixels]
#include "verad/kavo_feature_icon.h"
#include "verad/verad_color.h"
#include "verad/verad_gem.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_tile_icon.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>

using namespace kavo;

namespace {

struct CellArt {
    int row;
    int column;
    VeradGlyph glyph;
    VeradGlyph companion; // the small second motif behind the tile
    QRgb color;
};

// Every cell of the sheet, the unused one (row 2, column 2) included so the sheet has no hole.
const CellArt kCells[] = {
    {0, 0, VeradGlyph::person, VeradGlyph::edit, 0xFF8B5CF6},      {0, 1, VeradGlyph::chat, VeradGlyph::send, 0xFF4F46E5},
    {0, 2, VeradGlyph::share, VeradGlyph::bell, 0xFFF97316},       {0, 3, VeradGlyph::people, VeradGlyph::circle, 0xFF14B8A6},
    {1, 0, VeradGlyph::bell, VeradGlyph::clock, 0xFFF43F5E},       {1, 1, VeradGlyph::shield, VeradGlyph::lock, 0xFF22C55E},
    {1, 2, VeradGlyph::palette, VeradGlyph::sun, 0xFFEC4899},      {1, 3, VeradGlyph::music, VeradGlyph::mic, 0xFFF59E0B},
    {2, 0, VeradGlyph::help, VeradGlyph::info, 0xFF3B82F6},        {2, 1, VeradGlyph::globe, VeradGlyph::translate, 0xFF0EA5E9},
    {2, 2, VeradGlyph::games, VeradGlyph::flame, 0xFF8B5CF6},    {2, 3, VeradGlyph::sliders, VeradGlyph::key, 0xFF64748B},
};

void paintCell(QPainter& painter, const CellArt& art, double s)
{
    painter.save();
    painter.translate(art.column * s, art.row * s);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeradColorRamp ramp = VeradGem::tileRamp(art.color);

    // A soft halo of the tone behind everything.
    QRadialGradient halo(QPointF(0.5 * s, 0.54 * s), 0.46 * s);
    halo.setColorAt(0, QColor::fromRgba(veradWithAlpha(ramp.light, 0.55)));
    halo.setColorAt(0.7, QColor::fromRgba(veradWithAlpha(art.color, 0.16)));
    halo.setColorAt(1, QColor::fromRgba(veradWithAlpha(art.color, 0)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(halo);
    painter.drawEllipse(QPointF(0.5 * s, 0.54 * s), 0.46 * s, 0.46 * s);

    // A second, lighter card behind the main tile, carrying the companion motif. (Tiles come from the
    // raster cache as bitmaps, so they are placed, not turned, to keep their edges clean.)
    painter.save();
    const double back = 0.34 * s;
    painter.translate(0.66 * s - back / 2, 0.34 * s - back / 2);
    paintVeradTileIcon(painter, {std::nullopt, art.companion, veradLerp(art.color, 0xFFFFFFFF, 0.35), back, 0.5}, 1);
    painter.restore();

    // The main tile in front.
    painter.save();
    const double tile = 0.5 * s;
    painter.translate(0.44 * s - tile / 2, 0.57 * s - tile / 2);
    paintVeradTileIcon(painter, {std::nullopt, art.glyph, art.color, tile, 0.52}, 1);
    painter.restore();

    // Sparkles.
    const struct {
        double x, y, r;
    } dots[] = {{0.16, 0.28, 0.028}, {0.84, 0.74, 0.022}, {0.24, 0.84, 0.016}, {0.78, 0.14, 0.014}};
    for (const auto& dot : dots) {
        painter.setBrush(QColor::fromRgba(veradWithAlpha(ramp.deep, 0.5)));
        painter.drawEllipse(QPointF(dot.x * s, dot.y * s), dot.r * s, dot.r * s);
    }
    painter.restore();
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: kavo_feature_atlas <out.webp> [cell pixels]\n";
        return 2;
    }
    const int cell = args.size() > 2 ? args[2].toInt() : 256;
    if (cell < 32 || cell > 1024) {
        QTextStream(stderr) << "cell pixels must be from 32 to 1024\n";
        return 2;
    }
    QImage sheet(cell * kKavoFeatureAtlasColumns, cell * kKavoFeatureAtlasRows, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    {
        QPainter painter(&sheet);
        for (const CellArt& art : kCells)
            paintCell(painter, art, cell);
    }
    QImageWriter writer(args[1], "webp");
    writer.setQuality(92);
    if (!writer.write(sheet)) {
        QTextStream(stderr) << "could not write " << args[1] << ": " << writer.errorString() << "\n";
        return 1;
    }
    QTextStream(stdout) << "wrote " << args[1] << " (" << sheet.width() << " x " << sheet.height() << ")\n";
    return 0;
}

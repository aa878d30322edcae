// The jigsaw cover.
#include "games/jigsaw/jigsaw_cover.h"

#include "games/jigsaw/jigsaw_cut.h"
#include "games/jigsaw/jigsaw_sprites.h"
#include "games/shell/game_cover_canvas.h"
#include "verad/verad_blur.h"
#include "verad/verad_raster_cache.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kavo::jigsaw {

namespace {

// Paints a small jigsaw picture at whatever size it is given and registers a widget that shows it.
// paintFiltered is the entry: it either calls paintCover directly or paints into an image and
// recolours that pixel by pixel. paintCover works in a fixed 120 x 76 space that scale and origin
// fit into the real size, and calls piece for each outline; piece clips to the outline and lets
// scene paint the whole landscape shifted behind it. The outlines come from one shared cut whose
// cells measure 1000 units, hence the factor 22 / 1000.
constexpr double kDesignWidth = 120;
constexpr double kDesignHeight = 76;
constexpr double kCell = 22;
constexpr double kPieceScale = kCell / 1000;

// The channels and opacity moved the fraction of the way towards the other colour.
QColor blended(QRgb from, QRgb to, double t)
{
    const auto mix = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QColor(mix(qRed(from), qRed(to)), mix(qGreen(from), qGreen(to)), mix(qBlue(from), qBlue(to)), mix(qAlpha(from), qAlpha(to)));
}

QColor faded(QRgb rgb, double opacity)
{
    QColor colour = QColor::fromRgba(rgb);
    // Multiplies the alpha the colour already has, so an opaque ink faded by 0.14 ends at 0.14 and
    // a half transparent one at about 0.07.
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

QPainterPath outlineOf(int index) { return jigsawPainterPath(JigsawCoverPainter::cut().outline(index)); }

} // namespace

JigsawCoverPainter::JigsawCoverPainter(QRgb tileFill, QRgb tileInk, std::optional<GameArtFilter> filter, std::optional<double> pixelRatio)
    : GameCoverPainter(QStringLiteral("cover|jigsaw"), pixelRatio, filter), fill_(tileFill), ink_(tileInk)
{
}

const JigsawCut& JigsawCoverPainter::cut()
{
    // A constant of the cover: the same six outlines on every card for the whole run.
    static const JigsawCut shared(2, 3, 520);
    return shared;
}

double JigsawCoverPainter::scale(QSizeF size)
{
    // The tighter side decides: 240 x 152 gives min(0.79 * 2, 0.9 * 2) = 1.58, so the height
    // limits it and the design fills 79 % of it.
    return std::min(0.79 * size.height() / kDesignHeight, 0.9 * size.width() / kDesignWidth);
}

QPointF JigsawCoverPainter::origin(QSizeF size)
{
    const double s = scale(size);
    // Half of what is left over goes to each side: at 240 x 152 with scale 1.58 the origin is
    // (25.2, 15.96).
    return {(size.width() - kDesignWidth * s) / 2, (size.height() - kDesignHeight * s) / 2};
}

QString JigsawCoverPainter::cacheKey() const
{
    // quint32 keeps the colours unsigned, so opaque black reads 4278190080 and not a negative
    // number. The pixel ratio isn't in this text, though shouldRepaint compares it.
    return QStringLiteral("cover|jigsaw|%1|%2|%3")
        .arg(QString::number(quint32(fill_)), QString::number(quint32(ink_)),
             gameCoverFilterKey(filter()));
}

bool JigsawCoverPainter::shouldRepaint(const JigsawCoverPainter& old) const
{
    return fill_ != old.fill_ || ink_ != old.ink_ || pixelRatio() != old.pixelRatio() || filter() != old.filter();
}

void JigsawCoverPainter::paintFiltered(QPainter& painter, QSizeF size) const
{
    if (!filter()) {
        paintCover(painter, size);
        return;
    }
    // The filter applies to the finished picture: the cover is painted into a layer first.
    const double ratio = std::max(1.0, veradPixelRatio(painter));
    // Format_ARGB32 stores plain, not premultiplied, channels in 32 bits, which is what the QRgb
    // cast below and the filter's per-pixel call work on.
    QImage layer((size * ratio).toSize(), QImage::Format_ARGB32);
    // An empty size or a failed allocation gives a null image; the filtered cover then paints
    // nothing.
    if (layer.isNull()) return;
    // A new QImage has undefined contents, so it must be cleared before painting.
    layer.fill(Qt::transparent);
    {
        // The inner block ends this painter before the pixels are read and rewritten through
        // scanLine.
        QPainter p(&layer);
        p.scale(ratio, ratio);
        paintCover(p, size);
    }
    for (int y = 0; y < layer.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) line[x] = filter()->apply(line[x]);
    }
    // Set only after painting, so p.scale above is the one enlargement inside the layer. A 100 x
    // 60 cover at ratio 2 is a 200 x 120 image that is drawn back at 100 x 60.
    layer.setDevicePixelRatio(ratio);
    painter.drawImage(QPointF(0, 0), layer);
}

void JigsawCoverPainter::paintCover(QPainter& painter, QSizeF size) const
{
    painter.fillRect(QRectF(QPointF(0, 0), size), QColor::fromRgba(fill_));
    // Written as a negated comparison so that NaN is refused too. With a zero side the scale would
    // be 0 and the geometry would collapse.
    if (!(size.width() > 0) || !(size.height() > 0)) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double s = scale(size);
    painter.translate(origin(size));
    painter.scale(s, s);

    QPainterPath board;
    // The pieces fill (24, 16) to (90, 60), so the board shows a rim of 3 units on each side.
    board.addRoundedRect(QRectF(QPointF(21, 13), QPointF(93, 63)), 4, 4);
    painter.fillPath(board, faded(ink_, 0.14));
    // Index 4 is column 1, row 1 and lands at (46, 38). The floating piece is left out here
    // because it is painted last, above the others.
    for (int index = 0; index < cut().count(); ++index)
        if (index != kFloatingPiece) piece(painter, index, QPointF(24 + (index % 3) * kCell, 16 + (index / 3) * kCell));

    // The hole the floating piece left.
    painter.save();
    // The cell of piece 1: 24 + 22 = 46 across, first row down. A change to kFloatingPiece needs
    // this position changed with it.
    painter.translate(46, 16);
    painter.scale(kPieceScale, kPieceScale);
    painter.fillPath(outlineOf(kFloatingPiece), faded(ink_, 0.22));
    painter.restore();

    // This is (60, 4): 14 right of the hole and 12 above it.
    const QPointF lifted = QPointF(24, 16) + QPointF(36, -12);
    painter.save();
    painter.translate(lifted + QPointF(3, 5));
    painter.scale(kPieceScale, kPieceScale);
    const QPainterPath shadow = outlineOf(kFloatingPiece);
    // The bounds grow by 200 outline units, 4.4 design units, on each side to leave the blur room
    // beyond the outline.
    veradPaintBlurred(painter, shadow.boundingRect().adjusted(-200, -200, 200, 200), 60,
                      [&shadow](QPainter& p) { p.fillPath(shadow, QColor::fromRgba(0x40000000)); });
    painter.restore();
    painter.save();
    painter.translate(lifted);
    // QPainter takes degrees: 0.12 radians is about 6.9. The turn is about the piece's top-left
    // corner, since the origin was just moved there; the shadow stays unturned.
    painter.rotate(0.12 * 180 / M_PI);
    piece(painter, kFloatingPiece, QPointF(0, 0));
    painter.restore();
    painter.restore();
}

void JigsawCoverPainter::piece(QPainter& painter, int index, QPointF at) const
{
    const QPainterPath outline = outlineOf(index);
    painter.save();
    painter.translate(at);
    painter.scale(kPieceScale, kPieceScale);
    // The inner save holds the clip and the scene's shift. Both must be gone before the edge is
    // stroked, or the clip would cut off the outer half of the line.
    painter.save();
    painter.setClipPath(outline, Qt::IntersectClip);
    // Moves the scene so that this piece's cell lies under the outline: index 4 shifts by (-1000,
    // -1000). Neighbours thus show matching parts of one picture.
    painter.translate(-(index % 3) * 1000.0, -(index / 3) * 1000.0);
    scene(painter);
    painter.restore();
    // 40 outline units are 0.88 design units, half of it on either side of the outline.
    QPen edge(QColor::fromRgba(0x55FFFFFF), 40);
    edge.setJoinStyle(Qt::RoundJoin);
    painter.strokePath(outline, edge);
    painter.restore();
}

void JigsawCoverPainter::scene(QPainter& painter) const
{
    // The gradient spans the full 2000 units of both rows, so colours run on across the seams. The
    // cut's outer sides are straight, so no piece reaches outside the 3000 x 2000 scene.
    QLinearGradient sky(0, 0, 0, 2000);
    sky.setColorAt(0, blended(fill_, 0xFFFFFFFF, 0.55));
    sky.setColorAt(1, blended(0xFFFFC26B, fill_, 0.20));
    painter.fillRect(QRectF(0, 0, 3000, 2000), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0xFFFFF4D6));
    painter.drawEllipse(QPointF(2100, 720), 260, 260);
    QPainterPath mountains;
    mountains.moveTo(0, 1400);
    // The ridge from left to right, then down the right side and back along the bottom.
    for (const QPointF point : {QPointF(540, 840), QPointF(1020, 1200), QPointF(1560, 680), QPointF(2220, 1240), QPointF(2700, 960),
                                QPointF(3000, 1160), QPointF(3000, 2000), QPointF(0, 2000)})
        mountains.lineTo(point);
    mountains.closeSubpath();
    painter.fillPath(mountains, blended(ink_, fill_, 0.45));
    QPainterPath ground;
    ground.moveTo(0, 1640);
    ground.quadTo(900, 1320, 1650, 1600);
    ground.quadTo(2400, 1840, 3000, 1520);
    ground.lineTo(3000, 2000);
    ground.lineTo(0, 2000);
    ground.closeSubpath();
    // Painted last, so the ground covers the foot of the mountains.
    painter.fillPath(ground, QColor::fromRgba(ink_));
}

JigsawCoverArt::JigsawCoverArt(VeradGameColors colors, std::optional<GameArtFilter> filter, VeradCornerRadii corners, QWidget* parent)
    : GameCoverView(QStringLiteral("jigsaw-cover"), filter, corners, parent), colors_(colors)
{
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QString());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void JigsawCoverArt::paintView(QPainter& painter)
{
    // The painter object is built anew on each paint, so it carries the current filter and the
    // pixel ratio of the device being painted on.
    JigsawCoverPainter(colors_.fill, colors_.ink, filter(), veradPixelRatio(painter)).paint(painter, size());
}

void registerJigsawCover(GameCoverArts& covers)
{
    registerGameCoverView(covers, QStringLiteral("jigsaw"), [](const GameCoverArtInputs& inputs, QWidget* parent) -> QWidget* {
        return new JigsawCoverArt(inputs.colors, inputs.filter, inputs.corners, parent);
    });
}

} // namespace kavo::jigsaw

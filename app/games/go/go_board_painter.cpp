// The go wood, stones, territory squares, marks and effects.
#include "games/go/go_board_painter.h"

#include "games/go/go_position.h"
#include "games/shell/board_blur.h"
#include "games/shell/board_centred_text.h"
#include "games/shell/board_grid.h"
#include "games/shell/board_ink.h"
#include "games/shell/board_piece.h"
#include "games/shell/board_raster.h"
#include "games/shell/board_wood.h"
#include "games/shell/game_easing.h"
#include "games/shell/recorded_picture_cache.h"
#include "verad/verad_direct_blend.h"

#include <QConicalGradient>
#include <QEasingCurve>
#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>

namespace kavo::go {
namespace {

// A white shell's grain is turned by one of this many steps of a half turn: neighbouring points differ,
// and a board's white stones need at most this many images at a size.
constexpr int kGoGrainTurns = 24;

// Multiplying by 0.61803 and keeping the fraction spreads neighbouring indices far apart. Index 0
// gives turn 0, index 1 gives int(0.61803 * 24) = 14, index 2 gives 5 and index 3 gives 20. The
// result stays in 0..23 as long as the index is not negative.
int goGrainTurn(int index) { return int(std::fmod(index * 0.61803, 1.0) * kGoGrainTurns); }

void recordGoWood(QPainter& p, QSizeF size, bool dark)
{
    const GoWood& wood = GoWood::of(dark);
    const double w = size.width();
    const double h = size.height();
    paintBoardWoodBase(p, size, wood);
    // Bands and lines below take their numbers from this one source in turn, so adding, dropping
    // or reordering a draw changes the pattern that follows it.
    BoardGrainDice r(19, w);
    const double s = r.scale();
    p.save();
    p.translate(w / 2, h / 2);
    p.rotate(-0.07 * 180 / std::numbers::pi);
    // The grain is drawn on an area 1.2 times the board, centred on it, because it is tilted by
    // 0.07 radian, about 4 degrees. A tilted square needs about 1.07 times its side to keep the
    // corners covered, so no bare wedge shows.
    p.translate(-0.6 * w, -0.6 * h);
    const double W = 1.2 * w;
    const double H = 1.2 * h;
    p.setPen(Qt::NoPen);
    for (int band = 0; band < 5; ++band) {
        const double x = r() * W;
        const double width = (0.03 + 0.06 * r()) * W;
        fillBoardBlurredBand(p, Qt::Horizontal, x, width, H, 0.02 * W, boardInkFaded(wood.grain, 0.045));
    }
    p.setBrush(Qt::NoBrush);
    for (int line = 0; line < 110; ++line) {
        const double x0 = r() * W;
        const double amplitude = (1 + 4 * r()) * s;
        const double frequency = (0.004 + 0.01 * r()) / s;
        const double phase = 2 * std::numbers::pi * r();
        QPainterPath path(QPointF(x0, -4));
        for (double y = -4; y <= H + 4; y += 6 * s) path.lineTo(x0 + amplitude * std::sin(frequency * y + phase), y);
        const double pick = r();
        const double width = (0.4 + 1.4 * r()) * s;
        // Both branches take exactly one draw, so a line uses up seven numbers whichever ink it
        // gets, and the choice does not shift the lines after it. Picks below 0.25 give a faint
        // white line instead of a grain one.
        const QColor colour = pick >= 0.25 ? boardInkFaded(wood.grain, 0.035 + 0.06 * r()) : boardInkFaded(0xFFFFFFFF, 0.05 + 0.05 * r());
        p.setPen(QPen(colour, width));
        p.drawPath(path);
    }
    p.restore();
    // The radius is 0.95 of the shorter side, so on a square board a corner lies at about 0.74 of
    // it. That is some 43 % of the way from the stop at 0.55 to the dark end: the full edge shade
    // is never reached.
    QRadialGradient vignette(QPointF(w / 2, h / 2), 0.95 * std::min(w, h));
    vignette.setColorAt(0, boardInkFaded(0xFFFFFFFF, dark ? 0 : 0.06));
    vignette.setColorAt(0.55, boardInkFaded(0xFFFFFFFF, dark ? 0 : 0.06));
    vignette.setColorAt(1, boardInkFaded(0xFF000000, dark ? 0.18 : 0.10));
    p.fillRect(QRectF(0, 0, w, h), vignette);
}

void paintGoCoordinates(QPainter& p, const GoBasePaint& paint, const GoGeometry& g)
{
    const GoWood& wood = GoWood::of(paint.dark);
    const int n = g.n;
    const double c = g.cell;
    const double m = g.margin;
    // Labels follow the cell but never go under 6.5: a cell of 40 gives 16.8 on 19 lines and 14.4
    // on 9, while a cell of 15 on 19 lines would give 6.3 and is raised to 6.5.
    const double size = std::max(6.5, (n < 19 ? 0.36 : 0.42) * c);
    // The previewed point's column and row, or -1 without a preview.
    const int column = paint.preview ? *paint.preview % n : -1;
    const int row = paint.preview ? *paint.preview / n : -1;
    const QColor plain = boardInkFaded(wood.labels, 0.82);
    const QColor lit = QColor::fromRgba(paint.accent);
    for (int i = 0; i < n; ++i) {
        // The letter is looked up by column, so n may not exceed the number of letters in
        // kGoColumnLetters. The label sits 0.52 of the margin below the last line, close to the
        // middle of the strip.
        paintGoText(p, QString(QLatin1Char(kGoColumnLetters[i])), QPointF(i * c + m * c, (n - 1) * c + 1.52 * m * c), size,
                    column == i ? 900 : 700, column == i ? lit : plain, paint.fontFamily);
        // Rows are stored from the top but numbered from the bottom: on 19 lines row 0 is labelled
        // 19 and row 18 is labelled 1.
        paintGoText(p, QString::number(n - i), QPointF(0.46 * m * c, i * c + m * c), size, row == i ? 900 : 700,
                    row == i ? lit : plain, paint.fontFamily);
    }
}

bool goOnBoard(std::optional<int> point, int n) { return point && *point >= 0 && *point < n * n; }
// A point outside the list reads as 0, the empty point, so a stones list shorter than the board
// leaves the remaining points bare instead of being read past its end.
int goStoneAt(const GoCells& stones, int point) { return point >= 0 && point < int(stones.size()) ? stones[point] : 0; }

void paintGoDeadCross(QPainter& p, QPointF at, int colour, double r, double width)
{
    const double half = 0.38 * r;
    // The round caps reach half the pen's width past each end, so the cross fills a square of 0.76
    // r plus the width. The caller sizes the kept layer from that sum.
    p.setPen(QPen(boardInkFaded(colour == kGoBlack ? 0xFFFFFFFF : kGoNearBlack, 0.7), width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at + QPointF(-half, -half), at + QPointF(half, half));
    p.drawLine(at + QPointF(half, -half), at + QPointF(-half, half));
}

// What the painting draws centred in a square of that side about the point, from the raster's layer where
// one is given: a mark's antialiased strokes every frame cost many times the copy. The layer is made at the
// painter's own density, as the stones' images are, so that it is copied pixel for pixel.
void paintGoKept(QPainter& p, BoardRaster* raster, std::optional<double> pixelRatio, QPointF centre, double side,
                 const QString& key, const QString& layer, const std::function<void(QPainter&, QPointF)>& paint)
{
    const QTransform& device = p.deviceTransform();
    const double scale = device.m11();
    // A copy pixel for pixel works only with one positive scale on both axes and no turn or shear.
    // In any other case, or with no raster or density, the mark is stroked straight onto the
    // painter, which looks the same but costs more.
    if (raster == nullptr || pixelRatio.value_or(0) <= 0 || device.type() > QTransform::TxScale || !(scale > 0) ||
        device.m22() != scale) {
        paint(p, centre);
        return;
    }
    // The drawing function cannot be compared with an earlier one, so the key has to carry each
    // value that changes the look: colour, size, pen width or animation step. A value left out
    // would let an old image stand in for a new one.
    paintBoardPiece(
        *raster, p,
        [&paint, side](QPainter& canvas) {
            canvas.setRenderHint(QPainter::Antialiasing);
            // The layer has its own origin, so the mark is drawn about the layer's middle, not the
            // board point. A side too small for the stroke would cut the mark off at the edges.
            paint(canvas, QPointF(side / 2, side / 2));
        },
        key, layer, centre, QSizeF(side, side), scale);
}

// The cell a kept mark is made for: rounded to an eighth of the painter's device pixel where it is kept, as
// the stones' images are, so that a resize by less makes no new images.
double goKeptCell(const QPainter& p, double cell, bool kept)
{
    const double scale = p.deviceTransform().m11();
    // For example a cell of 37.3 at scale 2 is 74.6 device pixels, 596.8 eighths, rounded to 597
    // and so returned as 37.3125. A mark that is not kept gets the exact cell.
    return kept && scale > 0 ? std::round(cell * scale * 8) / (scale * 8) : cell;
}

// The brush and pen stay set on the painter after the call, so whatever is drawn next has to set
// its own.
void paintGoRing(QPainter& p, QPointF at, double radius, const QPen& pen)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(pen);
    p.drawEllipse(at, radius, radius);
}

} // namespace

// The side holds n - 1 cells between the outer lines plus a margin at both ends, the margin being
// counted in cells. With coordinates, a side of 992 on 19 lines is 992 / 19.84 = 50 per cell and a
// margin of 46.
GoGeometry GoGeometry::of(double side, int n, bool coordinates)
{
    const double margin = coordinates ? 0.92 : 0.62;
    return {side / (n - 1 + 2 * margin), margin, n};
}

// Points are numbered row by row from the top left. With 19 lines, a cell of 50 and a margin of
// 0.92, point 60 is column 3, row 3 and lands at (196, 196).
QPointF GoGeometry::point(int index) const
{
    return {(index % n) * cell + margin * cell, (index / n) * cell + margin * cell};
}

// Both palettes are static constants, so the returned reference stays valid for the whole run and
// callers can hold it without a copy.
const GoWood& GoWood::of(bool dark)
{
    static constexpr GoWood kLight{{{0xFFF1CF85, 0xFFE6BC6C, 0xFFEDC67A}, 0xFFA0702C, 0xFF2E2110, 0xFF5A3F17}};
    static constexpr GoWood kDark{{{0xFFC79A55, 0xFFB4863F, 0xFFBF914C}, 0xFF5A3A12, 0xFF1E150A, 0xFF2B1D0B}};
    return dark ? kDark : kLight;
}

QString goWoodKey(QSizeF size, bool dark) { return boardArtKey(size, dark); }

// The recording function captures size and theme by value, and the same two make the key, so a
// picture found under a key was recorded for exactly that board. The cache keeps the picture; the
// caller gets a reference to it.
const QPicture& goWoodPicture(RecordedPictureCache& cache, QSizeF size, bool dark)
{
    return cache.picture(goWoodKey(size, dark), [size, dark](QPainter& p) { recordGoWood(p, size, dark); });
}

// Rounding up to whole steps of kStep lets nearby board sizes share an image that is shrunk, not
// enlarged. A size of 2.3 steps takes 3; zero still takes 1, and anything past 4 steps stays at 4
// and is then enlarged.
int GoWoodTextures::pixelsFor(double devicePixels)
{
    const int steps = std::max(1, int(std::ceil(devicePixels / kStep)));
    return std::min(4, steps) * kStep;
}

void GoWoodTextures::paint(QPainter& painter, QSizeF size, bool dark)
{
    // The length of the first matrix row gives the scale even when the painter is turned, where
    // m11 alone would come out too small.
    const double scale = std::hypot(painter.deviceTransform().m11(), painter.deviceTransform().m12());
    const int pixels = pixelsFor(std::max(size.width(), size.height()) * scale);
    auto found = images_.find({dark, pixels});
    if (found == images_.end()) {
        // Emptying the map comes before the new image is added, so the iterator taken afterwards
        // stays valid for the drawing below.
        if (int(images_.size()) >= kMaxImages) images_.clear();
        QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared before anything is blended onto
        // it.
        image.fill(Qt::transparent);
        {
            // Drawn at half the image's side in points at twice the density, as a board that large shows it.
            QPainter canvas(&image);
            canvas.scale(2, 2);
            recordGoWood(canvas, QSizeF(pixels / 2.0, pixels / 2.0), dark);
        }
        // The canvas has gone out of scope here, which ends its painting before the image is moved
        // into the map.
        found = images_.emplace(std::pair(dark, pixels), std::move(image)).first;
    }
    const QRectF area(QPointF(0, 0), size);
    // On whole device pixels, shrunk straight into the painted pixels by the mean of four samples: the smooth
    // transform of a board-sized image goes through the raster engine's span split and its thread pool.
    const QTransform device = painter.deviceTransform();
    // Where veradEvenScale gives nothing above zero the rectangle stays empty, which sends the
    // drawing to the ordinary route at the end.
    const QRectF onDevice = veradEvenScale(device) > 0 ? device.mapRect(area) : QRectF();
    const double shrunk = onDevice.width() / found->second.width();
    // The mean of four samples covers two source pixels each way, enough down to half size;
    // smaller would skip pixels and above 1 would be an enlargement. A 1500 pixel board from a
    // 2000 pixel image gives 0.75 and qualifies.
    if (!onDevice.isEmpty() && QRectF(onDevice.toRect()) == onDevice && shrunk >= 0.5 && shrunk <= 1) {
        if (const VeradBlendTarget target = veradBlendTarget(painter); target.image != nullptr) {
            veradBlendShrunk(target, found->second, onDevice, 1);
            return;
        }
    }
    // This route serves every case the direct blend did not take: a turned painter, edges between
    // pixels, a ratio outside the range, or no image to blend into.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(area, found->second);
    painter.restore();
}

void paintGoText(QPainter& painter, const QString& text, QPointF centre, double pixelSize, int weight, QColor colour,
                 const QString& fontFamily)
{
    paintBoardCentredText(painter, text, boardTextFont(fontFamily, pixelSize, weight), colour, centre);
}

namespace {

// A stone's shadow and body.
void paintGoStoneUnder(QPainter& p, QPointF c, bool black, double r, double lift, double opacity)
{
    p.save();
    p.setPen(Qt::NoPen);
    // Shadow: solid to 62 % of its radius, then fading out.
    const QPointF shadowCentre = c + QPointF((0.10 + 0.22 * lift) * r, (0.16 + 0.5 * lift) * r);
    const double shadowRadius = (1.08 + 0.2 * lift) * r;
    // A lifted stone throws its shadow further off, wider and paler. For a black stone, lift 0
    // gives a radius of 1.08 r and an alpha of 0.5; lift 1 gives 1.28 r and 0.3.
    const double shadowAlpha = (black ? 0.5 : 0.38) * (1 - 0.4 * lift) * opacity;
    QRadialGradient shadow(shadowCentre, shadowRadius);
    shadow.setColorAt(0, boardInkFaded(0xFF000000, shadowAlpha));
    shadow.setColorAt(0.62, boardInkFaded(0xFF000000, shadowAlpha));
    shadow.setColorAt(1, boardInkFaded(0xFF000000, 0));
    p.setBrush(shadow);
    p.drawEllipse(shadowCentre, shadowRadius, shadowRadius);
    // Body.
    QRadialGradient body(c + (black ? QPointF(-0.36, -0.42) : QPointF(-0.30, -0.38)) * r, (black ? 2.2 : 2.16) * r);
    // The gradient's centre lies up and to the left of the stone's, and its radius is over twice
    // the stone's. The far rim of a black stone is about 1.55 r away, some 0.71 of the gradient,
    // so the last colour is approached but not reached.
    if (black) {
        body.setColorAt(0, boardInkFaded(0xFF63676F, opacity));
        body.setColorAt(0.45, boardInkFaded(0xFF26282D, opacity));
        body.setColorAt(1, boardInkFaded(0xFF09090B, opacity));
    } else {
        body.setColorAt(0, boardInkFaded(0xFFFFFFFF, opacity));
        body.setColorAt(0.52, boardInkFaded(0xFFF4F1EA, opacity));
        body.setColorAt(1, boardInkFaded(0xFFCDC7B9, opacity));
    }
    p.setBrush(body);
    // The body goes over the shadow, which a full stone hides beneath it. Below an opacity of 1
    // the shadow shows through and darkens the stone a little.
    p.drawEllipse(c, r, r);
    p.restore();
}

// A white shell's grain, turned by the point so neighbouring stones differ.
void paintGoStoneGrain(QPainter& p, QPointF c, int index, double r, double opacity)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    QPainterPath disc;
    disc.addEllipse(c, r, r);
    // The disc is given in the untouched coordinates, so the clip has to be set before the move
    // and turn below. Intersecting keeps a clip the painter already had.
    p.setClipPath(disc, Qt::IntersectClip);
    p.translate(c);
    // One turn is 180 / 24 = 7.5 degrees, so turn 14 tilts the grain by 105 degrees.
    p.rotate(goGrainTurn(index) * 180.0 / kGoGrainTurns);
    p.setPen(QPen(boardInkFaded(0xFF9C9480, 0.11 * opacity), std::max(0.5, 0.045 * r)));
    // Seven curves 0.26 r apart run from -0.78 r to 0.78 r. Each spans the full width and is cut
    // to the disc by the clip; its middle bows by 0.06 r, half the control point's offset.
    for (int k = -3; k <= 3; ++k) {
        QPainterPath curve(QPointF(-r, 0.26 * k * r));
        curve.quadTo(QPointF(0, 0.26 * k * r - 0.12 * r), QPointF(r, 0.26 * k * r));
        p.drawPath(curve);
    }
    p.restore();
}

// A stone's black sweep or white rim, and its highlight.
void paintGoStoneOver(QPainter& p, QPointF c, bool black, double r, double opacity)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    if (black) {
        // Qt's sweep turns counter-clockwise on screen: the clockwise stops are mirrored.
        QConicalGradient sweep(c, 0);
        sweep.setColorAt(0, boardInkFaded(0xFFFFFFFF, 0));
        sweep.setColorAt(1 - 0.42, boardInkFaded(0xFFFFFFFF, 0));
        // The brightest point, at 0.8 of a counter-clockwise turn from three o'clock, is 72
        // degrees clockwise from there: a faint light on the lower right edge, opposite the
        // highlight.
        sweep.setColorAt(1 - 0.2, boardInkFaded(0xFFFFFFFF, 0.13 * opacity));
        sweep.setColorAt(1, boardInkFaded(0xFFFFFFFF, 0));
        p.setPen(QPen(QBrush(sweep), 0.08 * r));
        p.drawEllipse(c, 0.92 * r, 0.92 * r);
    } else {
        // At 0.975 r a pen of 0.05 r ends exactly on the stone's edge. Under a radius of 12 the
        // 0.6 minimum takes over, so the rim does not vanish on small boards.
        p.setPen(QPen(boardInkFaded(0xFF7A7464, 0.45 * opacity), std::max(0.6, 0.05 * r)));
        p.drawEllipse(c, 0.975 * r, 0.975 * r);
    }
    // Highlight: an oval turned about its own centre.
    p.setPen(Qt::NoPen);
    p.translate(c + QPointF(-0.30 * r, -0.38 * r));
    p.rotate(-0.55 * 180 / std::numbers::pi);
    QRadialGradient shine(QPointF(0, 0), 0.21 * r);
    shine.setColorAt(0, boardInkFaded(0xFFFFFFFF, (black ? 0.38 : 0.85) * opacity));
    shine.setColorAt(1, boardInkFaded(0xFFFFFFFF, 0));
    p.setBrush(shine);
    p.drawEllipse(QRectF(-0.36 * r, -0.21 * r, 0.72 * r, 0.42 * r));
    p.restore();
}

// Draws the image pixel for pixel at the painting's origin.
void paintGoLayer(QPainter& p, const QImage& layer)
{
    p.save();
    // The layer is already at device size; under the painter's scale it would be enlarged a second
    // time.
    p.resetTransform();
    p.drawImage(0, 0, layer);
    p.restore();
}

} // namespace

// The order is shadow and body, grain, then rim and highlight, and GoStoneImages::paint stacks its
// white layers in the same order, so a change here has to be made there too. Any other colour
// value, such as 0 for an empty point, draws nothing.
void paintGoStone(QPainter& p, QPointF c, int colour, int index, double r, double lift, double opacity)
{
    if (colour != kGoBlack && colour != kGoWhite) return;
    const bool black = colour == kGoBlack;
    paintGoStoneUnder(p, c, black, r, lift, opacity);
    if (!black) paintGoStoneGrain(p, c, index, r, opacity);
    paintGoStoneOver(p, c, black, r, opacity);
}

void GoStoneImages::paint(QPainter& painter, QPointF centre, int colour, int index, double radius, double opacity)
{
    const QTransform& device = painter.deviceTransform();
    const double scale = std::hypot(device.m11(), device.m12());
    // The stone and its shadow lie within −1.1 r .. 1.7 r of the centre on both axes.
    const QRectF box(centre - QPointF(1.1 * radius, 1.1 * radius), QSizeF(2.8 * radius, 2.8 * radius));
    // A radius of 20 at scale 2 makes an image of 2.8 * 20 * 2 = 112 pixels a side.
    const QSize pixels = (box.size() * scale).toSize();
    if (scale <= 0 || device.isRotating() || pixels.width() < 2 || pixels.width() > 1024) {
        paintGoStone(painter, centre, colour, index, radius, 0, opacity);
        return;
    }
    // Black shells carry no grain: one image serves every point; white ones one per turn of the grain.
    const auto key = std::tuple(colour, colour == kGoWhite ? goGrainTurn(index) : 0, int(std::lround(radius * scale * 8)), int(std::lround(scale * 64)),
                                int(std::lround(std::clamp(opacity, 0.0, 1.0) * 100)));
    // The key rounds radius to an eighth of a device pixel, scale to 1/64 and opacity to a
    // hundredth. At scale 2, radii of 20 and 20.03 both round to 320 and share the image made for
    // whichever came first.
    auto found = images_.find(key);
    if (found == images_.end()) {
        // Both maps are emptied together, so the shared layers cannot outgrow the images made from
        // them. This has to happen before a reference into whiteLayers_ is taken below.
        if (images_.size() >= 800) {
            images_.clear();
            whiteLayers_.clear();
        }
        // From here the name means the stone's place inside the image, 1.1 r from its corner, and
        // hides the board position of the same name. The box was worked out from the board
        // position before this.
        const QPointF centre(1.1 * radius, 1.1 * radius);
        QImage image;
        if (colour == kGoWhite) {
            // Only the grain turns: the shells of one size share their shadow and body and their rim and
            // highlight, each made once, with the grain stroked between them.
            std::pair<QImage, QImage>& layers = whiteLayers_[{std::get<2>(key), std::get<3>(key), std::get<4>(key)}];
            QImage& under = layers.first;
            QImage& over = layers.second;
            // The two layers are always made together, so testing one is enough. The pair's key
            // leaves out the grain turn, which lets up to 24 images share it.
            if (under.isNull()) {
                under = paintBoardImage(pixels, scale, QPointF(), [&](QPainter& art) { paintGoStoneUnder(art, centre, false, radius, 0, opacity); });
                over = paintBoardImage(pixels, scale, QPointF(), [&](QPainter& art) { paintGoStoneOver(art, centre, false, radius, opacity); });
            }
            image = paintBoardImage(pixels, scale, QPointF(), [&](QPainter& art) {
                paintGoLayer(art, under);
                paintGoStoneGrain(art, centre, index, radius, opacity);
                paintGoLayer(art, over);
            });
        } else {
            image = paintBoardImage(pixels, scale, QPointF(), [&](QPainter& art) { paintGoStone(art, centre, colour, index, radius, 0, opacity); });
        }
        found = images_.emplace(key, std::move(image)).first;
    }
    // Copied one to one onto the device's pixel grid, the corner moved to a whole device pixel: drawn through
    // the painter's scale, each stone would be resampled.
    if (!paintBoardImageCopy(painter, box.topLeft(), found->second, scale)) {
        // When the direct copy is refused, the corner is rounded in device pixels and mapped back:
        // a corner at 100.4 is drawn at 100. Dividing the image's size by the scale makes it cover
        // as many device pixels as it has.
        const QPointF corner = device.map(box.topLeft());
        const QPointF snapped = device.inverted().map(QPointF(std::round(corner.x()), std::round(corner.y())));
        painter.drawImage(QRectF(snapped, QSizeF(found->second.size()) / scale), found->second);
    }
}

void paintGoTerritory(QPainter& p, QPointF c, int owner, double cell, double strength)
{
    if (owner != kGoBlack && owner != kGoWhite) return;
    const double s = std::clamp(strength, 0.0, 1.0);
    // Strength drives size, fill and outline together: 0 gives a side of 0.2 cell with fill alpha
    // 0.35, and 1 gives 0.34 cell with 0.95.
    const double side = (0.2 + 0.14 * s) * cell;
    const bool black = owner == kGoBlack;
    p.save();
    p.setBrush(boardInkFaded(black ? 0xFF15161A : 0xFFFAF8F2, 0.35 + 0.6 * s));
    p.setPen(QPen(boardInkFaded(black ? 0xFFFFFFFF : 0xFF2A2A2E, 0.25 + 0.4 * s), std::max(0.6, 0.03 * cell)));
    p.drawRect(QRectF(c - QPointF(side / 2, side / 2), QSizeF(side, side)));
    p.restore();
}

void GoTerritoryImages::paint(QPainter& painter, QPointF centre, int owner, double cell, double strength)
{
    if (owner != kGoBlack && owner != kGoWhite) return;
    const QTransform& device = painter.deviceTransform();
    const double scale = std::hypot(device.m11(), device.m12());
    // Strength is cut to kStrengthSteps levels, so the continuous ownership values need only a
    // limited number of images.
    const int step = int(std::lround(std::clamp(strength, 0.0, 1.0) * kStrengthSteps));
    // The largest square with its pen, and a pixel to spare on each side.
    const double reach = 0.17 * cell + std::max(0.3, 0.015 * cell) + 1 / std::max(scale, 1.0);
    const QSize pixels = (QSizeF(2 * reach, 2 * reach) * scale).toSize();
    if (scale <= 0 || device.isRotating() || pixels.width() < 2 || pixels.width() > 512) {
        paintGoTerritory(painter, centre, owner, cell, strength);
        return;
    }
    // Boards within half a device pixel of cell share their squares (a resize makes no new ones at each step):
    // the square differs by at most a sixth of a device pixel.
    const auto key = std::tuple(owner, step, int(std::lround(cell * scale * 2)), int(std::lround(scale * 64)));
    auto found = images_.find(key);
    if (found == images_.end()) {
        if (images_.size() >= 400) images_.clear();
        // The square is painted at the rounded step, not the strength passed in; otherwise the
        // first caller's exact value would decide how the image looks for all others under the
        // same key.
        found = images_
                    .emplace(key, paintBoardImage(pixels, scale, QPointF(), [&](QPainter& art) {
                        paintGoTerritory(art, QPointF(reach, reach), owner, cell, double(step) / kStrengthSteps);
                    }))
                    .first;
    }
    if (!paintBoardImageCopy(painter, centre - QPointF(reach, reach), found->second, scale))
        paintGoTerritory(painter, centre, owner, cell, strength);
}

void paintGoStoneIcon(QPainter& painter, QSizeF box, int colour)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // Moving the stone up and left makes room for its shadow. In a square box the shadow ends at
    // about 0.97 of the side to the right and below.
    const QPointF centre(box.width() / 2 - 0.03 * box.width(), box.height() / 2 - 0.05 * box.height());
    paintGoStone(painter, centre, colour, 3, 0.42 * box.width());
}

QString GoBasePaint::woodKey() const
{
    // The preview only lights up labels, so without coordinates it is replaced by a dash and
    // moving it leaves the wood's key alone. All the values go in through one arg call, so a
    // percent sign in the font name is not taken for a placeholder.
    return QStringLiteral("go|%1|%2|%3|%4|%5|%6")
        .arg(QString::number(n), dark ? QStringLiteral("true") : QStringLiteral("false"),
             coordinates ? QStringLiteral("true") : QStringLiteral("false"),
             coordinates ? (preview ? QString::number(*preview) : QStringLiteral("null")) : QStringLiteral("-"),
             QString::number(quint32(accent)), fontFamily);
}

bool goBaseChanged(const GoBasePaint& a, const GoBasePaint& b)
{
    // A new field that alters the base picture has to be added here, or its change goes unnoticed.
    // The picture and image caches are not compared, as they hold no board state.
    return a.raster != b.raster || a.pixelRatio != b.pixelRatio || a.direct != b.direct || a.n != b.n || a.stones != b.stones ||
           a.dark != b.dark || a.coordinates != b.coordinates || a.lastMove != b.lastMove || a.ko != b.ko || a.hidden != b.hidden ||
           a.preview != b.preview || a.dead != b.dead || a.territory != b.territory || a.ownership != b.ownership ||
           a.accent != b.accent || a.fontFamily != b.fontFamily;
}

void paintGoBase(QPainter& painter, const GoBasePaint& paint, double side)
{
    const QSizeF size(side, side);
    if (paint.raster == nullptr) {
        paintGoWood(painter, paint, size);
    } else {
        paint.raster->paint(
            painter, [&paint, size](QPainter& p) { paintGoWood(p, paint, size); }, paint.woodKey(), QStringLiteral("wood"), size,
            paint.pixelRatio.value_or(0), 0, paint.direct);
    }
    // The marks are drawn outside the wood's layer, so a move or a changed mark does not call for
    // the wood, grid and labels to be painted again.
    paintGoBoardMarks(painter, paint, side);
}

void paintGoWood(QPainter& p, const GoBasePaint& paint, QSizeF size)
{
    const double S = size.width();
    const GoGeometry g = GoGeometry::of(S, paint.n, paint.coordinates);
    const GoWood& wood = GoWood::of(paint.dark);
    const double c = g.cell;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The ready image comes first, then the recorded picture, then a fresh drawing. With direct
    // set the image is passed over, so the wood is drawn from its shapes at the painter's scale.
    if (paint.textures != nullptr && !paint.direct)
        paint.textures->paint(p, size, paint.dark);
    else if (paint.woods != nullptr)
        p.drawPicture(QPointF(0, 0), goWoodPicture(*paint.woods, size, paint.dark));
    else
        recordGoWood(p, size, paint.dark);
    paintBoardBevel(p, size, boardInkFaded(0xFFFFFFFF, 0.3), boardInkFaded(0xFF000000, 0.2), 0.018 * S);
    std::vector<QPointF> stars;
    for (const int point : goStarPoints(g.n)) stars.push_back(g.point(point));
    // Line widths grow with the cell but have a floor: on 19 lines a cell of 40 gives 1.6 for the
    // first width, while a cell of 10 would give 0.4 and is held at 0.7.
    paintBoardGrid(p, g.grid(),
                   {boardInkFaded(wood.lines, 0.8), std::max(0.7, (g.n < 19 ? 0.035 : 0.04) * c), boardInkFaded(wood.lines, 0.9),
                    std::max(1.3, 0.07 * c), boardInkFaded(wood.lines, 0.92), std::max(1.8, 0.12 * c)},
                   stars);
    if (paint.coordinates) paintGoCoordinates(p, paint, g);
    p.restore();
}

void paintGoBoardMarks(QPainter& p, const GoBasePaint& paint, double side)
{
    const GoGeometry g = GoGeometry::of(side, paint.n, paint.coordinates);
    const int points = paint.n * paint.n;
    const double c = g.cell;
    const double r = kGoStoneRadius * c;
    // Zoomed, the marks stay vectors: a kept image would be resampled.
    BoardRaster* const kept = paint.direct ? nullptr : paint.raster;
    // Only the size of a kept mark is rounded. Positions and stones go on using the exact cell, so
    // marks stay centred on their points.
    const double markCell = goKeptCell(p, c, kept != nullptr && paint.pixelRatio.value_or(0) > 0);
    const double markR = kGoStoneRadius * markCell;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Ownership beneath the stones.
    if (paint.ownership && int(paint.ownership->size()) == points) {
        for (int point = 0; point < points; ++point) {
            const double v = (*paint.ownership)[point];
            if (v == 0 || std::abs(v) < 0.2) continue;
            const int owner = v > 0 ? kGoBlack : kGoWhite;
            if (goStoneAt(paint.stones, point) == owner) continue;
            // Values under 0.2 were dropped, and the rest is stretched over 0..1: -0.6 becomes a
            // white square of strength 0.5, and 1 a black one of full strength.
            const double strength = std::clamp((std::abs(v) - 0.2) / 0.8, 0.0, 1.0);
            if (paint.territoryImages != nullptr) paint.territoryImages->paint(p, g.point(point), owner, c, strength);
            else paintGoTerritory(p, g.point(point), owner, c, strength);
        }
    }
    for (int point = 0; point < points; ++point) {
        const int stone = goStoneAt(paint.stones, point);
        // Leaving out the hidden point lets paintGoEffects draw that stone in motion without a
        // resting copy under it.
        if (stone == 0 || paint.hidden == point) continue;
        const bool dead = paint.dead.contains(point);
        if (paint.stoneImages != nullptr)
            paint.stoneImages->paint(p, g.point(point), stone, point, r, dead ? 0.5 : 1);
        else
            paintGoStone(p, g.point(point), stone, point, r, 0, dead ? 0.5 : 1);
        if (!dead) continue;
        const double width = std::max(1.1, 0.07 * markCell);
        // The square takes the cross's span of 0.76 markR, the pen's width for the caps, and one
        // unit to spare on each side.
        paintGoKept(p, kept, paint.pixelRatio, g.point(point), 0.76 * markR + width + 2,
                    QStringLiteral("go|dead|%1|%2|%3").arg(stone).arg(markR).arg(width), QStringLiteral("dead-cross-%1").arg(stone),
                    [stone, markR, width](QPainter& canvas, QPointF at) { paintGoDeadCross(canvas, at, stone, markR, width); });
    }
    // Plain territory is shown only when no ownership is given. It comes after the stones, so its
    // square lies on top of a dead stone, and living stones get none.
    if (!paint.ownership && paint.territory && int(paint.territory->size()) == points) {
        for (int point = 0; point < points; ++point) {
            const int owner = (*paint.territory)[point];
            if (owner == 0) continue;
            const bool empty = goStoneAt(paint.stones, point) == 0;
            const bool dead = !empty && paint.dead.contains(point);
            if (!empty && !dead) continue;
            if (paint.territoryImages != nullptr) paint.territoryImages->paint(p, g.point(point), owner, c, dead ? 0.45 : 1);
            else paintGoTerritory(p, g.point(point), owner, c, dead ? 0.45 : 1);
        }
    }
    if (goOnBoard(paint.lastMove, paint.n) && goStoneAt(paint.stones, *paint.lastMove) != 0 && paint.hidden != paint.lastMove &&
        !paint.dead.contains(*paint.lastMove)) {
        // Indexing directly is allowed here because goStoneAt has already found a stone at this
        // point, which proves it lies within the list.
        const bool black = paint.stones[*paint.lastMove] == kGoBlack;
        const QPen pen(black ? boardInkFaded(0xFFFFFFFF, 0.92) : QColor::fromRgba(kGoMarkRed), std::max(1.4, 0.085 * markCell));
        paintGoKept(p, kept, paint.pixelRatio, g.point(*paint.lastMove), 0.92 * markR + pen.widthF() + 2,
                    QStringLiteral("go|last|%1|%2").arg(black ? 1 : 2).arg(markCell), QStringLiteral("last-ring"),
                    [pen, markR](QPainter& canvas, QPointF at) { paintGoRing(canvas, at, 0.46 * markR, pen); });
    }
    // The ko square needs an empty point, so a mark left over from before a stone was placed there
    // is not drawn.
    if (goOnBoard(paint.ko, paint.n) && goStoneAt(paint.stones, *paint.ko) == 0) {
        const double half = 0.23 * c;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor::fromRgba(kGoAlarmRed), std::max(1.4, 0.075 * c), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawRect(QRectF(g.point(*paint.ko) - QPointF(half, half), QSizeF(2 * half, 2 * half)));
    }
    p.restore();
}

void paintGoEffects(QPainter& p, const GoFxPaint& paint, double side)
{
    const GoGeometry g = GoGeometry::of(side, paint.n, paint.coordinates);
    const double c = g.cell;
    const double r = kGoStoneRadius * c;
    const double m = g.margin * c;
    const double span = (g.n - 1) * c;
    const int points = paint.n * paint.n;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (paint.fadeRunning && !paint.fading.empty()) {
        const double t = gameEaseIn().valueForProgress(paint.fadeValue);
        for (const GoFading& stone : paint.fading) {
            // A point that has been filled again shows its new stone, so the fading one is dropped
            // instead of being painted over it.
            if (goStoneAt(paint.stones, stone.point) != 0) continue;
            // The stone rises, shrinks and fades at once: at t = 0.5 it is 0.125 cell higher, has
            // 0.825 of its radius, a lift of 0.3 and half its opacity.
            paintGoStone(p, g.point(stone.point) - QPointF(0, 0.25 * c * t), stone.colour, stone.point, (1 - 0.35 * t) * r, 0.6 * t,
                         1 - t);
        }
    }
    if (paint.dropRunning && goOnBoard(paint.drop, paint.n) && goStoneAt(paint.stones, *paint.drop) != 0) {
        const double t = gameEaseOutCubic().valueForProgress(paint.dropValue);
        // The stone lands from above: at t = 0 it has 1.26 of its radius, lift 1 and opacity 0.3;
        // at t = 0.5 it is at 1.065 and lift 0.5, already fully opaque. At t = 1 it matches the
        // resting stone.
        paintGoStone(p, g.point(*paint.drop), paint.stones[*paint.drop], *paint.drop, (1 + 0.26 * (1 - t) * (1 - t)) * r, 1 - t,
                     std::min(1.0, 0.3 + 1.6 * t));
    }
    if (goOnBoard(paint.preview, paint.n) && paint.previewColour && goStoneAt(paint.stones, *paint.preview) == 0) {
        const QPointF at = g.point(*paint.preview);
        p.setPen(QPen(boardInkFaded(paint.accent, 0.5), std::max(1.2, 0.08 * c), Qt::SolidLine, Qt::FlatCap));
        // The guide lines run from the first to the last grid line and are drawn first, so they
        // show through the preview stone, which has an opacity of 0.62.
        p.drawLine(QPointF(m, at.y()), QPointF(m + span, at.y()));
        p.drawLine(QPointF(at.x(), m), QPointF(at.x(), m + span));
        paintGoStone(p, at, *paint.previewColour, *paint.preview, r, 0, 0.62);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(boardInkFaded(paint.accent, 0.95), std::max(1.2, 0.07 * c)));
        p.drawEllipse(at, 1.1 * r, 1.1 * r);
    }
    // The rings pulse and spread every frame: with a raster, one kept ring per step of each, its own layer, so
    // that the animation never makes a layer change.
    const bool stepped = paint.raster != nullptr && paint.pixelRatio.value_or(0) > 0;
    const double ringCell = goKeptCell(p, c, stepped);
    const double ringR = kGoStoneRadius * ringCell;
    if (goOnBoard(paint.hint, paint.n) && goStoneAt(paint.stones, *paint.hint) == 0) {
        const int step = int(std::lround(std::clamp(paint.pulseValue, 0.0, 1.0) * kGoHintSteps));
        // A kept ring is drawn at the rounded step's own value, so the image matches the step
        // named in its key. Without a raster the exact value gives a smooth pulse.
        const double pulse = stepped ? double(step) / kGoHintSteps : paint.pulseValue;
        const QPen pen(boardInkFaded(paint.accent, 0.6 + 0.35 * pulse), std::max(1.4, 0.09 * ringCell));
        const double radius = (0.8 + 0.2 * pulse) * ringR;
        paintGoKept(p, paint.raster, paint.pixelRatio, g.point(*paint.hint), 2 * radius + pen.widthF() + 2,
                    QStringLiteral("go|hint|%1|%2|%3").arg(ringCell).arg(step).arg(paint.accent), QStringLiteral("hint-ring-%1").arg(step),
                    [pen, radius](QPainter& canvas, QPointF at) { paintGoRing(canvas, at, radius, pen); });
    }
    if (paint.flashRunning && goOnBoard(paint.flash, paint.n) && paint.flashValue < 1) {
        const int step = int(std::lround(std::clamp(paint.flashValue, 0.0, 1.0) * kGoFlashSteps));
        const double v = stepped ? double(step) / kGoFlashSteps : paint.flashValue;
        // A value just under 1 can round up to the last step. The pen's width would then be 0,
        // which Qt draws as a one-pixel line, not as nothing, so the ring is skipped.
        if (v < 1) {
            // The ring spreads while it thins and fades: at v = 0.5 its radius is 1.0 ringR, its
            // pen 0.05 cell and its alpha 0.5.
            const QPen pen(boardInkFaded(kGoAlarmRed, 1 - v), 0.1 * ringCell * (1 - v));
            const double radius = (0.7 + 0.6 * v) * ringR;
            paintGoKept(p, paint.raster, paint.pixelRatio, g.point(*paint.flash), 2 * radius + pen.widthF() + 2,
                        QStringLiteral("go|flash|%1|%2").arg(ringCell).arg(step), QStringLiteral("flash-ring-%1").arg(step),
                        [pen, radius](QPainter& canvas, QPointF at) { paintGoRing(canvas, at, radius, pen); });
        }
    }
    // The cursor does not look at the stones, so it also frames an occupied point. Its box is one
    // cell wide and reaches halfway to the neighbouring points.
    if (paint.cursor && *paint.cursor >= 0 && *paint.cursor < points) {
        const QPointF at = g.point(*paint.cursor);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(boardInkFaded(paint.accent, 0.95), std::max(0.06 * c, 1.5), Qt::DashLine));
        p.drawRect(QRectF(at - QPointF(0.5 * c, 0.5 * c), QSizeF(c, c)));
    }
    p.restore();
}

GoStoneIcon::GoStoneIcon(int colour, int size, QWidget* parent) : QWidget(parent), colour_(colour)
{
    setFixedSize(size, size);
    // Clicks and hovering go to the widget beneath, so the icon does not block the control it lies
    // on.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GoStoneIcon::setColour(int colour)
{
    // Setting the same colour again returns early and asks for no repaint.
    if (colour == colour_) return;
    colour_ = colour;
    update();
}

void GoStoneIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The colour is read at each repaint, which is why setColour only stores it and calls update.
    // A value that is neither black nor white leaves the widget empty.
    paintGoStoneIcon(painter, QSizeF(size()), colour_);
}

} // namespace kavo::go

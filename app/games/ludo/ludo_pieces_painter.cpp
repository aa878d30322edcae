// The ludo pieces painter: turn glow, badges, preview, resting and moving pieces, effects.
#include "games/ludo/ludo_pieces_painter.h"

#include "games/ludo/ludo_plane.h"
#include "games/ludo/ludo_scene.h"
#include "games/ludo/ludo_state.h"
#include "games/shell/board_piece.h"
#include "games/shell/game_blurred_oval.h"
#include "games/shell/game_easing.h"
#include "verad/verad_blur.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavo::ludo {
namespace {

// A quarter turn in radians. Headings are worked out on the unturned board, so the painter adds
// one of these for each quarter turn of the board.
constexpr double kPieceTurn = std::numbers::pi / 2;

// Board units, in which a cell is 1 wide: column 3, row 6 has its centre at (3.5, 6.5).
QPointF posCentre(const LudoPos& pos)
{
    return {pos.col + 0.5, pos.row + 0.5};
}

// One pass maps (x, y) to (15 - y, x), a clockwise quarter turn of the 15-cell board with y
// pointing down: (3.5, 3.5) goes to (11.5, 3.5), then (11.5, 11.5), then (3.5, 11.5). The double
// modulo turns a negative count into 0..3, so -1 makes three passes.
QPointF turnedAbout(QPointF point, int turns)
{
    for (int i = 0; i < ((turns % 4) + 4) % 4; ++i) point = QPointF(15 - point.y(), point.x());
    return point;
}

// Dashes of `dash` starting every `every` along a path, the last one cut at its end.
void dashAlong(QPainter& p, const QPainterPath& path, double dash, double every)
{
    const double length = path.length();
    if (length <= 0) return;
    // The loop advances only by `every`, which must therefore be positive. A path of length 1 with
    // dashes of 0.2 every 0.36 gets three, starting at 0, 0.36 and 0.72.
    for (double at = 0; at < length; at += every) {
        const double end = std::min(at + dash, length);
        QPainterPath piece;
        // A dash is drawn as four short chords sampled by length, so it bends with a curved path.
        constexpr int kSamples = 4;
        for (int i = 0; i <= kSamples; ++i) {
            const double l = at + (end - at) * i / kSamples;
            const QPointF point = path.pointAtPercent(path.percentAtLength(l));
            if (i == 0) piece.moveTo(point);
            else piece.lineTo(point);
        }
        p.drawPath(piece);
    }
}

QPen roundPen(QColor colour, double width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The four tips are joined by curves whose control point is the centre, which pulls the sides
// inwards. Pen and brush are whatever the caller has set.
void sparkleShape(QPainter& p, QPointF q, double rho)
{
    QPainterPath star;
    star.moveTo(q.x(), q.y() - rho);
    star.quadTo(q, QPointF(q.x() + rho, q.y()));
    star.quadTo(q, QPointF(q.x(), q.y() + rho));
    star.quadTo(q, QPointF(q.x() - rho, q.y()));
    star.quadTo(q, QPointF(q.x(), q.y() - rho));
    star.closeSubpath();
    p.drawPath(star);
}

// The glow's image without its clear middle: a ring drawn whole blends as many clear pixels as lit ones. The
// middle starts where neither the blurred sides nor the rounded corners reach (whole device pixels, so the
// bands land where the whole image would).
std::vector<LudoGlowImages::GlowBand> glowBands(const QImage& image, double reach, double radius, double width, double sigma,
                                               double ratio)
{
    // How far the blur spreads in device pixels: three sigmas, rounded up, and one to spare.
    const double blur = std::ceil(3 * sigma * ratio) + 1;
    // How far the stroke reaches inwards from a straight side: half the pen, a pixel for
    // smoothing, and the blur.
    const double side = width / 2 * ratio + 1 + blur;
    const double r = radius * ratio;
    // A rounded corner cuts in deeper than the sides. The stroke's inner edge there is an arc
    // around the corner's centre, and dividing its radius by the square root of 2 gives its extent
    // along one axis on the diagonal. With r 40, half the pen 5 and blur 9, that is 40 - 25 /
    // 1.414 = 22.3 against 15 for the sides, so the corner decides. The maximum with 0 covers a
    // stroke thicker than the radius.
    const double corner = r - std::max(0.0, r - width / 2 * ratio - 1 - blur) / std::sqrt(2.0);
    const int inset = int(std::ceil(reach * ratio + std::max(side, corner))) + 1;
    const int w = image.width();
    const int h = image.height();
    std::vector<QRect> areas;
    // When bands from opposite sides would meet there is no clear middle to leave out, so the
    // whole image stays as one band.
    if (2 * inset >= w || 2 * inset >= h) {
        areas.push_back(image.rect());
    } else {
        // Top and bottom take the full width and the side bands only the height between them. No
        // pixel lies in two bands; a translucent one drawn twice would come out too strong.
        areas = {QRect(0, 0, w, inset), QRect(0, h - inset, w, inset), QRect(0, inset, inset, h - 2 * inset),
                 QRect(w - inset, inset, inset, h - 2 * inset)};
    }
    std::vector<LudoGlowImages::GlowBand> bands;
    for (const QRect& area : areas) {
        QImage band = image.copy(area);
        band.setDevicePixelRatio(ratio);
        bands.push_back({std::move(band), QPointF(area.topLeft()) / ratio});
    }
    return bands;
}

} // namespace

// Gives the bands for one stroke and makes them on first use. The key holds sizes in rounded
// device pixels and hundredths, so tiny differences in floating point find the same entry. The
// position is not part of it, only the pixel phase. The reference may end with a later call that
// empties the cache, so it is for immediate use, as in draw.
const std::vector<LudoGlowImages::GlowBand>& LudoGlowImages::kept(double ratio, const QRectF& box, const QRectF& rect, double radius,
                                                                  double width, double sigma, QColor colour, QPoint phase)
{
    const auto key = std::make_tuple(int(std::lround(box.width() * ratio)), int(std::lround(box.height() * ratio)),
                                     int(std::lround(width * ratio * 100)), int(std::lround(radius * ratio * 100)),
                                     int(std::lround(sigma * ratio * 100)), int(std::lround(ratio * 100)), colour.rgba(), phase.x(),
                                     phase.y());
    auto found = images_.find(key);
    if (found == images_.end()) {
        // Emptied as a whole once more than 32 entries are held and another is needed. Each new
        // board size makes new keys, so without a limit resizing would keep adding images.
        if (images_.size() > 32) images_.clear();
        QImage image((box.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        const QPointF inset = rect.topLeft() - box.topLeft();
        {
            // The block ends this painter before the image is blurred and cut into bands.
            QPainter q(&image);
            q.setRenderHint(QPainter::Antialiasing);
            // The shift comes before the scale, so it is measured in device pixels and not in
            // logical ones.
            q.translate(QPointF(phase) / kRimPhaseSteps);
            q.scale(ratio, ratio);
            q.setPen(QPen(colour, width));
            q.setBrush(Qt::NoBrush);
            q.drawRoundedRect(QRectF(inset, rect.size()), radius, radius);
        }
        // A rim comes with sigma 0 and stays sharp.
        if (sigma > 0) veradBlurImage(image, sigma * ratio);
        found = images_.emplace(key, glowBands(image, inset.x(), radius, width, sigma, ratio)).first;
    }
    return found->second;
}

void LudoGlowImages::draw(QPainter& p, double ratio, const QRectF& box, const std::vector<GlowBand>& bands, double opacity)
{
    p.save();
    // Multiplied with the painter's own opacity, so a faded layer fades its glow as well.
    p.setOpacity(p.opacity() * std::clamp(opacity, 0.0, 1.0));
    for (const GlowBand& band : bands) {
        const QPointF at = box.topLeft() + band.offset;
        // When the direct copy reports that it did not draw, the ordinary drawImage takes over.
        if (!paintBoardImageCopy(p, at, band.image, ratio)) p.drawImage(at, band.image);
    }
    p.restore();
}

void LudoGlowImages::paint(QPainter& p, const QRectF& rect, double radius, double width, double sigma, QColor colour,
                           double opacity)
{
    // The cross-fade in activeGlow reaches 0 for one of its two images at either end of the pulse,
    // and that image is then skipped.
    if (opacity <= 0) return;
    // The canvas's own scale too (a layer drawn at twice its size), so the kept glow is made at the pixels it
    // lands on.
    const double ratio = ludoCanvasScale(p);
    // Half the pen plus three sigmas, past which a Gaussian blur leaves next to nothing. The box
    // grown by it is the image's area, and glowBands gets the same margin back as its reach.
    const double reach = width / 2 + 3 * sigma;
    const QRectF box = rect.adjusted(-reach, -reach, reach, reach);
    draw(p, ratio, box, kept(ratio, box, rect, radius, width, sigma, colour, {}), opacity);
}

void LudoGlowImages::paintRim(QPainter& p, const QRectF& rect, double radius, double width, QColor colour)
{
    const double ratio = ludoCanvasScale(p);
    // Its smoothed edge reaches a device pixel past the pen, and its image's corner lands on a whole device
    // pixel: the stroke is drawn into it shifted by the fraction of a pixel the corner moves.
    const double reach = width / 2 + 2 / ratio;
    const QRectF box = rect.adjusted(-reach, -reach, reach, reach);
    QPoint phase;
    const QTransform device = p.deviceTransform();
    // Only a plain shift or scale has a meaningful pixel fraction; under a rotation the phase
    // stays zero. A corner at device x 10.25 gives a quarter of kRimPhaseSteps, and one at 10.75
    // rounds up to 11 and gives minus a quarter. Whole steps keep the number of different images
    // small.
    if (device.type() <= QTransform::TxScale) {
        const QPointF corner = device.map(box.topLeft());
        phase = QPoint(int(std::lround((corner.x() - std::round(corner.x())) * kRimPhaseSteps)),
                       int(std::lround((corner.y() - std::round(corner.y())) * kRimPhaseSteps)));
    }
    draw(p, ratio, box, kept(ratio, box, rect, radius, width, 0, colour, phase), 1);
}

// The heading is for the unturned board; callers add the board's turn. Legacy views and pieces in
// the goal face the centre at (7.5, 7.5). A piece in the base faces position 1 of its colour, and
// the others face the position after their own, so p 5 looks towards 6. The last one is capped at
// kLudoGoal.
double ludoRestHeading(const LudoSpot& spot, int colour, bool legacy)
{
    const QPointF a = ludoCell(spot);
    if (legacy || spot.goal()) return ludoHeading(a, QPointF(7.5, 7.5));
    if (spot.base()) return ludoHeading(a, posCentre(ludoPos(colour, 0, 1)));
    const int next = spot.p < 0 ? 0 : spot.p < kLudoGoal ? spot.p + 1 : kLudoGoal;
    return ludoHeading(a, posCentre(ludoPos(colour, 0, next)));
}

LudoPiecesPainter::LudoPiecesPainter(LudoPiecesLayer layer, const LudoScene& scene, int quarterTurns, QStringList colours,
                                     std::vector<int> seatColours, LudoBoardTheme theme, const QVariantAnimation* pulse,
                                     std::optional<int> activeColour, LudoPiecesInputs inputs, GameBlurredOvals* shadows)
    : layer_(layer), scene_(scene), quarterTurns_(quarterTurns), colours_(std::move(colours)),
      seatColours_(std::move(seatColours)), theme_(theme), pulse_(pulse), activeColour_(activeColour),
      in_(std::move(inputs)), shadows_(shadows), easeOut_(gameEaseOut()), easeOutCubic_(gameEaseOutCubic())
{
    // hueOfColour takes an index modulo the number of colours, so the list must not be empty.
    if (colours_.isEmpty()) colours_ = {QStringLiteral("red"), QStringLiteral("yellow"), QStringLiteral("blue"), QStringLiteral("green")};
}

// Tells whether the picture depends on the pulse. The focus ring has a fixed size and is not
// counted; a new effect that uses the pulse must be added here, or it will not move with it.
bool LudoPiecesPainter::listensToPulse() const
{
    return layer_ == LudoPiecesLayer::turnGlow || !in_.movable.empty() || in_.preview.has_value();
}

// Only two turn-glow painters are compared, by what decides the glow's colour, place and pulse.
// Any other pair repaints, because the scene's pieces and effects are not compared here. Something
// new that changes the look of the glow has to join this list, or the old picture stays.
bool LudoPiecesPainter::shouldRepaint(const LudoPiecesPainter& old) const
{
    if (layer_ != LudoPiecesLayer::turnGlow || old.layer_ != LudoPiecesLayer::turnGlow) return true;
    return activeColour_ != old.activeColour_ || quarterTurns_ != old.quarterTurns_ || theme_.dark != old.theme_.dark ||
           colours_.join(QString()) != old.colours_.join(QString()) || pulse_ != old.pulse_;
}

int LudoPiecesPainter::colourOf(int seat) const
{
    // Seats without an entry use their two lowest bits, which stays within 0..3 even for a
    // negative seat.
    if (seat >= 0 && std::size_t(seat) < seatColours_.size()) return seatColours_[std::size_t(seat)];
    return seat & 3;
}

const LudoHue& LudoPiecesPainter::hueOfColour(int k) const
{
    const int n = int(colours_.size());
    return ludoHue(colours_[((k % n) + n) % n]);
}

double LudoPiecesPainter::pulseValue() const
{
    // Without an animation the value is 0, which is the end of the pulse where halo and glow are
    // strongest.
    return pulse_ != nullptr ? pulse_->currentValue().toDouble() : 0.0;
}

// Groups the pieces by cell and spreads those that share one: a lone piece keeps scale 1, two get
// 0.76, three or more 0.66. The offsets are fractions of a cell added after the change to screen
// coordinates, so the spread looks the same however the board is turned.
std::vector<LudoLaidPiece> LudoPiecesPainter::layout(const LudoGeometry& geometry, const std::map<int, LudoSpot>& spots,
                                                     const std::set<int>& skip)
{
    struct Group {
        int row;
        int col;
        std::vector<int> keys;
    };
    std::vector<Group> groups;
    for (const auto& entry : spots) {
        const int key = entry.first;
        const auto& spot = entry.second;
        // Skipped pieces do not count towards a group either, so a piece in motion does not shrink
        // those resting on its cell.
        if (skip.count(key) != 0) continue;
        auto found = std::find_if(groups.begin(), groups.end(),
                                  [&spot](const Group& g) { return g.row == spot.row && g.col == spot.col; });
        if (found == groups.end()) groups.push_back(Group{spot.row, spot.col, {key}});
        else found->keys.push_back(key);
    }
    static constexpr QPointF kTwo[] = {{-0.2, -0.12}, {0.2, 0.12}};
    static constexpr QPointF kThree[] = {{0.0, -0.22}, {-0.22, 0.14}, {0.22, 0.14}};
    static constexpr QPointF kFour[] = {{-0.21, -0.21}, {0.21, -0.21}, {-0.21, 0.21}, {0.21, 0.21}};
    const double c = geometry.cell();
    std::vector<LudoLaidPiece> out;
    for (Group& group : groups) {
        // In ascending order of keys, a piece keeps its place in the spread for as long as the
        // group stays the same.
        std::sort(group.keys.begin(), group.keys.end());
        const QPointF centre = geometry.toScreen(QPointF(group.col + 0.5, group.row + 0.5));
        const std::size_t n = group.keys.size();
        if (n == 1) {
            out.push_back({group.keys[0], centre, 1.0});
            continue;
        }
        for (std::size_t i = 0; i < n; ++i) {
            QPointF offset;
            // The minimum holds the index within the table; a fifth piece on a cell would lie on
            // the fourth offset.
            if (n == 2) offset = kTwo[std::min<std::size_t>(i, 1)];
            else if (n == 3) offset = kThree[std::min<std::size_t>(i, 2)];
            else offset = kFour[std::min<std::size_t>(i, 3)];
            out.push_back({group.keys[i], centre + offset * c, n == 2 ? 0.76 : 0.66});
        }
    }
    return out;
}

void LudoPiecesPainter::paint(QPainter& canvas, QSizeF size) const
{
    // The board is a square with the shorter side of the area, starting at its top left.
    const LudoGeometry g{std::min(size.width(), size.height()), quarterTurns_};
    const double t = pulseValue();
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    if (layer_ == LudoPiecesLayer::turnGlow) {
        activeGlow(canvas, g, t);
        canvas.restore();
        return;
    }
    // The order is the stacking: badges lie lowest, then the preview, resting pieces, moving
    // pieces, and the effects on top.
    badges(canvas, g);
    paintPreview(canvas, g, t);
    // A piece that has a sprite is left out of the resting ones; otherwise it would show twice, on
    // its cell and on its way.
    std::set<int> moving;
    for (const auto& [key, sprite] : scene_.sprites()) moving.insert(key);
    std::vector<LudoLaidPiece> laid = layout(g, scene_.spots(), moving);
    // Drawn from the top of the screen downwards, so a lower piece overlaps the one above it. The
    // stable sort keeps the layout's order for equal heights.
    std::stable_sort(laid.begin(), laid.end(),
                     [](const LudoLaidPiece& a, const LudoLaidPiece& b) { return a.centre.y() < b.centre.y(); });
    for (const LudoLaidPiece& piece : laid) restingPiece(canvas, g, piece, t);

    std::vector<std::pair<int, LudoSprite>> sprites(scene_.sprites().begin(), scene_.sprites().end());
    // The piece lifted highest is drawn last and so passes over the others.
    std::stable_sort(sprites.begin(), sprites.end(), [](const auto& a, const auto& b) { return a.second.lift < b.second.lift; });
    for (const auto& [key, sprite] : sprites) {
        // The sprite's heading refers to the unturned board, so the turn is added as for resting
        // pieces. The seat is the key divided by 4: key 6 belongs to seat 1.
        const double heading = sprite.heading + quarterTurns_ * kPieceTurn + sprite.spin;
        const LudoPlaneStyle style{1, false, sprite.lift, sprite.scale};
        if (in_.tokenImages != nullptr)
            in_.tokenImages->paintMoving(canvas, g.toScreen(sprite.pos), hueOfSeat(key / 4), theme_.dark, g.cell(), heading, style,
                                         shadows_);
        else paintLudoPlane(canvas, g.toScreen(sprite.pos), hueOfSeat(key / 4), theme_.dark, g.cell(), heading, style, shadows_);
    }
    effects(canvas, g);
    canvas.restore();
}

void LudoPiecesPainter::restingPiece(QPainter& p, const LudoGeometry& g, const LudoLaidPiece& laid, double t) const
{
    const double c = g.cell();
    const int k = colourOf(laid.key / 4);
    const LudoHue& hue = hueOfColour(k);
    const auto spot = scene_.spots().find(laid.key);
    // The heading needs the piece's spot, so a key that the scene does not hold draws nothing.
    if (spot == scene_.spots().end()) return;
    const bool movable = in_.movable.count(laid.key) != 0;
    const QColor main = QColor::fromRgba(hue.base);
    if (movable) {
        // The scale counts as at least 0.85 here, so pieces shrunk to 0.66 on a shared cell still
        // get a clear ring. For a lone piece the radius grows from 0.594 to 0.713 cells over the
        // pulse, while the halo's alpha falls from 0.6 to 0.15.
        const double r = 0.54 * c * std::max(laid.scale, 0.85) * (1.1 + 0.22 * t);
        const double halo = 1.15 * r;
        const QRgb haloColour = ludoAlpha(main, 0.15 + 0.45 * (1 - t)).rgba();
        const QRectF oval(laid.centre.x() - halo, laid.centre.y() - halo, 2 * halo, 2 * halo);
        if (shadows_ != nullptr) shadows_->paint(p, oval, 0.14 * c, haloColour);
        else paintBlurredOval(p, oval, 0.14 * c, haloColour);
        p.setBrush(Qt::NoBrush);
        // The white ring is wider than the coloured one drawn over it, which leaves a white edge
        // of 0.03 cells on both sides.
        p.setPen(QPen(ludoAlpha(Qt::white, 0.95), 0.13 * c));
        p.drawEllipse(laid.centre, r, r);
        p.setPen(QPen(ludoAlpha(main, 1 - 0.45 * t), 0.07 * c));
        p.drawEllipse(laid.centre, r, r);
    }
    if (in_.focusKey == laid.key) {
        // The ring is dark below and thin white above, so it stands out on light and dark ground.
        // It is independent of the movable ring, and a piece can have both.
        const double r = 0.62 * c * std::max(laid.scale, 0.85);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor::fromRgba(0xFF1E2533), 0.12 * c));
        p.drawEllipse(laid.centre, r, r);
        p.setPen(QPen(Qt::white, 0.05 * c));
        p.drawEllipse(laid.centre, r, r);
    }
    const double heading = ludoRestHeading(spot->second, k, in_.legacy) + quarterTurns_ * kPieceTurn;
    // Retired is looked up by colour, not by seat. The sine is 0 at both ends of the pulse, so a
    // movable piece rises from a lift of 0.12 to 0.22 at the middle and sinks back.
    const LudoPlaneStyle style{1, in_.retired.count(k) != 0, movable ? 0.12 + 0.1 * std::sin(std::numbers::pi * t) : 0,
                               laid.scale};
    if (in_.tokenImages != nullptr) in_.tokenImages->paint(p, laid.centre, hue, theme_.dark, c, heading, style);
    else paintLudoPlane(p, laid.centre, hue, theme_.dark, c, heading, style, shadows_);
}

void LudoPiecesPainter::activeGlow(QPainter& p, const LudoGeometry& g, double t) const
{
    if (!activeColour_) return;
    const double c = g.cell();
    const QColor m = QColor::fromRgba(hueOfColour(*activeColour_).base);
    // The rectangle is that of colour 0 in board units, turned to the corner of the active colour.
    const QRectF board = ludoTurnRect(QRectF(QPointF(0.18, 0.18), QPointF(5.82, 5.82)), *activeColour_);
    // On a turned board the mapped top left can end up as another corner. normalized() makes width
    // and height positive again before the margin is added.
    const QRectF inner =
        QRectF(g.toScreen(board.topLeft()), g.toScreen(board.bottomRight())).normalized().adjusted(-0.06 * c, -0.06 * c, 0.06 * c, 0.06 * c);
    const QRectF outer = inner.adjusted(-0.05 * c, -0.05 * c, 0.05 * c, 0.05 * c);
    const QColor glow = ludoAlpha(theme_.dark ? ludoLerp(m, Qt::white, 0.5) : m, 0.45 + 0.35 * (1 - t));
    // Runs from 0.22 to 0.34 cells. These two ends are the widths of the kept images below, so
    // they have to change together.
    const double width = (0.22 + 0.12 * t) * c;
    if (in_.glowImages != nullptr) {
        // Two cached widths cross-faded by the pulse stand for the stroke that widens with it.
        const QColor opaque = ludoAlpha(glow, 1);
        // The colour goes in opaque and the fading as opacity. The cache key contains the colour,
        // so a changing alpha would make new images all through the pulse; this way two are enough
        // for one colour and size.
        in_.glowImages->paint(p, outer, 0.75 * c, 0.22 * c, 0.16 * c, opaque, glow.alphaF() * (1 - t));
        in_.glowImages->paint(p, outer, 0.75 * c, 0.34 * c, 0.16 * c, opaque, glow.alphaF() * t);
    } else {
        // Room for the whole stroke and three sigmas of blur, so that the glow is not cut off at
        // the edge of the blurred area.
        const double reach = width + 3 * 0.16 * c;
        veradPaintBlurred(p, outer.adjusted(-reach, -reach, reach, reach), 0.16 * c, [&](QPainter& q) {
            q.setRenderHint(QPainter::Antialiasing);
            q.setBrush(Qt::NoBrush);
            q.setPen(QPen(glow, width));
            q.drawRoundedRect(outer, 0.75 * c, 0.75 * c);
        });
    }
    if (in_.glowImages != nullptr) {
        in_.glowImages->paintRim(p, inner, 0.7 * c, 0.09 * c, ludoAlpha(Qt::white, 0.95));
        return;
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ludoAlpha(Qt::white, 0.95), 0.09 * c));
    p.drawRoundedRect(inner, 0.7 * c, 0.7 * c);
}

void LudoPiecesPainter::badges(QPainter& p, const LudoGeometry& g) const
{
    const double c = g.cell();
    // Ranks and retired are keyed by colour, and the index also serves as the number of quarter
    // turns from colour 0's corner to that of the colour.
    for (int i = 0; i < 4; ++i) {
        const auto rank = in_.ranks.find(i);
        const bool retired = in_.retired.count(i) != 0;
        if (rank == in_.ranks.end() && !retired) continue;
        const QPointF b = g.toScreen(turnedAbout(QPointF(3.5, 3.5), i));
        // A rank wins over retired: a colour that has both gets the medal and no retired pill.
        if (rank == in_.ranks.end()) {
            const auto label = in_.labels.find(QStringLiteral("retired"));
            pill(p, label != in_.labels.end() ? label->second : QStringLiteral("×"), b, QColor::fromRgba(0xCC1E2533), c);
            continue;
        }
        const int n = rank->second;
        const double r = 0.78 * c;
        QRgb from = 0;
        QRgb to = 0;
        switch (n) {
        case 1: from = 0xFFFFD45C; to = 0xFFE09B00; break;
        case 2: from = 0xFFF1F3F6; to = 0xFFA9B1BE; break;
        case 3: from = 0xFFF3B37A; to = 0xFFB0662A; break;
        // From rank 4 on both ends are the same, so the gradient gives one flat tone, chosen by
        // the theme.
        default: from = to = theme_.dark ? 0xFF8C97AB : 0xFFB7AE9E; break;
        }
        p.setPen(Qt::NoPen);
        p.setBrush(ludoAlpha(Qt::black, 0.22));
        p.drawEllipse(b + QPointF(0, 0.08 * c), r, r);
        QLinearGradient medal(b - QPointF(r, r), b + QPointF(r, r));
        medal.setColorAt(0, QColor::fromRgba(from));
        medal.setColorAt(1, QColor::fromRgba(to));
        p.setBrush(medal);
        p.drawEllipse(b, r, r);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ludoAlpha(Qt::white, 0.7), 0.06 * c));
        p.drawEllipse(b, 0.82 * r, 0.82 * r);
        text(p, QString::number(n), b, QColor::fromRgba(0xFF4A3300), 0.82 * c);
        const auto label = in_.labels.find(QStringLiteral("rank_%1").arg(n));
        // The medal stands without a caption when no label for its rank was supplied.
        if (label != in_.labels.end()) pill(p, label->second, b + QPointF(0, r + 0.45 * c), QColor::fromRgba(0xE61E2533), c);
    }
}

void LudoPiecesPainter::paintPreview(QPainter& p, const LudoGeometry& g, double t) const
{
    // Both are needed: the choice names only the piece, and the hue comes from the seat.
    if (!in_.preview || !in_.previewSeat) return;
    const LudoChoice& preview = *in_.preview;
    const double c = g.cell();
    const LudoHue& hue = hueOfSeat(*in_.previewSeat);
    const QColor m = QColor::fromRgba(hue.base);
    const auto at = [&g](const LudoSpot& spot) { return g.toScreen(ludoCell(spot)); };

    QPointF prev = at(preview.from);
    for (std::size_t i = 0; i < preview.path.size(); ++i) {
        const LudoPathStep& step = preview.path[i];
        const QPointF point = at(step.to);
        if (step.via == "fly" || step.via == "jump") {
            // The control point lies above the middle by 0.35 of the distance, and the curve rises
            // half as far: a level hop of 4 cells has its control 1.4 cells up and peaks at 0.7.
            // "Above" is meant on the screen, so arcs rise upwards on a turned board as well.
            const QPointF control = (prev + point) / 2 - QPointF(0, 0.35 * QLineF(prev, point).length());
            QPainterPath arc(prev);
            arc.quadTo(control, point);
            p.setPen(roundPen(ludoAlpha(m, 0.85), 0.1 * c));
            p.setBrush(Qt::NoBrush);
            dashAlong(p, arc, 0.2 * c, 0.36 * c);
        } else if (i + 1 < preview.path.size()) {
            // Cells passed on the way get a dot. The last step gets none, as the ring or the crash
            // star marks the end.
            p.setPen(Qt::NoPen);
            p.setBrush(ludoAlpha(Qt::white, 0.95));
            p.drawEllipse(point, 0.13 * c, 0.13 * c);
            p.setBrush(m);
            p.drawEllipse(point, 0.09 * c, 0.09 * c);
        }
        // Moves on for flown and walked steps alike, so an arc starts where the step before it
        // ended.
        prev = point;
    }
    // In a crash there is no ring and no plane on the target; the star drawn further down takes
    // their place.
    if (!preview.crash) {
        const QPointF e = at(preview.to);
        const double r = (0.56 + 0.06 * t) * c;
        p.setPen(Qt::NoPen);
        p.setBrush(ludoAlpha(m, 0.25));
        p.drawEllipse(e, r, r);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(m, 0.08 * c));
        p.drawEllipse(e, r, r);
        paintLudoPlane(p, e, hue, theme_.dark, c,
                       ludoRestHeading(preview.to, colourOf(*in_.previewSeat), in_.legacy) + quarterTurns_ * kPieceTurn,
                       LudoPlaneStyle{0.5, false, 0, 1}, shadows_);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(ludoAlpha(QColor::fromRgba(0xFFFF3B30), 0.9), 0.11 * c));
    // A captured piece is marked with a ring and a cross on the cell where it stands before the
    // move.
    for (const LudoCaptured& captured : preview.captured) {
        const QPointF q = at(captured.from);
        p.drawEllipse(q, 0.5 * c, 0.5 * c);
        p.drawLine(q + QPointF(-0.26 * c, -0.26 * c), q + QPointF(0.26 * c, 0.26 * c));
        p.drawLine(q + QPointF(0.26 * c, -0.26 * c), q + QPointF(-0.26 * c, 0.26 * c));
    }
    // A crash with no path has no place for its star.
    if (preview.crash && !preview.path.empty()) {
        const QPointF s = at(preview.path.back().to);
        QPainterPath star;
        // Sixteen corners alternate between the outer and the inner radius, which makes eight
        // points. The start at minus a quarter turn puts the first one straight up.
        for (int j = 0; j < 16; ++j) {
            const double a = j * std::numbers::pi / 8 - std::numbers::pi / 2;
            const double rho = (j % 2 == 0 ? 0.62 : 0.34) * c * (1 + 0.06 * t);
            const QPointF v = s + QPointF(std::cos(a), std::sin(a)) * rho;
            if (j == 0) star.moveTo(v);
            else star.lineTo(v);
        }
        star.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(ludoAlpha(QColor::fromRgba(0xFFFF3B30), 0.85));
        p.drawPath(star);
        // The outline follows the fill, so its full width stays visible.
        QPen outline(Qt::white, 0.06 * c);
        outline.setJoinStyle(Qt::RoundJoin);
        p.setPen(outline);
        p.setBrush(Qt::NoBrush);
        p.drawPath(star);
    }
}

void LudoPiecesPainter::effects(QPainter& p, const LudoGeometry& g) const
{
    const double c = g.cell();
    for (const LudoFx& f : scene_.effects()) {
        // r runs from 0 to 1 over the life of the effect and v is what remains; most alphas and
        // widths below fade with v.
        const double r = f.progress(scene_.clock());
        const double v = 1 - r;
        const QPointF at = g.toScreen(f.pos);
        const QColor m = QColor::fromRgba(hueOfColour(f.colour).base);
        switch (f.kind) {
        case LudoFxKind::impact:
        case LudoFxKind::crash:
        case LudoFxKind::shot: {
            const double b = f.kind == LudoFxKind::crash ? 1.5 : 1;
            const QColor q = QColor::fromRgba(f.kind == LudoFxKind::shot ? 0xFFFFC21A : 0xFFFF5A36);
            const double e = easeOut_.valueForProgress(r);
            p.setBrush(Qt::NoBrush);
            // In Qt a pen of width 0 is a thin line and not an invisible one, so nothing may be
            // stroked once v has reached 0.
            if (v > 0) {
                p.setPen(QPen(ludoAlpha(q, v), 0.14 * c * v));
                // The ring widens from 0.3 to 1.6 cells, or to 2.25 for a crash with its factor of
                // 1.5.
                const double ring = (1.3 * b * e + 0.3) * c;
                p.drawEllipse(at, ring, ring);
                p.setPen(roundPen(ludoAlpha(ludoLerp(q, Qt::white, 0.3), v), 0.09 * c * v));
                // Ten rays fly outwards and grow: from 0.25 to 0.55 cells at the start to 0.75 to
                // 1.65 at the end, before the crash factor.
                for (int j = 0; j < 10; ++j) {
                    const double a = j * 2 * std::numbers::pi / 10 + 0.3;
                    const QPointF dir(std::cos(a), std::sin(a));
                    p.drawLine(at + dir * (0.25 + 0.5 * r) * c * b, at + dir * (0.55 + 1.1 * r) * c * b);
                }
            }
            // A white flash over the first 35 percent; its alpha reaches 0 just as the condition
            // ends, so it does not vanish with a jump.
            if (r < 0.35) {
                p.setPen(Qt::NoPen);
                p.setBrush(ludoAlpha(Qt::white, 0.55 * (1 - r / 0.35)));
                p.drawEllipse(at, 0.7 * c * b, 0.7 * c * b);
            }
            break;
        }
        case LudoFxKind::sparkle: {
            const double e = easeOutCubic_.valueForProgress(r);
            p.setPen(Qt::NoPen);
            for (int j = 0; j < 16; ++j) {
                const double a = j * 2 * std::numbers::pi / 16;
                const double d = (2.1 * e + 0.3) * c * (j % 2 == 1 ? 0.7 : 1.0);
                // Multiples of three are gold before odd and even are looked at, so star 3 is
                // gold, 1 is white and 2 has the colour of the piece. Odd stars also fly only 0.7
                // of the distance.
                const QColor colour = j % 3 == 0 ? QColor::fromRgba(0xFFFFD45C) : j % 2 == 1 ? QColor(Qt::white) : m;
                p.setBrush(ludoAlpha(colour, v));
                sparkleShape(p, at + QPointF(std::cos(a), std::sin(a)) * d, 0.22 * c * (1 - 0.7 * r));
            }
            if (v > 0) {
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(ludoAlpha(QColor::fromRgba(0xFFFFD45C), v), 0.1 * c * v));
                p.drawEllipse(at, (0.4 + 1.6 * r) * c, (0.4 + 1.6 * r) * c);
            }
            break;
        }
        case LudoFxKind::dust: {
            p.setPen(Qt::NoPen);
            p.setBrush(ludoAlpha(theme_.dark ? QColor(Qt::white) : QColor::fromRgba(0xFF8A7F6C), 0.35 * v));
            for (int j = 0; j < 6; ++j) {
                const double a = j * 2 * std::numbers::pi / 6 + 0.4;
                // The vertical spread is half the horizontal one and sits a quarter of a cell
                // lower, so the puffs form a flat ring at the foot of the piece.
                const QPointF puff = at + QPointF(std::cos(a) * (0.3 + 0.4 * r) * c, std::sin(a) * (0.15 + 0.2 * r) * c + 0.25 * c);
                p.drawEllipse(puff, 0.12 * c * (1 - 0.5 * r), 0.12 * c * (1 - 0.5 * r));
            }
            break;
        }
        case LudoFxKind::label: {
            if (!f.text) break;
            const double w = r < 0.7 ? 1 : (1 - r) / 0.3;
            // Grows quickly from 0.6 to 1.1 by r 0.15, then shrinks slowly to about 1. Both
            // formulas give 1.1 where they meet, so the size does not jump.
            const double z = r < 0.15 ? 0.6 + 0.5 * r / 0.15 : 1.1 - 0.12 * (r - 0.15);
            const QPointF centre = labelCentre(at, r, g.side, easeOut_);
            text(p, *f.text, centre, ludoAlpha(m, w), 0.78 * c * z, ludoAlpha(Qt::white, w));
            break;
        }
        case LudoFxKind::trail: {
            if (!f.to) break;
            const QPointF end = g.toScreen(*f.to);
            if (end == at) break;
            // Full strength up to r 0.6, then an even fade that reaches 0 at the end.
            const double w = r < 0.6 ? 1 : (1 - r) / 0.4;
            p.setPen(roundPen(ludoAlpha(Qt::white, 0.8 * w), 0.16 * c));
            QPainterPath line(at);
            line.lineTo(end);
            dashAlong(p, line, 0.16 * c, 0.32 * c);
            break;
        }
        }
    }
}

// The label starts 0.9 cells above its point and climbs another 1.3 with the easing. The limits
// keep it 1.4 cells from the sides and 1.2 from the top: for a point half a cell below the top
// edge, it stays at 1.2 and does not climb.
QPointF LudoPiecesPainter::labelCentre(QPointF at, double r, double side, const QEasingCurve& easeOut)
{
    const double c = side / 15;
    const double e = easeOut.valueForProgress(r);
    return {std::clamp(at.x(), 1.4 * c, side - 1.4 * c), std::max(1.2 * c, at.y() - 0.9 * c - 1.3 * c * e)};
}

void LudoPiecesPainter::text(QPainter& p, const QString& words, QPointF centre, QColor colour, double size,
                             std::optional<QColor> stroke) const
{
    if (size <= 0) return;
    QFont font = in_.font;
    // QFont takes only pixel sizes above 0, so a tiny board still gets 1.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setWeight(QFont::Black);
    const QFontMetricsF metrics(font);
    // The laid-out box (advance × ascent + descent) centred on the point.
    QPainterPath path;
    // addText expects the baseline. With ascent 20 and descent 6 it lies 7 below the centre, and
    // the text box reaches 13 both up and down.
    path.addText(QPointF(centre.x() - metrics.horizontalAdvance(words) / 2,
                         centre.y() + (metrics.ascent() - metrics.descent()) / 2),
                 font, words);
    // The stroke comes before the fill, which covers its inner half: the letters keep their shape
    // and an edge of 0.08 of the size shows around them.
    if (stroke) {
        QPen pen(*stroke, 0.16 * size);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
}

void LudoPiecesPainter::pill(QPainter& p, const QString& words, QPointF centre, QColor background, double c) const
{
    QFont font = in_.font;
    font.setPixelSize(std::max(1, int(std::lround(0.52 * c))));
    font.setWeight(QFont::ExtraBold);
    const QFontMetricsF metrics(font);
    // The pill's size follows its words, with padding in parts of a cell. The corner radius of
    // half the height rounds the ends to semicircles.
    const double w = metrics.horizontalAdvance(words) + 0.7 * c;
    const double h = metrics.height() + 0.22 * c;
    const QRectF box(centre.x() - w / 2, centre.y() - h / 2, w, h);
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    p.drawRoundedRect(box, h / 2, h / 2);
    p.setFont(font);
    // The pen was off for the background and has to be set again, because drawText takes its
    // colour from the pen and not from the brush.
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, words);
}

} // namespace kavo::ludo

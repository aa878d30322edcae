// The Chinese checkers painters.
#include "games/chinese_checkers/chinese_checkers_board_painter.h"

#include "games/chinese_checkers/chinese_checkers_colors.h"
#include "games/shell/board_circle.h"
#include "games/shell/board_ink.h"
#include "games/shell/board_piece.h"
#include "games/shell/board_raster.h"
#include "games/shell/game_blurred_oval.h"
#include "games/shell/game_easing.h"

#include <QEasingCurve>
#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace kavo::chinese_checkers {
namespace {

constexpr double kPi = std::numbers::pi;
// Indexed by the colour number a marble carries in the cells. Positions 6 (near black) and 7 (near
// white) are singled out by index in ccColorKey, ccAccent and paintCcMarble, so reordering the
// table means changing those too.
constexpr std::array<QRgb, 8> kCcPalette{0xFFE23A3F, 0xFFF08A24, 0xFFF2C12E, 0xFF26A65B,
                                         0xFF2F78E0, 0xFF8B5AD8, 0xFF2A2E38, 0xFFEFEBE2};

QRgb ccMix(QRgb a, QRgb b, double t)
{
    const auto lerp = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return qRgba(lerp(qRed(a), qRed(b)), lerp(qGreen(a), qGreen(b)), lerp(qBlue(a), qBlue(b)), lerp(qAlpha(a), qAlpha(b)));
}

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

// A zero vector comes back as zero instead of dividing by zero, so two coinciding points give no
// direction rather than NaN coordinates.
QPointF ccUnitVector(QPointF v)
{
    const double n = std::hypot(v.x(), v.y());
    return n > 0 ? v / n : QPointF();
}

// Screen position of a grid cell, on or off the board.
QPointF ccCellPoint(const CcBoardGeometry& g, int row, int col)
{
    // Cell (8, 8) is the centre. Each row down shifts the holes half a unit sideways and sqrt(3)/2
    // of a unit down. Row 0, column 12 gives x = 4, z = -8, hence (0, -6.93): the star's tip
    // straight above the centre on an unrotated board.
    const double x = col - 8;
    const double z = row - 8;
    return g.at(x + z / 2, z * 0.8660254);
}

// Joins the points in the order given and closes the shape; an empty list yields an empty path.
QPainterPath ccTri(const CcBoardGeometry& g, const std::vector<QPointF>& points)
{
    QPainterPath path;
    if (points.empty()) return path;
    path.moveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
    path.closeSubpath();
    (void)g;
    return path;
}

// The corners are hole centres, so the bare triangle cuts through the outer holes. Callers stroke
// it wide to take those holes in.
QPainterPath ccCampTri(const CcBoardGeometry& g, int camp)
{
    std::vector<QPointF> points;
    for (const int h : ccCampCorners(camp)) points.push_back(g.hole(h));
    return ccTri(g, points);
}

// The radius is in board units, scaled and rotated by at(), while the corner is in pixels because
// it is applied to points already on screen. Callers therefore pass the corner multiplied by the
// unit but the radius bare.
QPainterPath ccHexagon(const CcBoardGeometry& g, double radius, double corner)
{
    std::array<QPointF, 6> c;
    for (int k = 0; k < 6; ++k) {
        // Vertex 0 lies at -90 degrees, straight up before the board's rotation, since y grows
        // downwards.
        const double a = (k * 60.0 - 90.0) * kPi / 180.0;
        c[std::size_t(k)] = g.at(radius * std::cos(a), radius * std::sin(a));
    }
    // enter and leave are the points one corner length before and after a vertex, measured along
    // its two edges. The curve between them takes the vertex as its control point, which rounds it
    // off. Adding 5 modulo 6 steps back one vertex without a negative index.
    const auto enter = [&](int k) {
        const QPointF p = c[std::size_t(k)];
        return p + ccUnitVector(c[std::size_t((k + 5) % 6)] - p) * corner;
    };
    const auto leave = [&](int k) {
        const QPointF p = c[std::size_t(k)];
        return p + ccUnitVector(c[std::size_t((k + 1) % 6)] - p) * corner;
    };
    QPainterPath path;
    // Starts just past vertex 0 and runs to i = 6, which is vertex 0 again, so the last rounded
    // corner ends where the path began and closing adds no visible edge.
    path.moveTo(leave(0));
    for (int i = 1; i <= 6; ++i) {
        const int k = i % 6;
        path.lineTo(enter(k));
        path.quadTo(c[std::size_t(k)], leave(k));
    }
    path.closeSubpath();
    return path;
}

// A soft stroke: the path stroked three times, widening and fading, in place of a blur.
void ccSoftStroke(QPainter& p, const QPainterPath& path, double width, double spread, QRgb colour, double alpha)
{
    p.setBrush(Qt::NoBrush);
    // Widest first, so the narrow, stronger stroke lands on top. The passes overlap in the middle
    // and add up there, while at the edge just the faint widest one shows.
    for (int i = 2; i >= 0; --i) {
        QPen pen(boardInkAt(colour, alpha * (i == 0 ? 0.55 : 0.3)), width + spread * i, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.drawPath(path);
    }
}

// The blur store is optional: with one, the oval goes through it; without one, the blur is painted
// directly.
void ccOval(QPainter& p, GameBlurredOvals* ovals, const QRectF& oval, double sigma, QColor colour)
{
    if (ovals != nullptr) ovals->paint(p, oval, sigma, colour.rgba());
    else paintBlurredOval(p, oval, sigma, colour.rgba());
}

// The curve's own ease-in-out (0.42, 0, 0.58, 1) and ease-out (0, 0, 0.58, 1).
double ccEase(double t, bool inOut) { return (inOut ? gameEaseInOut() : gameEaseOut()).valueForProgress(std::clamp(t, 0.0, 1.0)); }

// The duration of one leg in milliseconds. Both ccMoveMs and ccPaintMoving build on it; if they
// used different figures, the marble would reach its hole before or after its move ends.
int ccStepMs(int a, int b, bool quick)
{
    if (ccIsHop(a, b)) return quick ? 110 : 165;
    return quick ? 90 : 125;
}

// Cuts t pixels off the end of the path and leaves its start alone. A path shorter than t shrinks
// to its starting point instead of running backwards.
QPainterPath ccTrimmed(const QPainterPath& path, double t)
{
    const double keep = std::max(path.length() - t, 0.0);
    const double until = path.length() > 0 ? path.percentAtLength(keep) : 0;
    QPainterPath out;
    out.moveTo(path.pointAtPercent(0));
    constexpr int kSamples = 16;
    // The kept part is redrawn as 16 short chords, so the same code serves straight legs and the
    // curves of hops.
    for (int i = 1; i <= kSamples; ++i) out.lineTo(path.pointAtPercent(until * i / kSamples));
    return out;
}

} // namespace

// The unit is the pixel length of one hole-to-hole step and comes from the width alone, so the
// size must have the plate's aspect for the board to fit its height. Rotation counts sixths of a
// turn: 1 is 60 degrees.
CcBoardGeometry::CcBoardGeometry(QSizeF size, int rotation)
    : size_(size), rotation_(rotation), unit_(size.width() / kCcPlateUnits), cos_(std::cos(rotation * kPi / 3)),
      sin_(std::sin(rotation * kPi / 3))
{
}

// Turns the point first, then scales it. With y pointing down, a positive rotation goes clockwise
// on screen: at rotation 1 the top tip (0, -6.93) moves to (6, -3.46), the upper right.
QPointF CcBoardGeometry::at(double x, double y) const
{
    return centre() + QPointF(x * cos_ - y * sin_, x * sin_ + y * cos_) * unit_;
}

// The index goes into the tables unchecked, so -1 must be ruled out beforehand, as the tests of
// from before the last move and the hint do.
QPointF CcBoardGeometry::hole(int h) const
{
    const CcGeo& geo = CcGeo::instance();
    const double x = geo.cubeX[std::size_t(h)];
    const double z = geo.cubeZ[std::size_t(h)];
    // The same projection as in ccCellPoint. The two must stay alike, or the holes would drift off
    // the star painted beneath them.
    return at(x + z / 2, z * 0.8660254);
}

// Takes a point in the same coordinates as hole() and returns the nearest hole within reach, or
// nothing.
std::optional<int> CcBoardGeometry::holeAt(QPointF p) const
{
    std::optional<int> best;
    // Starting from the reach limit instead of infinity makes the one comparison below do both
    // jobs: it rejects points too far from every hole and keeps the nearest where two reaches
    // overlap. A point exactly at the limit counts as a miss.
    double bestDistance = kCcHitUnits * unit_;
    for (const int h : CcGeo::instance().holes) {
        const QPointF d = hole(h) - p;
        const double distance = std::hypot(d.x(), d.y());
        if (distance < bestDistance) {
            bestDistance = distance;
            best = h;
        }
    }
    return best;
}

// A number out of range takes the nearest end of the palette: -1 gives the first colour, 9 the
// last.
QRgb ccMarbleColor(int index) { return kCcPalette[std::size_t(std::clamp(index, 0, 7))]; }

// Returns a text key, not a text to show. Black and white have fixed keys; the other colours take
// theirs from the name table.
QString ccColorKey(int index)
{
    if (index == 6) return QStringLiteral("color_black");
    if (index == 7) return QStringLiteral("color_white");
    return QStringLiteral("color_") + QString::fromUtf8(kCcColorNames[std::size_t(std::clamp(index, 0, 5))].data());
}

QRgb ccAccent(std::optional<int> myColor)
{
    if (!myColor) return kCcIndigo;
    if (*myColor == 7) return 0xFF8A7E68;
    return ccMarbleColor(*myColor);
}

// Finds the tips of a camp by counting neighbours instead of storing them. In a triangle of ten
// holes a tip has 2 neighbours of the same camp, another hole on the edge 4 and the middle one 6,
// so "at most 2" picks exactly the three tips.
std::array<int, 3> ccCampCorners(int camp)
{
    const CcGeo& geo = CcGeo::instance();
    std::array<int, 3> corners{-1, -1, -1};
    std::size_t n = 0;
    for (const int h : geo.camps[std::size_t(camp)]) {
        int inside = 0;
        for (int d = 0; d < 6; ++d) {
            // Negative means there is no hole in that direction, so it has to be tested before it
            // is used as an index.
            const int m = geo.neighbour(h, d);
            if (m >= 0 && geo.camp[std::size_t(m)] == camp) ++inside;
        }
        if (inside <= 2 && n < corners.size()) corners[n++] = h;
    }
    // Sorted so that the result does not depend on the order in which the camp lists its holes.
    std::sort(corners.begin(), corners.end());
    return corners;
}

// Neighbours are 1 apart and a jump over one hole lands 2 apart. This holds for a single leg; the
// two ends of a longer chain can be farther apart.
bool ccIsHop(int a, int b) { return CcGeo::instance().dist(a, b) == 2; }

// Adds up the legs from hole to hole, then a short rest on the last one. Two hops take 165 + 165 +
// 65 = 395 ms, or 110 + 110 + 45 = 265 ms when quick.
int ccMoveMs(const CcAnimatedMove& move, bool quick)
{
    int total = 0;
    int at = move.from;
    for (const int next : move.path) {
        total += ccStepMs(at, next, quick);
        at = next;
    }
    return total + (quick ? 45 : 65);
}

// The moves play one after another, so their times add up. ccAnimationState multiplies its
// progress by this same total, so whatever drives that progress has to run for this long.
int ccAnimationMs(const CcBoardAnimation& animation)
{
    int total = 0;
    for (const CcAnimatedMove& move : animation.moves) total += ccMoveMs(move, animation.quick);
    return total;
}

// The key must name everything in the look that changes the picture, or a kept picture of another
// look would be shown. A new field in the look that paintCcPlate reads belongs here too. Size and
// pixel ratio are handed to the raster separately.
QString ccPlateKey(const CcPlateLook& look)
{
    QStringList colours;
    // An uncoloured camp is written as a word, so it cannot be confused with colour 0.
    for (const auto& c : look.campColors) colours << (c ? QString::number(*c) : QStringLiteral("null"));
    QStringList active;
    for (const int c : look.activeCamps) active << QString::number(c);
    return QStringLiteral("cc-plate|%1|%2|%3|%4|%5")
        .arg(look.rotation)
        .arg(colours.join(QLatin1Char(',')), active.join(QLatin1Char(',')),
             look.goalCamp ? QString::number(*look.goalCamp) : QStringLiteral("null"),
             look.dark ? QStringLiteral("true") : QStringLiteral("false"));
}

// Paints the motionless part of the board from the bottom up. Each step covers part of the one
// before, so the order matters: the holes, for example, have to come after the grid, whose lines
// run through their centres.
void paintCcPlate(QPainter& p, QSizeF size, const CcPlateLook& look)
{
    const CcBoardGeometry g(size, look.rotation);
    const double u = g.unit();
    const bool dark = look.dark;
    const QPointF c = g.centre();
    const CcGeo& geo = CcGeo::instance();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    // 1. The shadow under the base, soft towards its edge.
    const QPainterPath outer = ccHexagon(g, 8.15, 1.6 * u);
    const QPainterPath lowered = outer.translated(0, 0.3 * u);
    p.setPen(Qt::NoPen);
    // Four translucent copies, the widest first. The stroke is centred on the outline, so they
    // reach 0.5, 0.375, 0.25 and 0.125 units beyond it. Next to the base all four overlap to about
    // 25% black (1 - 0.93^4), while the outermost band keeps 7%.
    for (int i = 4; i >= 1; --i) {
        QPainterPathStroker grow;
        grow.setWidth(0.25 * u * i);
        grow.setJoinStyle(Qt::RoundJoin);
        p.setBrush(boardInkAt(kBlack, 0.07));
        // United into one shape so that stroke and fill do not darken each other where they
        // overlap.
        p.drawPath(grow.createStroke(lowered).united(lowered));
    }

    // 2. The base.
    QLinearGradient base(c - QPointF(8.15 * u, 8.15 * u), c + QPointF(8.15 * u, 8.15 * u));
    base.setColorAt(0, QColor::fromRgba(dark ? 0xFF3A3F4D : 0xFFEADBC0));
    base.setColorAt(1, QColor::fromRgba(dark ? 0xFF242833 : 0xFFCDB58E));
    p.setBrush(base);
    p.drawPath(outer);

    // 3. The inner plate.
    const QPainterPath inner = ccHexagon(g, 7.73, 1.35 * u);
    // The light spot sits up and to the left of the centre, on the side from which the marbles are
    // lit as well.
    QRadialGradient plate(c - QPointF(2.2 * u, 3 * u), 10.1875 * u);
    plate.setColorAt(0, QColor::fromRgba(dark ? 0xFF353B4A : 0xFFFBF4E6));
    plate.setColorAt(1, QColor::fromRgba(dark ? 0xFF262A35 : 0xFFEBDDC2));
    p.setBrush(plate);
    p.drawPath(inner);
    // The brush has to go, or stroking the bright edge would fill the plate again.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgba(dark ? 0x22FFFFFF : 0x66FFFFFF), 0.08 * u));
    p.drawPath(inner);

    // 4. The star, stroked twice and filled.
    const QPainterPath star =
        ccTri(g, {ccCellPoint(g, 0, 12), ccCellPoint(g, 12, 0), ccCellPoint(g, 12, 12)})
            .united(ccTri(g, {ccCellPoint(g, 4, 4), ccCellPoint(g, 4, 16), ccCellPoint(g, 16, 4)}));
    const QColor starColour = QColor::fromRgba(dark ? 0xFF2C313E : 0xFFF7EEDD);
    // The outline runs through the centres of the outermost holes, so the star needs a wide stroke
    // to surround them. The dark stroke goes first and is 0.09 units wider, which leaves a rim of
    // 0.045 units showing around the star-coloured one.
    p.setPen(QPen(QColor::fromRgba(dark ? 0x33000000 : 0x22000000), 1.34 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(star);
    p.setPen(QPen(starColour, 1.25 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(star);
    p.setPen(Qt::NoPen);
    p.setBrush(starColour);
    p.drawPath(star);

    // 5. The tinted camps, stronger in play or as the goal.
    for (int i = 0; i < kCcCamps; ++i) {
        const auto& colour = look.campColors[std::size_t(i)];
        if (!colour) continue;
        const QRgb tint = ccMix(ccMarbleColor(*colour), dark ? kBlack : kWhite, dark ? 0.1 : 0.15);
        // An empty goal compares unequal to every camp number, so no separate test is needed.
        const bool strong = look.activeCamps.contains(i) || look.goalCamp == i;
        // The strength comes from the painter's opacity, not from the tint. It is set back to 1
        // after each camp, or everything painted later would be faded too.
        p.setOpacity(strong ? (dark ? 0.42 : 0.34) : (dark ? 0.2 : 0.16));
        // Stroke and fill as one shape, so the layer's opacity applies once.
        const QPainterPath tri = ccCampTri(g, i);
        QPainterPathStroker rim;
        rim.setWidth(0.95 * u);
        rim.setJoinStyle(Qt::RoundJoin);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(tint));
        p.drawPath(rim.createStroke(tri).united(tri));
        p.setOpacity(1);
    }

    // 6. The grid, each link once.
    p.setPen(QPen(QColor::fromRgba(dark ? 0x2EFFFFFF : 0x26583F1E), std::max(0.045 * u, 0.6), Qt::SolidLine, Qt::RoundCap));
    for (const int h : geo.holes) {
        // Three of the six directions are enough. Walking all six would draw each link from both
        // ends, and the translucent ink would come out darker.
        for (const int d : {1, 3, 5}) {
            const int n = geo.neighbour(h, d);
            if (n >= 0) p.drawLine(g.hole(h), g.hole(n));
        }
    }

    // 7. The goal's dashed outline.
    if (look.goalCamp) {
        const int goal = *look.goalCamp;
        QPointF mean;
        for (const int h : geo.camps[std::size_t(goal)]) mean += g.hole(h);
        mean /= double(geo.camps[std::size_t(goal)].size());
        std::vector<QPointF> corners;
        // Pushes each tip 36% farther from the camp's middle so that the outline runs clear of the
        // hole centres. With sides three units long, a tip moves from 1.73 to 2.36 units from the
        // middle, and each side moves out by about 0.31.
        for (const int h : ccCampCorners(goal)) corners.push_back(mean + (g.hole(h) - mean) * 1.36);
        const auto& colour = look.campColors[std::size_t(goal)];
        // A goal camp without a colour takes white or black, whichever stands out against the
        // plate.
        const QRgb ink = colour ? ccMarbleColor(*colour) : (dark ? kWhite : kBlack);
        const double width = std::max(0.07 * u, 1.2);
        QPen pen(boardInkAt(ink, dark ? 0.85 : 0.7), width, Qt::CustomDashLine, Qt::FlatCap, Qt::RoundJoin);
        // Qt counts dash lengths in pen widths, so the pixel lengths are divided by the width. At
        // 20 pixels per unit the pen is 1.4 pixels wide and a dash 8.7 pixels, which gives 6.2.
        // Flat caps keep the dashes from growing into the gaps.
        pen.setDashPattern({0.32 * u * 1.36 / width, 0.2 * u * 1.36 / width});
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(ccTri(g, corners));
    }

    // 8. The holes, sunk into the plate.
    p.setPen(Qt::NoPen);
    for (const int h : geo.holes) {
        const int campOf = geo.camp[std::size_t(h)];
        QRgb colour = dark ? 0xFF1C2029 : 0xFFD9C7A6;
        // The range test comes first because a hole can belong to no camp, and its number would
        // then index outside the colours.
        if (campOf >= 0 && campOf < kCcCamps && look.campColors[std::size_t(campOf)])
            colour = ccMix(ccMarbleColor(*look.campColors[std::size_t(campOf)]), dark ? kBlack : 0xFF6B5638, dark ? 0.45 : 0.35);
        const QPointF at = g.hole(h);
        // Darkest at the upper left and lightest at the lower right, the reverse of a marble's
        // shading, which makes the hole look sunk rather than raised.
        QRadialGradient sunk(at - QPointF(0.07 * u, 0.07 * u), 0.26 * u);
        sunk.setColorAt(0, QColor::fromRgba(ccMix(colour, kBlack, 0.35)));
        sunk.setColorAt(0.6, QColor::fromRgba(colour));
        sunk.setColorAt(1, QColor::fromRgba(ccMix(colour, kWhite, dark ? 0.12 : 0.45)));
        p.setBrush(sunk);
        p.drawEllipse(at, 0.2 * u, 0.2 * u);
    }
    p.restore();
}

// Paints the plate through the raster when there is one, so that the many strokes and gradients
// need not be redone for every frame.
void paintCcPlateLayer(QPainter& p, QSizeF size, const CcPlateLook& look, BoardRaster* raster, double pixelRatio, bool direct)
{
    // Size and look are captured by value, so the function stays valid even if it is kept longer
    // than this call.
    const auto draw = [size, look](QPainter& canvas) { paintCcPlate(canvas, size, look); };
    if (raster == nullptr) {
        draw(p);
        return;
    }
    // Two board units in pixels, the same unit that CcBoardGeometry works out from the width.
    const double bleed = 2 * size.width() / kCcPlateUnits;
    raster->paint(p, draw, ccPlateKey(look), QStringLiteral("plate"), size, pixelRatio, bleed, direct);
}

// Lift runs from 0 (resting in its hole) to 1 (top of a hop) and changes the size and the shadow
// but not the centre: the caller moves the marble. Opacity is multiplied into each colour, which
// is how the ghost of a preview becomes half transparent.
void paintCcMarble(QPainter& p, QPointF centre, int colorIndex, double r, bool dark, double lift, double opacity,
                   GameBlurredOvals* ovals)
{
    const double o = std::clamp(opacity, 0.0, 1.0);
    const double l = lift;
    const QRgb c = ccMarbleColor(colorIndex);
    // The body grows by up to 12% with the lift. The shadow below is measured from the resting
    // radius instead and shrinks, and the two together suggest height.
    const double rr = r * (1 + 0.12 * l);
    const bool black = colorIndex == 6;
    const bool white = colorIndex == 7;
    // Black and white have light and deep tones of their own, because mixing white with white or
    // black with black would leave no shading.
    const QRgb lightTone = black ? 0xFF6A7080 : white ? kWhite : ccMix(c, kWhite, 0.55);
    const QRgb deepTone = black ? 0xFF0E1015 : white ? 0xFFB8B1A2 : ccMix(c, kBlack, 0.48);
    p.save();
    // 1. The shadow: longer, fainter and softer when lifted.
    const QPointF shadowAt = centre + QPointF((0.12 + 0.35 * l) * r, (0.2 + 0.6 * l) * r);
    const double sw = 2 * r * (1 - 0.1 * l);
    const double sh = 1.7 * r * (1 - 0.1 * l);
    ccOval(p, ovals, QRectF(shadowAt.x() - sw / 2, shadowAt.y() - sh / 2, sw, sh), (0.18 + 0.3 * l) * r,
           boardInkAt(kBlack, (dark ? 0.5 : 0.32) * o * (1 - 0.4 * l)));
    p.setPen(Qt::NoPen);
    // 2. The body.
    QRadialGradient body(centre - QPointF(0.32 * rr, 0.38 * rr), 1.45 * rr);
    body.setColorAt(0, boardInkAt(lightTone, o));
    body.setColorAt(0.45, boardInkAt(c, o));
    body.setColorAt(1, boardInkAt(deepTone, o));
    p.setBrush(body);
    p.drawEllipse(centre, rr, rr);
    // 3. The light thrown back through the glass.
    QRadialGradient bounce(centre + QPointF(0.34 * rr, 0.44 * rr), 0.58 * rr);
    bounce.setColorAt(0, boardInkAt(ccMix(c, kWhite, black ? 0.25 : 0.6), (black ? 0.35 : 0.55) * o));
    bounce.setColorAt(1, boardInkAt(kWhite, 0));
    p.setBrush(bounce);
    p.drawEllipse(centre + QPointF(0.3 * rr, 0.38 * rr), 0.58 * rr, 0.58 * rr);
    // 4. The rim.
    strokeBoardCircle(p, centre, 0.97 * rr, 0.06 * rr, boardInkAt(deepTone, 0.55 * o));
    // 5. The highlight.
    p.setPen(Qt::NoPen);
    p.save();
    // Moves the origin to the highlight before turning, so the oval tilts around its own middle.
    // The inner save and restore keep that turn away from the sparkle.
    p.translate(centre - QPointF(0.3 * rr, 0.4 * rr));
    p.rotate(-30);
    QRadialGradient shine(QPointF(0, 0), 0.42 * rr);
    shine.setColorAt(0, boardInkAt(kWhite, 0.92 * o));
    shine.setColorAt(1, boardInkAt(kWhite, 0));
    p.setBrush(shine);
    p.drawEllipse(QPointF(0, 0), 0.39 * rr, 0.22 * rr);
    p.restore();
    // 6. The sparkle.
    fillBoardCircle(p, centre - QPointF(0.42 * rr, 0.5 * rr), 0.085 * rr, boardInkAt(kWhite, 0.95 * o));
    p.restore();
}

// Draws each leg on its own, starting where the one before ended. An empty list of landings draws
// nothing. The first hole and all landings must be valid.
void paintCcRoute(QPainter& p, const CcBoardGeometry& g, int from, const std::vector<int>& landings, const QPen& pen,
                  bool arrows, std::optional<QRgb> arrowColor)
{
    const double u = g.unit();
    const double big = g.marbleRadius();
    // With arrows the line stops 0.7 marble radii before the landing while the arrow's tip sits at
    // 0.55, so the end of the line is hidden beneath the head.
    const double trim = (arrows ? 0.7 : 0.2) * big;
    int a = from;
    for (const int b : landings) {
        const QPointF pa = g.hole(a);
        const QPointF pb = g.hole(b);
        QPainterPath segment(pa);
        // For a straight step the control point stays at the start, so the arrow code below can
        // take its direction from it in both cases.
        QPointF control = pa;
        if (ccIsHop(a, b)) {
            const QPointF d = ccUnitVector(pb - pa);
            // Sideways from the middle of the leg, to the left of the direction of travel. A
            // quadratic curve reaches half the way to its control point, so a hop bows out by
            // 0.375 units. A hop back along the same leg bows to the other side, so the two do not
            // cover each other.
            control = (pa + pb) / 2 + QPointF(d.y(), -d.x()) * 0.75 * u;
            segment.quadTo(control, pb);
        } else {
            segment.lineTo(pb);
        }
        // Set again for each leg, because the arrowhead of the previous one left a filled brush
        // and no pen.
        p.setBrush(Qt::NoBrush);
        p.setPen(pen);
        p.drawPath(ccTrimmed(segment, trim));
        if (arrows) {
            // A quadratic curve arrives along the line from its control point to its end, so the
            // head points the way the curve lands.
            const QPointF d = ccUnitVector(pb - control);
            const QPointF tip = pb - d * 0.55 * big;
            const QPointF back = tip - d * 0.3 * u;
            const QPointF side(-d.y() * 0.17 * u, d.x() * 0.17 * u);
            QPainterPath head(tip);
            head.lineTo(back + side);
            head.lineTo(back - side);
            head.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(arrowColor ? QColor::fromRgba(*arrowColor) : pen.color());
            p.drawPath(head);
        }
        a = b;
    }
}

// The last landing gets a filled disc with a white number; the ones before it are white with a
// coloured number. That tells the end of the chain from its stops.
void paintCcBadge(QPainter& p, const CcBoardGeometry& g, QPointF at, const QString& text, QRgb color, bool last,
                  const QString& fontFamily)
{
    const double u = g.unit();
    const double r = 0.23 * u;
    fillBoardCircle(p, at, r, QColor::fromRgba(last ? color : kWhite));
    strokeBoardCircle(p, at, r, 0.04 * u, QColor::fromRgba(last ? kWhite : color));
    QFont font(fontFamily);
    font.setWeight(QFont::Black);
    // At least 1, since Qt does not accept a font size of zero pixels on a very small board.
    font.setPixelSize(std::max(1, int(std::lround(0.2875 * u))));
    p.setFont(font);
    p.setPen(QColor::fromRgba(last ? kWhite : color));
    p.drawText(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r), Qt::AlignCenter, text);
}

// Works out the board at one moment from the position before the moves: finished moves are
// applied, the current one is lifted out, later ones are untouched. Nothing is kept between
// frames, so any progress value can be asked for in any order.
CcAnimationState ccAnimationState(const CcBoardAnimation& animation, double animT)
{
    CcAnimationState state;
    state.cells = animation.before;
    // Fills up a short or empty position with empty holes, so the writes below stay inside the
    // vector.
    state.cells.resize(kCcCells, -1);
    const double elapsed = animT * ccAnimationMs(animation);
    double start = 0;
    for (const CcAnimatedMove& move : animation.moves) {
        const double d = ccMoveMs(move, animation.quick);
        const bool valid = move.from >= 0 && move.from < kCcCells;
        // Take two moves of one hop each: 165 + 65 = 230 ms apiece, 460 in all. At progress 0.75,
        // 345 ms have passed, so the first is done and the second stands at (345 - 230) / 230 =
        // 0.5. At progress 1 both are done and nothing is moving.
        if (elapsed >= start + d) {
            // The start is emptied before the landing is filled; the other way round, a path
            // ending where it began would lose its marble.
            if (valid) state.cells[std::size_t(move.from)] = -1;
            if (!move.path.empty()) state.cells[std::size_t(move.path.back())] = move.color;
            start += d;
            continue;
        }
        // The marble in flight is drawn by ccPaintMoving, so its hole has to look empty or it
        // would be seen twice.
        if (valid) state.cells[std::size_t(move.from)] = -1;
        state.moving = std::make_pair(move, (elapsed - start) / d);
        break;
    }
    return state;
}

namespace {

// What lies beneath the marbles: the camp's glow, the last move, the playable marbles or targets,
// and the hint.
void ccPaintUnder(QPainter& p, const CcBoardGeometry& g, const CcPiecesPaint& in, CcPaintCache* cache)
{
    GameBlurredOvals* ovals = cache != nullptr ? &cache->ovals : nullptr;
    const double u = g.unit();
    const double big = g.marbleRadius();
    // The pulse is the phase of one cycle, 0 to 1. The sine swings between -1 and 1 and the breath
    // between 0 and 1, and both end a cycle where they began, so the loop has no jump.
    const double s = std::sin(2 * kPi * in.pulse);
    const double breath = s / 2 + 0.5;
    const QRgb accent = ccAccent(in.myColor);
    // 1. The glow of the camp to move: three wide strokes, kept per sixteenth of the breath.
    if (in.turnCamp) {
        const QRgb colour = in.turnColor ? ccMarbleColor(*in.turnColor) : (in.dark ? kWhite : kBlack);
        const QPainterPath camp = ccCampTri(g, *in.turnCamp);
        const int step = int(std::lround(breath * 16));
        // With a cache the glow is drawn from the rounded step, so that the picture agrees with
        // its key: a breath of 0.53 becomes step 8 and is drawn as 0.5. Without a cache the exact
        // breath is used.
        const double b = cache != nullptr ? step / 16.0 : breath;
        const double width = (1.25 + 0.12 * b) * u;
        const auto glow = [&](QPainter& canvas) { ccSoftStroke(canvas, camp, width, 0.25 * u, colour, 0.1 + 0.14 * b); };
        if (cache == nullptr) {
            glow(p);
        } else {
            // Half of the widest stroke, which is the width plus two spreads of 0.25 units, and 2
            // pixels more for the soft edge. A smaller margin would cut the glow off at the
            // picture's border.
            const double reach = (width + 0.5 * u) / 2 + 2;
            const QRectF bounds = camp.boundingRect().adjusted(-reach, -reach, reach, reach);
            // The dark setting is missing because the colour already reflects it here, and the
            // corner of the bounds stands for the board's size and rotation.
            const QString key = QStringLiteral("camp|%1|%2|%3|%4|%5,%6")
                                    .arg(*in.turnCamp)
                                    .arg(colour)
                                    .arg(step)
                                    .arg(u)
                                    .arg(bounds.x())
                                    .arg(bounds.y());
            cache->area(p, key, bounds, glow);
        }
    }
    // 2. The last move, while nothing moves.
    if (in.last && !in.animation && in.last->from >= 0) {
        const QRgb colour = in.dark ? kWhite : 0xFF3A2A12;
        paintCcRoute(p, g, in.last->from, in.last->path, QPen(boardInkAt(colour, 0.28), 0.07 * u, Qt::SolidLine, Qt::RoundCap), false);
        strokeBoardCircle(p, g.hole(in.last->from), 0.78 * big, 0.06 * u, boardInkAt(colour, 0.35));
    }
    // 3. The movable marbles, or the selected marble's targets.
    const auto chosen = in.selected ? in.legal.find(*in.selected) : in.legal.end();
    // A selected marble without an entry in the legal moves takes neither branch, so neither the
    // playable marbles nor any targets are shown.
    if (!in.selected && !in.legal.empty()) {
        for (const auto& [hole, targets] : in.legal) {
            if (targets.empty()) continue;
            const QPointF c = g.hole(hole);
            const double r = 1.18 * big;
            ccOval(p, ovals, QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 0.12 * u, boardInkAt(accent, 0.1 + 0.1 * breath));
        }
    } else if (chosen != in.legal.end()) {
        for (const auto& [target, landings] : chosen->second) {
            // The previewed target is left out, as the upper layer puts the ghost marble on it.
            if (in.preview == target) continue;
            const QPointF c = g.hole(target);
            fillBoardCircle(p, c, 0.82 * big, boardInkAt(accent, 0.16 + 0.06 * s));
            strokeBoardCircle(p, c, 0.82 * big, 0.055 * u, boardInkAt(accent, 0.8));
            // The distance alone does not settle it: two hops in a straight line end 4 holes away,
            // so a path with more than one landing counts as a hop as well.
            const bool hop = landings.size() > 1 || ccIsHop(*in.selected, target);
            fillBoardCircle(p, c, (hop ? 0.3 : 0.24) * big, boardInkAt(accent, 0.9));
        }
    }
    // 4. The hint, while nothing is selected.
    if (in.hint && !in.selected && in.hint->from >= 0) {
        // The absolute value makes the hint brighten twice in each pulse, between 0.55 and 0.95
        // opacity.
        const QColor amber = boardInkAt(kCcHintAmber, 0.55 + 0.4 * std::abs(s));
        paintCcRoute(p, g, in.hint->from, in.hint->path, QPen(amber, 0.11 * u, Qt::SolidLine, Qt::RoundCap), true, amber.rgba());
        strokeBoardCircle(p, g.hole(in.hint->from), 1.08 * big, 0.07 * u, amber);
    }
}

// Takes the cells separately because during an animation they are the ones from ccAnimationState,
// not those of the description.
void ccPaintMarbles(QPainter& p, const CcBoardGeometry& g, const CcPiecesPaint& in, const std::vector<int>& cells,
                    CcPaintCache* cache)
{
    const double u = g.unit();
    for (const int h : CcGeo::instance().holes) {
        const int m = cells[std::size_t(h)];
        if (m < 0) continue;
        // The selected marble is skipped here, since the upper layer draws it lifted. During an
        // animation that layer leaves it out, so it has to be drawn here.
        if (!in.animation && in.selected == h) continue;
        QPointF at = g.hole(h);
        // The shake of a refused tap: three full swings as the flash goes from 0 to 1, up to 0.12
        // units wide and dying down to nothing, so the marble ends exactly in its hole.
        if (in.flashCell == h) at.rx() += std::sin(6 * kPi * in.flash) * 0.12 * u * (1 - in.flash);
        if (cache != nullptr) cache->marble(p, at, m, g.marbleRadius(), in.dark);
        else paintCcMarble(p, at, m, g.marbleRadius(), in.dark);
    }
}

// The fraction covers the whole move, its closing rest included, so it is turned back into
// milliseconds and then matched to a leg.
void ccPaintMoving(QPainter& p, const CcBoardGeometry& g, const CcPiecesPaint& in, const CcAnimatedMove& move, double f,
                   GameBlurredOvals* ovals)
{
    if (move.path.empty()) return;
    const double u = g.unit();
    const bool quick = in.animation && in.animation->quick;
    const double time = f * ccMoveMs(move, quick);
    double start = 0;
    int a = move.from;
    std::size_t step = 0;
    for (; step < move.path.size(); ++step) {
        const double d = ccStepMs(a, move.path[step], quick);
        // Stops at the leg under way. The last leg is taken even when its time is over, which
        // covers the rest at the end and keeps the index inside the path. For two hops at half
        // time, 197.5 of 395 ms, the first leg ends at 165 and the second is 32.5 / 165, about
        // 20%, along.
        if (time <= start + d || step + 1 == move.path.size()) break;
        start += d;
        a = move.path[step];
    }
    const int b = move.path[step];
    const double d = ccStepMs(a, b, quick);
    // The clamp holds the marble on its landing during the rest instead of letting it slide past.
    const double e = ccEase(std::clamp((time - start) / d, 0.0, 1.0), true);
    if (step > 0) {
        // The trail covers the completed legs; the one under way is not drawn yet.
        const std::vector<int> passed(move.path.begin(), move.path.begin() + std::ptrdiff_t(step));
        paintCcRoute(p, g, move.from, passed, QPen(boardInkAt(ccMarbleColor(move.color), 0.35), 0.08 * u, Qt::SolidLine, Qt::RoundCap),
                     false);
    }
    QPointF at = g.hole(a) + (g.hole(b) - g.hole(a)) * e;
    const bool hop = ccIsHop(a, b);
    const double arc = std::sin(kPi * e);
    // The sine is 0 at both ends of the leg, so a hop leaves and lands without a jump. A plain
    // step stays flat and gets a slight lift, at most 0.15.
    if (hop) at.ry() -= arc * 0.55 * u;
    paintCcMarble(p, at, move.color, g.marbleRadius(), in.dark, hop ? arc : 0.15 * arc, 1, ovals);
}

// Sixteen points, alternately far and near, make a star of eight rays.
void ccStar(QPainter& p, QPointF at, QColor colour, double size)
{
    QPainterPath star;
    for (int k = 0; k < 16; ++k) {
        const double a = k * kPi / 8;
        const double r = k % 2 == 0 ? size : 0.38 * size;
        const QPointF point = at + QPointF(std::cos(a) * r, std::sin(a) * r);
        if (k == 0) star.moveTo(point);
        else star.lineTo(point);
    }
    star.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(star);
}

// Everything follows from the progress t and the celebration itself, so a frame can be repainted
// at any time with the same result. Sizes and fading reach their end at t = 1.
void ccPaintParty(QPainter& p, const CcBoardGeometry& g, const CcCelebration& party, double t, GameBlurredOvals* ovals)
{
    const double u = g.unit();
    const auto& camp = CcGeo::instance().camps[std::size_t(std::clamp(party.camp, 0, 5))];
    QPointF centre;
    for (const int h : camp) centre += g.hole(h);
    centre /= double(std::max<std::size_t>(camp.size(), 1));
    const QRgb k = ccMarbleColor(party.color);
    const double e = ccEase(t, false);
    // The ring widens from 1.2 to 4.4 units while it thins and fades. The floor of 0.001 matters
    // because Qt draws a pen of width zero as a full one-pixel line.
    strokeBoardCircle(p, centre, (1.2 + 3.2 * e) * u, std::max(0.22 * u * (1 - e), 0.001), boardInkAt(ccMix(k, kWhite, 0.4), 0.9 * (1 - e)));
    // The same stars every frame: drawn from the celebration's own seed.
    std::mt19937 random(std::uint32_t(party.id));
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    // Each star takes three random numbers in a fixed order: angle, distance, size. Drawing one
    // more or skipping one under some condition that changes with time would make the stars jump
    // between frames.
    for (int n = 0; n < 26; ++n) {
        const double angle = 2 * kPi * uniform(random);
        const double distance = (2.2 + 3.2 * uniform(random)) * u * e;
        const double size = (0.12 + 0.12 * uniform(random)) * u * (1 - 0.7 * t);
        // The term in t squared pulls the stars down as they fly out, like gravity.
        const QPointF at = centre + QPointF(std::cos(angle) * distance, std::sin(angle) * distance + 1.2 * u * t * t);
        const QRgb colour = n % 3 == 0 ? k : n % 3 == 1 ? kWhite : 0xFFFFD54F;
        ccStar(p, at, boardInkAt(colour, 1 - t), size);
    }
    const double r = 0.4945 * u;
    for (const int h : camp) {
        const QPointF c = g.hole(h);
        ccOval(p, ovals, QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 0.2 * u, boardInkAt(kWhite, 0.35 * (1 - t)));
    }
}

// What lies above the marbles. The chain comes first so that the lifted marble covers its start,
// and the celebration comes last, over everything.
void ccPaintOver(QPainter& p, const CcBoardGeometry& g, const CcPiecesPaint& in, const CcAnimationState* anim,
                 GameBlurredOvals* ovals)
{
    const double u = g.unit();
    const double big = g.marbleRadius();
    const double s = std::sin(2 * kPi * in.pulse);
    const QRgb accent = ccAccent(in.myColor);
    // 1. The previewed chain with its ghost and badges.
    if (in.selected && in.preview && !in.path.empty()) {
        paintCcRoute(p, g, *in.selected, in.path, QPen(boardInkAt(kBlack, in.dark ? 0.45 : 0.25), 0.2 * u, Qt::SolidLine, Qt::RoundCap),
                     false);
        paintCcRoute(p, g, *in.selected, in.path, QPen(QColor::fromRgba(kWhite), 0.1 * u, Qt::SolidLine, Qt::RoundCap), true,
                     accent);
        // The ghost takes the colour of the selected marble, read from its own hole, and is left
        // out if that hole is empty.
        const int colour = in.cells[std::size_t(*in.selected)];
        if (colour >= 0) paintCcMarble(p, g.hole(*in.preview), colour, big, in.dark, 0, 0.5, ovals);
        for (std::size_t k = 0; k < in.path.size(); ++k)
            paintCcBadge(p, g, g.hole(in.path[k]) + QPointF(0.75 * big, -0.75 * big), QString::number(k + 1), accent,
                         k + 1 == in.path.size(), in.fontFamily);
    }
    // 2. The selected marble, lifted in its ring.
    if (in.selected && !in.animation && in.cells[std::size_t(*in.selected)] >= 0) {
        const QPointF c = g.hole(*in.selected);
        // The ring breathes between 1.32 and 1.38 marble radii. This is why ccLayerChanged
        // repaints the upper layer on a pulse when a marble is selected.
        strokeBoardCircle(p, c, (1.32 + 0.06 * (s / 2 + 0.5)) * big, 0.07 * u, boardInkAt(in.dark ? kWhite : accent, 0.75));
        paintCcMarble(p, c, in.cells[std::size_t(*in.selected)], big, in.dark, 0.55, 1, ovals);
    }
    // 3. The marble in flight.
    if (anim != nullptr && anim->moving) ccPaintMoving(p, g, in, anim->moving->first, anim->moving->second, ovals);
    // The keyboard's hole.
    if (in.cursor) strokeBoardCircle(p, g.hole(*in.cursor), 1.05 * big, std::max(0.08 * u, 2.0), boardInkAt(in.dark ? kWhite : accent, 0.95));
    // 4. The celebration.
    if (in.party) ccPaintParty(p, g, *in.party, in.partyT, ovals);
}

} // namespace

// Keeps a picture of each resting marble. Lifted or half transparent marbles are painted directly
// by their callers, as their look is not part of the key.
void CcPaintCache::marble(QPainter& p, QPointF centre, int colorIndex, double radius, bool dark)
{
    const QTransform& t = p.worldTransform();
    // Device pixels per painter unit: the screen's ratio times the zoom. The hypotenuse gives the
    // right length even under a turned transform.
    const double scale = (p.device() != nullptr ? p.device()->devicePixelRatioF() : 1.0) * std::hypot(t.m11(), t.m12());
    // The radius is counted in eighths of a device pixel, so tiny differences share a picture
    // while a real change of zoom makes a new one.
    const auto key = std::make_tuple(std::clamp(colorIndex, 0, 7) * 2 + (dark ? 1 : 0), std::lround(radius * scale * 8), dark);
    auto found = marbles_.find(key);
    // The shadow reaches 1.9 radii from the centre at most.
    const double margin = 1.9 * radius;
    if (found == marbles_.end()) {
        // Emptied as a whole at 64 entries, so that a long zoom, which needs a new size at nearly
        // every step, cannot fill the memory.
        if (marbles_.size() >= 64) marbles_.clear();
        const int side = int(std::ceil(2 * margin * scale));
        QImage image(std::max(side, 1), std::max(side, 1), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        QPainter ip(&image);
        ip.setRenderHint(QPainter::Antialiasing);
        paintCcMarble(ip, QPointF(margin, margin), colorIndex, radius, dark, 0, 1, &ovals);
        ip.end();
        found = marbles_.emplace(key, std::move(image)).first;
    }
    // Copied pixel for pixel at the nearest whole device pixel: resampling 121 marbles costs a frame's time.
    if (paintBoardImageCopy(p, centre - QPointF(margin, margin), found->second, scale)) return;
    // Reached when the pixel copy was not possible: the picture is then drawn with smooth scaling.
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(centre - QPointF(margin, margin), found->second);
    p.restore();
}

// Keeps the picture of a larger area. The caller's key must name whatever changes the look; just
// the size of the bounds and the scale are added here.
void CcPaintCache::area(QPainter& p, const QString& key, const QRectF& bounds, const std::function<void(QPainter&)>& paint)
{
    const QTransform device = p.deviceTransform();
    const double scale = std::hypot(device.m11(), device.m12());
    const QSize pixels(int(std::ceil(bounds.width() * scale)), int(std::ceil(bounds.height() * scale)));
    // A turned or sheared painter, an empty area or one above 2048 pixels a side is painted
    // directly, as a kept picture would not fit the pixels or would take too much memory.
    if (device.type() > QTransform::TxScale || scale <= 0 || pixels.isEmpty() || pixels.width() > 2048 || pixels.height() > 2048) {
        paint(p);
        return;
    }
    const QString full = key + QStringLiteral("|%1x%2|%3").arg(bounds.width()).arg(bounds.height()).arg(scale);
    auto found = areas_.find(full);
    if (found == areas_.end()) {
        if (areas_.size() >= 64) areas_.clear();
        found = areas_.emplace(full, paintBoardImage(pixels, scale, bounds.topLeft(), paint)).first;
    }
    // Painting directly is the way out here too, so the area appears even when the copy is
    // refused.
    if (!paintBoardImageCopy(p, bounds.topLeft(), found->second, scale)) paint(p);
}

void paintCcPieces(QPainter& p, const CcBoardGeometry& g, CcLayer layer, const CcPiecesPaint& in, CcPaintCache* cache)
{
    GameBlurredOvals* ovals = cache != nullptr ? &cache->ovals : nullptr;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    std::optional<CcAnimationState> anim;
    // Worked out once for both upper layers: the hole emptied among the marbles and the marble in
    // flight have to come from the same moment.
    if (in.animation) anim = ccAnimationState(*in.animation, in.animT);
    if (layer == CcLayer::all || layer == CcLayer::under) ccPaintUnder(p, g, in, cache);
    if (layer == CcLayer::all || layer == CcLayer::marbles) ccPaintMarbles(p, g, in, anim ? anim->cells : in.cells, cache);
    if (layer == CcLayer::all || layer == CcLayer::over) ccPaintOver(p, g, in, anim ? &*anim : nullptr, ovals);
    p.restore();
}

namespace {

bool ccSameLast(const std::optional<CcLast>& a, const std::optional<CcLast>& b)
{
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->from == b->from && a->to == b->to && a->path == b->path);
}

// An animation is known by its id, so a changed animation must come with a new id to be noticed.
std::optional<int> ccAnimationId(const CcPiecesPaint& paint)
{
    return paint.animation ? std::optional<int>(paint.animation->id) : std::nullopt;
}

} // namespace

// Compares what was painted (a) with what is to be painted (b). Any field that a layer's painter
// starts to read has to be added to its case, or the layer keeps its old picture when that field
// changes.
bool ccLayerChanged(CcLayer layer, const CcPiecesPaint& a, const CcPiecesPaint& b)
{
    const bool common = a.dark != b.dark || a.cells != b.cells || a.selected != b.selected ||
                        ccAnimationId(a) != ccAnimationId(b) || (b.animation && a.animT != b.animT);
    if (common) return true;
    switch (layer) {
    case CcLayer::under:
        return a.pulse != b.pulse || a.legal != b.legal || a.preview != b.preview || a.myColor != b.myColor ||
               a.turnCamp != b.turnCamp || a.turnColor != b.turnColor || a.hint != b.hint || !ccSameLast(a.last, b.last);
    // The flash value counts just while a hole is shaking; otherwise its changes cost no repaint.
    case CcLayer::marbles: return a.flashCell != b.flashCell || (b.flashCell && a.flash != b.flash);
    case CcLayer::over: {
        const bool party = a.party.has_value() != b.party.has_value() || (a.party && a.party->id != b.party->id) ||
                           (b.party && a.partyT != b.partyT);
        return party || a.preview != b.preview || a.path != b.path || a.myColor != b.myColor ||
               (b.selected && a.pulse != b.pulse) || a.fontFamily != b.fontFamily || a.cursor != b.cursor;
    }
    case CcLayer::all: break;
    }
    // The combined layer has changed as soon as one of its three parts has.
    return ccLayerChanged(CcLayer::under, a, b) || ccLayerChanged(CcLayer::marbles, a, b) || ccLayerChanged(CcLayer::over, a, b);
}

// A still picture drawn in one go: plate, marks, marbles, then routes with their numbers on top.
// It has no pulse, selection or cache. The cells must cover the whole grid, as they are read
// without a check.
void paintCcDiagram(QPainter& p, QSizeF size, const CcBoardDiagram& d, const QString& fontFamily)
{
    paintCcPlate(p, size, CcPlateLook{d.campColors, d.dark, d.goalCamp, d.rotation, d.activeCamps});
    const CcBoardGeometry g(size, d.rotation);
    const double u = g.unit();
    const double big = g.marbleRadius();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (const int h : d.marks) {
        const QPointF c = g.hole(h);
        fillBoardCircle(p, c, 0.82 * big, boardInkAt(kCcIndigo, 0.18));
        strokeBoardCircle(p, c, 0.82 * big, 0.06 * u, boardInkAt(kCcIndigo, 0.85));
        fillBoardCircle(p, c, 0.26 * big, QColor::fromRgba(kCcIndigo));
    }
    for (const int h : CcGeo::instance().holes)
        if (d.cells[std::size_t(h)] >= 0) paintCcMarble(p, g.hole(h), d.cells[std::size_t(h)], big, d.dark);
    for (const auto& [from, landings] : d.routes) {
        paintCcRoute(p, g, from, landings, QPen(boardInkAt(kBlack, 0.25), 0.2 * u, Qt::SolidLine, Qt::RoundCap), false);
        paintCcRoute(p, g, from, landings, QPen(QColor::fromRgba(kWhite), 0.1 * u, Qt::SolidLine, Qt::RoundCap), true, kCcIndigo);
        for (std::size_t k = 0; k < landings.size(); ++k)
            paintCcBadge(p, g, g.hole(landings[k]) + QPointF(0.75 * big, -0.75 * big), QString::number(k + 1), kCcIndigo,
                         k + 1 == landings.size(), fontFamily);
    }
    p.restore();
}

CcDiagramView::CcDiagramView(CcBoardDiagram diagram, double width, QWidget* parent)
    : QWidget(parent), diagram_(std::move(diagram))
{
    // The height follows from the width, so the plate's aspect holds up to rounding to whole
    // pixels.
    setFixedSize(int(std::lround(width)), int(std::lround(width / kCcAspect)));
    // Clicks go through to the widget underneath, so a diagram inside a button or a scrolling page
    // does not swallow them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CcDiagramView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCcDiagram(painter, QSizeF(size()), diagram_, font().family());
}

CcMarbleIcon::CcMarbleIcon(int colorIndex, int size, bool dark, QWidget* parent)
    : QWidget(parent), color_(colorIndex), dark_(dark)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CcMarbleIcon::setLook(int colorIndex, bool dark)
{
    // Setting the same look again costs no repaint, so callers may do it on every refresh.
    if (colorIndex == color_ && dark == dark_) return;
    color_ = colorIndex;
    dark_ = dark;
    update();
}

void CcMarbleIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The marble's diameter is 84% of the shorter side, which leaves some room around it for the
    // shadow.
    paintCcMarble(painter, QRectF(rect()).center(), color_, 0.42 * std::min(width(), height()), dark_);
}

} // namespace kavo::chinese_checkers

// The ludo board painter, its hues and theme.
#include "games/ludo/ludo_board_painter.h"

#include "games/ludo/ludo_plane.h"
#include "games/ludo/ludo_scene.h"
#include "games/ludo/ludo_state.h"
#include "games/shell/board_raster.h"
#include "verad/verad_blur.h"

#include <QLineF>
#include <QLinearGradient>
#include <QPainter>
#include <QImage>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavo::ludo {
namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;

// Columns run along x and rows along y, so the order swaps here. Half a cell is added because a
// cell's own coordinates name its top-left corner: column 6, row 2 has its centre at (6.5, 2.5).
QPointF cellCentre(const LudoPos& pos)
{
    return {pos.col + 0.5, pos.row + 0.5};
}

// Turns a point clockwise by quarter turns about the middle of the 15 by 15 board, so (0, 0) goes
// to (15, 0) after one turn. The double modulo brings negative counts into 0 to 3: -1 becomes 3
// turns, which ends in the same place.
QPointF turnPoint(QPointF point, int turns)
{
    for (int i = 0; i < ((turns % 4) + 4) % 4; ++i) point = QPointF(15 - point.y(), point.x());
    return point;
}

// Direction from one point to the other with length 1. Two equal points have no direction, so they
// yield straight up rather than a division by zero.
QPointF unit(QPointF from, QPointF to)
{
    const QLineF line(from, to);
    const double length = line.length();
    return length > 0 ? (to - from) / length : QPointF(0, -1);
}

// A rounded rectangle with its own radius at one corner (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left).
QPainterPath plateShape(const QRectF& r, int bigCorner, double big, double small)
{
    const double radius[4] = {bigCorner == 0 ? big : small, bigCorner == 1 ? big : small, bigCorner == 2 ? big : small,
                              bigCorner == 3 ? big : small};
    QPainterPath path;
    // The outline runs clockwise, and each arc must begin where the line before it ends. Qt counts
    // arc angles counter-clockwise, hence the -90 sweeps.
    path.moveTo(r.left() + radius[0], r.top());
    path.lineTo(r.right() - radius[1], r.top());
    path.arcTo(QRectF(r.right() - 2 * radius[1], r.top(), 2 * radius[1], 2 * radius[1]), 90, -90);
    path.lineTo(r.right(), r.bottom() - radius[2]);
    path.arcTo(QRectF(r.right() - 2 * radius[2], r.bottom() - 2 * radius[2], 2 * radius[2], 2 * radius[2]), 0, -90);
    path.lineTo(r.left() + radius[3], r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * radius[3], 2 * radius[3], 2 * radius[3]), 270, -90);
    path.lineTo(r.left(), r.top() + radius[0]);
    path.arcTo(QRectF(r.left(), r.top(), 2 * radius[0], 2 * radius[0]), 180, -90);
    path.closeSubpath();
    return path;
}

// The heading is in radians, while QPainter rotates in degrees. The caller sets pen and brush
// beforehand; a pen width would be scaled along with the shape.
void drawSilhouette(QPainter& p, QPointF at, double scale, double heading)
{
    p.save();
    p.translate(at);
    p.rotate(heading * 180 / std::numbers::pi);
    p.scale(scale, scale);
    p.drawPath(ludoPlanePath());
    p.restore();
}

const LudoHue kRed{0xFFE5484D, 0xFFAF262D, 0xFFF29497, 0xFFFDE3E4};
const LudoHue kYellow{0xFFF2AE12, 0xFFB98000, 0xFFF8D063, 0xFFFFF3D0};
const LudoHue kBlue{0xFF2F7DF6, 0xFF1953C0, 0xFF8CB6FA, 0xFFDCE9FF};
const LudoHue kGreen{0xFF20A35A, 0xFF117840, 0xFF7DCF9E, 0xFFDBF4E5};

} // namespace

// The match is exact and case-sensitive, and any name other than these three, including an empty
// one, yields red. The reference points to a constant of this file, so callers may keep it.
const LudoHue& ludoHue(const QString& name)
{
    if (name == QLatin1String("yellow")) return kYellow;
    if (name == QLatin1String("blue")) return kBlue;
    if (name == QLatin1String("green")) return kGreen;
    return kRed;
}

// Mixes all four channels, alpha included: t = 0 gives a and t = 1 gives b. t is not clamped, so
// callers keep it within that range.
QColor ludoLerp(QColor a, QColor b, double t)
{
    const auto mix = [t](double x, double y) { return x + (y - x) * t; };
    QColor out;
    out.setRgbF(float(mix(a.redF(), b.redF())), float(mix(a.greenF(), b.greenF())), float(mix(a.blueF(), b.blueF())),
                float(mix(a.alphaF(), b.alphaF())));
    return out;
}

// Replaces the alpha instead of multiplying it. A caller that wants to fade an already translucent
// colour has to multiply by its alpha first, as paintLudoStar does.
QColor ludoAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return colour;
}

QColor LudoBoardTheme::rim() const { return QColor::fromRgba(dark ? 0xFF3A4558 : 0xFFE2D7C3); }
QColor LudoBoardTheme::frameTop() const { return QColor::fromRgba(dark ? 0xFF2A3344 : 0xFFFFFDF8); }
QColor LudoBoardTheme::laneFill(const LudoHue& hue) const
{
    return dark ? ludoLerp(QColor::fromRgba(hue.base), ground(), 0.12)
                : ludoLerp(QColor::fromRgba(hue.light), QColor::fromRgba(hue.base), 0.45);
}
QColor LudoBoardTheme::neutral() const { return QColor::fromRgba(dark ? 0xFF8C97AB : 0xFFB7AE9E); }
QColor LudoBoardTheme::mutingTarget() const { return QColor::fromRgba(dark ? 0xFF3A4252 : 0xFFD9D4CB); }
QColor LudoBoardTheme::ground() { return QColor::fromRgba(0xFF1C2330); }

QRectF ludoTurnRect(const QRectF& rect, int turns)
{
    // Turning the two corners can swap their roles, so the result must be normalized. One turn
    // takes (0.18, 0.18) to (14.82, 0.18) and (5.82, 5.82) to (9.18, 5.82), a rectangle of
    // negative width until its edges are put in order.
    return QRectF(turnPoint(rect.topLeft(), turns), turnPoint(rect.bottomRight(), turns)).normalized();
}

void paintLudoStar(QPainter& p, QPointF centre, QColor colour)
{
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        // Ten points, 36 degrees apart, alternate between the outer and the inner radius.
        // Subtracting a quarter circle puts the first tip at the top.
        const double angle = i * std::numbers::pi / 5 - std::numbers::pi / 2;
        const double radius = i % 2 == 0 ? 0.34 : 0.153;
        const QPointF point = centre + QPointF(std::cos(angle), std::sin(angle)) * radius;
        if (i == 0) star.moveTo(point);
        else star.lineTo(point);
    }
    star.closeSubpath();
    p.setPen(Qt::NoPen);
    // The fill takes 55% of the colour's own alpha, so a translucent colour keeps its outline
    // stronger than its body.
    p.setBrush(ludoAlpha(colour, 0.55 * colour.alphaF()));
    p.drawPath(star);
    QPen pen(colour, 0.04);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(star);
}

void paintLudoArrow(QPainter& p, QPointF tail, QPointF head, QColor colour)
{
    const QPointF u = unit(tail, head);
    const QPointF n(-u.y(), u.x());
    const QPointF tip = tail + 0.28 * u;
    const QPointF back = tail - 0.22 * u;
    QPainterPath arrow;
    arrow.moveTo(tip);
    arrow.lineTo(back + 0.24 * n);
    arrow.lineTo(tail - 0.06 * u);
    arrow.lineTo(back - 0.24 * n);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(arrow);
}

// The raster is kept as a plain pointer and not deleted here, so it must stay alive as long as
// this painter paints; null means drawing directly. The body has to read rule_, because the
// parameter has been moved from. The list must not stay empty, since hueOf and track take
// remainders by its size.
LudoBoardPainter::LudoBoardPainter(std::string rule, QStringList colours, std::set<int> active, LudoBoardTheme theme,
                                   int quarterTurns, bool legacy, BoardRaster* raster,
                                   std::optional<double> devicePixelRatio)
    : rule_(std::move(rule)), colours_(std::move(colours)), active_(std::move(active)), theme_(theme),
      quarterTurns_(quarterTurns), legacy_(legacy), raster_(raster), devicePixelRatio_(devicePixelRatio)
{
    // An empty list draws with the rule's own names.
    if (colours_.isEmpty())
        for (std::string_view name : ludoColourNames(rule_)) colours_.push_back(QString::fromUtf8(name.data(), qsizetype(name.size())));
}

// Wraps k in both directions, so a list shorter than four repeats: with two colours, k = 3 takes
// entry 1.
const LudoHue& LudoBoardPainter::hueOf(int k) const
{
    const int n = int(colours_.size());
    return ludoHue(colours_[((k % n) + n) % n]);
}

QColor LudoBoardPainter::muted(QColor colour, int k) const
{
    return inPlay(k) ? colour : ludoLerp(colour, theme_.mutingTarget(), 0.62);
}

// Names everything that changes the picture apart from size and pixel ratio, which paint hands to
// the raster separately. Colours 0 and 2 active might give
// "ludo|flight|red,blue|0,2|false|1|false". A new field that affects drawBoard belongs here and in
// shouldRepaint, or a picture cached under the same key could be shown for a different state.
QString LudoBoardPainter::layerKey() const
{
    QStringList members;
    for (int k : active_) members.push_back(QString::number(k));
    return QStringLiteral("ludo|%1|%2|%3|%4|%5|%6")
        .arg(QString::fromStdString(rule_), colours_.join(u','), members.join(u','),
             theme_.dark ? QStringLiteral("true") : QStringLiteral("false"), QString::number(quarterTurns_),
             legacy_ ? QStringLiteral("true") : QStringLiteral("false"));
}

// Compares the parts of layerKey and also the raster, by address, and the pixel ratio. The size is
// not a member, so a resize is not noticed here.
bool LudoBoardPainter::shouldRepaint(const LudoBoardPainter& old) const
{
    return rule_ != old.rule_ || quarterTurns_ != old.quarterTurns_ || theme_.dark != old.theme_.dark ||
           legacy_ != old.legacy_ || active_ != old.active_ || colours_.join(QString()) != old.colours_.join(QString()) ||
           raster_ != old.raster_ || devicePixelRatio_ != old.devicePixelRatio_;
}

void LudoBoardPainter::paint(QPainter& canvas, QSizeF size) const
{
    // The board stays square and takes the shorter side: a 600 by 400 area gives a board of 400.
    const double side = std::min(size.width(), size.height());
    if (raster_ == nullptr) {
        drawBoard(canvas, side);
        return;
    }
    // The lambda captures this painter by pointer, so it may run only while the painter lives. An
    // unset pixel ratio is passed on as 0, and the last argument is the width of one cell.
    raster_->paint(canvas, [this, side](QPainter& p) { drawBoard(p, side); }, layerKey(), QStringLiteral("board"),
                   QSizeF(side, side), devicePixelRatio_.value_or(0), side / 15);
}

// Sets up the coordinates that the helpers below rely on: 15 units per side, one unit per cell,
// turned as a whole about the middle. At a side of 600 a cell is 40 wide. The helpers therefore
// work on the unturned board and never look at quarterTurns_.
void LudoBoardPainter::drawBoard(QPainter& p, double side) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(side / 2, side / 2);
    p.rotate(quarterTurns_ * 90.0);
    p.translate(-side / 2, -side / 2);
    p.scale(side / 15, side / 15);
    // Later steps cover earlier ones: the frame fills the whole square, so it must come first, and
    // the flight lines and takeoff discs come last because they lie on top of track tiles.
    frame(p);
    for (int k = 0; k < 4; ++k) hangar(p, k);
    track(p);
    for (int k = 0; k < 4; ++k) lane(p, k);
    centre(p);
    if (flightDecor()) {
        for (int k = 0; k < 4; ++k) {
            flightLine(p, k);
            takeoff(p, k);
        }
    }
    p.restore();
}

void LudoBoardPainter::frame(QPainter& p) const
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, 15, 15), 0.75, 0.75);
    const QColor shadow = ludoAlpha(Qt::black, theme_.dark ? 0.45 : 0.16);
    // Drawn once into the board's raster; a soft shadow loses nothing at a quarter of the resolution,
    // which makes its blur sixteen times cheaper.
    const QRectF bounds(-1, -1, 17, 17.3);
    const QTransform device = p.deviceTransform();
    // Taking the length of (m11, m12) gives the scale even when the board is turned; after a
    // quarter turn m11 alone would be 0. At 40 device pixels per cell this is 10, and the image
    // becomes 170 by 173. The lower limit of 1 keeps the image from shrinking to nothing on a tiny
    // board.
    const double perUnit = std::max(1.0, std::hypot(device.m11(), device.m12()) / 4);
    QImage soft((bounds.size() * perUnit).toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before drawing.
    soft.fill(Qt::transparent);
    {
        // The inner block ends this painter before the blur works on the image's pixels.
        QPainter q(&soft);
        q.setRenderHint(QPainter::Antialiasing);
        q.scale(perUnit, perUnit);
        q.translate(-bounds.topLeft());
        q.setPen(Qt::NoPen);
        q.setBrush(shadow);
        q.drawPath(shape.translated(0, 0.12));
    }
    // The blur amount grows with the resolution, so the shadow looks equally soft at each board
    // size.
    veradBlurImage(soft, 0.25 * perUnit);
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(bounds, soft);
    p.restore();
    QLinearGradient fill(QPointF(0, 0), QPointF(15, 15));
    fill.setColorAt(0, QColor::fromRgba(theme_.dark ? 0xFF2A3344 : 0xFFFFFDF8));
    fill.setColorAt(1, QColor::fromRgba(theme_.dark ? 0xFF1C2330 : 0xFFF1EADC));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(shape);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(theme_.rim(), 0.08));
    // The rim is inset by half its pen width, and its radius is cut to suit, so its outer edge
    // falls on the edge of the board.
    p.drawRoundedRect(QRectF(0.04, 0.04, 14.92, 14.92), 0.71, 0.71);
}

void LudoBoardPainter::tile(QPainter& p, const QRectF& cell, QColor colour) const
{
    // The inset leaves a gap of 0.1 between neighbouring tiles. The shadow below is shifted by the
    // same 0.05, so it ends at the cell's lower edge and does not run into the next cell.
    const QRectF r = cell.adjusted(0.05, 0.05, -0.05, -0.05);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(theme_.dark ? 0x33000000 : 0x14000000));
    p.drawRoundedRect(r.translated(0, 0.05), 0.2, 0.2);
    QLinearGradient fill(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
    fill.setColorAt(0, ludoLerp(colour, QColor(kWhite), theme_.dark ? 0.06 : 0.28));
    fill.setColorAt(1, colour);
    p.setBrush(fill);
    p.drawRoundedRect(r, 0.2, 0.2);
}

void LudoBoardPainter::hangar(QPainter& p, int k) const
{
    const LudoHue& hue = hueOf(k);
    const bool playing = inPlay(k);
    const QColor b = muted(QColor::fromRgba(hue.base), k);
    const QColor d = muted(QColor::fromRgba(hue.deep), k);
    const QRectF plate = ludoTurnRect(QRectF(QPointF(0.18, 0.18), QPointF(5.82, 5.82)), k);
    // Corner numbers run clockwise like the turns, so corner k is the one at the board's outer
    // corner, and it gets the large radius.
    const QPainterPath plateShapePath = plateShape(plate, ((k % 4) + 4) % 4, 0.85, 0.35);
    QLinearGradient plateFill(plate.topLeft(), plate.bottomRight());
    plateFill.setColorAt(0, ludoLerp(b, QColor(kWhite), 0.12));
    plateFill.setColorAt(1, d);
    p.setPen(Qt::NoPen);
    p.setBrush(plateFill);
    p.drawPath(plateShapePath);

    p.save();
    p.setClipPath(plateShapePath);
    p.setPen(QPen(ludoAlpha(Qt::white, 0.07), 0.16));
    // Each stripe falls 6 down and 6 to the left. The plate is 5.64 wide and high, so stripes must
    // start up to 11.28 from its left edge to reach the bottom right corner. The clip trims
    // whatever lies outside.
    for (double f = -6; f < 12; f += 0.55)
        p.drawLine(QPointF(plate.left() + f, plate.top()), QPointF(plate.left() + f - 6, plate.top() + 6));
    p.restore();

    const QRectF pad = ludoTurnRect(QRectF(QPointF(1.38, 1.38), QPointF(5.62, 5.62)), k);
    p.setPen(Qt::NoPen);
    p.setBrush(ludoAlpha(Qt::black, theme_.dark ? 0.35 : 0.18));
    p.drawRoundedRect(pad.translated(0, 0.06), 0.7, 0.7);
    p.setBrush(QColor::fromRgba(theme_.dark ? 0xFF242C3B : 0xFFFFFCF6));
    p.drawRoundedRect(pad, 0.7, 0.7);
    const QColor outline = playing ? QColor::fromRgba(hue.light) : theme_.neutral();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ludoAlpha(outline, 0.7), 0.05));
    p.drawRoundedRect(pad.adjusted(0.08, 0.08, -0.08, -0.08), 0.62, 0.62);

    // The parked planes all point to the cell at progress 1. Progress -1 gives the resting place
    // of piece i.
    const QPointF first = cellCentre(ludoPos(k, 0, 1));
    for (int i = 0; i < 4; ++i) {
        const QPointF spot = cellCentre(ludoPos(k, i, -1));
        QColor disc = theme_.dark ? ludoLerp(QColor::fromRgba(hue.base), LudoBoardTheme::ground(), 0.78)
                                  : QColor::fromRgba(hue.pale);
        if (!playing) disc = ludoAlpha(disc, 0.5);
        p.setPen(Qt::NoPen);
        p.setBrush(disc);
        p.drawEllipse(spot, 0.62, 0.62);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(playing ? QColor::fromRgba(hue.light) : ludoAlpha(theme_.neutral(), 0.6), 0.07));
        p.drawEllipse(spot, 0.62, 0.62);
        p.save();
        p.translate(spot);
        p.rotate(ludoHeading(spot, first) * 180 / std::numbers::pi);
        p.scale(0.36, 0.36);
        // The pen is scaled by 0.36 together with the shape, so the line ends up about 0.05 cells
        // wide.
        QPen glyph(ludoAlpha(playing ? QColor::fromRgba(hue.light) : theme_.neutral(), 0.75), 0.14);
        glyph.setJoinStyle(Qt::RoundJoin);
        p.setPen(glyph);
        p.drawPath(ludoPlanePath());
        p.restore();
    }
}

void LudoBoardPainter::track(QPainter& p) const
{
    const bool flight = flightDecor();
    const int n = int(colours_.size());
    for (int t = 0; t < kLudoTrackCells; ++t) {
        const LudoCell cell = ludoTrackCell(t);
        const QRectF rect(cell.col, cell.row, 1, 1);
        if (flight) {
            // With flight decor the colours alternate cell by cell, shifted by two: t = 0 takes
            // colour 2 and t = 2 takes colour 0. The second remainder keeps the index valid for a
            // shorter list. These tiles are not muted for colours out of play.
            const LudoHue& hue = ludoHue(colours_[((t + 2) % 4) % n]);
            tile(p, rect,
                 theme_.dark ? ludoLerp(QColor::fromRgba(hue.base), LudoBoardTheme::ground(), 0.28)
                             : ludoLerp(QColor::fromRgba(hue.light), QColor::fromRgba(hue.base), 0.18));
            continue;
        }
        // Otherwise the track is split into runs of 13 cells. The first of each run has the colour
        // of that run, so t = 26 belongs to colour 2, and the ninth carries a star, as at t = 8
        // and t = 21.
        const int o = t % 13;
        if (o == 0) {
            const int k = t / 13;
            tile(p, rect, muted(QColor::fromRgba(hueOf(k).base), k));
            // The remainder lets the last track cell point on to cell 0.
            const LudoCell next = ludoTrackCell((t + 1) % kLudoTrackCells);
            paintLudoArrow(p, rect.center(), QPointF(next.col + 0.5, next.row + 0.5), ludoAlpha(Qt::white, 0.9));
        } else {
            tile(p, rect, QColor::fromRgba(theme_.dark ? 0xFF323C4F : kWhite));
            if (o == 8) paintLudoStar(p, rect.center(), theme_.neutral());
        }
    }
}

void LudoBoardPainter::lane(QPainter& p, int k) const
{
    const QColor fill = muted(theme_.laneFill(hueOf(k)), k);
    for (int progress = 52; progress <= 56; ++progress) {
        const LudoPos pos = ludoPos(k, 0, progress);
        const QRectF rect(pos.col, pos.row, 1, 1);
        tile(p, rect, fill);
        const QPointF c = rect.center();
        // Each chevron points to the next step of the path; the last one, at 56, asks for progress
        // 57.
        const QPointF u = unit(c, cellCentre(ludoPos(k, 0, progress + 1)));
        const QPointF n(-u.y(), u.x());
        QPainterPath chevron;
        chevron.moveTo(c - 0.22 * u + 0.22 * n);
        chevron.lineTo(c + 0.18 * u);
        chevron.lineTo(c - 0.22 * u - 0.22 * n);
        QPen pen(ludoAlpha(Qt::white, 0.75), 0.09);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        // The tile leaves its gradient brush set, which would fill the open chevron.
        p.setBrush(Qt::NoBrush);
        p.drawPath(chevron);
    }
}

void LudoBoardPainter::centre(QPainter& p) const
{
    const QPointF middle(7.5, 7.5);
    for (int k = 0; k < 4; ++k) {
        // For k = 0 the outer edge runs from (6.05, 6.05) to (6.05, 8.95), the left side of the
        // middle square; each further k moves one side clockwise.
        const QPointF a = turnPoint(QPointF(6.05, 6.05), k);
        const QPointF b = turnPoint(QPointF(6.05, 8.95), k);
        QPainterPath triangle;
        triangle.moveTo(middle);
        triangle.lineTo(a);
        triangle.lineTo(b);
        triangle.closeSubpath();
        const LudoHue& hue = hueOf(k);
        QLinearGradient fill((a + b) / 2, middle);
        fill.setColorAt(0, ludoLerp(muted(QColor::fromRgba(hue.base), k), QColor(kWhite), 0.1));
        fill.setColorAt(1, muted(QColor::fromRgba(hue.deep), k));
        QPen outline(theme_.frameTop(), 0.06);
        outline.setJoinStyle(Qt::RoundJoin);
        p.setPen(outline);
        p.setBrush(fill);
        p.drawPath(triangle);
    }
    p.setPen(QPen(theme_.rim(), 0.06));
    p.setBrush(theme_.frameTop());
    // The disc covers the point where the four triangles meet.
    p.drawEllipse(middle, 0.5, 0.5);
    paintLudoStar(p, middle, QColor::fromRgba(0xFFF2AE12));
}

void LudoBoardPainter::flightLine(QPainter& p, int k) const
{
    const QPointF a = cellCentre(ludoPos(k, 0, 19));
    const QPointF b = cellCentre(ludoPos(k, 0, 31));
    const QColor colour = ludoAlpha(inPlay(k) ? QColor::fromRgba(hueOf(k).deep) : theme_.neutral(), 0.9);
    const QPointF u = unit(a, b);
    // The dashes begin 0.38 past the centre of the first cell, leaving room for the plane, and
    // stop 0.5 short of the second, where the arrowhead takes over.
    const QPointF start = a + 0.38 * u;
    const double length = QLineF(start, b - 0.5 * u).length();
    QPen dash(colour, 0.1);
    dash.setCapStyle(Qt::RoundCap);
    p.setPen(dash);
    // A dash of 0.2 starts every 0.34, and the last is cut at the end of the line. The round caps
    // add 0.05 at both ends, so the visible gap is about 0.04.
    for (double at = 0; at < length; at += 0.34) p.drawLine(start + at * u, start + std::min(at + 0.2, length) * u);
    // With its tail 0.32 before the target centre, the arrow's tip stops 0.04 short of it.
    paintLudoArrow(p, b - 0.32 * u, b, colour);
    p.setPen(Qt::NoPen);
    p.setBrush(ludoAlpha(Qt::white, 0.85));
    drawSilhouette(p, a, 0.3, ludoHeading(a, b));
}

void LudoBoardPainter::takeoff(QPainter& p, int k) const
{
    const QPointF c = cellCentre(ludoPos(k, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(ludoAlpha(Qt::black, 0.15));
    p.drawEllipse(c, 0.44, 0.44);
    p.setBrush(muted(QColor::fromRgba(hueOf(k).base), k));
    p.drawEllipse(c, 0.42, 0.42);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ludoAlpha(Qt::white, 0.9), 0.06));
    p.drawEllipse(c, 0.42, 0.42);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The plane faces the cell at progress 1, the first step after takeoff.
    drawSilhouette(p, c, 0.27, ludoHeading(c, cellCentre(ludoPos(k, 0, 1))));
}

} // namespace kavo::ludo

// The reversi painters: felt, frame, discs, marks and the two layers.
#include "games/reversi/reversi_board_painter.h"

#include "games/shell/board_centred_text.h"
#include "games/shell/board_circle.h"
#include "games/shell/board_ink.h"
#include "games/shell/board_piece.h"
#include "games/shell/game_easing.h"
#include "games/shell/recorded_picture_cache.h"
#include "verad/verad_soft_capsules.h"

#include <QConicalGradient>
#include <QEasingCurve>
#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

namespace kavo::reversi {
namespace {

constexpr double kPi = std::numbers::pi;
// Cloth and wood each give three gradient stops, read at 0, 0.5 and 1, and sheen is the alpha of
// the light at its centre. ReversiFelt::of chooses between the two sets.
constexpr ReversiFelt kDarkFelt{{0xFF268757, 0xFF1C754A, 0xFF16633E}, {0xFF3F291A, 0xFF2B1B10, 0xFF20140B}, 0xFF082D1B, 0xFFD9C8A2, 0.06};
constexpr ReversiFelt kLightFelt{{0xFF2A9160, 0xFF1F7D50, 0xFF186B43}, {0xFF6B4528, 0xFF4A2D18, 0xFF3A2312}, 0xFF0B3A23, 0xFFF1E3C2, 0.1};

QColor whiteAt(double alpha) { return boardInkAt(0xFFFFFFFF, alpha); }
QColor blackAt(double alpha) { return boardInkAt(0xFF000000, alpha); }

// The control point at 1.275 lets the curve run past 1 before it settles there, so a disc sized by
// it swells a little beyond its full radius. Progress outside 0 to 1 is held to the ends.
double easeOutBack(double t) { return gameCubicBezier(0.175, 0.885, 0.32, 1.275).valueForProgress(std::clamp(t, 0.0, 1.0)); }

// The same numbers at every paint: a small generator of numbers in [0, 1) from a fixed seed.
class SeededNumbers final {
public:
    explicit SeededNumbers(std::uint64_t seed) : state_(seed) {}
    // A SplitMix64 step: the state moves on by a fixed odd constant, with unsigned wrap-around,
    // and a mixed copy gives the result. The top 53 bits are divided by 2^53, which a double holds
    // exactly, so the largest result is just under 1. Each call moves the sequence on, so a draw
    // added or removed in a caller changes everything that caller draws later.
    double next()
    {
        state_ += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        return double(z >> 11) / double(1ULL << 53);
    }
    // Uses up one draw, just like next(), so it counts in the order of the sequence.
    bool coin() { return next() < 0.5; }

private:
    std::uint64_t state_;
};

// A filled circle under a Gaussian blur of that sigma, drawn as a radial gradient sampled from the blurred
// edge: no offscreen image, so it records into a picture and stays sharp at any scale.
void fillBlurredCircle(QPainter& p, QPointF centre, double radius, double sigma, QColor colour)
{
    // Three sigmas past the edge the blurred cover is down to about 0.1 %, so ending the gradient
    // there leaves no visible rim.
    const double reach = radius + 3 * sigma;
    if (reach <= 0) return;
    QRadialGradient gradient(centre, reach);
    constexpr int kStops = 12;
    for (int i = 0; i <= kStops; ++i) {
        const double d = reach * i / kStops;
        // The blurred edge is approximated by the Gaussian integral across a straight edge: 0.5
        // exactly at the radius, near 1 well inside, near 0 well outside. With a radius of 10 and
        // a sigma of 5 the centre gets about 0.98. A sigma of zero takes the plain test instead of
        // dividing by zero, and reach then equals the radius, so the circle is solid.
        const double cover = sigma <= 0 ? (d <= radius ? 1.0 : 0.0) : 0.5 * std::erfc((d - radius) / (sigma * std::numbers::sqrt2));
        QColor c = colour;
        // The cover multiplies the colour's own alpha, so a translucent colour keeps its strength
        // relative to the blur.
        c.setAlphaF(float(colour.alphaF() * cover));
        gradient.setColorAt(double(i) / kStops, c);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawEllipse(centre, reach, reach);
}

// A gradient over a box given as Flutter-style fractions: the centre −1..1 from the box's middle, the
// radius a fraction of its shorter side.
QRadialGradient boxGradient(const QRectF& box, double cx, double cy, double radius)
{
    // For a box from 0 to 200 across, cx = -0.2 puts the centre at 100 - 0.2 * 100 = 80. The
    // fractions are of half the box, while the radius is a fraction of the whole shorter side.
    const QPointF centre(box.center().x() + cx * box.width() / 2, box.center().y() + cy * box.height() / 2);
    return QRadialGradient(centre, radius * std::min(box.width(), box.height()));
}

// Paints into an offscreen layer at the device's scale, then draws it at that opacity, so overlapping
// parts fade together.
template <typename Paint> void paintInLayer(QPainter& p, const QRectF& box, double opacity, const Paint& paint)
{
    const QTransform device = p.deviceTransform();
    // The length of a unit x step on the device, which stays right under rotation, where m11 alone
    // would shrink. The floor keeps the divisions by scale below finite.
    const double scale = std::max(1e-3, std::hypot(device.m11(), device.m12()));
    const int w = std::max(1, int(std::ceil(box.width() * scale)));
    const int h = std::max(1, int(std::ceil(box.height() * scale)));
    // Bounds the size of the offscreen image. Past the limit the parts are painted straight onto
    // the painter with the opacity applied to each, so overlaps show through one another instead
    // of fading as one.
    if (w > 2048 || h > 2048) {
        p.save();
        p.setOpacity(p.opacity() * opacity);
        paint(p);
        p.restore();
        return;
    }
    const QImage image = paintBoardImage(QSize(w, h), scale, box.topLeft(), paint);
    p.save();
    p.setOpacity(p.opacity() * opacity);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The target is the rounded-up pixel size taken back to logical units, not the box itself. A
    // box 100.3 pixels wide gets a 101 pixel image drawn over 101 pixels, so it is not squeezed.
    p.drawImage(QRectF(box.topLeft(), QSizeF(w / scale, h / scale)), image);
    p.restore();
}

QFont reversiFont(const QString& family, double pixelSize, int weight)
{
    QFont font(family);
    // Qt refuses a pixel size of zero or less, so tiny boards fall back to one pixel.
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
    return font;
}

// The felt's marks: soft spots and short fibres at the same places at every paint of that size.
struct FeltSpot {
    QPointF centre;
    double radius;
    double sigma;
    QColor colour;
};

// Ends and width are in the felt's own units. recordFelt strokes them as they are, while
// rasterFelt scales them to device pixels first.
struct FeltFibre {
    QPointF from;
    QPointF to;
    double width;
    bool black;
    double alpha;
};

struct FeltMarks {
    std::vector<FeltSpot> spots;
    std::vector<FeltFibre> fibres;
};

// One generator feeds spots and fibres in turn, so the order and number of draws decide the whole
// pattern. Each draw has its own local because C++ leaves the evaluation order of function
// arguments open, and draws made inside the QPointF calls could come out swapped with another
// compiler.
FeltMarks feltMarks(QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    FeltMarks marks;
    SeededNumbers next(8);
    // Felts narrower than 40 use the fibre size of a felt 40 wide, so the fibres do not shrink
    // away to nothing.
    const double u = std::max(w, 40.0);
    for (int i = 0; i < 14; ++i) {
        const double x = next.next() * w;
        const double y = next.next() * h;
        const double s = next.next();
        const bool dark = next.coin();
        const double alpha = next.next() * 0.03 + 0.025;
        // The radius runs from 0.08 to 0.22 of the width and the blur is a fixed 0.06 of it, so
        // spots grow with the felt and keep their look at other sizes.
        marks.spots.push_back({QPointF(x, y), (s * 0.14 + 0.08) * w, 0.06 * w, dark ? blackAt(alpha) : whiteAt(alpha)});
    }
    const double unit = u / 300;
    // One fibre for each 16 square units of cloth, within 500 to 5000. A square felt at least 40
    // wide works out at 300 * 300 / 16 = 5625 whatever its size, and is held to 5000. At 30 by 30
    // the unit stays 40 / 300, which gives about 3164.
    const int fibres = int(std::clamp(w * h / (16 * unit * unit), 500.0, 5000.0));
    marks.fibres.reserve(std::size_t(fibres));
    for (int i = 0; i < fibres; ++i) {
        const double x = next.next() * w;
        const double y = next.next() * h;
        const double direction = next.next() * kPi;
        const double length = (next.next() * 2.4 + 1.2) * unit;
        const double width = (next.next() * 0.5 + 0.35) * unit;
        const bool black = next.next() >= 0.55;
        const double alpha = next.next() * 0.05 + 0.035;
        marks.fibres.push_back(
            {QPointF(x, y), QPointF(x + std::cos(direction) * length, y + std::sin(direction) * length), width, black, alpha});
    }
    return marks;
}

// The cloth with its soft spots: everything of the felt under the fibres. The gradients span the felt's box;
// `area` is where they are filled.
void paintFeltCloth(QPainter& p, QSizeF size, const QRectF& area, const ReversiFelt& felt, const FeltMarks& marks)
{
    const QRectF box(QPointF(0, 0), size);
    QRadialGradient cloth = boxGradient(box, -0.2, -0.35, 1.1);
    cloth.setColorAt(0, QColor::fromRgba(felt.cloth[0]));
    cloth.setColorAt(0.5, QColor::fromRgba(felt.cloth[1]));
    cloth.setColorAt(1, QColor::fromRgba(felt.cloth[2]));
    p.fillRect(area, cloth);
    // Spots near a border reach past the felt's box. The edge of the raster image, or the clip set
    // by paintReversiStillBoard, cuts them off.
    for (const FeltSpot& spot : marks.spots) fillBlurredCircle(p, spot.centre, spot.radius, spot.sigma, spot.colour);
}

// The light over the fibres.
void paintFeltSheen(QPainter& p, QSizeF size, const QRectF& area, const ReversiFelt& felt)
{
    const QRectF box(QPointF(0, 0), size);
    // Light from the upper left: white near the focus, nothing at 0.55 of the radius, then a
    // darkening towards the far corner. It has to go over the fibres, or they would stay equally
    // bright across the felt.
    QRadialGradient sheen = boxGradient(box, -0.25, -0.4, 0.85);
    sheen.setColorAt(0, whiteAt(felt.sheen));
    sheen.setColorAt(0.55, Qt::transparent);
    sheen.setColorAt(1, blackAt(0.22));
    p.fillRect(area, sheen);
}

// The vector form of the felt, in the order cloth, fibres, sheen. rasterFelt reaches the same
// stacking by another route, so a change to one belongs in the other too. It leaves its pen, brush
// and render hint on the painter, and callers that go on painting have to save and restore around
// it.
void recordFelt(QPainter& p, QSizeF size, bool dark)
{
    const ReversiFelt& felt = ReversiFelt::of(dark);
    const FeltMarks marks = feltMarks(size);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF(0, 0), size);
    paintFeltCloth(p, size, box, felt, marks);
    for (const FeltFibre& fibre : marks.fibres) {
        QPen pen(fibre.black ? blackAt(fibre.alpha) : whiteAt(fibre.alpha), fibre.width);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(fibre.from, fibre.to);
    }
    paintFeltSheen(p, size, box, felt);
}

// Device pixels a side of one pixel of the felt's smooth layers, drawn up to size: the cloth, spots and
// sheen change by far less than a level over that many pixels.
constexpr int kFeltSmoothStep = 8;

// The felt at w × h device pixels without a stroked path: the cloth, spots and sheen painted small and
// drawn up to size, then the fibres blended in with the sheen they lie under folded into their colour
// (sheen over fibre over cloth is the fibre, lit by the sheen at its middle, over the lit cloth).
QImage rasterFelt(QSizeF size, bool dark, int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Guards the divisions by the size just below. Written as a negation so that NaN sizes also
    // end here, with a transparent image.
    if (!(size.width() > 0 && size.height() > 0)) return image;
    const ReversiFelt& felt = ReversiFelt::of(dark);
    const FeltMarks marks = feltMarks(size);
    const double sx = w / size.width();
    const double sy = h / size.height();
    // The integer division drops up to 7 device pixels, and smooth scaling also reads a neighbour
    // past the edge, hence the two extra pixels. For w = 1000 the layer is 127 wide and covers
    // 1016 pixels.
    const QSize small(w / kFeltSmoothStep + 2, h / kFeltSmoothStep + 2);
    const auto smallLayer = [&](bool cloth) {
        QImage layer(small, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        // One felt unit is sx device pixels, and so sx / 8 pixels of the small layer. This lets
        // the two paint helpers work in felt units here as they do in recordFelt.
        p.scale(sx / kFeltSmoothStep, sy / kFeltSmoothStep);
        // Past the felt's edge too, so the pixels drawn up along it blend only the felt's own.
        const QRectF area(QPointF(0, 0), QSizeF(small.width() * kFeltSmoothStep / sx, small.height() * kFeltSmoothStep / sy));
        if (cloth) paintFeltCloth(p, size, area, felt, marks);
        paintFeltSheen(p, size, area, felt);
        return layer;
    };
    const QImage lit = smallLayer(true);
    // The sheen alone on a transparent ground, needed only for looking up the light over each
    // fibre. The first layer already has the sheen over the cloth.
    const QImage sheen = smallLayer(false);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QRectF(0, 0, small.width() * kFeltSmoothStep, small.height() * kFeltSmoothStep), lit);
    }
    std::vector<VeradSoftCapsule> capsules;
    capsules.reserve(marks.fibres.size());
    // Rounding w and h up separately can make sx and sy differ slightly. A stroke has a single
    // width, so it takes their geometric mean.
    const double widthScale = std::sqrt(sx * sy);
    for (const FeltFibre& fibre : marks.fibres) {
        const QPointF from(fibre.from.x() * sx, fibre.from.y() * sy);
        const QPointF to(fibre.to.x() * sx, fibre.to.y() * sy);
        const QPointF middle = (from + to) / 2;
        // The sheen is read once, at the small pixel under the fibre's middle, since it barely
        // changes along so short a line. For this image format pixel() hands back the stored
        // premultiplied channels. The clamp is for fibres whose middle lies outside the felt.
        const QRgb light = sheen.pixel(std::clamp(int(middle.x() / kFeltSmoothStep), 0, small.width() - 1),
                                       std::clamp(int(middle.y() / kFeltSmoothStep), 0, small.height() - 1));
        const float a = float(fibre.alpha);
        // With sheen S of alpha s and a fibre F of alpha a, the folded colour is a * S + (1 - s) *
        // a * F, premultiplied, with alpha a. Blended over the lit cloth it equals the sheen
        // painted last. Example: black sheen of alpha 0.2 over a white fibre of alpha 0.05 gives
        // 0.8 * 12.75 = 10.2 in each channel and 12.75 in alpha.
        const float under = 1.0f - float(qAlpha(light)) / 255.0f;
        const float own = fibre.black ? 0.0f : 255.0f * a;
        capsules.push_back({from, to, fibre.width * widthScale / 2, under * own + a * float(qRed(light)),
                            under * own + a * float(qGreen(light)), under * own + a * float(qBlue(light)), 255.0f * a});
    }
    veradFillSoftCapsules(image, capsules);
    return image;
}

void paintFrame(QPainter& p, const ReversiGeometry& g, const ReversiFelt& felt, double w, double h, const QString& fontFamily)
{
    const QRectF plate(0, 0, w, h);
    QLinearGradient wood(plate.topLeft(), plate.bottomRight());
    wood.setColorAt(0, QColor::fromRgba(felt.wood[0]));
    wood.setColorAt(0.5, QColor::fromRgba(felt.wood[1]));
    wood.setColorAt(1, QColor::fromRgba(felt.wood[2]));
    QPainterPath platePath;
    platePath.addRoundedRect(plate, 0.035 * w, 0.035 * w);
    p.fillPath(platePath, wood);

    // The grain has its own generator, so the wood looks the same at each paint and does not
    // depend on the felt's draws. Each line takes three draws: height, width, alpha.
    SeededNumbers next(3);
    p.save();
    p.setClipPath(platePath);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i <= 25; ++i) {
        const double y0 = next.next() * h;
        QPainterPath grain(QPointF(0, y0));
        // Walks the width in 24 steps. The tolerance keeps the last point, at the right edge, when
        // rounding lifts k * w / 24 slightly above w.
        for (int k = 0; k * w / 24 <= w + 1e-9; ++k) {
            const double x = k * w / 24;
            // The line number i shifts the phase of the wave, so neighbouring grains do not run in
            // parallel.
            grain.lineTo(x, y0 + std::sin(9 * x / w + i) * 0.004 * w);
        }
        const double width = (next.next() * 0.0025 + 0.001) * w;
        const double alpha = next.next() * 0.1 + 0.12;
        p.setPen(QPen(blackAt(alpha), width));
        p.drawPath(grain);
    }
    p.restore();

    QLinearGradient rim(plate.topLeft(), plate.bottomRight());
    rim.setColorAt(0, whiteAt(0.3));
    rim.setColorAt(1, blackAt(0.25));
    // A stroke is centred on its path, so half of the 0.007 * w rim falls outside. Moving the path
    // in by 0.004 * w keeps it on the plate: at w = 500 the rim reaches out 1.75 from a path set
    // in by 2. The corner radius shrinks by the same inset to stay concentric with the plate's.
    const double inset = 0.004 * w;
    const QRectF rimBox = plate.adjusted(inset, inset, -inset, -inset);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(rim), 0.007 * w));
    p.drawRoundedRect(rimBox, std::max(0.0, 0.035 * w - inset), std::max(0.0, 0.035 * w - inset));

    // With a stroke 0.01 * w wide on a path 0.006 * w outside the felt, the bevel begins 0.001 * w
    // beyond the felt's edge and does not cover the cloth. Its dark upper left and light lower
    // right, the reverse of the rim, make the felt look sunk into the wood.
    const double grow = 0.006 * w;
    const QRectF bevelBox = g.felt().adjusted(-grow, -grow, grow, grow);
    QLinearGradient bevel(bevelBox.topLeft(), bevelBox.bottomRight());
    bevel.setColorAt(0, blackAt(0.45));
    bevel.setColorAt(1, whiteAt(0.18));
    p.setPen(QPen(QBrush(bevel), 0.01 * w));
    p.drawRoundedRect(bevelBox, 0.1 * g.cell, 0.1 * g.cell);

    const QColor label = boardInkAt(felt.label, 0.85);
    const QString letters = QStringLiteral("abcdefgh");
    for (int i = 0; i < 8; ++i) {
        // The middle of column i and, because the board is square with equal margins, of row i as
        // well. Letters go above and below, and numbers left and right with 1 at the top.
        const double c = (i + 0.5) * g.cell + g.margin;
        paintReversiText(p, letters.mid(i, 1), QPointF(c, 0.5 * g.margin), 0.5 * g.margin, 700, label, fontFamily);
        paintReversiText(p, letters.mid(i, 1), QPointF(c, h - 0.5 * g.margin), 0.5 * g.margin, 700, label, fontFamily);
        paintReversiText(p, QString::number(i + 1), QPointF(0.5 * g.margin, c), 0.5 * g.margin, 700, label, fontFamily);
        paintReversiText(p, QString::number(i + 1), QPointF(w - 0.5 * g.margin, c), 0.5 * g.margin, 700, label, fontFamily);
    }
}

void paintBadge(QPainter& p, const ReversiGeometry& g, QPointF centre, const QString& text, QRgb accent, const QString& fontFamily)
{
    // The rectangle is measured for weight 900 at 0.27 of a cell, and the text below has to be
    // drawn with those same values or it will not fit its pill.
    const QRectF badge = reversiBadgeRect(g, centre, text, fontFamily);
    const double radius = badge.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(blackAt(0.3));
    p.drawRoundedRect(badge.translated(0, 1.5), radius, radius);
    p.setBrush(QColor::fromRgba(accent));
    p.drawRoundedRect(badge, radius, radius);
    paintReversiText(p, text, badge.center(), 0.27 * g.cell, 900, Qt::white, fontFamily);
}

// Runs after the discs, so the marks lie on top of them. Each mark checks that its point is within
// 0 to 63 before it indexes the board, and an absent or out-of-range point simply draws nothing.
// The later marks cover the earlier ones, with the keyboard cursor last.
void paintMarks(QPainter& p, const ReversiPaint& paint, const ReversiGeometry& g)
{
    const double r = g.discRadius();
    const double pulse = paint.pulse.value;
    if (paint.lastMove && *paint.lastMove >= 0 && *paint.lastMove < 64 && paint.board[*paint.lastMove] != 0) {
        const QPointF c = g.centre(*paint.lastMove);
        fillBoardCircle(p, c, 0.085 * g.cell, QColor::fromRgba(kReversiMarkRed));
        strokeBoardCircle(p, c, 0.085 * g.cell, 0.02 * g.cell, whiteAt(0.8));
    }
    // The ring breathes with the pulse: from 0.9 of the disc radius at alpha 0.65 up to 1.02 at
    // alpha 0.95. It disappears once the square is occupied.
    if (paint.hint && *paint.hint >= 0 && *paint.hint < 64 && paint.board[*paint.hint] == 0)
        strokeBoardCircle(p, g.centre(*paint.hint), (0.9 + 0.12 * pulse) * r, 0.07 * g.cell, boardInkAt(kReversiAmber, 0.65 + 0.3 * pulse));
    if (paint.preview && paint.toPlay && *paint.preview >= 0 && *paint.preview < 64 && paint.board[*paint.preview] == 0) {
        const QPointF c = g.centre(*paint.preview);
        const int disc = *paint.toPlay;
        // The layer makes shadow, edge and face fade as a single disc at 0.7. A box of 2r each way
        // has room for the shadow, which reaches about 1.36r from a centre moved at most 0.14r.
        paintInLayer(p, QRectF(c - QPointF(2 * r, 2 * r), QSizeF(4 * r, 4 * r)), 0.7,
                     [&](QPainter& layer) { paintReversiDisc(layer, c, disc, r); });
        // The dots have the colour of the side to move, so a disc about to turn shows what it will
        // become.
        const QColor dot = disc == kReversiBlack ? blackAt(0.85) : whiteAt(0.85);
        for (const int f : paint.previewFlips) {
            if (f < 0 || f >= 64) continue;
            strokeBoardCircle(p, g.centre(f), 1.02 * r, 0.055 * g.cell, QColor::fromRgba(kReversiAmber));
            fillBoardCircle(p, g.centre(f), 0.3 * r, dot);
        }
        if (!paint.previewFlips.empty())
            paintBadge(p, g, c, QStringLiteral("+") + QString::number(paint.previewFlips.size()), paint.accent, paint.fontFamily);
    }
    if (paint.flashTarget && paint.flash.running && *paint.flashTarget >= 0 && *paint.flashTarget < 64) {
        const double v = paint.flash.value;
        // Over the run the ring grows from 0.6 to 1.2 of the radius while its width and alpha fall
        // to zero, so it vanishes without a jump at the end.
        const double width = 0.09 * g.cell * (1 - v);
        if (width > 0) strokeBoardCircle(p, g.centre(*paint.flashTarget), r * (0.6 + 0.6 * v), width, boardInkAt(kReversiAlarmRed, 1 - v));
    }
    if (paint.cursor && *paint.cursor >= 0 && *paint.cursor < 64) {
        const QPointF c = g.centre(*paint.cursor);
        const double half = 0.46 * g.cell;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor::fromRgba(paint.accent), std::max(2.0, 0.06 * g.cell)));
        p.drawRoundedRect(QRectF(c - QPointF(half, half), QSizeF(2 * half, 2 * half)), 0.12 * g.cell, 0.12 * g.cell);
    }
}

} // namespace

std::optional<int> ReversiGeometry::hit(QPointF position) const
{
    if (cell <= 0) return std::nullopt;
    // Flooring before the range test matters: half a cell left of the grid gives -1 and is
    // refused, where a cast to int would give column 0. The test is made on doubles, so far-off
    // positions are turned away before the cast. With margin 20 and cell 50, (130, 75) is column
    // 2, row 1, point 10.
    const double column = std::floor((position.x() - margin) / cell);
    const double row = std::floor((position.y() - margin) / cell);
    if (column < 0 || column > 7 || row < 0 || row > 7) return std::nullopt;
    return int(row) * 8 + int(column);
}

const ReversiFelt& ReversiFelt::of(bool dark)
{
    return dark ? kDarkFelt : kLightFelt;
}

// Decides which layer owns a disc: the still layer draws the resting ones, and paintReversiMotion
// draws exactly the others. The conditions in the two places must stay exact opposites, or a disc
// would be drawn twice or not at all.
bool ReversiPaint::resting(int point) const
{
    if (flip.running && flips.contains(point)) return false;
    if (place.running && placed.contains(point)) return false;
    return true;
}

double reversiFlipProgress(int ring, double elapsedMillis)
{
    // Each ring starts one step after the ring inside it, so ring 3 starts two steps after ring 1.
    // The clamp holds a disc at 0 until its ring's turn comes and at 1 once it is done, while all
    // rings read the same elapsed time.
    const double t = (elapsedMillis - kReversiRingStepMillis * (ring - 1) - kReversiFlipStartMillis) / kReversiFlipTurnMillis;
    return gameEaseInOut().valueForProgress(std::clamp(t, 0.0, 1.0));
}

// Zero rings count as one, so a board without turned discs still gives a valid run of 270. Each
// ring beyond the first adds one step.
int reversiFlipRunMillis(int rings) { return kReversiRingStepMillis * (std::max(1, rings) - 1) + 270; }

// Draws shadow, edge, face and gloss from the bottom up. A turn is drawn only when from holds the
// old face and flip is below 1. Otherwise flip and angle have no effect and the disc lies flat,
// showing disc. The radius is that of a disc at rest, since lift enlarges it.
void paintReversiDisc(QPainter& p, QPointF centre, int disc, double radius, double angle, double flip, std::optional<int> from,
                      double lift)
{
    flip = std::clamp(flip, 0.0, 1.0);
    const double a = kPi * flip;
    const bool flipping = from.has_value() && flip < 1;
    // The turn supplies its own lift, zero at both ends and full at the half-way point. The larger
    // of it and the caller's lift counts, so the two do not add up. At full lift the disc is 1.14
    // times its radius.
    const double s = flipping ? std::sin(a) : 0;
    const double L = std::max(lift, s);
    const double e = (1 + 0.14 * L) * radius;
    const double q = flipping ? 0.55 + 0.45 * std::abs(std::cos(a)) : 1;

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    {
        // The shadow: an oval narrowed with the turn, softer the higher the disc is lifted.
        const QPointF at = centre + QPointF((0.25 * L + 0.07) * radius, (0.45 * L + 0.14) * radius);
        p.save();
        p.translate(at);
        p.scale(q, 1);
        fillBlurredCircle(p, QPointF(0, 0), e, (0.12 + 0.3 * L) * radius, blackAt(0.38 * (1 - 0.4 * L)));
        p.restore();
    }
    // The colour changes at the half turn, when the disc is seen edge-on and the change cannot be
    // noticed.
    const int face = flipping && flip < 0.5 ? *from : disc;
    const bool black = face == kReversiBlack;
    // Only the disc rises with the lift. Its shadow is already painted and moves the other way,
    // and the gap between them reads as height.
    p.translate(centre.x(), centre.y() - 0.1 * radius * L);
    const double t = 0.16 * radius;
    p.setPen(Qt::NoPen);
    if (flipping) {
        // Turns the local y axis to point along angle, so squeezing y below makes the disc tip
        // over in that direction, away from the placed disc that caused it.
        p.rotate((angle - kPi / 2) * 180 / kPi);
        const double c = std::abs(std::cos(a));
        // The visible thickness of the edge, none when flat and t when edge-on. Past the half turn
        // the other side of the edge faces the viewer, so the offset changes sign. At flip 0.25
        // the turn is 45 degrees: the face is squeezed to 0.71 and the edge shows 0.71 * t.
        double g = std::sin(a) * t;
        if (flip >= 0.5) g = -g;
        QLinearGradient band(QPointF(0, -t), QPointF(0, t));
        band.setColorAt(0, QColor::fromRgba(0xFFE9E5DC));
        band.setColorAt(0.48, QColor::fromRgba(0xFFBDB8AE));
        band.setColorAt(0.52, QColor::fromRgba(0xFF3A3C41));
        band.setColorAt(1, QColor::fromRgba(0xFF16171A));
        p.setBrush(band);
        // The edge is an ellipse like the face, pushed out by g, plus a rectangle that fills the
        // gap back to the face's middle line. The face painted later covers the rest.
        p.drawEllipse(QPointF(0, g), e, e * c);
        p.drawRect(QRectF(QPointF(-e, std::min(0.0, g)), QPointF(e, std::max(0.0, g))));
        // Edge-on the squeeze would be zero, which makes the transform singular. The floor leaves
        // a thin sliver instead.
        p.scale(1, std::max(c, 0.02));
    } else {
        // The other side of the disc showing below its edge.
        p.setBrush(QColor::fromRgba(disc == kReversiBlack ? 0xFF8E8A82 : 0xFF1B1C20));
        p.drawEllipse(QPointF(0, 0.38 * t), e, e);
    }
    const QRectF box(-e, -e, 2 * e, 2 * e);
    QRadialGradient faceGradient = black ? boxGradient(box, -0.38, -0.42, 1.05) : boxGradient(box, -0.34, -0.4, 1.05);
    if (black) {
        faceGradient.setColorAt(0, QColor::fromRgba(0xFF6A6F78));
        faceGradient.setColorAt(0.45, QColor::fromRgba(0xFF2A2D33));
        faceGradient.setColorAt(1, QColor::fromRgba(0xFF0C0D10));
    } else {
        faceGradient.setColorAt(0, QColor::fromRgba(0xFFFFFFFF));
        faceGradient.setColorAt(0.52, QColor::fromRgba(0xFFF4F1EA));
        faceGradient.setColorAt(1, QColor::fromRgba(0xFFD3CEC3));
    }
    p.setBrush(faceGradient);
    p.drawEllipse(QPointF(0, 0), e, e);
    if (black) {
        // Qt's conical gradient turns counter-clockwise: the stops are mirrored to run clockwise from 3 o'clock.
        QConicalGradient sweep(QPointF(0, 0), 0);
        const std::array<std::pair<double, double>, 5> stops{{{0, 0}, {0.18, 0.22}, {0.4, 0}, {0.75, 0.08}, {1, 0}}};
        for (const auto& [at, alpha] : stops) sweep.setColorAt(1 - at, whiteAt(alpha));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QBrush(sweep), 0.07 * e));
        p.drawEllipse(QPointF(0, 0), 0.95 * e, 0.95 * e);
    } else {
        strokeBoardCircle(p, QPointF(0, 0), 0.97 * e, 0.05 * e, QColor::fromRgba(0x557D776A));
    }
    strokeBoardCircle(p, QPointF(0, 0), 0.62 * e, 0.035 * e, black ? whiteAt(0.05) : blackAt(0.05));
    {
        p.save();
        p.translate(-0.3 * e, -0.36 * e);
        p.rotate(-0.6 * 180 / kPi);
        const QRectF oval(-0.39 * e, -0.21 * e, 0.78 * e, 0.42 * e);
        QRadialGradient shine(QPointF(0, 0), 0.21 * e);
        shine.setColorAt(0, whiteAt(black ? 0.36 : 0.85));
        shine.setColorAt(1, whiteAt(0));
        p.setPen(Qt::NoPen);
        p.setBrush(shine);
        p.drawEllipse(oval);
        p.restore();
    }
    p.restore();
}

ReversiFelts::ReversiFelts() : pictures_(std::make_unique<RecordedPictureCache>(kReversiFeltPictures)) {}
ReversiFelts::~ReversiFelts() = default;

// Replaces the picture cache and empties the images together with their order list, which must
// hold the same keys. References handed out earlier by picture() and image() are dead after this.
void ReversiFelts::release()
{
    pictures_ = std::make_unique<RecordedPictureCache>(kReversiFeltPictures);
    images_.clear();
    imageOrder_.clear();
}

void ReversiFelts::drop()
{
    // The last holder to leave frees the cached felts. A drop with no holders left is ignored, so
    // the count cannot go negative.
    if (holders_ > 0 && --holders_ == 0) release();
}

const QPicture& ReversiFelts::picture(QSizeF size, bool dark)
{
    return pictures_->picture(reversiFeltKey(size, dark), [size, dark](QPainter& p) { recordFelt(p, size, dark); });
}

const QImage& ReversiFelts::image(QSizeF size, bool dark, double pixelRatio)
{
    // The key is the size in device pixels, so 100 units at ratio 2 and 200 units at ratio 1 share
    // one 200 by 200 image.
    const int w = std::max(1, int(std::ceil(size.width() * pixelRatio)));
    const int h = std::max(1, int(std::ceil(size.height() * pixelRatio)));
    const QString key = QStringLiteral("%1x%2-%3").arg(w).arg(h).arg(dark ? QStringLiteral("true") : QStringLiteral("false"));
    if (const auto found = images_.find(key); found != images_.end()) return found->second;
    QImage image = rasterFelt(size, dark, w, h);
    // The image made first is dropped first. A hit does not move its key back, so this is not
    // least-recently-used order. The reference returned lasts no longer than its entry, so callers
    // should draw from it at once and not keep it.
    if (int(imageOrder_.size()) >= kReversiFeltImages) {
        images_.erase(imageOrder_.front());
        imageOrder_.pop_front();
    }
    imageOrder_.push_back(key);
    return images_.insert_or_assign(key, std::move(image)).first->second;
}

QString reversiFeltKey(QSizeF size, bool dark) { return boardArtKey(size, dark); }

const QPicture& reversiFeltPicture(ReversiFelts& felts, QSizeF size, bool dark) { return felts.picture(size, dark); }

const QImage& reversiFeltImage(ReversiFelts& felts, QSizeF size, bool dark, double pixelRatio)
{
    return felts.image(size, dark, pixelRatio);
}

void paintReversiFelt(QPainter& painter, QSizeF size, bool dark)
{
    painter.save();
    recordFelt(painter, size, dark);
    painter.restore();
}

void paintReversiText(QPainter& p, const QString& text, QPointF centre, double pixelSize, int weight, QColor colour,
                      const QString& fontFamily)
{
    paintBoardCentredText(p, text, reversiFont(fontFamily, pixelSize, weight), colour, centre);
}

QRectF reversiBadgeRect(const ReversiGeometry& g, QPointF centre, const QString& text, const QString& fontFamily)
{
    const QFont font = reversiFont(fontFamily, 0.27 * g.cell, 900);
    const double w = QFontMetricsF(font).horizontalAdvance(text) + 0.2 * g.cell;
    const double h = 0.27 * g.cell + 0.13 * g.cell;
    const QRectF felt = g.felt();
    // The badge sits up and to the right of the square's centre, and changes side where it would
    // leave the felt. With a cell of 50, a badge 30 wide and a centre 25 short of the right edge,
    // 25 + 15 passes the edge, so it moves 15 to the left. The top edge is handled alike by moving
    // the badge below the centre.
    const double dx = centre.x() + 0.5 * g.cell + w / 2 > felt.right() ? -0.3 * g.cell : 0.3 * g.cell;
    const double dy = centre.y() - 0.5 * g.cell - h / 2 < felt.top() ? 0.34 * g.cell : -0.34 * g.cell;
    const QPointF at = centre + QPointF(dx, dy);
    return {at.x() - w / 2, at.y() - h / 2, w, h};
}

void paintReversiStillBoard(QPainter& p, const ReversiPaint& paint, double side)
{
    const ReversiGeometry g = ReversiGeometry::of(side);
    const ReversiFelt& felt = ReversiFelt::of(paint.dark);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    paintFrame(p, g, felt, side, side, paint.fontFamily);

    const QRectF feltBox = g.felt();
    {
        p.save();
        QPainterPath clip;
        // The cloth is clipped to slightly rounded corners. The inner save and restore undo both
        // clip and translation, since the grid below is laid out in board coordinates.
        clip.addRoundedRect(feltBox, 0.08 * g.cell, 0.08 * g.cell);
        p.setClipPath(clip);
        p.translate(feltBox.topLeft());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // With shared felts the cloth comes from the image cache, keyed by size, theme and pixel
        // ratio. Without them it is stroked anew at this paint, which costs thousands of lines.
        if (paint.felts != nullptr)
            p.drawImage(QRectF(QPointF(0, 0), feltBox.size()), paint.felts->image(feltBox.size(), paint.dark, paint.pixelRatio));
        else
            paintReversiFelt(p, feltBox.size(), paint.dark);
        p.restore();
    }
    p.setPen(QPen(boardInkAt(felt.line, 0.75), std::max(1.0, 0.028 * g.cell)));
    for (int i = 0; i <= 8; ++i) {
        const double at = g.margin + i * g.cell;
        p.drawLine(QPointF(g.margin, at), QPointF(g.margin + 8 * g.cell, at));
        p.drawLine(QPointF(at, g.margin), QPointF(at, g.margin + 8 * g.cell));
    }
    // These dots sit on crossings of the grid lines, two lines in from each side, and not in the
    // middle of squares.
    for (const auto& [col, row] : {std::pair{2, 2}, {6, 2}, {2, 6}, {6, 6}})
        fillBoardCircle(p, QPointF(g.margin + col * g.cell, g.margin + row * g.cell), std::max(2.0, 0.065 * g.cell),
                   QColor::fromRgba(felt.line));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgba(felt.line), std::max(1.5, 0.05 * g.cell)));
    p.drawRect(feltBox);
    p.restore();
}

void paintReversiHints(QPainter& p, const ReversiPaint& paint, double side)
{
    if (!paint.toPlay) return;
    const ReversiGeometry g = ReversiGeometry::of(side);
    const double r = g.discRadius();
    const QColor fill = *paint.toPlay == kReversiBlack ? blackAt(0.32) : whiteAt(0.45);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (const int h : paint.hints) {
        // The previewed square is left out because its disc is translucent and the hint would show
        // through. An empty preview compares unequal to any point, so no extra test is needed.
        if (h < 0 || h >= 64 || paint.board[h] != 0 || paint.preview == h) continue;
        fillBoardCircle(p, g.centre(h), 0.26 * r, fill);
        strokeBoardCircle(p, g.centre(h), 0.26 * r, 0.02 * g.cell, whiteAt(0.35));
    }
    p.restore();
}

void paintReversiStill(QPainter& p, const ReversiPaint& paint, double side)
{
    paintReversiStillBoard(p, paint, side);
    paintReversiHints(p, paint, side);
    const ReversiGeometry g = ReversiGeometry::of(side);
    const double r = g.discRadius();
    // The board already holds the position after the move, so discs still growing or turning are
    // skipped here and left to the motion layer.
    for (int point = 0; point < 64; ++point)
        if (paint.board[point] != 0 && paint.resting(point)) paintReversiDisc(p, g.centre(point), paint.board[point], r);
}

void paintReversiMotion(QPainter& p, const ReversiPaint& paint, double side)
{
    const ReversiGeometry g = ReversiGeometry::of(side);
    const double r = g.discRadius();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (int point = 0; point < 64; ++point) {
        const int disc = paint.board[point];
        if (disc == 0) continue;
        const QPointF c = g.centre(point);
        if (const auto flip = paint.flips.find(point); flip != paint.flips.end() && paint.flip.running) {
            // The run's fraction is turned back into whole milliseconds, the unit in which the
            // rings' starting times are given.
            const double elapsed = std::floor(paint.flip.value * paint.flip.durationMillis);
            // A disc whose ring has not started is drawn here too, at progress 0 with its old
            // face. The still layer leaves it out for the whole run, so skipping it would leave
            // its square empty.
            paintReversiDisc(p, c, disc, r, flip->second.angle, reversiFlipProgress(flip->second.ring, elapsed), flip->second.from);
        } else if (paint.place.running && paint.placed.contains(point)) {
            const double v = paint.place.value;
            const double e = easeOutBack(v);
            // The new disc starts at 0.7 of its size, lifted and at 0.3 opacity, and comes down as
            // it grows. It is fully opaque from v of about 0.47, while size and lift go on to the
            // end.
            paintInLayer(p, QRectF(c - QPointF(2 * r, 2 * r), QSizeF(4 * r, 4 * r)), std::min(1.0, 0.3 + 1.5 * v),
                         [&](QPainter& layer) { paintReversiDisc(layer, c, disc, (0.7 + 0.3 * e) * r, 0, 1, std::nullopt, 1 - v); });
        }
    }
    paintMarks(p, paint, g);
    p.restore();
}

void paintReversiLayer(QPainter& painter, ReversiLayer layer, const ReversiPaint& paint, double side)
{
    if (layer == ReversiLayer::still) paintReversiStill(painter, paint, side);
    else paintReversiMotion(painter, paint, side);
}

void paintReversiDiscIcon(QPainter& painter, QSizeF box, int disc)
{
    // Moved a little up and left, because the shadow falls down and to the right and needs the
    // room.
    const QPointF centre(box.width() / 2 - 0.03 * box.width(), box.height() / 2 - 0.06 * box.height());
    paintReversiDisc(painter, centre, disc, 0.4 * box.width());
}

// The track is 10 high and centred in the box, while the marker takes the full height. Fraction is
// the share painted black from the left. On a track 100 wide, 0 puts the divide at 5 and 1 puts it
// at 95, so both colours stay visible. Below a width of 10 the clamp's limits would cross, which
// std::clamp does not allow, hence the separate case.
void paintReversiScoreTrack(QPainter& p, QSizeF size, double fraction, QColor outline, QColor marker)
{
    const double w = size.width();
    const double h = size.height();
    const QRectF track(0, (h - 10) / 2, w, 10);
    // A track narrower than the marker's reach keeps the marker in its middle.
    const double x = w >= 10 ? std::clamp(fraction * w, 5.0, w - 5) : w / 2;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(track, 5, 5);
    p.save();
    p.setClipPath(clip);
    QLinearGradient black(track.topLeft(), track.bottomLeft());
    black.setColorAt(0, QColor::fromRgba(0xFF4A4E57));
    black.setColorAt(1, QColor::fromRgba(0xFF141619));
    p.fillRect(QRectF(track.left(), track.top(), x, track.height()), black);
    QLinearGradient white(track.topLeft(), track.bottomLeft());
    white.setColorAt(0, Qt::white);
    white.setColorAt(1, QColor::fromRgba(0xFFDCD7CC));
    p.fillRect(QRectF(x, track.top(), w - x, track.height()), white);
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(outline, 1.0));
    p.drawRoundedRect(track, 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(marker);
    // Painted last, outside the rounded clip, so it lies over the outline and can stand out above
    // and below the track.
    p.drawRoundedRect(QRectF(x - 1.5, 0, 3, h), 1.5, 1.5);
    p.restore();
}

} // namespace kavo::reversi

// The wooden draughts board.
#include "games/draughts/draughts_board_wood.h"

#include "games/shell/board_ink.h"
#include "games/shell/recorded_picture_cache.h"
#include "verad/verad_text_fit.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QRadialGradient>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kavo::draughts {
namespace {

// Paints the empty board back to front (frame, grain, edge, shadow, squares, vignette, names) into
// a picture that draughtsBoardPicture requests from the cache under a key built from the look. All
// squares share one seeded generator, and each grain line takes six draws from it, so adding,
// dropping or reordering a draw changes the texture of everything painted after it. Labels are
// worked out as plain data first and printed in a separate step, so their placement can be read
// without a painter.
QRgb mixTowards(QRgb from, QRgb to, double t)
{
    // Rounds to the nearest step, and qRgb makes the result opaque whatever alpha came in. A red
    // of 236 moved 0.032 of the way to 255 gives 236.6, so 237.
    const auto channel = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return qRgb(channel(qRed(from), qRed(to)), channel(qGreen(from), qGreen(to)), channel(qBlue(from), qBlue(to)));
}

void fillDiagonal(QPainter& canvas, const QRectF& rect, QRgb from, QRgb to)
{
    // The gradient lives in canvas coordinates, so each rectangle needs its own; a shared one
    // would shade the whole board as a single sheet.
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, QColor::fromRgb(from));
    gradient.setColorAt(1, QColor::fromRgb(to));
    canvas.fillRect(rect, gradient);
}

void paintLabel(QPainter& canvas, const DraughtsBoardLabel& label)
{
    // The interface family: the other boards print with the ambient one too.
    const QFont font = veradPlainFont(label.fontSize, 700);
    const QFontMetricsF metrics(font);
    const double w = metrics.horizontalAdvance(label.text);
    const double h = label.fontSize;
    // How far the text moves back from its anchor: -1 starts it there, 0 centres it, 1 ends it
    // there. A text 20 wide, centred on x = 50, starts at 40.
    const auto shift = [](int align, double extent) { return align < 0 ? 0.0 : align == 0 ? extent / 2 : extent; };
    const double left = label.anchor.x() - shift(label.alignX, w);
    const double top = label.anchor.y() - shift(label.alignY, h);
    canvas.setFont(font);
    canvas.setPen(QColor::fromRgba(label.color));
    // The spare width and the 1.4 line height keep glyphs from being cut at the rectangle, which
    // otherwise fits the measured advance exactly.
    canvas.drawText(QRectF(left, top, std::max(w, 1.0) + 2, h * 1.4), Qt::AlignLeft | Qt::AlignTop, label.text);
}

// Whatever this reads to shape the picture must also be told apart by draughtsBoardPictureKey, or
// the cache would hand out a board of another look.
void record(QPainter& canvas, const DraughtsBoardGeometry& g, bool dark, bool showNames, DraughtsVariant variant)
{
    const DraughtsWood& wood = DraughtsWood::of(dark);
    canvas.setRenderHint(QPainter::Antialiasing);
    const QRectF whole(0, 0, g.side, g.side);
    const double radius = 0.022 * g.side;
    QPainterPath frame;
    frame.addRoundedRect(whole, radius, radius);
    QLinearGradient frameFill(whole.topLeft(), whole.bottomRight());
    frameFill.setColorAt(0, QColor::fromRgb(wood.frame.first));
    frameFill.setColorAt(1, QColor::fromRgb(wood.frame.second));
    canvas.fillPath(frame, frameFill);

    // The frame has its own generator, so changing its 70 lines leaves the squares' texture as it
    // is.
    DraughtsWoodRng frameRng(7);
    paintDraughtsGrain(canvas, whole, frameRng, boardInkAt(0x000000, 0.10).rgba(), boardInkAt(0xFFFFFF, 0.04).rgba(), 70,
                       g.side / 300, false);

    QPainterPath edge;
    // Inset by 1 because the 1.6 wide stroke reaches 0.8 to either side of its path and so stays
    // inside the board.
    edge.addRoundedRect(whole.adjusted(1, 1, -1, -1), radius, radius);
    QLinearGradient edgeStroke(whole.topLeft(), whole.bottomRight());
    edgeStroke.setColorAt(0, QColor::fromRgb(wood.edge));
    edgeStroke.setColorAt(1, boardInkAt(0x000000, 0.4));
    canvas.strokePath(edge, QPen(QBrush(edgeStroke), 1.6));

    const QRectF area = g.playingArea();
    // Filled before the squares, which then cover its middle and leave a 2 unit dark rim. The
    // border stroked next lies 0.8 to 1.6 outside the area, within that rim.
    canvas.fillRect(area.adjusted(-2, -2, 2, 2), boardInkAt(0x000000, 0.45));
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(QPen(boardInkAt(wood.edge, 0.9), 0.8));
    canvas.drawRect(area.adjusted(-1.2, -1.2, 1.2, 1.2));

    (void)paintDraughtsSquares(canvas, g, wood);

    // The light falls from the upper left: for an area 400 wide and high the focus is at (100, 80)
    // from its corner with a radius of 520. The far corner is about 439 away, so the darkest stop
    // is never fully reached.
    const QPointF focus(area.center().x() - area.width() / 4, area.center().y() - 0.3 * area.height());
    QRadialGradient vignette(focus, 1.3 * area.width());
    vignette.setColorAt(0, boardInkAt(0xFFFFFF, dark ? 0.03 : 0.08));
    vignette.setColorAt(1, boardInkAt(0x000000, dark ? 0.22 : 0.14));
    canvas.fillRect(area, vignette);

    // Names come after the vignette so that it does not tint them.
    if (showNames) {
        for (const DraughtsBoardLabel& label : draughtsBoardLabels(g, wood, variant)) paintLabel(canvas, label);
    }
}

} // namespace

const DraughtsWood& DraughtsWood::darkLook()
{
    // The values fill the struct by position: light squares, dark squares, frame, edge,
    // coordinates, numbers. Reordering the members would silently swap colours here and in
    // lightLook.
    static const DraughtsWood wood{{0xFFC7A77C, 0xFFAE8D62}, {0xFF5A3820, 0xFF462A16}, {0xFF2E1B0D, 0xFF1E1108},
                                   0xFF4A2E18, 0xFFC8AC86, 0xFFB58E62};
    return wood;
}

const DraughtsWood& DraughtsWood::lightLook()
{
    static const DraughtsWood wood{{0xFFECD3A6, 0xFFDDBC88}, {0xFF8C5631, 0xFF6A3E20}, {0xFF5C3519, 0xFF3D220F},
                                   0xFF7A4A27, 0xFFEBD3AE, 0xFFE2BE92};
    return wood;
}

// The number of draws depends on `lines` alone, not on the rectangle, so one seed gives the same
// pattern at different sizes. Lines may stray past the rectangle, so a caller that needs them kept
// inside must set a clip.
void paintDraughtsGrain(QPainter& canvas, const QRectF& rect, DraughtsWoodRng& rng, QRgb darkLine, QRgb lightLine,
                        int lines, double scale, bool vertical)
{
    const double along = vertical ? rect.height() : rect.width();
    const double across = vertical ? rect.width() : rect.height();
    // The floors keep small boards workable: `wave` is a divisor, and `step` sets both the point
    // spacing and the pen width, so a scale near 0 would mean countless points and invisible
    // lines.
    const double wave = std::max(scale, 0.2);
    const double step = std::max(scale, 0.5);
    canvas.save();
    canvas.setBrush(Qt::NoBrush);
    for (int line = 0; line < lines; ++line) {
        const double f = rng.next();
        const double g = rng.next();
        const double h = rng.next();
        const double p = rng.next();
        QPainterPath path;
        bool first = true;
        // Starts 2 before the edge and aims 2 past the far one, so the rounded line ends fall
        // outside the rectangle.
        for (double m = -2; m <= along + 2; m += 3 * step) {
            // A sine about the line's resting place f * across. Its amplitude is 0.6 to 2.8 times
            // the scale, h sets how tight the waves are and p shifts the phase.
            const double o = (0.6 + 2.2 * g) * scale * std::sin(m * (0.02 + 0.05 * h) / wave + 2 * std::numbers::pi * p) +
                             f * across;
            const QPointF point = vertical ? QPointF(rect.left() + o, rect.top() + m) : QPointF(rect.left() + m, rect.top() + o);
            if (first) path.moveTo(point);
            else path.lineTo(point);
            first = false;
        }
        const double w = rng.next();
        const double k = rng.next();
        // About three lines in ten are light. At a step of 1 the widths run from 0.35 to 1.45.
        canvas.setPen(QPen(QColor::fromRgba(k < 0.3 ? lightLine : darkLine), (0.35 + 1.1 * w) * step, Qt::SolidLine,
                           Qt::RoundCap, Qt::RoundJoin));
        canvas.drawPath(path);
    }
    canvas.restore();
}

std::vector<QRgb> paintDraughtsSquares(QPainter& canvas, const DraughtsBoardGeometry& g, const DraughtsWood& wood)
{
    std::vector<QRgb> bases;
    const int squares = g.n * g.n;
    bases.reserve(std::size_t(squares));
    DraughtsWoodRng rng(unsigned(g.n + 31));
    for (int i = 0; i < squares; ++i) {
        const QRectF rect = g.rect(i);
        // The first square of the first row is light and its neighbour dark, so the dark squares
        // are those where row plus column is odd.
        const bool darkSquare = (i / g.n + i % g.n) % 2 == 1;
        const auto& pair = darkSquare ? wood.darkSquares : wood.lightSquares;
        const double t = rng.next();
        // Moves the first gradient colour by at most 4 percent: t = 0.9 gives 0.032 towards white,
        // t = 0.1 the same towards black. The second colour stays as the wood has it.
        const double u = (t - 0.5) * 0.08;
        const QRgb base = mixTowards(pair.first, u > 0 ? 0xFFFFFFFF : 0xFF000000, std::abs(u));
        bases.push_back(base);
        fillDiagonal(canvas, rect, base, pair.second);
        // Keeps this square's grain off its neighbours; intersecting respects a clip the caller
        // has set, and the restore lifts it before the next square.
        canvas.save();
        canvas.setClipRect(rect, Qt::IntersectClip);
        if (darkSquare)
            paintDraughtsGrain(canvas, rect, rng, boardInkAt(0x000000, 0.16).rgba(), boardInkAt(0xFFFFFF, 0.05).rgba(), 9,
                               g.cell / 48, false);
        else
            paintDraughtsGrain(canvas, rect, rng, boardInkAt(0x000000, 0.08).rgba(), boardInkAt(0xFFFFFF, 0.10).rgba(), 7,
                               g.cell / 48, true);
        canvas.restore();
    }
    return bases;
}

std::vector<DraughtsBoardLabel> draughtsBoardLabels(const DraughtsBoardGeometry& g, const DraughtsWood& wood,
                                                    DraughtsVariant variant)
{
    std::vector<DraughtsBoardLabel> labels;
    const bool numbers = variant == DraughtsVariant::international || variant == DraughtsVariant::english;
    if (numbers) {
        const double size = std::max(0.2 * g.cell, 6.5);
        for (int i = 0; i < g.n * g.n; ++i) {
            // Light squares carry no number.
            if ((i / g.n + i % g.n) % 2 == 0) continue;
            const QRectF rect = g.rect(i);
            labels.push_back({QString::fromStdString(draughtsSquareName(variant, i)),
                              rect.topLeft() + QPointF(0.07 * g.cell, 0.06 * g.cell), size,
                              boardInkAt(wood.numbers, 0.85).rgba(), -1, -1});
        }
        return labels;
    }
    // An inset of 20 gives a size of 12.4; below about 11.3 the floor of 7 takes over.
    const double size = std::max(0.62 * g.inset, 7.0);
    for (int i = 0; i < g.n; ++i) {
        // Places run from left to right, so a flipped board of 8 starts with h and ends with a.
        const QChar file = QChar(char16_t(u'a' + (g.flipped ? g.n - 1 - i : i)));
        labels.push_back({QString(file), QPointF((i + 0.5) * g.cell + g.inset, g.side - g.inset / 2), size,
                          QColor::fromRgb(wood.coordinates).rgba(), 0, 0});
        // Ranks are placed from the bottom up: i = 0 lands in the lowest row and reads 1, or 8 on
        // a flipped board of 8.
        labels.push_back({QString::number(g.flipped ? g.n - i : i + 1),
                          QPointF(g.inset / 2, (g.n - 1 - i + 0.5) * g.cell + g.inset), size,
                          QColor::fromRgb(wood.coordinates).rgba(), 0, 0});
    }
    return labels;
}

QString draughtsBoardPictureKey(const DraughtsBoardGeometry& g, bool dark, bool showNames, DraughtsVariant variant)
{
    const auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    // Sides that round to the same whole number share a picture, so 600.2 and 600.4 do not record
    // twice.
    return QStringList{QString::number(std::lround(g.side)), QString::number(g.n), flag(dark), flag(g.flipped),
                       QString::fromLatin1(draughtsVariantName(variant)), flag(showNames)}
        .join(QLatin1Char('-'));
}

const QPicture& draughtsBoardPicture(RecordedPictureCache& cache, const DraughtsBoardGeometry& g, bool dark,
                                     bool showNames, DraughtsVariant variant)
{
    // The recording step captures the arguments by reference, so it must run within this call and
    // not be stored for later.
    return cache.picture(draughtsBoardPictureKey(g, dark, showNames, variant),
                         [&](QPainter& canvas) { record(canvas, g, dark, showNames, variant); });
}

} // namespace kavo::draughts

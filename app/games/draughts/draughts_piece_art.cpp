// The draughts pieces.
#include "games/draughts/draughts_piece_art.h"

#include "games/draughts/draughts_rules.h"
#include "games/shell/board_circle.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>

namespace kavo::draughts {
namespace {

// Paints draughts pieces with QPainter, from the bottom layer up: shadow, one or two discs, crown.
// paintDraughtsPiece runs the shadow and then the body, and the body asks draughtsPieceTop where
// the upper face sits before it draws the discs. Measures are mostly fractions of the scaled
// radius, so a piece keeps its proportions at different sizes. Opacity is multiplied into the
// single colours and not set on the painter. The exported painters save and restore the canvas,
// but disc leaves its pen and brush changed and relies on its caller for that.
QColor faded(QRgb argb, double alpha)
{
    QColor c = QColor::fromRgba(argb);
    // Multiplying keeps translucent colours in proportion: 0x55 is about 0.33, so at alpha 0.5 it
    // becomes about 0.17. The clamp keeps the result in the range setAlphaF accepts.
    c.setAlphaF(float(std::clamp(c.alphaF() * alpha, 0.0, 1.0)));
    return c;
}

// The face colours are gradient stops from the highlight outwards. The two groove colours work as
// a pair: the light ring is drawn slightly below the dark one, which makes the groove look carved.
struct Palette {
    QRgb face[3];
    QRgb side;
    QRgb groove;
    QRgb grooveLight;
};

constexpr Palette kIvory{{0xFFFFFBF2, 0xFFEDE1C8, 0xFFD3C09D}, 0xFFBFA982, 0x553B2A10, 0x88FFFFFF};
constexpr Palette kEbony{{0xFF55555C, 0xFF2A2A2F, 0xFF111114}, 0xFF070708, 0x99000000, 0x33FFFFFF};

// Here c is the centre of the upper face, x the radius and d the thickness, which extends
// downwards from c.
void disc(QPainter& canvas, QPointF c, double x, double d, const Palette& palette, QRgb rim, double alpha)
{
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(faded(palette.side, alpha));
    canvas.drawEllipse(QPointF(c.x(), c.y() + d), x, x);
    // Joins the lower circle to the upper one to form the side wall. The face is painted
    // afterwards and covers the part of the wall that lies inside it.
    canvas.fillRect(QRectF(c.x() - x, c.y(), 2 * x, d), faded(palette.side, alpha));
    // The highlight sits up and to the left. The farthest point of the face is about 1.57x from
    // it, or 0.75 of the gradient's radius, so the last colour is approached but not fully
    // reached.
    QRadialGradient face(QPointF(c.x() - 0.35 * x, c.y() - 0.45 * x), 2.1 * x);
    face.setColorAt(0, faded(palette.face[0], alpha));
    face.setColorAt(0.55, faded(palette.face[1], alpha));
    face.setColorAt(1, faded(palette.face[2], alpha));
    canvas.setBrush(face);
    canvas.drawEllipse(c, x, x);
    for (const double r : {0.78 * x, 0.52 * x}) {
        // The minimum widths keep the grooves visible on small pieces: at x = 10 the fraction
        // gives 0.5, so 0.8 is used.
        strokeBoardCircle(canvas, c, r, std::max(0.05 * x, 0.8), faded(palette.groove, alpha));
        strokeBoardCircle(canvas, QPointF(c.x(), c.y() + 0.035 * x), r, std::max(0.03 * x, 0.6), faded(palette.grooveLight, alpha));
    }
    strokeBoardCircle(canvas, c, x - 0.5, std::max(0.045 * x, 0.8), faded(rim, alpha));
}

} // namespace

// With radius 20 and scale 1 the thickness is 3.4, so a king's top face is 3.06 higher than a
// man's, and a full lift adds 7. Screen y grows downwards, hence the subtractions.
QPointF draughtsPieceTop(QPointF c, std::uint8_t code, double radius, const DraughtsPieceLook& look)
{
    const double x = radius * look.scale;
    // The body and the shadow repeat this 0.17 factor; the three must stay equal for the discs and
    // the shadow to line up.
    const double d = 0.17 * x;
    return QPointF(c.x(), c.y() - (draughtsIsKing(code) ? 0.9 * d : 0) - 0.35 * x * look.lift);
}

DraughtsPieceShadow draughtsPieceShadow(QPointF c, double radius, const DraughtsPieceLook& look)
{
    const double x = radius * look.scale;
    const double d = 0.17 * x;
    const double lift = look.lift;
    // Its ellipse is wider than its gradient, which is clear beyond the shorter half: a circle.
    const double sh = (2.15 + 0.3 * lift) * x;
    // Lifting moves the shadow down, widens it and makes it fainter: from lift 0 to 1 the radius
    // goes from 1.075x to 1.225x and the inner alpha from 0.42 to 0.30.
    return {QPointF(c.x() + 0.06 * x, c.y() + 0.16 * x + 0.5 * d + 0.1 * x * lift), sh / 2, (0.42 - 0.12 * lift) * look.alpha,
            (0.3 - 0.1 * lift) * look.alpha};
}

void paintDraughtsPieceShadow(QPainter& canvas, QPointF c, double radius, const DraughtsPieceLook& look)
{
    if (look.alpha <= 0) return;
    const DraughtsPieceShadow cast = draughtsPieceShadow(c, radius, look);
    const double sw = (2.3 + 0.35 * look.lift) * radius * look.scale;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    QRadialGradient shadow(cast.centre, cast.radius);
    shadow.setColorAt(0, faded(0xFF000000, cast.inner));
    shadow.setColorAt(0.78, faded(0xFF000000, cast.rim));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(shadow);
    canvas.drawEllipse(cast.centre, sw / 2, cast.radius);
    canvas.restore();
}

void paintDraughtsPieceBody(QPainter& canvas, QPointF c, std::uint8_t code, bool dark, double radius, const DraughtsPieceLook& look)
{
    if (code == 0 || look.alpha <= 0) return;
    const bool white = draughtsColorOf(code) == kWhite;
    const bool king = draughtsIsKing(code);
    const double x = radius * look.scale;
    const double d = 0.17 * x;
    const QPointF top = draughtsPieceTop(c, code, radius, look);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    const Palette& palette = white ? kIvory : kEbony;
    // The dark flag matters for Black pieces only, whose rim gets a stronger white.
    const QRgb rim = white ? 0x66755A2E : dark ? 0x55FFFFFF : 0x33FFFFFF;
    // Adding 0.9 d back puts the lower disc where a man's single disc would be. The discs are d
    // thick but 0.9 d apart, so they overlap and no gap shows. The lower one must be drawn first.
    if (king) disc(canvas, QPointF(top.x(), top.y() + 0.9 * d), x, d, palette, rim, look.alpha);
    disc(canvas, top, x, d, palette, rim, look.alpha);
    // The crown value scales the size as well as hiding the crown at 0, so an animation can grow
    // it.
    if (king && look.crown > 0) paintDraughtsCrown(canvas, top, 0.52 * x * look.crown, look.alpha);
    canvas.restore();
}

void paintDraughtsPiece(QPainter& canvas, QPointF c, std::uint8_t code, bool dark, double radius, const DraughtsPieceLook& look)
{
    // The check for code 0 is needed here too: the shadow painter is not given the code and would
    // draw a shadow on an empty square.
    if (code == 0 || look.alpha <= 0) return;
    paintDraughtsPieceShadow(canvas, c, radius, look);
    paintDraughtsPieceBody(canvas, c, code, dark, radius, look);
}

void paintDraughtsCrown(QPainter& canvas, QPointF c, double a, double o)
{
    const double cx = c.x();
    const double cy = c.y();
    QPainterPath outline;
    outline.moveTo(cx - a, cy + 0.55 * a);
    outline.lineTo(cx - 1.05 * a, cy - 0.45 * a);
    outline.lineTo(cx - 0.52 * a, cy + 0.02 * a);
    outline.lineTo(cx, cy - 0.78 * a);
    outline.lineTo(cx + 0.52 * a, cy + 0.02 * a);
    outline.lineTo(cx + 1.05 * a, cy - 0.45 * a);
    outline.lineTo(cx + a, cy + 0.55 * a);
    outline.closeSubpath();
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    // Filled before the body, so only the part that sticks out below the crown remains visible as
    // its shadow.
    canvas.fillPath(outline.translated(0, 0.08 * a), faded(0xFF000000, 0.35 * o));
    const QRectF bounds = outline.boundingRect();
    QLinearGradient body(bounds.topLeft(), bounds.bottomLeft());
    body.setColorAt(0, faded(0xFFFFE58A, o));
    body.setColorAt(0.5, faded(0xFFE0A526, o));
    body.setColorAt(1, faded(0xFFA86F12, o));
    canvas.fillPath(outline, body);
    QPen contour(faded(0xFF7A4E08, o), std::max(0.08 * a, 0.7));
    contour.setJoinStyle(Qt::RoundJoin);
    canvas.strokePath(outline, contour);
    canvas.setPen(QPen(faded(0xFF8A5A0C, 0.8 * o), std::max(0.07 * a, 0.6)));
    canvas.drawLine(QPointF(cx - 0.98 * a, cy + 0.32 * a), QPointF(cx + 0.98 * a, cy + 0.32 * a));
    // Without this the band's pen would also outline the balls and the gem.
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(faded(0xFFFFF1B8, o));
    // These are the outline's three tips again; if the outline changes, they have to move with it.
    for (const QPointF p : {QPointF(cx - 1.05 * a, cy - 0.45 * a), QPointF(cx, cy - 0.78 * a), QPointF(cx + 1.05 * a, cy - 0.45 * a)})
        canvas.drawEllipse(p, 0.14 * a, 0.14 * a);
    canvas.setBrush(faded(0xFFD7263D, o));
    canvas.drawEllipse(QPointF(cx, cy + 0.32 * a), 0.12 * a, 0.12 * a);
    canvas.restore();
}

DraughtsPieceIcon::DraughtsPieceIcon(std::uint8_t code, int size, bool dark, QWidget* parent)
    : QWidget(parent), code_(code), size_(size), dark_(dark)
{
    setFixedSize(size, size);
    // Mouse events pass through to the widget underneath, so an icon on a button does not swallow
    // the click.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DraughtsPieceIcon::setCode(std::uint8_t code)
{
    // An unchanged code returns early and schedules no repaint.
    if (code == code_) return;
    code_ = code;
    update();
}

void DraughtsPieceIcon::setDark(bool dark)
{
    if (dark == dark_) return;
    dark_ = dark;
    update();
}

void DraughtsPieceIcon::paintEvent(QPaintEvent*)
{
    QPainter canvas(this);
    const double shorter = std::min(width(), height());
    // A king is drawn lower to make up for its raised upper disc, and a man slightly higher
    // because its thickness hangs down. In a 40 pixel box the centres are at y = 23.2 and 19.2.
    const QPointF centre(width() / 2.0, height() / 2.0 + (draughtsIsKing(code_) ? 0.08 : -0.02) * height());
    paintDraughtsPiece(canvas, centre, code_, dark_, 0.4 * shorter);
}

} // namespace kavo::draughts

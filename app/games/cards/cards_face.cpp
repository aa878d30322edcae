/*
 * Draws playing cards as vector shapes measured from the card's own size, and keeps the drawn
 * results for later paints. Without a DdzCardArt a card is painted straight onto the painter. With
 * one, labels are laid out once, the card is recorded as a picture, and that picture is turned
 * into an image for the density in use; a card too large to keep as an image is replayed from the
 * picture. Suited ids hold the suit in the low two bits and the rank index above them, while the
 * jokers have ids of their own. References handed out by the art point into its caches, so use
 * them before asking for more.
 */
#include "games/cards/cards_face.h"

#include "games/cards/card_kit.h"
#include "verad/verad_raster_cache.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPicture>
#include <QRadialGradient>

#include <array>
#include <cmath>
#include <numbers>

namespace kavo::cards {
namespace {

constexpr QRgb kRed = 0xFFD62839;
constexpr QRgb kDark = 0xFF1E2233;
constexpr QRgb kGold = 0xFFD9A441;
constexpr double kPi = std::numbers::pi;

QColor argb(QRgb value) { return QColor::fromRgba(value); }

QColor withOpacity(QRgb value, double opacity)
{
    // The alpha held in value is replaced, not multiplied, by opacity.
    QColor colour = argb(value);
    colour.setAlphaF(std::clamp(opacity, 0.0, 1.0));
    return colour;
}

QColor towardWhite(QRgb value, double share)
{
    const QColor c = argb(value);
    // Each channel moves by the given share of its distance to 255: 214 at 0.22 becomes 214 + 41 *
    // 0.22, rounded to 223. Alpha is kept.
    const auto mix = [share](int channel) { return int(std::lround(channel + (255 - channel) * share)); };
    return QColor(mix(c.red()), mix(c.green()), mix(c.blue()), c.alpha());
}

// This helper, strokePath and fillPath leave their pen and brush set on the painter. Code after
// them that draws directly must set both or rely on what was left, as the crown in paintCourt
// does.
void fillCircle(QPainter& painter, QPointF centre, double radius, const QBrush& brush)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawEllipse(centre, radius, radius);
}

void strokePath(QPainter& painter, const QPainterPath& path, const QColor& colour, double width,
                Qt::PenCapStyle cap = Qt::FlatCap)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, width, Qt::SolidLine, cap, Qt::RoundJoin));
    painter.drawPath(path);
}

void fillPath(QPainter& painter, const QPainterPath& path, const QBrush& brush)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawPath(path);
}

// An arc of the oval from start sweeping by sweep (radians, clockwise on screen as y grows down).
void strokeArc(QPainter& painter, const QRectF& oval, double start, double sweep, const QColor& colour, double width)
{
    QPainterPath path;
    // Qt takes degrees and counts them counter-clockwise, so both angles are converted and
    // negated. Moving to the start first keeps arcTo from drawing a line in from the path's
    // origin.
    path.arcMoveTo(oval, -start * 180 / kPi);
    path.arcTo(oval, -start * 180 / kPi, -sweep * 180 / kPi);
    strokePath(painter, path, colour, width, Qt::RoundCap);
}

// A soft shadow of the outline: layered fills whose edges spread over about two sigmas.
void paintSoftShadow(QPainter& painter, const QRectF& rect, double radius, double sigma, QRgb colour)
{
    constexpr int kLayers = 6;
    const double total = qAlpha(colour) / 255.0;
    // Six overlapping layers must add up to the asked opacity, so each gets 1 - (1 - total)^(1/6).
    // For alpha 0x40 the total is 0.251 and each layer is about 0.047.
    const double each = 1 - std::pow(1 - total, 1.0 / kLayers);
    QColor layer = argb(colour);
    layer.setAlphaF(each);
    painter.setPen(Qt::NoPen);
    painter.setBrush(layer);
    for (int i = 0; i < kLayers; ++i) {
        // The layers shrink from 1.5 sigma outside the outline to 1 sigma inside it. The middle is
        // covered by all six and the rim by fewer, which makes the edge fade.
        const double grow = sigma * (1.5 - i * 0.5);
        const QRectF r = rect.adjusted(-grow, -grow, grow, grow);
        const double rr = std::max(0.0, radius + grow);
        painter.drawRoundedRect(r, rr, rr);
    }
}

QString labelKey(const QString& text, QRgb color, const QString& family, double size, double spacing)
{
    // Everything layOut depends on must be in this key, or one label would be handed out for
    // another. Size and spacing count to two decimals, so values closer than that can share a
    // label.
    return text + u'|' + QString::number(size, 'f', 2) + u'|' + QString::number(quint32(color)) + u"|900|" +
           QString::number(spacing, 'f', 2) + u'|' + family;
}

DdzCardLabel layOut(const QString& text, QRgb color, const QString& family, double size, double spacing)
{
    DdzCardLabel label;
    label.text = text;
    label.color = argb(color);
    QFont font;
    if (!family.isEmpty()) font.setFamily(family);
    // Pixel sizes are whole numbers and QFont refuses zero, so a very small card still gets size
    // 1.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setWeight(QFont::Black);
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    // Qt 6.4 sets no font features: the corner labels are single glyphs, so tabular figures change nothing.
    label.font = font;
    const QFontMetricsF metrics(font);
    label.size = QSizeF(metrics.horizontalAdvance(text), metrics.height());
    // Kept because drawText places the baseline, while drawLabel is given the top-left corner and
    // adds the ascent to get from one to the other.
    label.ascent = metrics.ascent();
    return label;
}

// The painting context of one card: the art when there is one, else labels laid out for this card only.
class Face {
public:
    Face(QPainter& painter, const QRectF& rect, const QString& family, DdzCardArt* art)
        : p(painter), r(rect), w(rect.width()), h(rect.height()), family_(family), art_(art)
    {
    }

    // Returns a copy, so a label stays good even when a later call empties the art's label store.
    DdzCardLabel text(const QString& text, QRgb color, double size, double spacing = 0)
    {
        if (art_) return art_->label(text, color, family_, size, spacing);
        return layOut(text, color, family_, size, spacing);
    }
    // Draws a laid-out label with its top-left corner at the point.
    void drawLabel(const DdzCardLabel& label, QPointF topLeft)
    {
        p.setFont(label.font);
        p.setPen(label.color);
        p.drawText(QPointF(topLeft.x(), topLeft.y() + label.ascent), label.text);
    }

    void paintFace(int id);
    void paintBack(const QPainterPath& outline);

    QPainter& p;
    QRectF r;
    double w;
    double h;

private:
    void paintJoker(bool big);
    void paintCourt(int rank, int suit, QRgb suitColor);
    void star(QPointF centre, QRgb colour, double radius);

    QString family_;
    // Not owned, and null when the card is painted without caches.
    DdzCardArt* art_;
};

void Face::star(QPointF centre, QRgb colour, double radius)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart, starting at the top; the even ones lie on the full radius
        // and the odd ones at 0.45 of it, which gives five tips.
        const double angle = (i * 36.0 - 90.0) * kPi / 180.0;
        const double d = i % 2 == 0 ? radius : 0.45 * radius;
        const QPointF point(centre.x() + std::cos(angle) * d, centre.y() + std::sin(angle) * d);
        if (i == 0) path.moveTo(point); else path.lineTo(point);
    }
    path.closeSubpath();
    fillPath(p, path, argb(colour));
}

void Face::paintBack(const QPainterPath& outline)
{
    QLinearGradient diagonal(r.topLeft(), r.bottomRight());
    diagonal.setColorAt(0, argb(0xFF5A4BE0));
    diagonal.setColorAt(1, argb(0xFF33288F));
    fillPath(p, outline, diagonal);
    const double inset = 0.075 * w;
    const QRectF inner = r.adjusted(inset, inset, -inset, -inset);
    // Taking the inset off the card's radius keeps the two corners concentric: at a width of 100
    // that is 9 - 7.5 = 1.5.
    const double innerRadius = std::max(0.0, 0.09 * w - inset);
    QPainterPath innerOutline;
    innerOutline.addRoundedRect(inner, innerRadius, innerRadius);
    p.save();
    p.setClipPath(innerOutline, Qt::IntersectClip);
    const double b = 0.17 * w;
    p.setPen(Qt::NoPen);
    for (int e = -1; e * b < h + b; ++e) {
        const double y = r.top() + 0.8 * e * b;
        // Odd rows are shifted by half a column, so the diamonds are staggered. The test on the
        // low bit also holds for the row at -1.
        const bool odd = (e & 1) != 0;
        for (int m = -1; m * b < w + b; ++m) {
            const double x = r.left() + m * b + (odd ? b / 2 : 0);
            QPainterPath diamond;
            diamond.moveTo(x, y - 0.2 * b);
            diamond.lineTo(x + 0.2 * b, y);
            diamond.lineTo(x, y + 0.2 * b);
            diamond.lineTo(x - 0.2 * b, y);
            diamond.closeSubpath();
            fillPath(p, diamond, argb(0x2EFFFFFF));
            // The dot sits half a column to the right and half a row down, as the rows are 0.8 * b
            // apart.
            fillCircle(p, QPointF(x + b / 2, y + 0.4 * b), 0.055 * b, argb(0x1FFFFFFF));
        }
    }
    const QPointF c = r.center();
    const double e = 0.23 * w;
    // A solid disc slightly wider than the ring hides the pattern behind the emblem: 24.15 against
    // 23 at a width of 100.
    fillCircle(p, c, 1.05 * e, argb(0xFF33288F));
    fillCircle(p, c, e, argb(0x24FFFFFF));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(argb(0xCCFFFFFF), 0.025 * w));
    p.drawEllipse(c, e, e);
    // The emblem: a four-pointed mark of strokes, as wide as about one ring radius.
    QPainterPath mark;
    const double a = 0.5 * e;
    mark.moveTo(c.x(), c.y() - a);
    mark.lineTo(c.x() + 0.55 * a, c.y());
    mark.lineTo(c.x(), c.y() + a);
    mark.lineTo(c.x() - 0.55 * a, c.y());
    mark.closeSubpath();
    mark.moveTo(c.x() - 0.95 * a, c.y());
    mark.lineTo(c.x() + 0.95 * a, c.y());
    strokePath(p, mark, argb(0xF2FFFFFF), 0.055 * w, Qt::RoundCap);
    // The clip has to end before the frame is drawn, or the outer half of its stroke would be cut
    // away.
    p.restore();
    strokePath(p, innerOutline, argb(0x8CFFFFFF), std::max(0.02 * w, 1.0));
}

void Face::paintJoker(bool big)
{
    const QRgb colour = big ? 0xFFD62839 : 0xFF1E2233;
    const double s = 0.135 * w;
    const double x = r.left() + 0.16 * w;
    const QString word = QStringLiteral("JOKER");
    // The letters stand one below the other at a fixed step and are centred on x by their measured
    // width. The fixed step makes the column's length independent of the font's line height, and
    // the star below counts on that.
    for (int i = 0; i < word.size(); ++i) {
        const DdzCardLabel letter = text(word.mid(i, 1), colour, s);
        drawLabel(letter, QPointF(x - letter.size.width() / 2, r.top() + 0.07 * w + i * 1.02 * s));
    }
    // Starts where a sixth letter would and goes down by its own radius: at a width of 100, 7 +
    // 68.85 + 7.425 puts the centre about 83.3 below the top.
    star(QPointF(x, r.top() + 0.07 * w + 5 * 1.02 * s + 0.55 * s), big ? kGold : 0xFF8A90A2, 0.55 * s);

    const QPointF e(r.left() + 0.6 * w, r.top() + 0.6 * h);
    const double R = 0.33 * w;
    QPainterPath burst;
    for (int j = 0; j < 24; ++j) {
        const double angle = (j * 15.0 - 90.0) * kPi / 180.0;
        // The 24 points are 15 degrees apart and alternate between R and 0.74 * R, so the burst
        // has twelve spikes.
        const double d = j % 2 == 0 ? R : 0.74 * R;
        const QPointF point(e.x() + std::cos(angle) * d, e.y() + std::sin(angle) * d);
        if (j == 0) burst.moveTo(point); else burst.lineTo(point);
    }
    burst.closeSubpath();
    QRadialGradient radial(e, R);
    radial.setColorAt(0, argb(big ? 0xFFFFD166 : 0xFFE6E8EE));
    radial.setColorAt(1, argb(big ? 0xFFEF476F : 0xFF6B7180));
    fillPath(p, burst, radial);

    const double d = R / 2;
    const QPointF hat(e.x(), e.y() - 0.55 * d);
    const std::array<QRgb, 3> lobes = big ? std::array<QRgb, 3>{0xFFE63946, 0xFF2A9D8F, 0xFFF4A261}
                                          : std::array<QRgb, 3>{0xFF3B4152, 0xFF8A90A2, 0xFF5A6072};
    // Three lobes share one base line, each 0.36 * d wide. o is -0.85 * d, 0 and 0.85 * d in turn
    // and leans the outer two sideways; the middle tip stands higher, at 1.45 * d against 1.05 *
    // d.
    for (int k = 0; k < 3; ++k) {
        const double left = hat.x() - 0.55 * d + 0.36 * k * d;
        const double right = hat.x() - 0.55 * d + 0.36 * (k + 1) * d;
        const double o = (k - 1) * 0.85 * d;
        const QPointF tip(hat.x() + 1.25 * o, hat.y() - (k == 1 ? 1.45 : 1.05) * d);
        QPainterPath lobe;
        lobe.moveTo(left, hat.y());
        lobe.quadTo(QPointF(hat.x() + 0.4 * o, hat.y() - d), tip);
        lobe.quadTo(QPointF(hat.x() + 0.2 * o + 0.1 * d, hat.y() - 0.3 * d), QPointF(right, hat.y()));
        lobe.closeSubpath();
        fillPath(p, lobe, argb(lobes[std::size_t(k)]));
        fillCircle(p, tip, 0.14 * d, argb(big ? 0xFFF6D58A : 0xFFD5D8E0));
    }
    // Painted after the lobes so that the face covers their straight base: its outer corners are
    // about 0.78 * d from the centre, inside the radius d.
    fillCircle(p, e, d, argb(0xFFFFF7E8));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withOpacity(colour, 0.7), 0.016 * w));
    p.drawEllipse(e, d, d);
    for (const double side : {-1.0, 1.0}) {
        const QRectF eye(QPointF(e.x() + side * 0.38 * d - 0.18 * d, e.y() - 0.12 * d - 0.15 * d), QSizeF(0.36 * d, 0.3 * d));
        // With y growing down, this sweep from 1.1 to 1.9 pi passes over the top of the oval, so
        // each eye is an upward arch. The mouth's sweep below passes through the bottom instead
        // and gives a smile.
        strokeArc(p, eye, 1.1 * kPi, 0.8 * kPi, argb(0xFF1E2233), 0.12 * d);
    }
    const QRectF mouth(QPointF(e.x() - 0.4 * d, e.y() + 0.12 * d - 0.5 * d), QSizeF(0.8 * d, d));
    strokeArc(p, mouth, 0.35, kPi - 0.7, argb(colour), 0.13 * d);
    if (big)
        for (const double side : {-1.0, 1.0})
            fillCircle(p, QPointF(e.x() + side * 0.62 * d, e.y() + 0.3 * d), 0.14 * d, argb(0x66FF6B8B));
}

void Face::paintCourt(int rank, int suit, QRgb suitColor)
{
    // The left edge at 0.31 * w keeps the column of the corner label free. A card of 100 by 140
    // gets a panel from x 31 to 92 and y 28 to 132.
    const QRectF panel(QPointF(r.left() + 0.31 * w, r.top() + 0.2 * h), QPointF(r.right() - 0.08 * w, r.bottom() - 0.08 * w));
    const double pw = panel.width();
    const double ph = panel.height();
    const double cx = panel.center().x();
    const double top = panel.top();
    const bool red = suit == 2 || suit == 3;
    QPainterPath panelPath;
    panelPath.addRoundedRect(panel, 0.06 * w, 0.06 * w);
    QLinearGradient ground(panel.topLeft(), panel.bottomLeft());
    ground.setColorAt(0, argb(red ? 0xFFFFEFEA : 0xFFEAF0FB));
    ground.setColorAt(1, argb(red ? 0xFFF9D9D1 : 0xFFD3DDF2));
    fillPath(p, panelPath, ground);
    const QRgb robe = red ? 0xFFC81E3A : 0xFF283C6E;
    const QRgb seam = red ? 0xFF8E1328 : 0xFF17264B;
    const QPointF c(cx, top + 0.44 * ph);
    const double W = 0.2 * pw;

    // Rays, robe and feather may reach past the panel; the clip cuts them until the restore
    // further down.
    p.save();
    p.setClipPath(panelPath, Qt::IntersectClip);
    QPainterPath rays;
    for (int k = 0; k < 12; ++k) {
        // Twelve wedges, one each 30 degrees, reach 0.12 radians to either side of their middle
        // line, so gaps remain between them.
        const double a1 = k * kPi / 6 - 0.12;
        const double a2 = k * kPi / 6 + 0.12;
        rays.moveTo(c);
        rays.lineTo(c.x() + std::cos(a1) * pw, c.y() + std::sin(a1) * pw);
        rays.lineTo(c.x() + std::cos(a2) * pw, c.y() + std::sin(a2) * pw);
        rays.closeSubpath();
    }
    fillPath(p, rays, withOpacity(red ? 0xFFD9A441 : 0xFF7C93C9, 0.18));
    QPainterPath robePath;
    // The robe begins 2 outside the panel at the sides and the bottom, so no strip of the ground
    // shows at the clipped edge.
    robePath.moveTo(panel.left() - 2, panel.bottom() + 2);
    robePath.lineTo(panel.left() + 0.04 * pw, top + 0.86 * ph);
    robePath.quadTo(QPointF(cx - 0.3 * pw, top + 0.66 * ph), QPointF(cx, top + 0.66 * ph));
    robePath.quadTo(QPointF(cx + 0.3 * pw, top + 0.66 * ph), QPointF(panel.right() - 0.04 * pw, top + 0.86 * ph));
    robePath.lineTo(panel.right() + 2, panel.bottom() + 2);
    robePath.closeSubpath();
    fillPath(p, robePath, argb(robe));
    QPainterPath collar;
    collar.moveTo(cx - 0.17 * pw, top + 0.67 * ph);
    collar.lineTo(cx + 0.17 * pw, top + 0.67 * ph);
    collar.lineTo(cx, top + 0.86 * ph);
    collar.closeSubpath();
    fillPath(p, collar, argb(0xFFF6D58A));
    p.setPen(QPen(argb(seam), 0.03 * pw));
    p.drawLine(QPointF(cx, top + 0.86 * ph), QPointF(cx, panel.bottom()));
    p.setPen(Qt::NoPen);
    p.setBrush(argb(0xFFE5B98F));
    p.drawRect(QRectF(cx - 0.05 * ph, top + 0.62 * ph - 0.07 * pw, 0.1 * ph, 0.14 * pw));
    // Rank 12's hair has to come before the face, which is painted over its middle; the other
    // parts that depend on the rank lie on top of the face and follow later.
    if (rank == 12) {
        p.setBrush(argb(0xFF4A3026));
        p.drawRoundedRect(QRectF(c.x() - 1.45 * W, c.y() + 0.45 * W - 1.25 * W, 2.9 * W, 2.5 * W), 1.1 * W, 1.1 * W);
    }
    fillCircle(p, c, W, argb(0xFFF3CFA8));
    fillCircle(p, c + QPointF(-0.36 * W, -0.02 * W), 0.1 * W, argb(0xFF2B2230));
    fillCircle(p, c + QPointF(0.36 * W, -0.02 * W), 0.1 * W, argb(0xFF2B2230));
    strokeArc(p, QRectF(c.x() - 0.2 * W, c.y() + 0.28 * W - 0.35 * W, 0.4 * W, 0.7 * W), 0.3, kPi - 0.6,
              argb(0xFFB4534B), 0.1 * W);
    if (rank == 13) {
        QPainterPath beard;
        beard.moveTo(cx - 0.92 * W, c.y() + 0.2 * W);
        beard.quadTo(QPointF(cx - 0.7 * W, c.y() + 1.55 * W), QPointF(cx, c.y() + 1.6 * W));
        beard.quadTo(QPointF(cx + 0.7 * W, c.y() + 1.55 * W), QPointF(cx + 0.92 * W, c.y() + 0.2 * W));
        // The last two curves run back above the lower edge, so the beard is a band around the
        // chin and leaves the mouth free.
        beard.quadTo(QPointF(cx + 0.5 * W, c.y() + 0.75 * W), QPointF(cx, c.y() + 0.62 * W));
        beard.quadTo(QPointF(cx - 0.5 * W, c.y() + 0.75 * W), QPointF(cx - 0.92 * W, c.y() + 0.2 * W));
        beard.closeSubpath();
        fillPath(p, beard, argb(0xFF6B4A3A));
        const double y0 = c.y() - 0.7 * W;
        // The seven corners run from the left base to the right base; the odd ones are the three
        // tips, which get the suit-coloured balls below.
        const std::array<QPointF, 7> crown{QPointF(cx - W, y0),          QPointF(cx - 1.08 * W, y0 - 1.05 * W),
                                           QPointF(cx - 0.5 * W, y0 - 0.55 * W), QPointF(cx, y0 - 1.25 * W),
                                           QPointF(cx + 0.5 * W, y0 - 0.55 * W), QPointF(cx + 1.08 * W, y0 - 1.05 * W),
                                           QPointF(cx + W, y0)};
        p.setBrush(argb(kGold));
        // Filled without an outline because fillPath, called for the beard, has left the painter
        // with no pen.
        p.drawPolygon(crown.data(), int(crown.size()));
        for (const std::size_t tip : {1u, 3u, 5u}) fillCircle(p, crown[tip], 0.14 * W, argb(suitColor));
    } else if (rank == 12) {
        strokeArc(p, QRectF(c.x() - 0.65 * W, c.y() - 0.55 * W - 1.05 * W, 1.3 * W, 2.1 * W), 1.08 * kPi, 0.84 * kPi,
                  argb(kGold), 0.26 * W);
        fillCircle(p, QPointF(cx - 0.55 * W, c.y() - 1.12 * W), 0.14 * W, argb(0xFFF6D58A));
        fillCircle(p, QPointF(cx + 0.55 * W, c.y() - 1.12 * W), 0.14 * W, argb(0xFFF6D58A));
        fillCircle(p, QPointF(cx, c.y() - 1.28 * W), 0.2 * W, argb(suitColor));
        // Five beads 0.07 * pw apart; k * k lowers the outer two by 0.032 * ph, so the row bends
        // down towards its ends.
        for (int k = -2; k <= 2; ++k)
            fillCircle(p, QPointF(cx + 0.07 * k * pw, top + 0.71 * ph + 0.008 * k * k * ph), 0.022 * pw, argb(0xFFF6D58A));
    } else {
        // paintFace calls this for ranks 11 to 13 only, so what remains here is 11.
        QPainterPath cap;
        cap.moveTo(cx - 1.15 * W, c.y() - 0.35 * W);
        cap.quadTo(QPointF(cx - 0.9 * W, c.y() - 1.55 * W), QPointF(cx + 0.2 * W, c.y() - 1.3 * W));
        cap.quadTo(QPointF(cx + 1.2 * W, c.y() - 1.1 * W), QPointF(cx + 1.15 * W, c.y() - 0.35 * W));
        cap.closeSubpath();
        fillPath(p, cap, argb(robe));
        p.setPen(QPen(argb(kGold), 0.2 * W, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(cx - 1.3 * W, c.y() - 0.38 * W), QPointF(cx + 1.3 * W, c.y() - 0.38 * W));
        QPainterPath feather;
        feather.moveTo(cx + 0.5 * W, c.y() - 1.2 * W);
        feather.quadTo(QPointF(cx + 1.9 * W, c.y() - 2.4 * W), QPointF(cx + 2.3 * W, c.y() - W));
        feather.quadTo(QPointF(cx + 1.5 * W, c.y() - 1.5 * W), QPointF(cx + 0.5 * W, c.y() - 1.2 * W));
        fillPath(p, feather, argb(kGold));
    }
    p.restore();
    // Drawn after the restore, so the border keeps its full width and covers the clipped edges of
    // the figure.
    strokePath(p, panelPath, argb(kGold), std::max(0.022 * w, 1.0));
    const double pip = 0.12 * w;
    const QRectF pipBox(panel.right() - 0.035 * w - pip, panel.top() + 0.035 * w, pip, pip);
    fillPath(p, ddzSuitPath(suit, pipBox), argb(suitColor));
}

void Face::paintFace(int id)
{
    const QPainterPath outline = ddzCardOutline(r);
    QLinearGradient cream(r.topLeft(), r.bottomLeft());
    cream.setColorAt(0, argb(0xFFFFFEFB));
    cream.setColorAt(1, argb(0xFFF4EFE4));
    fillPath(p, outline, cream);
    const QRectF edge = r.adjusted(0.5, 0.5, -0.5, -0.5);
    // Rectangle and radius both shrink by 0.5, so the edge line runs parallel to the card's
    // outline.
    QPainterPath edgePath;
    edgePath.addRoundedRect(edge, std::max(0.0, 0.09 * w - 0.5), std::max(0.0, 0.09 * w - 0.5));
    strokePath(p, edgePath, argb(0xFFCDC3B0), std::max(0.012 * w, 0.8));
    // The jokers leave here, as the rank and suit arithmetic below holds only for suited ids.
    if (id == kDdzSmallJokerId || id == kDdzBigJokerId) {
        paintJoker(id == kDdzBigJokerId);
        return;
    }
    const QRgb colour = ddzSuitColor(id);
    const int rank = ddzFaceRank(id);
    const int suit = id & 3;
    const QString label = QString::fromStdString(ddzRankLabel(rank));
    // "10" is the one label with two characters on a suited card. It is set smaller and tighter so
    // that it fits the same corner column: at a width of 100, size 27 with -2.5 spacing in place
    // of 31.
    const bool ten = label.size() == 2;
    const DdzCardLabel corner = text(label, colour, ten ? 0.27 * w : 0.31 * w, ten ? -0.025 * w : 0);
    const double cx = r.left() + 0.165 * w;
    drawLabel(corner, QPointF(cx - corner.size.width() / 2, r.top() + 0.07 * w));
    const double pip = 0.19 * w;
    // The pip hangs below the label's measured height, so a taller font pushes it down and does
    // not overlap it.
    const QPointF pipCentre(cx, r.top() + 0.07 * w + corner.size.height() + 0.62 * pip);
    fillPath(p, ddzSuitPath(suit, QRectF(pipCentre.x() - pip / 2, pipCentre.y() - pip / 2, pip, pip)), argb(colour));
    if (rank >= 11 && rank <= 13) {
        paintCourt(rank, suit, colour);
        return;
    }
    const QPointF c(r.left() + 0.6 * w, r.top() + 0.62 * h);
    // The single large suit mark is 0.5 * w high on an ace and 0.42 * w on the other ranks that
    // get this far.
    const double l = rank == 14 ? 0.5 * w : 0.42 * w;
    if (rank == 14) {
        fillCircle(p, c, 0.78 * l, withOpacity(0xFFF6D58A, 0.35));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(argb(kGold), 0.02 * w));
        p.drawEllipse(c, 0.78 * l, 0.78 * l);
    }
    const QRectF box(c.x() - 0.525 * l, c.y() - 0.5 * l, 1.05 * l, l);
    QLinearGradient shade(box.topLeft(), box.bottomRight());
    shade.setColorAt(0, towardWhite(colour, 0.22));
    shade.setColorAt(1, argb(colour));
    fillPath(p, ddzSuitPath(suit, box), shade);
    // Rank 15 is the two; the star tells it apart from the other plain cards.
    if (rank == 15) star(QPointF(r.left() + 0.83 * w, r.top() + 0.3 * h), kGold, 0.07 * w);
}

void paintCard(QPainter& painter, const QRectF& rect, int id, const QString& family, DdzCardLook look, DdzCardArt* art)
{
    const double w = rect.width();
    // Written as a negated test so that a width or height that is not a number is turned away
    // along with zero and negative ones.
    if (!(w > 0) || !(rect.height() > 0)) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = ddzCardOutline(rect);
    // The shadow goes first, moved left and down, so the card covers all but its rim.
    if (look.shadow)
        paintSoftShadow(painter, rect.translated(-0.02 * w, 0.025 * w), 0.09 * w, 0.035 * w, 0x40000000);
    Face face(painter, rect, family, art);
    // The back does not use the id, which lets the art keep one back for all cards.
    if (!look.faceUp) face.paintBack(outline);
    else face.paintFace(id);
    painter.restore();
}

} // namespace

int ddzFaceRank(int id)
{
    if (id == kDdzSmallJokerId) return 16;
    if (id == kDdzBigJokerId) return 17;
    // Four ids share a rank index. Index 0 is the ace and ranks as 14, index 1 is the two and
    // ranks as 15, and from index 2 on the rank is index + 1: index 10 gives 11, the jack.
    const int index = id >> 2;
    if (index == 0) return 14;
    if (index == 1) return 15;
    return index + 1;
}

QRgb ddzSuitColor(int id)
{
    if (id == kDdzBigJokerId) return kRed;
    // Low bits 2 and 3 are hearts and diamonds. The comparison with the small joker comes first
    // because a joker's low bits name no suit.
    if (id < kDdzSmallJokerId && ((id & 3) == 2 || (id & 3) == 3)) return kRed;
    return kDark;
}

QPainterPath ddzSuitPath(int suit, const QRectF& rect)
{
    // The shapes are written in a unit square, and this stretches them to the rectangle, so a box
    // that is not square distorts the suit.
    const auto at = [&rect](double x, double y) { return QPointF(rect.left() + x * rect.width(), rect.top() + y * rect.height()); };
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    switch (suit) {
    case 3:
        path.moveTo(at(0.5, 0));
        path.quadTo(at(0.68, 0.28), at(0.94, 0.5));
        path.quadTo(at(0.68, 0.72), at(0.5, 1));
        path.quadTo(at(0.32, 0.72), at(0.06, 0.5));
        path.quadTo(at(0.32, 0.28), at(0.5, 0));
        path.closeSubpath();
        break;
    case 2:
        path.moveTo(at(0.5, 0.97));
        path.cubicTo(at(0.36, 0.82), at(0, 0.6), at(0, 0.31));
        path.cubicTo(at(0, 0.11), at(0.15, 0), at(0.29, 0));
        path.cubicTo(at(0.4, 0), at(0.47, 0.07), at(0.5, 0.17));
        path.cubicTo(at(0.53, 0.07), at(0.6, 0), at(0.71, 0));
        path.cubicTo(at(0.85, 0), at(1, 0.11), at(1, 0.31));
        path.cubicTo(at(1, 0.6), at(0.64, 0.82), at(0.5, 0.97));
        path.closeSubpath();
        break;
    case 0:
        path.moveTo(at(0.5, 0));
        path.cubicTo(at(0.64, 0.17), at(1, 0.34), at(1, 0.6));
        path.cubicTo(at(1, 0.78), at(0.86, 0.86), at(0.72, 0.86));
        path.cubicTo(at(0.62, 0.86), at(0.56, 0.81), at(0.53, 0.75));
        path.quadTo(at(0.56, 0.93), at(0.7, 1));
        path.lineTo(at(0.3, 1));
        path.quadTo(at(0.44, 0.93), at(0.47, 0.75));
        path.cubicTo(at(0.44, 0.81), at(0.38, 0.86), at(0.28, 0.86));
        path.cubicTo(at(0.14, 0.86), at(0, 0.78), at(0, 0.6));
        path.cubicTo(at(0, 0.34), at(0.36, 0.17), at(0.5, 0));
        path.closeSubpath();
        break;
    default: {
        // The parts are joined into one outline, so no part's winding cancels another's where they overlap.
        const double rx = 0.235 * rect.width();
        QPainterPath parts;
        for (const QPointF centre : {at(0.5, 0.25), at(0.25, 0.58), at(0.75, 0.58)}) {
            QPainterPath circle;
            circle.addEllipse(centre, rx, rx);
            parts = parts.united(circle);
        }
        // The small rectangle closes the gap between the three circles, and the stem starts inside
        // it, so the union has no hole in the middle.
        QPainterPath middle;
        middle.addRect(QRectF(at(0.38, 0.32), at(0.62, 0.62)));
        QPainterPath stem;
        stem.moveTo(at(0.46, 0.55));
        stem.quadTo(at(0.44, 0.9), at(0.3, 1));
        stem.lineTo(at(0.7, 1));
        stem.quadTo(at(0.56, 0.9), at(0.54, 0.55));
        stem.closeSubpath();
        path = parts.united(middle).united(stem);
        // The assignment above replaced the path together with its fill rule, so the rule is set
        // again.
        path.setFillRule(Qt::WindingFill);
        break;
    }
    }
    return path;
}

QPainterPath ddzCardOutline(const QRectF& rect)
{
    QPainterPath path;
    // The radius of 0.09 of the width is repeated by the shadow, the edge line and the selection
    // ring; change them together or their corners no longer match.
    path.addRoundedRect(rect, 0.09 * rect.width(), 0.09 * rect.width());
    return path;
}

QString ddzCardName(int id)
{
    if (id == kDdzSmallJokerId) return QStringLiteral("Small joker");
    if (id == kDdzBigJokerId) return QStringLiteral("Big joker");
    // Indexed by the rank itself; the three empty entries fill the places below rank 3.
    static constexpr std::array<const char*, 16> ranks{"", "", "", "Three", "Four", "Five", "Six", "Seven", "Eight",
                                                       "Nine", "Ten", "Jack", "Queen", "King", "Ace", "Two"};
    static constexpr std::array<const char*, 4> suits{"spades", "clubs", "hearts", "diamonds"};
    const int rank = ddzFaceRank(id);
    // This has to stand before the lookup, since a rank outside the table would read past its
    // ends. Such an id gets an empty name.
    if (id < 0 || rank < 3 || rank > 15) return {};
    return QStringLiteral("%1 of %2").arg(QLatin1String(ranks[std::size_t(rank)]), QLatin1String(suits[std::size_t(id & 3)]));
}

const DdzCardLabel& DdzCardArt::label(const QString& text, QRgb color, const QString& family, double size, double spacing)
{
    const QString key = labelKey(text, color, family, size, spacing);
    if (const auto found = labels_.find(key); found != labels_.end()) return found->second;
    // The store is emptied as a whole once it has grown past the limit, which ends all references
    // given out before. It happens ahead of the insertion, so the reference returned now is good.
    if (int(labels_.size()) > kLabelLimit) labels_.clear();
    return labels_.emplace(key, layOut(text, color, family, size, spacing)).first->second;
}

const QPicture& DdzCardArt::face(int id, QSizeF size, const QString& family, bool faceUp, bool shadow)
{
    // All backs share the id -1, so they are recorded once per size, shadow and font family. Sizes
    // count to two decimals.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                            .arg(faceUp ? id : -1)
                            .arg(int(shadow))
                            .arg(size.width(), 0, 'f', 2)
                            .arg(size.height(), 0, 'f', 2)
                            .arg(family)
                            .arg(int(faceUp));
    // Recorded at the origin, so one picture can be replayed anywhere after a translation. Passing
    // this lets the labels come from the label store.
    return faces_.picture(key, [&](QPainter& painter) {
        paintCard(painter, QRectF(QPointF(0, 0), size), id, family, {faceUp, shadow}, this);
    });
}

const QImage& DdzCardArt::image(int id, QSizeF size, const QString& family, bool faceUp, bool shadow, double ratio, double bleed)
{
    // Size, density and bleed are left out because kept() adds them to the key.
    const QString key = QStringLiteral("%1|%2|%3")
                            .arg(faceUp ? id : -1)
                            .arg(int(shadow))
                            .arg(family);
    return kept(key, size, ratio, bleed, [&](QPainter& painter, const QRectF&) {
        // Replays the recorded picture, so an image for a new density does not build the card's
        // paths again.
        painter.drawPicture(QPointF(0, 0), face(id, size, family, faceUp, shadow));
    });
}

// Returns the stored image for the key, or paints, stores and returns a new one. The art string
// must name everything that paint depends on apart from size, density and bleed, or a wrong image
// would be reused.
const QImage& DdzCardArt::kept(const QString& art, QSizeF size, double ratio, double bleed, const ArtPainter& paint)
{
    const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(art)
                            .arg(size.width(), 0, 'f', 2)
                            .arg(size.height(), 0, 'f', 2)
                            .arg(ratio, 0, 'f', 2)
                            .arg(bleed, 0, 'f', 2);
    if (const auto found = rasterIndex_.find(key); found != rasterIndex_.end()) {
        // The list runs from the latest used to the oldest. splice moves the node without
        // invalidating iterators, so the index needs no update.
        rasters_.splice(rasters_.begin(), rasters_, found->second);
        return rasters_.front().image;
    }
    // The bleed is added on both sides before scaling, and the extra pixel makes up for rounding
    // down. A 60 by 84 card with bleed 6 at ratio 2 gives 145 by 193 pixels.
    QImage image((QSizeF(size.width() + 2 * bleed, size.height() + 2 * bleed) * ratio).toSize() + QSize(1, 1),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage has undefined pixels, so it must be cleared before anything translucent is
    // painted on it.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is moved into the list.
        QPainter painter(&image);
        painter.translate(bleed, bleed);
        paint(painter, QRectF(QPointF(0, 0), size));
    }
    // Counted before the move, after which this variable no longer holds the pixels.
    imageBytes_ += image.sizeInBytes();
    rasters_.push_front({key, std::move(image)});
    rasterIndex_[key] = rasters_.begin();
    // Drops the least recently used images until the budget is met. The newest always stays, even
    // when it exceeds the budget alone, because the reference returned below points to it.
    while (imageBytes_ > kImageBudget && rasters_.size() > 1) {
        imageBytes_ -= rasters_.back().image.sizeInBytes();
        // The index entry goes first, as its key is read from the node that pop_back destroys.
        rasterIndex_.erase(rasters_.back().key);
        rasters_.pop_back();
    }
    return rasters_.front().image;
}

namespace {

// The density a card's image is kept at under the painter: the one it paints at, pixel for pixel; under
// a scale or turn (a card in flight) the one the transform reaches, to the next half step.
double keptRatio(const QPainter& painter)
{
    const double density = veradPixelRatio(painter);
    // Rounding up to halves lets a growing or turning card reuse a few images and not make one per
    // frame: a density of 2.1 uses the image for 2.5.
    return painter.worldTransform().type() > QTransform::TxTranslate ? std::ceil(density * 2) / 2 : density;
}

// A kept image drawn at the rectangle's corner less the bleed, smoothly under a scale or turn.
void drawKept(QPainter& painter, const QRectF& rect, const QImage& image, double bleed)
{
    if (painter.worldTransform().type() <= QTransform::TxTranslate) {
        painter.drawImage(rect.topLeft() - QPointF(bleed, bleed), image);
        return;
    }
    // The image's rim is its clear bleed: its turned edges need no antialiasing, which would hand each
    // copy's rows to the raster engine's threads.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawImage(rect.topLeft() - QPointF(bleed, bleed), image);
    painter.restore();
}

// Eight times 1024 * 1024 bytes; at four bytes a pixel that is a square of about 1448 pixels a
// side.
constexpr double kMaxKeptBytes = 8'388'608;

} // namespace

void DdzCardArt::paintKept(QPainter& painter, const QRectF& rect, const QString& key, double bleed, const ArtPainter& paint)
{
    if (!(rect.width() > 0) || !(rect.height() > 0)) return;
    const double ratio = keptRatio(painter);
    // Too large to keep, so it is painted directly. The callback gets a rectangle at the origin
    // here as well, so it need not know which way it was called.
    if ((rect.width() + 2 * bleed) * ratio * (rect.height() + 2 * bleed) * ratio * 4 > kMaxKeptBytes) {
        painter.save();
        painter.translate(rect.topLeft());
        paint(painter, QRectF(QPointF(0, 0), rect.size()));
        painter.restore();
        return;
    }
    drawKept(painter, rect, kept(key, rect.size(), ratio, bleed, paint), bleed);
}

void paintDdzCard(QPainter& painter, const QRectF& rect, int id, const QString& fontFamily, DdzCardLook look, DdzCardArt* art)
{
    if (!art) {
        paintCard(painter, rect, id, fontFamily, look, nullptr);
        return;
    }
    if (!(rect.width() > 0) || !(rect.height() > 0)) return;
    const double ratio = keptRatio(painter);
    // A card too large for an image still saves the work of building its paths, as the recorded
    // picture is replayed at the rectangle's corner.
    if (rect.width() * ratio * rect.height() * ratio * 4 > kMaxKeptBytes) {
        const QPicture& picture = art->face(id, rect.size(), fontFamily, look.faceUp, look.shadow);
        painter.save();
        painter.translate(rect.topLeft());
        painter.drawPicture(QPointF(0, 0), picture);
        painter.restore();
        return;
    }
    // The shadow reaches furthest downwards: 0.025 for its offset and 1.5 * 0.035 for its spread
    // make 0.0775 of the width, so 0.08 rounded up and one more holds it. At a width of 100 that
    // is 9. Without a shadow, 1 is left for the smoothed edge.
    const double bleed = look.shadow ? std::ceil(0.08 * rect.width()) + 1 : 1;
    drawKept(painter, rect, art->image(id, rect.size(), fontFamily, look.faceUp, look.shadow, ratio, bleed), bleed);
}

void DdzCardPainter::paint(QPainter& painter, QSizeF size, DdzCardArt* art) const
{
    const QRectF rect(QPointF(0, 0), size);
    // The kept card knows nothing of tint and ring. They are painted over it each time, so
    // selecting a card needs no further image.
    paintDdzCard(painter, rect, id, fontFamily, {faceUp, shadow}, art);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = 0.09 * size.width();
    if (tint) fillPath(painter, ddzCardOutline(rect), QColor::fromRgba(*tint));
    if (ring) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor::fromRgba(*ring), kRingWidth));
        painter.drawRoundedRect(rect.adjusted(kRingInset, kRingInset, -kRingInset, -kRingInset), radius, radius);
    }
    painter.restore();
}

} // namespace kavo::cards

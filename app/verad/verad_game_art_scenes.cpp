// The sixteen cover scenes, each a fixed small picture in the 120 × 76 design box built from the canvas's
// shapes, later layers over earlier ones. Path texts are used exactly as the design writes them.
#include "verad/verad_game_art_canvas.h"

#include "verad/verad_blur.h"
#include "verad/verad_color.h"
#include "verad/verad_glyph_path.h"
#include "verad/verad_glyphs.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>
#include <vector>

namespace kavo {
namespace {

// Each scene is a free function that receives the canvas and places its shapes at fixed design-box
// coordinates; VeradArtCanvas::draw() picks the one to run. Scenes keep no state between calls,
// apart from the table of parsed path texts they share. Colours are mostly literals, while the
// canvas supplies the ink and the dark flag to those scenes that adapt to the cover. Where a scene
// needs clipping or its own blur it takes the canvas's painter and has to leave it as it found it.
constexpr QRgb kSceneWhite = 0xFFFFFFFF;
constexpr QRgb kSceneBlack = 0xFF000000;

QRgb sceneWhite(double alpha) { return veradWithAlpha(kSceneWhite, alpha); }
QRgb sceneBlack(double alpha) { return veradWithAlpha(kSceneBlack, alpha); }

const QPainterPath& path(const char* data)
{
    // Every text is a fixed literal; parsed once each.
    static QHash<const char*, QPainterPath> parsed;
    auto it = parsed.find(data);
    if (it == parsed.end()) it = parsed.insert(data, veradSvgPath(QString::fromLatin1(data)));
    // The reference points into the table, and a later insertion may move its entries: finish
    // using one result before calling path() with another text.
    return *it;
}

// Takes edges, not a width and height: ltrb(12, 3, 108, 72) is 96 wide and 69 high.
QRectF ltrb(double l, double t, double r, double b) { return QRectF(QPointF(l, t), QPointF(r, b)); }

void stones(const VeradArtCanvas& a)
{
    a.board(ltrb(12, 3, 108, 72));
    // Every stone below sits on a crossing of these lines, so moving a line means moving its
    // stones too.
    a.grid({20, 40, 60, 80, 100}, {10, 29, 48, 66});
    a.stone(40, 29, true, 7.4);
    a.stone(60, 48, true, 7.4);
    a.stone(80, 66, true, 7.4);
    a.stone(60, 29, false, 7.4);
    a.stone(80, 48, false, 7.4);
}

void go(const VeradArtCanvas& a)
{
    a.board(ltrb(16, 4, 104, 71));
    // Lines are 18 apart across, so neighbouring stones of the default radius 8 keep a gap of 2.
    a.grid({24, 42, 60, 78, 96}, {12, 30, 48, 64});
    a.stone(42, 30, true);
    a.stone(60, 30, false);
    a.stone(60, 48, true);
    a.stone(78, 48, false);
    a.stone(78, 30, true);
}

void chess(const VeradArtCanvas& a)
{
    a.squares();
    const QPainterPath& pawn = path("M60 22a6 6 0 0 1 3.5 10.9L67 52H53l3.5-19.1A6 6 0 0 1 60 22zM50 52h20v6H50z");
    const QRectF b = pawn.boundingRect();
    a.shadow(pawn, 0.4, 2.4, 2.2);
    // Built by hand because linear() runs only from top to bottom, while the pawn is shaded from
    // left to right to look round.
    QLinearGradient body(QPointF(b.left(), b.center().y()), QPointF(b.right(), b.center().y()));
    body.setColorAt(0, QColor::fromRgba(0xFF5B5F6C));
    body.setColorAt(0.45, QColor::fromRgba(0xFF23252D));
    body.setColorAt(1, QColor::fromRgba(0xFF0F1014));
    a.fill(pawn, QBrush(body));
    QPainter& p = a.painter();
    p.save();
    // The highlight is a plain oval, about 6 by 27 units, wider than the pawn's neck on the left;
    // the clip trims it to the silhouette.
    p.setClipPath(pawn, Qt::IntersectClip);
    const QRectF oval(b.left() + 2.2, b.top() + 1.5, 0.3 * b.width(), 0.75 * b.height());
    veradPaintBlurred(p, oval.adjusted(-5, -5, 5, 5), 1.6, [&](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.setPen(Qt::NoPen);
        q.setBrush(QColor::fromRgba(sceneWhite(0.38)));
        q.drawEllipse(oval);
    });
    p.restore();
    // The pawn is nearly black, so on dark covers an ink outline sets it off from its
    // surroundings.
    if (a.dark()) a.stroke(pawn, veradWithAlpha(a.ink(), 0.6), 1);
}

void xiangqi(const VeradArtCanvas& a)
{
    // The two pieces overlap: their centres are about 38.5 apart while the radii add up to 42. The
    // smaller one is drawn second and so lies in front.
    a.piece(QStringLiteral("帥"), 0xFFB91C1C, 46, 36, 24, 22);
    a.piece(QStringLiteral("將"), 0xFF14151A, 84, 42, 18, 17);
}

void draughts(const VeradArtCanvas& a)
{
    a.squares();
    // Centres match the cells laid out by squares(): the cell at (24, 46) has its centre at (33,
    // 55). Radius 7 leaves 2 units to each side of the cell.
    a.stone(33, 55, true, 7);
    a.stone(69, 55, true, 7);
    a.sphere(QPointF(51, 19), 0xFFE0423A, 7);
    a.sphere(QPointF(87, 37), 0xFFE0423A, 7);
}

void reversi(const VeradArtCanvas& a)
{
    a.slab(ltrb(16, 3, 104, 72), 6, 0xFF3FAF73, 0xFF1E7A4B, 3.6);
    // Drawn here and not with grid(), whose line colour is a fixed brown meant for wood. The cells
    // are 18 units, so discs sit 9 units in from the lines, the first column at 33 and the first
    // row at 19.
    QPainterPath lines;
    for (double x : {24, 42, 60, 78, 96}) {
        lines.moveTo(x, 10);
        lines.lineTo(x, 64);
    }
    for (double y : {10, 28, 46, 64}) {
        lines.moveTo(24, y);
        lines.lineTo(96, y);
    }
    a.stroke(lines, sceneBlack(0.28), 1);
    a.stone(51, 19, true, 7);
    a.stone(69, 19, false, 7);
    a.stone(51, 37, false, 7);
    a.stone(69, 37, true, 7);
    a.stone(33, 37, true, 7);
    a.stone(51, 55, true, 7);
    a.stone(87, 55, false, 7);
}

void connect(const VeradArtCanvas& a)
{
    constexpr QRgb blue = 0xFF2F6FE4;
    a.slab(ltrb(26, 8, 94, 66), 9, veradArtLight(blue, 0.18), veradArtDeep(blue, 0.22), 4);
    // Row 2 is the bottom one. It is full, and the two discs of row 1 rest on it. Zero means an
    // empty hole, which works as a marker because the disc colours are opaque and therefore never
    // zero.
    const auto discAt = [](int column, int row) -> QRgb {
        if (row == 2 && (column == 0 || column == 2)) return 0xFFE11D48;
        if (row == 2 && (column == 1 || column == 3)) return 0xFFF59E0B;
        if (row == 1 && column == 1) return 0xFFF59E0B;
        if (row == 1 && column == 2) return 0xFFE11D48;
        return 0;
    };
    const double xs[] = {38, 52, 66, 80};
    const double ys[] = {22, 37, 52};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 3; ++row) {
            const QPointF c(xs[column], ys[row]);
            // The gradient's centre lies 3.36 above the hole's, so the upper part is darkest and
            // the hole looks sunk into the board.
            QRadialGradient hole(c - QPointF(0, 0.6 * 5.6), 0.5 * 11.2);
            hole.setColorAt(0, QColor::fromRgba(veradArtDeep(blue, 0.55)));
            hole.setColorAt(1, QColor::fromRgba(veradArtDeep(blue, 0.3)));
            a.fill(veradArtCircle(c, 5.6), QBrush(hole));
            // A disc of radius 5 in a hole of 5.6 leaves a thin dark ring around it.
            if (const QRgb disc = discAt(column, row)) a.sphere(c, disc, 5);
        }
}

void hex(const VeradArtCanvas& a)
{
    // Spacing for hexagons of radius 9 standing on a point: columns are 9√3, about 15.59, apart,
    // and each row drops 13.5 and shifts half a column to the right. The cells are drawn with
    // radius 8.3, which leaves a gap of about 1.2 between them.
    const double step = 9 * std::sqrt(3.0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
            const QPointF c(30 + j * step + i * step / 2, 20 + i * 13.5);
            QPolygonF corners;
            for (int k = 0; k < 6; ++k) {
                // Starting at 30° puts corners straight above and below the centre, as this row
                // spacing requires.
                const double angle = (30 + 60 * k) * M_PI / 180;
                corners << c + QPointF(8.3 * std::cos(angle), 8.3 * std::sin(angle));
            }
            QPainterPath cell;
            cell.addPolygon(corners);
            cell.closeSubpath();
            a.shadow(cell, 0.18, 1.4, 1.4);
            a.fill(cell, VeradArtCanvas::linear(cell.boundingRect(), {0xFFFFF6E6, 0xFFF0D7AD}));
            a.stroke(cell, veradWithAlpha(0xFFB98A45, 0.55), 0.9);
            if ((i == 0 && j == 1) || (i == 1 && j == 2)) a.sphere(c, 0xFFE0423A, 5.4);
            if ((i == 1 && j == 1) || (i == 2 && j == 2)) a.sphere(c, 0xFF2F6FE4, 5.4);
        }
}

void marbles(const VeradArtCanvas& a)
{
    a.slab(ltrb(14, 10, 110, 66), 14, 0xFFF7DDA8, 0xFFDDA85E, 3);
    // Each entry is a row's height and the centres in it. The rows grow from one marble to four,
    // 12 apart across and 11 down, so marbles of radius 5 do not touch.
    const std::pair<double, std::vector<double>> red[] = {
        {20, {42}}, {31, {36, 48}}, {42, {30, 42, 54}}, {53, {24, 36, 48, 60}}};
    for (const auto& [y, xs] : red)
        for (double x : xs) a.sphere(QPointF(x, y), 0xFFE11D48, 5);
    // The same triangle upside down, set 3 units lower and centred on 84 instead of 42.
    const std::pair<double, std::vector<double>> violet[] = {
        {23, {66, 78, 90, 102}}, {34, {72, 84, 96}}, {45, {78, 90}}, {56, {84}}};
    for (const auto& [y, xs] : violet)
        for (double x : xs) a.sphere(QPointF(x, y), 0xFF4F46E5, 5);
}

void cards(const VeradArtCanvas& a)
{
    // Letter and suit are drawn inside the rotation so that they tilt with the card. The second
    // card reaches over the first, so the order of the two blocks decides which is in front.
    a.rotated(QPointF(48, 40), -10, [&] {
        a.card(ltrb(30, 12, 66, 64), 6);
        a.text(QStringLiteral("A"), QPointF(40, 32), 0xFF14151A, 16, false);
        a.fill(path("M48 40c-4 4-7 6-7 9a3 3 0 0 0 6 1l-1 4h4l-1-4a3 3 0 0 0 6-1c0-3-3-5-7-9z"), 0xFF14151A);
    });
    a.rotated(QPointF(72, 40), 10, [&] {
        a.card(ltrb(54, 12, 90, 64), 6);
        a.text(QStringLiteral("K"), QPointF(64, 32), 0xFFBE185D, 16, false);
        // The diamond is filled before path() is called again for its highlight, so the reference
        // is still good when used.
        const QPainterPath& diamond = path("M72 42l5 6-5 6-5-6z");
        a.fill(diamond, VeradArtCanvas::linear(diamond.boundingRect(), {veradArtLight(0xFFE11D48, 0.25), 0xFFBE185D}));
        a.fill(path("M72 42l2.4 2.9-2.4.6-2.4-.6z"), sceneWhite(0.45));
    });
}

void fan(const VeradArtCanvas& a)
{
    // A pivot near the cards' lower edge makes them spread at the top and stay together at the
    // bottom. The cards go down from left to right, each over the one before.
    const QPointF pivot(58, 60);
    a.rotated(pivot, -18, [&] { a.card(ltrb(42, 14, 74, 60), 5); });
    a.card(ltrb(44, 12, 76, 58), 5);
    a.rotated(pivot, 18, [&] { a.card(ltrb(42, 14, 74, 60), 5); });
    // Drawn last and outside any rotation, so the heart stays upright above all three cards, on
    // the middle card's axis at x = 60.
    const QPainterPath& heart = path("M60 41c-6-4-8-7-8-10a4 4 0 0 1 8-1.5 4 4 0 0 1 8 1.5c0 3-2 6-8 10z");
    a.fill(heart, VeradArtCanvas::linear(heart.boundingRect(), {veradArtLight(0xFFE11D48, 0.3), 0xFFB91C1C}));
    QPainterPath shine;
    shine.addEllipse(ltrb(54, 28.5, 58, 31.1));
    a.fill(shine, sceneWhite(0.55));
}

void mahjong(const VeradArtCanvas& a)
{
    // Three tiles of 26 × 40 with gaps of 3. The marks below are centred on them at x = 31, 60 and
    // 89.
    a.tile(ltrb(18, 14, 44, 54));
    a.tile(ltrb(47, 14, 73, 54));
    a.tile(ltrb(76, 14, 102, 54));
    a.text(QStringLiteral("中"), QPointF(31, 40), 0xFFB91C1C, 17, true, true);
    a.text(QStringLiteral("發"), QPointF(60, 40), 0xFF15803D, 17, true, true);
    a.stroke(veradArtRRect(ltrb(82, 21, 96, 47), 2), 0xFF1D4ED8, 2);
}

void gems(const VeradArtCanvas& a)
{
    // A gem reaches 11 units each way, so with columns 22 apart neighbours meet point to point, at
    // x = 49 and 71; rows 25 apart leave a gap of 3.
    a.gem(38, 26, 0xFFE11D48);
    a.gem(60, 26, 0xFFF59E0B);
    a.gem(82, 26, 0xFFE11D48);
    a.gem(38, 51, 0xFF4F46E5);
    a.gem(60, 51, 0xFF16A34A);
    a.gem(82, 51, 0xFF4F46E5);
}

void ludo(const VeradArtCanvas& a)
{
    a.slab(ltrb(28, 6, 92, 70), 8, kSceneWhite, 0xFFE6E8EF, 3.4);
    // Four squares of 28 that meet at (60, 38), leaving a 4-unit border of the slab around them.
    // The pawn afterwards stands over that meeting point.
    const std::pair<QPointF, QRgb> homes[] = {
        {{32, 10}, 0xFFE11D48}, {{60, 10}, 0xFF16A34A}, {{32, 38}, 0xFF1D4ED8}, {{60, 38}, 0xFFF59E0B}};
    for (const auto& [corner, color] : homes) {
        const QRectF square(corner, QSizeF(28, 28));
        a.fill(veradArtRRect(square, 6), VeradArtCanvas::linear(square, {veradArtLight(color, 0.2), veradArtDeep(color, 0.12)}));
        a.fill(veradArtCircle(square.center(), 7.5), sceneWhite(0.85));
    }
    const QPainterPath& pawn = path("M60 26a5 5 0 0 1 3 9l4 11H53l4-11a5 5 0 0 1 3-9z");
    a.shadow(pawn, 0.38, 2, 2);
    a.fill(pawn, VeradArtCanvas::linear(pawn.boundingRect(), {0xFF6B6F7C, 0xFF1B1D24}));
    QPainterPath shine;
    shine.addEllipse(ltrb(57, 28, 60, 31.6));
    a.fill(shine, sceneWhite(0.6));
}

void puzzle(const VeradArtCanvas& a)
{
    const QPainterPath& piece =
        path("M40 20h12a6 6 0 1 1 12 0h12v12a6 6 0 1 0 0 12v12H64a6 6 0 1 0-12 0H40V44a6 6 0 1 1 0-12z");
    const QRgb ink = a.ink();
    const QRgb b = veradArtLight(ink, 0.25);
    a.shadow(piece, 0.3, 3, 3.2);
    // The same outline 2.6 lower in a darker ink gives the piece its thickness; the face then
    // covers all but the lower edges.
    a.fill(piece.translated(0, 2.6), veradArtDeep(ink, 0.25));
    a.fill(piece, VeradArtCanvas::linear(piece.boundingRect(), {veradArtLight(b, 0.35), b, veradArtDeep(ink, 0.05)}, {0, 0.5, 1}));
    QPainter& p = a.painter();
    p.save();
    // With the clip set, shifted copies of the outline work as a bevel. The dark one, moved down
    // and right, shows along the upper left edges inside the piece; the light one, moved the other
    // way, shows mainly along the lower right.
    p.setClipPath(piece, Qt::IntersectClip);
    a.stroke(piece.translated(1.2, 1.4), veradWithAlpha(veradArtDeep(ink, 0.2), 0.35), 2.2);
    a.stroke(piece.translated(-0.6, -0.8), sceneWhite(0.55), 1.6);
    QPainterPath gloss;
    gloss.addRect(ltrb(30, 8, 90, 34));
    // The gradient is fully clear at the rectangle's lower edge, so the gloss ends without a
    // visible line across the piece.
    a.fill(gloss, VeradArtCanvas::linear(ltrb(30, 8, 90, 34), {sceneWhite(0.35), sceneWhite(0)}));
    p.restore();
}

// The design's icon-font glyph is not shipped; the games line glyph stands in, in the same 54-unit box
// with the same two paints.
void generic(const VeradArtCanvas& a)
{
    const QRectF box = ltrb(33, 11, 87, 65);
    QPainterPathStroker stroker;
    stroker.setWidth(veradGlyphWeight(VeradGlyph::games));
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath& outline = veradGlyphOutline(VeradGlyph::games);
    // The stroke is made in the glyph's own units, before scaling, so its width grows along with
    // the shape.
    QPainterPath shape = stroker.createStroke(outline).united(veradGlyphBody(VeradGlyph::games));
    // Points are scaled first and then moved: 54 / 24 is 2.25, so (24, 24) lands on the box's
    // lower right corner (87, 65).
    shape = (QTransform::fromTranslate(box.left(), box.top()).scale(box.width() / 24, box.height() / 24)).map(shape);
    // With this rule, overlapping parts that run in the same direction add up instead of cutting
    // holes into each other.
    shape.setFillRule(Qt::WindingFill);
    const QRgb ink = a.ink();
    const QPainterPath dropped = shape.translated(0, 3);
    // The canvas's shadow() always uses black; this one is a darkened ink, so it is blurred here
    // directly.
    const QColor shadowColor = QColor::fromRgba(veradWithAlpha(veradArtDeep(ink, 0.5), 0.35));
    veradPaintBlurred(a.painter(), dropped.boundingRect().adjusted(-12, -12, 12, 12), veradBlurSigma(3.5), [&](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.fillPath(dropped, shadowColor);
    });
    a.fill(shape, VeradArtCanvas::linear(box, {veradArtLight(ink, 0.4), ink, veradArtDeep(ink, 0.22)}, {0, 0.45, 1}));
    // A second coat on the same shape: white that fades out at 55% of the box height, about y =
    // 40.7, and stays clear below.
    a.fill(shape, VeradArtCanvas::linear(box, {sceneWhite(0.5), sceneWhite(0)}, {0, 0.55}));
}

} // namespace

void VeradArtCanvas::draw(VeradGameArtKind kind)
{
    using K = VeradGameArtKind;
    // There is no default case, so a compiler that checks enum switches can point out a kind added
    // without a scene. A value outside the enum falls through to the generic picture.
    switch (kind) {
    case K::stones: return stones(*this);
    case K::go: return go(*this);
    case K::chess: return chess(*this);
    case K::xiangqi: return xiangqi(*this);
    case K::draughts: return draughts(*this);
    case K::reversi: return reversi(*this);
    case K::connect: return connect(*this);
    case K::hex: return hex(*this);
    case K::marbles: return marbles(*this);
    case K::cards: return cards(*this);
    case K::fan: return fan(*this);
    case K::mahjong: return mahjong(*this);
    case K::gems: return gems(*this);
    case K::ludo: return ludo(*this);
    case K::puzzle: return puzzle(*this);
    case K::generic: break;
    }
    generic(*this);
}

} // namespace kavo

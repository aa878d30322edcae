// The ludo rules sheet and its diagrams.
#include "games/ludo/ludo_rules_sheet.h"

#include "games/ludo/ludo_board_painter.h"
#include "games/ludo/ludo_dice.h"
#include "games/ludo/ludo_model.h"
#include "games/ludo/ludo_pieces_painter.h"
#include "games/ludo/ludo_plane.h"
#include "games/ludo/ludo_state.h"
#include "games/ludo/ludo_strings.h"
#include "games/ludo/ludo_seat_views.h"
#include "games/shell/board_rules_pages.h"
#include "games/shell/game_registries.h"
#include "games/shell/game_round_face.h"
#include "games/shell/game_rounded_fill.h"
#include "games/shell/game_texts.h"
#include "games/shell/rules_sheet_frame.h"
#include "verad/verad_animation.h"
#include "verad/verad_color.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace kavo::ludo {
namespace {

// Widest a board diagram gets, in pixels. The maximum width, the size hint and the height
// calculation all use it, so a change here also changes how tall the diagrams are.
constexpr double kArtMaxWidth = 420;
// Height of the time page, which shows no board window and so has no aspect ratio to follow.
constexpr int kTimeHeight = 150;

// Gives the centre in cells, not pixels, with the column as x and the row as y: row 6, column 1
// becomes (1.5, 6.5). Callers multiply by the pixels per cell.
QPointF centreOf(LudoCell cell)
{
    return {cell.col + 0.5, cell.row + 0.5};
}

// The list is indexed by the colour number of the pieces and routes, so its order must stay that
// of ludoColourNames.
QStringList coloursOf(const std::string& rule)
{
    QStringList names;
    // A string_view need not end in a null character, so its size is passed along.
    for (std::string_view name : ludoColourNames(rule)) names.append(QString::fromUtf8(name.data(), qsizetype(name.size())));
    return names;
}

// A filled head on the line towards `to`, stopping short of the plane on the target cell.
void arrowHead(QPainter& canvas, QPointF from, QPointF to, QColor colour, double cell)
{
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    // Two points that nearly coincide give no direction, and the division below would blow up.
    if (length < 0.001) return;
    const QPointF u = d / length;
    const QPointF n(-u.y(), u.x());
    // With 40 pixel cells the tip stops 12 pixels before the target's centre, the base lies 13.6
    // pixels further back and the head is 16 pixels wide.
    const QPointF tip = to - 0.3 * cell * u;
    const QPointF base = tip - 0.34 * cell * u;
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(base + 0.2 * cell * n);
    head.lineTo(base - 0.2 * cell * n);
    head.closeSubpath();
    canvas.fillPath(head, colour);
}

// Dashes of `dash` starting every `every` along the path, drawn up to `until` of its length.
void dashed(QPainter& canvas, const QPainterPath& path, QColor colour, double width, double dash, double every, double until)
{
    QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    // `until` may exceed the path, in which case the path's length wins. A value of zero or less
    // draws nothing, as on a hop too short for its arrow.
    const double total = std::min(until, path.length());
    for (double start = 0; start < total; start += every) {
        const double end = std::min(start + dash, total);
        QPainterPath piece;
        // Each dash is made of six short straight pieces, so that it follows a curve instead of
        // cutting across it.
        const int steps = 6;
        for (int i = 0; i <= steps; ++i) {
            const double at = start + (end - start) * i / steps;
            // A curve's percent does not grow evenly with its length, so the length is converted
            // first. Using start / length directly would give dashes of uneven size.
            const QPointF point = path.pointAtPercent(path.percentAtLength(at));
            if (i == 0) piece.moveTo(point);
            else piece.lineTo(point);
        }
        canvas.drawPath(piece);
    }
}

// Draws one route in the colour of its player, with c as the pixels per cell. The style picks the
// form: "path" is one dashed line, "arc" and "line" are separate hops with an arrow each, and any
// other style, such as "dots", marks the cells stepped on.
void paintRoute(QPainter& canvas, const LudoArtRoute& route, const std::string& rule, double c)
{
    const LudoHue& hue = ludoHue(coloursOf(rule).value(route.colour));
    // The starting cell goes in front of the listed cells, so n cells give n segments and the
    // loops below can begin at index 1.
    std::vector<QPointF> points{centreOf(ludoArtCellOf(route.colour, route.from)) * c};
    for (int progress : route.cells) points.push_back(centreOf(ludoArtCellOf(route.colour, progress)) * c);
    if (route.style == "path") {
        QPainterPath line(points.front());
        for (std::size_t i = 1; i < points.size(); ++i) line.lineTo(points[i]);
        // The whole route is dashed as one path. Dashing it cell by cell would restart the pattern
        // at every centre.
        dashed(canvas, line, ludoAlpha(QColor::fromRgba(hue.deep), 0.75), 0.12 * c, 0.28 * c, 0.5 * c, line.length());
        if (points.size() >= 2) arrowHead(canvas, points[points.size() - 2], points.back(), QColor::fromRgba(hue.deep), c);
    } else if (route.style == "arc" || route.style == "line") {
        for (std::size_t i = 1; i < points.size(); ++i) {
            const QPointF a = points[i - 1];
            const QPointF b = points[i];
            const double distance = std::hypot(b.x() - a.x(), b.y() - a.y());
            // An arc of 4 cells puts its control point 0.35 * 4 + 0.3 = 1.7 cells above the
            // midpoint, and the curve itself rises half of that. With a raise of 0 the control
            // point lies on the straight line, so the same code draws "line".
            const double raise = route.style == "arc" ? 0.35 * distance + 0.3 * c : 0;
            const QPointF control = (a + b) / 2 - QPointF(0, raise);
            QPainterPath curve(a);
            curve.quadTo(control, b);
            // The dashes end 0.3 of a cell early, about where the arrow's tip is, so that they
            // don't stick out beyond it.
            dashed(canvas, curve, ludoAlpha(QColor::fromRgba(hue.deep), 0.9), 0.12 * c, 0.2 * c, 0.34 * c, curve.length() - 0.3 * c);
            // The head points from the spot at 90 percent of the curve to its end, which is close
            // to the direction of arrival. Taking it from `a` would tilt the head on an arc.
            arrowHead(canvas, curve.pointAtPercent(curve.percentAtLength(0.9 * curve.length())), b, QColor::fromRgba(hue.deep), c);
        }
    } else {
        canvas.setPen(Qt::NoPen);
        // The starting cell gets no dot, since only the cells after it count as steps. The larger
        // white disc leaves a rim of 0.05 of a cell around the coloured one.
        for (std::size_t i = 1; i < points.size(); ++i) {
            canvas.setBrush(Qt::white);
            canvas.drawEllipse(points[i], 0.16 * c, 0.16 * c);
            canvas.setBrush(QColor::fromRgba(hue.base));
            canvas.drawEllipse(points[i], 0.11 * c, 0.11 * c);
        }
    }
}

// Draws a symbol at a board column and row, which are given directly and not as a piece's
// progress. A kind that matches no branch draws nothing.
void paintMark(QPainter& canvas, const LudoArtMark& mark, double c)
{
    const QPointF at = QPointF(mark.col + 0.5, mark.row + 0.5) * c;
    if (mark.kind == "cross") {
        canvas.setPen(QPen(QColor::fromRgba(0xFFFF3B30), 0.12 * c, Qt::SolidLine, Qt::RoundCap));
        canvas.setBrush(Qt::NoBrush);
        canvas.drawEllipse(at, 0.52 * c, 0.52 * c);
        const double k = 0.27 * c;
        canvas.drawLine(at + QPointF(-k, -k), at + QPointF(k, k));
        canvas.drawLine(at + QPointF(k, -k), at + QPointF(-k, k));
    } else if (mark.kind == "burst") {
        QPainterPath star;
        for (int j = 0; j < 16; ++j) {
            // Sixteen points 22.5 degrees apart, starting straight up. Even ones lie at 0.7 of a
            // cell and odd ones at 0.42, which makes a star of eight spikes.
            const double angle = j * std::numbers::pi / 8 - std::numbers::pi / 2;
            const double r = (j % 2 == 0 ? 0.7 : 0.42) * c;
            const QPointF point = at + QPointF(std::cos(angle), std::sin(angle)) * r;
            if (j == 0) star.moveTo(point);
            else star.lineTo(point);
        }
        star.closeSubpath();
        canvas.fillPath(star, ludoAlpha(QColor::fromRgba(0xFFFF7A1A), 0.55));
    } else if (mark.kind == "check") {
        // The badge sits towards the upper right of the cell, away from the centre where a plane
        // is drawn.
        const QPointF disc = at + QPointF(0.36 * c, -0.36 * c);
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(QColor::fromRgba(0xFF20A35A));
        canvas.drawEllipse(disc, 0.26 * c, 0.26 * c);
        canvas.setPen(QPen(Qt::white, 0.08 * c, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        canvas.setBrush(Qt::NoBrush);
        QPainterPath tick(disc + QPointF(-0.12 * c, 0));
        tick.lineTo(disc + QPointF(-0.03 * c, 0.09 * c));
        tick.lineTo(disc + QPointF(0.13 * c, -0.09 * c));
        canvas.drawPath(tick);
    } else if (mark.kind == "shield") {
        const QPointF o = at + QPointF(0.4 * c, -0.42 * c);
        const double m = 0.26 * c;
        QPainterPath shield(o + QPointF(0, -m));
        // Corners run clockwise from the top middle, as offsets from o, and closeSubpath joins the
        // last one to the start.
        for (QPointF p : {QPointF(m, -0.6 * m), QPointF(0.8 * m, 0.4 * m), QPointF(0, m), QPointF(-0.8 * m, 0.4 * m), QPointF(-m, -0.6 * m)})
            shield.lineTo(o + p);
        shield.closeSubpath();
        canvas.setPen(QPen(Qt::white, 0.05 * c));
        canvas.setBrush(QColor::fromRgba(0xFF2F7DF6));
        canvas.drawPath(shield);
    }
}

} // namespace

// Page ids in reading order. Each id selects a diagram in ludoRuleArtOf and forms the keys of its
// texts, so a new id needs both. Any rule other than "ludo" gets the flight pages. The lists are
// static, so the returned reference stays valid.
const std::vector<std::string>& ludoRulesPages(const std::string& rule)
{
    static const std::vector<std::string> flight{"goal", "takeoff", "jump", "fly", "stack", "home", "time"};
    static const std::vector<std::string> ludoSet{"lgoal", "enter", "capture", "bonus", "time"};
    return rule == "ludo" ? ludoSet : flight;
}

// "lgoal" borrows the title of "goal", while other pages use their own id: "jump" gives "jump_t".
// The body text has no such exception, so rulesPages asks for "lgoal_b".
QString ludoRulesTitleKey(const std::string& page)
{
    return page == "lgoal" ? QStringLiteral("goal_t") : QString::fromStdString(page) + QStringLiteral("_t");
}

// Mind the order of the numbers: here progress comes before piece, while ludoPos takes piece
// before progress. All are ints, so a swap would compile and put planes on wrong cells.
LudoCell ludoArtCellOf(int colour, int progress, int piece)
{
    const LudoPos pos = ludoPos(colour, piece, progress);
    return {pos.row, pos.col};
}

// Describes a page's diagram as data: the part of the board to show, in cells, then pieces,
// routes, marks and the die's face if there is one. In the pages that show a move, a piece at
// opacity 0.35 stands where the move begins and the same piece at 1.0 where it ends. Pieces are
// painted in list order, later ones on top.
LudoArt ludoRuleArtOf(const std::string& page, const std::string& rule)
{
    using P = LudoArtPiece;
    if (page == "goal" || page == "lgoal") {
        LudoArt art{QRectF(0, 0, 15, 15), {}, {}, {}, std::nullopt};
        // The highlighted piece starts at progress 1 under the "ludo" rule and at 0 otherwise.
        const int s = rule == "ludo" ? 1 : 0;
        for (int colour = 0; colour < 4; ++colour)
            for (int piece = 0; piece < 4; ++piece)
                if (colour != 0 || piece != 0) art.pieces.push_back(P{colour, piece, -1, 1.0});
        // This piece was left out of the loops and is added last, so there are 16 in all and it is
        // painted over the others.
        art.pieces.push_back(P{0, 0, s, 1.0});
        LudoArtRoute path{{}, 0, "path", s};
        for (int p = 1; p <= 57; ++p) path.cells.push_back(p);
        art.routes.push_back(path);
        return art;
    }
    if (page == "takeoff")
        return {QRectF(0, 0, 8, 8), {P{0, 0, -1, 0.35}, P{0, 1, -1, 1.0}, P{0, 2, -1, 1.0}, P{0, 3, -1, 1.0}, P{0, 0, 0, 1.0}},
                {{{0}, 0, "arc", -1}, {{1}, 0, "dots", 0}}, {}, 6};
    if (page == "enter")
        return {QRectF(0, 0, 8, 8), {P{0, 0, -1, 0.35}, P{0, 1, -1, 1.0}, P{0, 2, -1, 1.0}, P{0, 3, -1, 1.0}, P{0, 0, 1, 1.0}},
                {{{1}, 0, "arc", -1}}, {}, 6};
    // A roll of 2 walks from progress 1 over 2 to 3, shown as dots, and the arc then carries the
    // plane on from 3 to 7.
    if (page == "jump")
        return {QRectF(0, 2.5, 10, 7), {P{0, 0, 1, 0.35}, P{0, 0, 7, 1.0}}, {{{2, 3}, 0, "dots", 1}, {{7}, 0, "arc", 3}}, {}, 2};
    // A roll of 2 walks from 17 to 19, the straight line leads from 19 to 31 and an arc from 31 to
    // 35, where the plane ends up.
    if (page == "fly")
        return {QRectF(4, 3, 11, 11), {P{0, 0, 17, 0.35}, P{2, 1, 56, 1.0}, P{0, 0, 35, 1.0}},
                {{{18, 19}, 0, "dots", 17}, {{31}, 0, "line", 19}, {{35}, 0, "arc", 31}}, {{"cross", 7, 9}}, 2};
    if (page == "stack" || page == "capture") {
        // The two pages differ in this piece alone. For "stack" it has the same colour and
        // progress as the piece before it, so both share a cell and placements() moves them apart.
        const P third = page == "stack" ? P{1, 1, 48, 1.0} : P{2, 1, 35, 1.0};
        return {QRectF(3, 0, 8, 8), {P{0, 0, 6, 0.35}, P{1, 0, 48, 1.0}, third, P{3, 0, 21, 1.0}, P{0, 0, 8, 1.0}},
                {{{7, 8}, 0, "dots", 6}}, {{"burst", 3, 6}, {"shield", 2, 6}}, 2};
    }
    // A roll of 6 from 53 takes four steps up to 57 and the other two back to 55. The second route
    // starts at 57 for that reason.
    if (page == "home")
        return {QRectF(0, 4.5, 9, 6), {P{0, 0, 53, 0.35}, P{0, 0, 55, 1.0}}, {{{54, 55, 56, 57}, 0, "dots", 53}, {{56, 55}, 0, "dots", 57}},
                {{"check", 7, 4}}, 6};
    if (page == "bonus")
        return {QRectF(0, 4.5, 9, 6), {P{0, 0, 55, 0.35}, P{0, 1, 52, 1.0}, P{0, 0, 57, 1.0}}, {{{56, 57}, 0, "dots", 55}}, {{"check", 7, 6}}, 2};
    // Used for "time", which is painted by paintTime, and for unknown pages. The window is still
    // not empty, because heightForWidth divides by its width.
    return {QRectF(0, 0, 8, 5), {}, {}, {}, std::nullopt};
}

// Each notifier is set once to its fixed face, with face n at index n - 1, and the diagrams only
// read them.
LudoRuleDice::LudoRuleDice()
{
    for (int face = 1; face <= 6; ++face) {
        faces_[std::size_t(face - 1)] = std::make_unique<LudoDieNotifier>();
        faces_[std::size_t(face - 1)]->set(LudoDieState{face, false, 0});
    }
}

// Out-of-range values are clamped: 0 gives face 1 and 9 gives face 6. The notifier stays owned by
// this object, which must outlive any die that shows it.
LudoDieNotifier* LudoRuleDice::face(int value) const
{
    return faces_[std::size_t(std::clamp(value, 1, 6) - 1)].get();
}

// The art is looked up through page_ and rule_, since the parameters have already been moved from
// by then.
LudoRuleArt::LudoRuleArt(std::string page, std::string rule, const LudoRuleDice& dice, QWidget* parent)
    : QWidget(parent), page_(std::move(page)), rule_(std::move(rule)), art_(ludoRuleArtOf(page_, rule_))
{
    setObjectName(QStringLiteral("ludo-rule-art-") + QString::fromStdString(page_));
    // The height follows from the width, so the layout is told to ask heightForWidth and not to
    // stretch the diagram vertically.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMaximumWidth(page_ == "time" ? QWIDGETSIZE_MAX : int(kArtMaxWidth));
    if (page_ == "time") {
        // The time page has a bot's face as a child widget, and other pages get a die only if
        // their art names one. Both stay null otherwise, which resizeEvent checks.
        timeRow_ = new GameRoundFace(new LudoBotAvatar(ludoHue(QStringLiteral("blue"))), 64, this);
    } else if (art_.die) {
        die_ = new LudoDice(dice.face(*art_.die), 48, std::nullopt, {}, false, {}, this);
    }
    veradWatchScopes(this);
}

QSize LudoRuleArt::sizeHint() const
{
    return {int(kArtMaxWidth), heightForWidth(int(kArtMaxWidth))};
}

int LudoRuleArt::heightForWidth(int width) const
{
    if (page_ == "time") return kTimeHeight;
    // A 10 by 7 window at width 300 gives a height of 210. At width 500 the cap applies and the
    // height is 294.
    const double w = std::min<double>(width, kArtMaxWidth);
    return int(std::lround(w * art_.window.height() / art_.window.width()));
}

void LudoRuleArt::resizeEvent(QResizeEvent*)
{
    if (die_ != nullptr) die_->setGeometry(width() - 8 - 48, height() - 6 - 48, 48, 48);
    // Centres the 64 pixel face on 78 percent of the width, 22 pixels from the top. paintTime
    // places the caption by the same numbers, so change them together.
    if (timeRow_ != nullptr) timeRow_->move(int(width() * 0.78) - 32, 22);
    // If this alters the height, another resize event follows and puts the die at the new bottom
    // edge. The height depends on the width alone, so it settles there.
    if (page_ != "time") setFixedHeight(heightForWidth(width()));
}

// Gives each piece its centre, in cells, and its scale, at the same index as in art_.pieces.
// Opaque pieces are first counted by board cell, so that those sharing one can be set apart and
// shrunk. Cells are compared, not progress, since different colours can reach the same cell.
std::vector<std::pair<QPointF, double>> LudoRuleArt::placements() const
{
    std::vector<std::pair<QPointF, double>> placed;
    std::map<std::pair<int, int>, int> full;
    for (const LudoArtPiece& piece : art_.pieces)
        if (piece.opacity == 1.0) ++full[{ludoArtCellOf(piece.colour, piece.progress, piece.piece).row, ludoArtCellOf(piece.colour, piece.progress, piece.piece).col}];
    std::map<std::pair<int, int>, int> seen;
    for (const LudoArtPiece& piece : art_.pieces) {
        const LudoCell cell = ludoArtCellOf(piece.colour, piece.progress, piece.piece);
        QPointF centre = centreOf(cell);
        double scale = 1;
        // Faded pieces are neither counted nor moved, as they only show where a move began.
        if (piece.opacity == 1.0 && full[{cell.row, cell.col}] >= 2) {
            const bool first = seen[{cell.row, cell.col}]++ == 0;
            // The first piece of a shared cell goes to the upper left and later ones to the lower
            // right. A third piece would cover the second.
            centre += first ? QPointF(-0.2, -0.12) : QPointF(0.2, 0.12);
            scale = 0.78;
        }
        placed.emplace_back(centre, scale);
    }
    return placed;
}

void LudoRuleArt::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (page_ == "time") {
        paintTime(painter);
        return;
    }
    const bool dark = gameTokens(this).isDark();
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 18, 18);
    // The clip is set before the painter is moved, so the rounded corners stay on the widget's
    // edge while the board shifts beneath them.
    painter.setClipPath(clip);
    painter.fillRect(rect(), QColor::fromRgba(dark ? 0xFF1C2330 : 0xFFF1EADC));
    // Pixels per cell: a window 10 cells wide in a 400 pixel widget gives 40. The cells are square
    // because the height was derived from the same ratio.
    const double c = width() / art_.window.width();
    painter.save();
    // Brings the window's top left corner to the widget's origin. The whole 15 by 15 board is then
    // painted and the clip cuts off the rest, so everything below can use full board coordinates.
    painter.translate(-art_.window.left() * c, -art_.window.top() * c);
    const LudoBoardPainter board(rule_, coloursOf(rule_), {0, 1, 2, 3}, LudoBoardTheme{dark}, 0);
    board.paint(painter, QSizeF(15 * c, 15 * c));
    // Routes lie over the board but beneath the planes, and marks come last, on top of both.
    for (const LudoArtRoute& route : art_.routes) paintRoute(painter, route, rule_, c);
    const QStringList colours = coloursOf(rule_);
    const auto placed = placements();
    for (std::size_t i = 0; i < art_.pieces.size(); ++i) {
        const LudoArtPiece& piece = art_.pieces[i];
        const LudoSpot spot = LudoSpot::of(ludoPos(piece.colour, piece.piece, piece.progress));
        LudoPlaneStyle style;
        style.alpha = piece.opacity;
        style.scale = placed[i].second;
        paintLudoPlane(painter, placed[i].first * c, ludoHue(colours.value(piece.colour)), dark, c, ludoRestHeading(spot, piece.colour), style);
    }
    for (const LudoArtMark& mark : art_.marks) paintMark(painter, mark, c);
    painter.restore();
}

void LudoRuleArt::paintTime(QPainter& painter)
{
    const VeradTokens& t = gameTokens(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(t.surfaceRaised));
    painter.drawRoundedRect(QRectF(rect()), 18, 18);
    // The clock: a track and 0.68 of the turn's time left, "15" in the middle.
    const QRectF clock(width() * 0.22 - 48, (height() - 96) / 2.0, 96, 96);
    // The inset of 6 leaves room for half of the 9 pixel pen, which would otherwise reach past the
    // clock's box.
    const QRectF ring = clock.adjusted(6, 6, -6, -6);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgba(0x22000000), 9));
    painter.drawEllipse(ring);
    painter.setPen(QPen(QColor::fromRgba(0xFF2BD9A0), 9, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree. It starts at 90 degrees, which is twelve o'clock,
    // and the negative span of about 245 degrees runs clockwise.
    painter.drawArc(ring, 90 * 16, -int(360 * 16 * 0.68));
    painter.setPen(QColor::fromRgba(t.ink));
    painter.setFont(veradPlainFont(30, 900));
    painter.drawText(clock, Qt::AlignCenter, QStringLiteral("15"));
    painter.save();
    painter.translate(width() * 0.5 - 15, height() / 2.0 - 15);
    paintVeradGlyph(painter, VeradGlyph::forward, QSizeF(30, 30), t.inkMuted, devicePixelRatioF());
    painter.restore();
    painter.setPen(QColor::fromRgba(t.inkSecondary));
    painter.setFont(veradPlainFont(14, 700));
    // The caption starts 6 pixels below the face, at 22 + 64 + 6 = 92, and is centred on the same
    // 78 percent of the width.
    painter.drawText(QRectF(width() * 0.78 - 70, 22 + 64 + 6, 140, 24), Qt::AlignHCenter | Qt::AlignTop,
                     ludoText(this, QStringLiteral("trust")));
}

// The animation starts at its final value, 1 for the chosen tab and 0 for the other, so nothing
// fades when the sheet opens.
LudoRulesTab::LudoRulesTab(std::string rule, QString label, bool chosen, QWidget* parent)
    : QAbstractButton(parent), rule_(std::move(rule)), chosen_(new VeradAnimation(this, chosen ? 1 : 0))
{
    setText(label);
    setAccessibleName(label);
    setObjectName(QStringLiteral("ludo-rules-") + QString::fromStdString(rule_));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    veradWatchScopes(this);
}

void LudoRulesTab::setChosen(bool chosen)
{
    chosen_->animateTo(chosen ? 1 : 0, std::chrono::milliseconds(100), QEasingCurve::OutCubic);
}

// Clicks as soon as the key goes down. Returning early keeps the base class from handling Space as
// well, which would click again on release.
void LudoRulesTab::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void LudoRulesTab::paintEvent(QPaintEvent*)
{
    const VeradTokens& t = gameTokens(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double on = chosen_->value();
    // The margin of 3 pixels lets the track show around the chosen tab and leaves room for the
    // focus ring.
    const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
    if (on > 0) {
        QColor fill = QColor::fromRgba(t.surface);
        fill.setAlphaF(on);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, 10, 10);
    }
    // The text colour follows the same 0 to 1 value as the fill, so both change in step.
    painter.setPen(QColor::fromRgba(veradLerp(t.inkSecondary, t.ink, on)));
    painter.setFont(veradPlainFont(14, 700));
    painter.drawText(box, Qt::AlignCenter, text());
    if (hasFocus()) {
        painter.setPen(QPen(QColor::fromRgba(t.accent), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 10, 10);
    }
}

namespace {

// The rounded track of the two tabs in the raised-surface colour.
class RulesTabTrack final : public QWidget {
public:
    explicit RulesTabTrack(QWidget* parent = nullptr) : QWidget(parent) { veradWatchScopes(this); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The radius of 13 is the tabs' 10 plus their inset of 3, which keeps the two roundings
        // parallel.
        gameFillRounded(painter, QRectF(rect()), QColor::fromRgba(gameTokens(this).surfaceRaised), 13);
    }
};

// Builds a fresh diagram and its texts for every page of a rule. The diagrams take their dice
// faces from `dice` without sharing ownership, so the caller must keep it alive as long as they
// are.
std::vector<RulesPage> rulesPages(QWidget* context, const std::string& rule, const std::shared_ptr<LudoRuleDice>& dice)
{
    std::vector<RulesPage> pages;
    for (const std::string& page : ludoRulesPages(rule)) {
        const QString id = QString::fromStdString(page);
        pages.push_back(RulesPage{ludoRulesTexts().text(context, ludoRulesTitleKey(page)), new LudoRuleArt(page, rule, *dice),
                                  ludoRulesTexts().text(context, id + QStringLiteral("_b"))});
    }
    return pages;
}

} // namespace

// Opens the sheet with two tabs and completes when the overlay's task does. Choosing the other tab
// replaces the pages within the same sheet.
QCoro::Task<void> showLudoRules(QWidget* context, std::optional<QString> rule)
{
    // Anything but "ludo", including no rule at all, opens the flight rules. The value is shared
    // because the click handlers read and change it.
    auto shown = std::make_shared<std::string>(rule && *rule == u"ludo" ? "ludo" : "flight");
    // The die faces live as long as the sheet's diagrams.
    auto dice = std::make_shared<LudoRuleDice>();
    RulesSheetOptions options = boardRulesOptions(0.86, 480, 760);
    auto* track = new RulesTabTrack;
    track->setObjectName(QStringLiteral("ludo-rules-tabs"));
    auto* row = new QHBoxLayout(track);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    std::vector<LudoRulesTab*> tabs;
    for (const char* id : {"flight", "ludo"}) {
        auto* tab = new LudoRulesTab(id, ludoText(context, id == std::string("flight") ? QStringLiteral("rule_flight") : QStringLiteral("rule_ludo")),
                                     *shown == id, track);
        row->addWidget(tab, 1);
        tabs.push_back(tab);
    }
    options.header = track;
    // The overlay spans the window; its card is narrower than 620 as every bottom game sheet's.
    auto* sheet = new RulesSheetFrame(context, rulesPages(context, *shown, dice), std::move(options));
    // The widget that asked for the sheet may be gone by the time a tab is clicked. The handler
    // then looks up texts through the sheet itself.
    const QPointer<QWidget> where(context);
    for (LudoRulesTab* tab : tabs) {
        // The sheet is the connection's context, so the handler cannot run after it is destroyed.
        // The captured `dice` keeps the faces alive for pages built later.
        QObject::connect(tab, &QAbstractButton::clicked, sheet, [sheet, tab, tabs, shown, dice, where] {
            // A click on the current tab leaves the reader on the page they have reached.
            if (tab->rule() == *shown) return;
            *shown = tab->rule();
            for (LudoRulesTab* each : tabs) each->setChosen(each->rule() == *shown);
            sheet->setPages(rulesPages(where ? where.data() : sheet, *shown, dice));
            // The sets have seven and five pages, so the old position may not exist in the new
            // one. Reading starts again from the first page.
            sheet->turnTo(0);
        });
    }
    auto task = VeradOverlayHost::of(context)->open(sheet);
    (void)co_await std::move(task);
}

// Both rule sets are opened through the one key "ludo", and the request's rule decides which tab
// is chosen first.
void registerLudoRules(GameRulesSheets& sheets)
{
    sheets.add(QStringLiteral("ludo"), [](QWidget* context, GameRulesRequest request) { return showLudoRules(context, request.rule); });
}

} // namespace kavo::ludo

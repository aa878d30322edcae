// The heads-up display's numbers, pieces and panel.
#include "games/match3/match3_hud.h"

#include "games/match3/match3_game.h"
#include "games/match3/match3_gems.h"
#include "games/match3/match3_number.h"
#include "games/match3/match3_strings.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_texts.h"
#include "verad/gem_icon.h"
#include "verad/verad_animation.h"
#include "verad/verad_motion.h"
#include "verad/verad_tokens.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace kavo::match3 {

namespace {

constexpr QRgb kHudGold = 0xFFFFC23D;

// The curve runs from an implied (0, 0) to (1, 1). A control y above 1 makes it overshoot, so a
// pop that shrinks towards 1 dips slightly below 1 before settling.
QEasingCurve hudBezier(double x1, double y1, double x2, double y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

// Scaled from `from` down to 1 along the ease-out-back curve: the pop of a badge or chip.
void hudPop(VeradAnimation* pop, const QWidget* context, double from, int ms)
{
    // With reduced motion the value still has to be set to 1, because a pop interrupted halfway
    // would otherwise leave the widget drawn at the wrong scale.
    if (VeradMotion::reduceMotion(context)) {
        pop->jumpTo(1);
        return;
    }
    // The jump comes first so that each pop starts from the full `from`, even when an earlier one
    // is still running.
    pop->jumpTo(from);
    pop->animateTo(1, std::chrono::milliseconds(ms), hudBezier(0.175, 0.885, 0.32, 1.275));
}

// Multiplies the colour's own alpha instead of replacing it: a colour already at half opacity,
// asked for at 0.5, comes out at a quarter.
QColor hudAlpha(QRgb rgb, double alpha)
{
    QColor color = QColor::fromRgba(rgb);
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0) * color.alphaF()));
    return color;
}

// The 64-bit start value makes the whole sum 64-bit; the callers narrow the result to int.
std::int64_t layersLeft(const std::vector<int>& layers) { return std::accumulate(layers.begin(), layers.end(), std::int64_t(0)); }

// The first score goal decides. Its target is itself optional, so a score goal without one gives
// the same empty result as a level with no score goal, and the score bar then lays out no separate
// target stop.
std::optional<std::int64_t> scoreTarget(const Match3Spec& spec)
{
    for (const Match3Goal& goal : spec.goals)
        if (goal.type == "score") return goal.target;
    return std::nullopt;
}

// These three are handed to gameSheetText and GameGlyph as functions of the tokens, so no colour
// is fixed at the place of the call.
QRgb hudInk(const VeradTokens& t) { return t.ink; }
QRgb hudSecondary(const VeradTokens& t) { return t.inkSecondary; }
QRgb hudPositive(const VeradTokens& t) { return t.positive; }

// Counts up, as in "12 / 20", for the wide panel's rows, whereas a chip shows what remains. Jelly
// and ice have no total to show, so they give the bare number of layers left.
QString progressText(const QWidget* context, const Match3Goal& goal, const M3HudState& hud)
{
    if (goal.type == "score")
        return m3Number(context, hud.score) + QStringLiteral(" / ") + m3Number(context, goal.target.value_or(0));
    if (goal.type == "collect") {
        const auto c = std::size_t(std::max(goal.color.value_or(0), 0));
        const std::int64_t got = c < hud.collected.size() ? hud.collected[c] : 0;
        return QString::number(got) + QStringLiteral(" / ") + QString::number(goal.count.value_or(0));
    }
    return QString::number(goal.type == "jelly" ? hud.jelly : hud.ice);
}

} // namespace

M3HudState M3HudState::of(const Match3Game& game)
{
    // The values go in by position. Jelly and ice are both int, so swapping them would compile
    // without complaint and exchange the two goals' progress.
    return {game.score(), game.movesLeft(), int(layersLeft(game.jelly())), int(layersLeft(game.ice())), game.collected()};
}

// A missing target or count reads as 0, which makes that goal done from the start. A colour
// outside the collected list counts as nothing collected. Any type other than score, collect and
// jelly is judged as ice.
bool M3HudState::done(const Match3Goal& goal) const
{
    if (goal.type == "score") return score >= goal.target.value_or(0);
    if (goal.type == "collect") {
        const int c = goal.color.value_or(0);
        const std::int64_t got = c >= 0 && std::size_t(c) < collected.size() ? collected[std::size_t(c)] : 0;
        return got >= goal.count.value_or(0);
    }
    if (goal.type == "jelly") return jelly == 0;
    return ice == 0;
}

// Brings the display forward by one wave without asking the game for its state. The moves are left
// as they were, so whoever changes them has to set them separately.
void M3HudState::addWave(const Match3Wave& wave)
{
    score += wave.score;
    for (const int tile : wave.hitTiles) {
        // Tile values carry the colour in tile % 8, so 1, 9, 17 and 25 all count towards colour 1.
        // Values outside 0..31 belong to no colour; a remainder past the end of the collected list
        // is dropped by the size test below.
        if (tile < 0 || tile > 31) continue;
        const auto colour = std::size_t(tile % 8);
        if (colour < collected.size()) ++collected[colour];
    }
    // The wave carries the layers as they stand after it, so these are assigned, not subtracted;
    // applying the same wave twice would leave them right but double the score and the collected
    // gems.
    jelly = int(layersLeft(wave.jellyAfter));
    ice = int(layersLeft(wave.iceAfter));
}

QString m3GoalText(const QWidget* context, const Match3Goal& goal)
{
    if (goal.type == "score")
        return m3Text(context, QStringLiteral("goal_score"), {{QStringLiteral("n"), m3Number(context, goal.target.value_or(0))}});
    if (goal.type == "collect")
        return m3Text(context, QStringLiteral("goal_collect"),
                      {{QStringLiteral("n"), QString::number(goal.count.value_or(0))},
                       {QStringLiteral("gem"), m3Text(context, QStringLiteral("c_%1").arg(goal.color.value_or(0)))}});
    // Jelly and ice sentences carry no number, so they stay the same while the layers go down.
    if (goal.type == "jelly") return m3Text(context, QStringLiteral("goal_jelly"));
    return m3Text(context, QStringLiteral("goal_ice"));
}

// The returned icon belongs to the parent widget. A collect goal passes its colour number as the
// tile value, which works because a colour below 8 is its own remainder in the tile numbering that
// addWave reads.
QWidget* m3GoalIcon(M3GemArt& art, const Match3Goal& goal, int size, QWidget* parent)
{
    QWidget* icon = nullptr;
    if (goal.type == "score") {
        auto* box = new QWidget(parent);
        box->setFixedSize(size, size);
        auto* crown = new GemIcon(GemIconData::fromGlyph(VeradGlyph::crown), box);
        // The glyph is drawn a little smaller than its square box, which keeps the same outer size
        // as the gem and tile icons so that rows and chips line up.
        crown->setIconSize(0.92 * size);
        crown->setColor(kHudGold);
        crown->setGeometry(0, 0, size, size);
        icon = box;
    } else if (goal.type == "collect") {
        icon = new M3GemIcon(art, goal.color.value_or(0), size, 0, parent);
    } else {
        icon = new M3TileIcon(goal.type != "jelly", size, parent);
    }
    icon->setFixedSize(size, size);
    // Mouse events go through to the widget beneath, so the icon does not split its row or chip
    // into separate hover and click areas.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    return icon;
}

QPainterPath m3StarPath(QPointF centre, double radius)
{
    QPainterPath path;
    for (int k = 0; k < 10; ++k) {
        // Ten points 36 degrees apart, the first turned back a quarter circle so that a tip points
        // straight up. Even points lie on the outer radius and odd ones at 0.48 of it, which makes
        // five tips.
        const double angle = k * std::numbers::pi / 5 - std::numbers::pi / 2;
        const double d = k % 2 == 0 ? radius : 0.48 * radius;
        const QPointF point = centre + QPointF(std::cos(angle), std::sin(angle)) * d;
        if (k == 0) path.moveTo(point);
        else path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

void paintM3Star(QPainter& canvas, QPointF centre, bool lit, bool dark, double radius)
{
    if (radius <= 0) return;
    const QPainterPath star = m3StarPath(centre, radius);
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    if (lit) {
        // The ramp runs from the top tip down to one radius below the centre, so it scales with
        // the star and looks alike at each size.
        QLinearGradient ramp(centre - QPointF(0, radius), centre + QPointF(0, radius));
        ramp.setColorAt(0, QColor::fromRgba(0xFFFFF0A0));
        ramp.setColorAt(0.5, QColor::fromRgba(kHudGold));
        ramp.setColorAt(1, QColor::fromRgba(0xFFE08A00));
        canvas.fillPath(star, ramp);
    } else {
        canvas.fillPath(star, QColor::fromRgba(dark ? 0xFF3B3F6B : 0xFFD5D0EA));
    }
    // The outline is centred on the path, so half its width, 0.08 of the radius, falls outside the
    // star; callers need to leave that much room.
    QPen pen(QColor::fromRgba(lit ? 0xFFB86A00 : dark ? 0xFF555A8E : 0xFFBDB6DA), 0.16 * radius);
    pen.setJoinStyle(Qt::RoundJoin);
    canvas.strokePath(star, pen);
    canvas.restore();
}

// ---- moves badge

M3MovesBadge::M3MovesBadge(int moves, int size, QWidget* parent)
    : QWidget(parent), moves_(moves), size_(size), pop_(new VeradAnimation(this, 1))
{
    setFixedSize(size, size);
    setAccessibleName(m3Text(this, QStringLiteral("moves_n"), {{QStringLiteral("n"), moves}}));
    hudPop(pop_, this, 1.18, 190);
}

void M3MovesBadge::setMoves(int moves)
{
    // An unchanged count must not pop: the panel passes the moves on with each refresh, including
    // those where just the score changed.
    if (moves == moves_) return;
    moves_ = moves;
    // The name spoken by screen readers contains the number, so it has to be renewed together with
    // it.
    setAccessibleName(m3Text(this, QStringLiteral("moves_n"), {{QStringLiteral("n"), moves}}));
    hudPop(pop_, this, 1.18, 190);
    update();
}

// The badge turns to warm colours for the last five moves: 6 is still violet, 5 is already orange
// to red.
std::pair<QRgb, QRgb> M3MovesBadge::colors(int moves)
{
    if (moves > 5) return {0xFF8B7CFF, 0xFF5B45E0};
    return {0xFFFFA26B, 0xFFE5484D};
}

void M3MovesBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size_;
    const double k = pop_->value();
    // The origin moves to the middle before scaling, so the pop grows evenly on all sides;
    // everything below is placed around (0, 0).
    p.translate(s / 2, s / 2);
    p.scale(k, k);
    const double r = s / 2 - 5; // room for the shadow and the popped size
    const auto [first, second] = colors(moves_);
    // The shadow: the second colour at 35 %, 4 down, softened by a few widening rings.
    for (int i = 4; i >= 1; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(hudAlpha(second, 0.35 / 4));
        p.drawEllipse(QPointF(0, 4 * 0.5), r + i, r + i);
    }
    QLinearGradient g(QPointF(-r, -r), QPointF(r, r));
    g.setColorAt(0, QColor::fromRgba(first));
    g.setColorAt(1, QColor::fromRgba(second));
    p.setBrush(g);
    p.setPen(QPen(hudAlpha(0xFFFFFFFF, 0.7), 2));
    p.drawEllipse(QPointF(0, 0), r, r);
    QFont number = font();
    // For the 70-pixel badge this gives a 27-pixel number and an 11-pixel label. The lower bound
    // of 1 is there because Qt rejects a pixel size of 0.
    number.setPixelSize(std::max(1, int(std::lround(0.38 * s))));
    number.setWeight(QFont::Black);
    QFont label = font();
    label.setPixelSize(std::max(1, int(std::lround(0.16 * s))));
    label.setWeight(QFont::Bold);
    const QFontMetricsF nm(number);
    const QFontMetricsF lm(label);
    // Number and label are centred as one stack: the number starts half the total height above the
    // middle and the label follows right under it.
    const double total = nm.height() + lm.height();
    p.setPen(Qt::white);
    p.setFont(number);
    p.drawText(QRectF(-r, -total / 2, 2 * r, nm.height()), Qt::AlignCenter, QString::number(moves_));
    p.setFont(label);
    p.setPen(hudAlpha(0xFFFFFFFF, 0.9));
    // The label sits below the middle, where the circle is narrower than its diameter, so a long
    // translation is cut at 1.6 r instead of 2 r.
    const QString text = lm.elidedText(m3Text(this, QStringLiteral("moves")), Qt::ElideRight, 1.6 * r);
    p.drawText(QRectF(-r, -total / 2 + nm.height(), 2 * r, lm.height()), Qt::AlignCenter, text);
}

// ---- goal chip

M3GoalChip::M3GoalChip(M3GemArt& art, Match3Goal goal, const M3HudState& hud, bool compact, QWidget* parent)
    : QWidget(parent), goal_(std::move(goal)), compact_(compact), pop_(new VeradAnimation(this, 1))
{
    setObjectName(QStringLiteral("m3-goal-chip"));
    icon_ = m3GoalIcon(art, goal_, compact_ ? 24 : 30, this);
    setAccessibleName(m3GoalText(this, goal_));
    setFocusPolicy(Qt::NoFocus);
    // Both fields must be set before sizeHint is asked for, since the chip's width depends on the
    // done state and on the text shown.
    done_ = hud.done(goal_);
    shown_ = shownNumber(this, goal_, hud);
    setFixedSize(sizeHint());
    hudPop(pop_, this, 1.15, 175);
}

// A collect goal counts down: 12 of 20 gems shows 8, and extra gems stop at 0. A score goal shows
// its fixed target, so its chip stays the same until the goal is done.
QString M3GoalChip::shownNumber(const QWidget* context, const Match3Goal& goal, const M3HudState& hud)
{
    if (goal.type == "score") return m3Number(context, goal.target.value_or(0));
    if (goal.type == "collect") {
        const int c = goal.color.value_or(0);
        const std::int64_t got = c >= 0 && std::size_t(c) < hud.collected.size() ? hud.collected[std::size_t(c)] : 0;
        return QString::number(std::max<std::int64_t>(goal.count.value_or(0) - got, 0));
    }
    return QString::number(goal.type == "jelly" ? hud.jelly : hud.ice);
}

void M3GoalChip::setHud(const M3HudState& hud)
{
    const bool done = hud.done(goal_);
    const QString shown = shownNumber(this, goal_, hud);
    // Comparing what is shown, not the whole state, keeps a chip still when a wave changes only
    // other goals.
    if (done == done_ && shown == shown_) return;
    done_ = done;
    shown_ = shown;
    // The width follows the text, for example when 10 becomes 9 or when the tick replaces the
    // number, so the fixed size is taken anew before painting.
    setFixedSize(sizeHint());
    hudPop(pop_, this, 1.15, 175);
    update();
}

QSize M3GoalChip::sizeHint() const
{
    const int icon = compact_ ? 24 : 30;
    QFont f = font();
    f.setPixelSize(compact_ ? 14 : 16);
    f.setWeight(QFont::ExtraBold);
    // The left part, 8 + icon + 5, and the font must agree with paintEvent, or the number would be
    // cut off. A finished chip of normal size is 8 + 30 + 5 + 22 + 10 = 75 wide and 40 high.
    const int tail = done_ ? (compact_ ? 18 : 22) : QFontMetrics(f).horizontalAdvance(shown_);
    return {8 + icon + 5 + tail + (compact_ ? 8 : 10), icon + 10};
}

void M3GoalChip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& t = gameTokens(this);
    const double k = pop_->value();
    const QRectF box(QPointF(0, 0), QSizeF(size()));
    // Scales about the chip's middle: move it to the origin, scale, move back. This reaches only
    // what this painter draws; the icon is a child widget that paints itself, so it keeps its size
    // during the pop.
    p.translate(box.center());
    p.scale(k, k);
    p.translate(-box.center());
    // One pixel is kept free on each side so that the border stroke is not clipped by the widget's
    // edge.
    const QRectF chip = box.adjusted(1, 1, -1, -1);
    if (done_) {
        p.setBrush(hudAlpha(t.positive, 0.14));
        p.setPen(QPen(hudAlpha(t.positive, 0.5), 1));
    } else {
        p.setBrush(QColor::fromRgba(t.surfaceRaised));
        p.setPen(QPen(QColor::fromRgba(t.line), 1));
    }
    p.drawRoundedRect(chip, 14, 14);
    const int icon = compact_ ? 24 : 30;
    // The icon is in no layout, so it is placed by hand; 8 is the same left padding that sizeHint
    // counts.
    icon_->move(8, (height() - icon) / 2);
    const QRectF tail(8 + icon + 5, 0, width() - (8 + icon + 5), height());
    if (done_) {
        const double s = compact_ ? 18 : 22;
        const QRectF circle(tail.left(), (height() - s) / 2, s, s);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(t.positive));
        p.drawEllipse(circle);
        QPen tick(Qt::white, s / 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(tick);
        p.setBrush(Qt::NoBrush);
        QPainterPath mark;
        mark.moveTo(circle.left() + 0.28 * s, circle.top() + 0.52 * s);
        mark.lineTo(circle.left() + 0.44 * s, circle.top() + 0.68 * s);
        mark.lineTo(circle.left() + 0.72 * s, circle.top() + 0.36 * s);
        p.drawPath(mark);
    } else {
        QFont f = font();
        f.setPixelSize(compact_ ? 14 : 16);
        f.setWeight(QFont::ExtraBold);
        p.setFont(f);
        p.setPen(QColor::fromRgba(t.ink));
        p.drawText(tail, Qt::AlignLeft | Qt::AlignVCenter, shown_);
    }
}

// ---- score bar

M3ScoreBar::M3ScoreBar(std::int64_t score, std::optional<std::vector<std::int64_t>> stars, std::optional<std::int64_t> target,
                       bool goalsDone, int width, QWidget* parent)
    : QWidget(parent), score_(score), stars_(std::move(stars)), target_(target), goalsDone_(goalsDone), width_(width),
      count_(new VeradAnimation(this, double(score))), from_(score)
{
    setFixedSize(width, 50);
}

void M3ScoreBar::setScore(std::int64_t score, bool goalsDone)
{
    // Stored before the comparison, because the goals can become done while the score stays equal;
    // the first star must then light up on the plain repaint.
    goalsDone_ = goalsDone;
    if (score == score_) {
        update();
        return;
    }
    score_ = score;
    // Only the written number runs up to the new score. The fill and the stars are computed from
    // score_ itself, so they show the final value at once.
    if (VeradMotion::reduceMotion(this)) count_->jumpTo(double(score));
    else count_->animateTo(double(score), std::chrono::milliseconds(280), QEasingCurve(QEasingCurve::Linear));
    update();
}

QString M3ScoreBar::shownScore() const { return m3Number(this, std::llround(count_->value())); }

// Ties scores to places along the bar, joined by straight lines in fillOf. With stars at 1000 and
// 2000 and a target of 600, the stops are 0 at 0, 600 at 0.34, 1000 at 0.66, 2000 at 0.92 and 2200
// at 1.
std::vector<M3ScoreStop> M3ScoreBar::stops(const std::optional<std::vector<std::int64_t>>& stars, std::optional<std::int64_t> target)
{
    if (!stars || stars->size() < 2) return {{0, 0}, {1, 1}};
    const std::int64_t two = (*stars)[0];
    const std::int64_t three = (*stars)[1];
    std::vector<M3ScoreStop> out{{0, 0}};
    // A target at or above the two-star score gets no stop of its own, so the scores keep rising
    // along the bar. marks splits at the same point, and the two tests must stay in step.
    if (!target || *target >= two) {
        out.push_back({two, 0.6});
    } else {
        out.push_back({*target, 0.34});
        out.push_back({two, 0.66});
    }
    out.push_back({three, 0.92});
    out.push_back({std::int64_t(std::llround(1.1 * double(three))), 1.0});
    return out;
}

// Share of the bar to fill. With the stops 600 at 0.34 and 1000 at 0.66, a score of 800 lies
// halfway between them and fills 0.34 + 0.32 × 0.5 = 0.5. Without star scores the bar is empty
// below 1 point and full from then on.
double M3ScoreBar::fillOf(std::int64_t score, const std::optional<std::vector<std::int64_t>>& stars, std::optional<std::int64_t> target)
{
    const std::vector<M3ScoreStop> s = stops(stars, target);
    if (!stars || stars->size() < 2) return score < 1 ? 0 : 1;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (score > s[i].score) continue;
        // The divisor is at least 1, so two stops with the same score cause no division by zero;
        // the clamp holds a negative score at the start of the bar.
        const double t = std::clamp(double(score - s[i - 1].score) / double(std::max<std::int64_t>(s[i].score - s[i - 1].score, 1)), 0.0, 1.0);
        return s[i - 1].position + (s[i].position - s[i - 1].position) * t;
    }
    return 1;
}

std::vector<M3ScoreMark> M3ScoreBar::marks(std::int64_t score, const std::optional<std::vector<std::int64_t>>& stars,
                                           std::optional<std::int64_t> target, bool goalsDone)
{
    if (!stars || stars->size() < 2) return {};
    const std::vector<M3ScoreStop> s = stops(stars, target);
    const bool lowTarget = target && *target < (*stars)[0];
    // The list ends with the two-star, three-star and end stops, so the third from the end is the
    // two-star place whether or not a target stop was put in: 0.6 without it, 0.66 with it. The
    // first star depends on the goals, not on the score.
    return {{lowTarget ? 0.34 : 0.0, goalsDone}, {s[s.size() - 3].position, score >= (*stars)[0]}, {0.92, score >= (*stars)[1]}};
}

void M3ScoreBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& t = gameTokens(this);
    QFont f = font();
    f.setPixelSize(22);
    f.setWeight(QFont::Black);
    p.setFont(f);
    p.setPen(QColor::fromRgba(t.ink));
    const double textHeight = 22 * 1.1;
    p.drawText(QRectF(0, 0, width(), textHeight), Qt::AlignRight | Qt::AlignVCenter, shownScore());
    // The star bar, width × 18, 5 below the score.
    const double w = width();
    const double h = 18;
    // From here y = 0 is the top of the star bar. The score's 24.2, the gap of 5 and the bar's 18
    // come to 47.2, which fits the fixed height of 50.
    p.translate(0, textHeight + 5);
    const QRectF track(0, 0.3 * h, w, 0.4 * h);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(t.isDark() ? 0xFF2A2D52 : 0xFFE6E2F7));
    p.drawRoundedRect(track, 0.2 * h, 0.2 * h);
    const double fill = fillOf(score_, stars_, target_);
    if (fill > 0) {
        QLinearGradient g(QPointF(0, 0), QPointF(w, 0));
        g.setColorAt(0, QColor::fromRgba(0xFFFFD84D));
        g.setColorAt(1, QColor::fromRgba(0xFFFF9F1C));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(0, 0.3 * h, fill * w, 0.4 * h), 0.2 * h, 0.2 * h);
    }
    for (const M3ScoreMark& mark : marks(score_, stars_, target_, goalsDone_))
        paintM3Star(p, QPointF(std::clamp(w * mark.position, h / 2, w - h / 2), h / 2), mark.lit, t.isDark(), 0.55 * h);
}

// ---- stars row

M3Stars::M3Stars(int count, int size, int gap, QWidget* parent) : QWidget(parent), count_(count), size_(size), gap_(gap)
{
    setFixedSize(sizeHint());
}

void M3Stars::setCount(int count)
{
    if (count == count_) return;
    count_ = count;
    update();
}

void M3Stars::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const double h = size_;
    for (int i = 0; i < 3; ++i) {
        // The outer two stars sit slightly lower than the middle one, 1.2 pixels at size 30, which
        // gives the row a gentle arch.
        const double y = h / 2 + (i == 1 ? 0 : 0.04 * h);
        paintM3Star(p, QPointF(i * (gap_ + h) + h / 2, y), i < count_, gameTokens(this).isDark(), h / 2 * 0.92);
    }
}

// ---- panel

M3HudPanel::M3HudPanel(M3GemArt& art, const Match3Spec& spec, const M3HudState& hud, std::optional<std::int64_t> toBeat, bool wide,
                       QWidget* parent)
    : QWidget(parent), spec_(spec), hud_(hud), toBeat_(toBeat), wide_(wide)
{
    setObjectName(QStringLiteral("m3-hud"));
    setFocusPolicy(Qt::TabFocus);
    const std::optional<std::int64_t> target = scoreTarget(spec_);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 12, 14, 12);
    outer->setSpacing(0);
    QLabel* freeLine = nullptr;
    if (spec_.goals.empty()) {
        freeLine = gameSheetText(m3Text(this, QStringLiteral("goal_free"), {{QStringLiteral("n"), spec_.moves}}), 13, QFont::Medium,
                                 hudSecondary, Qt::AlignLeft, this);
        // Room for two lines of text and 2 spare pixels, so that a long translation cannot stretch
        // the panel further.
        freeLine->setMaximumHeight(2 * freeLine->fontMetrics().lineSpacing() + 2);
    }
    if (toBeat_) {
        toBeatLine_ = gameSheetText(m3Text(this, QStringLiteral("to_beat"), {{QStringLiteral("n"), m3Number(this, *toBeat_)}}), 12.5,
                                    QFont::Bold, hudSecondary, Qt::AlignLeft, this);
    }
    if (wide_) {
        auto* top = new QHBoxLayout;
        badge_ = new M3MovesBadge(hud_.moves, 70, this);
        bar_ = new M3ScoreBar(hud_.score, spec_.stars, target, goalsDone(), 170, this);
        top->addWidget(badge_);
        top->addStretch(1);
        top->addWidget(bar_, 0, Qt::AlignVCenter);
        outer->addLayout(top);
        outer->addSpacing(16);
        outer->addWidget(gameSheetText(m3Text(this, QStringLiteral("goals")), 13, QFont::Bold, hudSecondary, Qt::AlignLeft, this));
        outer->addSpacing(4);
        if (freeLine) outer->addWidget(freeLine);
        for (const Match3Goal& goal : spec_.goals) {
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            row->setContentsMargins(0, 4, 0, 4);
            row->addWidget(m3GoalIcon(art, goal, 34, this));
            QLabel* sentence = gameSheetText(m3GoalText(this, goal), 14, QFont::DemiBold, hudInk, Qt::AlignLeft | Qt::AlignVCenter, this);
            row->addWidget(sentence, 1);
            QLabel* progress = gameSheetText({}, 15, QFont::ExtraBold, hudInk, Qt::AlignRight | Qt::AlignVCenter, this);
            QWidget* check = new GameGlyph(VeradGlyph::check, 24, hudPositive, this);
            row->addWidget(progress);
            row->addWidget(check);
            // Labels and checks are added once per goal in the order of spec_.goals; refresh pairs
            // them with the goals by index. Both lists stay empty in the narrow form, just as
            // chips_ does in the wide one.
            progress_.push_back(progress);
            checks_.push_back(check);
            outer->addLayout(row);
        }
        if (toBeatLine_) {
            outer->addSpacing(10);
            outer->addWidget(toBeatLine_);
        }
    } else {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        badge_ = new M3MovesBadge(hud_.moves, 58, this);
        row->addWidget(badge_, 0, Qt::AlignVCenter);
        auto* middle = new QVBoxLayout;
        middle->setSpacing(4);
        auto* chips = new QHBoxLayout;
        chips->setSpacing(6);
        if (freeLine) chips->addWidget(freeLine, 1);
        for (const Match3Goal& goal : spec_.goals) {
            auto* chip = new M3GoalChip(art, goal, hud_, false, this);
            chips_.push_back(chip);
            chips->addWidget(chip);
        }
        chips->addStretch(1);
        middle->addLayout(chips);
        if (toBeatLine_) middle->addWidget(toBeatLine_);
        row->addLayout(middle, 1);
        bar_ = new M3ScoreBar(hud_.score, spec_.stars, target, goalsDone(), 128, this);
        row->addWidget(bar_, 0, Qt::AlignVCenter);
        outer->addLayout(row);
    }
    // Needed here because setHud returns early for an unchanged state: the progress labels are
    // still blank and both they and the checks await their visibility. The badge, bar and chips
    // already hold these values, so they do not pop or count.
    refresh();
}

bool M3HudPanel::goalsDone() const
{
    // The empty test matters: all_of is true for an empty list, and a level without goals would
    // otherwise light the first star at once.
    return !spec_.goals.empty() && std::all_of(spec_.goals.begin(), spec_.goals.end(), [this](const Match3Goal& g) { return hud_.done(g); });
}

void M3HudPanel::setHud(const M3HudState& hud)
{
    if (hud == hud_) return;
    hud_ = hud;
    refresh();
}

void M3HudPanel::refresh()
{
    badge_->setMoves(hud_.moves);
    bar_->setScore(hud_.score, goalsDone());
    for (M3GoalChip* chip : chips_) chip->setHud(hud_);
    for (std::size_t i = 0; i < progress_.size(); ++i) {
        const bool done = hud_.done(spec_.goals[i]);
        progress_[i]->setText(progressText(this, spec_.goals[i], hud_));
        // A row shows either its progress or its check, and goes back to the progress if a later
        // state has the goal open again.
        progress_[i]->setVisible(!done);
        checks_[i]->setVisible(done);
    }
    if (toBeatLine_) {
        // Equalling the score to beat counts as beating it: 5000 against 5000 already turns the
        // line to the positive colour.
        const bool beaten = toBeat_ && hud_.score >= *toBeat_;
        toBeatLine_->setForegroundRole(QPalette::WindowText);
        QPalette palette = toBeatLine_->palette();
        palette.setColor(QPalette::WindowText, QColor::fromRgba(beaten ? gameTokens(this).positive : gameTokens(this).inkSecondary));
        toBeatLine_->setPalette(palette);
    }
    // Rebuilt last on each refresh, so that the panel, which takes the keyboard focus by Tab, is
    // read out with its current numbers.
    setAccessibleName(spoken());
}

// One sentence per part, joined by full stops: the moves, the score, then each goal with "done"
// added once it is met. A level without goals reads the free-play line instead.
QString M3HudPanel::spoken() const
{
    QStringList parts;
    parts << m3Text(this, QStringLiteral("moves_n"), {{QStringLiteral("n"), hud_.moves}});
    parts << m3Text(this, QStringLiteral("score")) + QStringLiteral(" ") + m3Number(this, hud_.score);
    for (const Match3Goal& goal : spec_.goals) {
        QString sentence = m3GoalText(this, goal);
        if (hud_.done(goal)) sentence += QStringLiteral(", ") + gameText(this, QStringLiteral("done"));
        parts << sentence;
    }
    if (spec_.goals.empty()) parts << m3Text(this, QStringLiteral("goal_free"), {{QStringLiteral("n"), spec_.moves}});
    return parts.join(QStringLiteral(". "));
}

void M3HudPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& t = gameTokens(this);
    // The card gives up two pixels at the bottom and one on the other sides; the extra one holds
    // the shadow, which is the same shape moved down by 1. The dark scheme paints no shadow.
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -2);
    if (!t.isDark()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(0x0F14151A));
        p.drawRoundedRect(card.translated(0, 1), 22, 22);
    }
    p.setBrush(hudAlpha(t.surface, t.isDark() ? 0.9 : 0.94));
    p.setPen(QPen(hudAlpha(t.line, 0.6), 1));
    p.drawRoundedRect(card, 22, 22);
}

} // namespace kavo::match3

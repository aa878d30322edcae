// The ludo die: quaternions, orientations, the tumble and settle, and the painting of one frame.
#include "games/ludo/ludo_dice.h"

#include "base/seeded_random.h"
#include "games/ludo/ludo_board_painter.h"
#include "games/ludo/ludo_ticker.h"
#include "games/shell/game_blurred_oval.h"
#include "games/shell/game_easing.h"
#include "verad/verad_motion.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace kavo::ludo {
namespace {

// Draws a die as a perspective cube and runs the widget that animates it. Notices from the bound
// notifier reach changed(), which picks a phase: tumbling, settling or still. While the ticker
// runs, tick() turns the time since phaseStart_ into a new frame_, and paintEvent hands that frame
// to paintLudoDie. The quaternion helpers compose right to left, so in a * b the turn b acts
// first. Both phases start from from_, the orientation held when the phase began, so the cube does
// not jump between them.
constexpr double kDiePi = std::numbers::pi;

// Pip centres on a −1..1 grid that the painter scales by 0.52. Entries of at beyond count are zero
// filler and would draw extra centre pips, so loops must stop at count.
struct DiePips {
    int count;
    std::array<std::array<double, 2>, 6> at;
};

// Out-of-range values are clamped before indexing: 0 gives the one-pip layout and 9 the six-pip
// layout.
const DiePips& pipsOf(int value)
{
    static constexpr std::array<DiePips, 6> kPips{{
        {1, {{{0, 0}}}},
        {2, {{{-1, 1}, {1, -1}}}},
        {3, {{{-1, 1}, {0, 0}, {1, -1}}}},
        {4, {{{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}}},
        {5, {{{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}}}},
        {6, {{{-1, -1}, {-1, 0}, {-1, 1}, {1, -1}, {1, 0}, {1, 1}}}},
    }};
    return kPips[std::size_t(std::clamp(value, 1, 6) - 1)];
}

// Convex hull by monotone chain. Points are sorted by x, then y, and swept once each way for the
// two halves of the outline. The input must not be empty, because both halves drop their last
// point.
std::vector<QPointF> hull(std::vector<QPointF> points)
{
    std::sort(points.begin(), points.end(), [](QPointF a, QPointF b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
    // Positive when a, b, p turn counter-clockwise in y-up axes. The loops pop on zero too, so
    // collinear points drop out and only true corners remain.
    const auto cross = [](QPointF a, QPointF b, QPointF p) {
        return (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
    };
    std::vector<QPointF> lower;
    for (QPointF p : points) {
        while (lower.size() >= 2 && cross(lower[lower.size() - 2], lower.back(), p) <= 0) lower.pop_back();
        lower.push_back(p);
    }
    std::vector<QPointF> upper;
    for (auto it = points.rbegin(); it != points.rend(); ++it) {
        while (upper.size() >= 2 && cross(upper[upper.size() - 2], upper.back(), *it) <= 0) upper.pop_back();
        upper.push_back(*it);
    }
    // Each chain ends at the point where the other starts; dropping both ends keeps those two
    // points from appearing twice.
    lower.pop_back();
    upper.pop_back();
    lower.insert(lower.end(), upper.begin(), upper.end());
    return lower;
}

// Starts and ends each corner curve 22% along its two edges, with the corner itself as control
// point, which leaves the middle 56% of each edge straight. The points must run round the quad in
// order.
QPainterPath rounded(const std::array<QPointF, 4>& p)
{
    QPainterPath path;
    for (std::size_t i = 0; i < 4; ++i) {
        const QPointF prev = p[(i + 3) % 4];
        const QPointF next = p[(i + 1) % 4];
        const QPointF a = p[i] + (prev - p[i]) * 0.22;
        const QPointF b = p[i] + (next - p[i]) * 0.22;
        if (i == 0) path.moveTo(a);
        else path.lineTo(a);
        path.quadTo(p[i], b);
    }
    path.closeSubpath();
    return path;
}

QColor mix(QColor a, QColor b, double t)
{
    return ludoLerp(a, b, t);
}

} // namespace

// Accepts an axis of any length, since the division by length makes the result a unit quaternion.
// A zero axis has no direction and gives the identity.
LudoQuat LudoQuat::axis(double x, double y, double z, double angle)
{
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0) return {};
    const double s = std::sin(angle / 2) / length;
    return {std::cos(angle / 2), x * s, y * s, z * s};
}

LudoQuat LudoQuat::operator*(const LudoQuat& b) const
{
    return {w * b.w - x * b.x - y * b.y - z * b.z, w * b.x + x * b.w + y * b.z - z * b.y,
            w * b.y - x * b.z + y * b.w + z * b.x, w * b.z + x * b.y - y * b.x + z * b.w};
}

// Computes q·v·q*, where the conjugate stands in for the inverse. That holds for unit quaternions;
// any other length would also scale the vector by its square.
std::array<double, 3> LudoQuat::apply(double vx, double vy, double vz) const
{
    const LudoQuat r = *this * LudoQuat{0, vx, vy, vz} * LudoQuat{w, -x, -y, -z};
    return {r.x, r.y, r.z};
}

LudoQuat LudoQuat::normalized() const
{
    const double n = std::sqrt(w * w + x * x + y * y + z * z);
    if (n == 0) return {};
    return {w / n, x / n, y / n, z / n};
}

LudoQuat LudoQuat::slerp(const LudoQuat& other, double t) const
{
    LudoQuat b = other;
    double d = w * b.w + x * b.x + y * b.y + z * b.z;
    // q and −q are the same rotation, so flipping the sign when the dot product is negative makes
    // the turn take the shorter way round.
    if (d < 0) {
        b = {-b.w, -b.x, -b.y, -b.z};
        d = -d;
    }
    // Nearly equal orientations make sin(theta) close to zero, and the division below would lose
    // precision or fail. A straight blend, normalised again, is close enough here.
    if (d > 0.9995)
        return LudoQuat{w + (b.w - w) * t, x + (b.x - x) * t, y + (b.y - y) * t, z + (b.z - z) * t}.normalized();
    const double theta = std::acos(std::clamp(d, -1.0, 1.0));
    const double sa = std::sin((1 - t) * theta) / std::sin(theta);
    const double sb = std::sin(t * theta) / std::sin(theta);
    return {w * sa + b.w * sb, x * sa + b.x * sb, y * sa + b.y * sb, z * sa + b.z * sb};
}

// For each face u × v equals the normal, so pips laid out in u and v are not mirrored. Opposite
// faces add up to seven.
const std::array<LudoDieFace, 6>& ludoDieFaces()
{
    static constexpr std::array<LudoDieFace, 6> kFaces{{
        {1, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {6, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
        {2, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {5, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {3, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {4, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    }};
    return kFaces;
}

// Turns the face's normal onto +z, towards the viewer. For 2 the normal (1, 0, 0) goes to (0, 0,
// 1) by a quarter turn of −90° about y. Face 1 already points there, so it takes the identity, as
// does a value outside 1..6.
LudoQuat ludoDieFaceFront(int value)
{
    switch (value) {
    case 2: return LudoQuat::axis(0, 1, 0, -kDiePi / 2);
    case 3: return LudoQuat::axis(1, 0, 0, kDiePi / 2);
    case 4: return LudoQuat::axis(1, 0, 0, -kDiePi / 2);
    case 5: return LudoQuat::axis(0, 1, 0, kDiePi / 2);
    case 6: return LudoQuat::axis(0, 1, 0, kDiePi);
    default: return {};
    }
}

// Turns about y first and then about x, which brings the top and right sides into view beside the
// front face.
LudoQuat ludoDieTilt()
{
    return LudoQuat::axis(1, 0, 0, 0.4) * LudoQuat::axis(0, 1, 0, -0.46);
}

LudoQuat ludoDieRest(std::optional<int> value)
{
    // The face is brought to the front before the tilt is applied, so every value rests at the
    // same viewing angle.
    return (ludoDieTilt() * ludoDieFaceFront(value.value_or(5))).normalized();
}

std::array<std::array<double, 3>, 2> ludoDieAxes(int rolls)
{
    // The seed depends on the roll count alone, so one count repeats its axes: 3 rolls give 3 ·
    // 7919 + 13 = 23770. The product is taken in 64 bits so that a large count does not overflow
    // int.
    SeededRandom random(std::uint64_t(std::int64_t(rolls) * 7919 + 13));
    std::array<double, 6> r{};
    for (double& value : r) value = random.nextDouble();
    return {{{2 * r[0] - 1, 2 * r[1] - 1, r[2] - 0.5}, {2 * r[3] - 1, 2 * r[4] - 1, r[5] - 0.5}}};
}

// Falls in a straight line from 0.55 to 0 over the first 45%, then bounces. The sine has two humps
// under a shrinking factor: f = 0.25 gives a lift of 0.165 and f = 0.75 gives 0.055. At u = 1 the
// default frame ends it exactly at rest.
LudoDieFrame ludoDieSettle(double u)
{
    LudoDieFrame frame;
    u = std::clamp(u, 0.0, 1.0);
    if (u >= 1) return frame;
    if (u < 0.45) {
        frame.lift = 0.55 * (1 - u / 0.45);
        return frame;
    }
    const double f = (u - 0.45) / 0.55;
    frame.lift = 0.22 * (1 - f) * std::abs(std::sin(2 * kDiePi * f));
    // The cube flattens briefly on landing, down to 0.9 at f = 0.06, and is back to full height by
    // f = 0.12.
    frame.squash = f < 0.12 ? 1 - 0.1 * std::sin(kDiePi * f / 0.12) : 1;
    return frame;
}

void paintLudoDie(QPainter& canvas, QSizeF size, const LudoDieFrame& frame, std::optional<QColor> glow, bool dim,
                  GameBlurredOvals* shadows)
{
    const double w = size.width();
    const double h = size.height();
    // Half the cube's edge in pixels at the depth of its centre. The other drawing sizes scale
    // from it.
    const double s = 0.26 * std::min(w, h);
    const QPointF c(w / 2, h / 2 - 0.9 * frame.lift * s);
    const QPointF shadowCentre(w / 2, h / 2 + 1.05 * s);
    const auto project = [&](const std::array<double, 3>& p) {
        // Perspective from an eye at z = 5.2: a point at z = 1 grows by about 1.24 and one at z =
        // −1 shrinks to about 0.84. Die space has y up and the canvas y down, hence the minus
        // sign.
        const double k = 5.2 / (5.2 - p[2]);
        return c + QPointF(p[0] * k * s, -p[1] * k * s * frame.squash);
    };
    const auto rotate = [&](const std::array<double, 3>& p) { return frame.orientation.apply(p[0], p[1], p[2]); };

    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    // The shadow stays on the ground while the die rises, growing narrower and fainter: a lift of
    // 0 gives 2.3 s and opacity 0.3, a lift of 0.5 gives 1.95 s and 0.22.
    const double shadowWidth = std::max(0.0, (2.3 - 0.7 * frame.lift) * s);
    const QRectF oval(shadowCentre.x() - shadowWidth / 2, shadowCentre.y() - 0.16 * shadowWidth, shadowWidth, 0.32 * shadowWidth);
    QColor shadow(Qt::black);
    shadow.setAlphaF(float(std::clamp(0.3 - 0.16 * frame.lift, 0.0, 1.0)));
    if (shadows != nullptr) shadows->paint(canvas, oval, 0.18 * s, shadow.rgba());
    else paintBlurredOval(canvas, oval, 0.18 * s, shadow.rgba());

    if (glow) {
        QRadialGradient fill(c, 1.9 * s);
        fill.setColorAt(0, ludoAlpha(*glow, 0.45));
        fill.setColorAt(1, ludoAlpha(*glow, 0));
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(fill);
        canvas.drawEllipse(c, 1.9 * s, 1.9 * s);
    }

    const QColor bodyColour = QColor::fromRgba(dim ? 0xFFBDB8AE : 0xFFD9D2C3);
    std::vector<QPointF> corners;
    // The three low bits of i choose the signs of x, y and z, so i = 5 is the corner (+, −, +).
    for (int i = 0; i < 8; ++i)
        corners.push_back(project(rotate({i & 1 ? 0.97 : -0.97, i & 2 ? 0.97 : -0.97, i & 4 ? 0.97 : -0.97})));
    const std::vector<QPointF> outline = hull(corners);
    // The thick pen with round joins widens the silhouette and rounds its corners, so body colour
    // shows between the faces drawn on top.
    QPen bodyPen(bodyColour, 0.16 * s);
    bodyPen.setJoinStyle(Qt::RoundJoin);
    canvas.setPen(bodyPen);
    canvas.setBrush(bodyColour);
    canvas.drawPolygon(QPolygonF(QList<QPointF>(outline.begin(), outline.end())));

    struct Turned {
        const LudoDieFace* face;
        std::array<double, 3> n;
    };
    std::vector<Turned> faces;
    for (const LudoDieFace& face : ludoDieFaces()) faces.push_back({&face, rotate(face.normal)});
    // Faces turned most towards the viewer are painted last and so lie over the others.
    std::stable_sort(faces.begin(), faces.end(), [](const Turned& a, const Turned& b) { return a.n[2] < b.n[2]; });
    const double lineWidth = std::max(0.6, 0.025 * s);
    const QColor darkFace = QColor::fromRgba(0xFF8F8574);
    const QColor lightFace = QColor::fromRgba(dim ? 0xFFE9E5DC : 0xFFFFFCF4);
    for (const Turned& turned : faces) {
        // Faces that point away or stand almost edge-on are skipped.
        if (turned.n[2] <= 0.02) continue;
        const LudoDieFace& face = *turned.face;
        // Light comes from the upper left in front, along a vector of nearly unit length. The
        // shade stays between 0.7 and about 1, so unlit faces keep some brightness.
        const double light = std::max(0.0, -0.42 * turned.n[0] + 0.66 * turned.n[1] + 0.62 * turned.n[2]);
        const double shade = 0.7 + 0.3 * light;
        // Maps face coordinates to die space: the unit normal is the face's centre, and a and b
        // move along u and v.
        const auto at = [&face](double a, double b) {
            return std::array<double, 3>{face.normal[0] + face.u[0] * a + face.v[0] * b,
                                         face.normal[1] + face.u[1] * a + face.v[1] * b,
                                         face.normal[2] + face.u[2] * a + face.v[2] * b};
        };
        const std::array<QPointF, 4> quad{project(rotate(at(-0.92, -0.92))), project(rotate(at(0.92, -0.92))),
                                          project(rotate(at(0.92, 0.92))), project(rotate(at(-0.92, 0.92)))};
        const QPainterPath shape = rounded(quad);
        const QRectF box = shape.boundingRect();
        const QColor faceColour = mix(darkFace, lightFace, shade);
        QLinearGradient fill(box.topLeft(), box.bottomRight());
        fill.setColorAt(0, mix(faceColour, Qt::white, 0.35));
        fill.setColorAt(1, faceColour);
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(fill);
        canvas.drawPath(shape);

        const QColor pip = QColor::fromRgba(face.value == 1 || face.value == 4 ? 0xFFD7263D : 0xFF23262E);
        const double radius = face.value == 1 ? 0.3 : 0.19;
        const DiePips& pips = pipsOf(face.value);
        for (int i = 0; i < pips.count; ++i) {
            QPolygonF dot;
            // Each pip is a 14-sided outline whose points are rotated and projected one by one, so
            // it foreshortens and squashes with its face.
            for (int j = 0; j < 14; ++j) {
                const double theta = 2 * kDiePi * j / 14;
                dot << project(rotate(at(0.52 * pips.at[std::size_t(i)][0] + radius * std::cos(theta),
                                         0.52 * pips.at[std::size_t(i)][1] + radius * std::sin(theta))));
            }
            const QRectF dotBox = dot.boundingRect();
            QRadialGradient dotFill(dotBox.center() + QPointF(0.12 * dotBox.width(), 0.15 * dotBox.height()),
                                    0.7 * std::max(dotBox.width(), dotBox.height()));
            dotFill.setColorAt(0, mix(pip, Qt::black, 0.35));
            dotFill.setColorAt(1, pip);
            canvas.setBrush(dotFill);
            canvas.drawPolygon(dot);
        }
        // Without clearing the brush, the outline would be filled and cover the pips.
        canvas.setBrush(Qt::NoBrush);
        canvas.setPen(QPen(ludoAlpha(Qt::white, shade * 0.5), lineWidth));
        canvas.drawPath(shape);
    }
    canvas.restore();
}

LudoDice::LudoDice(LudoDieNotifier* die, int size, std::optional<QColor> glow, std::function<void()> onTap, bool dim,
                   QString label, QWidget* parent)
    : QWidget(parent), size_(size), glow_(glow), onTap_(std::move(onTap)), dim_(dim),
      shadows_(std::make_unique<GameBlurredOvals>()), settleCurve_(gameEaseOutCubic())
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
    // The member is tested because the parameter has already been moved from. Without an action
    // the die takes no focus policy, hand cursor or label here.
    setLudoButtonAccess(this, bool(onTap_));
    if (onTap_) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(label);
    }
    setDie(die);
}

LudoDice::~LudoDice()
{
    // Ends the connection while the members its handler uses still exist; QObject's own clean-up
    // comes after they are destroyed.
    QObject::disconnect(listening_);
}

bool LudoDice::ticking() const
{
    return ticker_ != nullptr && ticker_->state() == QAbstractAnimation::Running;
}

void LudoDice::setDie(LudoDieNotifier* die)
{
    if (die == die_) return;
    // Has to be read before die_ is replaced. A first binding shows the current face at rest
    // without a settle, while a later one goes through changed() and may animate.
    const bool first = die_.isNull() && rolls_ < 0;
    QObject::disconnect(listening_);
    die_ = die;
    if (die_ == nullptr) return;
    listening_ = connect(die_, &LudoDieNotifier::changed, this, [this] { changed(); });
    if (first) {
        const LudoDieState& state = die_->value();
        value_ = state.value;
        rolls_ = state.rolls;
        frame_ = LudoDieFrame{ludoDieRest(value_), 0, 1};
        if (state.rolling) startRolling();
    } else {
        changed();
    }
}

void LudoDice::setGlow(std::optional<QColor> glow)
{
    glow_ = glow;
    update();
}

void LudoDice::setDim(bool dim)
{
    dim_ = dim;
    update();
}

void LudoDice::changed()
{
    if (die_ == nullptr) return;
    const LudoDieState state = die_->value();
    const bool reduced = VeradMotion::reduceMotion(this);
    // The roll count is stored before startRolling(), which derives the tumble axes from it.
    if (state.rolling && !rolling_) {
        rolls_ = state.rolls;
        // Reduced motion keeps the face still until the value arrives.
        if (!reduced) startRolling();
        return;
    }
    if (state.rolling) return;
    // The count is compared as well as the face, so a 4 following a 4 under a new count still
    // settles.
    if (!rolling_ && state.rolls == rolls_ && state.value == value_) return;
    const bool wasTumbling = rolling_;
    rolling_ = false;
    rolls_ = state.rolls;
    value_ = state.value;
    // With no face to show, the motion ends and the cube drops to the ground in its present
    // orientation.
    if (!value_) {
        settling_ = false;
        if (ticker_ != nullptr) ticker_->stop();
        frame_.lift = 0;
        frame_.squash = 1;
        update();
        return;
    }
    if (reduced) {
        settling_ = false;
        if (ticker_ != nullptr) ticker_->stop();
        frame_ = LudoDieFrame{ludoDieRest(value_), 0, 1};
        update();
        return;
    }
    // Settling is set before the ticker starts: its first frame runs at once.
    settling_ = true;
    from_ = frame_.orientation;
    // A die that was not tumbling is lifted first so that it has a height to fall from; the next
    // tick replaces this with the settle curve.
    if (!wasTumbling) frame_.lift = 0.6;
    const bool running = ticking();
    ensureTicker();
    // A running ticker keeps its elapsed time, so the new phase is measured from the last tick. If
    // that was 1200 ms, a tick at 1370 ms is 170 ms in, half of the settle. The running state must
    // be read before ensureTicker() changes it.
    if (running) phaseStart_ = lastElapsed_;
    update();
}

void LudoDice::startRolling()
{
    axes_ = ludoDieAxes(rolls_);
    rolling_ = true;
    settling_ = false;
    from_ = frame_.orientation;
    const bool running = ticking();
    ensureTicker();
    if (running) phaseStart_ = lastElapsed_;
}

void LudoDice::ensureTicker()
{
    if (ticker_ == nullptr) ticker_ = new LudoTicker([this](double elapsed) { tick(elapsed); }, this);
    if (ticker_->state() != QAbstractAnimation::Running) {
        // Both times are cleared before the start because the first tick can run inside it. A
        // ticker that is already running is left alone.
        lastElapsed_ = 0;
        phaseStart_ = 0;
        ticker_->ensureRunning();
    }
}

void LudoDice::tick(double elapsed)
{
    lastElapsed_ = elapsed;
    const double m = elapsed - phaseStart_;
    if (rolling_) {
        const double t = m / 1000;
        const auto& [a, b] = axes_;
        // Each frame is computed from from_ and the elapsed seconds, not from the previous frame,
        // so uneven ticks do not change the path. At t = 0 both turns are the identity.
        frame_.orientation = (from_ * LudoQuat::axis(a[0], a[1], a[2], 13.5 * t) * LudoQuat::axis(b[0], b[1], b[2], 8.2 * t))
                                 .normalized();
        frame_.lift = 0.55 + 0.25 * std::abs(std::sin(9 * t));
        frame_.squash = 1;
    } else if (settling_) {
        const double u = std::clamp(m / kSettleMs, 0.0, 1.0);
        const LudoDieFrame settle = ludoDieSettle(u);
        // Only lift and squash come from ludoDieSettle(); the orientation eases separately from
        // from_ to the rest pose over the same 340 ms.
        frame_.orientation = from_.slerp(ludoDieRest(value_), settleCurve_.valueForProgress(u));
        frame_.lift = settle.lift;
        frame_.squash = settle.squash;
        if (u >= 1) {
            settling_ = false;
            ticker_->stop();
        }
    } else if (ticker_ != nullptr) {
        ticker_->stop();
    }
    update();
}

void LudoDice::press()
{
    // The tap may rebuild whatever holds the die: a copy of the action runs.
    const std::function<void()> action = onTap_;
    // Members must not be used after this call, since the action may have destroyed the die.
    if (action) action();
}

void LudoDice::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintLudoDie(painter, QSizeF(size()), frame_, glow_, dim_, shadows_.get());
}

void LudoDice::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the die cancels the tap.
    if (onTap_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) press();
}

void LudoDice::keyPressEvent(QKeyEvent* event)
{
    if (onTap_ && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        press();
        return;
    }
    // Other keys, and every key when there is no action, go to the base class so that a parent can
    // handle them.
    QWidget::keyPressEvent(event);
}

} // namespace kavo::ludo

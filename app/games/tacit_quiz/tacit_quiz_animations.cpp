// The quiz animations.
#include "games/tacit_quiz/tacit_quiz_animations.h"

#include "games/tacit_quiz/tacit_quiz_cover.h"
#include "games/tacit_quiz/tacit_quiz_kit.h"
#include "verad/verad_animation.h"
#include "verad/verad_color.h"
#include "verad/verad_motion.h"

#include <QConicalGradient>
#include <QEasingCurve>
#include <QFontMetricsF>
#include <QGraphicsEffect>
#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>

#include <algorithm>
#include <cmath>

namespace kavo::tacit {
namespace {

QEasingCurve motionLinear() { return QEasingCurve(QEasingCurve::Linear); }

// Takes t as the x of a curve from (0, 0) to (1, 1) and returns its y. Control points with a y
// outside 0 to 1 let the result leave that range, so callers that can't bear an overshoot must
// clamp it.
double cubicBezier(double x1, double y1, double x2, double y2, double t)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve.valueForProgress(t);
}

// A run that starts when its widget first appears: the value goes 0 → 1 linearly over the duration.
class MotionStart final : public QObject {
public:
    // A child of the widget, so it goes when the widget does. A widget already on screen would
    // send no further Show event to wait for, hence the start from the constructor.
    MotionStart(QWidget* widget, VeradAnimation* run, int durationMs)
        : QObject(widget), widget_(widget), run_(run), durationMs_(durationMs)
    {
        widget->installEventFilter(this);
        if (widget->isVisible()) start();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // started_ keeps the run to the first appearance: hiding the widget and showing it again
        // does not replay it. The event is passed on in either case.
        if (event->type() == QEvent::Show && !started_) start();
        return false;
    }

private:
    void start()
    {
        started_ = true;
        // A widget built before it joined its screen learns of reduced motion only now.
        if (VeradMotion::reduceMotion(widget_)) run_->jumpTo(1);
        else run_->animateTo(1, std::chrono::milliseconds(durationMs_), motionLinear());
    }
    QWidget* widget_;
    VeradAnimation* run_;
    int durationMs_;
    bool started_ = false;
};

// Draws the child Qt painted into a picture through the transform, at the device's pixels; clipped, as the
// host clips it, to the child's own box.
class TransformLook final : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

    void set(bool drawn, std::optional<QTransform> transform)
    {
        // As it stands the child paints without the effect: its source drawn unchanged through the effect
        // was misplaced in a window rendered into an image.
        setEnabled(!drawn || transform.has_value());
        // The enabling above must come before this early return. A first call with drawn true and
        // no transform equals the initial fields and would otherwise leave the new effect enabled,
        // where draw paints nothing for want of a transform.
        if (drawn == drawn_ && transform == transform_) return;
        drawn_ = drawn;
        transform_ = transform;
        update();
    }

protected:
    void draw(QPainter* painter) override
    {
        // A side that is not drawn keeps its effect enabled and simply paints nothing here, so the
        // child disappears from sight while remaining a visible widget to Qt.
        if (!drawn_ || !transform_) return;
        QPoint offset;
        const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (picture.isNull()) return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // Combined with the painter's present transform rather than replacing it, so the child's
        // place in the window is kept. The offset then puts the picture where the source lay in
        // logical coordinates.
        painter->setTransform(*transform_, true);
        painter->drawPixmap(offset, picture);
        painter->restore();
    }

private:
    bool drawn_ = true;
    std::optional<QTransform> transform_;
};

} // namespace

// With atEnd the value is 1 from the beginning and no MotionStart is made, so nothing ever runs.
// Otherwise the run waits at 0 until the widget is first shown.
VeradAnimation* tacitStartedRun(QWidget* widget, int durationMs, bool atEnd, std::function<void()> onChange)
{
    auto* run = new VeradAnimation(widget, atEnd ? 1.0 : 0.0, std::move(onChange));
    if (!atEnd) new MotionStart(widget, run, durationMs);
    return run;
}

// One linear run covers the delay and the motion, and this cuts out the motion's share. With a
// delay of 300 and a motion of 600, f is 1/3: a value of 0.2 gives 0, 0.5 gives 0.25 and 1 gives
// 1.
double tacitMotionProgress(double value, int delayMs, int motionMs)
{
    const double f = double(delayMs) / double(delayMs + motionMs);
    if (value <= f) return 0;
    return std::min(1.0, (value - f) / (1 - f));
}

double tacitEaseOutCubic(double t) { return cubicBezier(0.215, 0.61, 0.355, 1.0, t); }
double tacitEaseOutBack(double t) { return cubicBezier(0.175, 0.885, 0.32, 1.275, t); }
// Dips below 0 near the start and rises above 1 near the end; angleAt clamps both away.
double tacitEaseInOutBack(double t) { return cubicBezier(0.68, -0.55, 0.265, 1.55, t); }
// At 0 the sine is -1 and the result 0; at 0.2 it is 1.25, the overshoot. At 1 it is still about
// 1.001, so tacitPopLook and TacitTilt::currentAngle put in an exact 1 once the motion is over.
double tacitElasticOut(double t) { return std::pow(2.0, -10 * t) * std::sin((t - 0.1) * 2 * M_PI / 0.4) + 1; }

const std::vector<QRgb>& tacitBurstColors()
{
    static const std::vector<QRgb> colors{0xFFFF4F81, 0xFFFFC94D, 0xFFFF8FB1};
    return colors;
}

TacitTransformHost::TacitTransformHost(QWidget* parent) : QWidget(parent) {}

void TacitTransformHost::adopt(QWidget* child)
{
    child->setParent(this);
    child->setGeometry(rect());
    // The child owns its effect, and setting one deletes any the child had before. The effect also
    // marks the child as adopted, which resizeEvent relies on.
    child->setGraphicsEffect(new TransformLook(child));
}

void TacitTransformHost::setLook(QWidget* child, bool drawn, std::optional<QTransform> transform)
{
    // A child that was not adopted has no TransformLook, and the call does nothing to it.
    if (auto* look = dynamic_cast<TransformLook*>(child->graphicsEffect())) look->set(drawn, transform);
}

void TacitTransformHost::resizeEvent(QResizeEvent*)
{
    // Only children with an effect are stretched over the host; others keep their own geometry.
    // settle has to follow, because the transforms turn about the host's centre, which has just
    // moved.
    for (QObject* object : children())
        if (auto* child = qobject_cast<QWidget*>(object); child != nullptr && child->graphicsEffect() != nullptr) child->setGeometry(rect());
    settle();
}

TacitFlipCard::TacitFlipCard(QWidget* front, QWidget* back, std::chrono::milliseconds delay, bool shown, QWidget* parent)
    : TacitTransformHost(parent), front_(front), back_(back), delayMs_(int(delay.count()))
{
    adopt(front_);
    adopt(back_);
    // Reduced motion is asked of the parent where there is one, as this widget is still being
    // built. MotionStart asks again when the card appears.
    const bool atEnd = shown || VeradMotion::reduceMotion(parent ? parent : this);
    run_ = tacitStartedRun(this, delayMs_ + kMotionMs, atEnd, [this] { settle(); });
    run_->setOnFinished([this] { settle(); });
    setAccessibleName(front_->accessibleName());
    // Comes after run_ is set, since settle reads its value; it gives both sides their first look
    // before any change of the run.
    settle();
}

double TacitFlipCard::angleAt(double value, int delayMs)
{
    // The clamp holds the angle between 0 and π, so the easing's overshoot cannot turn the card
    // past either of its flat positions.
    const double p = tacitMotionProgress(value, delayMs, kMotionMs);
    return std::clamp(tacitEaseInOutBack(p), 0.0, 1.0) * M_PI;
}

double TacitFlipCard::value() const { return run_->value(); }

bool TacitFlipCard::showsFace() const { return angle() > M_PI / 2; }

void TacitFlipCard::settle()
{
    if (value() >= 1) {
        // The face stands as it is.
        back_->setVisible(false);
        setLook(front_, true);
        return;
    }
    const double a = angle();
    const bool face = a > M_PI / 2;
    // The face is drawn half a turn back, so that it is not mirrored when it comes into sight. At
    // 135° the turn is -45°, whose cosine is positive; the angle reaches 180° with a turn of 0.
    const double turn = face ? a - M_PI : a;
    const QPointF c(width() / 2.0, height() / 2.0);
    QTransform transform;
    transform.translate(c.x(), c.y());
    // A turn about the vertical axis seen with the perspective 0.0012: x scales by cos a, depth −x sin a.
    transform = QTransform(std::cos(turn), 0, -0.0012 * std::sin(turn), 0, 1, 0, 0, 0, 1) * transform;
    // Qt applies the last translation first: a point is moved so that the centre is the origin,
    // turned, then moved back. At a turn of 60°, a point 100 right of the centre has x 50 and
    // divisor 1 - 0.0012 × 0.866 × 100, about 0.896, so it lands about 55.8 to the right.
    transform.translate(-c.x(), -c.y());
    setLook(front_, face, transform);
    setLook(back_, !face, transform);
    // The side in sight takes the taps.
    (face ? front_ : back_)->raise();
}

// Works out the whole burst from t alone, with nothing kept between frames. The fixed seed makes
// every call draw the same numbers, so each particle holds its direction, reach and size factor
// while t moves it. Adding, removing or reordering a draw changes all the particles after it.
std::vector<TacitParticle> tacitBurstParticles(double t, TacitBurstKind kind, const std::vector<QRgb>& colors, int count,
                                               QSizeF size)
{
    std::vector<TacitParticle> particles;
    // Outside 0 < t < 1 there is nothing to paint, which covers the wait before a delayed burst
    // and the time after its end. The test for empty colors also guards the modulo below.
    if (t <= 0 || t >= 1 || count <= 0 || colors.empty()) return particles;
    TacitRandom random(11);
    const double cx = size.width() / 2, cy = size.height() / 2, s = std::min(size.width(), size.height()),
                 h = size.height();
    // Full strength until 0.6, then down to 0 at the end: t = 0.8 gives 0.5. Growth is over much
    // sooner, at 0.15.
    const double fade = t < 0.6 ? 1 : (1 - t) / 0.4;
    const double grow = t < 0.15 ? t / 0.15 : 1;
    const double spread = tacitEaseOutCubic(t);
    for (int i = 0; i < count; ++i) {
        // The particles are spaced evenly round the circle, 18° apart for 20 of them, and the draw
        // then shifts each one a little.
        const double theta = double(i) / count * 2 * M_PI + random.next() * 0.5;
        // With s = 200, a draw of 0.5 and full spread, the distance is 200 × 0.62 × 0.85, about
        // 105.
        const double d = s * 0.62 * (random.next() * 0.6 + 0.55) * spread;
        TacitParticle particle;
        // The ring is flattened to 0.8 of its height, and the whole burst rises by up to 12% of
        // the height, as y grows downwards.
        particle.position = QPointF(cx + std::cos(theta) * d, cy + std::sin(theta) * d * 0.8 - h * 0.12 * t);
        particle.scale = (random.next() * 0.8 + 0.6) * grow;
        particle.color = colors[std::size_t(i) % colors.size()];
        particle.opacity = (random.next() * 0.25 + 0.75) * fade;
        // In a hearts burst each third particle is a sparkle: of 28, the indices 2, 5 and so on to
        // 26 make 9 sparkles and 19 hearts.
        particle.heart = kind == TacitBurstKind::hearts && i % 3 != 2;
        if (particle.heart) {
            particle.size = 18 * particle.scale;
            particle.rotation = (random.next() - 0.5) * 0.8;
        } else {
            particle.size = 8 * particle.scale;
        }
        particles.push_back(particle);
    }
    return particles;
}

void paintTacitBurst(QPainter& painter, QSizeF size, double t, TacitBurstKind kind, const std::vector<QRgb>& colors, int count)
{
    const std::vector<TacitParticle> particles = tacitBurstParticles(t, kind, colors, count, size);
    if (particles.empty()) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const TacitParticle& particle : particles) {
        // The particle's opacity multiplies the alpha its color already has, so a translucent
        // color stays translucent at full opacity.
        const QColor color = QColor::fromRgba(veradWithAlpha(particle.color, qAlpha(particle.color) / 255.0 * particle.opacity));
        if (particle.heart) {
            painter.save();
            painter.translate(particle.position);
            painter.rotate(particle.rotation * 180 / M_PI);
            painter.fillPath(tacitHeartPath({0, 0}, particle.size), color);
            painter.restore();
        } else {
            painter.fillPath(tacitSparklePath(particle.position, particle.size), color);
        }
    }
    painter.restore();
}

TacitBurst::TacitBurst(TacitBurstKind kind, std::vector<QRgb> colors, int count, std::chrono::milliseconds duration,
                       std::optional<double> progress, QWidget* parent)
    : QWidget(parent), kind_(kind), colors_(std::move(colors)), count_(count), progress_(progress)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    leftOut_ = VeradMotion::reduceMotion(parent ? parent : this);
    // A given progress freezes the burst at that point, and reduced motion leaves it out; neither
    // makes a run, so run_ must be checked before use.
    if (!progress_ && !leftOut_) run_ = tacitStartedRun(this, int(duration.count()), false);
}

double TacitBurst::progress() const
{
    if (leftOut_) return 1;
    return progress_ ? *progress_ : (run_ ? run_->value() : 1);
}

void TacitBurst::paintEvent(QPaintEvent*)
{
    if (leftOut_) return;
    QPainter painter(this);
    paintTacitBurst(painter, size(), progress(), kind_, colors_, count_);
}

// With wobble the scale's easing is finished at p = 0.625 and the swing dies away with 1 - p: at p
// = 0.1 it is 0.063 radians, about 3.6°. Opacity is full from a third of the way in both forms.
TacitPopLook tacitPopLook(double p, bool wobble)
{
    TacitPopLook look;
    look.scale = wobble ? tacitEaseOutBack(std::min(1.6 * p, 1.0)) : tacitElasticOut(p);
    look.rotation = wobble ? std::sin(5 * M_PI * p) * 0.07 * (1 - p) : 0;
    look.opacity = std::min(3 * p, 1.0);
    // Pins the ends, because the elastic curve stops slightly above 1.
    if (p >= 1) look.scale = 1;
    if (p <= 0) look.scale = 0;
    return look;
}

TacitPopText::TacitPopText(QString text, QRgb color, std::optional<TacitIcon> icon, double size,
                           std::chrono::milliseconds delay, bool wobble, QWidget* parent, Drawing child, QSizeF childSize)
    : QWidget(parent), text_(std::move(text)), color_(color), icon_(icon), size_(size), delayMs_(int(delay.count())),
      wobble_(wobble), child_(std::move(child)), childSize_(childSize)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(text_);
    run_ = tacitStartedRun(this, delayMs_ + kMotionMs, VeradMotion::reduceMotion(parent ? parent : this));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

double TacitPopText::value() const { return run_->value(); }

TacitPopLook TacitPopText::look() const { return tacitPopLook(tacitMotionProgress(value(), delayMs_, kMotionMs), wobble_); }

QFont TacitPopText::textFont() const
{
    return tacitFont(TacitTextStyle{.size = size_, .weight = 900, .letterSpacing = -0.3}, size_, 1);
}

QSize TacitPopText::sizeHint() const
{
    if (child_) return childSize_.toSize();
    const QFontMetricsF metrics(textFont());
    // The icon takes 0.95 of the size and a gap of 8, so a size of 40 adds 46 to the text's width.
    // paintEvent repeats these figures, and the two must change together.
    const double w = (icon_ ? 0.95 * size_ + 8 : 0) + metrics.horizontalAdvance(text_);
    return {int(std::ceil(w)) + 2, int(std::ceil(std::max(size_ * 1.1, metrics.height()))) + 4};
}

void TacitPopText::paintEvent(QPaintEvent*)
{
    const TacitPopLook pop = look();
    // At the start opacity and scale are both 0, so the painter is never given a scale of 0.
    if (pop.opacity <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2.0, height() / 2.0);
    painter.translate(c);
    painter.scale(pop.scale, pop.scale);
    painter.rotate(pop.rotation * 180 / M_PI);
    painter.translate(-c);
    painter.setOpacity(pop.opacity);
    if (child_) {
        child_(painter, QRectF(c - QPointF(childSize_.width() / 2, childSize_.height() / 2), childSize_));
        return;
    }
    const QFont font = textFont();
    const QFontMetricsF metrics(font);
    const double iconSize = icon_ ? 0.95 * size_ : 0;
    // In a widget narrower than its hint the text gives way, not the icon: at width 200 and size
    // 40 with an icon, 200 - 46 - 2 leaves 152. The extra 1 when drawing keeps text that just fits
    // from being elided by rounding.
    const double textWidth = std::min(metrics.horizontalAdvance(text_), width() - (icon_ ? iconSize + 8 : 0) - 2);
    const double total = (icon_ ? iconSize + 8 : 0) + textWidth;
    double x = (width() - total) / 2;
    if (icon_) {
        paintTacitIcon(painter, *icon_, QRectF(x, c.y() - iconSize / 2, iconSize, iconSize), color_);
        x += iconSize + 8;
    }
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(color_));
    painter.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     metrics.elidedText(text_, Qt::ElideRight, textWidth + 1));
}

TacitScoreRing::TacitScoreRing(int percent, double size, QString label, bool animate, QWidget* parent)
    : QWidget(parent), percent_(percent), size_(size), label_(std::move(label))
{
    setObjectName(QStringLiteral("tacit-score"));
    setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
    run_ = tacitStartedRun(this, kMotionMs, !animate || VeradMotion::reduceMotion(parent ? parent : this));
    // Carries the final percentage from the start, not the number counting up on screen.
    setAccessibleName(QString::number(percent_) + QStringLiteral("% ") + label_);
}

double TacitScoreRing::value() const { return run_->value(); }
// The number and the arc go through the same easing, so they agree at every moment: for 80 percent
// with the easing at 0.5, the number is 40 and the arc 0.4.
int TacitScoreRing::shownNumber() const { return int(std::lround(percent_ * tacitEaseOutCubic(value()))); }
double TacitScoreRing::ringProgress() const { return percent_ / 100.0 * tacitEaseOutCubic(value()); }

void paintTacitScoreRing(QPainter& painter, QSizeF size, double progress)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A stroke lies half on each side of its line, so the circle is smaller by one stroke width.
    // For a side of 200 the stroke is 15 and the diameter 185, and the outer edge just touches the
    // square.
    const double side = std::min(size.width(), size.height()), w = 0.075 * side, d = side - w;
    const QRectF circle((size.width() - d) / 2, (size.height() - d) / 2, d, d);
    painter.setPen(QPen(QColor::fromRgba(veradWithAlpha(0xFFFFFFFF, 0.22)), w));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    if (progress > 0) {
        // A conical gradient turns anticlockwise from its angle; from the top clockwise it reads the stops
        // reversed, so white, gold at the half and white again is the same either way.
        QConicalGradient sweep(circle.center(), 90);
        sweep.setColorAt(0, Qt::white);
        sweep.setColorAt(0.5, QColor::fromRgba(0xFFFFC94D));
        sweep.setColorAt(1, Qt::white);
        QPen pen(QBrush(sweep), w);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock: 90 × 16 is
        // the top and a negative span runs clockwise. A progress of 0.25 gives -1440, a quarter
        // turn.
        painter.drawArc(circle, 90 * 16, -int(std::lround(std::clamp(progress, 0.0, 1.0) * 360 * 16)));
    }
    painter.restore();
}

void TacitScoreRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintTacitScoreRing(painter, size(), ringProgress());
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont number = tacitFont(TacitTextStyle{.size = 0.34 * size_, .weight = 900, .letterSpacing = -1.5}, 0.34 * size_, 1);
    const QFont percent = tacitFont(TacitTextStyle{.size = 0.15 * size_, .weight = 800}, 0.15 * size_, 1);
    const QFont label = tacitFont(TacitTextStyle{.size = 0.085 * size_, .weight = 700}, 0.085 * size_, 1);
    const QString digits = QString::number(shownNumber());
    const QFontMetricsF nm(number), pm(percent), lm(label);
    // Measured from the digits shown at this moment, so the row stays centred as the number gains
    // digits.
    const double rowWidth = nm.horizontalAdvance(digits) + pm.horizontalAdvance(QStringLiteral("%"));
    const double rowHeight = 0.34 * size_;
    const double total = rowHeight + 4 + lm.height();
    const double top = (height() - total) / 2;
    const double x = (width() - rowWidth) / 2;
    painter.setPen(Qt::white);
    painter.setFont(number);
    // The digits and the percent sign share a baseline at 0.86 of the row's height, although their
    // fonts differ in size.
    painter.drawText(QPointF(x, top + rowHeight * 0.86), digits);
    painter.setFont(percent);
    painter.drawText(QPointF(x + nm.horizontalAdvance(digits), top + rowHeight * 0.86), QStringLiteral("%"));
    painter.setFont(label);
    painter.setPen(QColor::fromRgba(veradWithAlpha(0xFFFFFFFF, 0.9)));
    painter.drawText(QRectF(0, top + rowHeight + 4, width(), lm.height()), Qt::AlignHCenter | Qt::AlignTop,
                     lm.elidedText(label_, Qt::ElideRight, width() * 0.8));
}

TacitTilt::TacitTilt(double angle, std::chrono::milliseconds delay, QWidget* child, QWidget* parent)
    : TacitTransformHost(parent), angle_(angle), delayMs_(int(delay.count())), child_(child)
{
    adopt(child_);
    // A child with no tilt gets no run, and run_ stays null; currentAngle allows for that.
    if (angle_ != 0)
        run_ = tacitStartedRun(this, delayMs_ + kMotionMs, VeradMotion::reduceMotion(parent ? parent : this), [this] { settle(); });
    setAccessibleName(child_->accessibleName());
    settle();
}

double TacitTilt::currentAngle() const
{
    if (angle_ == 0 || !run_) return 0;
    const double p = tacitMotionProgress(run_->value(), delayMs_, kMotionMs);
    // The elastic curve carries the child past its angle before it settles: a tilt of 0.1 reaches
    // 0.125 at p = 0.2. The exact 1 at the end leaves it resting at angle_ itself.
    return angle_ * (p >= 1 ? 1 : tacitElasticOut(p));
}

void TacitTilt::settle()
{
    const double angle = currentAngle();
    // An untilted child is painted without the effect, directly and not through a picture.
    if (angle == 0) {
        setLook(child_, true);
        return;
    }
    const QPointF c(width() / 2.0, height() / 2.0);
    QTransform transform;
    transform.translate(c.x(), c.y());
    transform.rotateRadians(angle);
    transform.translate(-c.x(), -c.y());
    setLook(child_, true, transform);
}

TacitDelayedBurst::TacitDelayedBurst(std::chrono::milliseconds delay, TacitBurstKind kind, QWidget* parent)
    : QWidget(parent), delayMs_(int(delay.count())), kind_(kind)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    leftOut_ = VeradMotion::reduceMotion(parent ? parent : this);
    // The run spans the wait as well as the burst. During the wait progress is 0, for which
    // tacitBurstParticles returns nothing, so no separate timer is needed.
    if (!leftOut_) run_ = tacitStartedRun(this, delayMs_ + kMotionMs, false);
}

int TacitDelayedBurst::count() const { return kind_ == TacitBurstKind::hearts ? 28 : 20; }

double TacitDelayedBurst::progress() const
{
    return run_ ? tacitMotionProgress(run_->value(), delayMs_, kMotionMs) : 1;
}

void TacitDelayedBurst::paintEvent(QPaintEvent*)
{
    if (leftOut_) return;
    QPainter painter(this);
    paintTacitBurst(painter, size(), progress(), kind_, tacitBurstColors(), count());
}

} // namespace kavo::tacit

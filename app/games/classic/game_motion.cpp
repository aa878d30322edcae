/*
 * Plays three short motions around a result or a score: confetti, a ring of sparks and a scale-in.
 * Confetti and sparks are computed from nothing but a progress of 0 to 1 and a box; a child layer
 * that ignores the mouse reads its owner's animation and repaints at each step. The motions start
 * at the widget's first show, and a flag keeps later shows from replaying them. Reduced motion
 * leaves the confetti out and gives the other two no time to move.
 */
#include "games/classic/game_motion.h"

#include "session/app_state.h"
#include "verad/verad_animation.h"
#include "verad/verad_motion.h"
#include "verad/verad_scope.h"

#include <QEasingCurve>
#include <QGridLayout>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace kavo {

namespace {

// Replaces the colour's own alpha instead of multiplying it; 0.5 becomes 128.
QRgb withAlpha(QRgb color, double alpha)
{
    return (color & 0x00FFFFFFu) | (QRgb(std::lround(std::clamp(alpha, 0.0, 1.0) * 255)) << 24);
}

// The confetti layer: paints the burst at its owner's animation value and lets every pointer through.
class BurstLayer final : public QWidget {
public:
    BurstLayer(GameVictoryBurst* owner) : QWidget(owner), owner_(owner)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintGameBurst(painter, owner_->value(), size());
    }

private:
    GameVictoryBurst* owner_;
};

class SparkLayer final : public QWidget {
public:
    SparkLayer(GameScoreCelebration* owner) : QWidget(owner), owner_(owner)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintGameScoreSparks(painter, owner_->progress(), size());
    }

private:
    GameScoreCelebration* owner_;
};

} // namespace

namespace {
bool classicReduceMotionOf(const QObject* context) { return VeradMotion::reduceMotion(context); }
} // namespace

bool classicReduceMotion(const AppState& state, const QObject* context)
{
    // The widgets below ask only VeradMotion, so energy saving has to reach them through their
    // quiet or reduced argument.
    return state.resources().conserveEnergy || VeradMotion::reduceMotion(context);
}

std::array<GameBurstPiece, kGameBurstPieces> gameBurstPieces(double v, QSizeF box)
{
    static constexpr QRgb colours[] = {0xFFE84D83, 0xFFFFC85A, 0xFF65C3CB, 0xFFAB9AEF};
    std::array<GameBurstPiece, kGameBurstPieces> pieces;
    for (int i = 0; i < kGameBurstPieces; ++i) {
        // A scattered but repeatable extra distance: 0, 17, 34, 13, 30 and so on, always below 38.
        // No random numbers are used, so a piece stays on its own path from frame to frame.
        const double d = (17 * i) % 38;
        // Steps of 7.5 degrees, starting just above straight left. As y grows downwards, the
        // negative angles point up: index 12 is close to the top and index 23 just above straight
        // right.
        const double theta = (i + 0.5) * M_PI / 24 - M_PI;
        GameBurstPiece& piece = pieces[std::size_t(i)];
        // The reach grows evenly with v while the sinking term grows with its square, which bends
        // the path like a fall. Piece 0 at v = 0.5 is 27.5 out from the start point and has sunk
        // by 6.5.
        piece.position = QPointF(box.width() / 2 + std::cos(theta) * (d + 55) * v,
                                 0.52 * box.height() + std::sin(theta) * (d + 55) * v + 26 * v * v);
        // In radians, up to 4 either way by turns; the painter wants degrees and converts it.
        piece.turn = (i % 2 == 0 ? 4 : -4) * v;
        piece.color = withAlpha(colours[i % 4], (1 - v) * 0.9);
    }
    return pieces;
}

void paintGameBurst(QPainter& painter, double v, QSizeF box)
{
    // At 0 all pieces would lie on one point, and at 1 they are fully transparent.
    if (v <= 0 || v >= 1) return;
    for (const GameBurstPiece& piece : gameBurstPieces(v, box)) {
        painter.save();
        painter.translate(piece.position);
        painter.rotate(qRadiansToDegrees(piece.turn));
        painter.fillRect(QRectF(-2.5, -1.5, 5, 3), QColor::fromRgba(piece.color));
        painter.restore();
    }
}

GameVictoryBurst::GameVictoryBurst(QWidget* child, bool quiet, QWidget* parent, QSize size)
    : QWidget(parent), child_(child), layer_(new BurstLayer(this)), quiet_(quiet)
{
    setFixedSize(size);
    layer_->setGeometry(rect());
    layer_->hide();
    if (child_ != nullptr) {
        child_->setParent(this);
        child_->raise();
        // No layout sizes the child here: one that was given a size keeps it, any other takes its
        // size hint. A child larger than the box gets a negative offset and so stays centred.
        const QSize inner = child_->testAttribute(Qt::WA_Resized) ? child_->size() : child_->sizeHint();
        child_->setGeometry((size.width() - inner.width()) / 2, (size.height() - inner.height()) / 2, inner.width(),
                            inner.height());
    }
    veradWatchScopes(this, [this] { follow(); });
}

// Zero until an animation exists, for which the layer paints nothing.
double GameVictoryBurst::value() const { return animation_ != nullptr ? animation_->value() : 0; }

// Asks for the layer's own hidden flag, so the answer holds even while a parent is not on screen.
// It stays true after the run has ended, when nothing is painted any more.
bool GameVictoryBurst::confettiShown() const { return !layer_->isHidden(); }

void GameVictoryBurst::setQuiet(bool quiet)
{
    quiet_ = quiet;
    follow();
}

void GameVictoryBurst::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!started_) {
        started_ = true;
        // Decided once: a burst that is quiet at its first show gets no animation, and a later
        // setQuiet(false) does not start one.
        if (!quiet_ && !VeradMotion::reduceMotion(this)) {
            animation_ = new VeradAnimation(this, 0, [this] { layer_->update(); });
            animation_->animateTo(1, kDuration, QEasingCurve(QEasingCurve::Linear));
        }
    }
    follow();
}

// Brings the layer in line with the quiet flag and the motion setting; called at each show, from
// setQuiet and from the scope watch.
void GameVictoryBurst::follow()
{
    const bool still = quiet_ || VeradMotion::reduceMotion(this);
    if (still && animation_ != nullptr) animation_->stop();
    layer_->setVisible(animation_ != nullptr && !still);
    // Keeps the confetti behind the child.
    if (child_ != nullptr) child_->raise();
}

std::array<GameSpark, 10> gameScoreSparks(double p, QSizeF box)
{
    static constexpr QRgb colours[] = {0xFFFFB4CE, 0xFF82D3E7, 0xFFFFD48B};
    const double m = std::min(box.width(), box.height());
    const QPointF c(box.width() / 2, box.height() / 2);
    // The middle of the sparks moves from 0.15 to 0.58 of the shorter side: in a 100 × 100 box
    // from 15 to 58 off the centre. Each spark reaches 3 to either side of it, so its length stays
    // 6 while the ring widens.
    const double e = m * (0.43 * p + 0.15);
    std::array<GameSpark, 10> sparks;
    for (int i = 0; i < 10; ++i) {
        const double theta = i * M_PI / 5;
        const QPointF d(std::cos(theta), std::sin(theta));
        sparks[std::size_t(i)] = {c + (e - 3) * d, c + (e + 3) * d, withAlpha(colours[i % 3], 1 - p)};
    }
    return sparks;
}

void paintGameScoreSparks(QPainter& painter, double p, QSizeF box)
{
    // Keeps the starting ring from showing before the animation has moved.
    if (p <= 0 || p >= 1) return;
    for (const GameSpark& spark : gameScoreSparks(p, box)) {
        painter.setPen(QPen(QColor::fromRgba(spark.color), 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(spark.from, spark.to);
    }
}

GameScoreCelebration::GameScoreCelebration(QWidget* child, bool quiet, QWidget* parent)
    : QWidget(parent), child_(child), sparks_(new SparkLayer(this)), quiet_(quiet)
{
    // A quiet celebration starts at its end value, so progress() reads as finished and nothing is
    // painted.
    animation_ = new VeradAnimation(this, quiet ? 1 : 0, [this] { sparks_->update(); });
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child_ != nullptr) layout->addWidget(child_, 0, 0);
    // The same grid cell as the child, so the sparks lie over it and follow its size.
    layout->addWidget(sparks_, 0, 0);
    sparks_->setVisible(!quiet_);
    sparks_->raise();
}

double GameScoreCelebration::progress() const { return animation_->value(); }

void GameScoreCelebration::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (started_) return;
    started_ = true;
    if (quiet_) return;
    const bool reduced = VeradMotion::reduceMotion(this);
    animation_->animateTo(1, reduced ? std::chrono::milliseconds(0) : kDuration, QEasingCurve(QEasingCurve::OutCubic));
}


void GameScaleEffect::setScale(double scale)
{
    // At full size the block draws as itself: a widget under an effect is drawn through the effect's
    // source, which leaves it blank when painted into an image (a grab, the screen renders).
    setEnabled(scale != 1);
    if (scale == scale_) return;
    scale_ = scale;
    update();
}

void GameScaleEffect::draw(QPainter* painter)
{
    if (scale_ == 1) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    // The block with its children is taken as one picture and that is scaled, so nothing in it is
    // laid out again during the motion.
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    const QPointF centre = boundingRect().center();
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Moves the centre to the origin and back, so it stays put: at scale 0.5 a point 10 right of
    // the centre lands 5 right of it.
    painter->translate(centre);
    painter->scale(scale_, scale_);
    painter->translate(-centre);
    painter->drawPixmap(offset, picture);
    painter->restore();
}

GameScaleIn::GameScaleIn(double from, std::chrono::milliseconds duration, bool reduced, QWidget* parent)
    : QWidget(parent), effect_(new GameScaleEffect(this)), duration_(duration), reduced_(reduced)
{
    setGraphicsEffect(effect_);
    scale_ = new VeradAnimation(this, reduced ? 1.0 : from, [this] { effect_->setScale(scale_->value()); });
    // Applied by hand so that the block has its starting scale before the animation takes a step.
    effect_->setScale(scale_->value());
}

double GameScaleIn::scale() const { return scale_->value(); }

void GameScaleIn::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (started_) return;
    started_ = true;
    // The constructor's flag is fixed, while the motion setting is asked for at the first show,
    // when the widget has its place in the tree. Otherwise the OutBack curve carries the scale a
    // little past 1 before it settles.
    if (reduced_ || classicReduceMotionOf(this))
        scale_->jumpTo(1);
    else
        scale_->animateTo(1, duration_, QEasingCurve(QEasingCurve::OutBack));
}

} // namespace kavo

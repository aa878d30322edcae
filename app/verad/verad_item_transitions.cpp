// The transition wrappers: snapshot while running, live child at rest.
#include "verad/verad_item_transitions.h"

#include "verad/verad_scope.h"

#include <QEasingCurve>
#include <QPainter>

namespace kavo {

using std::chrono::milliseconds;

// Swaps a child widget for a grabbed picture while a transition plays, then puts the live child
// back. Subclasses supply frameAt() and choose the start: the first showEvent() for entrances, a
// changed index for tabs. Both lead to run(), which takes the picture and drives progress from 0
// to 1; the progress callback refreshes the size hint and repaints, and the finish calls rest(). A
// non-null snapshot_ marks a run, and painting, resizing and rest() all go by it.
VeradTransitionBox::VeradTransitionBox(QWidget* child, bool startHidden, QWidget* parent)
    : QWidget(parent), child_(child)
{
    child_->setParent(this);
    progress_ = new VeradAnimation(this, startHidden ? 0.0 : 1.0, [this] {
        updateGeometry();
        update();
    });
    progress_->setOnFinished([this] { rest(); });
    child_->setVisible(!startHidden);
}

namespace {

// A child without a layout has no size hint of its own; its minimum or its size stands in.
QSize naturalSize(const QWidget* child)
{
    const QSize hint = child->sizeHint();
    // A hint of 80x20 with a minimum of 100x10 gives 100x20.
    if (hint.isValid())
        return hint.expandedTo(child->minimumSize());
    // isEmpty() is true when either side is zero, so a minimum of 0x40 falls back to the current
    // size.
    return child->minimumSize().isEmpty() ? child->size() : child->minimumSize();
}

} // namespace

QSize VeradTransitionBox::sizeHint() const
{
    const QSize hint = naturalSize(child_);
    const double share = frameAt(progress()).heightShare;
    // A natural height of 57 at a share of 0.5 gives 28.5, rounded to 29.
    return {hint.width(), static_cast<int>(std::lround(hint.height() * share))};
}

QSize VeradTransitionBox::minimumSizeHint() const
{
    const QSize minimum = child_->minimumSizeHint();
    // During a run the minimum height follows the scaled hint; the child's own minimum would keep
    // a layout from making the box smaller than that.
    if (progress() >= 1)
        return minimum;
    return {minimum.width(), sizeHint().height()};
}

void VeradTransitionBox::paintRunning(QPainter& painter, const VeradItemFrame& frame)
{
    // The size is in logical pixels: a 200x100 pixel picture at ratio 2 counts as 100x50.
    veradPaintItem(painter, frame, snapshot_.deviceIndependentSize(), alignment(), layoutDirection(),
                   [this](QPainter& p) { p.drawPixmap(0, 0, snapshot_); });
}

void VeradTransitionBox::run(milliseconds duration)
{
    // No animation starts here, so rest() is called directly to show the child.
    if (duration.count() <= 0) {
        progress_->jumpTo(1);
        rest();
        return;
    }
    // The child gets its full height before the grab, since the box itself may still be lower. The
    // grab comes before hide(), and later changes to the child stay unseen until rest().
    child_->setGeometry(0, 0, width(), fullHeight());
    snapshot_ = child_->grab();
    child_->hide();
    progress_->jumpTo(0);
    progress_->animateTo(1, duration, QEasingCurve(QEasingCurve::Linear));
}

void VeradTransitionBox::paintEvent(QPaintEvent*)
{
    if (snapshot_.isNull() || progress() >= 1)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintRunning(painter, frameAt(progress()));
}

void VeradTransitionBox::resizeEvent(QResizeEvent*)
{
    // During a run the child keeps its full height, so a box that is still growing does not
    // squeeze its layout.
    child_->setGeometry(0, 0, width(), snapshot_.isNull() ? height() : fullHeight());
}

void VeradTransitionBox::rest()
{
    // Already at rest. A hidden child with no snapshot goes on, as after an entrance of zero
    // duration.
    if (snapshot_.isNull() && child_->isVisible())
        return;
    snapshot_ = QPixmap();
    child_->setGeometry(rect());
    child_->show();
    updateGeometry();
    update();
}

int VeradTransitionBox::fullHeight() const
{
    // Wrapped text, for example, gets taller as the box gets narrower, so the width decides.
    if (child_->hasHeightForWidth())
        return child_->heightForWidth(width());
    return naturalSize(child_).height();
}

VeradEnterTransition::VeradEnterTransition(QWidget* child, Options options, QWidget* parent)
    : VeradTransitionBox(child, options.animate, parent), options_(options)
{
    veradWatchScopes(this, [this] {
        // A scope change during a run alters the curve at once, but the total time and
        // delayFraction_ stay as showEvent() set them.
        spec_ = VeradMotion::of(this, VeradMotionKind::enter);
        update();
    });
}

VeradEnterTransition* VeradEnterTransition::staggered(int index, QWidget* child, bool animate, QWidget* parent)
{
    Options options;
    options.alignment = Qt::AlignTop | Qt::AlignHCenter;
    options.delay = VeradStaggeredEntrance::delayOf(index);
    options.duration = VeradStaggeredEntrance::kDuration;
    options.animate = VeradStaggeredEntrance::animates(index, animate);
    return new VeradEnterTransition(child, options, parent);
}

VeradItemFrame VeradEnterTransition::frameAt(double v) const { return veradEnterFrame(v, delayFraction_, spec_); }

void VeradEnterTransition::showEvent(QShowEvent*)
{
    spec_ = VeradMotion::of(this, VeradMotionKind::enter);
    if (started_ || !options_.animate)
        return;
    started_ = true;
    const VeradEnterTiming timing = veradEnterTiming(options_.delay, options_.duration, spec_);
    // Set before run(), because the frames it leads to read this fraction.
    delayFraction_ = timing.delayFraction;
    run(timing.total);
}

VeradFadeIn::VeradFadeIn(QWidget* child, bool animate, QWidget* parent)
    : VeradTransitionBox(child, animate, parent), started_(!animate)
{
}

VeradItemFrame VeradFadeIn::frameAt(double v) const { return veradFadeInFrame(v, spec_); }

void VeradFadeIn::showEvent(QShowEvent*)
{
    if (started_)
        return;
    started_ = true;
    spec_ = VeradMotion::of(this, VeradMotionKind::state);
    run(spec_.duration);
}

VeradGrowIn::VeradGrowIn(QWidget* child, bool animate, QWidget* parent)
    : VeradTransitionBox(child, animate, parent), started_(!animate)
{
}

void VeradGrowIn::showEvent(QShowEvent*)
{
    if (started_)
        return;
    started_ = true;
    // Zero takes the direct path in run(), without a snapshot.
    run(VeradMotion::reduceMotion(this) ? milliseconds(0) : kVeradGrowInDuration);
}

VeradTabTransition::VeradTabTransition(QWidget* child, QRgb coverColor, QWidget* parent)
    : VeradTransitionBox(child, false, parent), coverColor_(coverColor)
{
}

void VeradTabTransition::setIndex(int index)
{
    if (index == index_)
        return;
    // Stored even while hidden; the live child then simply appears with its new content. A change
    // during a run grabs again and restarts at 0.
    index_ = index;
    spec_ = VeradMotion::of(this, VeradMotionKind::state);
    if (isVisible())
        run(spec_.duration);
}

void VeradTabTransition::setCoverColor(QRgb color)
{
    if (color == coverColor_)
        return;
    coverColor_ = color;
    update();
}

VeradItemFrame VeradTabTransition::frameAt(double v) const { return veradTabFrame(v, spec_); }

void VeradTabTransition::paintRunning(QPainter& painter, const VeradItemFrame& frame)
{
    // The content moves at full opacity; the cover fades from the page background.
    veradPaintFadeCover(painter, QRectF(rect()), frame.opacity, coverColor_, [&](QPainter& p) {
        // The offset applies to the picture alone; the painter goes back to the cover code
        // unmoved.
        p.save();
        p.translate(frame.offset);
        p.drawPixmap(0, 0, snapshot());
        p.restore();
    });
}

} // namespace kavo

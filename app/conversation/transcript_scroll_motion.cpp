/*
 * Drives a single animation from 0 to 1 and turns its value into offsets handed to the moveTo
 * hook. start() notes where the move begins and where it goes, and step() interpolates between the
 * two, asking for the target again each time. noteMoved() runs beside this: it keeps the scrolling
 * flag up with a timer that arms itself again while the animation runs.
 */
#include "conversation/transcript_scroll_motion.h"

#include "verad/verad_animation.h"

#include <QEasingCurve>

namespace kavo {

TranscriptScrollMotion::TranscriptScrollMotion(Clock& clock, QObject* owner, TranscriptMotionHooks hooks)
    : hooks_(std::move(hooks)), rest_(clock), animation_(new VeradAnimation(owner, [this] { step(); }))
{
}

TranscriptScrollMotion::~TranscriptScrollMotion()
{
    // The owner may outlive this motion: its animation must not call back into it.
    delete animation_;
}

void TranscriptScrollMotion::noteMoved()
{
    if (!scrolling_) {
        scrolling_ = true;
        hooks_.scrollingChanged(true);
    }
    rest_.start(scrollRest, [this] {
        // A running animation keeps the flag up even if no move was reported during the rest.
        if (animation_->isRunning()) {
            noteMoved();
            return;
        }
        scrolling_ = false;
        hooks_.scrollingChanged(false);
    });
}

void TranscriptScrollMotion::start(double target, std::optional<std::pair<QString, double>> follow,
                                   std::chrono::milliseconds duration, const QEasingCurve& curve)
{
    animation_->stop();
    from_ = hooks_.offset();
    target_ = target;
    follow_ = std::move(follow);
    animation_->jumpTo(0);
    if (duration.count() <= 0) {
        hooks_.moveTo(currentTarget());
        return;
    }
    animation_->animateTo(1, duration, curve);
}

void TranscriptScrollMotion::stop() { animation_->stop(); }

bool TranscriptScrollMotion::isRunning() const { return animation_->isRunning(); }

double TranscriptScrollMotion::currentTarget() const
{
    // A row being brought into view is followed: rows measured on the way may move it.
    if (follow_) {
        // A followed row that is no longer listed leaves the fixed target in charge.
        if (const std::optional<double> target = hooks_.offsetShowing(follow_->first, follow_->second)) return *target;
    }
    return target_;
}

void TranscriptScrollMotion::step()
{
    const double progress = animation_->value();
    hooks_.moveTo(from_ + (currentTarget() - from_) * progress);
    // The move just made may have had rows measured, so the followed row's place is asked for once
    // more.
    if (progress >= 1 && follow_) hooks_.moveTo(currentTarget());
}

} // namespace kavo

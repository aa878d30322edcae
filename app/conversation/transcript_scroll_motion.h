// The transcript's moves over time: an animated move to an offset or to a row (followed while rows on the
// way are measured), and the scrolling flag, which holds while the offset moves and for the rest after.
#pragma once

#include "base/clock.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

class QEasingCurve;
class QObject;

namespace kavo {

class VeradAnimation;

struct TranscriptMotionHooks {
    std::function<double()> offset;
    // Sets the offset (clamped), as a step of a move.
    std::function<void(double)> moveTo;
    // The offset that puts the row's middle at the alignment's height, if the row is listed.
    std::function<std::optional<double>(const QString& key, double alignment)> offsetShowing;
    std::function<void(bool scrolling)> scrollingChanged;
};

class TranscriptScrollMotion final {
public:
    // The scroll rest: the scrolling flag holds this long after the last move.
    static constexpr std::chrono::milliseconds scrollRest{150};

    // The animation lives as long as the owner or this motion, whichever goes first.
    TranscriptScrollMotion(Clock& clock, QObject* owner, TranscriptMotionHooks hooks);
    ~TranscriptScrollMotion();
    TranscriptScrollMotion(const TranscriptScrollMotion&) = delete;
    TranscriptScrollMotion& operator=(const TranscriptScrollMotion&) = delete;

    // Moves to the target over the duration, or keeps the row (key, alignment) of follow in view while
    // it moves; a zero duration moves at once.
    void start(double target, std::optional<std::pair<QString, double>> follow, std::chrono::milliseconds duration,
               const QEasingCurve& curve);
    void stop();
    [[nodiscard]] bool isRunning() const;

    // The offset moved: the scrolling flag is raised and held for the rest.
    void noteMoved();
    [[nodiscard]] bool isScrolling() const { return scrolling_; }

private:
    [[nodiscard]] double currentTarget() const;
    void step();

    TranscriptMotionHooks hooks_;
    ClockTimer rest_;
    VeradAnimation* animation_;
    bool scrolling_ = false;
    double from_ = 0;
    double target_ = 0;
    std::optional<std::pair<QString, double>> follow_;
};

} // namespace kavo

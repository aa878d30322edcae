// The entrances of new pieces on the riichi table: a river tile dropping in, a call popping in, a hand
// tile falling or sliding in. Each plays once per key: the keys already played are kept by whoever owns
// the table across its rebuilds, so a rebuilt view with the same key shows its piece at rest.
#pragma once

#include <QPointF>
#include <QString>

#include <deque>
#include <memory>
#include <set>

class QPainter;
class QRectF;
class QWidget;

namespace kavo {
class VeradAnimation;
}

namespace kavo::riichi {

// The keys of the entrances that have played, the newest few hundred.
class RiichiEntrances final {
public:
    static constexpr int kKept = 512;

    // True the first time a key is claimed.
    bool claim(const QString& key);
    [[nodiscard]] bool played(const QString& key) const { return keys_.contains(key); }

private:
    std::set<QString> keys_;
    std::deque<QString> order_;
};

enum class RiichiEntranceKind {
    drop,  // the newest river tile: 195 ms
    pop,   // the newest call: 255 ms
    enter, // a new hand tile: 220 ms after its delay
};

// Where a piece is drawn at entrance value v (0..1): moved, scaled about its centre, faded.
struct RiichiEntranceLook {
    QPointF offset;
    double scale = 1;
    double opacity = 1;

    [[nodiscard]] static RiichiEntranceLook of(RiichiEntranceKind kind, double v, bool vertical = true);
};

// One entrance of a painted piece, run by the view that paints it and ending with it.
class RiichiEntrance final {
public:
    // Plays from the start unless already played, reduced motion asked or play is false.
    RiichiEntrance(QWidget* view, RiichiEntranceKind kind, bool play, int delayMs = 0, bool vertical = true);
    ~RiichiEntrance();
    RiichiEntrance(const RiichiEntrance&) = delete;
    RiichiEntrance& operator=(const RiichiEntrance&) = delete;

    [[nodiscard]] static int durationMs(RiichiEntranceKind kind);

    // 0 during the delay, then up to 1 over the entrance.
    [[nodiscard]] double value() const;
    [[nodiscard]] bool started() const;
    [[nodiscard]] RiichiEntranceLook look() const { return RiichiEntranceLook::of(kind_, value(), vertical_); }
    // Moves, scales and fades the painter for a piece drawn in the box (a run waiting for the view to be
    // shown starts here, on its first paint).
    void apply(QPainter& painter, const QRectF& box) const;

private:
    RiichiEntranceKind kind_;
    bool vertical_;
    double delayShare_ = 0;
    std::unique_ptr<VeradAnimation> run_; // 0..1 over the delay and the entrance
    mutable int startOnShow_ = 0;         // the run's length, while it waits for the view's first paint
};

} // namespace kavo::riichi

// The system clock on QTimer, and the owned one-shot timer.
#include "base/clock.h"

#include <QCoreApplication>
#include <QHash>
#include <QTimer>

namespace kavo {
namespace {

class SystemClock final : public Clock {
public:
    Timestamp now() const override
    {
        using namespace std::chrono;
        return Timestamp::fromMicros(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
    }

    std::int64_t monotonicMicros() const override
    {
        using namespace std::chrono;
        return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    }

    TimerId schedule(std::chrono::microseconds delay, std::function<void()> fn) override
    {
        const TimerId id = ++lastId_;
        auto* timer = new QTimer();
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        // Round up: a timer must never fire before its delay has passed.
        const auto ms = std::max<std::int64_t>(0, (delay.count() + 999) / 1000);
        QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, fn = std::move(fn)] {
            timers_.remove(id);
            timer->deleteLater();
            fn();
        });
        timers_.insert(id, timer);
        timer->start(static_cast<int>(std::min<std::int64_t>(ms, std::numeric_limits<int>::max())));
        return id;
    }

    void cancel(TimerId id) override
    {
        if (QTimer* timer = timers_.take(id)) {
            timer->stop();
            timer->deleteLater();
        }
    }

private:
    TimerId lastId_ = 0;
    QHash<TimerId, QTimer*> timers_;
};

} // namespace

Clock& systemClock()
{
    // Never destroyed: the QTimers it holds belong to the event loop, which is gone before static objects
    // are, and destroying its table at exit would strand a timer still pending then.
    static SystemClock* const clock = new SystemClock;
    return *clock;
}

void ClockTimer::start(std::chrono::microseconds delay, std::function<void()> fn)
{
    stop();
    active_ = true;
    id_ = clock_.schedule(delay, [this, fn = std::move(fn)] {
        active_ = false;
        fn();
    });
}

void ClockTimer::stop()
{
    if (active_) clock_.cancel(id_);
    active_ = false;
}

} // namespace kavo

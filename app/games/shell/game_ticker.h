// The time a table's countdowns are read at: set by its owner's timer, heard only by the views that show
// time; a set to the time it already holds is heard by none.
#pragma once

#include <QObject>

#include <functional>
#include <utility>

namespace kavo {

// The signal half: a template cannot declare signals of its own.
class GameTickerSignal : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Runs onChange on every change for as long as the listener lives.
    void listen(QObject* listener, std::function<void()> onChange);
    // How many listen now.
    [[nodiscard]] int listeners() const;

signals:
    void changed();
};

template <class Time>
class GameTickerOf final : public GameTickerSignal {
public:
    explicit GameTickerOf(Time now = {}, QObject* parent = nullptr) : GameTickerSignal(parent), now_(now) {}
    [[nodiscard]] Time now() const { return now_; }
    void set(Time now)
    {
        if (now == now_) return;
        now_ = std::move(now);
        emit changed();
    }

private:
    Time now_;
};

} // namespace kavo

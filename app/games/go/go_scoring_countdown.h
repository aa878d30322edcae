// The counting phase's countdown: the server's deadline measured against the server's clock, with only the
// time that passed here since the state arrived taken off; at zero it asks for the room once per deadline.
#pragma once

#include "base/clock.h"
#include "games/shell/game_now.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

namespace kavo::go {

inline constexpr std::int64_t kGoScoringMaxMillis = 120'000;
inline constexpr std::int64_t kGoScoringDangerMillis = 20'000;

// Milliseconds left, within 0..120 s: the deadline against the server's time (else the arrival's wall
// time), less the local time elapsed since the arrival.
[[nodiscard]] std::int64_t goScoringLeft(std::int64_t deadline, std::optional<std::int64_t> serverNow, const GameInstant& receivedAt,
                                         const GameInstant& now);

class GoScoringCountdown final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kTick{500};
    static constexpr std::chrono::milliseconds kExpiryGrace{1500};

    GoScoringCountdown(Clock& clock, std::function<void()> onExpired, QWidget* parent = nullptr);
    // A new deadline clears the handled expiry; the same one keeps it.
    void set(std::int64_t deadline, std::optional<std::int64_t> serverNow, GameInstant receivedAt);

    [[nodiscard]] std::int64_t left() const;
    [[nodiscard]] bool danger() const { return left() <= kGoScoringDangerMillis; }
    [[nodiscard]] QString text() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void tick();

    Clock& clock_;
    std::function<void()> onExpired_;
    std::optional<std::int64_t> deadline_;
    std::optional<std::int64_t> serverNow_;
    GameInstant receivedAt_;
    bool fired_ = false;
    ClockTimer ticker_;
    ClockTimer expiry_;
};

} // namespace kavo::go

// The countdown of one seat in a timed online game: counted down locally from the server's remaining time
// between updates, in tenths during the last 20 seconds, in warning colours during the last 10 with a
// ticking cue for the user's own clock, and telling the screen once the time has run out.
#pragma once

#include "games/shell/game_now.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

namespace kavo {

class Clock;
class GameFeedback;
class VeradAnimation;

// m:ss from 20 s up (h:mm:ss from an hour), seconds and tenths below; a negative time reads as 0.
[[nodiscard]] QString gameClockText(std::int64_t leftMillis);

struct GameClockState {
    std::int64_t remainingMillis = 0; // at the reference instant
    GameInstant reference;            // when the remaining time was measured (the room state arrived)
    bool running = false;
    GameFeedback* feedback = nullptr; // only for the user's own seat
    std::int64_t lowTimeMillis = 10'000;
};

class GameClockView final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kTick{200};

    // The countdown runs on the clock, which outlives the view.
    GameClockView(Clock& clock, std::function<void()> onTimeout, GameClockState state, QWidget* parent = nullptr);
    ~GameClockView() override;

    // A new running flag or reference instant clears the time-out flag (the 3-second guard stays); only
    // a change of the running flag restarts the tick.
    void setState(GameClockState state);
    [[nodiscard]] const GameClockState& state() const { return state_; }

    // The remaining time now, never below 0.
    [[nodiscard]] std::int64_t left() const;
    [[nodiscard]] QString text() const { return gameClockText(left()); }
    [[nodiscard]] bool warning() const { return left() <= state_.lowTimeMillis; }
    [[nodiscard]] bool isTicking() const;
    // The colours shown now, mid-change included.
    [[nodiscard]] QRgb fillColor() const;
    [[nodiscard]] QRgb textColor() const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Look {
        QRgb fill = 0;
        QRgb text = 0;
        friend bool operator==(const Look&, const Look&) = default;
    };
    [[nodiscard]] Look targetLook() const;
    void syncTimer();
    void tick();
    void followLook();

    Clock& clock_;
    std::function<void()> onTimeout_;
    GameClockState state_;
    struct Timer;
    std::unique_ptr<Timer> timer_;
    int lastAnnounced_ = -1;
    bool fired_ = false;
    std::optional<std::int64_t> lastTimeoutMonotonic_;
    Look from_;
    Look to_;
    VeradAnimation* change_;
};

} // namespace kavo

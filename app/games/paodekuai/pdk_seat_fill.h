// The panel of a waiting paodekuai room: the three seats and who sits on them, how the hand starts, and
// the host's buttons that seat a computer on the lowest open seat or take one away, one action at a time.
#pragma once

#include "base/life_guard.h"
#include "games/shell/game_registries.h"

#include <QWidget>

namespace kavo {
class Clock;
class GameFeedback;
}

namespace kavo::paodekuai {

class PdkSeatFill final : public QWidget {
    Q_OBJECT
public:
    PdkSeatFill(const GamePreStartInputs& inputs, GameFeedback* feedback, Clock* clock, QWidget* parent = nullptr);
    ~PdkSeatFill() override;

    [[nodiscard]] bool busy() const { return busy_; }
    // The lowest of the three seats with nobody on it.
    [[nodiscard]] static std::optional<int> firstOpenSeat(const Json& seats);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void send(Json action);
    QCoro::Task<void> sending(Json action);

    GamePreStartInputs inputs_;
    GameFeedback* feedback_;
    Clock* clock_;
    QWidget* content_ = nullptr;
    bool busy_ = false;
    LifeGuard life_;
};

void registerPdkSeatFill(GamePreStartPanels& panels, GameFeedback* feedback, Clock* clock);

} // namespace kavo::paodekuai

// The doudizhu waiting room's seat panel: the three seats (open, a computer, a person), the host's button
// that fills the lowest open seat with a computer and the ones that take computers out again, one action
// at a time; a refusal plays the illegal cue and says so in a snack bar.
#pragma once

#include "base/clock.h"
#include "base/life_guard.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_registries.h"

#include <QWidget>

#include <vector>

namespace kavo::doudizhu {

// A seat entry that is a text beginning "bot:".
[[nodiscard]] bool ddzIsBotSeat(const Json& seat);

class DdzSeatFill final : public QWidget {
public:
    DdzSeatFill(GamePreStartInputs inputs, GameFeedback* feedback, Clock* clock, QWidget* parent = nullptr);
    ~DdzSeatFill() override;

    [[nodiscard]] bool busy() const { return busy_; }
    // The seat whose column carries the add button, or -1.
    [[nodiscard]] int addSeat() const;
    [[nodiscard]] int occupied() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] Json seatAt(int index) const;
    [[nodiscard]] QWidget* seat(int index, bool withAdd);
    QCoro::Task<void> send(Json action);
    void syncButtons();

    GamePreStartInputs inputs_;
    GameFeedback* feedback_;
    Clock* clock_;
    bool busy_ = false;
    std::vector<QWidget*> buttons_;
    LifeGuard life_;
};

void registerDdzSeatFill(GamePreStartPanels& panels, GameFeedback* feedback, Clock* clock);

} // namespace kavo::doudizhu

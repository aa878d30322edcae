// The panel of a waiting guandan room: the four seats as two teams (the viewer's in gold), who sits on
// each, how the match starts, and the host's buttons that seat a computer on the lowest open seat or take
// one away, one action at a time.
#pragma once

#include "base/life_guard.h"
#include "games/shell/game_registries.h"

#include <QWidget>

class QBoxLayout;

#include <optional>

namespace kavo {
class Clock;
class GameFeedback;
}

namespace kavo::guandan {

class GuandanSeatFill final : public QWidget {
    Q_OBJECT
public:
    GuandanSeatFill(const GamePreStartInputs& inputs, GameFeedback* feedback, Clock* clock, QWidget* parent = nullptr);
    ~GuandanSeatFill() override;

    // Below this width the two team boxes stand one above the other.
    static constexpr int kStackBelow = 380;

    [[nodiscard]] bool busy() const { return busy_; }
    [[nodiscard]] bool stacked() const;
    // The lowest of the four seats with nobody on it; a missing entry counts as open.
    [[nodiscard]] static std::optional<int> firstOpenSeat(const Json& seats);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    QWidget* teamBox(int team, QWidget* parent);
    QWidget* seat(int index, QRgb colour, QWidget* parent);
    void send(Json action);
    QCoro::Task<void> sending(Json action);

    GamePreStartInputs inputs_;
    GameFeedback* feedback_;
    Clock* clock_;
    QWidget* content_ = nullptr;
    QBoxLayout* teams_ = nullptr;
    bool busy_ = false;
    LifeGuard life_;
};

void registerGuandanSeatFill(GamePreStartPanels& panels, GameFeedback* feedback, Clock* clock);

} // namespace kavo::guandan

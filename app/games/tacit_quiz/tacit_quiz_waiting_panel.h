// What a quiz room will play and who sits where, before it starts: a themed hero with the theme and mode
// and the facts line, the seats with their ready ticks and the host mark, the hint, and the host's start
// button that only shows (the room page's own control starts the quiz).
#pragma once

#include "base/json.h"
#include "games/shell/game_online_views.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace kavo::tacit {

struct TacitWaitingInputs {
    Json options = Json::object();
    // One entry per seat; null for an open seat.
    Json seats = Json::array();
    std::vector<bool> ready;
    bool host = false;
    int mySeat = -1;
    std::function<GameSeatInfo(int seat)> seatInfo;
};

class TacitQuizWaitingPanel final : public QWidget {
public:
    explicit TacitQuizWaitingPanel(TacitWaitingInputs inputs, QWidget* parent = nullptr);

    [[nodiscard]] QString title() const { return title_; }
    [[nodiscard]] QString facts() const { return facts_; }
    [[nodiscard]] QString hint() const { return hint_; }
    [[nodiscard]] int occupied() const { return occupied_; }

private:
    QString title_;
    QString facts_;
    QString hint_;
    int occupied_ = 0;
};

} // namespace kavo::tacit

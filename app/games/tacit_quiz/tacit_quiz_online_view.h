// The online quiz room as the room page shows it: the controller's screen, built anew whenever the
// controller says something shown changed, or the unavailable page while the server cannot run the quiz.
#pragma once

#include "games/shell/game_online_views.h"
#include "games/tacit_quiz/tacit_quiz_online_state.h"

namespace kavo::tacit {

class TacitQuizOnlineView final : public GameOnlineView {
    Q_OBJECT
public:
    TacitQuizOnlineView(const GameOnlineContract& contract, TacitOnlineServices services, QWidget* parent = nullptr);

    void setContract(const GameOnlineContract& contract) override;

    [[nodiscard]] TacitOnlineState& state() const { return *state_; }
    // The quiz screen shown now; none on the unavailable page.
    [[nodiscard]] TacitQuizView* screen() const { return screen_; }
    [[nodiscard]] QWidget* unavailablePage() const { return unavailable_; }

private:
    void rebuild();

    TacitOnlineState* state_;
    TacitQuizView* screen_ = nullptr;
    QWidget* unavailable_ = nullptr;
};

// The view under the game's id, "tacit_quiz".
void registerTacitQuizOnlineView(GameOnlineViews& views, TacitOnlineServices services);

} // namespace kavo::tacit

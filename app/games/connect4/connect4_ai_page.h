// The way into a connect four match against the computer and the page it is played on, made from the
// vs-computer template: connect four's description (six levels, red, random or yellow, the record under
// "games.connect4.ai."), its own local match (landing times, hints), the board with its aim and toast, the
// coaching tip, the status line with its Drop button, Hint where Flip would stand, and the result sheet once
// the last disc has landed.
#pragma once

#include "games/connect4/connect4_ai_async.h"
#include "games/connect4/connect4_board.h"
#include "games/connect4/connect4_local_game.h"
#include "games/connect4/connect4_page_controls.h"
#include "games/shell/game_inputs_ai_page.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace kavo {
class GameCoachTip;
} // namespace kavo

namespace kavo::connect4 {

// What the connect four page is given by whoever opens it.
using Connect4AiServices = GameOwnAiServices<Connect4AiMoveFunction>;

// Levels 1..6 from 3; red, random or yellow.
[[nodiscard]] GameAiDescription connect4AiDescription();

// Shows the sheet, stores the choice and pushes the page; completes when the page is closed (at once when
// the sheet is dismissed).
QCoro::Task<void> openConnect4Ai(QWidget* context, Connect4AiServices services = {});

class Connect4AiPage final : public GameInputsAiPageOf<LocalConnect4Game, Connect4BoardView, Connect4Settings> {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kResultAfterLanding{700};
    static constexpr std::chrono::milliseconds kResultAfterResign{300};

    Connect4AiPage(int level, int humanDisc, Connect4AiServices services, QWidget* parent = nullptr);

    [[nodiscard]] GameCoachTip* tip() const { return tip_; }
    [[nodiscard]] QString statusText() const;
    // When the result sheet of the match as it stands opens after its end.
    [[nodiscard]] std::chrono::milliseconds resultDelay() const;

private:
    [[nodiscard]] QWidget* makeStrip() override;
    [[nodiscard]] QWidget* makeTip() override;
    [[nodiscard]] QWidget* makeAvatar(int side, bool human) override;
    [[nodiscard]] QString barSubtitle(int side, bool human) const override;
    [[nodiscard]] QString topBarSubtitle() const override;
    void refreshGame() override;
    [[nodiscard]] QRect toastKeepsOff() const override;
    [[nodiscard]] QString reasonText() const override;
    [[nodiscard]] QString resultDetail() const override;
    [[nodiscard]] std::optional<std::chrono::milliseconds> endDelay() const override { return resultDelay(); }
    void rejected(Connect4TapRejection rejection);
    [[nodiscard]] QString connect4Word(const char* key) const;

    GameCoachTip* tip_ = nullptr;
};

} // namespace kavo::connect4

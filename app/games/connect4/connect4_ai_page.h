// The way into a connect four match against the computer and the page it is played on: the set-up sheet
// (six levels, red, random or yellow, the record at that level), the stored choice, and the page with its
// top bar, player bars with their discs, the board with its aim and toast, the coaching tip, the status
// line with its Drop button and the action bar (Undo, Hint, Resign or New game), and the result sheet once
// per end, after the last disc has landed.
#pragma once

#include "games/connect4/connect4_ai_async.h"
#include "games/connect4/connect4_page_controls.h"
#include "games/connect4/connect4_board.h"
#include "games/connect4/connect4_local_game.h"
#include "games/shell/game_ai_choice.h"
#include "games/shell/game_ai_description.h"
#include "games/shell/game_ai_record.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

namespace kavo {
class BoardStatusLine;
class BoardToast;
class Clock;
class GameActionBar;
class GameBoardPageLayout;
class GameCoachTip;
class GameFeedback;
class GamePlayerBar;
class GameTopBar;
} // namespace kavo

namespace kavo::connect4 {

// What the connect four page is given by whoever opens it.
struct Connect4AiServices {
    GameFeedback* feedback = nullptr; // empty: a silent one of the page's own
    GameAiRecord::StoreOpener store;  // the preferences store; may throw
    Connect4AiMoveFunction aiMove;    // empty: connect4AiMove
    Clock* clock = nullptr;           // empty: the system clock
    std::function<bool()> coin;       // "random": true gives red
};

// Levels 1..6 from 3; red, random or yellow.
[[nodiscard]] GameAiDescription connect4AiDescription();
// The stored level (clamped into 1..6) and side.
[[nodiscard]] GameAiChoice readConnect4AiChoice(const GameAiRecord::StoreOpener& store);

// The set-up sheet; none when dismissed.
QCoro::Task<std::optional<GameAiChoice>> showConnect4AiSetup(QWidget* context, GameAiChoice initial, GameAiRecord::StoreOpener store);
// Shows the sheet, stores the choice and pushes the page; completes when the page is closed (at once when
// the sheet is dismissed).
QCoro::Task<void> openConnect4Ai(QWidget* context, Connect4AiServices services = {});

class Connect4AiPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kResultAfterLanding{700};
    static constexpr std::chrono::milliseconds kResultAfterResign{300};

    Connect4AiPage(int level, int humanDisc, Connect4AiServices services, QWidget* parent = nullptr);
    ~Connect4AiPage() override;

    [[nodiscard]] LocalConnect4Game* game() const { return game_; }
    [[nodiscard]] Connect4BoardView* board() const { return board_; }
    [[nodiscard]] Connect4BoardController* controller() const { return controller_; }
    [[nodiscard]] Connect4ToastController* toast() const { return toast_; }
    [[nodiscard]] Connect4Settings* settings() const { return settings_; }
    [[nodiscard]] BoardStatusLine* statusLine() const { return status_; }
    [[nodiscard]] GameActionBar* actions() const { return actions_; }
    [[nodiscard]] GamePlayerBar* bar(int disc) const { return bars_[disc == kConnect4Yellow ? 1 : 0]; }
    [[nodiscard]] GameCoachTip* tip() const { return tip_; }
    [[nodiscard]] GameBoardPageLayout* pageLayout() const { return layout_; }
    [[nodiscard]] QString statusText() const;
    // When the result sheet of the match as it stands opens after its end.
    [[nodiscard]] std::chrono::milliseconds resultDelay() const;

    void restart();

private:
    void newGame();
    void changed();
    void refresh();
    void refreshActions();
    void rejected(int column, Connect4TapRejection rejection);
    void showResult();
    QCoro::Task<void> resign();
    [[nodiscard]] QString reason() const;
    [[nodiscard]] QString word(const char* key) const;
    [[nodiscard]] QString connect4Word(const char* key) const;

    int level_;
    int human_;
    Connect4AiServices services_;
    Clock* clock_;
    GameFeedback* feedback_;
    LocalConnect4Game* game_ = nullptr;
    Connect4BoardController* controller_;
    Connect4ToastController* toast_;
    Connect4Settings* settings_;
    GameBoardPageLayout* layout_ = nullptr;
    GameTopBar* topBar_ = nullptr;
    Connect4BoardView* board_ = nullptr;
    BoardToast* toastView_ = nullptr;
    GameCoachTip* tip_ = nullptr;
    BoardStatusLine* status_ = nullptr;
    GamePlayerBar* bars_[2] = {nullptr, nullptr};
    GameActionBar* actions_ = nullptr;
    QString actionsShown_;
    bool resultShown_ = false;
    ClockTimer resultTimer_;
};

} // namespace kavo::connect4

// The way into a Chinese checkers race against one to five computers and the page it is run on: the
// stored choice and set-up sheet, then the board with the player's camp at the bottom, the computer seats
// in a strip or a list, the player's bar, the status line, Undo, Hint and Resign or Play again, the coach
// tip, a toast for each seat that gets all its marbles home, and the result sheet once per match.
#pragma once

#include "games/chinese_checkers/chinese_checkers_ai_setup.h"
#include "games/chinese_checkers/chinese_checkers_board.h"
#include "games/chinese_checkers/chinese_checkers_local_game.h"
#include "games/chinese_checkers/chinese_checkers_page_controls.h"
#include "games/chinese_checkers/chinese_checkers_result_sheet.h"
#include "games/chinese_checkers/chinese_checkers_seats.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <optional>

namespace kavo {
class Clock;
class GameActionBar;
class GameCoachTip;
class GameFeedback;
class GameTopBar;
class WorkerPools;
} // namespace kavo

namespace kavo::chinese_checkers {

// What the page is given by whoever opens it.
struct CcAiServices {
    GameFeedback* feedback = nullptr; // empty: a silent one of the page's own
    GameAiRecord::StoreOpener store;  // the preferences store; may throw
    CcAiMoveFunction ai;              // empty: ccAiMove
    Clock* clock = nullptr;           // empty: the system clock
    std::optional<CcGame> from;       // a match to go on from (examples); empty: the opening
    WorkerPools* workers = nullptr;   // the program's pools the real computer runs on
};

// Reads the choice, shows the sheet, stores the answer and pushes the page; completes when the page is
// closed (at once when the sheet is dismissed).
QCoro::Task<void> openCcAi(QWidget* context, CcAiServices services = {});

class CcAiPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kResultAfterResign{300};
    static constexpr std::chrono::milliseconds kResultAfterAnimation{650};

    CcAiPage(int players, int level, CcAiServices services, QWidget* parent = nullptr);
    ~CcAiPage() override;

    [[nodiscard]] int players() const { return players_; }
    [[nodiscard]] int level() const { return level_; }
    [[nodiscard]] LocalCcGame* game() const { return game_; }
    [[nodiscard]] CcBoardView* board() const { return board_; }
    [[nodiscard]] CcBoardController* controller() const { return controller_; }
    [[nodiscard]] CcToastController* toast() const { return toast_; }
    [[nodiscard]] CcSettings* settings() const { return settings_; }
    [[nodiscard]] CcStatusLine* statusLine() const { return status_; }
    [[nodiscard]] GameActionBar* actions() const { return actions_; }
    [[nodiscard]] CcMyBar* myBar() const { return me_; }
    [[nodiscard]] CcSeatStrip* strip() const { return strip_; }
    [[nodiscard]] CcSeatList* list() const { return list_; }
    [[nodiscard]] CcLayout* frame() const { return layout_; }
    [[nodiscard]] GameTopBar* topBar() const { return topBar_; }
    [[nodiscard]] CcResultNotifier* result() const { return result_; }
    [[nodiscard]] int gamesStarted() const { return gamesStarted_; }

    [[nodiscard]] CcSeatData seat(int seat) const;
    [[nodiscard]] QString name(int seat) const;
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] QString reason() const;
    [[nodiscard]] CcResultData resultData() const;

    void restart();

private:
    void newGame();
    void changed();
    void refresh();
    void refreshActions();
    void rejected(int hole, CcTapRejection rejection);
    void showResult();
    QCoro::Task<void> resign();
    [[nodiscard]] std::vector<CcSeatData> others() const;

    int players_;
    int level_;
    CcAiServices services_;
    Clock* clock_;
    GameFeedback* feedback_;
    LocalCcGame* game_ = nullptr;
    CcBoardController* controller_;
    CcToastController* toast_;
    CcSettings* settings_;
    CcTicker* ticker_;
    CcResultNotifier* result_;
    CcLayout* layout_ = nullptr;
    GameTopBar* topBar_ = nullptr;
    CcBoardView* board_ = nullptr;
    CcMyBar* me_ = nullptr;
    QPointer<CcSeatStrip> strip_;
    QPointer<CcSeatList> list_;
    CcStatusLine* status_ = nullptr;
    GameActionBar* actions_ = nullptr;
    GameCoachTip* tip_ = nullptr;
    QString actionsShown_;
    bool resultScheduled_ = false;
    int gamesStarted_ = 0;
    int lastCelebration_ = -1;
    ClockTimer resultTimer_;
    ClockTimer toastTimer_;
};

} // namespace kavo::chinese_checkers

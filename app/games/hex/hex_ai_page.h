// The way into a hex match against the computer and the page it is played on: the set-up sheet (board
// size, level, colour, the record at that size and level, the swap note), the stored choice, and the page
// with its top bar, player bars with their colours and the swapped tag, the swap offer, the board with its
// preview, toast and first-play tip, the status line and the action bar (Undo, Hint, Resign or New game),
// and the result sheet once per end.
#pragma once

#include "games/hex/hex_board.h"
#include "games/hex/hex_local_game.h"
#include "games/hex/hex_page_controls.h"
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
class Clock;
class ClockTimer;
class GameActionBar;
class GameBoardPageLayout;
class GameFeedback;
class GamePlayerBar;
class GameTopBar;
} // namespace kavo

namespace kavo::hex {

class HexColourLine;
class HexStoneIcon;

// What the hex page is given by whoever opens it.
struct HexAiServices {
    GameFeedback* feedback = nullptr; // empty: a silent one of the page's own
    GameAiRecord::StoreOpener store;  // the preferences store; may throw
    HexAiMoveFunction aiMove;         // empty: hexAiMove
    Clock* clock = nullptr;           // empty: the system clock
    std::function<bool()> coin;       // "random": true gives red
};

// The stored choice of the entry.
struct HexAiChoice {
    int size = 11;
    int level = 3;
    QString side = QStringLiteral("red");
    friend bool operator==(const HexAiChoice&, const HexAiChoice&) = default;
};
// Hex's description for the shared stored choice: levels 1..6 from 3, red, random or blue.
[[nodiscard]] GameAiDescription hexAiDescription();
// Size (9, 11, 13 or 19, else 11), level (clamped into 1..6), side (as stored) in that order; a failing
// store stops the reading and the rest keep their defaults.
[[nodiscard]] HexAiChoice readHexAiChoice(const GameAiRecord::StoreOpener& store);
// The same order; a failing write skips the rest.
void storeHexAiChoice(const GameAiRecord::StoreOpener& store, const HexAiChoice& choice);

// The set-up sheet; none when dismissed.
QCoro::Task<std::optional<HexAiChoice>> showHexAiSetup(QWidget* context, HexAiChoice initial, GameAiRecord::StoreOpener store);
// Shows the sheet, stores the choice and pushes the page; completes when the page is closed (at once
// when the sheet is dismissed).
QCoro::Task<void> openHexAi(QWidget* context, HexAiServices services = {});

class HexAiPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kResultAfterConnection{1100};
    static constexpr std::chrono::milliseconds kResultAfterResign{350};

    HexAiPage(int size, int level, bool humanPlaysRed, HexAiServices services, QWidget* parent = nullptr);
    ~HexAiPage() override;

    [[nodiscard]] LocalHexGame* game() const { return game_; }
    [[nodiscard]] HexBoardView* board() const { return board_; }
    [[nodiscard]] HexBoardController* controller() const { return controller_; }
    [[nodiscard]] HexToastController* toast() const { return toast_; }
    [[nodiscard]] HexSettings* settings() const { return settings_; }
    [[nodiscard]] BoardStatusLine* statusLine() const { return status_; }
    [[nodiscard]] GameActionBar* actions() const { return actions_; }
    [[nodiscard]] GameBoardPageLayout* pageLayout() const { return layout_; }
    // Seat 0 the user, seat 1 the computer.
    [[nodiscard]] GamePlayerBar* bar(int seat) const { return bars_[seat == 1 ? 1 : 0]; }
    [[nodiscard]] HexColourLine* colourLine(int seat) const { return lines_[seat == 1 ? 1 : 0]; }
    [[nodiscard]] HexSwapBanner* swapBanner() const { return banner_; }
    [[nodiscard]] HexFirstTip* tip() const { return tip_; }
    // The text of the status line: the swap hint while it stands, else the state's.
    [[nodiscard]] QString shownStatus() const;
    [[nodiscard]] QString statusText() const;

    void restart();

private:
    void newGame();
    void changed();
    void refresh();
    void refreshActions();
    void rejected(int cell, HexTapRejection rejection);
    void showResult();
    QCoro::Task<void> resign();
    QCoro::Task<void> swap();
    [[nodiscard]] QString reason() const;
    [[nodiscard]] QString word(const char* key) const;
    [[nodiscard]] QString hexWord(const char* key) const;

    int size_;
    int level_;
    bool humanPlaysRed_;
    HexAiServices services_;
    Clock* clock_;
    GameFeedback* feedback_;
    LocalHexGame* game_ = nullptr;
    HexBoardController* controller_;
    HexToastController* toast_;
    HexSettings* settings_;
    GameBoardPageLayout* layout_ = nullptr;
    GameTopBar* topBar_ = nullptr;
    HexBoardView* board_ = nullptr;
    BoardToast* toastView_ = nullptr;
    HexFirstTip* tip_ = nullptr;
    HexSwapBanner* banner_ = nullptr;
    BoardStatusLine* status_ = nullptr;
    GamePlayerBar* bars_[2] = {nullptr, nullptr};
    HexStoneIcon* avatars_[2] = {nullptr, nullptr};
    HexColourLine* lines_[2] = {nullptr, nullptr};
    GameActionBar* actions_ = nullptr;
    QString actionsShown_;
    bool resultScheduled_ = false;
    bool settingsLoaded_ = false;
    int seenSwaps_ = 0;
    std::unique_ptr<ClockTimer> resultTimer_;
};

} // namespace kavo::hex

// The way into a xiangqi match against the computer and the page it is played on: the set-up sheet
// (level, side, the record at that level), the stored choice, and the page with the first-move hint, the
// board, the two player bars with their trays, the move list, the actions and, at the end, the result
// sheet.
#pragma once

#include "games/shell/game_ai_record.h"
#include "games/xiangqi/xiangqi_local_game.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace kavo {
class ClockTimer;
class GameActionBar;
class GameBoardPageLayout;
class GameFeedback;
class GameServices;
class GamePlayerBar;
class GameTopBar;
} // namespace kavo

namespace kavo::xiangqi {

class XiangqiBoardView;
class XiangqiFirstHint;
class XiangqiMoveList;

// What the xiangqi pages are given by whoever opens them.
struct XiangqiAiServices {
    GameFeedback* feedback = nullptr;  // empty: the shared feedback
    GameAiRecord::StoreOpener store;   // the preferences store; may throw
    XiangqiAiMoveFunction moves;       // empty: the real computer
    Clock* clock = nullptr;            // empty: the games' clock
    std::function<bool()> coin;        // "random": true gives red; empty: an unseeded generator
    std::string start;                 // the position matches start from; empty: the standard one
};

struct XiangqiAiChoice {
    int level = 3;
    QString side = QStringLiteral("red");
};

inline constexpr const char* kXiangqiAiLevelKey = "games.xiangqi.ai_level";
inline constexpr const char* kXiangqiAiSideKey = "games.xiangqi.ai_side";

// The stored choice; a missing or unreadable value keeps its default, a stored level is clamped to 1..8.
[[nodiscard]] XiangqiAiChoice readXiangqiAiChoice(const GameAiRecord::StoreOpener& store);

// The set-up sheet; none when dismissed.
QCoro::Task<std::optional<XiangqiAiChoice>> showXiangqiAiSetup(QWidget* context, XiangqiAiChoice initial,
                                                               GameAiRecord::StoreOpener store);

// Shows the sheet, stores the choice and pushes the page; completes when the page is closed (at once
// when the sheet is dismissed).
QCoro::Task<void> openXiangqiAi(QWidget* context, XiangqiAiServices services = {});

class XiangqiAiPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kResultDelay{500};

    XiangqiAiPage(int level, Side humanSide, XiangqiAiServices services, QWidget* parent = nullptr);
    ~XiangqiAiPage() override;

    [[nodiscard]] LocalXiangqiGame* game() const { return game_; }
    [[nodiscard]] XiangqiBoardView* board() const { return board_; }
    [[nodiscard]] GamePlayerBar* bar(Side side) const { return bars_[side & 1]; }
    [[nodiscard]] GameActionBar* actions() const { return actions_; }
    [[nodiscard]] XiangqiMoveList* moveList() const { return moveList_; }
    [[nodiscard]] XiangqiFirstHint* hint() const { return hint_; }
    [[nodiscard]] GameBoardPageLayout* pageLayout() const { return layout_; }
    [[nodiscard]] int orientation() const { return orientation_; }
    // The board's message for a touch while the user may not move; none after the end.
    [[nodiscard]] std::optional<QString> waitText() const;

    void flip();
    void restart();

private:
    void newGame();
    void changed();
    void refresh();
    void refreshBar(Side side);
    void refreshActions();
    void showResult();
    QCoro::Task<void> resign();
    [[nodiscard]] bool userHasMoved() const;

    int level_;
    Side humanSide_;
    XiangqiAiServices services_;
    GameFeedback* feedback_;
    Clock* clock_;
    int orientation_;
    bool resultShown_ = false;
    LocalXiangqiGame* game_ = nullptr;
    GameBoardPageLayout* layout_;
    GameTopBar* topBar_;
    XiangqiFirstHint* hint_;
    XiangqiBoardView* board_;
    GamePlayerBar* bars_[2] = {nullptr, nullptr};
    XiangqiMoveList* moveList_;
    GameActionBar* actions_;
    QString actionsShown_;
    std::unique_ptr<ClockTimer> resultTimer_;
};

// Makes xiangqi known to the hall (play against the computer), to the rules registry and to the room page
// (its online view).
void registerXiangqiGame(GameServices& games, XiangqiAiServices services);

} // namespace kavo::xiangqi

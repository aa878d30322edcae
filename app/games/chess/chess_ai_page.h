// The way into a chess match against the computer and the page it is played on: the set-up sheet (level,
// colour, the record at that level), the stored choice, and the page with the board, the two player bars,
// the move strip, the actions and, at the end, the result sheet.
#pragma once

#include "games/chess/chess_local_game.h"
#include "games/shell/game_ai_record.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace kavo {
class ClockTimer;
class GameActionBar;
class GameBoardPageLayout;
class GameCoachTip;
class GameFeedback;
class GameServices;
class GameMoveStrip;
class GamePlayerBar;
class GameTopBar;
} // namespace kavo

namespace kavo::chess {

class ChessBoardView;

// What the chess pages are given by whoever opens them.
struct ChessAiServices {
    GameFeedback* feedback = nullptr;   // empty: the shared feedback
    GameAiRecord::StoreOpener store;    // the preferences store; may throw
    ChessMoveSource moves;              // empty: the real computer
    Clock* clock = nullptr;             // empty: the games' clock
    std::function<bool()> coin;         // "random": true gives white; empty: an unseeded generator
    std::string start;                  // the position matches start from; empty: the standard one
};

struct ChessAiChoice {
    int level = 3;
    QString side = QStringLiteral("white");
};

inline constexpr const char* kChessAiLevelKey = "games.chess.ai_level";
inline constexpr const char* kChessAiSideKey = "games.chess.ai_side";

// The stored choice; a missing or unreadable value keeps its default, a stored level is clamped to 1..8.
[[nodiscard]] ChessAiChoice readChessAiChoice(const GameAiRecord::StoreOpener& store);

// The set-up sheet; none when dismissed.
QCoro::Task<std::optional<ChessAiChoice>> showChessAiSetup(QWidget* context, ChessAiChoice initial,
                                                           GameAiRecord::StoreOpener store);

// Shows the sheet, stores the choice and pushes the page; completes when the page is closed (at once
// when the sheet is dismissed).
QCoro::Task<void> openChessAi(QWidget* context, ChessAiServices services = {});

class ChessAiPage final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kResultDelay{450};

    ChessAiPage(int level, int humanSide, ChessAiServices services, QWidget* parent = nullptr);
    ~ChessAiPage() override;

    [[nodiscard]] LocalChessGame* game() const { return game_; }
    [[nodiscard]] ChessBoardView* board() const { return board_; }
    [[nodiscard]] GamePlayerBar* bar(int side) const { return bars_[side & 1]; }
    [[nodiscard]] GameActionBar* actions() const { return actions_; }
    [[nodiscard]] GameMoveStrip* strip() const { return strip_; }
    [[nodiscard]] GameBoardPageLayout* pageLayout() const { return layout_; }
    [[nodiscard]] int orientation() const { return orientation_; }

    void flip();
    void rematch();

private:
    void newGame();
    void changed();
    void refresh();
    void refreshBar(int side);
    void refreshActions();
    void showResult();
    QCoro::Task<void> resign();
    [[nodiscard]] QWidget* capturedRow(int side) const;

    int level_;
    int humanSide_;
    ChessAiServices services_;
    GameFeedback* feedback_;
    Clock* clock_;
    int orientation_;
    bool resultShown_ = false;
    LocalChessGame* game_ = nullptr;
    GameBoardPageLayout* layout_;
    GameTopBar* topBar_;
    GameCoachTip* tip_;
    ChessBoardView* board_;
    GamePlayerBar* bars_[2] = {nullptr, nullptr};
    GameMoveStrip* strip_;
    GameActionBar* actions_;
    QString actionsShown_;
    std::unique_ptr<ClockTimer> resultTimer_;
};

// Makes chess known to the hall (play against the computer), to the rules registry and to the room page
// (its online view).
void registerChessGame(GameServices& games, ChessAiServices services);

} // namespace kavo::chess

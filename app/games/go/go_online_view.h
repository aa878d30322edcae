// The online go room on the two-seat room frame: the server's board with the user's pending stone and its
// captures on a copy, the local legality test (occupied, ko, suicide, or the server's choices), the pass
// with its dialog by the room's rule, the estimate on a worker (dropped when the room moved on), and the
// counting phase the server runs: dead marks by group or region with the live count, accept and resume,
// the countdown to the server's deadline. The cues and notices of a new state (the opponent's stone,
// passes, the counting phase opened and closed, the opponent's acceptance). A malformed room state keeps
// the last good reading, says the game cannot be shown and asks the room page to reload once per revision.
#pragma once

#include "base/json.h"
#include "games/go/go_ai_page.h"
#include "games/go/go_board.h"
#include "games/go/go_estimate.h"
#include "games/go/go_server_view.h"
#include "games/shell/board_room_reading.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavo::go {

class GoScoringCountdown;

// The estimate of a bare board: board, ko point (-1: none), size, side to move, komi.
using GoBoardEstimateFunction = std::function<QCoro::Task<GoEstimate>(GoCells, int, int, int, double)>;

class GoOnlineView final : public BoardRoomReadingOf<GoServerView, GoBoardView, GoSettings> {
    Q_OBJECT
public:
    // The size comes from the room's game id (contract.boardSize); an empty estimate runs goEstimateBoard on
    // the services' pools.
    GoOnlineView(const GameOnlineContract& contract, Services services, GoBoardEstimateFunction estimate = {},
                 QWidget* parent = nullptr);
    ~GoOnlineView() override;

    [[nodiscard]] int size() const { return size_; }
    [[nodiscard]] BoardPlaceButton* passButton() const { return pass_; }
    [[nodiscard]] BoardPlaceButton* estimateButton() const { return estimateButton_; }
    [[nodiscard]] GoScoringPanel* scoringPanel() const { return scoring_; }
    [[nodiscard]] GoScoringCountdown* countdown() const { return countdown_; }
    [[nodiscard]] std::optional<int> pendingPoint() const { return pending_; }
    [[nodiscard]] const std::optional<GoEstimate>& estimate() const { return estimate_; }
    [[nodiscard]] bool estimating() const { return estimating_; }
    [[nodiscard]] bool regionMode() const { return regionMode_; }
    // A player, playing, not counting, the own seat to move, no own stone or pass on its way.
    [[nodiscard]] bool myTurn() const;
    // The count while counting or after a counted end (with the own pending marks), else none.
    [[nodiscard]] std::optional<GoScore> count() const;
    // The dead marks shown: the own pending ones, else the server's.
    [[nodiscard]] std::vector<int> shownDead() const;
    [[nodiscard]] QString shownStatus() const;
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] std::optional<GoIllegal> illegal(int point) const;

    // The view's actions as its buttons and board call them.
    QCoro::Task<void> pass();
    QCoro::Task<void> toggleEstimate();
    QCoro::Task<void> toggleDead(int point);
    QCoro::Task<void> accept();
    QCoro::Task<void> resume();
    void setRegionMode(bool on);

private:
    void readRoom() override;
    [[nodiscard]] bool adoptRoom(const BoardRoomArrival& arrival) override;
    void dropPending() override;
    [[nodiscard]] int shownSideToMove() const override;
    [[nodiscard]] int playedMoveCount() const override;
    [[nodiscard]] QString reasonText() const override;
    // The room's size and komi with the move or the counting phase, not whose turn (the status line says that).
    [[nodiscard]] QString topSubtitle() const override { return subtitle(); }
    [[nodiscard]] QWidget* makeStrip() override;
    [[nodiscard]] QWidget* makeTip() override;
    void refreshGame() override;
    [[nodiscard]] QWidget* barBelow(int colour) const override;
    [[nodiscard]] std::optional<QString> resultDetail() const override;
    // Rooms before version 2 know no rematch.

    // Reads the room's state when it is a new one, with the cues and notices; answers whether the own
    // stone came back.
    bool absorb();
    [[nodiscard]] bool parsed(std::unique_ptr<Json>& held, std::optional<GoServerView>& view) const;
    void refreshStrip();
    QCoro::Task<void> place(int point);
    void rejected(int point, GoTapRejection rejection);
    void failed();
    [[nodiscard]] int myStone() const;
    [[nodiscard]] int seatOfStone(int stone) const;
    [[nodiscard]] QString stoneSeatName(int stone) const;
    [[nodiscard]] QString goWord(const char* key, const GameTextArgs& args = {}) const;
    [[nodiscard]] bool ownAccepted() const;
    [[nodiscard]] std::optional<QString> scoringNote() const;

    int size_;
    GoBoardEstimateFunction estimateOf_;
    std::unique_ptr<Json> held_; // the state the reading refers to
    Json readStatus_;
    bool read_ = false;
    std::optional<GoCells> pendingBoard_;
    bool passing_ = false;
    bool accepting_ = false;
    bool resuming_ = false;
    std::optional<std::vector<int>> pendingDead_;
    bool regionMode_ = false;
    std::optional<GoEstimate> estimate_;
    bool estimating_ = false;
    GameInstant receivedAt_;
    BoardPlaceButton* pass_ = nullptr;
    BoardPlaceButton* estimateButton_ = nullptr;
    GoScoringPanel* scoring_ = nullptr;
    GoScoringCountdown* countdown_ = nullptr;
    GameCoachTip* tip_ = nullptr;
};

// The view under "go_9", the first id of go's family; the room page passes the board size.
void registerGoOnlineView(GameOnlineViews& views, BoardRoomFrame::Services services, GoBoardEstimateFunction estimate = {});

} // namespace kavo::go

// The online gomoku or renju room on the two-seat room frame: the server's board with the user's pending
// stone on a copy (so the turn passes to the opponent at once), the forbidden points of the state (the
// server's choices, else the renju analysis, once per state), the preview and status line, the toast of a
// refused tap or a refused stone, and the cues of the opponent's stones. A malformed room state keeps the
// last good reading, says the game cannot be shown and asks the room page to reload once.
#pragma once

#include "base/json.h"
#include "games/gomoku/gomoku_ai_page.h"
#include "games/gomoku/gomoku_board.h"
#include "games/gomoku/gomoku_server_view.h"
#include "games/shell/board_room_reading.h"

#include <optional>
#include <set>

namespace kavo::gomoku {

class GomokuOnlineView final
    : public BoardRoomReadingOf<GomokuServerView, GomokuBoardView, GomokuSettings> {
    Q_OBJECT
public:
    GomokuOnlineView(const GameOnlineContract& contract, Services services, QWidget* parent = nullptr);
    ~GomokuOnlineView() override;

    [[nodiscard]] GomokuRule rule() const { return rule_; }
    [[nodiscard]] std::optional<int> pendingPoint() const { return pending_; }
    // Shown only while the server offers the user a pass.
    [[nodiscard]] BoardPlaceButton* passButton() const { return pass_; }
    // The points Black may not play in this state (kept until the next state).
    [[nodiscard]] const std::set<int>& forbidden() const;
    // A player, playing, the own seat to move, nothing pending.
    [[nodiscard]] bool myTurn() const;
    [[nodiscard]] QString shownStatus() const;

private:
    void readRoom() override;
    [[nodiscard]] bool adoptRoom(const BoardRoomArrival& arrival) override;
    [[nodiscard]] int shownSideToMove() const override;
    [[nodiscard]] int playedMoveCount() const override { return view_->stoneCount() + (pending_ ? 1 : 0); }
    [[nodiscard]] QString reasonText() const override;
    // The stones on the board ("9 stones played"), none on an empty board.
    [[nodiscard]] std::optional<QString> resultDetail() const override;
    [[nodiscard]] QWidget* makeStrip() override;
    [[nodiscard]] QWidget* makeTip() override;
    void refreshGame() override;
    [[nodiscard]] QWidget* barBelow(int colour) const override;
    // The rule the room plays.
    [[nodiscard]] QString topSubtitle() const override;

    QCoro::Task<void> place(int point);
    void rejected(int point, GomokuTapRejection rejection);
    [[nodiscard]] int myStone() const;

    GomokuRule rule_;
    mutable std::optional<std::set<int>> forbidden_;
    bool reloadAsked_ = false;
    BoardPlaceButton* pass_ = nullptr;
    GameCoachTip* tip_ = nullptr;
};

void registerGomokuOnlineView(GameOnlineViews& views, BoardRoomFrame::Services services);

} // namespace kavo::gomoku

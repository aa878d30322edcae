// The online connect four room on the two-seat room frame: the server's board with the user's pending disc
// on a copy (so the turn passes to the opponent at once), a drop sent as the place action with its landing
// row, a full column refused without sending, a refusal that takes the disc back and says so, the status
// and reason texts, the bars with their discs and clocks, the turn cue once the last disc has landed and the
// result after the winning line was drawn. The seats follow "seat_stones" like the board does. A malformed
// room state keeps the last good reading, says the game cannot be shown and asks the room page to reload
// once per revision.
#pragma once

#include "base/json.h"
#include "games/connect4/connect4_page_controls.h"
#include "games/connect4/connect4_board.h"
#include "games/connect4/connect4_server_view.h"
#include "games/shell/board_room_reading.h"

#include <memory>
#include <optional>

namespace kavo::connect4 {

class Connect4OnlineView final
    : public BoardRoomReadingOf<Connect4ServerView, Connect4BoardView, Connect4Settings> {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kResultAfterLine{1050};
    static constexpr std::chrono::milliseconds kResultOtherwise{450};

    Connect4OnlineView(const GameOnlineContract& contract, Services services, QWidget* parent = nullptr);
    ~Connect4OnlineView() override;

    [[nodiscard]] std::optional<int> pendingCell() const { return pending_; }
    // A player, playing, the own seat to move, nothing pending.
    [[nodiscard]] bool myTurn() const;
    [[nodiscard]] QString shownStatus() const;
    [[nodiscard]] QString boardSubtitle() const;

private:
    void readRoom() override;
    [[nodiscard]] bool adoptRoom(const BoardRoomArrival& arrival) override;
    [[nodiscard]] int shownSideToMove() const override;
    [[nodiscard]] int playedMoveCount() const override { return view_->discCount() + (pending_ ? 1 : 0); }
    [[nodiscard]] QString reasonText() const override;
    // The top bar names the board; the strip under it tells whose move it is.
    [[nodiscard]] QString topSubtitle() const override { return boardSubtitle(); }
    [[nodiscard]] QWidget* makeStrip() override;
    [[nodiscard]] QWidget* makeTip() override;
    void refreshGame() override;
    [[nodiscard]] QWidget* barBelow(int colour) const override;
    [[nodiscard]] std::optional<QString> resultDetail() const override;
    // Under the top of the board frame.
    [[nodiscard]] QRect toastKeepsOff() const override;

    QCoro::Task<void> drop(int column);
    void rejected(int column, Connect4TapRejection rejection);
    [[nodiscard]] int myDisc() const;
    void scheduleTurnCue();

    // The state the reading refers to: the frame's position may be replaced while the reading lives.
    Json readState_;
    std::unique_ptr<ClockTimer> turnCue_;
};

void registerConnect4OnlineView(GameOnlineViews& views, BoardRoomFrame::Services services);

} // namespace kavo::connect4

// The online reversi room on the two-seat room frame: the server's board with the user's pending disc and
// its flips on a copy (so the counts, the move number and the turn move on at once), the points offered
// (the server's choices, else the legal moves), the preview and status line with the flip count, the
// score bar, the Pass button while the server offers only a pass, the toast of a refused tap or move,
// and the notices of the passes the server made. The board view animates and sounds every new board
// itself. A malformed room state keeps the last good reading, says the game cannot be shown and asks the
// room page to reload once per revision.
#pragma once

#include "base/json.h"
#include "games/reversi/reversi_ai_page.h"
#include "games/reversi/reversi_board.h"
#include "games/reversi/reversi_server_view.h"
#include "games/shell/board_room_reading.h"

#include <array>
#include <optional>
#include <set>

namespace kavo::reversi {

class ReversiOnlineView final
    : public BoardRoomReadingOf<ReversiServerView, ReversiBoardView, ReversiSettings> {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPassNotice{420};

    ReversiOnlineView(const GameOnlineContract& contract, Services services, QWidget* parent = nullptr);
    ~ReversiOnlineView() override;

    [[nodiscard]] std::optional<int> pendingPoint() const { return pending_; }
    // The server's board, or while a move is on its way a copy with the user's disc and its flips.
    [[nodiscard]] ReversiBoard shownBoard() const;
    [[nodiscard]] std::array<int, 2> shownCounts() const;
    [[nodiscard]] int moveNumber() const;
    // The points the board offers: the server's choices when listed (an empty list too), else the legal moves.
    [[nodiscard]] std::set<int> legal() const;
    [[nodiscard]] ReversiScoreBar* scoreBar() const { return score_; }
    // Shown only while the server offers the user a pass.
    [[nodiscard]] BoardPlaceButton* passButton() const { return pass_; }
    // A player, playing, the own seat to move, nothing pending.
    [[nodiscard]] bool myTurn() const;
    [[nodiscard]] QString shownStatus() const;

private:
    void readRoom() override;
    [[nodiscard]] bool adoptRoom(const BoardRoomArrival& arrival) override;
    [[nodiscard]] int shownSideToMove() const override;
    [[nodiscard]] int playedMoveCount() const override { return moveNumber(); }
    [[nodiscard]] QString reasonText() const override;
    [[nodiscard]] QWidget* makeStrip() override;
    [[nodiscard]] QWidget* makeTip() override;
    void refreshGame() override;
    [[nodiscard]] QWidget* barBelow(int colour) const override;
    // "Black b : White w" of the server's board.
    [[nodiscard]] std::optional<QString> resultDetail() const override;
    // The game's name.
    [[nodiscard]] QString topSubtitle() const override;

    QCoro::Task<void> place(int point);
    void rejected(ReversiTapRejection rejection);
    void notifyPass(const QString& text);
    [[nodiscard]] int myDisc() const;

    Json good_; // the last state that read well, which the reading refers to
    ClockTimer passTimer_;
    ReversiScoreBar* score_ = nullptr;
    BoardPlaceButton* pass_ = nullptr;
};

void registerReversiOnlineView(GameOnlineViews& views, BoardRoomFrame::Services services);

} // namespace kavo::reversi

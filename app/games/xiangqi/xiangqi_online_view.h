// The xiangqi screen of an online room: the server's position on the board, the user's own move shown at
// once while the server answers, the move lists in both notations, the first-move hint, the trays of lost
// pieces, and the room frame around them.
#pragma once

#include "games/shell/board_room_frame.h"
#include "games/xiangqi/xiangqi_position.h"

#include <QStringList>

#include <optional>

namespace kavo::xiangqi {

class XiangqiBoardView;
class XiangqiFirstHint;
class XiangqiMoveList;

class XiangqiOnlineView final : public BoardRoomFrame {
    Q_OBJECT
public:
    XiangqiOnlineView(const GameOnlineContract& contract, Services services, QWidget* parent = nullptr);

    [[nodiscard]] XiangqiBoardView* board() const { return board_; }
    [[nodiscard]] XiangqiMoveList* moveList() const { return moveList_; }
    [[nodiscard]] XiangqiFirstHint* hint() const { return hint_; }
    [[nodiscard]] const XiangqiPosition& position() const { return position_; }
    [[nodiscard]] const XiangqiPosition& shownPosition() const { return pending_ ? *pending_ : position_; }
    [[nodiscard]] std::optional<Move> lastMove() const { return lastMove_; }
    [[nodiscard]] std::optional<Move> pendingMove() const { return pendingMove_; }
    // The lists shown, the pending move included.
    [[nodiscard]] QStringList shownChinese() const;
    [[nodiscard]] QStringList shownWxf() const;

private:
    void readRoom() override;
    [[nodiscard]] bool adoptRoom(const BoardRoomArrival& arrival) override;
    void dropPending() override;
    [[nodiscard]] int shownSideToMove() const override { return shownPosition().sideToMove(); }
    [[nodiscard]] int playedMoveCount() const override { return int(zh_.size()); }
    [[nodiscard]] QString reasonText() const override;
    [[nodiscard]] QWidget* makeBoard() override;
    [[nodiscard]] QWidget* makeStrip() override;
    [[nodiscard]] QWidget* makeTip() override;
    void refreshGame() override;
    [[nodiscard]] QString barSubtitle(int colour) const override;
    [[nodiscard]] QWidget* barBelow(int colour) const override;
    void openRules() override;

    void move(Move move);
    void cue(const XiangqiPosition& after, Move move);

    XiangqiPosition position_;
    QStringList zh_;
    QStringList wxf_;
    std::optional<XiangqiPosition> pending_;
    std::optional<Move> pendingMove_;
    QString pendingZh_;
    QString pendingWxf_;
    std::optional<Move> lastMove_;
    XiangqiBoardView* board_ = nullptr;
    XiangqiMoveList* moveList_ = nullptr;
    XiangqiFirstHint* hint_ = nullptr;
};

// Registers the xiangqi online view under the name the room page's dispatch gives it.
void registerXiangqiOnlineView(GameOnlineViews& views, BoardRoomFrame::Services services);

} // namespace kavo::xiangqi

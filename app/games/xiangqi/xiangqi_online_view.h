// The xiangqi screen of an online room: the server's position on the board, the user's own move shown at
// once while the server answers, the move lists in both notations, the first-move hint, the trays of lost
// pieces, and the room frame around them.
#pragma once

#include "games/shell/board_room_frame.h"
#include "games/xiangqi/xiangqi_board.h"
#include "games/xiangqi/xiangqi_position.h"

#include <QStringList>

#include <optional>

namespace kavo::xiangqi {

class XiangqiFirstHint;
class XiangqiMoveList;

class XiangqiOnlineView final : public BoardRoomFrameOf<XiangqiPosition, Move, XiangqiBoardView> {
    Q_OBJECT
public:
    XiangqiOnlineView(const GameOnlineContract& contract, Services services, QWidget* parent = nullptr);

    [[nodiscard]] XiangqiMoveList* moveList() const { return moveList_; }
    [[nodiscard]] XiangqiFirstHint* hint() const { return hint_; }
    // The lists shown, the pending move included.
    [[nodiscard]] QStringList shownChinese() const;
    [[nodiscard]] QStringList shownWxf() const;

private:
    void readRoom() override;
    [[nodiscard]] bool adoptRoom(const BoardRoomArrival& arrival) override;
    void dropPendingTexts() override;
    [[nodiscard]] int shownSideToMove() const override { return shownPosition().sideToMove(); }
    [[nodiscard]] int playedMoveCount() const override { return int(zh_.size()); }
    [[nodiscard]] QString reasonText() const override;
    [[nodiscard]] QWidget* makeStrip() override;
    [[nodiscard]] QWidget* makeTip() override;
    void refreshGame() override;
    [[nodiscard]] QString barSubtitle(int colour) const override;
    [[nodiscard]] QWidget* barBelow(int colour) const override;
    void move(Move chosen) override;

    void cue(const XiangqiPosition& after, Move move);

    QStringList zh_;
    QStringList wxf_;
    QString pendingZh_;
    QString pendingWxf_;
    XiangqiMoveList* moveList_ = nullptr;
    XiangqiFirstHint* hint_ = nullptr;
};

// Registers the xiangqi online view under the name the room page's dispatch gives it.
void registerXiangqiOnlineView(GameOnlineViews& views, BoardRoomFrame::Services services);

} // namespace kavo::xiangqi

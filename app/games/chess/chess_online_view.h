// The chess screen of an online room: the server's position on the board, the user's own move shown at
// once while the server answers, the move strip, the captured pieces, and the room frame around them.
#pragma once

#include "games/chess/chess_board.h"
#include "games/chess/chess_position.h"
#include "games/shell/board_room_frame.h"

#include <QStringList>

#include <optional>

namespace kavo {
class GameMoveStrip;
}

namespace kavo::chess {

class ChessOnlineView final : public BoardRoomFrameOf<ChessPosition, Move, ChessBoardView> {
    Q_OBJECT
public:
    ChessOnlineView(const GameOnlineContract& contract, Services services, QWidget* parent = nullptr);

    [[nodiscard]] GameMoveStrip* strip() const { return strip_; }
    [[nodiscard]] QString boardLabel() const;

private:
    void readRoom() override;
    [[nodiscard]] bool adoptRoom(const BoardRoomArrival& arrival) override;
    [[nodiscard]] int shownSideToMove() const override { return shownPosition().turn(); }
    [[nodiscard]] int playedMoveCount() const override { return int(sans_.size()); }
    [[nodiscard]] QString reasonText() const override;
    [[nodiscard]] QWidget* makeStrip() override;
    [[nodiscard]] QWidget* makeTip() override;
    void refreshGame() override;
    [[nodiscard]] QString barSubtitle(int colour) const override;
    [[nodiscard]] QWidget* barBelow(int colour) const override;
    void move(Move chosen) override;

    void cueForSan(const QString& san);

    QStringList sans_;
    GameMoveStrip* strip_ = nullptr;
};

// Registers the chess online view under the name the room page's dispatch gives it.
void registerChessOnlineView(GameOnlineViews& views, BoardRoomFrame::Services services);

} // namespace kavo::chess

// The chess screen of an online room: the server's position on the board, the user's own move shown at
// once while the server answers, the move strip, the captured pieces, and the room frame around them.
#pragma once

#include "games/chess/chess_position.h"
#include "games/shell/board_room_frame.h"

#include <QStringList>

#include <optional>

namespace kavo {
class GameMoveStrip;
}

namespace kavo::chess {

class ChessBoardView;

class ChessOnlineView final : public BoardRoomFrame {
    Q_OBJECT
public:
    ChessOnlineView(const GameOnlineContract& contract, Services services, QWidget* parent = nullptr);

    [[nodiscard]] ChessBoardView* board() const { return board_; }
    [[nodiscard]] GameMoveStrip* strip() const { return strip_; }
    [[nodiscard]] const ChessPosition& position() const { return position_; }
    // The pending position while a move is on its way, else the server's.
    [[nodiscard]] const ChessPosition& shownPosition() const { return pending_ ? *pending_ : position_; }
    [[nodiscard]] std::optional<Move> lastMove() const { return lastMove_; }
    [[nodiscard]] std::optional<Move> pendingMove() const { return pendingMove_; }
    [[nodiscard]] QString boardLabel() const;

private:
    void readRoom() override;
    [[nodiscard]] bool adoptRoom(const BoardRoomArrival& arrival) override;
    void dropPending() override;
    [[nodiscard]] int shownSideToMove() const override;
    [[nodiscard]] int playedMoveCount() const override { return int(sans_.size()); }
    [[nodiscard]] QString reasonText() const override;
    [[nodiscard]] QWidget* makeBoard() override;
    [[nodiscard]] QWidget* makeStrip() override;
    [[nodiscard]] QWidget* makeTip() override;
    void refreshGame() override;
    [[nodiscard]] QString barSubtitle(int colour) const override;
    [[nodiscard]] QWidget* barBelow(int colour) const override;
    void openRules() override;

    void move(Move move);
    void cueForSan(const QString& san);

    ChessPosition position_;
    std::optional<ChessPosition> pending_;
    std::optional<Move> pendingMove_;
    std::optional<Move> lastMove_;
    QStringList sans_;
    ChessBoardView* board_ = nullptr;
    GameMoveStrip* strip_ = nullptr;
};

// Registers the chess online view under the name the room page's dispatch gives it.
void registerChessOnlineView(GameOnlineViews& views, BoardRoomFrame::Services services);

} // namespace kavo::chess

// The way into a chess match against the computer and the page it is played on, made from the
// vs-computer template: chess's description (levels 1 to 8, white, random or black, the record under
// "games.chess.ai."), its board, the move strip, the captured pieces and the material balance under the
// player bars, and the reason texts of its ends.
#pragma once

#include "games/chess/chess_board.h"
#include "games/chess/chess_local_game.h"
#include "games/shell/game_ai_page.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace kavo {
class GameServices;
class GameMoveStrip;
} // namespace kavo

namespace kavo::chess {

// What the chess pages are given by whoever opens them ("random": true gives white).
using ChessAiServices = GameAiServices;

// Chess's description for the vs-computer template.
[[nodiscard]] GameAiDescription chessAiDescription();

// Shows the sheet, stores the choice and pushes the page; completes when the page is closed (at once
// when the sheet is dismissed).
QCoro::Task<void> openChessAi(QWidget* context, ChessAiServices services = {});

class ChessAiPage final : public GameAiPageOf<LocalChessGame, ChessBoardView> {
    Q_OBJECT
public:
    ChessAiPage(int level, int humanSide, ChessAiServices services, QWidget* parent = nullptr);

    [[nodiscard]] GameMoveStrip* strip() const { return strip_; }

private:
    [[nodiscard]] QWidget* makeStrip() override;
    [[nodiscard]] QWidget* makeTip() override;
    void refreshGame() override;
    [[nodiscard]] QWidget* barBelow(int side) const override;
    [[nodiscard]] QString reasonText() const override;

    GameMoveStrip* strip_ = nullptr;
};

// Makes chess known to the hall (play against the computer), to the rules registry and to the room page
// (its online view).
void registerChessGame(GameServices& games, ChessAiServices services);

} // namespace kavo::chess

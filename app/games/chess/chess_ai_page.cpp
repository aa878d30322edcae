// Chess against the computer on the vs-computer template.
#include "games/chess/chess_ai_page.h"

#include "games/chess/chess_board.h"
#include "games/chess/chess_look.h"
#include "games/chess/chess_online_view.h"
#include "games/chess/chess_rules_sheet.h"
#include "games/shell/board_game_registration.h"
#include "games/shell/game_coach_tip.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_move_strip.h"
#include "games/shell/game_services.h"
#include "games/shell/game_texts.h"
#include "verad/verad_tokens.h"

#include <QHBoxLayout>

#include <algorithm>

namespace kavo::chess {

// Fits chess into the shared vs-computer template. The description supplies the title, levels and
// sides to the setup sheet and the page, and its levels to the registration; the page's overrides
// then fill the template's slots with a move strip, a tip, player bars and reason texts. Board,
// strip and bars all read from the one LocalChessGame, whose state refreshGame copies into the
// board and strip.
GameAiDescription chessAiDescription()
{
    GameAiDescription game;
    game.prefix = QStringLiteral("chess");
    game.rules = showChessRules;
    game.title = gameWordOf("chess");
    game.levels = {1, 8};
    game.sides = {{QStringLiteral("white"), [] { return new ChessPieceIcon(6, 30); }, gameWordOf("white")},
                  gameAiRandomSide(),
                  {QStringLiteral("black"), [] { return new ChessPieceIcon(14, 30); }, gameWordOf("black")}};
    return game;
}

QCoro::Task<void> openChessAi(QWidget* context, ChessAiServices services)
{
    return openGameAi(context, chessAiDescription(), services, gameAiPageMaker<ChessAiPage>(services));
}

ChessAiPage::ChessAiPage(int level, int humanSide, ChessAiServices services, QWidget* parent)
    : GameAiPageOf(chessAiDescription(), level, humanSide, std::move(services), parent)
{
    // start() waits until the template base is built: a virtual call from the base constructor
    // would not reach makeStrip and the other overrides here.
    start();
}

QWidget* ChessAiPage::makeStrip()
{
    // refreshGame writes through strip_, so the strip has to be made before the first refresh.
    strip_ = new GameMoveStrip;
    return strip_;
}

QWidget* ChessAiPage::makeTip() { return new GameCoachTip(QStringLiteral("chess"), word("tip_chess"), services().store); }

void ChessAiPage::refreshGame()
{
    const LocalChessGame& game = *this->game();
    board_->setPosition(game.position(), game.lastMove());
    board_->setOrientation(orientation());
    board_->setMovable(game.humanToMove() ? std::optional<int>(humanSide()) : std::nullopt);
    board_->setSemanticLabel(boardLabel(game.sanList().isEmpty() ? QString() : game.sanList().back()));
    strip_->setMoves(game.sanList(), GameMoveNumbering{game.startMoveNumber(), game.startTurn() == kBlack});
}

QWidget* ChessAiPage::barBelow(int side) const
{
    std::vector<Piece> captured = game()->capturedBy(side);
    const int balance = game()->materialFor(side);
    // A balance of 0 or less counts as nothing to show, so a side that is level or behind gets a
    // row only for its captures.
    if (captured.empty() && balance <= 0) return nullptr;
    std::stable_sort(captured.begin(), captured.end(), [](Piece a, Piece b) { return pieceType(a) > pieceType(b); });
    // The cut follows the sort, so the pieces dropped beyond 15 are those with the lowest type
    // values.
    if (captured.size() > 15) captured.resize(15);
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 0);
    line->setSpacing(4);
    if (!captured.empty()) line->addWidget(new ChessCapturedStrip(captured, row));
    if (balance > 0) {
        auto* plus = new GameLineText(QStringLiteral(" +%1").arg(balance), 12, 700, [](const VeradTokens& t) { return t.inkMuted; }, row);
        plus->setObjectName(QStringLiteral("chess-balance"));
        line->addWidget(plus);
    }
    line->addStretch(1);
    return row;
}

QString ChessAiPage::reasonText() const
{
    static constexpr const char* reasons[] = {"", "reason_checkmate", "reason_stalemate", "reason_insufficient",
                                              "reason_threefold", "reason_fifty", "reason_resign"};
    // The value of end() is the array index, so the entries must follow the enum's order and a new
    // end needs its entry here too.
    return word(reasons[int(game()->end())]);
}

void registerChessGame(GameServices& games, ChessAiServices services)
{
    // The levels come from the description, so the range 1 to 8 is set in one place for the page
    // and the registration.
    registerBoardGame(games, std::move(services), {QStringLiteral("chess"), openChessAi, showChessRules, registerChessOnlineView,
                                                   chessAiDescription().levels});
}

} // namespace kavo::chess

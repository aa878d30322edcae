// The chess online view.
#include "games/chess/chess_online_view.h"

#include "games/chess/chess_board.h"
#include "games/chess/chess_look.h"
#include "games/chess/chess_notation.h"
#include "games/chess/chess_rules_sheet.h"
#include "games/chess/chess_server_view.h"
#include "games/chess/chess_strings.h"
#include "games/core/room_reader.h"
#include "games/shell/game_coach_tip.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_move_strip.h"
#include "games/shell/game_online_views.h"
#include "games/shell/game_texts.h"

#include <QHBoxLayout>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <utility>

namespace kavo::chess {
namespace {

// Shows an online chess room on the shared board frame, supplying the parts that are particular to
// chess. Room state arrives as JSON and is turned into position_, lastMove_ and sans_, from which
// refreshGame and the labels draw. A move made here is held as pending before it is sent, and
// adoptRoom later recognises the room's answer to it, so its sound is not played twice.
BoardRoomLook chessLook()
{
    BoardRoomLook look;
    look.prefix = QStringLiteral("chess");
    look.rules = showChessRules;
    look.text = GameBookText<&chessTexts>{};
    look.firstSideKey = QStringLiteral("white_side");
    look.secondSideKey = QStringLiteral("black_side");
    return look;
}

// A state without a move list gives an empty list, which boardLabel shows as "none yet".
QStringList sansOf(const Json& state)
{
    QStringList sans;
    if (const Json* moves = games::roomList(state, "moves"))
        for (const Json& entry : *moves) sans.append(QString::fromStdString(games::textOrDump(entry)));
    return sans;
}

// The piece placement, the first field of the FEN.
std::string shownPlacementOf(const ChessPosition& position)
{
    const std::string text = fen(position);
    return text.substr(0, text.find(' '));
}

} // namespace

ChessOnlineView::ChessOnlineView(const GameOnlineContract& contract, Services services, QWidget* parent)
    : BoardRoomFrameOf(contract, chessLook(), std::move(services), parent)
{
    // Called here because virtual calls made while the base is being constructed would not reach
    // this class's overrides.
    start();
}

void ChessOnlineView::readRoom()
{
    position_ = chessPositionFromView(state());
    lastMove_ = chessLastMoveOf(state());
    sans_ = sansOf(state());
}

bool ChessOnlineView::adoptRoom(const BoardRoomArrival& arrival)
{
    ChessPosition next = chessPositionFromView(state());
    // Must compare before anything is replaced. Only the piece placement counts, so differing
    // clocks or counters do not spoil the match.
    const bool echo = pending_ && pendingMove_ && shownPlacementOf(next) == shownPlacementOf(*pending_);
    position_ = std::move(next);
    lastMove_ = chessLastMoveOf(state());
    sans_ = sansOf(state());
    // An own move had its cue in move already, so an echo stays silent. A grown move list picks
    // the cue from its last SAN; with an old count of -1 and a changed board, the plain move sound
    // is played.
    if (!echo && arrival.oldCount >= 0 && arrival.oldCount < arrival.newCount) cueForSan(sans_.back());
    else if (!echo && arrival.oldCount == -1 && arrival.boardChanged) feedback().play(GameCue::move);
    return echo;
}

QString ChessOnlineView::reasonText() const
{
    const std::string word = games::textOrDump(games::memberOrNull(state(), "reason"));
    const bool draw = games::roomTextIs(state(), "status", "draw");
    // A missing reason arrives as the text "null". The status then decides: a draw gets the
    // general word, anything else reads as checkmate.
    if (word == "null" || word.empty()) return sharedWord(draw ? "draw" : "reason_checkmate");
    static constexpr std::array<std::pair<std::string_view, const char*>, 9> kReasons{{
        {"checkmate", "reason_checkmate"},
        {"resign", "reason_resign"},
        {"timeout", "reason_timeout"},
        {"stalemate", "reason_stalemate"},
        {"insufficient", "reason_insufficient"},
        {"threefold", "reason_threefold"},
        {"fifty", "reason_fifty"},
        {"agreement", "reason_agreement"},
        {"perpetual_check", "reason_perpetual"},
    }};
    for (const auto& [name, key] : kReasons)
        if (word == name) return sharedWord(key);
    // A word this version does not know tells nothing; reading it as a mate would tell something false.
    return {};
}

QWidget* ChessOnlineView::makeStrip()
{
    // Kept as a member because refreshGame writes the moves through it, so this has to run before
    // the first refresh.
    strip_ = new GameMoveStrip;
    return strip_;
}

QWidget* ChessOnlineView::makeTip()
{
    return new GameCoachTip(QStringLiteral("chess"), sharedWord("tip_chess"), services().store);
}

QString ChessOnlineView::boardLabel() const
{
    return sharedWord("board_semantics", {GameTextArg(QStringLiteral("turn"), turnText()),
                                          GameTextArg(QStringLiteral("last"), sans_.isEmpty() ? sharedWord("none_yet") : sans_.back())});
}

void ChessOnlineView::refreshGame()
{
    showOnBoard();
    // Without a value the board lets neither colour be moved; otherwise only the player's own
    // pieces are movable.
    board_->setMovable(mayMove() ? std::optional<int>(myColor()) : std::nullopt);
    board_->setSemanticLabel(boardLabel());
    strip_->setMoves(sans_);
}

// A player sees "you" at the own seat and nothing at the other, while a spectator sees the name of
// each side.
QString ChessOnlineView::barSubtitle(int colour) const
{
    if (!spectator() && seatOf(colour) == contract().mySeat) return sharedWord("you");
    if (spectator()) return gameWord(colour == kWhite ? "white_side" : "black_side");
    return {};
}

QWidget* ChessOnlineView::barBelow(int colour) const
{
    // The other colour's pieces missing against the full set; promotions add none.
    const ChessPosition& shown = shownPosition();
    // The bar of one colour shows what it has taken, hence the count over the opposite colour.
    const int other = colour ^ 1;
    static constexpr std::array<std::pair<int, int>, 5> kFullSet{{{kQueen, 1}, {kRook, 2}, {kBishop, 2}, {kKnight, 2}, {kPawn, 8}}};
    std::vector<int> missing;
    for (const auto& [type, full] : kFullSet)
        for (int n = shown.pieceCount(makePiece(other, type)); n < full; ++n) missing.push_back(makePiece(other, type));
    if (missing.empty()) return nullptr;
    if (missing.size() > 15) missing.resize(15);
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 0);
    line->addWidget(new ChessCapturedStrip(missing, row));
    line->addStretch(1);
    return row;
}

// The first match wins, so the order ranks the cues: "Qxf7+" sounds as a check and "exd8=Q" as a
// promotion, though both are captures.
void ChessOnlineView::cueForSan(const QString& text)
{
    GameCue cue = GameCue::move;
    if (text.contains(u'#') || text.contains(u'+')) cue = GameCue::check;
    else if (text.startsWith(QStringLiteral("O-O"))) cue = GameCue::castle;
    else if (text.contains(u'=')) cue = GameCue::promote;
    else if (text.contains(u'x')) cue = GameCue::capture;
    feedback().play(cue);
}

void ChessOnlineView::move(Move chosen)
{
    if (busy() || !playing() || spectator()) return;
    // Taken while the move is still unmade, as SAN needs the board before it. position_ itself
    // stays at the room's state; only the copy below gets the move.
    const std::string text = san(position_, chosen, position_.legalMoves());
    ChessPosition next = position_.copy();
    next.makeMove(chosen);
    // Held before sending, so that adoptRoom has a board to compare the answer with.
    holdPending(std::move(next), chosen);
    cueForSan(QString::fromStdString(text));
    Json action{{"type", "move"}, {"from", squareName(moveFrom(chosen))}, {"to", squareName(moveTo(chosen))}};
    // Types start at 2 for the knight, so 2 gives "n" and 5 gives "q".
    if (movePromotion(chosen) != 0) action["promotion"] = std::string(1, "nbrq"[movePromotion(chosen) - 2]);
    (void)sendMove(std::move(action));
}

void registerChessOnlineView(GameOnlineViews& views, BoardRoomFrame::Services services)
{
    // The services are captured by value because the factory runs after this function has
    // returned, and may run more than once.
    views.add(QStringLiteral("chess"), [services](const GameOnlineContract& contract, QWidget* parent) {
        return new ChessOnlineView(contract, services, parent);
    });
}

} // namespace kavo::chess

/*
 * Judges chess moves without keeping a game between calls: each call rebuilds the position by
 * replaying the moves so far from a fresh ChessPosition. One method checks a requested move
 * against the legal ones and returns its notation, its squares and, if the game is over, the
 * reason and result. The other lists the legal moves as JSON actions with the same square and
 * promotion fields that the first reads. Both depend on the earlier moves being in order, since
 * each text is parsed against the position before it.
 */
#include "server/chess_referee.h"

#include "games/chess/chess_notation.h"
#include "games/chess/chess_position.h"

namespace kavo::gameserver {
namespace {

// The promotion piece type of a letter ("q", "r", "b", "n"); 0 for none.
int promotionOf(const std::string& letter)
{
    // The order matters: the index plus 2 is the piece type, so "n" gives 2 and "q" gives 5. The
    // `promotions` table in legalActions() is the reverse and must stay in step.
    static const std::string letters = "nbrq";
    const std::size_t at = letter.size() == 1 ? letters.find(letter[0]) : std::string::npos;
    return at == std::string::npos ? 0 : int(at) + 2;
}

const char* endReason(chess::ChessOutcome outcome)
{
    switch (outcome) {
    case chess::ChessOutcome::checkmate: return "checkmate";
    case chess::ChessOutcome::stalemate: return "stalemate";
    case chess::ChessOutcome::insufficientMaterial: return "insufficient";
    case chess::ChessOutcome::threefoldRepetition: return "threefold";
    case chess::ChessOutcome::fiftyMoves: return "fifty";
    case chess::ChessOutcome::ongoing: break;
    }
    // Null means the game goes on; play() then leaves the end and the result unset.
    return nullptr;
}

} // namespace

std::variant<TwoSeatReferee::Played, QString> ChessReferee::play(const std::vector<std::string>& moves, const Json& action) const
{
    chess::ChessPosition position;
    for (const std::string& entry : moves) {
        const std::optional<chess::Move> earlier = chess::parseSan(position, entry);
        if (!earlier) return QStringLiteral("The game's moves do not replay");
        position.makeMove(*earlier);
    }
    const chess::Square from = chess::parseSquare(textAt(action, "from"));
    const chess::Square to = chess::parseSquare(textAt(action, "to"));
    const int promotion = promotionOf(textAt(action, "promotion"));
    const chess::MoveList legal = position.legalMoves();
    for (const chess::Move move : legal) {
        // The promotion must match too, so a pawn move to the last rank without a valid letter is
        // refused as illegal.
        if (chess::moveFrom(move) != from || chess::moveTo(move) != to || chess::movePromotion(move) != promotion) continue;
        Played played;
        // The notation is made before makeMove(), as it needs the position in which `legal` was
        // computed.
        played.entry = chess::san(position, move, legal);
        played.from = chess::squareName(from);
        played.to = chess::squareName(to);
        position.makeMove(move);
        const chess::ChessOutcome outcome = position.outcome();
        if (const char* reason = endReason(outcome)) {
            played.end = reason;
            // The outcome is taken after the move, so a checkmate is the mover's win; the other
            // endings are draws.
            played.result = outcome == chess::ChessOutcome::checkmate ? Played::Result::moverWins : Played::Result::draw;
        }
        return played;
    }
    return QStringLiteral("Illegal move");
}

std::vector<Json> ChessReferee::legalActions(const std::vector<std::string>& moves) const
{
    chess::ChessPosition position;
    for (const std::string& entry : moves) {
        const std::optional<chess::Move> earlier = chess::parseSan(position, entry);
        // A failed replay gives an empty list, the same as a position without legal moves; play()
        // reports it as a text instead.
        if (!earlier) return {};
        position.makeMove(*earlier);
    }
    static const char* const promotions[] = {"", "", "n", "b", "r", "q"};
    std::vector<Json> actions;
    for (const chess::Move move : position.legalMoves()) {
        Json action{{"type", "move"}, {"from", chess::squareName(chess::moveFrom(move))}, {"to", chess::squareName(chess::moveTo(move))}};
        // Indexed by piece type, so 0 and 1 are only fillers. Moves without a promotion carry no
        // such field.
        if (const int promotion = chess::movePromotion(move); promotion >= 2 && promotion <= 5) action["promotion"] = promotions[promotion];
        actions.push_back(std::move(action));
    }
    return actions;
}

} // namespace kavo::gameserver

/*
 * Judges xiangqi moves by replaying a game from the position positionFromFen() gives without
 * arguments. The referee keeps no board between calls: both methods parse each stored entry
 * against the position reached so far and play it before reading the next, so the entries must be
 * complete and in order. play() then puts the new move through the same parser, applies it and
 * asks the resulting position whether the game has ended. legalActions() lists the moves of the
 * replayed position in the from and to form that play() accepts.
 */
#include "server/xiangqi_referee.h"

#include "games/xiangqi/xiangqi_notation.h"
#include "games/xiangqi/xiangqi_position.h"

namespace kavo::gameserver {
namespace {

const char* xiangqiEndReason(xiangqi::XiangqiEnd end)
{
    switch (end) {
    case xiangqi::XiangqiEnd::checkmate: return "checkmate";
    case xiangqi::XiangqiEnd::perpetualCheck: return "perpetual_check";
    case xiangqi::XiangqiEnd::insufficientMaterial: return "insufficient";
    case xiangqi::XiangqiEnd::threefoldRepetition: return "threefold";
    case xiangqi::XiangqiEnd::fiftyMoves: return "fifty";
    // An unfinished game falls through to nullptr, which play() takes as the sign to leave end and
    // result untouched.
    case xiangqi::XiangqiEnd::ongoing: break;
    }
    return nullptr;
}

} // namespace

std::variant<TwoSeatReferee::Played, QString> XiangqiReferee::play(const std::vector<std::string>& moves, const Json& action) const
{
    xiangqi::XiangqiPosition position = xiangqi::positionFromFen();
    for (const std::string& entry : moves) {
        const std::optional<xiangqi::Move> earlier = xiangqi::parseCoord(position, entry);
        if (!earlier) return QStringLiteral("The game's moves do not replay");
        position.makeMove(*earlier);
    }
    // Each square on its own: joined first, {"from": "", "to": "a0a1"} would read as a0-a1.
    const xiangqi::Square from = xiangqi::parseSquare(textAt(action, "from"));
    const xiangqi::Square to = xiangqi::parseSquare(textAt(action, "to"));
    if (from < 0 || to < 0) return QStringLiteral("A move names two squares");
    const std::optional<xiangqi::Move> move = xiangqi::parseCoord(position, xiangqi::squareName(from) + xiangqi::squareName(to));
    if (!move) return QStringLiteral("Illegal move");
    // Read before makeMove() passes the turn on; afterwards the winner would be compared with the
    // opponent.
    const xiangqi::Side mover = position.sideToMove();
    Played played;
    played.entry = xiangqi::moveCoord(*move);
    played.from = xiangqi::squareName(from);
    played.to = xiangqi::squareName(to);
    position.makeMove(*move);
    const xiangqi::XiangqiResult result = position.result();
    if (const char* reason = xiangqiEndReason(result.end)) {
        played.end = reason;
        // The reason alone does not decide the result: without a winner the move draws, and with
        // one the mover can win or lose by their own move.
        played.result = !result.winner        ? Played::Result::draw
                        : *result.winner == mover ? Played::Result::moverWins
                                                  : Played::Result::moverLoses;
    }
    return played;
}

std::vector<Json> XiangqiReferee::legalActions(const std::vector<std::string>& moves) const
{
    xiangqi::XiangqiPosition position = xiangqi::positionFromFen();
    for (const std::string& entry : moves) {
        const std::optional<xiangqi::Move> earlier = xiangqi::parseCoord(position, entry);
        // A list that does not replay gives no actions and no reason, unlike play(), which returns
        // a text.
        if (!earlier) return {};
        position.makeMove(*earlier);
    }
    std::vector<Json> actions;
    for (const xiangqi::Move move : position.legalMoves())
        actions.push_back(Json{{"type", "move"}, {"from", xiangqi::squareName(xiangqi::moveFrom(move))},
                               {"to", xiangqi::squareName(xiangqi::moveTo(move))}});
    return actions;
}

} // namespace kavo::gameserver

/*
 * Runs the part of a two-seat game that does not depend on its rules, as pure steps from one JSON
 * position to the next. start makes the position; apply checks an action against its status, turn
 * and draw offer, and asks the derived game's play only about moves. botAction picks an action in
 * the form apply accepts. No state is kept between calls, so the caller must store each returned
 * position and pass it to the next call.
 */
#include "server/two_seat_referee.h"

namespace kavo::gameserver {
namespace {

QString typeOf(const Json& action)
{
    const auto found = action.find("type");
    return found != action.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

std::vector<std::string> movesOf(const Json& position)
{
    std::vector<std::string> moves;
    if (const auto list = position.find("moves"); list != position.end() && list->is_array())
        for (const Json& entry : *list)
            if (entry.is_string()) moves.push_back(entry.get<std::string>());
    return moves;
}

std::optional<int> seatAt(const Json& position, const char* key)
{
    const auto found = position.find(key);
    if (found == position.end() || !found->is_number_integer()) return std::nullopt;
    return found->get<int>();
}

// Either status set here differs from "playing", which is what makes apply and botAction refuse
// from then on. No winner means a draw.
void finish(Json& position, const char* reason, std::optional<int> winner)
{
    position["status"] = winner ? "finished" : "draw";
    position["reason"] = reason;
    position["winner"] = winner ? Json(*winner) : Json();
    position["draw_offer"] = Json();
}

} // namespace

std::string TwoSeatReferee::textAt(const Json& action, const char* key)
{
    const auto found = action.find(key);
    return found != action.end() && found->is_string() ? found->get<std::string>() : std::string();
}

Json TwoSeatReferee::start(int, const Json&, GameRandom& random) const
{
    // One draw decides both the first colour and the first turn, so they always start at the same
    // seat.
    const int first = int(random() % 2);
    return Json{{"v", 1}, {"status", "playing"}, {"moves", Json::array()}, {"white_seat", first}, {"turn", first},
                {"last", Json()}, {"draw_offer", Json()}, {"winner", Json()}, {"reason", Json()},
                {"rematch", Json::array({false, false})}};
}

// Works on a copy, so a refusal leaves the caller's position untouched. Resigning and draw actions
// come before the turn check and are open to either seat at any time.
GameReferee::Outcome TwoSeatReferee::apply(const Json& position, int seat, const Json& action) const
{
    if (!position.is_object() || position.value("status", "") != "playing") return {std::nullopt, QStringLiteral("The game is over")};
    if (seat < 0 || seat > 1) return {std::nullopt, QStringLiteral("Only a player can play")};
    Json next = position;
    const QString type = typeOf(action);
    const std::optional<int> offer = seatAt(position, "draw_offer");
    if (type == u"resign") {
        finish(next, "resign", 1 - seat);
        return {next, {}};
    }
    if (type == u"draw_offer") {
        if (offer) return {std::nullopt, QStringLiteral("A draw is already offered")};
        next["draw_offer"] = seat;
        return {next, {}};
    }
    if (type == u"draw_accept" || type == u"draw_decline") {
        if (!offer || *offer == seat) return {std::nullopt, QStringLiteral("No draw is offered to you")};
        if (type == u"draw_accept") finish(next, "agreement", std::nullopt);
        else next["draw_offer"] = Json();
        return {next, {}};
    }
    if (type != u"move") return {std::nullopt, QStringLiteral("Unknown action")};
    // A position without a whole-number turn matches no seat, so the move is refused.
    if (seatAt(position, "turn") != seat) return {std::nullopt, QStringLiteral("Not your turn")};
    // The game sees the moves before this one; the new entry is appended only once it is accepted.
    const std::variant<Played, QString> played = play(movesOf(position), action);
    if (const QString* refused = std::get_if<QString>(&played)) return {std::nullopt, *refused};
    const Played& move = std::get<Played>(played);
    next["moves"].push_back(move.entry);
    next["last"] = Json{{"from", move.from}, {"to", move.to}};
    next["turn"] = 1 - seat;
    // A move answers a draw offer with no.
    next["draw_offer"] = Json();
    // The mover is still seat here, although the turn has already passed on: if seat 0 makes a
    // losing move, 1 - 0 names seat 1 the winner.
    if (move.end) {
        using Result = Played::Result;
        if (move.result == Result::draw) finish(next, move.end->c_str(), std::nullopt);
        else finish(next, move.end->c_str(), move.result == Result::moverWins ? seat : 1 - seat);
    }
    return {next, {}};
}

std::optional<Json> TwoSeatReferee::botAction(const Json& position, int seat, GameRandom& random) const
{
    if (!position.is_object() || position.value("status", "") != "playing" || seatAt(position, "turn") != seat) return std::nullopt;
    // An offered draw is declined first; the move comes with the next turn of the loop.
    if (const std::optional<int> offer = seatAt(position, "draw_offer"); offer && *offer != seat)
        return Json{{"type", "draw_decline"}};
    const std::vector<Json> legal = legalActions(movesOf(position));
    // An empty list must leave here, as the remainder below would divide by zero.
    if (legal.empty()) return std::nullopt;
    return legal[std::size_t(random() % legal.size())];
}

} // namespace kavo::gameserver

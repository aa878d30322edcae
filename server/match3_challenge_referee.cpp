// The match-3 challenge referee: the level and seed drawn at the start, each seat's one try replayed with
// the engine and scored, the ranking of the sent tries, and the end when all have played, at the deadline
// or when the host settles.
#include "server/match3_challenge_referee.h"

#include "base/errors.h"
#include "games/match3/match3_challenge.h"
#include "games/match3/match3_game.h"
#include "games/match3/match3_level_pack.h"
#include "games/match3/match3_pack_loader.h"

#include <algorithm>
#include <exception>
#include <tuple>

namespace kavo::gameserver {
namespace {

using match3::Match3Game;
using match3::Match3Move;
using match3::Match3Spec;
using match3::Match3Status;

[[nodiscard]] bool isChallengeEntry(const Json& entry) { return entry.is_object(); }
[[nodiscard]] bool trySent(const Json& entry) { return isChallengeEntry(entry) && entry.value("submitted", false) == true; }

int triesSent(const Json& entries)
{
    return int(std::count_if(entries.begin(), entries.end(), [](const Json& entry) { return trySent(entry); }));
}

// The moves of a submit as engine moves; none when they are not a list of [from, to] pairs of whole numbers.
std::optional<std::vector<Match3Move>> challengeMovesOf(const Json& action)
{
    const auto found = action.find("moves");
    if (found == action.end() || !found->is_array()) return std::nullopt;
    std::vector<Match3Move> moves;
    moves.reserve(found->size());
    for (const Json& pair : *found) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_integer() || !pair[1].is_number_integer())
            return std::nullopt;
        moves.push_back({pair[0].get<int>(), pair[1].get<int>()});
    }
    return moves;
}

// The entry a replayed try leaves: the server's score, whether it cleared the level, its stars and moves. A
// claimed score (an integer, or null when none was sent) that differs marks the try out of step.
void scoreTry(Json& entry, const Match3Game& game, bool stopped, const Json& claimed, std::int64_t nowMillis)
{
    const std::int64_t total = game.score() + game.bonus();
    entry["submitted"] = true;
    entry["final"] = total;
    entry["won"] = game.status() == Match3Status::won;
    entry["stars"] = game.stars();
    entry["moves_used"] = std::int64_t(game.moveLog().size());
    entry["submitted_at"] = nowMillis;
    if (stopped) entry["stopped"] = true;
    if (claimed.is_number_integer() && claimed.get<std::int64_t>() != total) entry["desync"] = true;
}

// Ranks the sent tries: cleared first, then the higher final score, then fewer moves; equal tries share a
// rank and the next rank skips past them. The winners are the first-ranked once the challenge is over.
void rankTries(Json& position)
{
    Json& entries = position["entries"];
    std::vector<std::size_t> order;
    for (std::size_t seat = 0; seat < entries.size(); ++seat)
        if (trySent(entries[seat])) order.push_back(seat);
    const auto key = [&](std::size_t seat) {
        const Json& entry = entries[seat];
        return std::make_tuple(!entry.value("won", false), -entry.value("final", std::int64_t(0)),
                               entry.value("moves_used", std::int64_t(0)));
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    Json winners = Json::array();
    for (std::size_t place = 0; place < order.size(); ++place) {
        const bool tied = place > 0 && key(order[place]) == key(order[place - 1]);
        const std::int64_t shown = tied ? entries[order[place - 1]].value("rank", std::int64_t(1)) : std::int64_t(place + 1);
        entries[order[place]]["rank"] = shown;
    }
    const bool over = position.value("status", "playing") != "playing";
    if (over && position.value("reason", "") != "expired")
        for (const std::size_t seat : order)
            if (entries[seat].value("rank", std::int64_t(0)) == 1) winners.push_back(int(seat));
    position["winners"] = winners;
}

void finishChallenge(Json& position, const char* reason)
{
    position["status"] = "finished";
    position["reason"] = reason;
    rankTries(position);
}

// Ranks again and ends the challenge once every seat with an entry has sent its try.
void finishChallengeIfComplete(Json& position)
{
    const Json& entries = position["entries"];
    const int players = int(std::count_if(entries.begin(), entries.end(), [](const Json& entry) { return isChallengeEntry(entry); }));
    if (players > 0 && triesSent(entries) == players) finishChallenge(position, "complete");
    else if (players == 0) finishChallenge(position, "expired");
    else rankTries(position);
}

// A computer's try: the engine's hint at every move until the game is over.
Match3Game computerChallengeTry(const Match3Spec& spec, std::int64_t seed)
{
    Match3Game game(spec, seed);
    while (!game.over()) {
        const std::optional<Match3Move> hint = game.hint();
        if (!hint) break;
        game.move((*hint)[0], (*hint)[1]);
    }
    return game;
}

GameReferee::Outcome challengeRefused(const char* text) { return {std::nullopt, QString::fromUtf8(text)}; }

} // namespace

Match3ChallengeLevels match3EmbeddedLevels()
{
    try {
        match3::Match3PackLoader loader;
        const std::shared_ptr<const match3::Match3LevelPack> pack = loader.load();
        return {pack->levels, pack->sha256};
    } catch (const std::exception&) {
        return {};
    }
}

Match3ChallengeReferee::Match3ChallengeReferee(Match3ChallengeLevels levels) : levels_(std::move(levels)) {}

Json Match3ChallengeReferee::start(int seats, const Json& options, GameRandom& random) const
{
    return startTable(GameTable{std::vector<bool>(std::size_t(std::max(seats, 0)), false), 0, 1}, options, random);
}

Json Match3ChallengeReferee::startTable(const GameTable& table, const Json& options, GameRandom& random) const
{
    Json position{{"status", "playing"}};
    Match3Spec spec = match3::Match3ChallengeView::defaultSpec();
    if (const std::optional<int> level = refereeInt(options, "level")) {
        // A level outside the pack plays the free board rather than refusing the whole room.
        if (*level >= 1 && std::size_t(*level) <= levels_.levels.size()) {
            spec = levels_.levels[std::size_t(*level - 1)];
            position["level"] = *level;
            position["levels_sha256"] = levels_.sha256.toStdString();
        }
    }
    const std::int64_t seed = random.below(0x7FFF'FFFF) + 1;
    position["spec"] = spec.toJson();
    position["seed"] = seed;
    position["deadline_at"] = table.nowMillis + challengeMillis;
    position["host_seat"] = table.hostSeat;
    if (const auto chat = options.find("chat"); chat != options.end() && chat->is_object()) position["chat"] = *chat;
    Json entries = Json::array();
    for (int seat = 0; seat < table.seats(); ++seat) {
        const bool open = std::size_t(seat) < table.open.size() && table.open[std::size_t(seat)];
        if (open) {
            entries.push_back(nullptr);
            continue;
        }
        Json entry{{"joined_at", table.nowMillis}, {"submitted", false}};
        if (table.computers[std::size_t(seat)]) scoreTry(entry, computerChallengeTry(spec, seed), false, Json(), table.nowMillis);
        entries.push_back(std::move(entry));
    }
    position["entries"] = std::move(entries);
    finishChallengeIfComplete(position);
    return position;
}

GameReferee::Outcome Match3ChallengeReferee::apply(const Json& position, int seat, const Json& action) const
{
    GameRandom unused(0);
    return applyAt(position, seat, action, GameMoment{0, unused});
}

GameReferee::Outcome Match3ChallengeReferee::applyAt(const Json& position, int seat, const Json& action,
                                                     const GameMoment& moment) const
{
    if (position.value("status", "playing") != "playing") return challengeRefused("The challenge is over");
    const std::string type = action.value("type", "");
    Json next = position;
    Json& entries = next["entries"];
    const bool seated = seat >= 0 && std::size_t(seat) < entries.size() && isChallengeEntry(entries[std::size_t(seat)]);

    if (type == "settle") {
        if (seat < 0 || seat != position.value("host_seat", -1)) return challengeRefused("Only the host can end the challenge");
        finishChallenge(next, "settled");
        return {next, {}};
    }
    if (type == "leave") {
        if (!seated) return challengeRefused("You have no try in this challenge");
        if (!trySent(entries[std::size_t(seat)])) entries[std::size_t(seat)] = nullptr;
        finishChallengeIfComplete(next);
        return {next, {}};
    }
    if (type != "submit") return challengeRefused("Unknown action");
    if (!seated) return challengeRefused("You have no try in this challenge");
    Json& entry = entries[std::size_t(seat)];
    if (trySent(entry)) return challengeRefused("Your try is already in");
    const std::optional<std::vector<Match3Move>> moves = challengeMovesOf(action);
    if (!moves) return challengeRefused("moves must be a list of [from, to] pairs");
    const bool stopped = action.value("stopped", false) == true;
    const Json claimed = action.value("score", Json());
    try {
        const Match3Spec spec = Match3Spec::fromJson(position.value("spec", Json::object()));
        const Match3Game game = Match3Game::replay(spec, position.value("seed", std::int64_t(0)), *moves);
        if (!game.over() && !stopped) return challengeRefused("The try is not over: send it when the game ends or you give up");
        scoreTry(entry, game, stopped && !game.over(), claimed, moment.nowMillis);
    } catch (const std::exception& error) {
        return {std::nullopt, QStringLiteral("The moves do not replay: %1").arg(QString::fromUtf8(error.what()))};
    }
    finishChallengeIfComplete(next);
    return {next, {}};
}

Json Match3ChallengeReferee::view(const Json& position, int seat, std::int64_t nowMillis) const
{
    Json shown = position;
    shown.erase("host_seat");
    shown["server_now"] = nowMillis;
    shown["can_settle"] = seat >= 0 && seat == position.value("host_seat", -1) && position.value("status", "playing") == "playing";
    return shown;
}

std::optional<Json> Match3ChallengeReferee::sharedPhase(const Json& position) const
{
    // Every seat sends its try whenever it is done, while the challenge runs.
    if (!position.is_object() || position.value("status", std::string("playing")) != "playing") return std::nullopt;
    return Json("challenge");
}

std::optional<std::int64_t> Match3ChallengeReferee::wakeAt(const Json& position) const
{
    if (position.value("status", "playing") != "playing") return std::nullopt;
    return position.value("deadline_at", std::int64_t(0));
}

std::optional<Json> Match3ChallengeReferee::advance(const Json& position, const GameMoment& moment) const
{
    const std::optional<std::int64_t> due = wakeAt(position);
    if (!due || moment.nowMillis < *due) return std::nullopt;
    Json next = position;
    finishChallenge(next, triesSent(next["entries"]) < 2 ? "expired" : "deadline");
    return next;
}

} // namespace kavo::gameserver

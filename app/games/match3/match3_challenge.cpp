// Reading of the match-3 challenge position and its leaderboard order, counts and time left.
#include "games/match3/match3_challenge.h"

#include "base/errors.h"
#include "games/match3/match3_json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <numeric>

namespace kavo::match3 {

using detail::member;
using detail::optionalNumber;

namespace {

// Turns a challenge room's JSON into a Match3ChallengeView and answers questions about the seats
// from it. Match3ChallengeView::parse is the way in: it reads the members through the detail
// helpers and passes each object in the entries list to Match3Entry::fromJson, and an error from
// either leaves through parse, so a caller gets a whole view or none. The counting, time and
// ordering methods are const and use only the stored fields, with a seat's number being its index
// in entries.
std::optional<bool> optionalBool(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    // Absent stays distinct from false in the entry; order() later counts an unknown won as not
    // won.
    if (value == nullptr) return std::nullopt;
    if (!value->is_boolean()) throw FormatError(std::string(key) + " must be true or false");
    return value->get<bool>();
}

// Clamps before narrowing, so the cast cannot change the value: 2^63, one past the largest 64-bit
// number, comes out as 2^63 - 1.
std::int64_t saturated(__int128 value)
{
    constexpr auto lo = std::numeric_limits<std::int64_t>::min();
    constexpr auto hi = std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(std::clamp<__int128>(value, lo, hi));
}

} // namespace

// The values of joined_at and submitted_at are dropped, so reading them matters only through an
// error the call may throw.
Match3Entry Match3Entry::fromJson(const Json& map)
{
    Match3Entry entry;
    (void)optionalNumber(map, "joined_at");
    entry.submitted = detail::trueFlag(map, "submitted");
    entry.finalScore = optionalNumber(map, "final");
    entry.won = optionalBool(map, "won");
    entry.stars = optionalNumber(map, "stars");
    entry.movesUsed = optionalNumber(map, "moves_used");
    entry.stopped = detail::trueFlag(map, "stopped");
    entry.desync = detail::trueFlag(map, "desync");
    (void)optionalNumber(map, "submitted_at");
    entry.rank = optionalNumber(map, "rank");
    return entry;
}

Match3Spec Match3ChallengeView::defaultSpec()
{
    Match3Spec spec;
    spec.rows = 8;
    spec.cols = 8;
    spec.colors = 5;
    spec.moves = 20;
    return spec;
}

Match3ChallengeView Match3ChallengeView::parse(const Json& position)
{
    if (!position.is_object()) throw FormatError("challenge position must be an object");
    Match3ChallengeView view;
    view.status = detail::optionalText(position, "status").value_or("playing");
    view.reason = detail::optionalText(position, "reason");
    view.level = optionalNumber(position, "level");
    const Json* spec = member(position, "spec");
    // A missing spec and one that is not an object both give the default board; only an object
    // reaches Match3Spec::fromJson.
    view.spec = spec != nullptr && spec->is_object() ? Match3Spec::fromJson(*spec) : defaultSpec();
    (void)detail::optionalText(position, "levels_sha256");
    view.seed = optionalNumber(position, "seed").value_or(0);
    view.deadlineAt = optionalNumber(position, "deadline_at").value_or(0);
    view.serverNow = optionalNumber(position, "server_now").value_or(0);
    if (const Json* entries = detail::optionalList(position, "entries")) {
        for (const Json& element : *entries) {
            if (element.is_object()) {
                view.entries.emplace_back(Match3Entry::fromJson(element));
            } else {
                // An open seat still takes a slot. Skipping it would shift the later seats:
                // object, null, object must leave the second player at index 2.
                view.entries.emplace_back(std::nullopt);
            }
        }
    }
    if (const Json* winners = detail::optionalList(position, "winners")) {
        // Not checked against the size of entries, so compare seats with these numbers rather than
        // indexing by them.
        for (const Json& seat : *winners) view.winners.push_back(detail::truncatedNumber(seat, "winners"));
    }
    view.canSettle = detail::trueFlag(position, "can_settle");
    return view;
}

int Match3ChallengeView::joined() const
{
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.has_value(); }));
}

int Match3ChallengeView::submittedCount() const
{
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e && e->submitted; }));
}

// The time left on arrival is deadlineAt - serverNow, from which local time since then is taken.
// With 100000 and 40000, received at 5000000 and asked at 8000000, 3000 ms have passed and 57000
// remain.
std::int64_t Match3ChallengeView::remainingMs(std::int64_t nowUs, std::int64_t receivedAtUs) const
{
    // Server numbers may be anything: compute wide and clamp instead of overflowing.
    const __int128 elapsedMs = (static_cast<__int128>(nowUs) - receivedAtUs) / 1000;
    return saturated(static_cast<__int128>(deadlineAt) - serverNow - elapsedMs);
}

std::vector<int> Match3ChallengeView::order() const
{
    std::vector<int> seats(entries.size());
    std::iota(seats.begin(), seats.end(), 0);
    const bool compareWon = level.has_value();
    const auto before = [&](int a, int b) {
        const auto& ea = entries[static_cast<std::size_t>(a)];
        const auto& eb = entries[static_cast<std::size_t>(b)];
        const bool sa = ea && ea->submitted;
        const bool sb = eb && eb->submitted;
        // Submitted seats come first, then joined ones still without a result, then open seats;
        // the last two groups keep seat order.
        if (sa != sb) return sa;
        if (!sa) {
            if (ea.has_value() != eb.has_value()) return ea.has_value();
            return a < b;
        }
        // Both entries exist from here on. Ranks decide only when both seats have one, which is
        // how a cycle arises: with ranks 1 and 2 on seats 0 and 2, none on seat 1, scores 10, 20
        // and 30 and no level, 0 beats 2 by rank, 2 beats 1 and 1 beats 0 by score.
        if (ea->rank && eb->rank && *ea->rank != *eb->rank) return *ea->rank < *eb->rank;
        if (compareWon) {
            const bool wa = ea->won.value_or(false);
            const bool wb = eb->won.value_or(false);
            if (wa != wb) return wa;
        }
        const std::int64_t fa = ea->finalScore.value_or(0);
        const std::int64_t fb = eb->finalScore.value_or(0);
        if (fa != fb) return fa > fb;
        const std::int64_t ma = ea->movesUsed.value_or(0);
        const std::int64_t mb = eb->movesUsed.value_or(0);
        if (ma != mb) return ma < mb;
        return a < b;
    };
    // Insertion sort: a server that gives ranks to only some seats can make the comparison cycle, which
    // std::sort must not see; the seat count is small.
    for (std::size_t i = 1; i < seats.size(); ++i) {
        // j only falls, so a seat moves at most i places whatever before() answers, and the result
        // holds each seat once.
        for (std::size_t j = i; j > 0 && before(seats[j], seats[j - 1]); --j) std::swap(seats[j], seats[j - 1]);
    }
    return seats;
}

} // namespace kavo::match3

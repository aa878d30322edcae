// Doudizhu hints and computer play: a memoised plan of the hand, then the cheapest lead or the fitting reply.
#include "games/doudizhu/doudizhu_hints.h"

#include <algorithm>
#include <limits>

#include "base/errors.h"
#include "games/cards/card_kit.h"
#include "games/doudizhu/doudizhu_plays.h"

namespace kavo::doudizhu {
namespace {

// Chooses what a computer seat plays and lists hints for a player. ddzBotPlay checks the seats,
// counts the hand by rank and goes to lead when nothing has to be beaten, otherwise to follow.
// Both take candidate plays from ddzPlays and judge each by ddzPlan on the cards that would
// remain, which planFrom solves by recursion. One memo, created per ddzBotPlay call, is shared by
// these searches. ddzHints puts the computer's lead in front when leading and just sorts the
// beating plays when following.
DdzCounts without(DdzCounts counts, const std::vector<int>& cards)
{
    for (const int id : cards)
        --counts[static_cast<std::size_t>(ddzRank(id))];
    return counts;
}

int atLeastZero(int x)
{
    return x < 0 ? 0 : x;
}

// Credit counts loose singles and pairs not yet attached to a triple; it may go below 0.
DdzHandPlan planFrom(DdzCounts& c, int start, int credit, DdzPlanMemo& memo)
{
    // Empty ranks are skipped before the key is built, so positions that differ only in where the
    // search stood share one memo entry.
    while (start <= 14 && c[start] == 0)
        ++start;
    // Ranks 15 to 17 cannot join a run, so they are settled directly. Each triple carries one
    // loose group for free: with credit 2, three twos and one joker, this gives 1 + (2 + 1 - 1) =
    // 3 plays.
    if (start > 14) {
        int trios = 0;
        int loose = 0;
        for (int r = 15; r <= 17; ++r) {
            trios += c[r] == 3 ? 1 : 0;
            loose += c[r] == 1 || c[r] == 2 ? 1 : 0;
        }
        const int hands = trios + atLeastZero(credit + loose - trios);
        return {hands, 100 * hands};
    }
    std::uint64_t encoded = 0;
    for (int r = start; r <= 17; ++r)
        encoded = encoded * 5 + static_cast<std::uint64_t>(c[r]);
    // The key holds everything the result depends on, so one memo can serve different hands. start
    // stays below 16, and with at most 20 cards credit + 32 stays within 0..63, so the fields
    // cannot overlap.
    const std::uint64_t key = (encoded * 16 + static_cast<std::uint64_t>(start)) * 64 + static_cast<std::uint64_t>(credit + 32);
    if (const auto found = memo.find(key); found != memo.end())
        return found->second;

    // First option: play the whole rank outside any run. A single or pair adds a loose group,
    // while a triple costs one play and takes up one group.
    const int k = c[start];
    c[start] = 0;
    const DdzHandPlan sub = planFrom(c, start + 1, credit + (k == 1 || k == 2 ? 1 : 0) - (k == 3 ? 1 : 0), memo);
    c[start] = k;
    // The small extras of 3 for a single and 1 for a pair only break ties between plans with
    // equally many plays, since 20 cards add at most 60 and a play weighs 100. For 3334 this gives
    // 1 play and score 103.
    DdzHandPlan best{sub.hands + (k == 3 ? 1 : 0), sub.score + (k == 3 ? 100 : 0) + (k == 1 ? 3 : k == 2 ? 1 : 0)};

    static constexpr std::array<std::pair<int, int>, 3> forms{{{1, 5}, {2, 3}, {3, 2}}};
    // Other options: start a run of singles, pairs or triples at this rank, in every length that
    // fits. Each one removes cards, so the recursion ends although start stays the same.
    for (const auto& [unit, shortest] : forms) {
        int run = 0;
        while (start + run <= 14 && c[start + run] >= unit)
            ++run;
        for (int len = shortest; len <= run; ++len) {
            for (int r = start; r < start + len; ++r)
                c[r] -= unit;
            // Each triple of a plane can carry a loose group, hence the credit drops by the
            // length. The counts are shared by reference and must be put back before the next
            // length is tried.
            const DdzHandPlan rest = planFrom(c, start, credit - (unit == 3 ? len : 0), memo);
            for (int r = start; r < start + len; ++r)
                c[r] += unit;
            if (rest.score + 100 < best.score)
                best = {rest.hands + 1, rest.score + 100};
        }
    }
    memo.emplace(key, best);
    return best;
}

std::vector<int> sortedKey(std::vector<int> cards)
{
    std::sort(cards.begin(), cards.end());
    return cards;
}

// Compares regardless of order, because the same cards may be listed in a different sequence.
bool sameCards(const std::vector<int>& a, const std::vector<int>& b)
{
    return sortedKey(a) == sortedKey(b);
}

// Lowest rank first, so callers take front() for the cheapest play and back() for the strongest.
// The pointers refer to the caller's list, which must outlive them.
std::vector<const DdzPlay*> byRank(std::vector<const DdzPlay*> plays)
{
    cards::ddzStableSort(plays, [](const DdzPlay* a, const DdzPlay* b) { return a->kind.rank - b->kind.rank; });
    return plays;
}

struct Seats {
    std::vector<int> opponents;
    std::optional<int> partner;
    int minOpponent = std::numeric_limits<int>::max();
};

// The landlord faces both others; a farmer faces the landlord and has the other farmer as partner.
// Seat 1 with landlord 0 gets opponent 0 and partner 2.
Seats seatsOf(const DdzHintTable& table)
{
    Seats seats;
    for (int s = 0; s < 3; ++s) {
        if (s == table.seat)
            continue;
        if (table.seat == table.landlord || s == table.landlord)
            seats.opponents.push_back(s);
        else
            seats.partner = s;
    }
    for (const int s : seats.opponents)
        seats.minOpponent = std::min(seats.minOpponent, table.countOf(s));
    return seats;
}

std::optional<std::vector<int>> lead(const DdzHintTable& table, const DdzCounts& counts, const Seats& seats, DdzPlanMemo& memo)
{
    const auto plays = ddzPlays(table.hand, table.toBeat);
    // A play that empties the hand wins at once, so it goes before any costing.
    for (const auto& play : plays)
        if (play.cards.size() == table.hand.size())
            return play.cards;
    const int next = (table.seat + 1) % 3;
    // When the partner moves next and is nearly out, the lowest single or pair is led so that the
    // partner can go out on it.
    if (seats.partner && *seats.partner == next && table.countOf(next) <= 2) {
        const std::string_view wanted = table.countOf(next) == 1 ? "DAN_TIAO" : "DUI_ZI";
        std::vector<const DdzPlay*> fitting;
        for (const auto& play : plays)
            if (play.kind.type == wanted)
                fitting.push_back(&play);
        if (!fitting.empty())
            return byRank(fitting).front()->cards;
    }
    const int plan = detail::ddzPlan(counts, memo).hands;
    int topSingle = 0;
    int topPair = 0;
    for (const auto& play : plays) {
        if (play.kind.type == "DAN_TIAO")
            topSingle = std::max(topSingle, play.kind.rank);
        if (play.kind.type == "DUI_ZI")
            topPair = std::max(topPair, play.kind.rank);
    }
    const DdzPlay* best = nullptr;
    int bestCost = 0;
    for (const auto& play : plays) {
        const DdzHandPlan rest = detail::ddzPlan(without(counts, play.cards), memo);
        const int rank = play.kind.rank;
        // Low rank, an easy remainder and many cards make a lead cheap. A single of rank 3 that
        // leaves a score of 203 costs 12 + 203 - 2 = 213.
        int cost = 4 * rank + rest.score - 2 * static_cast<int>(play.cards.size());
        if (play.kind.isBomb())
            cost += rest.hands == 0 ? 0 : 600;
        else if (rank >= 15)
            cost += 150;
        // With two plays left, winning this trick lets the last one go out, so the rank term turns
        // from +4 to -4 per rank and the higher play is preferred.
        if (plan == 2 && rest.hands == 1 && !play.kind.isBomb())
            cost -= 8 * rank;
        // An opponent with one card could go out on a low single, so every single below the
        // highest is priced almost out of reach; the next test does the same for pairs against two
        // cards.
        if (seats.minOpponent == 1 && play.kind.type == "DAN_TIAO" && rank < topSingle)
            cost += 5000;
        if (seats.minOpponent == 2 && play.kind.type == "DUI_ZI" && rank < topPair)
            cost += 2000;
        if (!best || cost < bestCost) {
            best = &play;
            bestCost = cost;
        }
    }
    if (!best)
        return std::nullopt;
    return best->cards;
}

std::optional<std::vector<int>> follow(const DdzHintTable& table, const DdzCounts& counts, const Seats& seats, DdzPlanMemo& memo)
{
    const auto plays = ddzPlays(table.hand, table.toBeat);
    if (plays.empty())
        return std::nullopt;
    for (const auto& play : plays)
        if (play.cards.size() == table.hand.size())
            return play.cards;
    std::vector<const DdzPlay*> normal;
    std::vector<const DdzPlay*> bombs;
    for (const auto& play : plays)
        (play.kind.isBomb() ? bombs : normal).push_back(&play);

    // The partner's play is normally left standing. With two cards, 9 and 13, over the partner's
    // single 8, the 13 is played and the 9 kept.
    if (seats.partner && table.toBeatSeat == seats.partner) {
        const auto prev = ddzPrevKind(table.toBeat);
        const bool small = prev && (prev->type == "DAN_TIAO" || prev->type == "DUI_ZI");
        if (table.countOf(table.seat) > 2 || !small || normal.empty())
            return std::nullopt;
        return byRank(normal).back()->cards;
    }
    const bool urgent = seats.minOpponent <= 2 || (table.toBeatSeat && table.countOf(*table.toBeatSeat) <= 2);
    // Close to an opponent's win, the strongest ordinary reply goes first and the lowest bomb is
    // used only when there is none.
    if (urgent) {
        if (!normal.empty())
            return byRank(normal).back()->cards;
        if (!bombs.empty())
            return byRank(bombs).front()->cards;
        return std::nullopt;
    }

    const int plan = detail::ddzPlan(counts, memo).hands;
    struct Candidate {
        const DdzPlay* play;
        DdzHandPlan rest;
    };
    std::vector<Candidate> candidates;
    for (const DdzPlay* play : normal)
        candidates.push_back({play, detail::ddzPlan(without(counts, play->cards), memo)});
    cards::ddzStableSort(candidates, [](const Candidate& a, const Candidate& b) {
        return a.rest.hands != b.rest.hands ? a.rest.hands - b.rest.hands : a.play->kind.rank - b.play->kind.rank;
    });
    // A reply that shortens the plan costs no extra turn. Sorted by remaining plays and then rank,
    // the first match is also the cheapest. A two or joker is still withheld if opponents hold
    // more than 8 cards and the plan exceeds 4 plays.
    const auto better = std::find_if(candidates.begin(), candidates.end(),
                                     [&](const Candidate& c) { return c.rest.hands < plan; });
    if (better != candidates.end() && (better->play->kind.rank < 15 || seats.minOpponent <= 8 || plan <= 4))
        return better->play->cards;
    const auto fitting = std::find_if(candidates.begin(), candidates.end(), [&](const Candidate& c) {
        return c.rest.hands <= plan && c.play->kind.rank < 15;
    });
    if (fitting != candidates.end())
        return fitting->play->cards;
    // From five cards down, even a reply that breaks up the hand is accepted.
    if (!candidates.empty() && seats.minOpponent <= 5)
        return candidates.front().play->cards;
    if (!bombs.empty()) {
        const DdzPlay* bomb = byRank(bombs).front();
        // A bomb is spent only against an opponent below five cards or when at most one play would
        // follow it.
        if (seats.minOpponent < 5 || detail::ddzPlan(without(counts, bomb->cards), memo).hands <= 1)
            return bomb->cards;
    }
    return std::nullopt;
}

} // namespace

int DdzHintTable::countOf(int s) const
{
    if (s == seat)
        return static_cast<int>(hand.size());
    if (s < 0 || s > 2)
        return 0;
    return handCounts[static_cast<std::size_t>(s)];
}

namespace detail {

// Takes the rocket and complete fours out as one play each before the search, so planFrom sees at
// most three of a rank. For 4444 5 the four adds 1 play and 100, the 5 adds 1 play and 103, giving
// 2 plays and score 203.
DdzHandPlan ddzPlan(const DdzCounts& counts, DdzPlanMemo& memo)
{
    DdzCounts copy = counts;
    int set = 0;
    if (copy[16] > 0 && copy[17] > 0) {
        copy[16] = 0;
        copy[17] = 0;
        ++set;
    }
    for (int r = 3; r <= 15; ++r) {
        if (copy[r] == 4) {
            copy[r] = 0;
            ++set;
        }
    }
    const DdzHandPlan rest = planFrom(copy, 3, 0, memo);
    return {set + rest.hands, 100 * set + rest.score};
}

} // namespace detail

std::optional<std::vector<int>> ddzBotPlay(const DdzHintTable& table)
{
    if (table.seat < 0 || table.seat > 2 || table.landlord < 0 || table.landlord > 2)
        throw ArgumentError("invalid doudizhu seat: " + std::to_string(table.seat) + " with landlord " +
                            std::to_string(table.landlord));
    const DdzCounts counts = detail::handCounts(table.hand);
    DdzPlanMemo memo;
    const Seats seats = seatsOf(table);
    if (std::holds_alternative<std::monostate>(table.toBeat))
        return lead(table, counts, seats, memo);
    return follow(table, counts, seats, memo);
}

std::vector<std::vector<int>> ddzHints(const DdzHintTable& table)
{
    std::vector<std::vector<int>> hints;
    if (!std::holds_alternative<std::monostate>(table.toBeat)) {
        for (auto& play : ddzSortedForHints(ddzPlays(table.hand, table.toBeat)))
            hints.push_back(std::move(play.cards));
        return hints;
    }
    const std::vector<int> best = ddzBotPlay(table).value_or(std::vector<int>{});
    hints.push_back(best);
    std::vector<DdzPlay> others;
    for (auto& play : ddzPlays(table.hand, table.toBeat))
        if (!sameCards(play.cards, best))
            others.push_back(std::move(play));
    for (auto& play : ddzSortedForHints(std::move(others))) {
        // The computer's own lead already fills one of the 20 places.
        if (hints.size() >= 20)
            break;
        hints.push_back(std::move(play.cards));
    }
    return hints;
}

} // namespace kavo::doudizhu

// Reading guandan selections, choosing the default reading and laying out played sets.
#include "games/guandan/guandan_readings.h"

#include <algorithm>
#include <array>
#include <set>
#include <tuple>

#include "games/guandan/guandan_cards.h"

namespace kavo::guandan {
namespace {

// Only type and rank are compared, not the suit. The full house search relies on this: three 7s
// and two wild cards match once for each possible pair rank, yet give one reading.
void addReading(std::vector<GdCombo>& out, GdCombo combo)
{
    for (const auto& known : out)
        if (known.type == combo.type && known.rank == combo.rank)
            return;
    out.push_back(std::move(combo));
}

bool inWindow(const GdWindow& window, int rank)
{
    return std::find(window.ranks.begin(), window.ranks.end(), rank) != window.ranks.end();
}

// Which reading replaces the current choice against a table reading.
bool prefer(const GdCombo& candidate, const GdCombo& current, const GdCombo& table, int level)
{
    const bool candidateSame = candidate.type == table.type;
    const bool currentSame = current.type == table.type;
    if (candidateSame != currentSame)
        return candidateSame;
    // Both readings match the table's type, so the stronger one wins; bombs are measured by
    // gdBombScore, other types by gdStrength.
    if (candidateSame) {
        if (table.isBomb())
            return gdBombScore(candidate, level) > gdBombScore(current, level);
        return gdStrength(candidate, level) > gdStrength(current, level);
    }
    // Neither reading has the table's type. gdDefault passes only readings that beat the table, so
    // these are compared as bombs and the cheaper one is spent.
    return gdBombScore(candidate, level) < gdBombScore(current, level);
}

} // namespace

// Natural cards are counted by rank and wild cards only by number. A shape is then accepted when
// the natural cards fit into it and the wild cards fill exactly what is left.
std::vector<GdCombo> gdReadings(const std::vector<int>& ids, int level)
{
    std::vector<GdCombo> out;
    const int n = static_cast<int>(ids.size());
    if (n == 0 || n > 10)
        return out;
    std::array<int, 18> count{};
    std::set<int> suits;
    int wilds = 0;
    int naturals = 0;
    for (const int id : ids) {
        if (gdIsWild(id, level)) {
            ++wilds;
            continue;
        }
        ++count[static_cast<std::size_t>(gdRank(id))];
        suits.insert(gdSuit(id));
        ++naturals;
    }
    const auto at = [&](int rank) { return count[static_cast<std::size_t>(rank)]; };
    const auto make = [&](const char* type, int rank) { return GdCombo{type, rank, n, std::nullopt}; };
    // Wild cards with no natural card beside them read as the level rank itself, and nothing else
    // is tried.
    if (naturals == 0) {
        out.push_back(make(n == 1 ? "single" : "pair", level));
        return out;
    }
    const int jokers = at(16) + at(17);
    std::vector<int> ranks;
    for (int r = 2; r <= 14; ++r)
        if (at(r) > 0)
            ranks.push_back(r);

    // n includes the wild cards, so two 9s and a wild card read as a triple of 9s, and two 9s with
    // two wild cards as a bomb of 4.
    if (jokers == 0 && ranks.size() == 1) {
        const char* type = n == 1 ? "single" : n == 2 ? "pair" : n == 3 ? "triple" : "bomb";
        addReading(out, make(type, ranks.front()));
    }
    // This holds only when the whole selection is jokers, so a joker with a wild card is not a
    // pair.
    if (n == jokers) {
        if (n == 1)
            addReading(out, make("single", at(17) == 1 ? 17 : 16));
        else if (n == 2 && (at(16) == 2 || at(17) == 2))
            addReading(out, make("pair", at(16) == 2 ? 16 : 17));
        else if (n == 4 && at(16) == 2 && at(17) == 2)
            addReading(out, make("joker_bomb", 17));
    }
    if (n == 5) {
        for (int k = 2; k <= 14; ++k) {
            if (at(k) > 3)
                continue;
            for (const int e : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17}) {
                // A joker pair must be complete, since wild cards do not stand in for jokers.
                if (e == k || at(e) > 2 || (e >= 16 && at(e) != 2))
                    continue;
                // The first test rules out cards of a third rank, the second makes the wild cards
                // match the gaps. For 8, 8, 9, 9 and a wild card, both k = 8 and k = 9 pass with
                // (3 - 2) + (2 - 2) = 1, giving two readings.
                if (at(k) + at(e) == naturals && (3 - at(k)) + (2 - at(e)) == wilds)
                    addReading(out, make("full_house", k));
            }
        }
        // With no rank repeated and five cards in all, a window that covers the natural ranks has
        // exactly as many gaps as there are wild cards. So 5, 6, 7, 8 and a wild card fit both 4
        // to 8 and 5 to 9.
        const bool singles = std::all_of(ranks.begin(), ranks.end(), [&](int r) { return at(r) == 1; });
        if (jokers == 0 && singles) {
            for (const auto& window : gdWindowsOf(5)) {
                if (!std::all_of(ranks.begin(), ranks.end(), [&](int r) { return inWindow(window, r); }))
                    continue;
                addReading(out, make("straight", window.top));
                // suits was filled from natural cards only, so the wild card's own suit cannot
                // spoil the flush.
                if (suits.size() == 1)
                    addReading(out, GdCombo{"straight_flush", window.top, n, *suits.begin()});
            }
        }
    }
    if (n == 6 && jokers == 0) {
        // Both shapes hold six cards, so once the natural cards fit, the wild cards fill the rest
        // without a separate count. For 5, 5, 6, 6 and two wild cards this gives tubes with top 6
        // and 7 and a plate with top 6.
        for (const auto& [type, length, perRank] : {std::tuple{"tube", 3, 2}, std::tuple{"plate", 2, 3}}) {
            for (const auto& window : gdWindowsOf(length)) {
                const bool covered = std::all_of(ranks.begin(), ranks.end(), [&](int r) { return inWindow(window, r); });
                const bool fits = std::all_of(window.ranks.begin(), window.ranks.end(),
                                              [&, per = perRank](int r) { return at(r) <= per; });
                if (covered && fits)
                    addReading(out, make(type, window.top));
            }
        }
    }
    return out;
}

std::optional<GdCombo> gdDefault(const std::vector<GdCombo>& readings, const std::optional<GdCombo>& table, int level)
{
    std::optional<GdCombo> choice;
    for (const auto& reading : readings) {
        if (!table) {
            // The comparison is strict, so of equally large readings the earlier one in the list
            // stays.
            if (!choice || gdReadingSize(reading, level) > gdReadingSize(*choice, level))
                choice = reading;
            continue;
        }
        if (!gdBeats(*table, reading, level))
            continue;
        if (!choice || prefer(reading, *choice, *table, level))
            choice = reading;
    }
    return choice;
}

std::vector<int> gdArrangePlayed(const std::vector<int>& ids, const std::optional<GdCombo>& reading, int level)
{
    if (!reading)
        return gdSortHand(ids, level);
    std::vector<int> wilds;
    std::vector<int> naturals;
    for (const int id : ids)
        (gdIsWild(id, level) ? wilds : naturals).push_back(id);
    // Sorting before the layout lets whatever rest appends later come out in hand order.
    naturals = gdSortHand(naturals, level);

    std::vector<int> out;
    // Moves up to n natural cards of the rank to out, then makes up the shortage with wild cards.
    // Cards are removed as they are placed, so the order of the calls decides where a wild card
    // lands.
    const auto byRank = [&](int rank, int n) {
        int taken = 0;
        for (auto it = naturals.begin(); it != naturals.end() && taken < n;) {
            if (gdRank(*it) == rank) {
                out.push_back(*it);
                it = naturals.erase(it);
                ++taken;
            } else {
                ++it;
            }
        }
        for (; taken < n && !wilds.empty(); ++taken) {
            out.push_back(wilds.front());
            wilds.erase(wilds.begin());
        }
    };
    // Appends all that is still unplaced, so no card is lost; it has to run after the byRank
    // calls.
    const auto rest = [&] {
        out.insert(out.end(), naturals.begin(), naturals.end());
        out.insert(out.end(), wilds.begin(), wilds.end());
        return out;
    };
    const std::string& type = reading->type;
    if (type == "straight" || type == "straight_flush" || type == "tube" || type == "plate") {
        const int perRank = type == "tube" ? 2 : type == "plate" ? 3 : 1;
        const int length = type == "tube" ? 3 : type == "plate" ? 2 : 5;
        const auto& windows = gdWindowsOf(length);
        const auto window = std::find_if(windows.begin(), windows.end(),
                                         [&](const GdWindow& w) { return w.top == reading->rank; });
        // A reading whose rank is not the top of a window falls back to the plain hand order.
        if (window == windows.end())
            return gdSortHand(ids, level);
        // Walking down from the top puts a wild card into its gap: 5, 6, 8, 9 and a wild card read
        // as a straight with top 9 come out as 9, 8, wild, 6, 5.
        for (auto r = window->ranks.rbegin(); r != window->ranks.rend(); ++r)
            byRank(*r, perRank);
        return rest();
    }
    // Only the three is placed here. With 9, 9, 4, 4 and a wild card read as 9s, the wild card
    // joins the 9s and rest adds the 4s.
    if (type == "full_house")
        byRank(reading->rank, 3);
    return rest();
}

} // namespace kavo::guandan

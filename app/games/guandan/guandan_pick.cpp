// Choosing a guandan lead by the plan of the cards that would remain.
#include "games/guandan/guandan_pick.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "games/cards/card_kit.h"
#include "games/guandan/guandan_plan.h"

namespace kavo::guandan {
namespace {

// The plays that pass the filter, by reference, sorted stably by strength ascending.
template <class Filter>
std::vector<const GdPlay*> byStrength(const std::vector<GdPlay>& plays, int level, Filter filter)
{
    // The pointers lead into the caller's vector, so it must stay in place and unchanged while the
    // result is in use.
    std::vector<const GdPlay*> sorted;
    for (const auto& play : plays)
        if (filter(play))
            sorted.push_back(&play);
    cards::ddzStableSort(sorted, [level](const GdPlay* a, const GdPlay* b) {
        return gdStrength(a->combo, level) - gdStrength(b->combo, level);
    });
    return sorted;
}

std::vector<int> without(const std::vector<int>& hand, const std::vector<int>& cards)
{
    std::vector<int> rest;
    for (const int id : hand)
        if (std::find(cards.begin(), cards.end(), id) == cards.end())
            rest.push_back(id);
    return rest;
}

// A play of at most three cards that spends a wild card; a wild inside a longer play does not
// count.
bool padded(const GdPlay& play, int level)
{
    return play.cards.size() <= 3 && gdHasWild(play, level);
}

// Whether some unseen single (pair) outranks it; every other kind counts as beatable.
bool beatable(const GdPlay& play, const std::array<int, 18>& outside, int level)
{
    const int need = play.combo.type == "single" ? 1 : play.combo.type == "pair" ? 2 : 0;
    if (need == 0)
        return true;
    // The search starts one above the play's own strength and ends at 17, so a play of 17 is
    // unbeatable. A pair of strength 14 is beatable when 15, 16 or 17 still has two cards outside.
    for (int power = gdStrength(play.combo, level) + 1; power <= 17; ++power)
        if (power >= 0 && outside[static_cast<std::size_t>(power)] >= need)
            return true;
    return false;
}

} // namespace

const GdPlay* gdBotPick(const GdHintTable& table, const std::vector<GdPlay>& plays)
{
    if (plays.empty())
        return nullptr;
    // Going out beats every consideration below. Comparing sizes is enough because the plays are
    // drawn from this same hand.
    for (const auto& play : plays)
        if (play.cards.size() == table.hand.size())
            return &play;

    const int level = table.level;
    const int s = table.seat;
    const std::array<int, 2> opponents{(s + 1) % 4, (s + 3) % 4};
    const int partner = (s + 2) % 4;
    // 99 stays when no opponent is live; it lies above the limit of 5 below, so danger is then
    // off.
    int threat = 99;
    for (const int o : opponents)
        if (table.live(o))
            threat = std::min(threat, table.seen(o));
    const int partnerCount = table.live(partner) ? table.seen(partner) : 0;
    // Shared by all plans of this pick, which mostly differ by a few cards. The memo key leaves
    // out the level, so a memo must not be reused for another one.
    GdPlanMemo memo;
    const GdPlanValue base = gdPlan(table.hand, level, memo);
    // Plays needed is (value & 63) / 2; comparing halves keeps it whole.
    const auto halves = [](GdPlanValue value) { return value & 63; };
    const bool longHand = halves(base) > 4;

    // The partner has to be strictly closer to out than the nearest opponent; on equal counts the
    // scoring below decides. A partner who is no longer live counts as 0 and is skipped.
    if (partnerCount >= 1 && partnerCount <= 5 && partnerCount < threat) {
        const auto feeds = byStrength(plays, level, [level](const GdPlay& play) {
            return !play.combo.isBomb() && !gdHasWild(play, level);
        });
        const GdPlay* single = nullptr;
        // An exact fit for the partner's count wins even if a weaker single came first: with two
        // cards left, the weakest pair goes out before any single.
        for (const GdPlay* play : feeds) {
            if (static_cast<int>(play->cards.size()) == partnerCount)
                return play;
            if (!single && play->combo.type == "single")
                single = play;
        }
        if (single)
            return single;
    }

    const bool danger = threat <= 5;
    const std::array<int, 18> outside = danger ? table.outside() : std::array<int, 18>{};
    // Without danger, candidates are limited to the groups of the hand's own plan plus the weakest
    // unpadded single and pair. In danger the set stays empty and is not consulted.
    std::set<std::string> allowed;
    if (!danger) {
        for (auto& key : gdGroups(table.hand, level, memo))
            allowed.insert(std::move(key));
        const auto natural = byStrength(plays, level, [level](const GdPlay& play) { return !padded(play, level); });
        for (const char* type : {"single", "pair"})
            for (const GdPlay* play : natural)
                if (play->combo.type == type) {
                    allowed.insert(play->combo.key());
                    break;
                }
    }

    const GdPlay* pick = nullptr;
    std::int64_t bestScore = 0;
    for (const auto& play : plays) {
        if (longHand && (play.combo.isBomb() || padded(play, level)))
            continue;
        if (!danger && !allowed.count(play.combo.key()))
            continue;
        const GdPlanValue after = gdPlan(without(table.hand, play.cards), level, memo);
        const int cards = static_cast<int>(play.cards.size());
        // Lower is better: the cost of what remains, less 4 for each card shed, so a five-card
        // play gains 20.
        std::int64_t v = after / 64 - 4 * cards;
        // A bomb is penalised while more than one play would remain after it.
        if (play.combo.isBomb() && halves(after) > 2)
            v += 300;
        const std::string& type = play.combo.type;
        if ((type == "single" || type == "pair" || type == "triple" || type == "full_house") &&
            gdStrength(play.combo, level) > 14 && halves(after) > 4)
            v += 40;
        // Each live opponent holding exactly this many cards adds 400 if the play can be beaten,
        // so two of them add 800.
        if (danger)
            for (const int o : opponents)
                if (table.live(o) && table.seen(o) == cards && beatable(play, outside, level))
                    v += 400;
        if (!pick || v < bestScore) {
            pick = &play;
            bestScore = v;
        }
    }
    if (pick)
        return pick;
    // Reached when the filters above rejected every play, as when a long hand has only bombs and
    // padded plays among its allowed ones.
    for (const auto& play : plays)
        if (!play.combo.isBomb())
            return &play;
    return &plays.front();
}

} // namespace kavo::guandan

// Judging a guandan selection and turning a swipe into a play.
#include "games/guandan/guandan_selection.h"

#include "games/cards/card_kit.h"
#include "games/guandan/guandan_plays.h"
#include "games/guandan/guandan_readings.h"

namespace kavo::guandan {

std::string toString(GdSelectionStatus status)
{
    switch (status) {
    case GdSelectionStatus::empty: return "GdSelectionStatus.empty";
    case GdSelectionStatus::ok: return "GdSelectionStatus.ok";
    case GdSelectionStatus::notAType: return "GdSelectionStatus.notAType";
    case GdSelectionStatus::wrongType: return "GdSelectionStatus.wrongType";
    case GdSelectionStatus::tooSmall: return "GdSelectionStatus.tooSmall";
    }
    // Reached only for a value outside the enum, which is then reported as empty.
    return "GdSelectionStatus.empty";
}

GdSelectionCheck gdCheckSelection(const std::vector<int>& selected, int level, const std::optional<GdCombo>& toBeat)
{
    if (selected.empty())
        return {};
    const std::vector<GdCombo> readings = gdReadings(selected, level);
    if (readings.empty())
        return {GdSelectionStatus::notAType, {}, std::nullopt};
    std::vector<GdCombo> playable;
    for (const auto& reading : readings)
        if (!toBeat || gdBeats(*toBeat, reading, level))
            playable.push_back(reading);
    // With nothing to beat, all readings are playable, so toBeat is set whenever this branch runs
    // and may be dereferenced. One reading of the table's type is enough for tooSmall; otherwise
    // the answer is wrongType.
    if (playable.empty()) {
        bool sameType = false;
        for (const auto& reading : readings)
            sameType = sameType || reading.type == toBeat->type;
        return {sameType ? GdSelectionStatus::tooSmall : GdSelectionStatus::wrongType, {}, std::nullopt};
    }
    // gdDefault applies the same gdBeats test itself, so it can be given the full list and still
    // picks from the playable ones.
    const auto chosen = gdDefault(readings, toBeat, level);
    std::vector<GdCombo> alternatives;
    for (const auto& reading : playable)
        if (!chosen || !(reading == *chosen))
            alternatives.push_back(reading);
    // The alternatives run from the largest reading to the smallest, behind the default.
    cards::ddzStableSort(alternatives, [level](const GdCombo& a, const GdCombo& b) {
        const int sa = gdReadingSize(a, level);
        const int sb = gdReadingSize(b, level);
        return sa == sb ? 0 : sa > sb ? -1 : 1;
    });
    GdSelectionCheck check{GdSelectionStatus::ok, {}, chosen};
    if (chosen)
        check.readings.push_back(*chosen);
    check.readings.insert(check.readings.end(), alternatives.begin(), alternatives.end());
    return check;
}

std::optional<GdPlay> gdSmartSwipe(const std::vector<int>& swiped, int level, const std::optional<GdCombo>& toBeat)
{
    if (swiped.size() <= 1 || gdCheckSelection(swiped, level, toBeat).status == GdSelectionStatus::ok)
        return std::nullopt;
    // Following, the first play in hint order is the weakest that beats the table, and a bomb
    // comes up only when no ordinary play does.
    if (toBeat) {
        auto plays = gdSortedPlays(swiped, toBeat, level);
        if (plays.empty())
            return std::nullopt;
        return std::move(plays.front());
    }
    std::vector<GdPlay> runs;
    // Leading, only runs are considered; a swipe that holds just pairs or triples is left as it
    // is.
    for (auto& play : gdPlays(swiped, std::nullopt, level)) {
        const std::string& type = play.combo.type;
        if (type == "straight" || type == "tube" || type == "plate" || type == "straight_flush")
            runs.push_back(std::move(play));
    }
    if (runs.empty())
        return std::nullopt;
    // Length decides first, so a six-card tube or plate goes before a five-card straight flush.
    // Then come flushes, runs without wild cards and the higher top: a swipe over single cards 3
    // to 8 in mixed suits holds straights with top 7 and 8, and the 8 is chosen.
    cards::ddzStableSort(runs, [level](const GdPlay& a, const GdPlay& b) {
        if (a.cards.size() != b.cards.size())
            return a.cards.size() > b.cards.size() ? -1 : 1;
        const bool flushA = a.combo.type == "straight_flush";
        const bool flushB = b.combo.type == "straight_flush";
        if (flushA != flushB)
            return flushA ? -1 : 1;
        const bool wildA = gdHasWild(a, level);
        const bool wildB = gdHasWild(b, level);
        if (wildA != wildB)
            return wildA ? 1 : -1;
        return b.combo.rank - a.combo.rank;
    });
    return std::move(runs.front());
}

} // namespace kavo::guandan

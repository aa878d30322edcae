// Stored form and end-of-try rules of the match-3 solo progress.
#include "games/match3/match3_progress.h"

#include "base/errors.h"
#include "base/json_text.h"
#include "games/match3/match3_json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>

namespace kavo::match3 {

namespace {

// The value of a level, const or not, or null.
template <class Values>
auto find(Values& values, std::int64_t level) -> decltype(&values.front().second)
{
    // A linear search, as the list keeps insertion order and is not sorted by level. The returned
    // pointer leads into the list and is good only until the list grows.
    const auto it = std::find_if(values.begin(), values.end(), [level](const auto& e) { return e.first == level; });
    return it == values.end() ? nullptr : &it->second;
}

// Keeps one entry per level: a known level is overwritten where it stands, a new one goes to the
// end.
void put(Match3Progress::LevelValues& values, std::int64_t level, std::int64_t value)
{
    if (std::int64_t* existing = find(values, level)) {
        *existing = value;
    } else {
        values.emplace_back(level, value);
    }
}

std::int64_t levelOfKey(const std::string& key)
{
    std::int64_t level = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), level);
    // The whole key must be a number that fits: "12" gives 12, while "12a", an empty key or an
    // overflowing one throws.
    if (error != std::errc() || end != key.data() + key.size() || key.empty()) throw FormatError("level key " + key);
    return level;
}

// Fills the map member by member, so a bad member leaves the ones before it in place.
void readLevels(const Json& stored, std::string_view key, Match3Progress::LevelValues& into)
{
    const Json* object = detail::optionalObject(stored, key);
    if (object == nullptr) return;
    for (const auto& [name, value] : object->items()) put(into, levelOfKey(name), detail::truncatedNumber(value, key));
}

Json levelsJson(const Match3Progress::LevelValues& values)
{
    Json object = Json::object();
    for (const auto& [level, value] : values) object[std::to_string(level)] = value;
    return object;
}

} // namespace

// The result is made outside the try block, so a throw returns what was filled so far, and the
// order of reading decides what survives. With "best" holding "1": 500 and then "x": 3, level 1
// keeps its 500, but the stars are never read. A text that is no object gives the defaults.
Match3Progress Match3Progress::fromStored(std::string_view text)
{
    Match3Progress progress;
    try {
        const Json stored = parseJsonText(text);
        if (!stored.is_object()) return progress;
        progress.cleared_ = detail::optionalNumber(stored, "cleared").value_or(0);
        progress.tutorialDone_ = detail::trueFlag(stored, "tutorial");
        readLevels(stored, "best", progress.best_);
        readLevels(stored, "stars", progress.stars_);
    } catch (const Json::exception&) {
        // Unreadable progress: whatever was read stays, the rest keeps its defaults.
    } catch (const FormatError&) {
        // A member of the wrong kind ends the reading the same way.
    }
    return progress;
}

Json Match3Progress::toJson() const
{
    Json json = Json::object();
    json["cleared"] = cleared_;
    json["tutorial"] = tutorialDone_;
    json["best"] = levelsJson(best_);
    json["stars"] = levelsJson(stars_);
    return json;
}

std::string Match3Progress::toStored() const { return toJson().dump(); }

bool Match3Progress::record(std::int64_t level, std::int64_t score, std::int64_t stars, bool won)
{
    if (!won) return false;
    // A level without a score counts as -1, so a first win with 0 points is still a new best. An
    // equal score is not.
    const std::int64_t previous = best(level).value_or(-1);
    const bool newBest = previous < score;
    if (newBest) put(best_, level, score);
    // Stars and the cleared level never fall: with 7 levels cleared, winning level 3 again with 2
    // stars instead of 3 leaves both as they were.
    put(stars_, level, std::max(this->stars(level), stars));
    cleared_ = std::max(cleared_, level);
    return newBest;
}

bool Match3Progress::finishTutorial()
{
    if (tutorialDone_) return false;
    tutorialDone_ = true;
    return true;
}

// None means no stored score, which differs from a best score of 0.
std::optional<std::int64_t> Match3Progress::best(std::int64_t level) const
{
    const std::int64_t* value = find(best_, level);
    return value == nullptr ? std::nullopt : std::optional<std::int64_t>(*value);
}

// A level without an entry reads as 0, so record() and callers need no separate case for it.
std::int64_t Match3Progress::stars(std::int64_t level) const
{
    const std::int64_t* value = find(stars_, level);
    return value == nullptr ? 0 : *value;
}

std::int64_t Match3Progress::totalStars() const
{
    std::int64_t total = 0;
    for (const auto& entry : stars_) total += entry.second;
    return total;
}

} // namespace kavo::match3

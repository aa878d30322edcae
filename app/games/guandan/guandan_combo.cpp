// Guandan combination values, runs, strength and the beat test.
#include "games/guandan/guandan_combo.h"

#include <array>
#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "games/cards/card_reader.h"

namespace kavo::guandan {
namespace {

// Builds the shared table of consecutive rank windows, carries combinations to and from text keys
// and JSON, and ranks them against each other. The beat test sends bombs through one score and
// other hands through a strength within their own type; the reading size folds both into a single
// number. The order of this list matters: the position of its first seven names is their kind
// order.
constexpr std::array<std::string_view, 10> kTypes{"single", "pair",  "triple",         "full_house", "straight",
                                                  "tube",   "plate", "straight_flush", "bomb",       "joker_bomb"};

} // namespace

std::string GdCombo::key() const
{
    // Without a suit the key still ends in a colon, as in "pair:9:2:".
    return type + ":" + std::to_string(rank) + ":" + std::to_string(len) + ":" + (suit ? std::to_string(*suit) : "");
}

Json GdCombo::named() const
{
    return Json{{"type", type}, {"rank", rank}};
}

Json GdCombo::toJson() const
{
    Json json{{"type", type}, {"rank", rank}, {"len", len}};
    if (suit)
        json["suit"] = *suit;
    return json;
}

std::optional<GdCombo> GdCombo::fromJson(const Json& value)
{
    using namespace cards::reader;
    const auto type = textOf(member(value, "type"));
    const auto rank = intOf(member(value, "rank"));
    if (!value.is_object() || !type || !rank)
        return std::nullopt;
    bool known = false;
    for (const auto name : kTypes)
        known = known || name == *type;
    if (!known)
        return std::nullopt;
    // Type and rank are required, while a missing length becomes 0 and a missing suit stays unset.
    return GdCombo{*type, *rank, intOf(member(value, "len")).value_or(0), intOf(member(value, "suit"))};
}

std::size_t GdComboHash::operator()(const GdCombo& combo) const
{
    std::size_t h = std::hash<std::string>{}(combo.type);
    // -99 stands for no suit, keeping it apart from suit 0.
    for (const int part : {combo.rank, combo.len, combo.suit.value_or(-99)})
        h = h * 31 + std::hash<int>{}(part);
    return h;
}

const std::map<int, std::vector<GdWindow>>& gdWindows()
{
    static const std::map<int, std::vector<GdWindow>> windows = [] {
        std::map<int, std::vector<GdWindow>> out;
        for (const int n : {5, 3, 2}) {
            auto& list = out[n];
            for (int j = 0; j <= 14 - n; ++j) {
                GdWindow window{n + j, {}};
                // The ace opens the lowest window: for n = 5, j = 0 gives 14, 2, 3, 4, 5 with high
                // rank 5, and j = 9 gives 10 to 14.
                for (int k = 0; k < n; ++k)
                    window.ranks.push_back(j + k == 0 ? 14 : j + k + 1);
                list.push_back(std::move(window));
            }
        }
        return out;
    }();
    return windows;
}

const std::vector<GdWindow>& gdWindowsOf(int length)
{
    static const std::vector<GdWindow> none;
    const auto& windows = gdWindows();
    const auto found = windows.find(length);
    return found == windows.end() ? none : found->second;
}

std::optional<int> gdKindOrder(const std::string& type)
{
    for (int i = 0; i < 7; ++i)
        if (kTypes[static_cast<std::size_t>(i)] == type)
            return i;
    return std::nullopt;
}

int gdStrength(const GdCombo& combo, int level)
{
    // Runs keep their natural rank; elsewhere the level rank counts as 15, between ace and small
    // joker.
    if (combo.type == "straight" || combo.type == "tube" || combo.type == "plate")
        return combo.rank;
    return combo.rank == level ? 15 : combo.rank;
}

int gdBombScore(const GdCombo& combo, int level)
{
    if (combo.type == "joker_bomb")
        return 100000;
    // This lands above a five-card bomb, at most 5017, and below a six-card one, from 6002.
    if (combo.type == "straight_flush")
        return combo.rank + 5500;
    return combo.len * 1000 + (combo.rank == level ? 15 : combo.rank);
}

bool gdBeats(const GdCombo& table, const GdCombo& candidate, int level)
{
    if (candidate.isBomb())
        return !table.isBomb() || gdBombScore(candidate, level) > gdBombScore(table, level);
    // Equal strength does not beat, and lengths are not compared.
    return candidate.type == table.type && gdStrength(candidate, level) > gdStrength(table, level);
}

int gdReadingSize(const GdCombo& combo, int level)
{
    if (combo.isBomb())
        return gdBombScore(combo, level) + 1000000;
    // Steps of 100 let kind outweigh strength: a pair of level cards gives 115, a triple of threes
    // 203.
    return gdKindOrder(combo.type).value_or(0) * 100 + gdStrength(combo, level);
}

} // namespace kavo::guandan

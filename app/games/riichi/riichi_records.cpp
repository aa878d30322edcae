// Riichi choices, melds, river tiles and the hand counter, and the meld and river text grammars.
#include "games/riichi/riichi_records.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "games/riichi/riichi_json.h"
#include "games/riichi/riichi_tiles.h"

namespace kavo::riichi {
namespace {

using namespace detail;

// Room-state JSON and compact meld and river texts become the records the table draws. A meld text
// is a suit letter followed by digits, with a mark (+, = or -) right after the claimed digit; the
// mark's presence and the digits' equality decide the meld type. River texts are read tile by
// tile, then a second pass over the whole river picks the sideways tile. The digit 0 counts as a 5
// when digits are compared but stays 0 in the resulting tiles.
bool isMark(char c) { return c == '+' || c == '=' || c == '-'; }
bool isRecordDigit(char c) { return c >= '0' && c <= '9'; }

std::string tileOf(char suit, char digit) { return std::string{suit, digit}; }

} // namespace

std::string RiichiChoice::type() const { return textOf(member(*raw_, "type")); }

std::optional<std::string> RiichiChoice::meld() const { return textOrNull(member(*raw_, "meld"), "A choice's meld"); }

// A null tile reads as an empty string, unlike meld(), which keeps the absence visible.
std::string RiichiChoice::tile() const
{
    return textOrNull(member(*raw_, "tile"), "A choice's tile").value_or(std::string());
}

Json RiichiChoice::action() const { return *raw_; }

// The direction is read only for textOrNull's check; its value is dropped.
RiichiMeld RiichiMeld::fromJson(const Json& map)
{
    (void)textOrNull(member(map, "direction"), "A meld's direction");
    return {textOf(member(map, "type")), texts(member(map, "tiles")), intOrNull(member(map, "called"))};
}

RiichiRiverTile RiichiRiverTile::fromJson(const Json& map)
{
    return {textOf(member(map, "tile")), flag(member(map, "tsumogiri")), flag(member(map, "riichi")),
            flag(member(map, "called")), flag(member(map, "sideways"))};
}

// The hand number passes 1 as its fallback, so a round without one is still the first hand.
RiichiRound RiichiRound::fromJson(const Json& map)
{
    return {intOr(member(map, "wind")), intOr(member(map, "number"), 1), intOr(member(map, "honba")),
            intOr(member(map, "riichi_sticks")), intOr(member(map, "index"))};
}

RiichiMeld riichiMeldOf(const std::string& text, int /*owner: the reading depends on the text alone*/)
{
    RiichiMeld meld;
    if (text.empty())
        return {"ankan", {}, std::nullopt};
    const char suit = text[0];
    const auto markAt = std::find_if(text.begin(), text.end(), isMark);
    // No mark means no claimed tile, so the meld is a closed kan: "z1111" gives four z1.
    if (markAt == text.end()) {
        meld.type = "ankan";
        for (char c : text.substr(1))
            if (isRecordDigit(c))
                meld.tiles.push_back(tileOf(suit, c));
        return meld;
    }
    const char mark = *markAt;
    std::string folded = text;
    // Folding 0 to 5 lets "p550+" pass as three equal digits; the tiles are still built from the
    // unfolded text.
    std::replace(folded.begin(), folded.end(), '0', '5');
    const bool sameDigits = folded.size() >= 4 && isRecordDigit(folded[1]) && folded[1] == folded[2] && folded[2] == folded[3];
    if (sameDigits) {
        const std::string digits(text.begin() + 1, markAt);
        const auto n = static_cast<std::int64_t>(digits.size());
        // The claimed tile's place follows the mark: first for '-', second for '=', last for '+'.
        // "p550+" has n = 3, so at = 2 and the tiles become p5, p5, p0.
        const std::int64_t at = mark == '-' ? 0 : mark == '=' ? 1 : n - 1;
        for (std::size_t i = 0; i + 1 < digits.size(); ++i)
            meld.tiles.push_back(tileOf(suit, digits[i]));
        if (!digits.empty()) {
            const auto index = std::clamp<std::int64_t>(at, 0, static_cast<std::int64_t>(meld.tiles.size()));
            meld.tiles.insert(meld.tiles.begin() + index, tileOf(suit, digits.back()));
        }
        meld.called = at;
        const std::size_t size = text.size();
        // A digit after the mark is the tile added to a pon: "z111=1" ends in digit, mark, digit,
        // so it becomes a kakan with the fourth z1 appended and called still 1.
        const bool added = size >= 3 && isRecordDigit(text[size - 1]) && isMark(text[size - 2]) && isRecordDigit(text[size - 3]);
        if (added) {
            meld.tiles.push_back(tileOf(suit, text.back()));
            meld.type = "kakan";
        } else {
            meld.type = n == 4 ? "minkan" : "pon";
        }
        return meld;
    }
    std::optional<char> claimed;
    std::vector<char> others;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (!isRecordDigit(text[i]))
            continue;
        const bool marked = i + 1 < text.size() && isMark(text[i + 1]);
        // Only the first marked digit is claimed. "m34-5" puts m4 in front, then m3 and m5 in text
        // order, with called at 0.
        if (marked && !claimed)
            claimed = text[i];
        else
            others.push_back(text[i]);
    }
    meld.type = "chi";
    meld.called = 0;
    if (claimed)
        meld.tiles.push_back(tileOf(suit, *claimed));
    for (char c : others)
        meld.tiles.push_back(tileOf(suit, c));
    return meld;
}

std::vector<RiichiRiverTile> riichiRiverOf(const std::vector<std::string>& texts)
{
    std::vector<RiichiRiverTile> river;
    river.reserve(texts.size());
    for (const auto& text : texts) {
        river.push_back({riichiBase(text), text.find('_') != std::string::npos, text.find('*') != std::string::npos,
                         !text.empty() && isMark(text.back()), false});
    }
    // The sideways tile is the first uncalled one from the riichi discard onwards: if that discard
    // was called away, the next tile left in the river is turned. Without a riichi the second
    // search starts at the end and turns nothing.
    const auto riichiAt = std::find_if(river.begin(), river.end(), [](const auto& t) { return t.riichi; });
    const auto turned = std::find_if(riichiAt, river.end(), [](const auto& t) { return !t.called; });
    if (turned != river.end())
        turned->sideways = true;
    return river;
}

std::vector<std::string> riichiMeldTiles(const std::string& text)
{
    std::vector<std::string> tiles;
    if (text.empty())
        return tiles;
    for (char c : text.substr(1))
        if (isRecordDigit(c))
            tiles.push_back(tileOf(text[0], c));
    // Sorting loses the claimed tile's position, which riichiMeldOf keeps.
    return riichiSorted(std::move(tiles));
}

} // namespace kavo::riichi

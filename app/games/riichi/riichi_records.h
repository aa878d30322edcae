// The small records of a riichi room position: choices offered, melds, river tiles and the hand counter.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/json_fwd.h"

namespace kavo::riichi {

// One action the server offers the viewer, kept exactly as received so it can be sent back unchanged.
class RiichiChoice final {
public:
    // `raw` points into the position that `owner` keeps alive.
    RiichiChoice(std::shared_ptr<const Json> owner, const Json& raw) : raw_(std::move(owner), &raw) {}

    [[nodiscard]] const Json& raw() const { return *raw_; }
    [[nodiscard]] std::string type() const;
    // The meld the call would make; a FormatError when "meld" is there and not a text.
    [[nodiscard]] std::optional<std::string> meld() const;
    // The discard's "tile", empty when absent; a FormatError when it is there and not a text.
    [[nodiscard]] std::string tile() const;
    // A fresh copy to hand to the room page.
    [[nodiscard]] Json action() const;

private:
    std::shared_ptr<const Json> raw_;
};

struct RiichiMeld {
    std::string type;
    std::vector<std::string> tiles;
    std::optional<std::int64_t> called;

    [[nodiscard]] static RiichiMeld fromJson(const Json& map);
    bool operator==(const RiichiMeld&) const = default;
};

struct RiichiRiverTile {
    std::string tile;
    bool tsumogiri = false;
    bool riichi = false;
    bool called = false;
    bool sideways = false;

    [[nodiscard]] static RiichiRiverTile fromJson(const Json& map);
    bool operator==(const RiichiRiverTile&) const = default;
};

struct RiichiRound {
    std::int64_t wind = 0;
    std::int64_t number = 1;
    std::int64_t honba = 0;
    std::int64_t riichiSticks = 0;
    std::int64_t index = 0;

    [[nodiscard]] static RiichiRound fromJson(const Json& map);
    bool operator==(const RiichiRound&) const = default;
};

// A meld text ("m1-23", "p555=", "z555=5", "m5505") read as tiles in display order.
[[nodiscard]] RiichiMeld riichiMeldOf(const std::string& text, int owner);
// River texts with the tile turned sideways that marks riichi.
[[nodiscard]] std::vector<RiichiRiverTile> riichiRiverOf(const std::vector<std::string>& texts);
// The meld's tile codes, sorted, marks dropped.
[[nodiscard]] std::vector<std::string> riichiMeldTiles(const std::string& text);

} // namespace kavo::riichi

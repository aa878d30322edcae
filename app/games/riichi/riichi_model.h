// One riichi room position read for one seat: the immutable view every riichi screen works from.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_fwd.h"
#include "games/riichi/riichi_records.h"
#include "games/riichi/riichi_results.h"
#include "games/riichi/riichi_tenpai.h"

namespace kavo::riichi {

using RiichiFlags = std::array<bool, 4>;
template <class T>
using RiichiPerSeat = std::array<std::vector<T>, 4>;

struct RiichiView {
    // Reads a position of either version. Absent keys and values of another kind take their defaults;
    // a FormatError (and no view) for a text field holding another kind, or, in a version 1 position,
    // for a tile the hint computation cannot read.
    [[nodiscard]] static RiichiView parse(std::shared_ptr<const Json> position, std::int64_t viewerSeat);

    [[nodiscard]] bool discarding() const { return has("discard"); }
    [[nodiscard]] bool callWindow() const { return has("pass"); }
    [[nodiscard]] bool betweenHands() const { return stage == "result"; }
    [[nodiscard]] bool playing() const { return stage == "play" && status == "playing"; }
    [[nodiscard]] bool finished() const { return stage == "finished" || status != "playing"; }
    // In riichi with nothing to do but discard the tile just drawn.
    [[nodiscard]] bool forcedTsumogiri() const;
    // The discarded (or added kan) tile that the open call window is about.
    [[nodiscard]] std::optional<std::string> calledTile() const;
    [[nodiscard]] std::vector<std::string> handWithoutDrawn() const;
    [[nodiscard]] bool allLast() const;
    [[nodiscard]] bool overtime() const;

    [[nodiscard]] std::vector<RiichiChoice> of(std::string_view type) const;
    [[nodiscard]] bool has(std::string_view type) const;
    // The choice that discards the hand tile at `index` (with riichi when `withRiichi`), or none.
    [[nodiscard]] std::optional<RiichiChoice> discardFor(std::int64_t index, bool withRiichi) const;
    // The hint made for exactly this discard text (the drawn tile's text carries its "_").
    [[nodiscard]] std::optional<RiichiHint> hintFor(std::string_view discard) const;
    [[nodiscard]] RiichiSight sightFor(std::int64_t seat) const;
    // Hints computed on the client for a version 1 position; none when no discard is offered.
    [[nodiscard]] std::optional<std::vector<RiichiHint>> computeHints() const;
    [[nodiscard]] std::optional<std::vector<RiichiWait>> computeWaits() const;

    std::shared_ptr<const Json> position;
    bool v2 = false;
    bool unavailable = false;
    std::string rules;
    std::string status;
    std::string stage;
    std::string phase;
    std::optional<std::int64_t> turn;
    std::int64_t dealer = 0;
    RiichiSeats scores{};
    RiichiSeats winds{};
    RiichiSeats handCounts{};
    std::vector<std::string> hand;
    std::vector<std::string> dora;
    std::optional<std::string> drawn;
    RiichiPerSeat<std::string> rivers;
    RiichiPerSeat<std::string> melds;
    RiichiFlags riichi{};
    RiichiFlags trusted{};
    RiichiFlags bots{};
    RiichiFlags left{};
    RiichiFlags rematch{};
    std::int64_t remaining = 0;
    std::int64_t match = 1;
    std::vector<RiichiChoice> choices;
    bool pending = false;
    bool furiten = false;
    std::optional<std::int64_t> deadlineAt;
    std::optional<std::int64_t> serverNow;
    RiichiRound round;
    RiichiPerSeat<RiichiRiverTile> riverDetail;
    RiichiPerSeat<RiichiMeld> meldDetail;
    std::optional<std::vector<RiichiHint>> tenpaiHints;
    std::optional<std::vector<RiichiWait>> waits;
    std::optional<RiichiRoundResult> result;
    std::vector<RiichiHistoryEntry> history;
    std::optional<RiichiFinal> finalStandings;
    std::optional<std::string> reason;
    // The viewer's seat clamped to 0..3; a spectator sees the table from seat 0.
    std::int64_t me = 0;
};

} // namespace kavo::riichi

// Finished riichi hands and matches as the position carries them: hand result, history, final standings,
// and the conversion of the rules engine's results that version 1 rooms send.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json_fwd.h"
#include "games/riichi/riichi_records.h"

namespace kavo::riichi {

using RiichiSeats = std::array<std::int64_t, 4>;

struct RiichiYaku {
    std::string name;
    std::optional<std::string> id;
    std::optional<std::int64_t> han;
    std::int64_t yakuman = 0;

    [[nodiscard]] static RiichiYaku fromJson(const Json& map);
    // A rules-engine "hupai" entry: "fanshu" is the han, or a text whose length is the yakuman multiple.
    [[nodiscard]] static RiichiYaku fromEngine(const Json& map);
    bool operator==(const RiichiYaku&) const = default;
};

struct RiichiWin {
    std::int64_t seat = 0;
    std::optional<std::int64_t> from;
    std::optional<std::int64_t> han;
    std::optional<std::int64_t> fu;
    std::vector<std::string> hand;
    std::vector<std::string> melds;
    std::vector<std::string> dora;
    std::optional<std::vector<std::string>> uraDora;
    std::string winTile;
    std::vector<RiichiYaku> yaku;
    std::int64_t yakuman = 0;
    std::int64_t points = 0;
    RiichiSeats payments{};

    [[nodiscard]] static RiichiWin fromJson(const Json& map);
    bool operator==(const RiichiWin&) const = default;
};

struct RiichiRoundResult {
    std::string kind;
    std::int64_t honba = 0;
    std::int64_t riichiSticks = 0;
    std::vector<RiichiWin> wins;
    RiichiSeats payments{};
    std::optional<std::string> name;
    std::optional<std::string> id;
    std::array<bool, 4> tenpai{};
    std::array<std::optional<std::vector<std::string>>, 4> hands;

    [[nodiscard]] bool isWin() const { return kind == "win"; }
    [[nodiscard]] static RiichiRoundResult fromJson(const Json& map);
    bool operator==(const RiichiRoundResult&) const = default;
};

struct RiichiHistoryEntry {
    RiichiRound round;
    std::string kind;
    std::optional<std::string> name;
    std::optional<std::string> id;
    std::vector<std::int64_t> winners;
    RiichiSeats payments{};

    [[nodiscard]] static RiichiHistoryEntry fromJson(const Json& map);
    bool operator==(const RiichiHistoryEntry&) const = default;
};

struct RiichiFinal {
    RiichiSeats ranks{};
    RiichiSeats points{};
    std::array<double, 4> pt{};

    [[nodiscard]] static RiichiFinal fromJson(const Json& map);
    bool operator==(const RiichiFinal&) const = default;
};

// The rules engine's names, exactly as it spells them, and our ids; none for a name it does not know.
[[nodiscard]] std::optional<std::string> riichiDrawId(std::string_view engineName);
[[nodiscard]] std::optional<std::string> riichiYakuId(std::string_view engineName);

// "m123p456s78z11s9,p555=": the concealed tiles in text order and the meld texts.
[[nodiscard]] std::pair<std::vector<std::string>, std::vector<std::string>> riichiParseShoupai(std::string_view text);

namespace detail {
// The hand result of a version 1 position from the map entries of its "results"; none when empty.
// The engine indexes players by seat wind, so `winds` maps each seat to its wind.
[[nodiscard]] std::optional<RiichiRoundResult> resultFromEngine(const std::vector<const Json*>& results,
                                                                const RiichiSeats& winds,
                                                                const std::vector<std::string>& dora);
} // namespace detail

} // namespace kavo::riichi

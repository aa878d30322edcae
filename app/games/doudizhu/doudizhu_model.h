// The doudizhu room position as the client reads it (both protocol versions), with the questions screens ask.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json_fwd.h"
#include "games/doudizhu/doudizhu_rules.h"

namespace kavo::doudizhu {

struct DdzBidEvent {
    int seat = 0;
    // "call", "no_call", "rob", "no_rob", "forced", or whatever the server sends.
    std::string action;

    [[nodiscard]] bool positive() const { return action == "call" || action == "rob" || action == "forced"; }
    friend bool operator==(const DdzBidEvent&, const DdzBidEvent&) = default;
};

struct DdzLast {
    int seat = 0;
    std::vector<int> cards;
    std::optional<std::string> type;
    std::optional<DdzKind> kind;
};

struct DdzTrickEntry {
    int seat = 0;
    // None for a pass.
    std::optional<std::vector<int>> cards;
    std::optional<std::string> type;

    // "1:8,9" for a play, "2:-" for a pass.
    [[nodiscard]] std::string key() const;
};

struct DdzMultiplier {
    int total = 1;
    int common = 1;
    int bid = 1;
    int bombs = 0;
    int rocket = 0;
    int spring = 0;
    std::array<int, 3> doubles{1, 1, 1};
    std::array<int, 3> seats{1, 1, 1};
    bool capped = false;
    std::optional<int> cap;
};

using DdzIds = std::vector<int>;

struct DdzView {
    int version = 1;
    std::string phase = "bidding";
    std::optional<int> turn;
    std::optional<std::int64_t> deadlineAt;
    std::optional<std::int64_t> serverNow;
    DdzIds hand;
    std::array<int, 3> handCounts{17, 17, 17};
    DdzIds bottom;
    std::optional<int> landlord;
    std::array<std::optional<int>, 3> bids;
    std::optional<std::string> bidStage;
    std::vector<DdzBidEvent> bidHistory;
    int redeals = 0;
    std::array<std::optional<bool>, 3> doubles;
    std::optional<DdzLast> last;
    std::vector<DdzTrickEntry> trick;
    std::array<DdzIds, 3> played;
    std::optional<std::vector<DdzIds>> hints;
    std::optional<DdzMultiplier> multiplier;
    int base = 1;
    std::array<bool, 3> trusted{};
    std::array<bool, 3> bots{};
    std::vector<int> winners;
    std::optional<int> forfeit;
    std::optional<std::string> winnerSide;
    std::optional<std::string> spring;
    std::optional<std::string> reason;
    std::optional<std::vector<int>> scores;
    std::optional<std::array<int, 3>> totals;
    int round = 1;
    std::array<bool, 3> rematch{};
    std::optional<std::array<DdzIds, 3>> revealed;

    // Missing keys and values of another kind take the defaults, card ids outside 0..53 are dropped from
    // every list (a server hint holding one is dropped whole). A hand the game cannot deal (over 20 cards, or
    // a card named twice) is a FormatError: the position is malformed and the table keeps the last good one.
    [[nodiscard]] static DdzView parse(const Json& position);

    [[nodiscard]] bool bidding() const { return phase == "bidding"; }
    [[nodiscard]] bool doubling() const { return phase == "doubling"; }
    [[nodiscard]] bool playing() const { return phase == "playing"; }
    [[nodiscard]] bool finished() const { return phase == "finished"; }
    [[nodiscard]] bool v2() const { return version > 1; }
    [[nodiscard]] int v1MaxBid() const;

    // Suggestions for a seat on its turn: the server's when sent, else the client's own.
    [[nodiscard]] std::vector<DdzIds> hintsFor(int seat) const;
    // Cards of each rank 3..17 not visible to the own seat.
    [[nodiscard]] std::map<int, int> unseenByRank() const;
    [[nodiscard]] const DdzTrickEntry* trickOf(int seat) const;
    [[nodiscard]] const DdzBidEvent* lastBidOf(int seat) const;
};

} // namespace kavo::doudizhu

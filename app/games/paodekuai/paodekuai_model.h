// The paodekuai room position as the client reads it, with the questions the screens ask of it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json_fwd.h"
#include "games/paodekuai/paodekuai_plays.h"

namespace kavo::paodekuai {

struct PdkLast {
    int seat = 0;
    std::vector<int> cards;
    PdkCombo combo;
};

struct PdkTrickEntry {
    int seat = 0;
    // None for a pass.
    std::optional<std::vector<int>> cards;
    std::optional<PdkCombo> combo;

    // "1:8,9" for a play, "2:-" for a pass.
    [[nodiscard]] std::string key() const;
};

using PdkIds = std::vector<int>;

struct PdkView {
    bool unavailable = false;
    int version = 1;
    std::string phase = "playing";
    std::optional<int> turn;
    std::optional<std::int64_t> deadlineAt;
    std::optional<std::int64_t> serverNow;
    PdkIds hand;
    std::array<int, 3> handCounts{16, 16, 16};
    std::optional<int> spade3Seat;
    bool firstPlay = false;
    bool mustTopFlag = false;
    std::optional<PdkLast> last;
    std::vector<PdkTrickEntry> trick;
    std::array<PdkIds, 3> played;
    std::optional<std::vector<PdkIds>> hints;
    bool canPassFlag = false;
    std::array<int, 3> bombs{};
    std::array<bool, 3> trusted{};
    std::array<bool, 3> bots{};
    // Seats 0..2 only: the settlement indexes per-seat tables by these two.
    std::optional<int> winner;
    std::optional<std::string> reason;
    std::optional<int> forfeitSeat;
    std::array<bool, 3> spring{};
    std::optional<std::array<int, 3>> scores;
    std::array<int, 3> totals{};
    int round = 1;
    std::array<bool, 3> rematch{};
    std::optional<std::array<PdkIds, 3>> revealed;

    // Missing or malformed keys take the defaults; card ids outside 0..51 are dropped, and a server hint
    // holding one is dropped whole. A hand the game cannot deal (over 16 cards, or a card named twice) is a
    // FormatError: the position is malformed and the table keeps the last good one.
    [[nodiscard]] static PdkView parse(const Json& position);

    [[nodiscard]] bool finished() const { return phase == "finished" && !unavailable; }
    [[nodiscard]] bool playing() const { return phase == "playing" && !unavailable; }
    // Only on the seat's turn against another seat's play, and only when nothing beats it.
    [[nodiscard]] bool canPass(int seat) const;
    [[nodiscard]] std::vector<PdkIds> hintsFor(int seat) const;
    // An ArgumentError for a seat outside 0..2.
    [[nodiscard]] PdkTable tableFor(int seat) const;
    [[nodiscard]] int bombCount() const { return bombs[0] + bombs[1] + bombs[2]; }
    [[nodiscard]] bool mustTop(int seat) const;
    [[nodiscard]] const PdkTrickEntry* trickOf(int seat) const;
    // Cards of each rank 3..15 not yet seen by the own seat.
    [[nodiscard]] std::map<int, int> unseenByRank() const;
};

} // namespace kavo::paodekuai

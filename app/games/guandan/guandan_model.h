// The guandan room position as the client reads it (protocol versions 1 and 2), with the questions the
// screens ask of it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json_fwd.h"
#include "games/guandan/guandan_plays.h"

namespace kavo::guandan {

using GdIds = std::vector<int>;

// The play to beat.
struct GdLast {
    int seat = 0;
    std::optional<GdCombo> combo;
};

struct GdTrickEntry {
    int seat = 0;
    // None for a pass.
    std::optional<GdIds> cards;
    std::optional<GdCombo> combo;
};

// A version 1 hint: the cards by their server names, turned into card ids.
struct GdV1Hint {
    GdIds cardIds;
    std::optional<std::string> optionKey;
    std::optional<std::string> kind;
};

struct GdGift {
    int from = 0;
    int to = 0;
    int card = 0;
};

struct GdTribute {
    // "single", "double" or "resisted".
    std::string kind = "single";
    std::vector<int> payers;
    std::vector<int> receivers;
    std::vector<int> pending;
    std::optional<GdIds> options;
    std::vector<GdGift> gifts;
    std::vector<GdGift> returns;
    std::optional<int> first;

    [[nodiscard]] std::optional<int> payerOf(int seat) const;
    // The receiver of the seat's gift; before any gift, the first receiver when one seat pays.
    [[nodiscard]] std::optional<int> receiverOf(int seat) const;
    [[nodiscard]] bool resisted() const { return kind == "resisted"; }
};

struct GdHandResult {
    int handNo = 1;
    int winnerTeam = 0;
    int upgrade = 0;
    std::optional<int> aFailed;
    std::optional<int> reset;
    std::vector<int> finishOrder;
    std::array<int, 2> levelsBefore{};
    std::array<int, 2> levelsAfter{};
    bool passedA = false;
};

// "full-house" -> "full_house" and the other version 1 kind names; none -> "".
[[nodiscard]] std::string gdV1Type(const std::optional<std::string>& kind);

struct GdView {
    int version = 1;
    bool unavailable = false;
    std::string phase = "playing";
    // Seats read here are 0..3; any other value reads as none or is skipped, so per-seat lists can be
    // indexed by them.
    std::optional<int> turn;
    std::optional<std::int64_t> deadlineAt;
    std::optional<std::int64_t> serverNow;
    std::array<int, 2> levels{2, 2};
    int level = 2;
    // A team, 0 or 1.
    std::optional<int> levelTeam;
    std::array<int, 2> aFails{};
    int handNo = 1;
    int round = 1;
    GdIds hand;
    std::array<std::optional<int>, 4> cardCounts;
    std::array<bool, 4> reported{};
    std::optional<GdLast> last;
    std::vector<GdTrickEntry> trick;
    std::array<GdIds, 4> played;
    std::vector<int> finishOrder;
    std::optional<std::vector<GdPlay>> hints;
    bool canPass = false;
    std::optional<GdTribute> tribute;
    std::optional<GdHandResult> handResult;
    std::array<bool, 4> ready{};
    std::array<bool, 4> trusted{};
    std::array<bool, 4> bots{};
    std::optional<int> winnerTeam;
    std::optional<std::string> reason;
    std::optional<int> forfeit;
    std::array<bool, 4> rematch{};
    std::optional<std::array<GdIds, 4>> revealed;
    // Version 1: card id -> the server's card name.
    std::map<int, std::string> idOf;
    std::vector<GdV1Hint> v1Hints;
    // Filled once by hintsFor. Interface thread only: a view is read and hinted on the one thread that
    // parsed it, so the cache needs no lock.
    mutable std::optional<std::vector<GdPlay>> hintCache;

    // Never fails: missing or malformed keys take their defaults, malformed list items are skipped.
    [[nodiscard]] static GdView parse(const Json& position);

    [[nodiscard]] bool result() const { return phase == "result"; }
    [[nodiscard]] bool playing() const { return phase == "playing"; }
    [[nodiscard]] bool tributing() const { return phase == "tribute" || phase == "return"; }
    [[nodiscard]] bool handOver() const { return phase == "result" || phase == "finished"; }
    [[nodiscard]] bool finished() const { return phase == "finished"; }
    [[nodiscard]] bool v2() const { return version > 1; }

    // 1-based place, from this hand's finish order or, once the hand is over, the result's.
    [[nodiscard]] std::optional<int> placeOf(int seat) const;
    [[nodiscard]] std::optional<int> countOf(int seat) const;
    [[nodiscard]] const GdTrickEntry* trickOf(int seat) const;
    [[nodiscard]] std::map<int, int> unseenByPower() const;
    // Version 1: the server's hints read at level A. Version 2: the local hints when they agree with the
    // server's (the server sends at most 40), else the server's. Computed once per view.
    [[nodiscard]] std::vector<GdPlay> hintsFor(int seat) const;
    [[nodiscard]] GdHintTable tableFor(int seat) const;
};

} // namespace kavo::guandan

// The reading of one per-seat ludo state view (versions 1 and 2): the immutable view the table shows.
#pragma once

#include "base/json_fwd.h"
#include "games/ludo/ludo_state.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kavo::ludo {

// A place on the board as a view gives it; the track cell is not kept.
struct LudoSpot {
    int p = -1;
    int row = 0;
    int col = 0;
    std::string zone;

    // The value must be an object; `legacy` reads the version 1 zone names "yard" and "home".
    [[nodiscard]] static LudoSpot parse(const Json& value, bool legacy = false);
    [[nodiscard]] static LudoSpot of(const LudoPos& pos);
    [[nodiscard]] bool base() const { return zone == "base"; }
    [[nodiscard]] bool goal() const { return zone == "goal"; }
    [[nodiscard]] std::string toString() const;
    bool operator==(const LudoSpot&) const = default;
};

struct LudoSpotHash {
    [[nodiscard]] std::size_t operator()(const LudoSpot& spot) const noexcept;
};

struct LudoPieceView {
    int seat = 0;
    int piece = 0;
    LudoSpot spot;
    bool operator==(const LudoPieceView&) const = default;
};

struct LudoPathStep {
    LudoSpot to;
    std::string via;
    bool operator==(const LudoPathStep&) const = default;
};

struct LudoCaptured {
    int seat = 0;
    int piece = 0;
    LudoSpot from;
    std::string how;
    bool operator==(const LudoCaptured&) const = default;
};

struct LudoChoice {
    int piece = 0;
    LudoSpot from;
    LudoSpot to;
    std::vector<LudoPathStep> path;
    std::vector<LudoCaptured> captured;
    bool crash = false;
    bool operator==(const LudoChoice&) const = default;
};

struct LudoRankEntry {
    int seat = 0;
    int rank = 0;
    std::string state;
    int home = 0;
    int progress = 0;
    bool operator==(const LudoRankEntry&) const = default;
};

struct LudoRollEvent {
    int die = 1;
    std::string outcome;
    bool operator==(const LudoRollEvent&) const = default;
};

// A move that was made carries what a choice offers.
struct LudoMoveEvent : LudoChoice {
    bool operator==(const LudoMoveEvent&) const = default;
};

struct LudoPenaltyEvent {
    int piece = 0;
    LudoSpot from;
    LudoSpot to;
    bool operator==(const LudoPenaltyEvent&) const = default;
};

struct LudoFinishEvent {
    int rank = 0;
    bool operator==(const LudoFinishEvent&) const = default;
};

struct LudoRetireEvent {
    bool operator==(const LudoRetireEvent&) const = default;
};

// One event of a view: its sequence number, the acting seat and what happened.
struct LudoViewEvent {
    std::int64_t seq = 0;
    int seat = 0;
    std::variant<LudoRollEvent, LudoMoveEvent, LudoPenaltyEvent, LudoFinishEvent, LudoRetireEvent> detail;
    bool operator==(const LudoViewEvent&) const = default;
};

struct LudoView {
    bool isV2 = false;
    std::string rule;
    int players = 4;
    std::string status;
    std::string phase;
    std::optional<int> turn;
    std::optional<int> die;
    int sixes = 0;
    std::vector<std::string> colours;
    std::vector<int> seatColours;
    std::vector<LudoPieceView> pieces;
    std::vector<int> homeCounts;
    std::vector<LudoChoice> choices;
    bool canRoll = false;
    std::optional<std::int64_t> deadlineAt;
    std::optional<std::int64_t> serverNow;
    std::vector<bool> bots;
    std::vector<bool> trusted;
    std::vector<int> finished;
    std::vector<int> retired;
    std::optional<std::vector<LudoRankEntry>> ranking;
    std::optional<int> winner;
    std::optional<std::string> reason;
    int rolls = 0;
    std::int64_t seq = 0;
    std::vector<LudoViewEvent> events;
    int round = 1;
    std::vector<bool> rematch;
    std::optional<Json> last; // the raw last action of a version 1 view
    bool operator==(const LudoView&) const = default;

    // Reads version 2 when "v" is the number 2, else version 1; a malformed view is a FormatError and
    // nothing of it is kept.
    [[nodiscard]] static LudoView parse(const Json& map);

    [[nodiscard]] bool isFinished() const { return status != "playing"; }
    [[nodiscard]] bool active(int seat) const;
    [[nodiscard]] std::optional<int> rankOf(int seat) const;
    [[nodiscard]] int colourOf(int seat) const;
    // Empty when the view carries no colour names.
    [[nodiscard]] std::string colourName(int seat) const;
};

// A room that answers {"error": "unavailable"} in place of its position: the game is offered no more.
[[nodiscard]] bool ludoPositionUnavailable(const Json& position);

// What a version 2 view brings after the events seen up to seenSeq: the newer events in the view's order,
// and whether some before them were missed (the board then goes straight to the view).
struct LudoFreshEvents {
    std::vector<const LudoViewEvent*> fresh;
    bool missed = false;
};
[[nodiscard]] LudoFreshEvents ludoFreshEvents(const LudoView& view, std::int64_t seenSeq);

} // namespace kavo::ludo

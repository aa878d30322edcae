// One ludo match as a value: seats, pieces, turn, events; the 15 x 15 board geometry and the turn deadline.
#pragma once

#include "base/errors.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavo::ludo {

// Every refusal of the engine; its message is always "Illegal game action".
class LudoRuleError final : public KavoError {
public:
    LudoRuleError() : KavoError("Illegal game action") {}
    [[nodiscard]] const char* typeName() const noexcept override { return "LudoRuleError"; }
};

inline constexpr int kLudoPieces = 4;
inline constexpr int kLudoGoal = 57;
inline constexpr int kLudoTrackCells = 52;
inline constexpr int kLudoRollLimit = 1500;
inline constexpr std::size_t kLudoEventWindow = 16;

struct LudoCell {
    int row = 0;
    int col = 0;
    bool operator==(const LudoCell&) const = default;
};

// A place on the board computed from a progress; `t` is the track cell while on the track.
struct LudoPos {
    int p = -1;
    std::optional<int> t;
    int row = 0;
    int col = 0;
    std::string zone;

    // The track cell takes no part in equality.
    [[nodiscard]] bool operator==(const LudoPos& other) const
    {
        return p == other.p && row == other.row && col == other.col && zone == other.zone;
    }
    [[nodiscard]] std::string toString() const;
};

struct LudoPosHash {
    [[nodiscard]] std::size_t operator()(const LudoPos& pos) const noexcept;
};

// One place a moving piece passes and how it got there ("takeoff", "enter", "step", "bounce", "jump", "fly").
struct LudoStep {
    int progress = 0;
    std::string via;
    bool operator==(const LudoStep&) const = default;
};

// A piece a move sends home; `how` is "hit", "crash" or "shot".
struct LudoCapture {
    int seat = 0;
    int piece = 0;
    int from = 0;
    std::string how;
    bool operator==(const LudoCapture&) const = default;
};

// One row of the final ranking; `state` is "finished", "active" or "retired".
struct LudoRank {
    int seat = 0;
    int rank = 0;
    std::string state;
    int home = 0;
    int progress = 0;
    bool operator==(const LudoRank&) const = default;
};

enum class LudoEventKind { roll, move, penalty, finish, retire };

// A stored event; only the fields of its kind mean anything.
struct LudoEvent {
    std::int64_t seq = 0;
    std::int64_t at = 0;
    LudoEventKind kind = LudoEventKind::roll;
    int seat = 0;
    int die = 0;            // roll, move
    bool automatic = false; // roll, move: done by the engine for the seat
    std::string outcome;    // roll: "none", "move", "select" or "three_sixes"
    int piece = 0;          // move, penalty
    int from = 0;           // move, penalty
    int to = 0;             // move, penalty
    std::vector<LudoStep> path;
    std::vector<LudoCapture> captured;
    bool crash = false;
    int rank = 0;           // finish
    std::string reason;     // retire
    bool operator==(const LudoEvent&) const = default;
};

[[nodiscard]] std::string_view ludoEventKindName(LudoEventKind kind);

struct LudoState {
    std::string rule;
    int players = 0;
    std::vector<int> colors;
    std::vector<std::array<int, kLudoPieces>> pieces;
    std::optional<int> turn;
    std::string phase;
    std::optional<int> die;
    int sixes = 0;
    std::optional<int> moved;
    std::vector<bool> bots;
    std::vector<bool> trusted;
    std::vector<int> timeouts;
    int humans = 0;
    std::vector<int> finished;
    std::vector<int> retired;
    std::string status;
    std::optional<std::string> reason;
    std::optional<int> winner;
    std::optional<std::vector<LudoRank>> ranking;
    int rolls = 0;
    std::int64_t seq = 0;
    std::vector<LudoEvent> events;
    std::optional<std::int64_t> deadline;
    int first = 0;
    int round = 1;
    std::vector<bool> rematch;

    [[nodiscard]] bool flight() const { return rule == "flight"; }
    // Every member is a value, so a copy shares nothing with its source.
    [[nodiscard]] LudoState copy() const { return *this; }
    bool operator==(const LudoState&) const = default;
};

// The colour index of each seat for a number of players: [0, 2], [0, 1, 2] or [0, 1, 2, 3].
[[nodiscard]] std::vector<int> ludoSeatColours(int players);
// The four colour names of a rule set by colour index.
[[nodiscard]] const std::array<std::string_view, 4>& ludoColourNames(std::string_view rule);

[[nodiscard]] LudoState ludoNew(std::string_view rule, int players, const std::vector<bool>& bots, int first,
                                std::int64_t now, int round = 1, std::int64_t seq = 0);

[[nodiscard]] LudoCell ludoTrackCell(int t);
[[nodiscard]] std::optional<int> ludoT(int colour, int progress);
[[nodiscard]] LudoPos ludoPos(int colour, int piece, int progress);
[[nodiscard]] bool ludoSafe(int t);

[[nodiscard]] int ludoHome(const LudoState& state, int seat);
[[nodiscard]] int ludoProgress(const LudoState& state, int seat);
[[nodiscard]] std::vector<int> ludoActive(const LudoState& state);
[[nodiscard]] bool ludoIsActive(const LudoState& state, int seat);

// When the engine acts for the seat on turn: a second after `at` for computer and auto-played seats,
// fifteen seconds after the later of `at` and `now` for a person; none once the match is over.
[[nodiscard]] std::optional<std::int64_t> _deadline(const LudoState& state, std::int64_t at, std::int64_t now);

} // namespace kavo::ludo

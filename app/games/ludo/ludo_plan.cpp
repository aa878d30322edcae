// Ludo move planning under the "flight" and "ludo" rule sets; planning never changes the state.
#include "games/ludo/ludo_plan.h"

#include <algorithm>

namespace kavo::ludo {
namespace {

// The walk of one piece with the captures it gathers; a piece is captured at most once per plan.
class Planner {
public:
    Planner(const LudoState& state, int seat, const LudoOccupancy& occupancy)
        : state_(state), seat_(seat), colour_(state.colors[static_cast<std::size_t>(seat)]), occupancy_(occupancy)
    {
    }

    // Translates a progress on this seat's own route into a shared cell through ludoT. A progress
    // with no shared cell counts as free of stacks.
    [[nodiscard]] bool stackAtProgress(int progress) const
    {
        const auto t = ludoT(colour_, progress);
        return t && ludoStackAt(occupancy_, *t, seat_);
    }

    // Sends home the other seats' pieces on x; true when the moving piece crashes with a stack there.
    bool land(int x)
    {
        const auto t = ludoT(colour_, x);
        if (!t) return false;
        std::vector<std::pair<int, int>> occupants;
        // Occupancy is not updated while a plan grows, so pieces already captured by it are
        // filtered out here to keep them from being listed twice.
        for (const auto& [seat, piece] : occupancy_[static_cast<std::size_t>(*t)])
            if (seat != seat_ && !taken(seat, piece)) occupants.emplace_back(seat, piece);
        if (occupants.empty()) return false;
        // Under the "ludo" rules a safe cell leaves its occupants in place, and the moving piece
        // simply shares it.
        if (!state_.flight() && ludoSafe(*t)) return false;
        const bool crash = state_.flight() && ludoStackAt(occupancy_, *t, seat_);
        // A crash still captures the occupants. The caller then sends the moving piece home as
        // well, so both sides lose.
        for (const auto& [seat, piece] : occupants)
            plan.captured.push_back({seat, piece, progressOf(seat, piece), crash ? "crash" : "hit"});
        return crash;
    }

    // The flight from 19 to 31, shooting down the opposite colour's pieces on their fifth lane cell.
    bool fly()
    {
        // Colours pair up two apart, modulo four: 1 with 3, and 3 with (3 + 2) % 4 = 1.
        const int opposite = (colour_ + 2) % 4;
        const auto& colours = state_.colors;
        const auto it = std::find(colours.begin(), colours.end(), opposite);
        if (it != colours.end()) {
            const int seat = static_cast<int>(it - colours.begin());
            for (int piece = 0; piece < kLudoPieces; ++piece)
                if (progressOf(seat, piece) == 56 && !taken(seat, piece)) plan.captured.push_back({seat, piece, 56, "shot"});
        }
        // The flight goes into the path before the landing is judged, so a crash at 31 still shows
        // how the piece got there.
        plan.path.push_back({31, "fly"});
        return land(31);
    }

    LudoPlan plan;

private:
    [[nodiscard]] int progressOf(int seat, int piece) const
    {
        return state_.pieces[static_cast<std::size_t>(seat)][static_cast<std::size_t>(piece)];
    }
    [[nodiscard]] bool taken(int seat, int piece) const
    {
        return std::any_of(plan.captured.begin(), plan.captured.end(),
                           [&](const LudoCapture& c) { return c.seat == seat && c.piece == piece; });
    }

    // State and occupancy are held by reference and must outlive the planner.
    const LudoState& state_;
    const int seat_;
    const int colour_;
    const LudoOccupancy& occupancy_;
};

} // namespace

LudoOccupancy ludoOccupancy(const LudoState& state)
{
    LudoOccupancy occupancy;
    for (int seat = 0; seat < state.players; ++seat) {
        for (int piece = 0; piece < kLudoPieces; ++piece) {
            const int p = state.pieces[static_cast<std::size_t>(seat)][static_cast<std::size_t>(piece)];
            if (const auto t = ludoT(state.colors[static_cast<std::size_t>(seat)], p))
                occupancy[static_cast<std::size_t>(*t)].emplace_back(seat, piece);
        }
    }
    return occupancy;
}

// Counts per seat, because two lone pieces of different seats on one cell are no stack, while two
// of the same seat are. The given seat's own pieces never count.
bool ludoStackAt(const LudoOccupancy& occupancy, int t, int seat)
{
    std::array<int, 4> counts{};
    for (const auto& entry : occupancy[static_cast<std::size_t>(t)]) {
        if (entry.first == seat || entry.first < 0 || entry.first > 3) continue;
        if (++counts[static_cast<std::size_t>(entry.first)] >= 2) return true;
    }
    return false;
}

std::optional<LudoPlan> ludoPlan(const LudoState& state, int seat, int piece, int die, const LudoOccupancy* occupancy)
{
    // Declared outside the branch so that the pointer to it stays valid for the whole call.
    LudoOccupancy computed;
    if (!occupancy) {
        computed = ludoOccupancy(state);
        occupancy = &computed;
    }
    const bool flight = state.flight();
    int e = state.pieces[static_cast<std::size_t>(seat)][static_cast<std::size_t>(piece)];
    if (e >= kLudoGoal) return std::nullopt;
    if (e < 0) {
        // A piece at home leaves only on a six. The plan returns before any landing is checked, so
        // it captures nothing.
        if (die != 6) return std::nullopt;
        LudoPlan plan;
        plan.piece = piece;
        plan.to = flight ? 0 : 1;
        plan.path.push_back({plan.to, flight ? "takeoff" : "enter"});
        return plan;
    }
    // Overshooting the goal is illegal here, whereas a flight piece bounces back.
    if (!flight && e + die > kLudoGoal) return std::nullopt;

    Planner planner(state, seat, *occupancy);
    LudoPlan& plan = planner.plan;
    plan.piece = piece;
    const auto crashed = [&plan]() -> std::optional<LudoPlan> {
        plan.to = -1;
        plan.crash = true;
        return plan;
    };
    const auto ends = [&plan](int to) -> std::optional<LudoPlan> {
        plan.to = to;
        return plan;
    };

    bool bouncing = false;
    for (int i = 0; i < die; ++i) {
        // Once set, the flag holds for the remaining steps. From two short of the goal, a five
        // steps forward twice and back three times, ending three short.
        if (bouncing || e == kLudoGoal) bouncing = true;
        e += bouncing ? -1 : 1;
        plan.path.push_back({e, bouncing ? "bounce" : "step"});
        // Another seat's stack bars every cell it stands on from being passed over.
        if (flight && i + 1 < die && !bouncing && planner.stackAtProgress(e)) return std::nullopt;
    }
    // The walk exempts its last cell from the bar, so a stack standing there is met here as a
    // crash.
    if (planner.land(e)) return crashed();
    if (!flight || e > 51) return ends(e);

    // Must precede the general jump test, which 19 would also pass. After the flight a further
    // jump from 31 to 35 follows, unless a stack stands on 32 to 34.
    if (e == 19) {
        if (planner.fly()) return crashed();
        if (planner.stackAtProgress(32) || planner.stackAtProgress(33) || planner.stackAtProgress(34)) return ends(31);
        plan.path.push_back({35, "jump"});
        if (planner.land(35)) return crashed();
        return ends(35);
    }
    // Matches 3, 7, 11 and so on up to 47, whose jump ends at 51. Landing on 7 leads to 11;
    // landing on 15 leads to 19, which then flies to 31 and stops there.
    if (e % 4 == 3 && e <= 47) {
        if (planner.stackAtProgress(e + 1) || planner.stackAtProgress(e + 2) || planner.stackAtProgress(e + 3)) return ends(e);
        plan.path.push_back({e + 4, "jump"});
        if (planner.land(e + 4)) return crashed();
        if (e + 4 == 19) {
            if (planner.fly()) return crashed();
            return ends(31);
        }
        return ends(e + 4);
    }
    return ends(e);
}

std::vector<LudoPlan> ludoLegal(const LudoState& state, int seat, int die)
{
    // Built once and shared by the plans of all the pieces. The result is empty when no piece can
    // move.
    const LudoOccupancy occupancy = ludoOccupancy(state);
    std::vector<LudoPlan> plans;
    for (int piece = 0; piece < kLudoPieces; ++piece)
        if (auto plan = ludoPlan(state, seat, piece, die, &occupancy)) plans.push_back(std::move(*plan));
    return plans;
}

} // namespace kavo::ludo

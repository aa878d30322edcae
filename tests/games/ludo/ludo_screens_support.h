// Small builders for the ludo screens' tests: spots from the board geometry, events by hand, and a whole
// seeded match of computers whose every view is read in order.
#pragma once

#include "games/ludo/ludo_local_game.h"
#include "games/ludo/ludo_model.h"
#include "games/ludo/ludo_state.h"
#include "tests/support/virtual_clock.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace kavo::ludo::screens_test {

// The spot of a piece of a colour at a progress.
inline LudoSpot spotOf(int colour, int piece, int progress)
{
    return LudoSpot::of(ludoPos(colour, piece, progress));
}

inline LudoViewEvent rollEvent(int seat, int die, const char* outcome = "move")
{
    return LudoViewEvent{0, seat, LudoRollEvent{die, outcome}};
}

// A move of seat's piece of colour along progress steps, each with its via.
inline LudoMoveEvent moveOf(int colour, int piece, int from, std::vector<std::pair<int, const char*>> steps)
{
    LudoMoveEvent move;
    move.piece = piece;
    move.from = spotOf(colour, piece, from);
    for (const auto& [progress, via] : steps) move.path.push_back(LudoPathStep{spotOf(colour, piece, progress), via});
    move.to = move.path.empty() ? move.from : move.path.back().to;
    return move;
}

inline LudoViewEvent moveEvent(int seat, LudoMoveEvent move)
{
    return LudoViewEvent{0, seat, std::move(move)};
}

// Every view of a seeded match of four computers (the person's seat trusted to auto-play), in order.
inline std::vector<LudoView> computerMatch(const char* rule, std::uint64_t seed)
{
    kavo::test::VirtualClock clock;
    LudoLocalGame game(3, rule, clock, ludoSeededRandom(seed));
    std::vector<LudoView> views{LudoView::parse(game.view())};
    game.act(Json{{"type", "trust"}});
    views.push_back(LudoView::parse(game.view()));
    for (int i = 0; i < 6000 && game.state().status == "playing"; ++i) {
        if (!game.step()) break;
        views.push_back(LudoView::parse(game.view()));
    }
    return views;
}

} // namespace kavo::ludo::screens_test

// Stockfish's "go perft" timed through its UCI pipe, the peer the chess perft bench is compared with.
#pragma once

#include <optional>

namespace kavo::chess::bench {

// Seconds Stockfish spends on "go perft depth" for the FEN, from its "readyok" to its node total (so its
// start-up is not counted); nothing when stockfish is not installed or its count differs from expected.
[[nodiscard]] std::optional<double> stockfishPerftSeconds(const char* fen, int depth, unsigned long long expected);

} // namespace kavo::chess::bench

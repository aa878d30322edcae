// The referee of a match: a UCI engine of its own (Stockfish) asked for the legal moves and the FEN of
// every position, so the rules of neither player decide the game.
#pragma once

#include <string>
#include <vector>

#include "uci_process.h"

namespace kavo::chess::match {

struct RefereeView {
    std::vector<std::string> legal; // UCI texts
    bool inCheck = false;
    std::string fen;
};

class UciReferee final {
public:
    explicit UciReferee(const std::string& program);

    // The position after the moves from the start position.
    [[nodiscard]] RefereeView look(const std::vector<std::string>& moves);

private:
    UciProcess engine_;
};

} // namespace kavo::chess::match

// Solves the connect four position after MOVES (1-based columns, e.g. "4453") on seven columns and
// ROWS rows (default 6), printing "win", "draw" or "loss" for the side to move and the number of discs
// still dropped until the game ends under perfect play.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/errors.h"
#include "games/connect4/connect4_ai.h"

namespace {

int usage()
{
    std::fprintf(stderr, "usage: connect4_solve MOVES [ROWS]\n"
                         "  MOVES  the columns played so far, 1 to 7, as one string (\"\" or - for none)\n"
                         "  ROWS   4 to 10, default 6\n");
    return 2;
}

const char* outcomeName(kavo::connect4::Connect4Outcome outcome)
{
    switch (outcome) {
    case kavo::connect4::Connect4Outcome::win: return "win";
    case kavo::connect4::Connect4Outcome::loss: return "loss";
    case kavo::connect4::Connect4Outcome::draw: break;
    }
    return "draw";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) return usage();
    std::vector<int> moves;
    const std::string text = argv[1];
    if (text != "-") {
        for (char c : text) {
            if (c < '1' || c > '7') {
                std::fprintf(stderr, "connect4_solve: '%c' is not a column 1 to 7\n", c);
                return 2;
            }
            moves.push_back(c - '1');
        }
    }
    int rows = 6;
    if (argc == 3) {
        const char* end = argv[2] + std::strlen(argv[2]);
        const auto [last, error] = std::from_chars(argv[2], end, rows);
        if (error != std::errc() || last != end) return usage();
    }
    try {
        const kavo::connect4::Connect4Value value = kavo::connect4::connect4Solve(moves, rows);
        std::printf("%s %d\n", outcomeName(value.outcome), value.distance);
    } catch (const kavo::KavoError& error) {
        std::fprintf(stderr, "connect4_solve: %s\n", error.message().c_str());
        return 1;
    }
    return 0;
}

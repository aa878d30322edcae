// chess_perft FEN DEPTH: prints each legal root move in UCI with its leaf count, then the total, in the
// form of Stockfish's "go perft" so that the two outputs can be compared (sort both first).
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "games/chess/chess_notation.h"
#include "games/chess/chess_position.h"
#include "games/core/perft_divide.h"

namespace {

constexpr int kMaxDepth = 12;

int usage()
{
    std::fprintf(stderr, "usage: chess_perft FEN DEPTH   (DEPTH 1..%d)\n", kMaxDepth);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace kavo::chess;
    if (argc != 3) return usage();
    int depth = 0;
    const char* depthText = argv[2];
    const auto [end, error] = std::from_chars(depthText, depthText + std::strlen(depthText), depth);
    if (error != std::errc{} || *end != '\0' || depth < 1 || depth > kMaxDepth) return usage();

    return kavo::games::printPerftDivide([&] { return ChessPosition(argv[1]); }, depth, perft, moveUci);
}

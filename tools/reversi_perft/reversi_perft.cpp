// Prints the number of move sequences of DEPTH plies from the reversi start position (passes count as a ply).
#include <charconv>
#include <cstdio>
#include <cstring>

#include "games/reversi/reversi_bitboard.h"

int main(int argc, char** argv)
{
    int depth = -1;
    if (argc == 2) {
        const char* end = argv[1] + std::strlen(argv[1]);
        const auto [last, error] = std::from_chars(argv[1], end, depth);
        if (error != std::errc() || last != end) depth = -1;
    }
    if (depth < 0 || depth > 60) {
        std::fprintf(stderr, "usage: reversi_perft DEPTH (0..60)\n");
        return 2;
    }
    const kavo::reversi::ReversiBoard start = kavo::reversi::reversiStartBoard();
    const kavo::reversi::ReversiBits black = kavo::reversi::reversiBitsOf(start, kavo::reversi::kReversiBlack);
    const kavo::reversi::ReversiBits white = kavo::reversi::reversiBitsOf(start, kavo::reversi::kReversiWhite);
    std::printf("%llu\n", static_cast<unsigned long long>(kavo::reversi::reversiPerft(black, white, depth)));
    return 0;
}

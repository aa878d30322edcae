// xiangqi_perft FEN DEPTH: leaf counts of the legal move tree per root move, to check move generation.
#include "games/core/perft_divide.h"
#include "games/xiangqi/xiangqi_notation.h"

#include <charconv>
#include <cstdio>
#include <string_view>

using namespace kavo::xiangqi;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: xiangqi_perft FEN DEPTH\n");
        return 2;
    }
    const std::string_view depthText(argv[2]);
    int depth = 0;
    const auto [end, error] = std::from_chars(depthText.data(), depthText.data() + depthText.size(), depth);
    if (error != std::errc{} || end != depthText.data() + depthText.size() || depth < 1 || depth > 12) {
        std::fprintf(stderr, "DEPTH must be a whole number from 1 to 12, not \"%s\"\n", argv[2]);
        return 2;
    }
    return kavo::games::printPerftDivide([&] { return positionFromFen(argv[1]); }, depth, xiangqiPerft, moveCoord);
}

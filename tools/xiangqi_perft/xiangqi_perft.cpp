// xiangqi_perft FEN DEPTH: leaf counts of the legal move tree per root move, to check move generation.
#include "base/errors.h"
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
    try {
        XiangqiPosition position = positionFromFen(argv[1]);
        std::uint64_t total = 0;
        for (Move m : position.legalMoves()) {
            position.makeSearch(m);
            const std::uint64_t leaves = xiangqiPerft(position, depth - 1);
            position.unmakeSearch();
            total += leaves;
            std::printf("%s: %llu\n", moveCoord(m).c_str(), static_cast<unsigned long long>(leaves));
        }
        std::printf("\nNodes searched: %llu\n", static_cast<unsigned long long>(total));
    } catch (const kavo::KavoError& e) {
        std::fprintf(stderr, "%s\n", e.describe().c_str());
        return 1;
    }
    return 0;
}

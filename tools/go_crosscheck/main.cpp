// go_crosscheck SIZE GAMES SEED: our go rules beside GNU Go's over seeded random games.
#include "base/errors.h"
#include "go_crosscheck.h"
#include "gtp_peer.h"

#include <charconv>
#include <cstdio>
#include <string_view>

using namespace kavo::go;

namespace {

bool number(std::string_view text, long long low, long long high, long long& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() && value >= low && value <= high;
}

} // namespace

int main(int argc, char** argv)
{
    long long size = 0;
    long long games = 0;
    long long seed = 0;
    if (argc != 4 || !number(argv[1], 2, 19, size) || !number(argv[2], 1, 100000, games) ||
        !number(argv[3], 0, 0x7FFFFFFFFFFFFFFF, seed)) {
        std::fprintf(stderr, "usage: go_crosscheck SIZE GAMES SEED (SIZE 2 to 19, GAMES at least 1)\n");
        return 2;
    }
    if (!GtpPeer::find(kGnuGo)) {
        std::printf("go_crosscheck: skipped, %s is not installed\n", kGnuGo);
        return 0;
    }
    try {
        const GoCrosscheckResult result =
            goCrosscheck(static_cast<int>(size), static_cast<int>(games), static_cast<std::uint64_t>(seed));
        if (!result.mismatch.empty()) {
            std::printf("go_crosscheck: MISMATCH on %lld lines, %s\n", size, result.mismatch.c_str());
            return 1;
        }
        std::printf("go_crosscheck: %lld lines, %d games, %d moves agree on legal moves, stones and captures; final "
                    "score agrees on %d settled endings; ladder_attack agreed on %d of %d two-liberty chains\n",
                    size, result.games, result.moves, result.scoresCompared, result.ladderAgreements,
                    result.ladderChecks);
    } catch (const kavo::KavoError& error) {
        std::fprintf(stderr, "go_crosscheck: %s\n", error.describe().c_str());
        return 1;
    }
    return 0;
}

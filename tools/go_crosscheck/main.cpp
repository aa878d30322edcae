// go_crosscheck SIZE GAMES SEED: our go rules beside GNU Go's over seeded random games.
#include "base/errors.h"
#include "go_crosscheck.h"
#include "gtp_peer.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <vector>
#include <string_view>

using namespace kavo::go;

namespace {

// Runs the crosscheck from the command line and turns its result into text and an exit status. The
// status is 0 when everything agreed or GNU Go is not installed, 1 for a mismatch or a KavoError,
// and 2 for bad arguments. Differing ladders leave the status alone and are listed only when a
// fourth argument is given. Arguments are range-checked before use, so the narrowing casts in main
// keep their values.
bool number(std::string_view text, long long low, long long high, long long& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops without an error at the first character it cannot use, so "9x" is turned
    // down only by the test of the end. Empty text, or a number too large for the type, gives an
    // error.
    return error == std::errc{} && end == text.data() + text.size() && value >= low && value <= high;
}

// Every cause with its count, then the first samples of each cause in turn, so rare causes are shown too.
void printLadderDifferences(const GoCrosscheckResult& result, std::size_t samples)
{
    std::printf("our ladder reader agreed with the referee on %d of %d two-liberty chains\n",
                result.ladderRefereeAgreements, result.ladderChecks);
    for (const auto& [cause, count] : result.ladderCauses) std::printf("ladder differences, %s: %d\n", cause.c_str(), count);
    // Holds pointers into the result, which must stay unchanged while they are used.
    std::map<std::string, std::vector<const LadderDifference*>> byCause;
    for (const LadderDifference& difference : result.ladderDifferences) byCause[difference.cause].push_back(&difference);
    std::size_t shown = 0;
    // Round 0 takes the first sample of each cause, round 1 the second. With three of cause A, one
    // of cause B and samples at 3, it prints A, B, A. With samples at 0 only the counts above are
    // printed.
    for (std::size_t round = 0; shown < samples; ++round) {
        bool any = false;
        for (const auto& [cause, differences] : byCause) {
            if (round >= differences.size() || shown >= samples) continue;
            const LadderDifference& d = *differences[round];
            std::printf("\n%s\nchain %s: ours %s, GNU Go's \"%s\", referee's %s\n%s\n", cause.c_str(), d.chain.c_str(),
                        d.ours.c_str(), d.theirs.c_str(), d.referee.c_str(), d.diagram.c_str());
            ++shown;
            any = true;
        }
        // A round that printed nothing means all differences have been shown, though fewer than
        // asked for.
        if (!any) break;
    }
}

} // namespace

int main(int argc, char** argv)
{
    long long size = 0;
    long long games = 0;
    long long seed = 0;
    long long samples = 0;
    if ((argc != 4 && argc != 5) || !number(argv[1], 2, 19, size) || !number(argv[2], 1, 100000, games) ||
        !number(argv[3], 0, 0x7FFFFFFFFFFFFFFF, seed) || (argc == 5 && !number(argv[4], 0, 100000, samples))) {
        std::fprintf(stderr, "usage: go_crosscheck SIZE GAMES SEED [SAMPLES] (SIZE 2 to 19, GAMES at least 1; SAMPLES "
                             "differing ladders are shown, with the count of each cause)\n");
        return 2;
    }
    // Tested before the run so that a machine without GNU Go reports a skip with status 0;
    // goCrosscheck itself would throw.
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
        if (argc == 5) printLadderDifferences(result, static_cast<std::size_t>(samples));
    } catch (const kavo::KavoError& error) {
        std::fprintf(stderr, "go_crosscheck: %s\n", error.describe().c_str());
        return 1;
    }
    return 0;
}

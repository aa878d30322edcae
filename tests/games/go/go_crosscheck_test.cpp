// Our go rules agree with GNU Go's on a few seeded random games per board size (skipped without gnugo).
#include "go_crosscheck.h"
#include "gtp_peer.h"

#include <gtest/gtest.h>

using namespace kavo::go;

namespace {

TEST(GoCrosscheck, RulesAgreeWithGnuGo)
{
    if (!GtpPeer::find(kGnuGo)) GTEST_SKIP() << "gnugo is not installed";
    // A few games per size keep the run short; tools/go_crosscheck plays longer runs.
    for (const auto& [size, games] : {std::pair{9, 3}, std::pair{13, 2}, std::pair{19, 1}}) {
        const GoCrosscheckResult result = goCrosscheck(size, games, 20);
        EXPECT_EQ(result.mismatch, "") << size << " lines";
        EXPECT_EQ(result.games, games);
        EXPECT_GT(result.moves, games * size * size / 2);
        // The referee reads every capture of a ladder to its end; our reader must read the same.
        EXPECT_EQ(result.ladderRefereeAgreements, result.ladderChecks) << size << " lines";
    }
}

} // namespace

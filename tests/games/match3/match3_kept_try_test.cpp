// The kept try of the online challenge read back: the moves and the stop as written, and anything else
// (including numbers no cell index can be) unreadable rather than cast.
#include "games/match3/match3_kept_try.h"

#include <gtest/gtest.h>

namespace kavo::match3 {
namespace {

TEST(Match3KeptTry, ReadsWhatItWrites)
{
    const std::vector<Match3Move> moves{{0, 1}, {9, 17}};
    const QString text = QString::fromUtf8(dumpJson(Json{{"moves", match3MovesJson(moves)}, {"stopped", true}}));
    const auto kept = match3KeptTry(text);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->first, moves);
    EXPECT_TRUE(kept->second);
    const auto running = match3KeptTry(QStringLiteral(R"({"moves":[]})"));
    ASSERT_TRUE(running);
    EXPECT_TRUE(running->first.empty());
    EXPECT_FALSE(running->second);
}

TEST(Match3KeptTry, AnythingElseIsUnreadable)
{
    for (const char* text : {"", "[]", R"({"stopped":true})", R"({"moves":3})", R"({"moves":[[1]]})",
                             R"({"moves":[[1,"2"]]})", R"({"moves":[[1,1e300]]})", R"({"moves":[[-3e9,1]]})",
                             R"({"moves":[[2147483648,1]]})"})
        EXPECT_FALSE(match3KeptTry(QString::fromLatin1(text))) << text;
}

} // namespace
} // namespace kavo::match3

// Notation words split on the six ASCII whitespace characters and never yield empty words.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "games/core/notation_words.h"

namespace kavo::games {
namespace {

TEST(NotationWordsTest, SplitsOnEveryKindAndRunOfWhitespace)
{
    using W = std::vector<std::string_view>;
    EXPECT_EQ(splitWords(""), W{});
    EXPECT_EQ(splitWords(" \t\n\r\f\v"), W{});
    EXPECT_EQ(splitWords("e2e4"), W{"e2e4"});
    EXPECT_EQ(splitWords("  rnbqkbnr/8 w\t- \n 0\v1  "), (W{"rnbqkbnr/8", "w", "-", "0", "1"}));
}

TEST(NotationWordsTest, OtherBytesAreNotSpace)
{
    // Non-breaking space and NUL belong to words: the notations are ASCII and the caller rejects them.
    using W = std::vector<std::string_view>;
    const std::string_view text("a\xc2\xa0" "b\0c d", 8);
    EXPECT_EQ(splitWords(text), (W{std::string_view("a\xc2\xa0" "b\0c", 6), "d"}));
}

} // namespace
} // namespace kavo::games

// The showcase picture cache: its entry and byte budgets, recency and the session it belongs to.
#include "social/showcase_presentation.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Fills the cache through remember(), which uses session "s1" unless told otherwise, and reads
// back the ids, the byte sum and the session. The ids come least recently used first, so their
// order shows what would be evicted next.
constexpr qint64 MiB = 1024 * 1024;

class ShowcaseOriginalCache : public ::testing::Test {
protected:
    static QByteArray bytes(qint64 size) { return QByteArray(qsizetype(size), 'x'); }
    void remember(const QString& id, qint64 size, const std::optional<QString>& session = QStringLiteral("s1"))
    {
        // The last argument is the encoded length, four characters for three bytes: 3000 bytes
        // give 4000. The byte budget counts the raw bytes instead.
        cache.remember(session, id, bytes(size), size * 4 / 3);
    }
    kavo::ShowcaseOriginalCache cache;
};

TEST_F(ShowcaseOriginalCache, TheSeventhPictureEvictsTheLeastRecentlyUsed)
{
    for (int n = 1; n <= 6; ++n) remember(QStringLiteral("p%1").arg(n), 1000);
    // The lookup itself counts as use: p1 moves to the recent end, so p7 pushes out p2.
    ASSERT_TRUE(cache.lookup(QStringLiteral("s1"), QStringLiteral("p1")));
    remember(QStringLiteral("p7"), 1000);
    EXPECT_EQ(cache.ids(), (QStringList{"p3", "p4", "p5", "p6", "p1", "p7"}));
    EXPECT_EQ(cache.byteCount(), 6000);
}

TEST_F(ShowcaseOriginalCache, TheByteBudgetEvictsTheOldest)
{
    remember(QStringLiteral("a"), 5 * MiB);
    remember(QStringLiteral("b"), 5 * MiB);
    // 5 + 5 + 3 = 13 MiB is over the budget; dropping "a" alone leaves 8 MiB.
    remember(QStringLiteral("c"), 3 * MiB);
    EXPECT_EQ(cache.ids(), (QStringList{"b", "c"}));
    EXPECT_EQ(cache.byteCount(), 8 * MiB);
}

TEST_F(ShowcaseOriginalCache, TheSameIdTwiceIsOneEntry)
{
    remember(QStringLiteral("a"), 1000);
    // The new bytes replace the old ones in the sum, giving 3000 and not 4000.
    remember(QStringLiteral("a"), 3000);
    EXPECT_EQ(cache.size(), 1);
    EXPECT_EQ(cache.byteCount(), 3000);
    EXPECT_EQ(cache.lookup(QStringLiteral("s1"), QStringLiteral("a"))->encodedLength, 4000);
}

TEST_F(ShowcaseOriginalCache, APictureOverTheBudgetIsNotKeptAndEvictsNothing)
{
    remember(QStringLiteral("a"), 2 * MiB);
    // Too large even for an empty cache, so it has to be turned away before anything is evicted
    // for it.
    remember(QStringLiteral("b"), 13 * MiB);
    EXPECT_EQ(cache.ids(), (QStringList{"a"}));
    EXPECT_EQ(cache.byteCount(), 2 * MiB);
}

TEST_F(ShowcaseOriginalCache, AnotherSessionFindsNothingAndItsRememberEmptiesTheCache)
{
    remember(QStringLiteral("a"), 1000);
    remember(QStringLiteral("b"), 1000);
    EXPECT_FALSE(cache.lookup(QStringLiteral("s2"), QStringLiteral("a")));
    EXPECT_FALSE(cache.lookup(std::nullopt, QStringLiteral("a")));
    EXPECT_EQ(cache.size(), 2);
    // Without a session nothing is stored, and the entries of "s1" stay.
    remember(QStringLiteral("c"), 1000, std::nullopt);
    EXPECT_EQ(cache.size(), 2);

    // A different session clears "a" and "b" before "c" goes in.
    remember(QStringLiteral("c"), 1000, QStringLiteral("s2"));
    EXPECT_EQ(cache.ids(), (QStringList{"c"}));
    EXPECT_EQ(cache.session(), QStringLiteral("s2"));
    cache.clear();
    EXPECT_EQ(cache.size(), 0);
    EXPECT_FALSE(cache.session());
}

} // namespace
} // namespace kavo::test

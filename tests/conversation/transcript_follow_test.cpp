// Where the reader stands in a reversed transcript: away beyond 96 px from the newest end, and near the
// oldest end where earlier history pages in by itself, over a transcript of plain rows.
#include "tests/conversation/transcript_fixture.h"

#include "conversation/transcript_follow.h"
#include "conversation/verad_entrance_tracker.h"

namespace kavo::test {
namespace {

class TranscriptFollowTest : public TranscriptTest {
protected:
    void SetUp() override { makeRows(std::vector<int>(100, 40)); }
    void scrollTo(double offset, bool mayPageEarlier = true)
    {
        view->jumpTo(offset);
        follow.scrolled(*view, offset, mayPageEarlier);
    }
    VeradEntranceTracker entrance;
    int changes = 0;
    int earlier = 0;
    TranscriptFollow follow{entrance, [this] { ++changes; }, [this] { ++earlier; }};
};

TEST_F(TranscriptFollowTest, TheReaderIsAwayBeyond96PixelsFromTheNewestEnd)
{
    ASSERT_TRUE(view->hasScrollPosition());
    const double newest = view->minExtent();
    scrollTo(newest + TranscriptFollow::awayDistance);
    EXPECT_FALSE(follow.away());
    // At the newest end each scroll tells the page (the unseen count was cleared).
    EXPECT_EQ(changes, 1);
    scrollTo(newest + TranscriptFollow::awayDistance + 1);
    EXPECT_TRUE(follow.away());
    EXPECT_EQ(changes, 2);
    // Farther away nothing changes.
    scrollTo(newest + 400);
    EXPECT_EQ(changes, 2);
    scrollTo(newest);
    EXPECT_FALSE(follow.away());
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(earlier, 0);
}

TEST_F(TranscriptFollowTest, EarlierHistoryPagesInWithin256PixelsOfTheOldestEndOnlyWhenThePageMay)
{
    const double oldest = view->maxExtent();
    ASSERT_GT(oldest, 2 * TranscriptFollow::earlierDistance);
    scrollTo(oldest - TranscriptFollow::earlierDistance);
    EXPECT_EQ(earlier, 0);
    scrollTo(oldest - TranscriptFollow::earlierDistance + 1);
    EXPECT_EQ(earlier, 1);
    scrollTo(oldest, false);
    EXPECT_EQ(earlier, 1);
    scrollTo(oldest);
    EXPECT_EQ(earlier, 2);
}

TEST_F(TranscriptFollowTest, AShortTranscriptNeverPagesEarlierByScrolling)
{
    makeRows(std::vector<int>(22, 40));
    const double oldest = view->maxExtent();
    ASSERT_LE(oldest, TranscriptFollow::earlierDistance + TranscriptFollow::awayDistance);
    // Within 96 px of the newest end, however near the oldest end.
    scrollTo(std::min(oldest, TranscriptFollow::awayDistance));
    EXPECT_EQ(earlier, 0);
}

} // namespace
} // namespace kavo::test

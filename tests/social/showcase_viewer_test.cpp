// The showcase tiles and viewer: full-size pictures fetched once through the cache, the tile's size limit,
// the viewer's retry, zoom and pan, and the cache emptied by a lock.
#include "tests/social/showcase_page_fixture.h"

#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Opens a contact's showcase page and follows one picture, p1, from tile to viewer, counting the
// fetches and looking into the cache between them. Inside the tests the plain name means this
// fixture, so the real page is written kavo::ShowcaseViewer.
class ShowcaseViewer : public ShowcasePageFixture {
protected:
    void SetUp() override
    {
        ShowcasePageFixture::SetUp();
        registerShowcaseCaches(*state, window.get());
        // Gives p1 a thumbnail but no full-size picture. A test that wants the fetch to succeed
        // has to fill showcase.images before opening the page, and the retry test relies on the
        // gap.
        showcase.showcases[QStringLiteral("a")] =
            FakeShowcaseRoutes::answer(Json::array({FakeShowcaseRoutes::item(QStringLiteral("p1"), picture(0xFF00AA00))}), 1);
    }
    // The base64 text of a picture padded with trailing bytes to a text of at least the length.
    static QString fullText(qsizetype atLeast)
    {
        QByteArray bytes = picture(0xFFAA0000, QSize(64, 48));
        // Base64 turns three bytes into four characters, so the length is rounded up to whole
        // groups of four. For 101 this gives 26 groups, 78 bytes and a text of 104 characters.
        const qsizetype wanted = (atLeast + 3) / 4 * 3;
        bytes.append(QByteArray(wanted - bytes.size(), '\0'));
        return QString::fromLatin1(bytes.toBase64());
    }
    ShowcaseFeedImage* tile(const QString& id) { return find<ShowcaseFeedImage>(QStringLiteral("showcase-image-") + id); }
    // Opens the viewer by keyboard, with focus on the tile and Return. The result is null if the
    // tile is missing or another page is on top, so callers assert it before use.
    kavo::ShowcaseViewer* openViewerFrom(const QString& id)
    {
        ShowcaseFeedImage* from = tile(id);
        if (!from) return nullptr;
        from->setFocus();
        QTest::keyClick(from, Qt::Key_Return);
        settle();
        return qobject_cast<kavo::ShowcaseViewer*>(navigator->currentPage());
    }
};

TEST_F(ShowcaseViewer, ATileFetchesItsPictureOnceAndTheViewerTakesItFromTheCache)
{
    showcase.images[QStringLiteral("p1")] = QString::fromLatin1(picture(0xFFAA0000, QSize(64, 48)).toBase64());
    openPage(QStringLiteral("a"));
    // The tile is looked up on every turn and tested for null first, since it need not exist yet
    // when the waiting begins.
    ASSERT_TRUE(pumpUntil([&] { return tile(QStringLiteral("p1")) && tile(QStringLiteral("p1"))->showsFullSize(); }));
    EXPECT_EQ(showcaseOriginals(*state).ids(), QStringList{"p1"});

    kavo::ShowcaseViewer* viewer = openViewerFrom(QStringLiteral("p1"));
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->hasPicture());
    // Still one fetch, the tile's own, after the viewer has its picture.
    EXPECT_EQ(showcase.photoGets(QStringLiteral("p1")), 1);
    // Esc goes back to the list.
    QTest::keyClick(viewer, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(qobject_cast<kavo::ProfileShowcasePage*>(navigator->currentPage()));
}

TEST_F(ShowcaseViewer, APictureOverTheTileLimitStaysAThumbnailButOpensInTheViewer)
{
    const QString text = fullText(ShowcaseFeedImage::kTileTextLimit + 1);
    ASSERT_GT(text.size(), ShowcaseFeedImage::kTileTextLimit);
    showcase.images[QStringLiteral("p1")] = text;
    openPage(QStringLiteral("a"));
    // Waits for the request and not for a full-size tile, which would never come here.
    ASSERT_TRUE(pumpUntil([&] { return showcase.photoGets(QStringLiteral("p1")) == 1; }));
    settle();
    EXPECT_FALSE(tile(QStringLiteral("p1"))->showsFullSize());
    // The tile fetched the text but did not store it, so the viewer below has to fetch for itself.
    EXPECT_EQ(showcaseOriginals(*state).size(), 0);

    kavo::ShowcaseViewer* viewer = openViewerFrom(QStringLiteral("p1"));
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(pumpUntil([&] { return viewer->hasPicture(); }));
    // The viewer's copy is in the cache under the session token and the picture's id, and it keeps
    // the length of the base64 text, not of the decoded bytes.
    EXPECT_EQ(showcaseOriginals(*state).lookup(state->session().token, QStringLiteral("p1"))->encodedLength, text.size());
    navigator->pop();
    settle();

    // A new tile does not take the viewer's copy.
    navigator->pop();
    settle();
    openPage(QStringLiteral("a"));
    settle();
    EXPECT_FALSE(tile(QStringLiteral("p1"))->showsFullSize());
}

TEST_F(ShowcaseViewer, AFailedLoadOffersARetry)
{
    openPage(QStringLiteral("a"));
    kavo::ShowcaseViewer* viewer = openViewerFrom(QStringLiteral("p1"));
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(pumpUntil([&] { return viewer->failed(); }));
    settle();
    auto* retry = viewer->findChild<QAbstractButton*>(QStringLiteral("showcase-viewer-retry"));
    ASSERT_TRUE(retry && retry->isVisible());
    EXPECT_EQ(retry->toolTip(), QStringLiteral("Retry sending"));

    // The picture has to be on the server before the click, or the retry would fail like the first
    // load.
    showcase.images[QStringLiteral("p1")] = QString::fromLatin1(picture().toBase64());
    retry->click();
    ASSERT_TRUE(pumpUntil([&] { return viewer->hasPicture(); }));
    EXPECT_FALSE(viewer->failed());
    EXPECT_FALSE(retry->isVisible());
}

TEST_F(ShowcaseViewer, KeysZoomBetweenOneAndFourTimesAndPanAZoomedPicture)
{
    showcase.images[QStringLiteral("p1")] = QString::fromLatin1(picture(0xFFAA0000, QSize(400, 300)).toBase64());
    openPage(QStringLiteral("a"));
    kavo::ShowcaseViewer* viewer = openViewerFrom(QStringLiteral("p1"));
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(pumpUntil([&] { return viewer->hasPicture(); }));
    QTest::keyClick(viewer, Qt::Key_Left);
    EXPECT_EQ(viewer->pan(), QPointF()) << "a picture that fits does not move";
    // More presses than needed, so the limit of 4 is tested without depending on the size of a
    // step.
    for (int i = 0; i < 10; ++i) QTest::keyClick(viewer, Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(viewer->zoom(), 4);
    QTest::keyClick(viewer, Qt::Key_Left);
    // Left moves the view to the left, which pushes the picture to the right: x grows.
    EXPECT_GT(viewer->pan().x(), 0);
    for (int i = 0; i < 10; ++i) QTest::keyClick(viewer, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(viewer->zoom(), 1);
    // Back at 1 the pan is zero again; otherwise a picture that fits would stay shifted with no
    // key to move it back.
    EXPECT_EQ(viewer->pan(), QPointF());
}

TEST_F(ShowcaseViewer, ALockEmptiesTheCacheAndTheTilesFetchAgain)
{
    showcase.images[QStringLiteral("p1")] = QString::fromLatin1(picture(0xFFAA0000, QSize(64, 48)).toBase64());
    openPage(QStringLiteral("a"));
    ASSERT_TRUE(pumpUntil([&] { return showcaseOriginals(*state).size() == 1; }));
    setLocked(true);
    // Checked right after the lock, with no waiting: the pictures must not outlive it.
    EXPECT_EQ(showcaseOriginals(*state).size(), 0);
    setLocked(false);
    // The second fetch comes from the tile still on the page, as the test opens nothing after the
    // unlock.
    ASSERT_TRUE(pumpUntil([&] { return showcase.photoGets(QStringLiteral("p1")) == 2; }));
    EXPECT_TRUE(pumpUntil([&] { return tile(QStringLiteral("p1")) && tile(QStringLiteral("p1"))->showsFullSize(); }));
}

} // namespace
} // namespace kavo::test

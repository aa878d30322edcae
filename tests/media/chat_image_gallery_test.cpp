// The gallery over 200 pictures in a seeded store: the window of at most 64 read 16 at a time around the
// current picture, pending pictures never read, a single picture without paging until a read brings a
// second, the read-once mark only once and only in front, the deadline dropping a picture, window changes
// waiting for a swipe or zoom, the ways a page turns (and a mouse drag that never turns one), the touch
// drag giving way to a zoomed picture's pan, the retry, and what closes the gallery.
#include "tests/media/gallery_fixture.h"

#include "verad/verad_overlay_host.h"

#include <QAccessible>
#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QAccessibleActionInterface>
#include <QFile>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

TEST_F(GalleryTest, ItPagesThroughTheConversationInAWindowOfAtMost64ReadSixteenAtATime)
{
    seed();
    // A picture still being sent lies among them; neighbour reads never bring it.
    ChatMessage pending = pictureMessage(150);
    pending.id = QStringLiteral("pending-m1");
    pending.status = QStringLiteral("sending");
    pending.mediaPreviewPath = picture;
    runSync(store->messages().saveMessage(pending));

    ChatImageGallery& gallery = open(pictureMessage(100), picture);
    ASSERT_TRUE(settleUntil([&] { return gallery.window().size() == 33u && !gallery.loading(); }));
    EXPECT_EQ(windowIds(gallery).front(), id(84));
    EXPECT_EQ(windowIds(gallery).back(), id(116));
    EXPECT_EQ(gallery.currentIndex(), 16);
    EXPECT_TRUE(gallery.canTurnPages());

    // Forty pages on with the arrow key: the window slides along, never over 64, in order, never pending.
    for (int step = 1; step <= 40; ++step) {
        QTest::keyClick(&gallery, Qt::Key_Right);
        gallery.settle();
        settle();
        ASSERT_TRUE(settleUntil([&] { return !gallery.loading(); }));
        ASSERT_EQ(gallery.currentId(), id(100 + step));
        ASSERT_LE(gallery.window().size(), std::size_t(ChatImageGallery::windowLimit));
        const QStringList ids = windowIds(gallery);
        ASSERT_FALSE(ids.contains(QStringLiteral("pending-m1")));
        QStringList sorted = ids;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(ids, sorted);
    }
    EXPECT_EQ(gallery.window().size(), std::size_t(ChatImageGallery::windowLimit));
    // Reads run only near the window's ends: far fewer than one per page.
    EXPECT_LE(reads, 8);
    // Only the current picture and its two neighbours keep a presentation.
    EXPECT_LE(gallery.presentationIds().size(), 3);
}

TEST_F(GalleryTest, ASinglePictureHasNoPagingUntilANeighbourReadBringsASecond)
{
    runSync(store->messages().saveMessage(pictureMessage(10)));
    holdReads = true;
    ChatImageGallery& gallery = open(pictureMessage(10), picture);
    EXPECT_FALSE(gallery.canTurnPages());
    EXPECT_TRUE(gallery.pageTurnActions().isEmpty());
    EXPECT_FALSE(gallery.nextButton()->isVisibleTo(&gallery));
    QTest::keyClick(&gallery, Qt::Key_Right);
    gallery.settle();
    EXPECT_EQ(gallery.currentId(), id(10));

    // A second picture arrives while the read is under way.
    runSync(store->messages().saveMessage(pictureMessage(11)));
    readGate.open();
    ASSERT_TRUE(settleUntil([&] { return gallery.window().size() == 2u; }));
    EXPECT_TRUE(gallery.canTurnPages());
    EXPECT_EQ(gallery.pageTurnActions().size(), 2);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&gallery);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    EXPECT_TRUE(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::scrollLeftAction()));
    accessible->actionInterface()->doAction(QAccessibleActionInterface::scrollLeftAction());
    gallery.settle();
    settle();
    EXPECT_EQ(gallery.currentId(), id(11));
    EXPECT_EQ(gallery.accessibleName(), QStringLiteral("Picture 2 of 2"));
}

TEST_F(GalleryTest, APictureBeingSentShowsItsPreviewWithoutAskingForTheFile)
{
    seed(20);
    const QString preview = writePicture(QStringLiteral("preview.png"));
    ChatMessage sending = pictureMessage(30);
    sending.id = QStringLiteral("pending-m2");
    sending.status = QStringLiteral("sending");
    sending.mediaPreviewPath = preview;
    ChatImageGallery& gallery = open(sending, preview);
    ASSERT_NE(shownPicture(gallery), nullptr);
    EXPECT_EQ(gallery.currentPage()->path(), std::optional<QString>(preview));
    EXPECT_FALSE(ensured.contains(QStringLiteral("pending-m2")));
}

TEST_F(GalleryTest, AReadOncePictureIsMarkedOnceAndOnlyWhenDecodedAndInFront)
{
    seed(40, {20, 21});
    // Opened under a dialog: decoded, but not marked.
    makeWindow();
    auto* dialog = new VeradOverlay();
    VeradOverlayHost* host = VeradOverlayHost::of(window.get());
    auto dialogResult = host->open(dialog);
    ChatImageGallery& gallery = open(pictureMessage(20, true), picture);
    ASSERT_NE(shownPicture(gallery), nullptr);
    settle();
    EXPECT_FALSE(marked.contains(id(20)));

    // Its neighbour is built and prepared beside it, but is not marked either.
    ASSERT_TRUE(settleUntil([&] { return gallery.window().size() > 1u; }));
    ASSERT_TRUE(settleUntil([&] { return gallery.page(id(21)) && gallery.page(id(21))->path().has_value(); }));

    // The dialog goes: the current picture is marked, once.
    dialog->dismiss();
    ASSERT_TRUE(settleUntil([&] { return marked.contains(id(20)); }));
    EXPECT_FALSE(marked.contains(id(21)));
    EXPECT_TRUE(gallery.readStartedIds().contains(id(20)));

    // A window change rebuilds its page; it is not marked again.
    const std::uint64_t generation = gallery.windowGeneration();
    invalidated.insert(id(5));
    state->notifyFeatureChange(StateSlice::messages);
    ASSERT_TRUE(settleUntil([&] { return gallery.windowGeneration() > generation; }));
    ASSERT_NE(shownPicture(gallery), nullptr);
    settle();
    EXPECT_EQ(marked.count(id(20)), 1);

    // Turned to, the neighbour is marked.
    turnAndSettle(gallery, 1);
    ASSERT_TRUE(settleUntil([&] { return marked.contains(id(21)); }));
    EXPECT_EQ(marked.count(id(21)), 1);
}

TEST_F(GalleryTest, ADeadlineDropsThePictureAndThePageAtItsPlaceBecomesCurrent)
{
    seed(30, {15});
    ChatImageGallery& gallery = open(pictureMessage(15, true), picture);
    ASSERT_TRUE(settleUntil([&] { return marked.contains(id(15)) && !gallery.loading(); }));
    const int index = gallery.currentIndex();
    ASSERT_TRUE(deadlines.count(id(15)));
    clock.advance(std::chrono::seconds(7));
    ASSERT_TRUE(settleUntil([&] { return !windowIds(gallery).contains(id(15)); }));
    EXPECT_EQ(gallery.currentIndex(), index);
    EXPECT_EQ(gallery.currentId(), id(16));
    EXPECT_TRUE(galleryOpen());
}

TEST_F(GalleryTest, TheOnlyPictureExpiringClosesTheGallery)
{
    runSync(store->messages().saveMessage(pictureMessage(3, true)));
    ChatImageGallery& gallery = open(pictureMessage(3, true), picture);
    ASSERT_TRUE(settleUntil([&] { return marked.contains(id(3)); }));
    ASSERT_TRUE(galleryOpen());
    clock.advance(std::chrono::seconds(8));
    ASSERT_TRUE(settleUntil([&] { return !galleryOpen(); }));
    (void)gallery;
}

TEST_F(GalleryTest, AWindowChangeWaitsForTheZoomToEndUnlessAShownPictureWentAway)
{
    seed(60);
    holdReads = true;
    ChatImageGallery& gallery = open(pictureMessage(30), picture);
    BudgetedChatImage* image = shownPicture(gallery);
    ASSERT_NE(image, nullptr);
    image->setMatrix(QTransform(2, 0, 0, 2, -240, -360));
    ASSERT_TRUE(gallery.zoomed());
    readGate.open();
    ASSERT_TRUE(settleUntil([&] { return gallery.hasPendingWindow(); }));
    EXPECT_EQ(gallery.window().size(), 1u);

    // Back to fit: the waiting window takes over after the frame.
    image->setMatrix(QTransform());
    ASSERT_TRUE(settleUntil([&] { return gallery.window().size() == 33u; }));
    EXPECT_FALSE(gallery.hasPendingWindow());

    // Zoomed again, a neighbour in the window is withdrawn: the change applies at once.
    image = shownPicture(gallery);
    ASSERT_NE(image, nullptr);
    image->setMatrix(QTransform(2, 0, 0, 2, -240, -360));
    ASSERT_TRUE(gallery.zoomed());
    invalidated.insert(id(29));
    state->notifyFeatureChange(StateSlice::messages);
    EXPECT_EQ(gallery.window().size(), 32u);
    EXPECT_FALSE(windowIds(gallery).contains(id(29)));
    EXPECT_EQ(gallery.currentId(), id(30));
}

TEST_F(GalleryTest, PagesTurnByKeysWheelButtonsAndScrollActionsButNeverByAMouseDrag)
{
    seed(40);
    struct Way {
        const char* name;
        std::function<void(ChatImageGallery&)> act;
        int turned;
    };
    const auto wheel = [](ChatImageGallery& gallery, int dy) {
        const QPointF at(gallery.width() / 2.0, gallery.height() / 2.0);
        QWheelEvent event(at, gallery.mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&gallery, &event);
    };
    const std::vector<Way> ways = {
        {"right arrow", [](ChatImageGallery& g) { QTest::keyClick(&g, Qt::Key_Right); }, 1},
        {"left arrow", [](ChatImageGallery& g) { QTest::keyClick(&g, Qt::Key_Left); }, -1},
        {"wheel down", [&](ChatImageGallery& g) { wheel(g, -120); }, 1},
        {"wheel up", [&](ChatImageGallery& g) { wheel(g, 120); }, -1},
        {"next button", [](ChatImageGallery& g) { static_cast<QAbstractButton*>(g.nextButton())->click(); }, 1},
        {"previous button", [](ChatImageGallery& g) { static_cast<QAbstractButton*>(g.previousButton())->click(); }, -1},
        {"scroll right action", [](ChatImageGallery& g) { g.doPageTurnAction(QAccessibleActionInterface::scrollRightAction()); }, -1},
        {"mouse drag", [](ChatImageGallery& g) {
             QWidget* target = g.currentPage()->image();
             const QPoint from(100, 360);
             QTest::mousePress(target, Qt::LeftButton, {}, from);
             for (int x = 120; x <= 420; x += 60) QTest::mouseMove(target, QPoint(x, 360));
             QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(420, 360));
         }, 0},
    };
    ChatImageGallery& gallery = open(pictureMessage(20), picture);
    ASSERT_TRUE(settleUntil([&] { return gallery.window().size() > 30u && !gallery.loading(); }));
    ASSERT_NE(shownPicture(gallery), nullptr);
    for (const Way& way : ways) {
        const int before = gallery.currentIndex();
        way.act(gallery);
        gallery.settle();
        settle();
        EXPECT_EQ(gallery.currentIndex(), before + way.turned) << way.name;
        ASSERT_TRUE(settleUntil([&] { return !gallery.loading(); }));
    }

    // While zoomed, the wheel leaves the pages alone.
    BudgetedChatImage* image = shownPicture(gallery);
    ASSERT_NE(image, nullptr);
    image->setMatrix(QTransform(2, 0, 0, 2, -240, -360));
    const int before = gallery.currentIndex();
    wheel(gallery, -120);
    gallery.settle();
    EXPECT_EQ(gallery.currentIndex(), before);
}

TEST_F(GalleryTest, AZoomedPicturePansUnderADragUntilItsEdgeIsInViewThenTheDragTurnsThePage)
{
    seed(20);
    ChatImageGallery& gallery = open(pictureMessage(10), picture);
    ASSERT_TRUE(settleUntil([&] { return gallery.window().size() > 10u && !gallery.loading(); }));
    BudgetedChatImage* image = shownPicture(gallery);
    ASSERT_NE(image, nullptr);
    // The test owns the device it made; it leaves the registry with it.
    const std::unique_ptr<QPointingDevice> finger(QTest::createTouchDevice());
    const auto drag = [&](int fromX, int toX) {
        QTest::touchEvent(&gallery, finger.get()).press(0, QPoint(fromX, 360), &gallery);
        for (int x = fromX; x != toX; x += (toX > fromX ? 20 : -20))
            QTest::touchEvent(&gallery, finger.get()).move(0, QPoint(x, 360), &gallery);
        QTest::touchEvent(&gallery, finger.get()).move(0, QPoint(toX, 360), &gallery);
        QTest::touchEvent(&gallery, finger.get()).release(0, QPoint(toX, 360), &gallery);
        gallery.settle();
        settle();
    };

    // Zoomed in the middle, away from its left edge: a drag to the right pans the picture.
    image->setMatrix(QTransform(2, 0, 0, 2, -240, -360));
    ASSERT_FALSE(gallery.currentEdges().left);
    const QString current = gallery.currentId();
    drag(100, 200);
    EXPECT_EQ(gallery.currentId(), current);
    EXPECT_GT(image->matrix().dx(), -240);

    // Panned until its left edge is in view: the next drag to the right turns back a page.
    drag(100, 400);
    ASSERT_TRUE(gallery.currentEdges().left);
    EXPECT_EQ(gallery.currentId(), current);
    drag(60, 420);
    EXPECT_EQ(gallery.currentId(), id(9));
}

TEST_F(GalleryTest, AFailedPageOffersTapToRetryAndTheRetryShowsThePicture)
{
    seed(5);
    failing.insert(id(2));
    // Opened on a file that went meanwhile: the picture cannot be decoded.
    ChatImageGallery& gallery = open(pictureMessage(2), folder.filePath(QStringLiteral("gone.png")));
    // The neighbours' read rebuilds the pages when it lands: the button is taken from the page that stays.
    ASSERT_TRUE(settleUntil([&] {
        return !gallery.loading() && gallery.window().size() == 5u && gallery.currentPage()->failed();
    }));
    auto* retry = qobject_cast<QAbstractButton*>(gallery.currentPage()->retryButton());
    ASSERT_NE(retry, nullptr);
    EXPECT_TRUE(retry->isVisible());
    EXPECT_EQ(retry->accessibleName(), QStringLiteral("Tap to retry"));
    // The retry forgets the missing file and asks for it again: still unavailable.
    retry->click();
    ASSERT_TRUE(settleUntil([&] { return gallery.currentPage()->failed(); }));
    EXPECT_TRUE(ensured.contains(id(2)));
    failing.clear();
    retry->click();
    ASSERT_NE(shownPicture(gallery), nullptr);
    EXPECT_FALSE(gallery.currentPage()->failed());
    EXPECT_FALSE(retry->isVisible());
}

TEST_F(GalleryTest, LockSessionBackgroundAndWipeCloseTheGallery)
{
    seed(10);
    struct Change {
        const char* name;
        std::function<void(AppState&)> apply;
    };
    const std::vector<Change> changes = {
        {"lock", [](AppState& s) { s.lockGeneration().advance(); s.notifyFeatureChange(StateSlice::lock); }},
        {"session switch", [](AppState& s) { s.session().token = QStringLiteral("other"); s.notifyFeatureChange(StateSlice::session); }},
        {"background", [](AppState& s) { s.lock().foreground = false; s.notifyFeatureChange(StateSlice::lock); }},
        {"wipe", [](AppState& s) { s.sessionGeneration().advance(); s.notifyFeatureChange(allStateSlices); }},
    };
    for (const Change& change : changes) {
        ChatImageGallery& gallery = open(pictureMessage(4), picture);
        ASSERT_TRUE(galleryOpen()) << change.name;
        change.apply(*state);
        EXPECT_FALSE(gallery.available()) << change.name;
        EXPECT_TRUE(settleUntil([&] { return !galleryOpen(); })) << change.name;
        // Back as it was for the next one.
        state->session().token = QStringLiteral("token");
        state->lock().foreground = true;
    }
}

TEST_F(GalleryTest, EscClosesTheGalleryAndTheCloseButtonIsNamed)
{
    seed(3);
    ChatImageGallery& gallery = open(pictureMessage(1), picture);
    EXPECT_EQ(gallery.closeButton()->accessibleName(), QStringLiteral("Close"));
    EXPECT_EQ(gallery.nextButton()->accessibleName(), QStringLiteral("Next picture"));
    gallery.setFocus();
    QTest::keyClick(&gallery, Qt::Key_Escape);
    navigator->finishTransition();
    EXPECT_TRUE(settleUntil([&] { return !galleryOpen(); }));
}

TEST_F(GalleryTest, ARightClickOnTheCurrentPictureOpensItsSaveMenu)
{
    seed(5);
    ChatImageGallery& gallery = open(pictureMessage(2), picture);
    BudgetedChatImage* image = shownPicture(gallery);
    ASSERT_NE(image, nullptr);
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(50, 50), image->mapToGlobal(QPoint(50, 50)));
    QCoreApplication::sendEvent(image, &click);
    EXPECT_EQ(saveMenus, QStringList{id(2)});
}

TEST_F(GalleryTest, TwoGalleriesHoldOneFileAndItsDeferredDeletionWaitsForTheSecondToClose)
{
    seed(3);
    const QString shared = writePicture(QStringLiteral("shared.png"));
    ChatImageGallery& first = open(pictureMessage(1), shared);
    ChatImageGallery& second = open(pictureMessage(1), shared);
    media::ChatGallerySources& sources = media::ChatGallerySources::of(*state);
    EXPECT_EQ(sources.holds(shared), 2);
    EXPECT_TRUE(sources.gallerySourceHeld(shared));
    EXPECT_TRUE(sources.deferGallerySourceDeletion(shared));

    // A removed route's page goes at the next turn of the event loop.
    const auto removed = [&](const QString& route) {
        navigator->remove(route);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    removed(second.routeName());
    EXPECT_EQ(sources.holds(shared), 1);
    EXPECT_TRUE(QFile::exists(shared));
    removed(first.routeName());
    EXPECT_EQ(sources.holds(shared), 0);
    EXPECT_FALSE(sources.deletionDeferred(shared));
    EXPECT_TRUE(pumpUntil([&] { return !QFile::exists(shared); }));
    // A path nobody holds is the caller's to delete.
    EXPECT_FALSE(sources.deferGallerySourceDeletion(picture));
    sources.releaseGallerySource(picture);
    EXPECT_TRUE(QFile::exists(picture));
}

TEST_F(GalleryTest, OnlyPictureMessagesThatMayStillBeSeenBelong)
{
    struct Case {
        const char* name;
        std::function<void(ChatMessage&)> change;
        bool visible;
    };
    const std::vector<Case> cases = {
        {"a received picture", [](ChatMessage&) {}, true},
        {"a video", [](ChatMessage& m) { m.kind = MessageKind::video; }, false},
        {"a picture without media", [](ChatMessage& m) { m.media.reset(); }, false},
        {"recalled", [](ChatMessage& m) { m.status = QStringLiteral("recalled"); }, false},
        {"withdrawn", [this](ChatMessage& m) { invalidated.insert(m.id); }, false},
        {"past its deadline", [this](ChatMessage& m) { deadlines[m.id] = clock.now(); }, false},
        {"before its deadline", [this](ChatMessage& m) { deadlines[m.id] = clock.now().plusMicros(1); }, true},
        {"being sent with a preview", [](ChatMessage& m) {
             m.id = QStringLiteral("pending-x");
             m.status = QStringLiteral("sending");
             m.mediaPreviewPath = QStringLiteral("/tmp/preview.png");
         }, true},
        {"pending without a preview", [](ChatMessage& m) {
             m.id = QStringLiteral("pending-y");
             m.status = QStringLiteral("sending");
         }, false},
        {"read-once, unread for a day", [this](ChatMessage& m) {
             m.burnAfterRead = true;
             m.createdAt = clock.now().plusMicros(-25 * 3'600'000'000LL);
         }, false},
    };
    for (const Case& c : cases) {
        invalidated.clear();
        deadlines.clear();
        ChatMessage message = pictureMessage(1);
        c.change(message);
        EXPECT_EQ(galleryImageVisible(message, *services, clock.now()), c.visible) << c.name;
    }
}

TEST_F(GalleryTest, InEnergySavingOnlyTheCurrentPageReadsItsFile)
{
    seed(30);
    state->resources().conserveEnergy = true;
    ChatImageGallery& gallery = open(pictureMessage(15), picture);
    ASSERT_TRUE(settleUntil([&] { return gallery.window().size() > 20u && !gallery.loading(); }));
    ASSERT_NE(shownPicture(gallery), nullptr);
    EXPECT_EQ(gallery.page(id(14)), nullptr);
    EXPECT_EQ(gallery.page(id(16)), nullptr);
    EXPECT_TRUE(ensured.isEmpty());
    turnAndSettle(gallery, 1);
    EXPECT_EQ(gallery.page(id(15)), nullptr);
    EXPECT_EQ(ensured, QStringList{id(16)});
}

} // namespace
} // namespace kavo::test

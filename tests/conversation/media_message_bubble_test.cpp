// The media bubble: its layout aspect before any byte, the file card's detail line, loading once the
// transcript rests, the first painted frame starting a picture's countdown once (and only on the page in
// front), nothing decrypted while in the background, the own picture kept through its upload, taps while
// loading and after a failure, the viewers a tap opens, and a played video's countdown.
#include "conversation/chat_transcript_view.h"
#include "conversation/document_tile.h"
#include "conversation/media_message_bubble.h"
#include "conversation/message_bubble.h"
#include "conversation/verad_message_meta.h"
#include "conversation/verad_message_row.h"
#include "media/attachment_size.h"
#include "media/media_caches.h"
#include "platform/memory_secret_store.h"
#include "platform/preferences.h"
#include "session/app_state.h"
#include "tests/conversation/transcript_fixture.h"
#include "tests/support/gate.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"
#include "tests/support/virtual_clock.h"

#include <QImage>
#include <QPainter>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>

namespace kavo::test {
namespace {

// Runs real media bubbles against a fake media service, with viewers that only note what was
// opened. A test shows a bubble in a host widget, the bubble asks the fake for a path, and the
// test holds, fails or releases that load and pumps events until the bubble has settled.
// Countdowns and taps are then read back from the fake's lists. The last part puts the same
// bubbles into full message rows, in a transcript and in a plain column, and measures their
// geometry and pixels.
class RecordingViewers final : public MediaViewers {
public:
    void openGallery(QWidget*, const ChatMessage& message, const QString& path, double aspect) override
    {
        opened << QStringLiteral("gallery ") + message.id;
        galleryAspect = aspect;
        (void)path;
    }
    void openVideo(QWidget*, const ChatMessage& message, const QString&, std::int64_t durationMs,
                   PlaybackReport playback) override
    {
        opened << QStringLiteral("video ") + message.id;
        videoDuration = durationMs;
        report = std::move(playback);
    }
    void openDocument(QWidget*, const ChatMessage& message, const QString&) override
    {
        opened << QStringLiteral("document ") + message.id;
    }

    QStringList opened;
    double galleryAspect = 0;
    std::int64_t videoDuration = -1;
    PlaybackReport report;
};

// The media availability and the read state as the bubble sees them: loads the test can hold or fail.
struct FakeMedia {
    // A held load waits here. Once opened it lets later loads through as well, so a retry needs no
    // second opening even while hold stays true.
    Gate gate;
    bool hold = false;
    // Read only after the gate has let the load through, so a test can still change the outcome
    // while the load is held.
    bool fail = false;
    QString path;
    std::map<QString, QString> pathOf; // by message id, before the one path; an empty one fails
    // Counted on entry, before any waiting or failing, so a load that is still held already shows
    // as one.
    int ensures = 0;
    QStringList countdowns;
    std::vector<int> minimumSeconds;
    std::shared_ptr<RecordingViewers> viewers = std::make_shared<RecordingViewers>();

    // The callbacks capture this object, so it has to outlive every bubble that uses them. The
    // fixture declares its host after the media, which destroys the bubble first.
    std::shared_ptr<const MediaBubbleServices> services()
    {
        auto services = std::make_shared<MediaBubbleServices>();
        services->ensureMediaAvailable = [this](ChatMessage message) -> QCoro::Task<QString> {
            ++ensures;
            if (hold) co_await gate.wait();
            if (fail) throw StateError("Media is unavailable");
            const auto found = pathOf.find(message.id);
            if (found != pathOf.end() && found->second.isEmpty()) throw StateError("Media is unavailable");
            co_return found != pathOf.end() ? found->second : QString(path); // a copy: GCC moves from a member named in co_return
        };
        // No media is ever reported as invalidated in these tests.
        services->mediaInvalidated = [](const QString&) { return false; };
        services->startCountdown = [this](ChatMessage message, MediaBubbleServices::VisibilityTest visible,
                                          int minimum) -> QCoro::Task<void> {
            // The visibility test is asked at the moment of the call. A start for something not
            // visible finishes normally but leaves no entry, so the lists hold only countdowns
            // that began in view.
            if (visible && visible()) {
                countdowns << message.id;
                minimumSeconds.push_back(minimum);
            }
            co_return;
        };
        services->viewers = viewers;
        return services;
    }
};

class MediaBubbleTest : public ::testing::Test {
protected:
    MediaBubbleTest()
    {
        AppStateServices services;
        services.secureStorage = std::make_shared<MemorySecretStore>();
        const QString file = folder.filePath(QStringLiteral("p.json"));
        // Preferences live in the fixture's temporary folder, so no test reads or changes the
        // settings of another.
        services.openPreferences = [file] { return std::make_unique<Preferences>(file); };
        state = std::make_unique<AppState>(std::move(services), clock);
        // The lock state and the session token are set before any bubble is built on this state.
        state->lock().known = true;
        state->session().token = QStringLiteral("token");
        picture = folder.filePath(QStringLiteral("received.png"));
        // 300 by 200 gives an aspect of 1.5, the value the tests expect once the header has been
        // measured.
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(picture, "PNG");
        media.path = picture;
    }

    static ChatMessage mediaMessage(const QString& id, MessageKind kind, std::optional<double> aspect = std::nullopt,
                                    QString name = QStringLiteral("photo.png"), std::int64_t size = 4096)
    {
        ChatMessage message(id, QStringLiteral("peer"), false, QString(), Timestamp::fromMillis(1'800'000'000'000),
                            QStringLiteral("sent"), false);
        message.kind = kind;
        MediaAttachment attachment;
        attachment.kind = kind;
        // The media id is derived from the message id, so each message has its own. The upload
        // test clears it to stand for a picture that is not sent yet.
        attachment.mediaId = QStringLiteral("media-") + id;
        attachment.originalName = std::move(name);
        attachment.plaintextSize = size;
        attachment.aspect = aspect;
        message.media = attachment;
        return message;
    }

    // Builds a bubble in a fresh host; an earlier host is destroyed together with its bubble, so a
    // reference from a previous call no longer holds. Passing false for showNow leaves the host
    // hidden, for tests that must finish the setup before the bubble first appears.
    MediaMessageBubble& show(ChatMessage message, bool showNow = true)
    {
        MediaBubbleInputs inputs(std::move(message));
        // Set before the inputs are moved into the bubble, since this object is empty afterwards.
        inputs.onOpened = [this] { ++opened; };
        host = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(host.get());
        bubble = new MediaMessageBubble(*state, std::move(inputs), media.services(), host.get());
        bubble->setAvailableWidth(400);
        layout->addWidget(bubble);
        if (showNow) host->show();
        return *bubble;
    }

    // Changes the flag and then announces the lock slice, so that whoever listens finds the new
    // value already in place.
    void setForeground(bool foreground)
    {
        state->lock().foreground = foreground;
        state->notifyFeatureChange(StateSlice::lock);
    }

    QTemporaryDir folder;
    // Declared before the state, which is built with it, and so destroyed after it.
    VirtualClock clock;
    std::unique_ptr<AppState> state;
    QString picture;
    FakeMedia media;
    std::unique_ptr<QWidget> host;
    // Owned by the host through Qt's parent relation, so it is never deleted here.
    MediaMessageBubble* bubble = nullptr;
    int opened = 0;
};

TEST(MediaBubbleLayout, TheAspectComesFromTheStateTheManifestOrTheKindWithinItsRange)
{
    const auto message = [](MessageKind kind, std::optional<double> manifest) {
        ChatMessage m(QStringLiteral("m"), QStringLiteral("p"), false, QString(), Timestamp::fromMillis(0), QStringLiteral("sent"), false);
        m.kind = kind;
        // Without a manifest aspect the message has no attachment at all, which also covers the
        // fallback to the kind.
        if (manifest) {
            m.media = MediaAttachment{};
            m.media->aspect = manifest;
        }
        return m;
    };
    EXPECT_DOUBLE_EQ(mediaBubbleAspect(message(MessageKind::image, std::nullopt), std::nullopt), 0.75);
    EXPECT_DOUBLE_EQ(mediaBubbleAspect(message(MessageKind::video, std::nullopt), std::nullopt), 16.0 / 9.0);
    // The manifest's aspect is kept between 0.6 and 1.8: 3.0 comes down to 1.8, 0.2 goes up to 0.6
    // and 1.25 passes unchanged. In the last case the state's 1.5 wins over the manifest's 1.25.
    EXPECT_DOUBLE_EQ(mediaBubbleAspect(message(MessageKind::image, 3.0), std::nullopt), 1.8);
    EXPECT_DOUBLE_EQ(mediaBubbleAspect(message(MessageKind::image, 0.2), std::nullopt), 0.6);
    EXPECT_DOUBLE_EQ(mediaBubbleAspect(message(MessageKind::image, 1.25), std::nullopt), 1.25);
    EXPECT_DOUBLE_EQ(mediaBubbleAspect(message(MessageKind::image, 1.25), 1.5), 1.5);
}

TEST(MediaBubbleLayout, AttachmentSizesAndTheFileCardsDetailLine)
{
    const std::vector<std::pair<std::int64_t, QString>> sizes = {
        {0, "0 KB"}, {1, "1 KB"}, {1'048'575, "1024 KB"}, {1'048'576, "1.0 MB"}, {1'572'864, "1.5 MB"}};
    for (const auto& [bytes, text] : sizes) EXPECT_EQ(media::attachmentSize(bytes), text) << bytes;
    EXPECT_EQ(documentDetail(QStringLiteral("report.pdf"), 1'572'864), QStringLiteral("PDF · 1.5 MB"));
    // A name without an extension gives no type, and an unknown size gives no size; the separator
    // appears only when both are there.
    EXPECT_EQ(documentDetail(QStringLiteral("README"), 1'572'864), QStringLiteral("1.5 MB"));
    EXPECT_EQ(documentDetail(QStringLiteral("notes.txt"), std::nullopt), QStringLiteral("TXT"));
}

TEST(MediaBubbleLayout, APlayedVideoCountsDownAtLeastItsLengthAndTwoSeconds)
{
    // The longer of the two times is rounded up to whole seconds, counted as at least one, and two
    // are added. 10,000 ms gives 10 + 2 = 12 and 500 ms gives 1 + 2 = 3. With 2,000 and 7,200 ms
    // the second is longer: 8 + 2 = 10.
    EXPECT_EQ(videoMinimumVisibleSeconds(10'000, 0), 12);
    EXPECT_EQ(videoMinimumVisibleSeconds(500, 0), 3);
    EXPECT_EQ(videoMinimumVisibleSeconds(0, 0), 3);
    EXPECT_EQ(videoMinimumVisibleSeconds(2'000, 7'200), 10);
}

TEST_F(MediaBubbleTest, APictureIsLaidOutAtItsAspectAtOnceAndItsFirstFrameStartsTheCountdownOnce)
{
    // The load is held so that the size can be checked while there is no picture yet.
    media.hold = true;
    MediaMessageBubble& shown = show(mediaMessage(QStringLiteral("r1"), MessageKind::image, 1.5));
    EXPECT_TRUE(shown.loading());
    EXPECT_EQ(shown.boxSize().height(), qRound(shown.boxSize().width() / 1.5));
    const int height = shown.height();
    media.gate.open();
    ASSERT_TRUE(pumpUntil([&] { return shown.paintedPath() == picture; }));
    EXPECT_EQ(shown.height(), height); // the row does not jump when the picture arrives
    EXPECT_TRUE(shown.showsPicture());
    // Waited for separately, because the countdown follows the painted frame and need not have run
    // when the path is first reported.
    ASSERT_TRUE(pumpUntil([&] { return opened == 1; }));
    EXPECT_EQ(media.countdowns, QStringList{QStringLiteral("r1")});
    EXPECT_EQ(media.ensures, 1);

    // The background takes the picture away; the return shows it again without a second countdown.
    setForeground(false);
    EXPECT_FALSE(shown.path());
    EXPECT_FALSE(shown.showsPicture());
    EXPECT_TRUE(shown.loading());
    setForeground(true);
    ASSERT_TRUE(pumpUntil([&] { return shown.paintedPath() == picture; }));
    // One more round of events gives a second countdown the chance to show up before the count is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(media.countdowns.size(), 1);
}

TEST_F(MediaBubbleTest, APictureWithoutAnAspectIsMeasuredFromItsHeader)
{
    MediaMessageBubble& shown = show(mediaMessage(QStringLiteral("r2"), MessageKind::image));
    // Read before any events are pumped, so this is still the default for a picture. After the
    // header is read it becomes 300 / 200 = 1.5, and that value is also cached under the message
    // id.
    EXPECT_DOUBLE_EQ(shown.layoutAspect(), 0.75);
    ASSERT_TRUE(pumpUntil([&] { return shown.paintedPath() == picture; }));
    EXPECT_DOUBLE_EQ(shown.layoutAspect(), 1.5);
    EXPECT_EQ(media::MediaCaches::of(*state).images().peek(QStringLiteral("r2")), 1.5);
}

TEST_F(MediaBubbleTest, ACoveredPageStartsNoCountdownUntilItIsInFrontAgain)
{
    media.hold = true;
    MediaMessageBubble& shown = show(mediaMessage(QStringLiteral("r3"), MessageKind::image, 1.5));
    ASSERT_EQ(media.ensures, 1);
    // The load has already started, so it finishes while the page is hidden. That separates having
    // the file from having shown it.
    host->hide(); // another page covers the conversation
    media.gate.open();
    ASSERT_TRUE(pumpUntil([&] { return shown.path().has_value() && !shown.loading(); }));
    // Nothing is expected to happen, so there is no condition to wait for; a few rounds of events
    // give a wrong countdown time to appear.
    for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
    EXPECT_TRUE(media.countdowns.isEmpty());
    host->show();
    ASSERT_TRUE(pumpUntil([&] { return media.countdowns.size() == 1; }));
}

TEST_F(MediaBubbleTest, TheOwnPictureStaysOnScreenWhileItsUploadFinishes)
{
    ChatMessage sending = mediaMessage(QStringLiteral("pending-7"), MessageKind::image, 1.5);
    sending.fromMe = true;
    sending.status = QStringLiteral("sending");
    // A picture still being sent has no media id, only the local preview path, and is painted from
    // that without asking the service.
    sending.media->mediaId.clear();
    sending.mediaPreviewPath = picture;
    MediaMessageBubble& shown = show(sending);
    ASSERT_TRUE(pumpUntil([&] { return shown.paintedPath() == picture; }));
    EXPECT_EQ(media.ensures, 0); // the local file is shown as it is

    ChatMessage sent = sending;
    sent.id = QStringLiteral("m7");
    sent.status = QStringLiteral("sent");
    sent.media->mediaId = QStringLiteral("media-7");
    // The copy keeps the preview path while id, status and media id change. The checks follow with
    // no events pumped between, so even a brief return to the loading state would fail the test.
    MediaBubbleInputs inputs(sent);
    shown.setInputs(std::move(inputs));
    EXPECT_FALSE(shown.loading());
    EXPECT_TRUE(shown.showsPicture());
    EXPECT_EQ(shown.paintedPath(), picture);
}

TEST_F(MediaBubbleTest, ATapWhileLoadingDoesNothingAndOnAFailureLoadsAgain)
{
    media.hold = true;
    media.fail = true;
    MediaMessageBubble& shown = show(mediaMessage(QStringLiteral("r4"), MessageKind::image, 1.5));
    shown.tap();
    // Still the first load: the tap neither started another nor opened a viewer.
    EXPECT_EQ(media.ensures, 1);
    EXPECT_TRUE(media.viewers->opened.isEmpty());
    media.gate.open();
    ASSERT_TRUE(pumpUntil([&] { return shown.failed(); }));
    // Only the failure is switched off. The hold stays on, but the gate is already open, so the
    // second load runs through.
    media.fail = false;
    shown.tap();
    EXPECT_EQ(media.ensures, 2);
    ASSERT_TRUE(pumpUntil([&] { return shown.paintedPath() == picture; }));
    // Enter opens the shown picture as a tap does.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&shown, &enter);
    EXPECT_EQ(media.viewers->opened, QStringList{QStringLiteral("gallery r4")});
    EXPECT_DOUBLE_EQ(media.viewers->galleryAspect, 1.5);
}

TEST_F(MediaBubbleTest, AFlingStartsNoDecryptionUntilTheTranscriptRests)
{
    auto transcript = std::make_unique<ChatTranscriptView>(clock, [](int, QWidget* recycled) -> QWidget* {
        // The cast is valid because the view only hands back widgets that this same builder made.
        auto* row = recycled ? static_cast<FixedRow*>(recycled) : new FixedRow;
        row->rowHeight = 200;
        return row;
    });
    transcript->resize(400, 600);
    QStringList keys;
    // 40 rows of 200 make 8,000 in height against a view of 600, which leaves plenty of room for
    // the jump to 300.
    for (int index = 0; index < 40; ++index) keys << QStringLiteral("k%1").arg(index);
    transcript->show();
    transcript->setRows(keys);
    QCoreApplication::processEvents();
    transcript->jumpTo(300);
    ASSERT_TRUE(transcript->isScrolling());

    // Kept hidden until the scroll view is set; otherwise the bubble could start loading before it
    // knows that the transcript is moving.
    MediaMessageBubble& shown = show(mediaMessage(QStringLiteral("r5"), MessageKind::image, 1.5), false);
    shown.setScrollView(transcript.get());
    host->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(media.ensures, 0);
    // The clock is virtual, so the rest period passes at once and the scroll ends without real
    // waiting.
    clock.advance(ChatTranscriptView::scrollRest);
    ASSERT_FALSE(transcript->isScrolling());
    ASSERT_TRUE(pumpUntil([&] { return media.ensures == 1; }));
    ASSERT_TRUE(pumpUntil([&] { return shown.paintedPath() == picture; }));
}

TEST_F(MediaBubbleTest, AVideoShowsItsPlaceholderAndCountsDownOnceReallyPlayed)
{
    ChatMessage video = mediaMessage(QStringLiteral("r6"), MessageKind::video, std::nullopt, QStringLiteral("clip.mp4"));
    // The video's full length. It is handed to the viewer on the tap and also sets the minimum for
    // the countdown.
    video.media->durationMs = 10'000;
    MediaMessageBubble& shown = show(video);
    EXPECT_DOUBLE_EQ(shown.layoutAspect(), 16.0 / 9.0);
    ASSERT_TRUE(pumpUntil([&] { return shown.path().has_value() && !shown.loading(); }));
    // No native side on the desktop: no first frame, the placeholder stays.
    EXPECT_FALSE(shown.hasVideoPreview());
    shown.tap();
    ASSERT_TRUE(pumpUntil([&] { return media.viewers->report != nullptr; }));
    EXPECT_EQ(media.viewers->videoDuration, 10'000);
    // Only 4 seconds are reported as played, yet the minimum is 10 + 2 = 12, because the video's
    // length is the longer time.
    runSync(media.viewers->report(4'000, [] { return true; }));
    EXPECT_EQ(media.countdowns, QStringList{QStringLiteral("r6")});
    EXPECT_EQ(media.minimumSeconds, std::vector<int>{12});
    EXPECT_EQ(opened, 1);
    // A player that is no longer in front cannot count the video as seen.
    EXPECT_EQ(failureOf(media.viewers->report(4'000, [] { return false; })), "StateError: Video read is unavailable");
}

TEST_F(MediaBubbleTest, AFileCardOpensTheReaderAndStartsItsCountdown)
{
    MediaMessageBubble& shown = show(mediaMessage(QStringLiteral("r8"), MessageKind::file, std::nullopt,
                                                  QStringLiteral("report.pdf"), 1'572'864));
    ASSERT_TRUE(pumpUntil([&] { return shown.path().has_value() && !shown.loading(); }));
    // The size comes from the attachment's 1,572,864 bytes, which is 1.5 MB, and the type from the
    // file name.
    EXPECT_EQ(mediaFileDetail(*state, shown.inputs().message, QStringLiteral("report.pdf"), false),
              QStringLiteral("PDF · 1.5 MB"));
    shown.tap();
    ASSERT_TRUE(pumpUntil([&] { return !media.viewers->opened.isEmpty(); }));
    EXPECT_EQ(media.viewers->opened, QStringList{QStringLiteral("document r8")});
    // The document viewer gives no playback report, so for a file the tap itself leads to the
    // countdown.
    EXPECT_EQ(media.countdowns, QStringList{QStringLiteral("r8")});
}

} // namespace
} // namespace kavo::test

namespace kavo::test {
namespace {

// Media rows where the app shows them: in the transcript and, as the screens lay them out, in a column.
class MediaRowsTest : public MediaBubbleTest {
protected:
    // The rows are built from the state alone, so the fake services have to be registered on it
    // before the first row is made.
    MediaRowsTest() { registerMediaBubbleServices(*state, media.services()); }

    // A picture of one colour, so what shows of it can be told from the box around it.
    QString pictureOf(const QString& name, QSize size)
    {
        const QString file = folder.filePath(name);
        QImage image(size, QImage::Format_RGB32);
        image.fill(kPicture);
        image.save(file, "PNG");
        return file;
    }

    // Each channel may differ by up to 11, which allows for small changes from scaling and
    // smoothing. Red is 200 here, so 189 to 211 pass.
    static bool isPicture(QRgb pixel)
    {
        return std::abs(qRed(pixel) - qRed(kPicture)) < 12 && std::abs(qGreen(pixel) - qGreen(kPicture)) < 12 &&
               std::abs(qBlue(pixel) - qBlue(kPicture)) < 12;
    }

    static constexpr QRgb kPicture = 0xFFC81E1E;
};

// The row is exactly as tall as its bubble with the row's own spacing and meta line, at the width it is
// shown at, also after the picture's aspect became known from its header; the bubble is as wide as its box
// (the retry surface's text centred in it); a picture of its box's aspect fills the box to its edges.
TEST_F(MediaRowsTest, AMediaRowIsAsTallAsItsBubbleAndAPictureFillsItsBox)
{
    ChatMessage manifest = mediaMessage(QStringLiteral("r-manifest"), MessageKind::image, 4.0 / 3.0);
    // 400 by 300 is exactly the 4:3 of the manifest, so the picture can fill its box without being
    // cropped or banded.
    media.pathOf[manifest.id] = pictureOf(QStringLiteral("four-three.png"), {400, 300});
    ChatMessage header = mediaMessage(QStringLiteral("r-header"), MessageKind::image);
    media.pathOf[header.id] = pictureOf(QStringLiteral("three-two.png"), {300, 200});
    ChatMessage failed = mediaMessage(QStringLiteral("o-failed"), MessageKind::image, 1.0);
    failed.fromMe = true;
    failed.status = QStringLiteral("failed");
    // The failed message has a local preview, so it still shows its picture next to the retry
    // button.
    failed.mediaPreviewPath = pictureOf(QStringLiteral("square.png"), {300, 300});
    ChatMessage lost = mediaMessage(QStringLiteral("r-lost"), MessageKind::image, 1.5);
    // An empty path makes the fake throw for this message only, which puts its bubble into the
    // failed state while the others load.
    media.pathOf[lost.id] = QString();
    ChatMessage card = mediaMessage(QStringLiteral("r-file"), MessageKind::file, std::nullopt, QStringLiteral("report.pdf"));
    const std::vector<ChatMessage> messages = {manifest, header, failed, lost, card}; // newest first
    const auto rowFor = [this](const ChatMessage& m, QWidget* recycled) {
        MessageBubbleInputs bubble(m);
        bubble.retryLabel = QStringLiteral("Retry");
        // Only the failed message gets a retry action, so that the rows cover bubbles both with
        // and without the button beside them.
        if (m.status == QLatin1String("failed")) bubble.onRetry = [] {};
        return VeradMessageRow::recycle(*state, recycled, VeradMessageRowInputs(m), std::move(bubble));
    };

    struct Host {
        const char* name;
        int width;
        bool transcript;
        // Zero means the host has its final width from the start. Otherwise the rows load at this
        // width and are resized afterwards.
        int firstWidth = 0; // shown at this width first, then at the width
    };
    for (const Host& shown : {Host{"a wide transcript", 700, true}, Host{"a narrow transcript", 380, true},
                              Host{"a transcript narrowed", 380, true, 900}, Host{"a column", 420, false},
                              Host{"a column narrowed", 420, false, 1260}, Host{"a column widened", 700, false, 300}}) {
        SCOPED_TRACE(shown.name);
        media::MediaCaches::of(*state).images().clear(); // every host measures the header again
        QWidget window;
        // Tall enough for all five rows to be in view together, since each of them is looked up
        // and measured.
        window.resize(shown.firstWidth > 0 ? shown.firstWidth : shown.width, 2400);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        std::map<QString, VeradMessageRow*> rows;
        if (shown.transcript) {
            auto* transcript = new ChatTranscriptView(clock, [&](int index, QWidget* recycled) -> QWidget* {
                return rowFor(messages[std::size_t(index)], recycled);
            });
            layout->addWidget(transcript);
            window.show();
            QStringList keys;
            for (const ChatMessage& m : messages) keys << m.id;
            transcript->setRows(keys);
            for (const ChatMessage& m : messages) rows[m.id] = static_cast<VeradMessageRow*>(transcript->rowWidget(m.id));
        } else {
            // The list is newest first while a column runs from top to bottom, so it is walked
            // backwards to put the oldest row on top.
            for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
                rows[it->id] = rowFor(*it, nullptr);
                layout->addWidget(rows[it->id]);
            }
            // The stretch takes up the spare height of the window; without it the layout could
            // share that height among the rows and spoil the measurements.
            layout->addStretch(1);
            window.show();
        }
        const auto mediaOf = [](VeradMessageRow* row) { return qobject_cast<MediaMessageBubble*>(row->bubble()->surface()); };
        ASSERT_TRUE(pumpUntil([&] {
            for (const auto& [id, row] : rows) {
                const MediaMessageBubble* bubble = row ? mediaOf(row) : nullptr;
                if (!bubble || bubble->loading()) return false;
                // Only pictures that loaded are expected to paint a path. The file card and the
                // lost picture count as settled once they stop loading.
                if (bubble->inputs().message.kind == MessageKind::image && !bubble->failed() && !bubble->paintedPath()) return false;
            }
            return true;
        }));
        // An aspect learned from a header changes the row's height afterwards, so the layout gets
        // some rounds to catch up.
        for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
        if (shown.firstWidth > 0) {
            // Resized only after everything has loaded, so the new heights must come from laying
            // out settled rows again and not from a fresh load.
            window.resize(shown.width, 2400);
            for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
        }

        for (const auto& [id, row] : rows) {
            MediaMessageBubble* bubble = mediaOf(row);
            SCOPED_TRACE(bubble->inputs().message.id.toStdString());
            const QSize box = bubble->boxSize();
            // The retry button takes 40 pixels before the box, so that bubble is wider than its
            // box by this much.
            const int left = bubble->retryButton() ? 40 : 0;
            // The bubble is as wide as its box and the row as tall as the bubble, its spacing and its meta line.
            EXPECT_EQ(bubble->height(), box.height());
            EXPECT_EQ(bubble->width(), left + box.width());
            EXPECT_EQ(row->bubble()->height(), box.height());
            const int meta = row->meta() ? row->meta()->height() : 0;
            // For example, a spacing of 8, a box of 200 and a meta line of 16 must give a row of
            // 224. A row without a meta line adds 0.
            EXPECT_EQ(row->height(), row->topSpacing() + box.height() + meta);
            // The sum alone would also hold with the spacing in the wrong place. This checks that
            // the box ends where the meta line begins, so the spacing is above the bubble.
            EXPECT_EQ(bubble->mapTo(row, QPoint(0, box.height())).y(), row->height() - meta);
        }
        EXPECT_DOUBLE_EQ(mediaOf(rows[header.id])->layoutAspect(), 1.5) << "the header's aspect";
        EXPECT_TRUE(mediaOf(rows[lost.id])->failed());

        // Both pictures of their box's aspect show to the box's edges, with no band of the box above,
        // below or beside them.
        for (VeradMessageRow* row : {rows[manifest.id], rows[header.id]}) {
            MediaMessageBubble* bubble = mediaOf(row);
            const QImage shot = bubble->grab().toImage();
            const double ratio = shot.devicePixelRatio();
            const QSize box = bubble->boxSize();
            // The grab is in device pixels while the box is in logical ones, so positions are
            // scaled: at ratio 2, a y of 2 reads pixel row 4.
            const auto at = [&](double x, double y) { return shot.pixel(int(x * ratio), int(y * ratio)); };
            const double middleX = box.width() / 2.0;
            const double middleY = box.height() / 2.0;
            // Each sample lies two pixels inside its edge, at the middle of the side and so away
            // from the corners. A band of three pixels or more would be caught.
            EXPECT_TRUE(isPicture(at(middleX, 2))) << "top";
            EXPECT_TRUE(isPicture(at(middleX, box.height() - 3))) << "bottom";
            EXPECT_TRUE(isPicture(at(2, middleY))) << "start";
            EXPECT_TRUE(isPicture(at(box.width() - 3, middleY))) << "end";
        }
        window.hide();
    }
}

} // namespace
} // namespace kavo::test

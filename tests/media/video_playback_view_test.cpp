// The video playback view over the scripted player: the call mute, no playing in the background and no
// resume on return, the one playback report (not while buffering at 0, once across pause and play, a
// failing one with its retry), controls that hide 2 s into playing, the picture's size, a failed start,
// a network video fetched through the session's client and deleted with the view; and one real clip
// played by the Qt Multimedia adapter.
#include "media/player/call_activity.h"
#include "media/player/video_playback_view.h"
#include "media/player/video_player_dialog.h"
#include "platform/folders.h"
#include "platform/memory_secret_store.h"
#include "platform/preferences.h"
#include "platform/video/qt_video_player.h"
#include "session/app_state.h"
#include "tests/media/fake_video_player.h"
#include "tests/support/fake_server.h"
#include "tests/support/pump_until.h"
#include "tests/support/virtual_clock.h"

#include <QAbstractButton>
#include <QFile>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Puts the view between fakes that a test moves by hand. The fixture's inputs() ties the fake call
// state, the fake player factory and the recording callbacks together, and show() builds a view
// from them. Tests then push call changes, player positions, foreground changes and virtual time,
// and read the outcome from widgets found by object name, from the fake player and from the
// recorded reports and closes. Most steps take effect at once, so only the network and real-player
// tests have to pump the event loop.
class FakeCalls final : public CallActivity {
public:
    [[nodiscard]] bool isActive() const override { return active; }
    void set(bool now)
    {
        // Stored before the signal goes out, so a listener that asks isActive() in its slot gets
        // the new value.
        active = now;
        emit changed();
    }
    bool active = false;
};

class VideoViewTest : public ::testing::Test {
protected:
    VideoViewTest()
    {
        AppStateServices services;
        services.secureStorage = std::make_shared<MemorySecretStore>();
        // The path is a local of the constructor, so the factory below captures it by value and
        // can be called later.
        const QString file = folder.filePath(QStringLiteral("p.json"));
        services.openPreferences = [file] { return std::make_unique<Preferences>(file); };
        // Runs the callback immediately, so work put off until after a frame needs no event loop
        // here.
        services.afterFrame = [](std::function<void()> callback) { callback(); };
        services.folders = StandardFolders(folder.path());
        state = std::make_unique<AppState>(std::move(services), clock);
        // Set without a notification, as no view exists yet to hear one.
        state->lock().known = true;
    }
    ~VideoViewTest() override
    {
        // The view goes before any member does. Members are destroyed in reverse order, so reports
        // and closes, declared after view, would otherwise be gone while the view and its
        // callbacks still existed.
        view.reset();
    }

    // The inputs point into the fixture, through the calls pointer and the callbacks' captured
    // this, so a view built from them must not outlive it.
    VideoPlaybackInputs inputs()
    {
        VideoPlaybackInputs in;
        in.filePath = folder.filePath(QStringLiteral("clip.mp4"));
        in.closeLabel = QStringLiteral("Close");
        in.playLabel = QStringLiteral("Play");
        in.pauseLabel = QStringLiteral("Pause");
        in.mutedLabel = QStringLiteral("Muted during your call");
        in.calls = &calls;
        in.players = players.factory();
        in.close = [this] { ++closes; };
        in.playbackReport = [this](std::int64_t duration) -> QCoro::Task<void> {
            // Recorded before the failure is thrown, so reports counts attempts and not successes.
            reports.push_back(duration);
            if (failReports) throw StateError("Video read is unavailable");
            co_return;
        };
        return in;
    }

    // The inputs are taken by value and moved on, because a test may have put a client in them.
    // The fixed size gives the picture a real area to click in.
    VideoPlaybackView& show(VideoPlaybackInputs in)
    {
        view = std::make_unique<VideoPlaybackView>(*state, std::move(in));
        view->resize(640, 480);
        view->show();
        return *view;
    }
    VideoPlaybackView& show() { return show(inputs()); }

    // The fake from the fixture's own factory. The real-player test swaps that factory out and
    // asks view->player() instead.
    FakeVideoPlayer& player() { return *players.last; }
    // Searches the view's whole widget tree by object name, so renaming a widget breaks these
    // tests. A name that is not there gives null.
    QWidget* child(const char* key) const { return view->findChild<QWidget*>(QString::fromLatin1(key)); }
    void setForeground(bool foreground)
    {
        // Written first and announced second, so a listener that reads the lock state on the
        // notification finds the new value.
        state->lock().foreground = foreground;
        state->notifyFeatureChange(StateSlice::lock);
    }

    QTemporaryDir folder;
    // Declared before state and view, so it is destroyed after them.
    VirtualClock clock;
    std::unique_ptr<AppState> state;
    FakeCalls calls;
    FakePlayers players;
    std::unique_ptr<VideoPlaybackView> view;
    std::vector<std::int64_t> reports;
    bool failReports = false;
    int closes = 0;
};

TEST_F(VideoViewTest, StaysSilentDuringACall)
{
    // The call is already on when the view is built, so this mute comes from the start and not
    // from the changed signal.
    calls.active = true;
    VideoPlaybackView& shown = show();
    EXPECT_EQ(shown.shown(), VideoPlaybackView::Shown::player);
    EXPECT_TRUE(shown.mutedForCall());
    EXPECT_TRUE(child("video-call-muted")->isVisible());
    // The exact list shows that the first volume ever set was 0, with no moment at full volume
    // before it.
    EXPECT_EQ(player().volumes, std::vector<double>{0});
    // A call mutes the video but does not stop it.
    EXPECT_TRUE(player().playing);

    calls.set(false);
    EXPECT_FALSE(child("video-call-muted")->isVisible());
    EXPECT_EQ(player().volumes, (std::vector<double>{0, 1}));
    calls.set(true);
    EXPECT_EQ(player().volumes, (std::vector<double>{0, 1, 0}));
    EXPECT_TRUE(child("video-call-muted")->isVisible());
}

TEST_F(VideoViewTest, WithoutACallTheVolumeIsNeverTouched)
{
    show();
    EXPECT_FALSE(view->mutedForCall());
    // Not even a volume of 1 is set. The volume goes back to 1 only after a call had muted it.
    EXPECT_TRUE(player().volumes.empty());
    EXPECT_FALSE(child("video-call-muted")->isVisible());
}

TEST_F(VideoViewTest, NeverPlaysInTheBackgroundAndDoesNotResumeOnReturn)
{
    setForeground(false);
    show();
    // In the background the player is still prepared; only the start is withheld.
    EXPECT_TRUE(player().initialized);
    EXPECT_FALSE(player().playing);
    EXPECT_EQ(player().plays, 0);
    setForeground(true);
    EXPECT_FALSE(player().playing);
    // The button press is what starts playing, not the return to the foreground.
    view->findChild<QAbstractButton*>(QStringLiteral("video-play-pause"))->click();
    EXPECT_TRUE(player().playing);
    setForeground(false);
    EXPECT_FALSE(player().playing);
    setForeground(true);
    EXPECT_FALSE(player().playing);
    // Still the one start from the button: the second return added none.
    EXPECT_EQ(player().plays, 1);
}

TEST_F(VideoViewTest, ReportsOnceWhenPlaybackReallyStarted)
{
    show();
    player().set(0, true); // buffering at the start
    player().set(0, false);
    EXPECT_TRUE(reports.empty());
    player().set(400);
    // The reported number is the fake's duration of 10,000, not the position 400 that set the
    // report off.
    EXPECT_EQ(reports, std::vector<std::int64_t>{10'000});
    EXPECT_TRUE(view->reported());
    auto* button = view->findChild<QAbstractButton*>(QStringLiteral("video-play-pause"));
    button->click(); // pause
    button->click(); // play again
    player().set(900);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(VideoViewTest, AFailingReportPausesAndShowsTheRetry)
{
    failReports = true;
    show();
    // The first position past 0 sets off the report, which fails at once and leads to the pause
    // and the error view.
    player().set(300);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(view->shown(), VideoPlaybackView::Shown::error);
    EXPECT_EQ(view->reportError(), QStringLiteral("Video read is unavailable"));
    EXPECT_FALSE(player().playing);
    ASSERT_TRUE(child("video-retry")->isVisible());
    EXPECT_TRUE(child("video-error-close")->isVisible());

    failReports = false;
    // Retry clears the error and plays on. By position 600 the second attempt has gone out, so the
    // count is 2: one failed and one accepted.
    qobject_cast<QAbstractButton*>(child("video-retry"))->click();
    EXPECT_FALSE(view->reportError().has_value());
    EXPECT_TRUE(player().playing);
    player().set(600);
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_EQ(view->shown(), VideoPlaybackView::Shown::player);
    EXPECT_TRUE(view->reported());
}

TEST_F(VideoViewTest, AFailedStartShowsTheErrorViewWithCloseOnly)
{
    // Must be set before show(), which creates and initializes the player.
    players.failInitialize = true;
    show();
    EXPECT_EQ(view->shown(), VideoPlaybackView::Shown::error);
    // Retry is offered for a failed report; after a failed start only closing is left.
    EXPECT_FALSE(child("video-retry")->isVisible());
    qobject_cast<QAbstractButton*>(child("video-error-close"))->click();
    EXPECT_EQ(closes, 1);
}

TEST_F(VideoViewTest, ControlsHideTwoSecondsIntoPlayingAndStayWhilePaused)
{
    show();
    QWidget* button = child("video-play-pause");
    EXPECT_TRUE(button->isVisible());
    // Tests the exact limit: still visible at 1,999 ms, hidden one millisecond later at 2,000.
    clock.advance(std::chrono::milliseconds(1'999));
    EXPECT_TRUE(button->isVisible());
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(button->isVisible());
    // A tap on the picture shows them for another 2 s.
    const QPoint centre = view->pictureRect().center().toPoint();
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre);
    EXPECT_TRUE(button->isVisible());
    clock.advance(std::chrono::seconds(2));
    EXPECT_FALSE(button->isVisible());
    // The controls are hidden again, so this tap brings the button back before it is clicked to
    // pause. The 10 s that follow are five times the hiding delay.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre);
    qobject_cast<QAbstractButton*>(button)->click(); // pause
    EXPECT_FALSE(player().playing);
    clock.advance(std::chrono::seconds(10));
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Play"));
}

TEST_F(VideoViewTest, ThePictureKeepsItsAspectInTheSpaceLeftForTheBar)
{
    // The bar takes 24 of the height. In the first row the height limits: 376 × 16/9 is about
    // 668.4 wide, which fits in 1000. In the second the width limits: 300 wide is 168.75 high. An
    // aspect of 0 or NaN falls back to 16:9. A height of -1 sets no limit, so 500 / 2 gives 250,
    // and a height of 10, less than the bar, ends at 1 × 1 instead of a negative size.
    const struct {
        QSizeF available;
        double aspect;
        QSizeF size;
    } cases[] = {
        {{1000, 400}, 16.0 / 9, {(400 - 24) * 16.0 / 9, 376}},
        {{300, 400}, 16.0 / 9, {300, 300 * 9.0 / 16}},
        {{1000, 400}, 0, {(400 - 24) * 16.0 / 9, 376}},
        {{1000, 400}, std::nan(""), {(400 - 24) * 16.0 / 9, 376}},
        {{500, -1}, 2.0, {500, 250}},
        {{800, 10}, 1.0, {1, 1}},
    };
    for (const auto& c : cases) {
        const QSizeF size = VideoPlaybackView::pictureSize(c.available, c.aspect);
        EXPECT_NEAR(size.width(), c.size.width(), 1e-9);
        EXPECT_NEAR(size.height(), c.size.height(), 1e-9);
    }
    players.failInitialize = false;
    show();
    player().aspect = 0;
    player().set(0);
    view->resize(1000, 400);
    EXPECT_NEAR(view->pictureRect().width(), (400 - 24) * 16.0 / 9, 1e-6);
    // The check above allows a tiny error either way; this one rules out a picture wider than its
    // aspect permits.
    EXPECT_LE(view->pictureRect().width(), (400 - 24) * 16.0 / 9);
}

TEST_F(VideoViewTest, ANetworkVideoIsFetchedThroughTheClientAndGoesWithTheView)
{
    FakeServer server;
    const QByteArray bytes(4096, 'v');
    server.route("GET", QStringLiteral("/social/media/v1"), FakeReply::withType(bytes, "video/mp4"));
    QNetworkAccessManager http;
    ApiClient::Options options;
    options.config = AppConfig(server.origin().toString(), AppLanguage::en);
    options.tokenSource = [] { return std::optional<QString>(QStringLiteral("secret-token")); };
    options.httpClient = &http;
    options.clock = &clock;
    VideoPlaybackInputs in = inputs();
    // inputs() has filled in a local file as well. With a network path set, the player gets the
    // download and not that file.
    in.networkPath = QStringLiteral("/social/media/v1");
    in.client = ApiClient(std::move(options));
    show(std::move(in));
    // The request runs over real sockets, so the event loop has to be pumped; advancing the
    // virtual clock would not move it.
    ASSERT_TRUE(pumpUntil([this] { return view->shown() != VideoPlaybackView::Shown::loading; }));
    ASSERT_EQ(view->shown(), VideoPlaybackView::Shown::player);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].header("Authorization"), "Bearer secret-token");
    // The player is given only the private copy, never the address or the token.
    const QString copy = view->downloadedPath();
    EXPECT_EQ(player().path, copy);
    EXPECT_TRUE(copy.startsWith(state->folders().temporary()));
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    // Closed before the view goes, because some platforms refuse to delete a file that is still
    // open.
    file.close();
    // Done while the local server and network manager are still alive, as the view's client points
    // at the latter.
    view.reset();
    EXPECT_FALSE(QFile::exists(copy));
}

TEST_F(VideoViewTest, TheRealPlayerPlaysTheCommittedClipAndReportsOnce)
{
    VideoPlaybackInputs in = inputs();
    in.filePath = QStringLiteral(KAVO_MEDIA_FIXTURES "/playback.mp4");
    in.players = qtVideoPlayerFactory();
    show(std::move(in));
    ASSERT_TRUE(pumpUntil([this] { return view->shown() != VideoPlaybackView::Shown::loading; }, 30'000));
    ASSERT_EQ(view->shown(), VideoPlaybackView::Shown::player);
    ASSERT_TRUE(pumpUntil([this] { return view->reported(); }, 30'000));
    EXPECT_EQ(reports.size(), 1u);
    // The duration comes from the media backend, so it may be up to 150 away from 1000.
    EXPECT_NEAR(double(reports.front()), 1000, 150);
    EXPECT_NEAR(view->player()->aspectRatio(), 16.0 / 9, 0.02);
    // Played to its end without another report.
    ASSERT_TRUE(pumpUntil([this] { return !view->player()->isPlaying(); }, 30'000));
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(VideoViewTest, TheDialogClosesWithTheViewsCloseButton)
{
    auto* dialog = new VideoPlayerDialog(*state, inputs());
    QWidget window;
    window.resize(800, 600);
    window.show();
    bool dismissed = false;
    QObject::connect(dialog, &VeradOverlay::dismissed, [&dismissed] { dismissed = true; });
    auto opened = VeradOverlayHost::of(&window)->open(dialog);
    // The click dismisses the dialog directly, so the flag is checked without pumping the event
    // loop.
    dialog->findChild<QAbstractButton*>(QStringLiteral("video-close"))->click();
    EXPECT_TRUE(dismissed);
    (void)opened;
}

} // namespace
} // namespace kavo::test

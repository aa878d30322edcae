// The update bar around a linked computer's tabs: no bar without an offer, the offer with its texts in the
// interface language, Later that puts it off until another build, Download through the URL launcher, and
// no bar at all on a primary session.
#include "home/desktop_update_bar.h"
#include "home/home_screen.h"
#include "platform/url_launcher.h"
#include "session/app_state.h"
#include "session/desktop_update.h"
#include "tests/session/app_state_fakes.h"
#include "tests/support/fake_linked_routes.h"
#include "tests/support/fake_update_routes.h"
#include "tests/support/pump_until.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"

#include <QLabel>
#include <QPushButton>

namespace kavo::test {
namespace {

// The same constant goes into the served feed and into the comparison with the launcher's record,
// so the Download test shows that the address passes through the checker and the bar unchanged.
const QString kLocalDownload = QStringLiteral("http://127.0.0.1:9/kavos-setup.exe");

// The fake server offers a build, the checker reads it, and makeHome hands the checker to the
// state before the home screen is built. Each test picks the kind of session through the token it
// passes.
class HomeUpdateBarTest : public AppStateTest {
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        serveUpdateFeed(server_, updateFeed(QStringLiteral("2.13.0"), 128, kLocalDownload));
        // The callback answers 127 and the feed carries build 128, so there is an offer from the
        // first check on.
        checker_ = std::make_unique<DesktopUpdateChecker>(
            clock, DesktopUpdateSettings{updateFeedUri(server_), QStringLiteral("kavos.app")},
            []() -> QCoro::Task<qint64> { co_return qint64(127); });
    }
    void TearDown() override
    {
        // The widgets go first, while the state and the checker they work with still exist. The
        // checker goes last because the state was given only a raw pointer to it.
        window_.reset();
        AppStateTest::TearDown();
        checker_.reset();
    }

    HomeScreen& makeHome(const QString& token)
    {
        AppState& state = initialisedState();
        state.session().token = token;
        state.session().user = user(QStringLiteral("me"));
        // Set before the HomeScreen is constructed, like the token and the user, so that the
        // screen finds its session and its checker in place.
        state.features().desktopUpdates = checker_.get();
        state.devices().urlLauncher = launcher_;
        window_ = std::make_unique<QWidget>();
        navigator_ = new VeradNavigator(window_.get());
        context_.emplace(ScreenContext{state, clock, *navigator_, {}});
        auto* home = new HomeScreen(*context_);
        fireAndForget(navigator_->pushPage(home, QStringLiteral("/")), "the home route");
        window_->resize(1000, 700);
        navigator_->setGeometry(0, 0, 1000, 700);
        window_->show();
        // No event loop runs in a test, so the events posted by show() have to be processed by
        // hand before geometry and visibility can be checked.
        QCoreApplication::processEvents();
        VeradFrames::pump();
        return *home;
    }

    [[nodiscard]] QString linkedToken() const
    {
        return linkedTestToken(QStringLiteral("me"), QStringLiteral("0b7e7a4c-3c1d-4a2b-9f10-1234567890ab"), 4'000'000'000);
    }

    FakeServer server_;
    std::unique_ptr<DesktopUpdateChecker> checker_;
    std::shared_ptr<RecordingUrlLauncher> launcher_ = std::make_shared<RecordingUrlLauncher>();
    std::unique_ptr<QWidget> window_;
    // A child of window_, so it is deleted with it and must not be used after the reset in
    // TearDown.
    VeradNavigator* navigator_ = nullptr;
    std::optional<ScreenContext> context_;
};

TEST_F(HomeUpdateBarTest, TheOfferShowsAboveTheTabsAndLaterPutsItOffUntilAnotherBuild)
{
    HomeScreen& home = makeHome(linkedToken());
    DesktopUpdateBar* bar = home.updateBar();
    ASSERT_NE(bar, nullptr);
    // The bar is the container: the tab stack lives inside it, below the row that bar() returns.
    EXPECT_TRUE(bar->isAncestorOf(home.tabStack()));
    // The offer depends on an answer from the server, so the row is not expected at once.
    ASSERT_TRUE(pumpUntil([&] { return bar->showsBar(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->bar()->isVisible());
    EXPECT_EQ(bar->message()->text(), QStringLiteral("Kavos 2.13.0 is available."));
    EXPECT_EQ(bar->laterButton()->text(), QStringLiteral("Later"));
    EXPECT_EQ(bar->downloadButton()->text(), QStringLiteral("Download"));
    // The tabs start below the row.
    EXPECT_GE(home.tabStack()->mapTo(bar, QPoint()).y(), bar->bar()->height());

    // Nothing is pumped between saving the language and reading the texts, so an open bar has to
    // change its texts before saveConfig returns.
    context_->state.saveConfig(AppConfig(context_->state.config().origin(), AppLanguage::de));
    EXPECT_EQ(bar->laterButton()->text(), QStringLiteral("Später"));
    EXPECT_EQ(bar->message()->text(), QStringLiteral("Kavos 2.13.0 ist verfügbar."));

    bar->laterButton()->click();
    EXPECT_FALSE(bar->showsBar());
    EXPECT_FALSE(bar->bar()->isVisible());

    // Twelve hours on, the hourly tick finds another build: the bar is back.
    serveUpdateFeed(server_, updateFeed(QStringLiteral("2.14.0"), 129, kLocalDownload));
    // Build 129 differs from the 128 that was put off. The fake clock makes the twelve hours pass
    // at once.
    clock.advance(std::chrono::hours(12));
    ASSERT_TRUE(pumpUntil([&] { return bar->showsBar(); }));
    EXPECT_EQ(bar->message()->text(), QStringLiteral("Kavos 2.14.0 ist verfügbar."));
    // One request for the first offer and one after the jump: advancing by twelve hours makes a
    // single check, not twelve.
    EXPECT_EQ(server_.count("GET", kUpdateFeedPath), 2);
}

TEST_F(HomeUpdateBarTest, DownloadOpensTheOfferedAddressInTheBrowser)
{
    HomeScreen& home = makeHome(linkedToken());
    DesktopUpdateBar* bar = home.updateBar();
    ASSERT_TRUE(pumpUntil([&] { return bar->showsBar(); }));
    bar->downloadButton()->click();
    // Comparing the whole list also proves that one click opens one address.
    EXPECT_EQ(launcher_->opened(), QList<QUrl>{QUrl(kLocalDownload)});
    EXPECT_TRUE(bar->showsBar()); // the offer stays until put off
}

TEST_F(HomeUpdateBarTest, APrimarySessionHasNoUpdateBar)
{
    // The feed still offers 128 against 127, so a missing bar can only come from the kind of
    // session. The zero count shows that the feed is not even asked.
    HomeScreen& home = makeHome(QStringLiteral("primary-token"));
    EXPECT_EQ(home.updateBar(), nullptr);
    EXPECT_EQ(server_.count("GET", kUpdateFeedPath), 0);
}

} // namespace
} // namespace kavo::test

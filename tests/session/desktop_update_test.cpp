// The desktop update checker: the feed's acceptance rules, fetches from a loopback feed, the 12-hour
// spacing within a run and across a restart, dismissal, and the bar's hourly checks.
#include "base/json.h"
#include "platform/preferences.h"
#include "session/desktop_update.h"
#include "tests/support/fake_update_routes.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_folder.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// The feed's own address is an input to the rules: a loopback download is accepted when the feed
// itself is on loopback, and refused for this one.
const QUrl kMakerFeed(QStringLiteral("https://kavos.app/kavos/windows/latest.json"));
const QString kDomain = QStringLiteral("kavos.app");

// Each case is judged against an installed build of 127, so 128 is newer and 127 is not. The feeds
// are raw JSON text because the parser then keeps the kinds apart: 128 passes, while 128.0 and
// "128" are refused.
TEST(DesktopUpdateFeed, AcceptanceRules)
{
    const QUrl loopbackFeed(QStringLiteral("http://127.0.0.1:8080/kavos/windows/latest.json"));
    struct Case {
        const char* name;
        const char* feed;
        QUrl feedUri;
        bool offered;
    };
    const Case cases[] = {
        {"newer build on the domain", R"({"version":"2.13.0","build":128,"url":"https://kavos.app/get"})", kMakerFeed, true},
        {"same build", R"({"version":"2.13.0","build":127,"url":"https://kavos.app/get"})", kMakerFeed, false},
        {"two numbers", R"({"version":"2.13","build":128,"url":"https://kavos.app/get"})", kMakerFeed, false},
        {"five digits", R"({"version":"2.13.00000","build":128,"url":"https://kavos.app/get"})", kMakerFeed, false},
        {"four digits each", R"({"version":"9999.0.1234","build":128,"url":"https://kavos.app/get"})", kMakerFeed, true},
        {"other digits", R"({"version":"2.13.\u0661","build":128,"url":"https://kavos.app/get"})", kMakerFeed, false},
        {"build as text", R"({"version":"2.13.0","build":"128","url":"https://kavos.app/get"})", kMakerFeed, false},
        {"build as real", R"({"version":"2.13.0","build":128.0,"url":"https://kavos.app/get"})", kMakerFeed, false},
        {"subdomain, any path", R"({"version":"2.13.0","build":128,"url":"https://dl.kavos.app:8443/a/b.exe?x=1"})", kMakerFeed, true},
        {"other domain", R"({"version":"2.13.0","build":128,"url":"https://evilkavos.app/get"})", kMakerFeed, false},
        {"plain http on the domain", R"({"version":"2.13.0","build":128,"url":"http://kavos.app/get"})", kMakerFeed, false},
        {"user information", R"({"version":"2.13.0","build":128,"url":"https://me@kavos.app/get"})", kMakerFeed, false},
        {"fragment", R"({"version":"2.13.0","build":128,"url":"https://kavos.app/get#x"})", kMakerFeed, false},
        {"maker feed, loopback download", R"({"version":"2.13.0","build":128,"url":"http://localhost/get"})", kMakerFeed, false},
        {"loopback feed, loopback download", R"({"version":"2.13.0","build":128,"url":"http://localhost:9/get"})", loopbackFeed, true},
        {"loopback feed, file address", R"({"version":"2.13.0","build":128,"url":"file://localhost/get"})", loopbackFeed, false},
        {"not an object", R"([1])", kMakerFeed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DesktopUpdate> offer = parseDesktopUpdate(parseJson(QByteArray(c.feed)), 127, c.feedUri, kDomain);
        EXPECT_EQ(offer.has_value(), c.offered);
    }
    // The prefix has 18 characters, so 494 more make an address of 512, the longest that is
    // accepted. One more character, 513, is refused.
    const QString longUrl = QStringLiteral("https://kavos.app/") + QString(494, QLatin1Char('a'));
    Json feed = parseJson(QByteArray(R"({"version":"2.13.0","build":128})"));
    feed["url"] = longUrl.toStdString();
    EXPECT_TRUE(parseDesktopUpdate(feed, 127, kMakerFeed, kDomain));
    feed["url"] = QString(longUrl + QLatin1Char('a')).toStdString();
    EXPECT_FALSE(parseDesktopUpdate(feed, 127, kMakerFeed, kDomain));
}

// Runs a checker against a loopback server, with preferences in a temporary folder and a virtual
// clock. The checker is declared last because makeChecker() reads the clock, server and
// preferences; built earlier, it would use members that don't exist yet.
class UpdateCheckTest : public TempFolderTest {
protected:
    // A second checker over the same preferences stands for a restart of the program: what the old
    // one held in memory is lost, the stored stamp stays. The installed build is read when the
    // checker asks for it, so a test may change installedBuild without making a new checker.
    std::unique_ptr<DesktopUpdateChecker> makeChecker()
    {
        const DesktopUpdateSettings settings{updateFeedUri(server), kDomain};
        auto installed = [this]() -> QCoro::Task<qint64> { co_return qint64(installedBuild); };
        return std::make_unique<DesktopUpdateChecker>(clock, settings, installed, &preferences);
    }
    void check() { runSync(checker->check()); }
    // Counts the requests that reached the server, whether or not their answers led to an offer.
    [[nodiscard]] int fetches() const { return server.count("GET", kUpdateFeedPath); }

    VirtualClock clock;
    FakeServer server;
    Preferences preferences{file(QStringLiteral("preferences.json"))};
    qint64 installedBuild = 127;
    std::unique_ptr<DesktopUpdateChecker> checker = makeChecker();
};

// The first check fetches at hour 0, the one at hour 11 does not, and the one at hour 12 does. The
// second fetch brings the same offer, so changed is not emitted again.
TEST_F(UpdateCheckTest, OfferFromTheFeedAndTwelveHourSpacing)
{
    serveUpdateFeed(server, updateFeed(QStringLiteral("2.13.0"), 128, QStringLiteral("https://dl.kavos.app/k.exe")));
    int changes = 0;
    QObject::connect(checker.get(), &DesktopUpdateChecker::changed, [&] { ++changes; });
    check();
    ASSERT_TRUE(checker->update());
    EXPECT_EQ(checker->update()->version, QStringLiteral("2.13.0"));
    EXPECT_EQ(server.requests().back().header("Accept"), QByteArray("application/json"));
    EXPECT_EQ(changes, 1);

    clock.advance(std::chrono::hours(11));
    check();
    EXPECT_EQ(fetches(), 1);
    // Setting the system clock back or forth does not move the spacing within a run.
    clock.setWallTime(Timestamp::fromMicros(clock.now().micros() + std::int64_t(48) * 3600 * 1'000'000));
    check();
    EXPECT_EQ(fetches(), 1);
    clock.advance(std::chrono::hours(1));
    check();
    EXPECT_EQ(fetches(), 2);
    EXPECT_EQ(changes, 1);
}

// A new checker has no run of its own to measure from and goes by the stamp in the preferences.
// One hour after the fetch it holds off; at 1 + 11 = 12 hours it fetches.
TEST_F(UpdateCheckTest, SpacingHoldsAcrossARestartByTheWallClock)
{
    serveUpdateFeed(server, updateFeed(QStringLiteral("2.13.0"), 128, QStringLiteral("https://kavos.app/k.exe")));
    check();
    clock.advance(std::chrono::hours(1));
    checker = makeChecker();
    check();
    EXPECT_EQ(fetches(), 1);

    clock.advance(std::chrono::hours(11));
    checker = makeChecker();
    check();
    EXPECT_EQ(fetches(), 2);

    // A stamp in the future (the clock was set back) does not hold the next run off.
    clock.setWallTime(Timestamp::fromMicros(clock.now().micros() - std::int64_t(5) * 3600 * 1'000'000));
    checker = makeChecker();
    check();
    EXPECT_EQ(fetches(), 3);
}

// A check that fails must not start the 12 hours, or one bad answer would hide an update for half
// a day. Both checks of each case run at the same virtual time, and both have to fetch.
TEST_F(UpdateCheckTest, FailedChecksLeaveTheNextOneFree)
{
    struct Case {
        const char* name;
        QByteArray body;
        int status;
        qint64 installed;
    };
    const QByteArray feed = updateFeed(QStringLiteral("2.13.0"), 128, QStringLiteral("https://kavos.app/k.exe"));
    QByteArray oversized = feed;
    // The padding goes in before the closing brace. Its fixed part is 9 bytes, eight up to the
    // opening quote of the value and one closing quote, so the run of x fills the feed to exactly
    // 4097 bytes.
    oversized.insert(oversized.size() - 1, ",\"pad\":\"" + QByteArray(4097 - feed.size() - 9, 'x') + "\"");
    ASSERT_EQ(oversized.size(), 4097);
    const Case cases[] = {
        {"4097 bytes", oversized, 200, 127},
        {"server error", feed, 500, 127},
        {"malformed JSON", "{\"version\":", 200, 127},
        {"not UTF-8", "{\"version\":\"\xff\"}", 200, 127},
        {"no installed build", feed, 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        checker = makeChecker();
        // Removes any stamp so that each case starts without a spacing in force; the check of the
        // key below would also be worthless with an old stamp present.
        preferences.clear();
        installedBuild = c.installed;
        serveUpdateFeed(server, c.body, c.status);
        const int before = fetches();
        check();
        check();
        // The feed is requested even when the installed build is 0; that case fails without an
        // offer, not without a fetch.
        EXPECT_EQ(fetches(), before + 2);
        EXPECT_FALSE(checker->update());
        EXPECT_FALSE(checker->checking());
        EXPECT_FALSE(preferences.contains(QString::fromLatin1(DesktopUpdateChecker::kLastCheckKey)));
    }
    // A feed just under the cap is read.
    installedBuild = 127;
    QByteArray justUnder = oversized;
    // The text ends in x, quote, brace, so the third byte from the end is padding. Removing it
    // leaves valid JSON of 4096 bytes, which is still read.
    justUnder.remove(justUnder.size() - 3, 1);
    serveUpdateFeed(server, justUnder);
    check();
    EXPECT_TRUE(checker->update());
}

TEST_F(UpdateCheckTest, SilentFeedEndsAfterTenSeconds)
{
    serveUpdateFeed(server, updateFeed(QStringLiteral("2.13.0"), 128, QStringLiteral("https://kavos.app/k.exe")));
    server.hold("GET", kUpdateFeedPath);
    // A QCoro task starts running when it is called, so the check is under way while the test goes
    // on. It is awaited further down, after the clock has moved.
    QCoro::Task<void> running = checker->check();
    // Waits until the request is held at the server; only then does advancing the clock test the
    // time-out of a running fetch.
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    EXPECT_TRUE(checker->checking());
    // Returns without a request of its own while the first check is running, as the fetch count of
    // 1 confirms.
    check(); // one check at a time
    clock.advance(std::chrono::seconds(10));
    runSync(std::move(running));
    EXPECT_FALSE(checker->checking());
    EXPECT_FALSE(checker->update());
    EXPECT_EQ(fetches(), 1);
    server.unhold("GET", kUpdateFeedPath);
    // The time-out left no spacing behind, so this check fetches at once although no further time
    // has passed.
    check();
    EXPECT_TRUE(checker->update());
}

TEST_F(UpdateCheckTest, LaterHidesTheBuildUntilAnotherIsOffered)
{
    serveUpdateFeed(server, updateFeed(QStringLiteral("2.13.0"), 128, QStringLiteral("https://kavos.app/k.exe")));
    QList<QUrl> opened;
    // No check() is called in this test: the bar starts the first check itself and repeats it by
    // the clock.
    DesktopUpdateBarState bar(*checker, clock, [&](const QUrl& url) { opened << url; });
    ASSERT_TRUE(pumpUntil([&] { return bar.visible(); }));
    EXPECT_EQ(bar.message(AppLanguage::en), QStringLiteral("Kavos 2.13.0 is available."));
    bar.download();
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://kavos.app/k.exe"))});
    bar.later();
    EXPECT_FALSE(bar.visible());

    // Hourly ticks fetch only once 12 hours have passed; the same build stays hidden.
    clock.advance(std::chrono::hours(11));
    EXPECT_EQ(fetches(), 1);
    clock.advance(std::chrono::hours(1));
    // Waiting for the count alone would be too early, as a request is counted before its answer is
    // handled. Once checking() is false, the hidden bar is a result and not just a delay.
    ASSERT_TRUE(pumpUntil([&] { return fetches() == 2 && !checker->checking(); }));
    EXPECT_FALSE(bar.visible());

    // later() applies to build 128. Build 130 is another build, so the bar shows again after the
    // next 12 hours.
    serveUpdateFeed(server, updateFeed(QStringLiteral("2.14.0"), 130, QStringLiteral("https://kavos.app/k2.exe")));
    clock.advance(std::chrono::hours(12));
    ASSERT_TRUE(pumpUntil([&] { return bar.visible(); }));
    EXPECT_EQ(bar.message(AppLanguage::de), QStringLiteral("Kavos 2.14.0 ist verfügbar."));
}

} // namespace
} // namespace kavo::test

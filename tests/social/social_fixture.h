// A signed-in AppState on a primary token, a hub over the fake server, and a recording notifications
// channel, for the hub's tests.
#pragma once

#include "base/json.h"
#include "net/api_client.h"
#include "platform/notifications_channel.h"
#include "session/app_state.h"
#include "social/social_controller.h"
#include "tests/session/app_state_fakes.h"
#include "tests/support/fake_server.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QVariantMap>

#include <algorithm>
#include <memory>

namespace kavo::test {

// Stands in for the platform channel. It keeps the event ids of cleared notifications and, with
// missing set, behaves like a platform that has no such method.
class RecordingNotificationsChannel final : public NotificationsChannel {
public:
    QCoro::Task<QVariant> invoke(QString method, QVariant arguments) override
    {
        // Recorded before the throw below, so an attempt is seen in cleared even when the call
        // fails.
        if (method == u"clearSocialNotification") cleared << arguments.toMap().value(QStringLiteral("event_id")).toString();
        // The function is a coroutine, so the error reaches the caller when it awaits the task,
        // not at the call.
        if (missing) throw MissingPluginError("No implementation found for method " + method.toStdString());
        co_return QVariant();
    }
    bool missing = false;
    QStringList cleared;
};

// Holds all that a hub needs and watches what it does through counters. SetUp builds no hub, so a
// test can change the routes or the user first and then call makeHub or startedHub. The hub refers
// to the state, and its ports refer to this fixture, so it must go before both.
class SocialFixture : public AppStateTest {
protected:
    static inline const QString activityPath = QStringLiteral("/social/activity");
    static inline const QString capabilitiesPath = QStringLiteral("/social/capabilities");

    void SetUp() override
    {
        AppStateTest::SetUp();
        state = &initialisedState();
        // The paths used here begin with a slash, so the origin is stored without one at its end.
        state->saveConfig(AppConfig(server.origin().toString(QUrl::StripTrailingSlash), AppLanguage::en));
        signIn(QStringLiteral("tok-u1"), QStringLiteral("u1"));
        capabilities(R"({"enabled":true,"circles":true,"game_hall":true})");
        activity(R"({"events":[],"unread":0,"next":null})");
    }
    void TearDown() override
    {
        // The hub goes first, while the state, the server and the counters that its ports write to
        // still exist.
        hub.reset();
        // The turn the app's loop would take: work queued by what went (a released picture's prune) ends.
        QCoreApplication::processEvents();
        // Requests a restart started run on this test's clock: they end before it goes. (A finished reply
        // may stay until a later event loop deletes it.)
        EXPECT_TRUE(pumpUntil([this] {
            // Replies are children of the manager that made them, so this finds requests no test
            // kept a handle to. The surrounding check is an EXPECT, so the base TearDown runs even
            // if one never finishes.
            const QList<QNetworkReply*> replies = http.findChildren<QNetworkReply*>();
            return std::all_of(replies.begin(), replies.end(), [](const QNetworkReply* r) { return r->isFinished(); });
        }));
        AppStateTest::TearDown();
    }

    // Changes the session without telling anyone. A running hub learns of it when notifyState is
    // called.
    void signIn(const QString& token, const QString& userId)
    {
        state->session().token = token;
        state->session().user = user(userId);
    }
    void notifyState() { state->notifyFeatureChange(StateSlice::session); }
    void setForeground(bool foreground)
    {
        state->lock().foreground = foreground;
        notifyState();
    }
    // Unlocking leaves the app lock enabled and only sets unlocked. A test that wants no lock at
    // all must clear appLockEnabled itself.
    void setLocked(bool locked)
    {
        state->lock().appLockEnabled = true;
        state->lock().unlocked = !locked;
        notifyState();
    }
    // A later call replaces the reply, so a test can go from a refusal to a good answer on the
    // same path.
    void capabilities(const QByteArray& body) { server.route("GET", capabilitiesPath, FakeReply::json(body)); }
    void activity(const QByteArray& body) { server.route("GET", activityPath, FakeReply::json(body)); }
    void activity(FakeServer::Handler handler) { server.route("GET", activityPath, std::move(handler)); }

    // Builds a new hub in place of the last one, which is destroyed, so earlier references to it
    // become invalid. The counters are not reset, which is why tests compare them with a value
    // read beforehand.
    SocialController& makeHub()
    {
        SocialPorts ports;
        ports.sessionApi = [this](std::optional<QString> token) {
            ApiClient::Options options;
            options.config = state->config();
            // The token is copied into the client, so a client keeps the one it was made with even
            // after another user signs in.
            options.tokenSource = [token] { return token; };
            // The clients borrow the manager and the clock, which therefore must outlive any
            // request.
            options.httpClient = &http;
            options.clock = &clock;
            return ApiClient(std::move(options));
        };
        ports.notifications = channel;
        // Read at each call, so a test can raise the number after the hub exists.
        ports.socialSignal = [this] { return socialSignal; };
        ports.pendingActivityOwner = [this] { return pendingOwner; };
        ports.clearPendingActivity = [this] { pendingOwner.reset(); };
        ports.mediaSessionLost = [this] { ++mediaLosses; };
        ports.temporaryFolder = [this] { return temporaryFolder(); };
        hub = std::make_unique<SocialController>(*state, std::move(ports));
        // Connected after construction, and gone with the hub, since the hub is the sender.
        QObject::connect(hub.get(), &SocialController::changed, [this] { ++notifications; });
        return *hub;
    }
    // A started hub whose first refresh has answered.
    SocialController& startedHub()
    {
        SocialController& h = makeHub();
        // An EXPECT rather than an ASSERT, because the function must return a hub even when the
        // start fails.
        EXPECT_TRUE(runSync(h.start()));
        return h;
    }

    // The system temporary folder the hub is given.
    [[nodiscard]] QString temporaryFolder() const { return file(QStringLiteral("tmp")); }
    [[nodiscard]] int gets(const QString& path) const { return server.count("GET", path); }
    [[nodiscard]] int posts(const QString& path) const { return server.count("POST", path); }

    FakeServer server;
    QNetworkAccessManager http;
    AppState* state = nullptr;
    std::shared_ptr<RecordingNotificationsChannel> channel = std::make_shared<RecordingNotificationsChannel>();
    // Empty until makeHub is called and again after a test resets it.
    std::unique_ptr<SocialController> hub;
    int socialSignal = 0;
    std::optional<QString> pendingOwner;
    int mediaLosses = 0;
    int notifications = 0;
};

// Runs the task on its own and records its end, for a test that acts while it waits.
template <typename T>
struct Running {
    // Set last, after failure has been written, so a test that sees it true can read the final
    // text. Before that, failure is empty.
    bool done = false;
    std::string failure;
};

// Starts the task at once and returns a record shared with it, so either side may go first. The
// task's value is discarded; a test reads the outcome from the hub or from failure.
template <typename T>
std::shared_ptr<Running<T>> startTask(QCoro::Task<T> task)
{
    auto running = std::make_shared<Running<T>>();
    // The task and the record are passed as parameters, not captured. Parameters live in the
    // coroutine's frame, while captures would vanish with this temporary lambda at the first
    // suspension.
    [](QCoro::Task<T> t, std::shared_ptr<Running<T>> r) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
            r->failure = "no failure";
        } catch (const KavoError& error) {
            r->failure = error.describe();
        }
        r->done = true;
    }(std::move(task), running);
    return running;
}

} // namespace kavo::test

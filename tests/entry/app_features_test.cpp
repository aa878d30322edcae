// The root over the production services: the account's features are built and joined to AppState and the
// session lifecycle, a linked computer's session start reaches the receive loop, the contacts and the
// desktop bridge, and the session's clear reaches them again.
#include "entry/app_features.h"
#include "linked/linked_device_controller.h"
#include "messaging/messaging_setup.h"
#include "net/app_config.h"
#include "session/app_state.h"
#include "session/session_lifecycle.h"
#include "tests/entry/root_fixture.h"
#include "tests/support/fake_contact_routes.h"
#include "tests/support/fake_linked_routes.h"
#include "tests/support/fake_server.h"
#include "tests/support/run_sync.h"

namespace kavo::test {
namespace {

class ProductionRootTest : public RootTest {
protected:
    static inline const QString kSession = QStringLiteral("0b7e7a4c-3c1d-4a2b-9f10-1234567890ab");

    void TearDown() override
    {
        if (root_) {
            // Requests still in flight end by their time-outs before the transports go.
            runSync(root_->sessionLifecycle().clearSession(QString()));
            clock.advance(std::chrono::seconds(60));
            QCoreApplication::processEvents();
        }
        root_.reset();
        RootTest::TearDown();
    }

    // The root over the stores of the (temporary) standard folders, past init, talking to the fake server.
    KavoPrivateChatApp& makeProductionRoot()
    {
        KavoPrivateChatApp::Setup setup = KavoPrivateChatApp::productionSetup(clock);
        setup.darkPreference = dark;
        setup.messenger = &messengers.appSide();
        setup.startInit = false;
        root_ = std::make_unique<KavoPrivateChatApp>(std::move(setup));
        root_->resize(480, 640);
        root_->show();
        QCoreApplication::processEvents();
        runSync(root_->state().init());
        root_->state().saveConfig(AppConfig(server.origin().toString(QUrl::StripTrailingSlash), AppLanguage::en));
        return *root_;
    }

    // The last value the runner got for close-to-tray, or none.
    [[nodiscard]] std::optional<bool> closeToTray() const
    {
        std::optional<bool> last;
        for (const engine::MethodCall& call : desktop.calls)
            if (call.method == QLatin1String("setCloseToTray")) last = call.arguments.toBool();
        return last;
    }

    FakeServer server;
    FakeLinkedRoutes linked{server};
    FakeContactRoutes contactRoutes{server};
    RecordingNativeSide desktop{messengers.hostSide(), QStringLiteral("com.kavo.privatechat/desktop")};
    std::unique_ptr<KavoPrivateChatApp> root_;
};

TEST_F(ProductionRootTest, TheFeaturesAreBuiltAndJoinedToTheStateAndTheSession)
{
    KavoPrivateChatApp& root = makeProductionRoot();
    ASSERT_NE(root.features(), nullptr);
    const FeatureServices& features = root.state().features();
    EXPECT_EQ(features.outbox, root.features()->messaging().outbox);
    EXPECT_EQ(features.linkedDevices.get(), &root.features()->linkedDevices());
    EXPECT_EQ(features.desktopShell.get(), root.features()->desktopShell());
    ASSERT_NE(root.features()->externalShare(), nullptr);
    // The update checker keeps its spacing in the preferences, which init has opened by now.
    EXPECT_NE(features.desktopUpdates, nullptr);

    const SessionLifecyclePorts& ports = root.sessionLifecycle().ports();
    EXPECT_EQ(ports.outbox, root.features()->messaging().sessionPort);
    EXPECT_EQ(ports.linkedDevices.get(), &root.features()->linkedDevices());
    EXPECT_TRUE(ports.refreshContacts);
    EXPECT_TRUE(ports.noteOwnServerKey);
}

TEST_F(ProductionRootTest, ALinkedSessionReachesTheLoopTheContactsAndTheRunnerAndItsClearEndsThem)
{
    KavoPrivateChatApp& root = makeProductionRoot();
    AppState& state = root.state();
    LinkedDeviceController& controller = root.features()->linkedDevices();
    EXPECT_FALSE(controller.loopRunning());
    EXPECT_TRUE(pumpUntil([&] { return closeToTray() == std::optional<bool>(false); }));

    const UserAccount me = user(QStringLiteral("me"));
    linked.computerEndpoint = QStringLiteral("d:") + kSession;
    linked.me = Json{{"id", "me"}, {"username", "me"}};
    contactRoutes.contacts = Json::array({FakeContactRoutes::contact(QStringLiteral("peer"))});
    const QString token = linkedTestToken(QStringLiteral("me"), kSession, clock.now().micros() / 1'000'000 + 30 * 86400);
    state.session().token = token;
    state.session().user = me;
    runSync(root.sessionLifecycle().bindLocalAccount(me));
    state.session().localSessionStarted = true;
    state.notifyFeatureChange();

    EXPECT_TRUE(controller.loopRunning());
    EXPECT_TRUE(pumpUntil([&] { return closeToTray() == std::optional<bool>(true); }));
    // The account refresh goes on to the contact book.
    EXPECT_TRUE(runSync(root.sessionLifecycle().refreshAll())) << state.status().toStdString();
    EXPECT_GE(server.count("GET", QStringLiteral("/contacts")), 1);
    ASSERT_EQ(state.contacts().contacts.size(), 1);
    EXPECT_EQ(state.contacts().contacts.front().id, QStringLiteral("peer"));

    runSync(root.sessionLifecycle().clearSession(QStringLiteral("Signed out")));
    EXPECT_FALSE(state.signedIn());
    // A loop in its pause between rounds looks again when the pause ends, and stops.
    clock.advance(std::chrono::seconds(2));
    EXPECT_TRUE(pumpUntil([&] { return !controller.loopRunning(); }));
    EXPECT_TRUE(pumpUntil([&] { return closeToTray() == std::optional<bool>(false); }));
}

} // namespace
} // namespace kavo::test

// Two app states on one fake server, each with the app's call integration over its own session, real
// crypto, its key pins and a scriptable media stack; the virtual clock stands still unless a test moves it.
#pragma once

#include "calls/call_controller.h"
#include "calls/call_integration.h"
#include "net/api_client.h"
#include "session/app_state.h"
#include "session/fresh_key_gate.h"
#include "session/session_lifecycle.h"
#include "store/local_store.h"
#include "tests/support/fake_call_media_stack.h"
#include "server/call_routes.h"
#include "server/inbox_routes.h"
#include "tests/support/fake_server.h"
#include "tests/support/scripted_routes.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_users.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kavo::test {

// One person's end of a call: the user with its app state, a media stack of its own and the
// integration under test. The user is only borrowed from TestUsers, so a side must go before it
// does. The integration is a plain pointer that TearDown deletes. The callbacks made in bind()
// refer to the side, so it must stay at its address.
struct IntegratedSide {
    explicit IntegratedSide(TestUser& user) : user(user) {}
    TestUser& user;
    FakeCallMediaStack stack;
    CallIntegration* integration = nullptr;
    int contactRefreshes = 0;
    int transcriptClears = 0;
    // Replaces the fresh-key check when set.
    std::function<QCoro::Task<Contact>(Contact)> keyCheck;
    // As a host that offers no media stack.
    bool withoutStack = false;

    // Needs an integration with a media stack: without one its calls() is null and must not be
    // dereferenced here.
    [[nodiscard]] KavoCallController& calls() const { return *integration->calls(); }
    [[nodiscard]] AppState& state() const { return *user.state; }
    // Looks the other user up by id in this side's own contact list. When the id is not there, the
    // result is an empty contact and not an error.
    [[nodiscard]] Contact contactOf(const TestUser& other) const
    {
        for (const Contact& contact : user.state->contacts().contacts)
            if (contact.id == other.id) return contact;
        return {};
    }
};

class CallIntegrationWorld : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        routes = std::make_unique<ScriptedCallRoutes>(server, clock);
        users = std::make_unique<TestUsers>(server, inbox, clock, folder());
        amy = std::make_unique<IntegratedSide>(users->add(QStringLiteral("amy")));
        bob = std::make_unique<IntegratedSide>(users->add(QStringLiteral("bob")));
        // Runs once both users exist. bind() follows, as it takes the lifecycle, crypto, key gate
        // and store from each user.
        users->introduce();
        for (IntegratedSide* side : {amy.get(), bob.get()}) {
            routes->addUser(side->user.token, side->user.id, side->user.publicKey);
            side->state().session().localSessionStarted = true;
            bind(*side);
        }
    }

    void TearDown() override
    {
        // Disposing comes first, then the held stack steps and server requests are let go, and
        // settle() lets the suspended work run out while the integrations still exist. Deleting
        // them earlier would leave that work resuming on freed objects.
        for (IntegratedSide* side : {amy.get(), bob.get()}) {
            if (side->integration) side->integration->dispose();
            side->stack.script().endWaiting();
        }
        server.releaseHeld();
        settle();
        for (IntegratedSide* side : {amy.get(), bob.get()}) {
            (void)side->user.stored(other(*side).user.id);
            delete side->integration;
        }
        // The sides hold references to the users, so they go first.
        amy.reset();
        bob.reset();
        users.reset();
    }

    // Compares addresses, so it must be given one of the two sides themselves; a copy of bob's
    // side would yield bob again.
    IntegratedSide& other(const IntegratedSide& side) const { return &side == amy.get() ? *bob : *amy; }

    // The callbacks capture plain pointers and the side by reference, so all of these must outlive
    // the integration. An integration already bound is not deleted here; whoever binds again does
    // that first.
    void bind(IntegratedSide& side)
    {
        TestUser& user = side.user;
        SessionLifecycle* session = user.lifecycle.get();
        crypto::CryptoService* crypto = user.crypto.get();
        CallIntegrationServices services;
        // The flag is read each time the stack is asked for, not once at binding.
        services.mediaStack = [&side]() -> CallMediaStack* { return side.withoutStack ? nullptr : &side.stack; };
        services.sessionApi = [session](std::optional<QString> token) { return session->sessionApi(std::move(token)); };
        services.encryptFor = [crypto](QString text, QString key) { return crypto->encryptFor(std::move(text), std::move(key)); };
        services.decryptFrom = [crypto](QString text, QString key) { return crypto->decryptFrom(std::move(text), std::move(key)); };
        FreshKeyGate* fresh = user.freshKeys.get();
        // The replacement is looked up at each check, so a test can set keyCheck after the
        // integration was built.
        services.contactWithFreshPublicKey = [&side, fresh](Contact contact) {
            return side.keyCheck ? side.keyCheck(std::move(contact)) : fresh->contactWithFreshPublicKey(std::move(contact));
        };
        // Only counts; the contact list stays as it is.
        services.refreshContactsForced = [&side]() -> QCoro::Task<void> {
            ++side.contactRefreshes;
            co_return;
        };
        store::LocalStore* store = user.store.get();
        services.pinnedKey = [store](QString id) { return store->contacts().loadContactPublicKey(std::move(id)); };
        services.records = CallRecordStore{user.state.get(), store, []() -> QCoro::Task<void> { co_return; }};
        services.clearTranscriptsWhileLoading = [&side] { ++side.transcriptClears; };
        side.integration = new CallIntegration(*user.state, clock, std::move(services));
    }

    // Runs the event loop until no call request of either side is in flight.
    void settle()
    {
        (void)pumpUntil([this] {
            QCoreApplication::processEvents();
            return server.openHeld() == 0;
        });
        // No open request does not mean that nothing is left to do: continuations may still be
        // queued in the event loop, and these extra passes let them run.
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    }
    // Polls both sides in turn, a few rounds, letting what each poll started go out in between.
    void exchange()
    {
        // amy polls before bob in each round, so what she sent can reach him in the same round,
        // while his reply waits for her poll in the next.
        for (int round = 0; round < 6; ++round) {
            settle();
            runSync(amy->integration->syncCallSignalsSafely());
            settle();
            runSync(bob->integration->syncCallSignalsSafely());
        }
        settle();
    }
    // amy calls bob through the app and bob's poll shows the invitation.
    void ring(bool video = false)
    {
        const auto invites = [&] { return routes->typesFrom(amy->user.id).count(QStringLiteral("invite")); };
        // Remembers how many invites amy has sent so far, so that a test can ring several times
        // and still wait for the new one.
        const qsizetype before = invites();
        runSync(amy->integration->startCall(amy->contactOf(bob->user), video));
        ASSERT_TRUE(pumpUntil([&] { return invites() > before; }));
        runSync(bob->integration->syncCallSignalsSafely());
        // An ASSERT in a helper leaves only the helper; the test that called ring() runs on.
        ASSERT_EQ(bob->calls().phase(), KavoCallPhase::incomingRinging);
    }

    // The order matters: members are destroyed from the last to the first, so the clock and the
    // server outlive the routes, users and sides built on them.
    VirtualClock clock;
    FakeServer server;
    server::InboxRoutes inbox{server};
    std::unique_ptr<ScriptedCallRoutes> routes;
    std::unique_ptr<TestUsers> users;
    std::unique_ptr<IntegratedSide> amy;
    std::unique_ptr<IntegratedSide> bob;
};

} // namespace kavo::test

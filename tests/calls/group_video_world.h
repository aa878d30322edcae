// Three signed-in users in one group on one fake server, each with real crypto, the group state over the
// group routes, and the app's group video over the group call routes and a scriptable room client of its
// own; the one-to-one call engine beside it reads group video's busy state as the calls module wires it.
#pragma once

#include "calls/call_controller.h"
#include "calls/call_integration.h"
#include "calls/group_call_integration.h"
#include "groups/groups.h"
#include "net/api_client.h"
#include "session/app_state.h"
#include "session/fresh_key_gate.h"
#include "session/session_lifecycle.h"
#include "store/local_store.h"
#include "tests/groups/group_user_state.h"
#include "tests/support/fake_call_media_stack.h"
#include "server/call_routes.h"
#include "tests/support/fake_group_call_routes.h"
#include "server/group_routes.h"
#include "server/inbox_routes.h"
#include "tests/support/fake_room_client.h"
#include "tests/support/fake_server.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_users.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace kavo::test {

// Builds the world the group video tests run in: SetUp creates three users, registers each with
// the group, group call and one-to-one routes, binds both call integrations to each, and then
// loads the shared group on every side. A VideoSide gathers what a test needs of one user. The
// callbacks made in bind point back into the side and into the user's services, so both must
// outlive the integrations. TearDown therefore disposes and drains first and frees the users last.
// Tests share one virtual clock and one fake server across the sides.
struct VideoSide {
    explicit VideoSide(TestUser& user) : user(user) {}
    TestUser& user;
    UserGroups groups;
    // Borrowed: the client itself is moved into the integration's services in bind.
    FakeRoomClient* rooms = nullptr;
    // Created with new in bind and deleted in TearDown, as is calls; nothing else in the fixture
    // frees them.
    GroupVideoIntegration* video = nullptr;
    FakeCallMediaStack stack;
    // Null until the end of bind, which the busy callback of group video has to allow for.
    CallIntegration* calls = nullptr;
    int policyNotes = 0;

    [[nodiscard]] AppState& state() const { return *user.state; }
    // Dereferences without a check, so it needs a bound side whose integration gives a controller.
    [[nodiscard]] GroupCallController& controller() const { return *video->groupVideo(); }
};

class GroupVideoWorld : public TempFolderTest {
protected:
    void SetUp() override
    {
        // Goes first because the users below are given folder().
        TempFolderTest::SetUp();
        callRoutes = std::make_unique<server::CallRoutes>(server, clock);
        users = std::make_unique<TestUsers>(server, inbox, clock, folder());
        for (const char* id : {"amy", "bob", "cat"}) {
            TestUser& user = users->add(QString::fromLatin1(id));
            // Held by pointer so that the address stays fixed; bind captures it in its callbacks.
            sides[user.id] = std::make_unique<VideoSide>(user);
        }
        users->introduce();
        server::GroupRoutes::Group group;
        group.id = QStringLiteral("g1");
        group.title = QStringLiteral("Trip");
        group.ownerId = QStringLiteral("amy");
        group.revision = 2;
        // The map iterates in id order, which makes amy, bob and cat members 0, 1 and 2 of the
        // group.
        for (auto& [id, side] : sides) {
            groupRoutes.addUser(side->user.token, id);
            videoRoutes.addUser(side->user.token, id, side->user.publicKey);
            callRoutes->addUser(side->user.token, id, side->user.publicKey);
            group.members.push_back({id, QStringLiteral("active"), side->user.publicKey});
            side->state().session().localSessionStarted = true;
            side->groups = joinUserGroups(side->user);
            // After the groups are joined, since bind takes the raw pointer of the group state.
            bind(*side);
        }
        // Added once all three members are in it; the refreshes that follow then give each side
        // the same complete group.
        groupRoutes.addGroup(group);
        for (auto& [id, side] : sides) runSync(side->groups.state->refreshGroups(true));
    }

    void TearDown() override
    {
        // Every side is disposed before anything is drained, and waiting media steps are ended, so
        // that suspended work can finish.
        for (auto& [id, side] : sides) {
            side->calls->dispose();
            side->video->dispose();
            side->stack.script().endWaiting();
        }
        // Requests a test left held are let go here, while the integrations that wait for them
        // still exist.
        server.releaseHeld();
        settle();
        for (auto& [id, side] : sides) {
            delete side->video;
            delete side->calls;
            runSync(side->groups.state->settle());
            side->groups = {};
        }
        // Sides hold references to the users, so they go first.
        sides.clear();
        users.reset();
    }

    void bind(VideoSide& side)
    {
        TestUser& user = side.user;
        SessionLifecycle* session = user.lifecycle.get();
        crypto::CryptoService* crypto = user.crypto.get();
        GroupVideoServices video;
        video.sessionApi = [session](std::optional<QString> token) { return session->sessionApi(std::move(token)); };
        video.encryptFor = [crypto](QString text, QString key) { return crypto->encryptFor(std::move(text), std::move(key)); };
        video.decryptFrom = [crypto](QString text, QString key) { return crypto->decryptFrom(std::move(text), std::move(key)); };
        auto rooms = std::make_unique<FakeRoomClient>(true);
        rooms->localIdentity = user.id;
        // Taken before the move below, after which the local pointer is empty.
        side.rooms = rooms.get();
        video.rooms = std::move(rooms);
        GroupState* groups = side.groups.state.get();
        video.groups = [groups] { return groups; };
        VideoSide* self = &side;
        // Group video is built before the one-to-one engine, so calls may still be null when this
        // is asked.
        video.oneToOneCallActive = [self] { return self->calls && self->calls->callActive(); };
        video.systemCallPending = [] { return false; };
        video.notifyCallPolicyChanged = [self] { ++self->policyNotes; };
        // Granted at once, so no test stops at a permission prompt.
        video.requestPermission = [](GroupCallMediaPermission) -> QCoro::Task<bool> { co_return true; };
        video.screenAwake = [](QString, QVariant) -> QCoro::Task<QVariant> { co_return QVariant(true); };
        side.video = new GroupVideoIntegration(*user.state, clock, std::move(video));

        CallIntegrationServices services;
        services.mediaStack = [self]() -> CallMediaStack* { return &self->stack; };
        services.sessionApi = [session](std::optional<QString> token) { return session->sessionApi(std::move(token)); };
        services.encryptFor = [crypto](QString text, QString key) { return crypto->encryptFor(std::move(text), std::move(key)); };
        services.decryptFrom = [crypto](QString text, QString key) { return crypto->decryptFrom(std::move(text), std::move(key)); };
        FreshKeyGate* fresh = user.freshKeys.get();
        services.contactWithFreshPublicKey = [fresh](Contact contact) { return fresh->contactWithFreshPublicKey(std::move(contact)); };
        store::LocalStore* store = user.store.get();
        services.pinnedKey = [store](QString id) { return store->contacts().loadContactPublicKey(std::move(id)); };
        services.records = CallRecordStore{user.state.get(), store, []() -> QCoro::Task<void> { co_return; }};
        // As the calls module joins them.
        GroupVideoIntegration* groupVideo = side.video;
        // The reverse direction of oneToOneCallActive: each engine asks the other whether it is
        // occupied. This one needs side.video to exist, hence the order of construction.
        services.groupVideoBusy = [groupVideo] { return groupVideo->groupVideoBusy(); };
        services.syncGroupVideoBoundary = [groupVideo] { groupVideo->syncGroupVideoBoundary(); };
        side.calls = new CallIntegration(*user.state, clock, std::move(services));
    }

    // Pumps until no request is held, then runs twenty more event rounds for continuations queued
    // by the last answers. The result is dropped, so teardown goes on even if the wait times out.
    void settle()
    {
        (void)pumpUntil([this] {
            QCoreApplication::processEvents();
            return server.openHeld() == 0;
        });
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    }

    // at() throws on an unknown id instead of adding an empty side.
    VideoSide& side(const char* id) const { return *sides.at(QString::fromLatin1(id)); }
    // The side starts a call in g1 and connects.
    void startCall(VideoSide& caller)
    {
        runSync(caller.controller().start(QStringLiteral("g1")));
        // A fatal assertion returns from this helper only; the calling test carries on after it.
        ASSERT_EQ(caller.controller().phase(), GroupCallPhase::connected)
            << caller.controller().failureCode().value_or(QString()).toStdString();
    }

    // Members are destroyed in reverse order, so the clock and the server outlive the routes and
    // users built on them.
    VirtualClock clock;
    FakeServer server;
    server::InboxRoutes inbox{server};
    server::GroupRoutes groupRoutes{server, &inbox};
    FakeGroupCallRoutes videoRoutes{server, clock};
    std::unique_ptr<server::CallRoutes> callRoutes;
    std::unique_ptr<TestUsers> users;
    std::map<QString, std::unique_ptr<VideoSide>> sides;
};

} // namespace kavo::test

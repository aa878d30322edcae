// Two signed-in users who call each other: each has a call engine bound to its own session (the fake
// server's call routes, real crypto, the other's key pinned) on a scriptable media stack of its own, whose
// connections come up once the descriptions and candidates the signals carry are applied. Polls run when
// the test asks, with the virtual clock standing still unless the test moves it.
#pragma once

#include "calls/call_controller.h"
#include "tests/support/scripted_routes.h"
#include "tests/support/fake_call_media_stack.h"
#include "server/call_routes.h"
#include "server/inbox_routes.h"
#include "tests/support/fake_server.h"
#include "tests/support/test_users.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace kavo::test {

class VirtualClock;

struct CallSide {
    explicit CallSide(TestUser& user) : user(user) {}
    CallSide(const CallSide&) = delete;
    CallSide& operator=(const CallSide&) = delete;

    TestUser& user;
    FakeCallMediaStack stack;
    // The stack the engine runs on: the fake one unless the fixture was given others.
    CallMediaStack* media = &stack;
    std::unique_ptr<KavoCallController> calls;
    // The answers of the policy hooks.
    bool mediaAllowed = true;
    bool groupVideoBusy = false;
    bool readOnce = false;
    // What the hooks saw.
    int contactRefreshes = 0;
    int hintReloads = 0;
    QStringList keyMismatches; // "sender|pinned|presented"
    int postsInFlight = 0;
    int getsStarted = 0;
    int getsDone = 0;
    // Runs inside the peer look-up, before it answers.
    std::function<void()> onResolve;
    // Runs after each of this side's posts to the path answered.
    std::function<void(const QString& path)> afterPost;

    // The peer this side calls: the other user as its contact, with the pinned key.
    [[nodiscard]] CallPeer peerOf(const TestUser& other) const;
    // The call messages stored in the conversation with the peer, oldest first.
    [[nodiscard]] std::vector<ChatMessage> callMessages(const QString& peerId);
    // One poll of this side's signals; its error, when any, as "Type: message".
    std::string poll();
};

class TwoCallers final {
public:
    // stacks: the media stack of each user by id, instead of the fake ones.
    TwoCallers(VirtualClock& clock, const QString& folder, std::function<CallMediaStack*(const QString&)> stacks = {});
    ~TwoCallers();

    FakeServer server;
    server::InboxRoutes inbox{server};
    ScriptedCallRoutes routes;
    TestUsers users;
    std::unique_ptr<CallSide> amy;
    std::unique_ptr<CallSide> bob;

    // Runs the event loop until no request of either side is in flight.
    void settle();
    // Polls both sides, in turn, until nothing is left to deliver and nothing is in flight.
    void exchange();
    // Places a call from one side to the other.
    void call(CallSide& from, CallSide& to, bool video = false);
    // The side's program starts again: a new call engine over the same account, store and server.
    void restart(CallSide& side);
    // Every signal a side posts is followed at once by the receiver's poll, as a push would start it.
    void pollOnEverySignal();
    [[nodiscard]] CallSide& other(const CallSide& side) const { return &side == amy.get() ? *bob : *amy; }

private:
    void bind(CallSide& side);
    VirtualClock& clock_;
};

} // namespace kavo::test

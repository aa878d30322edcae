// Two users with call engines over one fake server.
#include "tests/support/two_callers.h"

#include "calls/call_records.h"
#include "net/api_client.h"
#include "session/app_state.h"
#include "model/contact.h"
#include "session/session_lifecycle.h"
#include "store/local_store.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"
#include "tests/support/virtual_clock.h"

namespace kavo::test {

namespace {

// The request's end noted after it, in a frame of its own: the hook's closure may be gone by then.
QCoro::Task<Json> counted(int& started, int& done, ApiClient client, QString path)
{
    // The counters are references into a CallSide, so the side must outlive the request; the
    // destructor settles before the sides go.
    ++started;
    std::exception_ptr failure;
    Json answer;
    try {
        answer = co_await client.get(std::move(path));
    } catch (...) {
        // The failure is kept rather than passed on here, so that the count goes up on either
        // outcome before the caller sees it.
        failure = std::current_exception();
    }
    ++done;
    if (failure) std::rethrow_exception(failure);
    co_return answer;
}

// Uses one counter that goes up and down, where counted() raises two. The post gets a copy of the
// path because afterPost still needs it once the answer is in. The side is a raw pointer and must
// outlive the request.
QCoro::Task<Json> inFlight(CallSide* side, ApiClient client, QString path, Json body)
{
    ++side->postsInFlight;
    std::exception_ptr failure;
    Json answer;
    try {
        answer = co_await client.post(path, std::move(body));
    } catch (...) {
        failure = std::current_exception();
    }
    --side->postsInFlight;
    // Runs only for a post that ended without an error, and before the poster resumes with the
    // answer. The counter is already down, so this post no longer holds up settle().
    if (!failure && side->afterPost) side->afterPost(path);
    if (failure) std::rethrow_exception(failure);
    co_return answer;
}

} // namespace

// The id fills the name's place as well, where resolvePeer in bind() puts the contact's name.
CallPeer CallSide::peerOf(const TestUser& other) const
{
    return CallPeer{other.id, other.id, other.publicKey, 0, std::nullopt};
}

std::vector<ChatMessage> CallSide::callMessages(const QString& peerId)
{
    std::vector<ChatMessage> calls;
    for (const ChatMessage& message : user.stored(peerId))
        if (message.kind == MessageKind::call) calls.push_back(message);
    return calls;
}

std::string CallSide::poll()
{
    return failureOf(calls->syncSignals());
}

// The sides come first, then the introduction, then the engines. The media stack must be chosen
// before bind(), which hands it to the new engine by reference. A stack from the callback is kept
// as a raw pointer, so it must not be null and must outlive that engine.
TwoCallers::TwoCallers(VirtualClock& clock, const QString& folder, std::function<CallMediaStack*(const QString&)> stacks)
    : routes(server, clock), users(server, inbox, clock, folder), clock_(clock)
{
    amy = std::make_unique<CallSide>(users.add(QStringLiteral("amy")));
    bob = std::make_unique<CallSide>(users.add(QStringLiteral("bob")));
    users.introduce();
    for (CallSide* side : {amy.get(), bob.get()}) {
        if (stacks) side->media = stacks(side->user.id);
        routes.addUser(side->user.token, side->user.id, side->user.publicKey);
        bind(*side);
    }
}

// Replaces whatever afterPost a test had set on either side.
void TwoCallers::pollOnEverySignal()
{
    for (CallSide* side : {amy.get(), bob.get()}) {
        CallSide* receiver = &other(*side);
        side->afterPost = [receiver](const QString& path) {
            // The receiver's engine is looked up at the time of the post, since restart() replaces
            // it and leaves none for a moment.
            if (path != QLatin1String("/calls/signal") || !receiver->calls) return;
            // The engine is passed as an argument because a coroutine keeps its parameters in its
            // frame, while the lambda itself is a temporary that ends with this statement.
            fireAndForget(
                [](KavoCallController* calls) -> QCoro::Task<void> {
                    try {
                        auto polling = calls->syncSignals();
                        co_await std::move(polling);
                    } catch (...) {
                        // The next signal polls again.
                    }
                }(receiver->calls.get()),
                "pushed call poll");
        };
    }
}

// Shuts down in stages: stop the engines, let go of what waits, run the loop dry, and only then
// destroy the engines.
TwoCallers::~TwoCallers()
{
    for (CallSide* side : {amy.get(), bob.get()})
        if (side->calls) side->calls->dispose();
    for (CallSide* side : {amy.get(), bob.get()}) side->stack.script().endWaiting();
    // Must come before settle(), whose counters even out only when each request has ended.
    server.releaseHeld();
    // Nothing may still wait for the server once the sides are gone.
    settle();
    // Nor for a store: a call's record may still be on its way in. A read of each queues behind it.
    for (CallSide* side : {amy.get(), bob.get()}) (void)side->user.stored(other(*side).user.id);
    // Both engines go while both sides still exist, because the hooks and afterPost reach the
    // sides through raw pointers and references.
    amy->calls.reset();
    bob->calls.reset();
}

// Builds the hooks and a fresh engine on them. The hooks point into the side and its user, and the
// counters and notes live in the side, so they carry on over a restart().
void TwoCallers::bind(CallSide& side)
{
    TestUser& user = side.user;
    AppState* state = user.state.get();
    SessionLifecycle* session = user.lifecycle.get();
    crypto::CryptoService* crypto = user.crypto.get();
    KavoCallHooks hooks;
    // The session token is read for each request, not once at binding, so a later session is
    // picked up.
    hooks.getJson = [state, session, side = &side](QString path) {
        return counted(side->getsStarted, side->getsDone, session->sessionApi(state->session().token), std::move(path));
    };
    hooks.postJson = [state, session, side = &side](QString path, Json body) {
        return inFlight(side, session->sessionApi(state->session().token), std::move(path), std::move(body));
    };
    hooks.encryptFor = [crypto](QString plaintext, QString key) { return crypto->encryptFor(std::move(plaintext), std::move(key)); };
    hooks.decryptFrom = [crypto](QString ciphertext, QString key) { return crypto->decryptFrom(std::move(ciphertext), std::move(key)); };
    // Nothing is awaited in the body, so the look-up runs through in one go. For an unknown id it
    // searches twice and contactRefreshes rises by one.
    hooks.resolvePeer = [state, &side](QString id) -> QCoro::Task<std::optional<CallPeer>> {
        const auto find = [state, &id]() -> std::optional<CallPeer> {
            for (const Contact& contact : state->contacts().contacts)
                if (contact.id == id) return CallPeer{contact.id, contact.name(), contact.publicKey, 0, std::nullopt};
            return std::nullopt;
        };
        // Comes before the first search, so contacts changed by the test in this callback are
        // already found by it.
        if (side.onResolve) side.onResolve();
        std::optional<CallPeer> found = find();
        if (!found) {
            // The forced contact refresh of the app state; the fake server lists no one new.
            ++side.contactRefreshes;
            found = find();
        }
        co_return found;
    };
    // The three record hooks below each hold a copy of this value, all with the same state and
    // store. Its callback only counts.
    CallRecordStore records{state, user.store.get(), [&side]() -> QCoro::Task<void> {
                                ++side.hintReloads;
                                co_return;
                            }};
    hooks.recordCompletedCall = [records](CallRecord record) { return recordCompletedCall(records, std::move(record)); };
    hooks.recordMissedCall = [records](CallRecord record) { return recordMissedCall(records, std::move(record)); };
    hooks.callRecorded = [records](QString callId) { return callRecordStored(records, std::move(callId)); };
    hooks.noteKeyMismatch = [&side](QString sender, QString pinned, QString presented) {
        side.keyMismatches << sender + QLatin1Char('|') + pinned + QLatin1Char('|') + presented;
    };
    // This flag and the two below are read at each question, so a test can flip them during a
    // call.
    hooks.mediaAllowed = [&side] { return side.mediaAllowed; };
    hooks.groupVideoBusy = [&side] { return side.groupVideoBusy; };
    hooks.defaultBurnAfterRead = [&side] { return side.readOnce; };
    // The stack is taken here; a change to side.media afterwards counts only from the next bind().
    side.calls = std::make_unique<KavoCallController>(clock_, *side.media, std::move(hooks));
}

// The old engine is disposed but kept until its requests have ended, and only then destroyed and
// replaced.
void TwoCallers::restart(CallSide& side)
{
    side.calls->dispose();
    settle();
    side.calls.reset();
    bind(side);
}

// Waits on the counters kept by counted() and inFlight(): with three gets started and two done, it
// goes on pumping.
void TwoCallers::settle()
{
    (void)pumpUntil([this] {
        QCoreApplication::processEvents();
        return amy->postsInFlight == 0 && bob->postsInFlight == 0 && amy->getsStarted == amy->getsDone &&
               bob->getsStarted == bob->getsDone;
    });
    // One more pass for events queued by the last request to end.
    QCoreApplication::processEvents();
}

// Amy polls first, and settling in between lets what her engine posted reach the server before Bob
// polls. Since a signal may provoke a reply, this repeats until neither has anything pending, or
// for 32 rounds, after which it returns without an error.
void TwoCallers::exchange()
{
    for (int round = 0; round < 32; ++round) {
        settle();
        if (routes.pending(amy->user.id) == 0 && routes.pending(bob->user.id) == 0) return;
        (void)amy->poll();
        settle();
        (void)bob->poll();
    }
}

// Returns once the caller's requests are through. The receiver learns of the call at its next
// poll.
void TwoCallers::call(CallSide& from, CallSide& to, bool video)
{
    runSync(from.calls->startOutgoing(from.peerOf(to.user), video));
    settle();
}

} // namespace kavo::test

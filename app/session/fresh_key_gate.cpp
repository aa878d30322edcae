// The fresh-key gate: one directory request per contact in flight, compared with the pin.
#include "session/fresh_key_gate.h"

#include "base/api_exception.h"
#include "session/app_state.h"
#include "session/contact_key_pins.h"
#include "store/local_store.h"

namespace kavo {

// Confirms a contact's public key with the directory before the contact is used, and fails when it
// differs from the pinned key. contactWithFreshPublicKey() lets calls for the same contact and
// session share one running check(), which fetches past the directory's memory, loads the pin and
// compares the two. Each wait in check() is followed by a test that the gate still lives and the
// session still holds, as both can end meanwhile.
FreshKeyGate::FreshKeyGate(ContactKeyPins& pins) : pins_(pins) {}

FreshKeyGate::~FreshKeyGate() = default;

QCoro::Task<Contact> FreshKeyGate::contactWithFreshPublicKey(Contact contact)
{
    const std::uint64_t session = pins_.state().sessionGeneration().current();
    // A check of an earlier session is not shared: it fails on its own session check.
    if (const auto found = running_.constFind(contact.id);
        found != running_.cend() && found->sessionGeneration == session)
        return found->task.join();
    SharedTask<Contact> task(check(contact));
    // A check that ended at once has already passed its own removal, so an entry made now would
    // stay behind.
    if (!task.isDone()) running_.insert(contact.id, Running{task, session});
    return task.join();
}

QCoro::Task<Contact> FreshKeyGate::check(Contact contact)
{
    const LifeGuard::Watch watch = life_.watch();
    AppState& state = pins_.state();
    const SendSession session(state);
    const QString id = contact.id;
    std::exception_ptr failure;
    std::optional<Contact> answer;
    try {
        Contact listed = contact;
        // The state's own record of the contact replaces the caller's, which may be older; an
        // unknown contact is checked as given.
        for (const Contact& known : state.contacts().contacts)
            if (known.id == contact.id) listed = known;
        const QString key = co_await pins_.directory().fetch(listed.id);
        if (!watch.alive()) throw SendSessionGone();
        session.check();
        // Remembered even when empty and before the failure below, so keyOf() also learns that
        // there is no key.
        pins_.directory().remember(listed.id, key);
        if (key.isEmpty()) throw ApiException("User key is unavailable");
        const std::optional<QString> stored = co_await pins_.store().contacts().loadContactPublicKey(listed.id);
        if (!watch.alive()) throw SendSessionGone();
        session.check();
        // The stored key takes precedence over the one in the contact list, which serves as the
        // pin only when nothing is stored.
        const QString pinned = stored ? *stored : listed.publicKey;
        const ContactKeyPins::StillCurrent sameSession = [session] { return session.current(); };
        co_await pins_.noteContactKeyChange(listed.id, pinned, key, sameSession, true);
        if (!watch.alive()) throw SendSessionGone();
        session.check();
        if (key != pinned) throw SafetyKeyChangedException(listed, pinned, key);
        // Both keys are equal here, but the list may have held another one, so the contact leaves
        // with the pinned key.
        listed.publicKey = pinned;
        answer = listed;
    } catch (...) {
        failure = std::current_exception();
    }
    if (watch.alive()) {
        const auto found = running_.constFind(id);
        // A check of a later session may have replaced the entry under the same id; that one must
        // stay joinable.
        if (found != running_.cend() && found->sessionGeneration == session.generation()) running_.remove(id);
    }
    if (failure) std::rethrow_exception(failure);
    co_return Contact(*answer);
}

} // namespace kavo

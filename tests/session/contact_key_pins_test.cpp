// Contact key pinning against the fake key directory: the 120 s memory on the virtual clock, reported
// keys confirmed by the directory, the fresh-key gate before a send, trust, and the own key.
#include "base/api_exception.h"
#include "tests/session/contact_fixture.h"
#include "texts/local_text.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using std::chrono::seconds;

const QString kU2 = QStringLiteral("u2");
const QString kK1 = QStringLiteral("K1");
const QString kK2 = QStringLiteral("K2");
const QString kK3 = QStringLiteral("K3");

// The lifetime ends exactly at 120 s: at 119 s the answer still comes from memory, and one second
// later the directory is asked again.
TEST_F(ContactTest, TheDirectoryIsAskedAtMostOncePerUserIn120Seconds)
{
    begin();
    routes.setKey(kU2, kK1);
    EXPECT_EQ(finish(pins->directory().keyOf(kU2)), kK1);
    clock.advance(seconds(119));
    EXPECT_EQ(finish(pins->directory().keyOf(kU2)), kK1);
    EXPECT_EQ(routes.keyRequests(kU2), 1);
    clock.advance(seconds(1));
    EXPECT_EQ(finish(pins->directory().keyOf(kU2)), kK1);
    EXPECT_EQ(routes.keyRequests(kU2), 2);

    // A contact refresh that lists the key fills the memory as well.
    clock.advance(seconds(300));
    // The last answer is 300 s old by now, so a request count that stays at 2 shows that the
    // refresh supplied the key.
    refreshWith({FakeContactRoutes::contact(kU2, kK1)});
    EXPECT_EQ(finish(pins->directory().keyOf(kU2)), kK1);
    EXPECT_EQ(routes.keyRequests(kU2), 2);

    // "No key" is remembered too.
    routes.setKey(QStringLiteral("u3"), std::nullopt);
    EXPECT_EQ(finish(pins->directory().keyOf(QStringLiteral("u3"))), std::nullopt);
    EXPECT_EQ(finish(pins->directory().keyOf(QStringLiteral("u3"))), std::nullopt);
    EXPECT_EQ(routes.keyRequests(QStringLiteral("u3")), 1);
}

// Both callers still get their answer after the session ends, but that answer must not reach the
// memory the next session reads.
TEST_F(ContactTest, LookupsInFlightAreSharedAndAnAnswerAfterASessionClearIsNotRemembered)
{
    begin();
    routes.setKey(kU2, kK1);
    server.hold("GET", QStringLiteral("/keys/u2"));
    QCoro::Task<std::optional<QString>> first = pins->directory().keyOf(kU2);
    QCoro::Task<std::optional<QString>> second = pins->directory().keyOf(kU2);
    // Waits until the request has arrived, so the session is cleared between request and answer
    // and not before the request.
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    finish(lifecycle->clearSession(QStringLiteral("signed out")));
    signIn(QStringLiteral("tok-2"));
    // Lifting the hold lets the later lookup be answered at once; releaseHeld() then answers the
    // request already waiting.
    server.unhold("GET", QStringLiteral("/keys/u2"));
    server.releaseHeld();
    EXPECT_EQ(finish(std::move(first)), kK1);
    EXPECT_EQ(finish(std::move(second)), kK1);
    EXPECT_EQ(routes.keyRequests(kU2), 1);

    // The clock has not moved, so a remembered answer would have kept the count at 1. The second
    // request proves that nothing was stored.
    EXPECT_EQ(finish(pins->directory().keyOf(kU2)), kK1);
    EXPECT_EQ(routes.keyRequests(kU2), 2);
}

// A key reported with a message is a claim by itself. The pin K1 stays in force throughout, and a
// warning appears only once the directory shows a key other than the pin.
TEST_F(ContactTest, AReportedKeyCountsOnlyWhenTheDirectoryShowsItToo)
{
    AppState& state = begin();
    refreshWith({FakeContactRoutes::contact(kU2, kK1)});
    const auto received = [&](const QString& key) {
        return finish(pins->pinnedSenderKey(kU2, key, &ContactTest::always));
    };
    EXPECT_EQ(received(kK1), kK1);

    // The directory still shows the pin: no warning, the message stays unopened.
    routes.setKey(kU2, kK1);
    // The refresh above put K1 into the 120 s memory. Going 121 s ahead makes the next check reach
    // the directory.
    clock.advance(seconds(121));
    EXPECT_EQ(received(kK2), std::nullopt);
    EXPECT_TRUE(runSync(store->contacts().loadKeyWarnings()).empty());
    EXPECT_FALSE(state.keyNotices().contactKeyChanged);

    // The directory shows the new key as well: a warning, and the notice.
    routes.setKey(kU2, kK2);
    clock.advance(seconds(121));
    EXPECT_EQ(received(kK2), std::nullopt);
    // A warning holds the new key first and the pinned key second.
    const store::KeyWarning expected{kK2, kK1};
    EXPECT_EQ(runSync(store->contacts().loadKeyWarnings())[kU2], expected);
    EXPECT_EQ(state.keyNotices().keyWarnings[kU2], expected);
    EXPECT_TRUE(state.keyNotices().contactKeyChanged);

    // A second such message changes nothing further and asks nobody within the memory's lifetime.
    const int heard = int(changes->count());
    const int asked = routes.keyRequests(kU2);
    EXPECT_EQ(received(kK2), std::nullopt);
    EXPECT_EQ(changes->count(), heard);
    EXPECT_EQ(routes.keyRequests(kU2), asked);

    // The directory going back to the pin clears the warning.
    routes.setKey(kU2, kK1);
    clock.advance(seconds(121));
    // Even with the warning gone, the message under K2 stays unopened, since K2 is neither the pin
    // nor the directory's key.
    EXPECT_EQ(received(kK2), std::nullopt);
    EXPECT_TRUE(runSync(store->contacts().loadKeyWarnings()).empty());
    EXPECT_TRUE(state.keyNotices().keyWarnings.empty());
    EXPECT_FALSE(state.keyNotices().contactKeyChanged);

    // A key of one of the sender's computers opens the message.
    linked->computerKeys[kU2] = QStringList{QStringLiteral("KD")};
    // The result is the computer's own key, not the pin, so the caller gets the key the message
    // was reported under.
    EXPECT_EQ(received(QStringLiteral("KD")), QStringLiteral("KD"));
}

TEST_F(ContactTest, AKeyChangeHoldsSendsUntilTheUserTrustsIt)
{
    AppState& state = begin();
    refreshWith({FakeContactRoutes::contact(kU2, kK1)});
    routes.setKey(kU2, kK1);
    EXPECT_EQ(finish(gate->contactWithFreshPublicKey(person(kU2))).publicKey, kK1);

    // The clock stands still, so the 120 s memory would still say K1. The refusal shows that the
    // gate asks the directory afresh for a send.
    routes.setKey(kU2, kK2);
    // The second attempt shows that a refused send does not pin the new key: trying again is no
    // way around the user's decision.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(failureOf(gate->contactWithFreshPublicKey(person(kU2))),
                  "SafetyKeyChangedException: Safety key changed");
    EXPECT_TRUE(state.keyNotices().contactKeyChanged);
    const std::optional<SafetyKeyChangedException> change = pins->pendingKeyChange(person(kU2));
    ASSERT_TRUE(change.has_value());
    EXPECT_EQ(change->previousKey(), kK1);
    EXPECT_EQ(change->newKey(), kK2);
    EXPECT_EQ(state.t().error(*change), state.t().call(QStringLiteral("safetyKeyChangedBlocked")));

    // True means that the directory still showed K2, the key the user agreed to, and that it is
    // now the pin.
    EXPECT_TRUE(finish(pins->trustContactPublicKey(*change)));
    EXPECT_FALSE(state.keyNotices().contactKeyChanged);
    EXPECT_FALSE(pins->pendingKeyChange(person(kU2)).has_value());
    // Trust also updates the contact in the loaded list, without another contact refresh.
    EXPECT_EQ(state.contacts().contacts[0].publicKey, kK2);
    EXPECT_TRUE(messaging->calls.contains(QStringLiteral("syncMessages")));
    EXPECT_EQ(finish(gate->contactWithFreshPublicKey(person(kU2))).publicKey, kK2);

    // The key trusted away is retired: a message under it later is no change.
    EXPECT_EQ(finish(pins->pinnedSenderKey(kU2, kK1, &ContactTest::always)), std::nullopt);
    EXPECT_TRUE(runSync(store->contacts().loadKeyWarnings()).empty());
}

TEST_F(ContactTest, TheGateSharesOneRequestAndRefusesWithoutAKeyOrAfterTheSessionChanged)
{
    begin();
    refreshWith({FakeContactRoutes::contact(kU2, kK1)});
    routes.setKey(kU2, kK1);
    // Both tasks start before either is finished, so the second joins the first one's request and
    // the count stays at 1.
    QCoro::Task<Contact> first = gate->contactWithFreshPublicKey(person(kU2));
    QCoro::Task<Contact> second = gate->contactWithFreshPublicKey(person(kU2));
    EXPECT_EQ(finish(std::move(first)).publicKey, kK1);
    EXPECT_EQ(finish(std::move(second)).publicKey, kK1);
    EXPECT_EQ(routes.keyRequests(kU2), 1);

    // Again no time passes. A remembered K1 must not let the send through once the directory has
    // no key.
    routes.setKey(kU2, std::nullopt);
    EXPECT_EQ(failureOf(gate->contactWithFreshPublicKey(person(kU2))), "ApiException: User key is unavailable");

    routes.setKey(kU2, kK1);
    server.hold("GET", QStringLiteral("/keys/u2"));
    QCoro::Task<Contact> stale = gate->contactWithFreshPublicKey(person(kU2));
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    // The new sign-in falls between request and answer. The answer is the expected K1, yet the
    // send is refused because the session it began in is gone.
    signIn(QStringLiteral("tok-2"));
    server.releaseHeld();
    EXPECT_EQ(failureOf(std::move(stale)), "StateError: Send session is no longer active");
}

TEST_F(ContactTest, TrustingWhileTheDirectoryShowsAThirdKeyLeavesAWarningForIt)
{
    AppState& state = begin();
    refreshWith({FakeContactRoutes::contact(kU2, kK1)});
    routes.setKey(kU2, kK2);
    EXPECT_NE(failureOf(gate->contactWithFreshPublicKey(person(kU2))), "no failure");
    // The refused send above is what leaves a pending change; without it the optional would be
    // empty and must not be dereferenced.
    const SafetyKeyChangedException change = *pins->pendingKeyChange(person(kU2));

    routes.setKey(kU2, kK3);
    // Trust checks the directory again. The user agreed to K2 but the directory now shows K3, so
    // nothing is pinned: K1 stays and the warning becomes K3 against K1.
    EXPECT_FALSE(finish(pins->trustContactPublicKey(change)));
    EXPECT_EQ(runSync(store->contacts().loadContactPublicKey(kU2)), kK1);
    EXPECT_EQ(state.keyNotices().keyWarnings[kU2], (store::KeyWarning{kK3, kK1}));
    EXPECT_TRUE(state.keyNotices().contactKeyChanged);
}

TEST_F(ContactTest, TheFirstKeySeenIsPinnedAndADismissedNoticeStaysDismissed)
{
    AppState& state = begin();
    refreshWith({FakeContactRoutes::contact(kU2, kK1)});
    EXPECT_EQ(runSync(store->contacts().loadContactPublicKey(kU2)), kK1);
    EXPECT_FALSE(state.keyNotices().contactKeyChanged);

    // A refresh that lists another key warns but leaves the pin alone; only the first key seen is
    // pinned without asking.
    refreshWith({FakeContactRoutes::contact(kU2, kK2)});
    EXPECT_EQ(runSync(store->contacts().loadContactPublicKey(kU2)), kK1);
    EXPECT_EQ(state.keyNotices().keyWarnings[kU2], (store::KeyWarning{kK2, kK1}));
    EXPECT_TRUE(state.keyNotices().contactKeyChanged);

    // The user dismisses the notice; the same warnings do not bring it back, a different one does.
    state.keyNotices().contactKeyChanged = false;
    state.contacts().contactsKnown = true; // so the equal answer is applied again
    refreshWith({FakeContactRoutes::contact(kU2, kK2)});
    EXPECT_FALSE(state.keyNotices().contactKeyChanged);
    // The warning changes from K2 against K1 to K3 against K1, which counts as new and raises the
    // notice again.
    refreshWith({FakeContactRoutes::contact(kU2, kK3)});
    EXPECT_TRUE(state.keyNotices().contactKeyChanged);

    // The start-up recheck: a directory that shows the pin again ends the warning.
    routes.setKey(kU2, kK1);
    // The refresh just above left K3 in the memory, so it has to lapse before the recheck can see
    // K1.
    clock.advance(seconds(121));
    finish(pins->recheckKeyWarnings());
    EXPECT_TRUE(state.keyNotices().keyWarnings.empty());
    EXPECT_FALSE(state.keyNotices().contactKeyChanged);
}

// The same differing account is noted twice, first under the default token and then under a linked
// computer's token, where it must have no effect.
TEST_F(ContactTest, AServerCopyOfTheOwnKeyThatDiffersStopsEverySafetyCodeOnAPhoneOnly)
{
    AppState& state = begin();
    EXPECT_EQ(pins->safetyCodeWith(kK1, kU2), std::nullopt); // no own key yet
    finish(pins->refreshLocalIdentityKey());
    EXPECT_EQ(pins->safetyCodeWith(kK1, kU2), crypto::safetyCode(identityKey, kK1));
    // An empty contact key gives no code, even with the own key loaded.
    EXPECT_EQ(pins->safetyCodeWith(QString(), kU2), std::nullopt);

    // A copy of the signed-in account in which only the public key differs from the local "OWN".
    UserAccount account = *state.session().user;
    account.publicKey = QStringLiteral("SOMEONE-ELSE");
    pins->noteOwnServerKey(account);
    EXPECT_TRUE(state.keyNotices().ownKeyMismatch);
    // The same call gave a code a moment ago; the mismatch alone withholds it now.
    EXPECT_EQ(pins->safetyCodeWith(kK1, kU2), std::nullopt);

    begin(linkedToken());
    finish(pins->refreshLocalIdentityKey());
    pins->noteOwnServerKey(account);
    // Read through state_, because the reference taken at the top belongs to the first begin().
    EXPECT_FALSE(state_->keyNotices().ownKeyMismatch);
    EXPECT_TRUE(pins->safetyCodeWith(kK1, kU2).has_value());
}

} // namespace
} // namespace kavo::test

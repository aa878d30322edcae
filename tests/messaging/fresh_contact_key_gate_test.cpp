// The engine's key gate over the session's fresh-key gate: the confirmed contact passes through, a key
// change and a missing key arrive with their own error types.
#include "base/api_exception.h"
#include "messaging/fresh_contact_key_gate.h"
#include "session/safety_key_changed.h"
#include "tests/session/contact_fixture.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

TEST_F(ContactTest, TheEngineGateLetsThePinnedKeyThroughAndKeepsTheGatesErrors)
{
    const QString peer = QStringLiteral("u2");
    begin();
    refreshWith({FakeContactRoutes::contact(peer, QStringLiteral("K1"))});
    FreshContactKeyGate engineGate(*gate);

    routes.setKey(peer, QStringLiteral("K1"));
    EXPECT_EQ(finish(engineGate.contactWithFreshPublicKey(person(peer))).publicKey, QStringLiteral("K1"));

    routes.setKey(peer, QStringLiteral("K2"));
    try {
        finish(engineGate.contactWithFreshPublicKey(person(peer)));
        FAIL() << "let through";
    } catch (const SafetyKeyChangedException& change) {
        EXPECT_EQ(change.contact().id, peer);
        EXPECT_EQ(change.previousKey(), QStringLiteral("K1"));
        EXPECT_EQ(change.newKey(), QStringLiteral("K2"));
    }

    routes.setKey(peer, std::nullopt);
    try {
        finish(engineGate.contactWithFreshPublicKey(person(peer)));
        FAIL() << "let through";
    } catch (const ApiException& missing) {
        EXPECT_EQ(missing.message(), "User key is unavailable");
    }
}

} // namespace
} // namespace kavo::test

// The media key of a group call and its envelopes: who is trusted, the key's private copy and its zeroing,
// ids, sealing one envelope per other member, and every check that opening an invitation makes.
#include "calls/group_call_crypto.h"

#include "base/errors.h"
#include "base/json.h"
#include "tests/calls/group_call_fakes.h"
#include "server/route_replies.h"
#include "tests/support/gate.h"
#include "tests/support/run_sync.h"
#include "tests/support/virtual_clock.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Fake sealing and a counting random source make keys and ids repeatable. The fields are
// initialised in the order they are declared, so the clock and the envelopes must stay above the
// members built from them. The alias below gives the fixture the name of the class under test,
// which is why that class is written with its full namespace.
class GroupCallCryptoTest : public ::testing::Test {
protected:
    VirtualClock clock;
    FakeEnvelopes envelopes;
    ::kavo::GroupCallCrypto crypto{envelopes.sealer(), envelopes.opener(), countingRandom()};
    // The lifetime is 1790 s written in microseconds, inside the 1800 s that opening allows.
    Timestamp expiresAt = clock.now().plusMicros(1790'000'000);

    // The invitation that "amy" sends "bob" for the key, with the clear text changed by the tweak.
    Json invitationFor(const GroupCallKey& key, const QString& recipient, const std::function<void(Json&)>& tweak = {})
    {
        // The clear text repeats the fields of the outer invitation, and opening compares the two.
        // A new bound field has to be added in both places, or the untouched invitation stops
        // opening.
        Json clear = Json::object();
        clear["v"] = 1;
        clear["type"] = "group-video-key";
        clear["call_id"] = key.callId();
        clear["group_id"] = key.groupId();
        clear["revision"] = key.revision();
        clear["sender_id"] = key.senderId();
        clear["recipient_id"] = recipient;
        clear["key_id"] = key.keyId();
        clear["expires_at"] = key.expiresAtSeconds();
        clear["media_key"] = key.sdkKey();
        // The tweak runs before sealing, so it changes only the sealed side. To spoil the outer
        // side, a test edits the returned invitation.
        if (tweak) tweak(clear);
        Json invitation = Json::object();
        invitation["call_id"] = key.callId();
        invitation["group_id"] = key.groupId();
        invitation["revision"] = key.revision();
        invitation["key_id"] = key.keyId();
        invitation["expires_at"] = key.expiresAtSeconds();
        invitation["owner_id"] = key.senderId();
        invitation["owner_public_key"] = QString(QStringLiteral("key-") + key.senderId());
        invitation["ciphertext"] = FakeEnvelopes::seal(dumpJsonText(clear), QStringLiteral("key-") + recipient);
        invitation["status"] = "active";
        return invitation;
    }

    std::string openFailure(const Json& invitation, const GroupCallGroup& group, const QString& user = QStringLiteral("bob"))
    {
        // The virtual clock's time is passed in, so the lifetime checks depend on the test and not
        // on the machine.
        return failureOf(crypto.open(invitation, group, user, clock.now()));
    }
};

using GroupCallCrypto = GroupCallCryptoTest;

TEST_F(GroupCallCrypto, TwoTrustedMembersGetOneEnvelopeForTheOtherThatOpensToTheSameKey)
{
    const GroupCallGroup group = groupOf({QStringLiteral("amy"), QStringLiteral("bob")});
    const auto key = crypto.generate(group, QStringLiteral("amy"), expiresAt);
    // Base64 turns 32 bytes into 44 characters: ten groups of three bytes give 40, and the two
    // bytes left over give three more and one padding sign.
    EXPECT_EQ(key->sdkKey().size(), 44);
    EXPECT_TRUE(key->sdkKey().endsWith(QLatin1Char('=')));
    const Json list = runSync(crypto.envelopes(key, group));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(server::textOf(list[0], "receiver_id"), QStringLiteral("bob"));
    EXPECT_EQ(server::textOf(list[0], "receiver_public_key"), QStringLiteral("key-bob"));
    // Position 2 comes right after the opening brace and quote, so receiver_id is the first field
    // of the envelope.
    EXPECT_EQ(QString::fromStdString(list[0].dump()).indexOf("receiver_id"), 2);

    Json invitation = invitationFor(*key, QStringLiteral("bob"));
    // The helper's own ciphertext is replaced by the one the crypto sealed. Opening it shows that
    // the real clear text carries the bindings that the outer fields promise.
    invitation["ciphertext"] = list[0]["ciphertext"];
    const auto opened = runSync(crypto.open(invitation, group, QStringLiteral("bob"), clock.now()));
    EXPECT_EQ(opened->sdkKey(), key->sdkKey());
    EXPECT_EQ(opened->senderId(), QStringLiteral("amy"));
    EXPECT_EQ(opened->callId(), key->callId());
}

TEST_F(GroupCallCrypto, AGroupThatIsNotFullyTrustedAllowsNobody)
{
    const QString amy = QStringLiteral("amy");
    struct Case {
        const char* name;
        std::function<void(GroupCallGroup&)> change;
    };
    // Each change breaks one condition. Where the user is removed, "cat" is added, so the group
    // still has two trusted members and the missing user is the sole reason to refuse.
    const std::vector<Case> cases = {
        {"one member", [](GroupCallGroup& g) { g.members.removeLast(); }},
        {"a duplicated id", [](GroupCallGroup& g) { g.members.push_back(g.members[1]); }},
        {"revision 0", [](GroupCallGroup& g) { g.revision = 0; }},
        {"without the user", [](GroupCallGroup& g) { g.members.removeFirst(); g.members.push_back(trustedMember(QStringLiteral("cat"))); }},
        {"a key that differs from its pin", [](GroupCallGroup& g) { g.members[1].publicKey = QStringLiteral("rotated"); }},
        {"an unreachable member", [](GroupCallGroup& g) { g.members[1].reachable = false; }},
        {"an empty id", [](GroupCallGroup& g) { g.members[1].id.clear(); }},
    };
    for (const Case& c : cases) {
        GroupCallGroup group = groupOf({amy, QStringLiteral("bob")});
        c.change(group);
        EXPECT_FALSE(group.allows(amy)) << c.name;
        try {
            (void)crypto.generate(group, amy, expiresAt);
            // This is reached only when generate returns normally. A try block is used so that the
            // message can be compared too, and generate has to refuse the same groups as allows
            // does.
            ADD_FAILURE() << c.name;
        } catch (const StateError& error) {
            EXPECT_EQ(error.message(), "Untrusted group membership") << c.name;
        }
    }
}

TEST_F(GroupCallCrypto, IdsAreThePrefixAndFortyEightLowercaseHexDigits)
{
    const QString id = crypto.newId(QStringLiteral("gc"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^gc-[0-9a-f]{48}$")).match(id).hasMatch()) << id.toStdString();
    // The counting source yields the bytes 0, 1, 2 and so on, so the id begins with 000102. Its 48
    // digits stand for 24 bytes.
    EXPECT_TRUE(id.startsWith(QStringLiteral("gc-000102")));
}

TEST_F(GroupCallCrypto, AnOwnerKeyMismatchFailsBeforeAnythingIsDecrypted)
{
    const GroupCallGroup group = groupOf({QStringLiteral("amy"), QStringLiteral("bob")});
    const auto key = crypto.generate(group, QStringLiteral("amy"), expiresAt);
    Json invitation = invitationFor(*key, QStringLiteral("bob"));
    invitation["owner_public_key"] = "someone-else";
    EXPECT_EQ(openFailure(invitation, group), "FormatError: Owner key changed");
    // The opener counts its calls. Zero shows that the owner's key is compared with the group's
    // before the ciphertext is touched.
    EXPECT_EQ(envelopes.opened, 0);
}

TEST_F(GroupCallCrypto, EveryBindingAndLifetimeCheckHasItsText)
{
    // "cat" is a real member, so the envelope sealed for her fails because it is bound to another
    // recipient, not because the name is unknown.
    const GroupCallGroup group = groupOf({QStringLiteral("amy"), QStringLiteral("bob"), QStringLiteral("cat")});
    const auto key = crypto.generate(group, QStringLiteral("amy"), expiresAt);
    const std::int64_t ahead1801 = clock.now().micros() / 1'000'000 + 1801;
    struct Case {
        const char* name;
        std::function<void(Json& invitation)> outer;
        std::function<void(Json& clear)> inner;
        const char* failure;
    };
    // The expected text also tells which check comes first. For 1801 s both sides are changed, so
    // they agree and only the lifetime is wrong. For the expiry that is already over and for the
    // other revision only the outer side is changed, yet the answer is not a binding mismatch, so
    // the outer checks come before that comparison.
    const std::vector<Case> cases = {
        {"inner expiry one second off", {}, [](Json& c) { c["expires_at"] = c["expires_at"].get<std::int64_t>() + 1; },
         "FormatError: Media key binding mismatch"},
        {"sealed for another member", {}, [](Json& c) { c["recipient_id"] = "cat"; }, "FormatError: Media key binding mismatch"},
        {"another type", {}, [](Json& c) { c["type"] = "group-text-key"; }, "FormatError: Media key binding mismatch"},
        {"1801 s ahead", [&](Json& i) { i["expires_at"] = ahead1801; }, [&](Json& c) { c["expires_at"] = ahead1801; },
         "FormatError: Media key expired"},
        {"already over", [&](Json& i) { i["expires_at"] = clock.now().micros() / 1'000'000; }, {},
         "FormatError: Media key expired"},
        {"another revision", [](Json& i) { i["revision"] = 4; }, {}, "FormatError: Stale group invitation"},
        {"not active", [](Json& i) { i["status"] = "ended"; }, {}, "FormatError: Stale group invitation"},
        {"31 bytes", {}, [](Json& c) { c["media_key"] = QByteArray(31, 'k').toBase64(QByteArray::Base64UrlEncoding).toStdString(); },
         "FormatError: Invalid media key"},
        {"33 bytes", {}, [](Json& c) { c["media_key"] = QByteArray(33, 'k').toBase64(QByteArray::Base64UrlEncoding).toStdString(); },
         "FormatError: Invalid media key"},
    };
    for (const Case& c : cases) {
        // A fresh invitation for each case keeps the changes apart. An empty inner change is
        // skipped by the helper, an empty outer one by the next line.
        Json invitation = invitationFor(*key, QStringLiteral("bob"), c.inner);
        if (c.outer) c.outer(invitation);
        EXPECT_EQ(openFailure(invitation, group), c.failure) << c.name;
    }
}

TEST_F(GroupCallCrypto, AKeyIsExactlyThirtyTwoBytesAndDestroyZeroesItsArray)
{
    // These are the lengths on either side of 32, so neither a short key nor a long one is padded
    // or cut to fit.
    for (const int length : {31, 33}) {
        try {
            GroupCallKey wrong(QStringLiteral("gc-1"), QStringLiteral("g1"), 1, QStringLiteral("amy"), QStringLiteral("gk-1"),
                               expiresAt, QByteArray(length, 'x'));
            ADD_FAILURE() << length;
        } catch (const FormatError& error) {
            EXPECT_EQ(error.message(), "Invalid media key");
        }
    }
    QByteArray given(32, 'x');
    GroupCallKey key(QStringLiteral("gc-1"), QStringLiteral("g1"), 1, QStringLiteral("amy"), QStringLiteral("gk-1"), expiresAt,
                     given);
    // This shares the key's own array, so the zeroes read after destroy were written in place and
    // not into a replacement.
    const std::shared_ptr<const QByteArray> held = key.bytes();
    key.destroy();
    EXPECT_TRUE(key.destroyed());
    EXPECT_EQ(*held, QByteArray(32, '\0'));
    // QByteArray copies share their data until one is written to. The caller's bytes survive, so
    // the key zeroes an array of its own.
    EXPECT_EQ(given, QByteArray(32, 'x'));
    // A destroyed key throws instead of handing out the text of 32 zero bytes, which would pass
    // for a usable key.
    EXPECT_THROW((void)key.sdkKey(), StateError);
}

TEST_F(GroupCallCrypto, AKeyDestroyedWhileSealingStopsTheNextEnvelope)
{
    Gate gate;
    ::kavo::GroupCallCrypto::Seal slow = [&gate](QString plaintext, QString publicKey) -> QCoro::Task<QString> {
        // The first seal stops here, which leaves the key open to being destroyed in the middle of
        // the work. The gate is captured by reference and has to outlive the sealing task.
        co_await gate.wait();
        co_return FakeEnvelopes::seal(plaintext, publicKey);
    };
    ::kavo::GroupCallCrypto gated(slow, envelopes.opener(), countingRandom());
    // Three members mean two envelopes, so there is a next one to stop after the first has been
    // sealed.
    const GroupCallGroup group = groupOf({QStringLiteral("amy"), QStringLiteral("bob"), QStringLiteral("cat")});
    const auto key = gated.generate(group, QStringLiteral("amy"), expiresAt);
    auto sealing = gated.envelopes(key, group);
    key->destroy();
    gate.open();
    // The task fails as a whole, so a caller does not get a list with some of the envelopes
    // missing.
    EXPECT_EQ(failureOf(std::move(sealing)), "StateError: Media key destroyed");
}

} // namespace
} // namespace kavo::test

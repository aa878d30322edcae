// Three members with real crypto: the starter's key reaches each other member in an envelope of its own
// through the invitation poll, opens only for its recipient, and a rotated member key is re-pinned with
// the notice before the call trusts it.
#include "calls/group_call_crypto.h"

#include "base/json.h"
#include "crypto/crypto_service.h"
#include "tests/calls/group_video_world.h"

#include <QWidget>

namespace kavo::test {
namespace {

using GroupCallMembers = GroupVideoWorld;

TEST_F(GroupCallMembers, EachMemberOpensItsOwnEnvelopeToTheSameKey)
{
    VideoSide& amy = side("amy");
    startCall(amy);
    const QString key = amy.rooms->lastKey()->sharedKey;
    ASSERT_EQ(key.size(), 44);
    const auto created = videoRoutes.postedOf(QStringLiteral("create"));
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].body["envelopes"].size(), 2u);

    for (const char* id : {"bob", "cat"}) {
        VideoSide& member = side(id);
        runSync(member.video->refreshGroupVideo());
        ASSERT_EQ(member.controller().phase(), GroupCallPhase::invited) << id;
        QWidget context;
        runSync(member.video->openGroupVideo(&context, QStringLiteral("g1"), {}));
        ASSERT_EQ(member.controller().phase(), GroupCallPhase::connected)
            << id << " " << member.controller().failureCode().value_or(QString()).toStdString();
        EXPECT_EQ(member.rooms->lastKey()->sharedKey, key) << id;
        EXPECT_EQ(member.controller().callOwnerId(), QStringLiteral("amy")) << id;
    }
}

TEST_F(GroupCallMembers, BobsEnvelopeDoesNotOpenWithCatsIdentity)
{
    VideoSide& amy = side("amy");
    VideoSide& bob = side("bob");
    VideoSide& cat = side("cat");
    startCall(amy);
    runSync(bob.video->refreshGroupVideo());
    ASSERT_TRUE(bob.controller().invitation().json());
    const Json bobsInvitation = *bob.controller().invitation().json();

    crypto::CryptoService* catCrypto = cat.user.crypto.get();
    ::kavo::GroupCallCrypto catOpens(
        [catCrypto](QString text, QString key) { return catCrypto->encryptFor(std::move(text), std::move(key)); },
        [catCrypto](QString text, QString key) { return catCrypto->decryptFrom(std::move(text), std::move(key)); },
        crypto::secureRandomSource());
    const GroupCallGroup group = runSync(cat.video->resolveGroupVideo(QStringLiteral("g1")));
    EXPECT_NE(failureOf(catOpens.open(bobsInvitation, group, QStringLiteral("cat"), clock.now())), "no failure");
    // Nor as bob's own, with cat's private key.
    EXPECT_NE(failureOf(catOpens.open(bobsInvitation, group, QStringLiteral("bob"), clock.now())), "no failure");
}

TEST_F(GroupCallMembers, ARotatedMemberKeyIsRepinnedWithTheNoticeBeforeTheCall)
{
    VideoSide& amy = side("amy");
    // Any real key serves as cat's new one: the one of a reinstall cannot be told from it here.
    const QString rotated = side("bob").user.publicKey;
    groupRoutes.rotateKey(QStringLiteral("g1"), QStringLiteral("cat"), rotated);
    startCall(amy);
    EXPECT_TRUE(amy.state().keyNotices().groupKeyChanged);
    const auto created = videoRoutes.postedOf(QStringLiteral("create"));
    ASSERT_EQ(created.size(), 1u);
    bool sealedToNewKey = false;
    for (const Json& envelope : created[0].body["envelopes"])
        sealedToNewKey = sealedToNewKey || (envelope.value("receiver_id", Json("")) == "cat" &&
                                            envelope.value("receiver_public_key", Json("")) == rotated.toStdString());
    EXPECT_TRUE(sealedToNewKey);
}

} // namespace
} // namespace kavo::test

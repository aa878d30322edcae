// Push registration with and without a native notifications channel: the switch, the held-back and
// shared attempts, the server's refusal to deliver, a token change, session errors and unregistration.
#include "tests/messaging/message_notices_fixture.h"

#include "platform/preferences.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// These paths serve to hold, count and replace routes and to look up bodies. They have to match
// what the registration requests, or counts stay at 0 and holds catch nothing.
const QString kRegister = QStringLiteral("/push/register-token");
const QString kUnregister = QStringLiteral("/push/unregister-token");

// A registration depends on the native channel's answers, the signed-in session and the server's
// reply, and the virtual clock decides whether an attempt is due. The tests set these inputs, call
// the PushRegistration owned by the installed notices, and compare its answer with the requests
// that reached the fake server.
class PushRegistrationTest : public MessageNoticesTest {
protected:
    // Looked up through notices on every call, because a test may install new notices. A reference
    // kept from before would then point to a destroyed object.
    PushRegistration& registration() { return *notices.push; }
    // Supplies both native answers a registration needs. A test that leaves this out sees push
    // denied.
    void grantPermission()
    {
        channel->answers[QStringLiteral("getNotificationPermissionStatus")] = true;
        channel->answers[QStringLiteral("getPushToken")] = QStringLiteral("push-7");
    }
    [[nodiscard]] int registrations() const { return server.count("POST", kRegister); }
    // Reads through a new Preferences object on the file, so it sees what was stored. A missing
    // key gives an empty optional, which is not equal to false, so expecting false also proves
    // that the key was written.
    [[nodiscard]] std::optional<bool> storedSwitch() const
    {
        return Preferences(preferencesFile()).getBool(QStringLiteral("push_notifications_enabled"));
    }
};

TEST_F(PushRegistrationTest, WithoutANativeSideTurningPushOnIsDeniedAndNothingIsEverSent)
{
    runSync(registration().setPushNotificationsEnabled(true));
    EXPECT_FALSE(state_->onboarding().pushNotificationsEnabled);
    EXPECT_EQ(storedSwitch(), false);
    EXPECT_EQ(state_->status(), state_->t().call(QStringLiteral("pushPermissionDenied")));

    // The switch is set by hand and the attempt is forced, so neither the switch nor the pause
    // between attempts can explain the refusal.
    state_->onboarding().pushNotificationsEnabled = true;
    EXPECT_FALSE(runSync(registration().refreshPushRegistration(true)));
    runSync(registration().setPushNotificationsEnabled(false));
    EXPECT_FALSE(state_->onboarding().pushNotificationsEnabled);
    EXPECT_EQ(storedSwitch(), false);
    // Covers the whole test: turning push off sends no unregistration either when there is no
    // native side.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(PushRegistrationTest, AttemptsAreHeldBackAfterASuccessAndAfterAFailureUnlessForced)
{
    grantPermission();
    EXPECT_TRUE(runSync(registration().refreshPushRegistration()));
    EXPECT_EQ(registrations(), 1);
    EXPECT_EQ(registration().lastSuccess(), clock.now());

    clock.advance(std::chrono::seconds(5));
    // Only 5 s after a success, so it goes out because it is forced. The pause now counts from
    // this attempt.
    EXPECT_TRUE(runSync(registration().refreshPushRegistration(true)));
    EXPECT_EQ(registrations(), 2);
    clock.advance(std::chrono::seconds(200));
    // 200 s after the last success the attempt is still held back. The answer is false although
    // the registration stands, so false does not mean that the device is unregistered.
    EXPECT_FALSE(runSync(registration().refreshPushRegistration()));
    EXPECT_EQ(registrations(), 2);

    push.registerReply = R"({"delivery_configured":false})";
    clock.advance(std::chrono::seconds(101));
    // 200 + 101 = 301 s after the success an attempt is due again. The reply says delivery is not
    // configured, which counts as a failure and clears the time of the last success.
    EXPECT_FALSE(runSync(registration().refreshPushRegistration()));
    EXPECT_EQ(registrations(), 3);
    EXPECT_FALSE(registration().lastSuccess());

    push.registerReply = R"({"delivery_configured":true})";
    clock.advance(std::chrono::seconds(10));
    // A failure has a shorter pause: 10 s after it the attempt is held back, at 20 s it goes out
    // as the fourth request.
    EXPECT_FALSE(runSync(registration().refreshPushRegistration()));
    clock.advance(std::chrono::seconds(10));
    EXPECT_TRUE(runSync(registration().refreshPushRegistration()));
    EXPECT_EQ(registrations(), 4);
}

TEST_F(PushRegistrationTest, TheRequestCarriesThePlatformTokenAndTheChosenSounds)
{
    grantPermission();
    MessageNoticeServices services;
    services.store = localStore.get();
    services.session = lifecycle.get();
    services.notifications = channel;
    services.soundPreferences = []() -> QCoro::Task<std::map<QString, QString>> {
        co_return std::map<QString, QString>{{QStringLiteral("message_sound"), QStringLiteral("chime.caf")},
                                             {QStringLiteral("audio_sound"), QStringLiteral("default")},
                                             {QStringLiteral("video_sound"), QStringLiteral("default")}};
    };
    // The notices are installed anew to bring in the sound preferences. The store and session are
    // passed as plain pointers, so the fixture has to keep them alive as long as the notices.
    notices = installMessageNotices(*state_, std::move(services));

    EXPECT_TRUE(runSync(registration().refreshPushRegistration()));
    ASSERT_EQ(push.bodies(kRegister).size(), 1u);
    // Comparing bytes fixes the field order as well as the names and values.
    EXPECT_EQ(push.bodies(kRegister).front(),
              QByteArray(R"({"platform":"unsupported","token":"push-7","message_sound":"chime.caf",)"
                         R"("audio_sound":"default","video_sound":"default"})"));
    EXPECT_EQ(server.requests().front().header("Authorization"), QByteArray("Bearer tok-u1"));
}

TEST_F(PushRegistrationTest, CallersDuringAnAttemptShareIt)
{
    grantPermission();
    server.hold("POST", kRegister);
    auto first = SharedTask<bool>(registration().refreshPushRegistration());
    // The first reply is held, so its attempt is still open here. Even a forced call joins it:
    // both callers get true from a single request.
    auto second = SharedTask<bool>(registration().refreshPushRegistration(true));
    waitFor([&] { return server.openHeld() == 1; });
    server.releaseHeld();
    EXPECT_TRUE(runSync(first.join()));
    EXPECT_TRUE(runSync(second.join()));
    EXPECT_EQ(registrations(), 1);
}

TEST_F(PushRegistrationTest, ATokenChangeDuringTheRequestAnswersFalseAndLeavesTheTimes)
{
    grantPermission();
    server.hold("POST", kRegister);
    auto attempt = SharedTask<bool>(registration().refreshPushRegistration());
    waitFor([&] { return server.openHeld() == 1; });
    // The new token belongs to the same user, so a check of the account alone would miss the
    // change. It is made known to the fake server before the sign-in.
    routes.addSession("tok-u2", QStringLiteral("u1"));
    signIn(QStringLiteral("tok-u2"));
    server.releaseHeld();
    EXPECT_FALSE(runSync(attempt.join()));
    // The server accepted the request, but for the old token, so no success is recorded. The time
    // of the attempt stays, as it was noted before the reply.
    EXPECT_FALSE(registration().lastSuccess());
    EXPECT_TRUE(registration().lastAttempt());
}

TEST_F(PushRegistrationTest, ASessionErrorEndsTheSession)
{
    grantPermission();
    server.route("POST", kRegister, FakeReply::json(R"({"detail":"Invalid token"})", 401));
    EXPECT_FALSE(runSync(registration().refreshPushRegistration()));
    EXPECT_FALSE(state_->signedIn());
}

TEST_F(PushRegistrationTest, TurningPushOnRegistersAndTurningItOffUnregistersThePlatformToken)
{
    grantPermission();
    // Starts from off, so that the value below can only come from the call.
    state_->onboarding().pushNotificationsEnabled = false;
    runSync(registration().setPushNotificationsEnabled(true));
    EXPECT_TRUE(state_->onboarding().pushNotificationsEnabled);
    EXPECT_EQ(storedSwitch(), true);
    EXPECT_EQ(registrations(), 1);

    push.registerReply = R"({"delivery_configured":false})";
    runSync(registration().setPushNotificationsEnabled(true));
    EXPECT_EQ(state_->status(), state_->t().call(QStringLiteral("pushRegistrationPending")));

    runSync(registration().setPushNotificationsEnabled(false));
    EXPECT_FALSE(state_->onboarding().pushNotificationsEnabled);
    EXPECT_EQ(storedSwitch(), false);
    // One unregistration went out in the whole test, with the same platform and token but without
    // the sounds.
    EXPECT_EQ(push.bodies(kUnregister), (std::vector<QByteArray>{R"({"platform":"unsupported","token":"push-7"})"}));
}

TEST_F(PushRegistrationTest, ALinkedComputerIsNeverRegistered)
{
    grantPermission();
    // The claims become the middle part of a signed token, in unpadded base64url as that format
    // requires. This token is what marks the session as a linked computer.
    const QByteArray claims = R"({"scope":"device-auth-v2","sub":"u1","sid":"0f8fad5b-d9cb-469f-a165-70867728950e","did":"inst-7","exp":1767225600})";
    signIn(QStringLiteral("eyJhbGciOiJIUzI1NiJ9.")
           + QString::fromLatin1(claims.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
           + QStringLiteral(".sig"));
    EXPECT_FALSE(runSync(registration().refreshPushRegistration(true)));
    // Permission is granted and the attempt is forced, so the session alone stops it, and it does
    // so before the native side is asked for anything.
    EXPECT_TRUE(channel->calls.isEmpty());
    EXPECT_EQ(registrations(), 0);
}

} // namespace
} // namespace kavo::test

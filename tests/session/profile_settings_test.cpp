// Profile changes against the fake server: only replies that confirm the change for the same session
// are applied; refusals and unconfirmed replies leave the account as it was.
#include "base/api_exception.h"
#include "base/json.h"
#include "session/profile_settings.h"
#include "tests/session/session_fakes.h"
#include "tests/support/pump_until.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

struct FakePictures final : ProfilePicturePort {
    QCoro::Task<QString> prepareAvatarImageBase64(QString file) override
    {
        co_return QStringLiteral("cHJlcGFyZWQ=");
    }
    QCoro::Task<QByteArray> presetAvatarBytes(int preset) override
    {
        co_return QByteArray(QByteArray("preset-") + QByteArray::number(preset));
    }
};

class ProfileTest : public SessionTest {
protected:
    AppState& startSignedIn()
    {
        AppState& state = start();
        signIn();
        state.session().user->username = QStringLiteral("ann");
        state.session().user->notificationPreferences.videoCalls = false;
        profile = std::make_unique<ProfileSettings>(state, *lifecycle, std::make_shared<FakePictures>(),
                                                    [this](const UserAccount& account) { noted << account.id; });
        return state;
    }

    void reply(const QByteArray& body, int status = 200)
    {
        server.route("POST", QStringLiteral("/users/profile"), FakeReply::json(body, status));
    }

    [[nodiscard]] Json lastBody() const { return parseJson(server.requests().back().body); }

    void TearDown() override
    {
        profile.reset();
        SessionTest::TearDown();
    }

    std::unique_ptr<ProfileSettings> profile;
    QStringList noted;
};

TEST_F(ProfileTest, DisplayNameIsAppliedOnlyFromAConfirmingReply)
{
    struct Case {
        const char* name;
        const char* reply;
        const char* failure; // "no failure" when confirmed
    };
    const Case cases[] = {
        {"confirmed", R"({"display_name_updated":true,"user":{"id":"u1","username":"ann","display_name":"Ann B"}})",
         "no failure"},
        {"flag missing", R"({"user":{"id":"u1","username":"ann","display_name":"Ann B"}})",
         "FormatError: Profile update was not confirmed"},
        {"other username", R"({"display_name_updated":true,"user":{"id":"u1","username":"bob","display_name":"Ann B"}})",
         "FormatError: Profile update was not confirmed"},
        {"other account", R"({"display_name_updated":true,"user":{"id":"u2","username":"ann","display_name":"Ann B"}})",
         "FormatError: Profile update was not confirmed"},
        {"invisible name back", R"({"display_name_updated":true,"user":{"id":"u1","username":"ann","display_name":"\u200b"}})",
         "FormatError: Profile update was not confirmed"},
        {"user not an object", R"({"display_name_updated":true,"user":"u1"})",
         "FormatError: Profile update was not confirmed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState& state = startSignedIn();
        const UserAccount before = *state.session().user;
        reply(c.reply);

        EXPECT_EQ(failureOf(profile->setProfileDisplayName(QStringLiteral("  Ann B  "))), c.failure);

        EXPECT_EQ(jsonString(lastBody()["display_name"]), QStringLiteral("Ann B"));
        const bool confirmed = std::string(c.failure) == "no failure";
        if (confirmed) {
            EXPECT_EQ(state.session().user->displayName, QStringLiteral("Ann B"));
            // The reply carries no notification choices: the account keeps its own.
            EXPECT_FALSE(state.session().user->notificationPreferences.videoCalls);
            EXPECT_TRUE(secrets->read(QStringLiteral("cached_user"))->contains(QStringLiteral("Ann B")));
            EXPECT_EQ(noted, QStringList{QStringLiteral("u1")});
        } else {
            EXPECT_EQ(*state.session().user, before);
            EXPECT_FALSE(secrets->read(QStringLiteral("cached_user"))->contains(QStringLiteral("Ann B")));
        }
    }
}

TEST_F(ProfileTest, DisplayNameRefusedBeforeAnyRequest)
{
    struct Case {
        const char* name;
        QString displayName;
        bool locked;
        const char* failure;
    };
    const Case cases[] = {
        {"65 characters", QString(65, QLatin1Char('a')), false, "ApiException: display_name is invalid"},
        {"blank", QStringLiteral("   "), false, "ApiException: display_name is invalid"},
        {"control character", QStringLiteral("Ann\x01"), false, "ApiException: display_name is invalid"},
        {"locked app", QStringLiteral("Ann"), true, "StateError: App is locked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState& state = startSignedIn();
        state.lock().unlocked = !c.locked;
        server.clearRequests();
        EXPECT_EQ(failureOf(profile->setProfileDisplayName(c.displayName)), c.failure);
        EXPECT_TRUE(server.requests().empty());
    }
}

TEST_F(ProfileTest, SessionRefusalEndsTheSessionAndReachesTheCaller)
{
    AppState& state = startSignedIn();
    reply(R"({"detail":"Invalid token"})", 401);
    EXPECT_EQ(failureOf(profile->setProfileDisplayName(QStringLiteral("Ann"))), "ApiException: Invalid token");
    EXPECT_FALSE(state.signedIn());
}

TEST_F(ProfileTest, OnlyTheLatestPresetChoiceIsAdopted)
{
    AppState& state = startSignedIn();
    server.route("POST", QStringLiteral("/users/profile"), [](const FakeRequest& request) {
        Json reply = Json::object();
        Json user = parseJson(request.body);
        user["id"] = "u1";
        user["username"] = "ann";
        reply["user"] = user;
        return FakeReply::json(QByteArray::fromStdString(reply.dump()));
    });
    server.hold("POST", QStringLiteral("/users/profile"));
    QCoro::Task<void> earlier = profile->setProfileAvatarPreset(1);
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    server.unhold("POST", QStringLiteral("/users/profile"));

    finish(profile->setProfileAvatarPreset(2));
    EXPECT_EQ(state.session().user->avatarPreset, 2);
    // The earlier choice's reply comes last and is not adopted.
    server.releaseHeld();
    finish(std::move(earlier));
    EXPECT_EQ(state.session().user->avatarPreset, 2);
    EXPECT_EQ(state.session().user->avatarImage, QString::fromLatin1(QByteArray("preset-2").toBase64()));
}

TEST_F(ProfileTest, AvatarReplyAfterASessionChangeIsDropped)
{
    AppState& state = startSignedIn();
    reply(R"({"user":{"id":"u1","username":"ann","avatar_image":"cHJlcGFyZWQ="}})");
    server.hold("POST", QStringLiteral("/users/profile"));

    QCoro::Task<void> upload = profile->setProfileAvatarImage(QStringLiteral("/picked.png"));
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    signIn(QStringLiteral("tok-2"));
    const UserAccount next = *state.session().user;
    server.releaseHeld();

    EXPECT_EQ(failureOf(std::move(upload)), "no failure");
    EXPECT_EQ(*state.session().user, next);
    EXPECT_TRUE(noted.isEmpty());
}

TEST_F(ProfileTest, AvatarPresetIsClampedAndMustBeConfirmed)
{
    struct Case {
        const char* name;
        int preset;
        int sent;
        int replied;
        const char* failure;
    };
    const Case cases[] = {
        {"above the range", 9, 7, 7, "no failure"},
        {"below the range", -1, 0, 0, "no failure"},
        {"other preset in the reply", 3, 3, 4, "FormatError: Avatar was not saved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState& state = startSignedIn();
        const QString image = QString::fromLatin1(QByteArray(QByteArray("preset-") + QByteArray::number(c.sent)).toBase64());
        Json user = Json::object({{"id", "u1"}, {"username", "ann"}, {"avatar_preset", c.replied}});
        user["avatar_image"] = image.toStdString();
        reply(dumpJson(Json::object({{"user", user}})));

        EXPECT_EQ(failureOf(profile->setProfileAvatarPreset(c.preset)), c.failure);

        EXPECT_EQ(lastBody()["avatar_preset"], c.sent);
        EXPECT_EQ(jsonString(lastBody()["avatar_image"]), image);
        EXPECT_EQ(state.session().user->avatarImage == image, std::string(c.failure) == "no failure");
    }
}

TEST_F(ProfileTest, NotificationPreferencesSaveOneAtATimeAndNeedACompleteReply)
{
    AppState& state = startSignedIn();
    const QString path = QStringLiteral("/users/notification-preferences");
    server.route("POST", path,
                 FakeReply::json(R"({"notification_preferences":{"group_messages":false,"audio_calls":true,)"
                                 R"("video_calls":true,"showcase_updates":true}})"));
    server.hold("POST", path);
    NotificationPreferences choice;
    choice.groupMessages = false;

    QCoro::Task<void> first = profile->setNotificationPreferences(choice);
    EXPECT_TRUE(state.profile().notificationPrefsBusy);
    EXPECT_EQ(failureOf(profile->setNotificationPreferences(choice)), "no failure");
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    server.unhold("POST", path);
    server.releaseHeld();
    EXPECT_EQ(failureOf(std::move(first)), "no failure");

    EXPECT_EQ(server.count("POST", path), 1);
    EXPECT_FALSE(state.session().user->notificationPreferences.groupMessages);
    EXPECT_FALSE(state.profile().notificationPrefsBusy);
    EXPECT_EQ(state.profile().notificationPrefsRevision, 2);

    server.route("POST", path, FakeReply::json(R"({"notification_preferences":{"group_messages":true,)"
                                               R"("audio_calls":true,"video_calls":true}})"));
    EXPECT_EQ(failureOf(profile->setNotificationPreferences(NotificationPreferences{})),
              "FormatError: Invalid notification preferences response");
    EXPECT_FALSE(state.profile().notificationPrefsBusy);
    EXPECT_EQ(state.profile().notificationPrefsRevision, 4);
    EXPECT_FALSE(state.session().user->notificationPreferences.groupMessages);
}

// The name, the signature and the details share one road: a reply must confirm the change for the same
// account, a session refusal ends the session, and a session change during the wait changes nothing.
TEST_F(ProfileTest, TheThreeProfileChangesConfirmAlike)
{
    struct Operation {
        const char* name;
        const char* flag;
        const char* member;
        const char* echo;        // the member's value in a confirming reply
        const char* invalidEcho; // a value the rule refuses
        const char* unconfirmed;
        std::function<QCoro::Task<bool>(ProfileSettings&)> run;
        std::function<bool(const UserAccount&)> applied;
    };
    const Operation operations[] = {
        {"name", "display_name_updated", "display_name", R"("Ann B")", R"("\u200b")", "FormatError: Profile update was not confirmed",
         [](ProfileSettings& p) { return p.setProfileDisplayName(QStringLiteral(" Ann B ")); },
         [](const UserAccount& a) { return a.displayName == QStringLiteral("Ann B"); }},
        {"signature", "profile_signature_updated", "profile_signature", R"("hello")", R"("hi\n")",
         "FormatError: Signature update was not confirmed", [](ProfileSettings& p) { return p.setProfileSignature(QStringLiteral(" hello ")); },
         [](const UserAccount& a) { return a.profileSignature == QStringLiteral("hello"); }},
        {"details", "personal_details_updated", "personal_details", R"({"age":30,"gender":"female","country":"Japan","city":"Osaka"})",
         R"({"age":0,"gender":"","country":"","city":""})", "FormatError: Profile update was not confirmed",
         [](ProfileSettings& p) { return p.savePersonalDetails(PersonalDetails{30, "female", " Japan ", "Osaka"}); },
         [](const UserAccount& a) { return a.personalDetails == PersonalDetails{30, "female", "Japan", "Osaka"}; }},
    };
    enum class Outcome { saved, refused, sessionEnded, unchangedFalse };
    struct Case {
        const char* name;
        const char* flag;    // "" leaves it out
        const char* id;
        bool invalidEcho;
        int status;
        bool sessionChanges;
        Outcome outcome;
    };
    const Case cases[] = {
        {"confirmed", "true", "u1", false, 200, false, Outcome::saved},
        {"flag missing", "", "u1", false, 200, false, Outcome::refused},
        {"another id", "true", "u2", false, 200, false, Outcome::refused},
        {"an invalid echo", "true", "u1", true, 200, false, Outcome::refused},
        {"a 401", "true", "u1", false, 401, false, Outcome::sessionEnded},
        {"a session change during the wait", "true", "u1", false, 200, true, Outcome::unchangedFalse},
    };
    for (const Operation& op : operations) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(op.name) + ": " + c.name);
            AppState& state = startSignedIn();
            QByteArray body = R"({"user":{"id":")" + QByteArray(c.id) + R"(","username":"ann",")" + op.member + R"(":)"
                              + (c.invalidEcho ? op.invalidEcho : op.echo) + "}";
            if (*c.flag) body += QByteArray(R"(,")") + op.flag + R"(":)" + c.flag;
            body += "}";
            reply(c.status == 200 ? body : QByteArray(R"({"detail":"Invalid token"})"), c.status);
            if (c.sessionChanges) server.hold("POST", QStringLiteral("/users/profile"));

            QCoro::Task<bool> change = op.run(*profile);
            std::optional<UserAccount> next;
            if (c.sessionChanges) {
                ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
                signIn(QStringLiteral("tok-2"));
                next = *state.session().user;
                server.unhold("POST", QStringLiteral("/users/profile"));
                server.releaseHeld();
            }
            bool answer = false;
            std::string failure = "no failure";
            try {
                answer = runSync(std::move(change));
            } catch (const KavoError& error) {
                failure = error.describe();
            }

            EXPECT_EQ(server.requests().back().path, QStringLiteral("/users/profile"));
            switch (c.outcome) {
            case Outcome::saved:
                EXPECT_EQ(failure, "no failure");
                EXPECT_TRUE(answer);
                EXPECT_TRUE(op.applied(*state.session().user));
                EXPECT_FALSE(state.session().user->notificationPreferences.videoCalls);
                break;
            case Outcome::refused:
                EXPECT_EQ(failure, op.unconfirmed);
                EXPECT_FALSE(op.applied(*state.session().user));
                break;
            case Outcome::sessionEnded:
                EXPECT_EQ(failure, "ApiException: Invalid token");
                EXPECT_FALSE(state.signedIn());
                break;
            case Outcome::unchangedFalse:
                EXPECT_EQ(failure, "no failure");
                EXPECT_FALSE(answer);
                EXPECT_EQ(*state.session().user, *next);
                break;
            }
        }
    }
}

TEST_F(ProfileTest, SignatureAndDetailsRefusedBeforeAnyRequest)
{
    struct Case {
        const char* name;
        bool signature;
        bool signedIn;
        bool locked;
        const char* failure; // "answers false" for a quiet false
    };
    const Case cases[] = {
        {"signature of 161 letters", true, true, false, "FormatError: Invalid signature"},
        {"signature while locked", true, true, true, "answers false"},
        {"signature signed out", true, false, false, "answers false"},
        {"invalid details", false, true, false, "FormatError: Invalid personal details"},
        {"details while locked", false, true, true, "StateError: App is locked"},
        {"details signed out", false, false, false, "ApiException: Invalid token"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState& state = startSignedIn();
        state.lock().unlocked = !c.locked;
        if (!c.signedIn) state.session().user.reset();
        server.clearRequests();
        const bool invalid = std::string(c.failure).starts_with("FormatError");
        QCoro::Task<bool> change = c.signature
            ? profile->setProfileSignature(invalid ? QString(161, QLatin1Char('a')) : QStringLiteral("hi"))
            : profile->savePersonalDetails(invalid ? PersonalDetails{121, "", "", ""} : PersonalDetails{30, "", "", ""});
        std::string failure = "answers false";
        try {
            EXPECT_FALSE(runSync(std::move(change)));
        } catch (const KavoError& error) {
            failure = error.describe();
        }
        EXPECT_EQ(failure, c.failure);
        EXPECT_TRUE(server.requests().empty());
    }
}

} // namespace
} // namespace kavo::test

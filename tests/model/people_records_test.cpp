// Contacts, contact requests, the account and the profile fields they carry.
#include "model/contact.h"
#include "model/notification_preferences.h"
#include "model/personal_details.h"
#include "model/profile_fields.h"
#include "model/user_account.h"

#include "base/errors.h"
#include "base/json.h"

#include <gtest/gtest.h>

using namespace kavo;

// Presets run from 0 to 7, and values outside are moved to the nearer end: 9 gives 7 and -2 gives
// 0. Text is read as a decimal integer with outer spaces and a sign allowed, so " +3 " gives 3.
// Real numbers, booleans and other text give 0, even 4.0 and "3.0". Integers too large for 64
// signed bits must give 7; read as signed, the largest unsigned value would be -1 and end up as 0.
TEST(ProfileFields, NormalizeAvatarPreset)
{
    struct Case {
        Json value;
        int preset;
    } cases[] = {
        {3, 3},     {"5", 5},   {"12", 7},  {-2, 0},   {"x", 0},        {4.0, 0},    {2.5, 0},
        {nullptr, 0}, {9, 7},   {" +3 ", 3}, {"-1", 0}, {"99999999999999999999", 7}, {"", 0},
        {"3.0", 0}, {true, 0},  {Json(std::uint64_t{18446744073709551615u}), 7}, {"0x3", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(normalizeAvatarPreset(c.value), c.preset) << c.value.dump();
}

TEST(ProfileFields, ReadProfileSignature)
{
    // 160 characters is the longest signature. One more gives an empty result and not a shortened
    // text.
    const QString at160 = QString(160, u'a');
    // The text is trimmed before it is measured, so 160 letters with two spaces on each side pass.
    // Control characters are looked for before trimming, because a line feed at the end makes the
    // whole text invalid although trimming would have removed it. Zero-width characters are
    // refused in the same way.
    struct Case {
        Json value;
        QString read;
    } cases[] = {
        {"  word  ", "word"},
        {5, ""},
        {nullptr, ""},
        {"bad\u0007bell", ""},
        {"ends with line feed\n", ""},
        {"zero\u200bwidth", ""},
        {"b\ufeffom", ""},
        {at160.toStdString(), at160},
        {QString(at160 + u'a').toStdString(), ""},
        {QString("  " + at160 + "  ").toStdString(), at160},
        {"😀", "😀"},
    };
    for (const auto& c : cases) EXPECT_EQ(readProfileSignature(c.value), c.read) << c.value.dump();
    // Code points, not code units, are counted.
    QString emoji;
    // Each emoji takes two UTF-16 units in a QString, so this text has a size of 320 and must
    // still pass.
    for (int i = 0; i < 160; ++i) emoji += QStringLiteral("😀");
    EXPECT_TRUE(validProfileSignature(emoji));
}

TEST(Contact, ReadsServerMembers)
{
    const auto contact = Contact::fromJson(Json::parse(R"({"id":"u1","username":"ann","display_name":" Ann ",
        "avatar_preset":"3","avatar_image":"  aW1n  ","note":null,"profile_signature":"  hi  "})"));
    // The display name is stored as the server sent it, spaces included, and name() trims it for
    // showing. A round trip therefore does not alter the stored value.
    EXPECT_EQ(contact.displayName, QStringLiteral(" Ann "));
    EXPECT_EQ(contact.name(), QStringLiteral("Ann"));
    // A missing public key and a null note both read as empty text and are not refused.
    EXPECT_EQ(contact.publicKey, QString());
    EXPECT_EQ(contact.avatarPreset, 3);
    EXPECT_EQ(contact.avatarImage, QStringLiteral("aW1n"));
    EXPECT_EQ(contact.note, QString());
    EXPECT_EQ(contact.profileSignature, QStringLiteral("hi"));

    const auto blank = Contact::fromJson(Json::parse(
        R"({"id":"u2","username":"bob","display_name":"   ","avatar_image":"  ","note":"  pal  ","avatar_preset":-2})"));
    // A display name made of spaces is empty after trimming, so name() falls back to the username.
    EXPECT_EQ(blank.name(), QStringLiteral("bob"));
    // A blank image becomes unset, so callers test one state for having no avatar.
    EXPECT_FALSE(blank.avatarImage);
    EXPECT_EQ(blank.note, QStringLiteral("pal"));
    EXPECT_EQ(blank.avatarPreset, 0);
}

// Id and username are required and must be text. The other text members may be missing or null,
// but a value of another type refuses the whole record. The avatar preset differs: unusable values
// there become 0.
TEST(Contact, RefusesMistypedMembers)
{
    const char* cases[] = {
        R"({"username":"a"})",
        R"({"id":1,"username":"a"})",
        R"({"id":"u","username":null})",
        R"({"id":"u","username":"a","display_name":5})",
        R"({"id":"u","username":"a","public_key":[]})",
        R"({"id":"u","username":"a","avatar_image":true})",
        R"({"id":"u","username":"a","note":{}})",
        R"([])",
    };
    for (const char* text : cases) EXPECT_THROW((void)Contact::fromJson(Json::parse(text)), FormatError) << text;
    // The invite follows the same rule, and the next line shows the other half of it: null is
    // treated like a missing key.
    EXPECT_THROW((void)ContactInvite::fromJson(Json::parse(R"({"id":"r","username":"a","public_key":1})")), FormatError);
    EXPECT_NO_THROW((void)ContactInvite::fromJson(Json::parse(R"({"id":"r","username":"a","public_key":null})")));
}

TEST(PeopleRecords, RoundTripThroughJson)
{
    const Json contactJson = Json::parse(R"({"id":"u1","username":"ann","display_name":" Ann ","public_key":"pk",
        "avatar_preset":4,"avatar_image":"aW1n","note":"friend","profile_signature":"hello"})");
    const auto contact = Contact::fromJson(contactJson);
    EXPECT_EQ(Contact::fromJson(contact.toJson()), contact);
    // Compares the bytes, so member order counts too. The JSON above lists its members in the
    // order toJson writes them and has to stay that way.
    EXPECT_EQ(dumpJson(contact.toJson()), dumpJson(contactJson));
    const auto sparse = Contact::fromJson(Json::parse(R"({"id":"u1","username":"ann"})"));
    // Defaults filled in for missing members must read back as the same defaults.
    EXPECT_EQ(Contact::fromJson(sparse.toJson()), sparse);

    const auto invite = ContactInvite::fromJson(
        Json::parse(R"({"id":"r1","username":"bob","display_name":null,"avatar_preset":"7","avatar_image":null})"));
    EXPECT_EQ(ContactInvite::fromJson(invite.toJson()), invite);

    // Lists each member that toJson writes, including the null image and game_invites, which is
    // written because it was present when read. Leaving one out here would break the byte
    // comparison below.
    const Json accountJson = Json::parse(R"({"id":"me","username":"me_1","display_name":"Me",
        "personal_details":{"age":30,"gender":"other","country":"Japan","city":"Osaka"},
        "profile_signature":"sig","public_key":"pk","avatar_preset":2,"avatar_image":null,
        "notification_preferences":{"group_messages":false,"audio_calls":true,"video_calls":true,
        "showcase_updates":false,"game_invites":false}})");
    const auto account = UserAccount::fromJson(accountJson);
    EXPECT_EQ(UserAccount::fromJson(account.toJson()), account);
    EXPECT_EQ(dumpJson(account.toJson()), dumpJson(accountJson));

    const auto bare = UserAccount::fromJson(Json::parse(R"({"id":"me","username":"me_1"})"));
    // An account without these two objects gets default values, not an error.
    EXPECT_EQ(bare.notificationPreferences, NotificationPreferences{});
    EXPECT_EQ(bare.personalDetails, PersonalDetails{});
    EXPECT_EQ(UserAccount::fromJson(bare.toJson()), bare);

    UserAccount copy = account;
    copy.notificationPreferences = NotificationPreferences{};
    EXPECT_EQ(copy.username, account.username);
    // One differing preference object is enough to make accounts unequal, so a change to
    // preferences alone is noticed when accounts are compared.
    EXPECT_NE(copy, account);
}

// A member of the wrong type or with an unknown value falls back to its default and leaves the
// others readable. An age of 30.0 or "30" is not an integer, and "Male" does not match because
// case counts. The age has no upper limit at this point, as 200 is accepted.
TEST(PersonalDetails, ReadsOnlyWellTypedMembers)
{
    struct Case {
        const char* json;
        PersonalDetails details;
    } cases[] = {
        {R"("not an object")", {}},
        {R"({"age":30.0,"gender":"Male","country":5,"city":null})", {}},
        {R"({"age":"30","gender":"female","country":" Peru ","city":" Lima "})", {std::nullopt, "female", " Peru ", " Lima "}},
        {R"({"age":200,"gender":"","country":"","city":""})", {200, "", "", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(PersonalDetails::fromJson(Json::parse(c.json)), c.details) << c.json;
    // Country and city come back trimmed.
    const auto read = PersonalDetails::fromJson(PersonalDetails{7, "male", " Peru ", " Lima "}.toJson());
    // fromJson kept the spaces around Peru in the table above, so the trimming seen here is done
    // by toJson.
    EXPECT_EQ(read, (PersonalDetails{7, "male", "Peru", "Lima"}));
    EXPECT_EQ(dumpJson(PersonalDetails{}.toJson()), QByteArray(R"({"age":null,"gender":"","country":"","city":""})"));
}

// A switch goes off only for a real false. Null, the text "false" and 0 all leave it on, so a
// malformed answer does not silence notifications.
TEST(NotificationPreferences, ReadsLooselyAndWritesWhatWasSent)
{
    const auto prefs = NotificationPreferences::fromJson(
        Json::parse(R"({"group_messages":false,"audio_calls":null,"video_calls":"false","showcase_updates":0})"));
    EXPECT_FALSE(prefs.groupMessages);
    EXPECT_TRUE(prefs.audioCalls);
    EXPECT_TRUE(prefs.videoCalls);
    EXPECT_TRUE(prefs.showcaseUpdates);
    EXPECT_TRUE(prefs.gameInvites);
    // Remembers whether game_invites was sent at all. When it was not, the switch reads as on, and
    // toJson leaves the member out instead of inventing a value.
    EXPECT_FALSE(prefs.hasGameInvites);
    EXPECT_FALSE(prefs.toJson().contains("game_invites"));
    EXPECT_EQ(NotificationPreferences::fromJson(Json::array()), NotificationPreferences{});

    const auto withGames = NotificationPreferences::fromJson(Json::parse(R"({"game_invites":false})"));
    EXPECT_TRUE(withGames.hasGameInvites);
    EXPECT_FALSE(withGames.gameInvites);
    // The flag has to survive the round trip together with the value.
    EXPECT_EQ(NotificationPreferences::fromJson(withGames.toJson()), withGames);

    // Completeness needs the four older switches as real booleans; game_invites may be missing. It
    // is stricter than fromJson: a 1 is tolerated there and refused here.
    EXPECT_TRUE(NotificationPreferences::isComplete(
        Json::parse(R"({"group_messages":true,"audio_calls":false,"video_calls":true,"showcase_updates":true})")));
    EXPECT_FALSE(NotificationPreferences::isComplete(
        Json::parse(R"({"group_messages":true,"audio_calls":false,"video_calls":1,"showcase_updates":true})")));
    EXPECT_FALSE(NotificationPreferences::isComplete(Json::array()));
}

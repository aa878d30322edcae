// The group value: its strict reading, its JSON order and derived values, and the media texts' languages.
#include "base/errors.h"
#include "base/json.h"
#include "groups/chat_group.h"
#include "groups/group_texts.h"

#include <gtest/gtest.h>

namespace kavo {
namespace {

// Builds one valid group that the tests alter field by field, so that a failed parse can be put
// down to the field changed. Reading a group is strict and ends in FormatError, except for
// order_id, while the questions asked of a single member's JSON accept several spellings and
// answer false for the rest. Writing uses a fixed key order of its own. The last tests read the
// text tables, where media texts may fall back to English but the operations' texts may not.
Json validGroup()
{
    return parseJson(QByteArray(R"({"id":"g1","title":"Trip","owner_id":"a","status":"active","revision":3,)"
                                R"("members":[{"id":"a","status":"active","public_key":"k","extra":[1]}]})"));
}

TEST(GroupModel, ReadsAndWritesInItsKeyOrder)
{
    Json json = validGroup();
    json["order_id"] = "o-7";
    const ChatGroup group = ChatGroup::fromJson(json);
    EXPECT_EQ(group.peerId(), QStringLiteral("group:g1"));
    // The input has status before revision and the output has them the other way round, so the
    // order is the writer's own. The member's `extra` key comes back untouched, although the group
    // does not use it.
    EXPECT_EQ(dumpJson(group.toJson()),
              QByteArray(R"({"id":"g1","title":"Trip","owner_id":"a","revision":3,"status":"active",)"
                         R"("members":[{"id":"a","status":"active","public_key":"k","extra":[1]}],"order_id":"o-7"})"));
    EXPECT_TRUE(group.retiredOrderSupport());
    // A filled order_id retires the group but does not lock its membership, so one must not be
    // taken for the other.
    EXPECT_FALSE(group.membershipLocked());
}

TEST(GroupModel, AnyWrongTypeFailsTheParse)
{
    // Some of these revisions are numbers and still fail: 1.5 is not whole, and both 1e30 and
    // 18446744073709551615 lie beyond a signed 64-bit integer, so converting them would give a
    // wrong revision.
    const std::vector<std::pair<const char*, Json>> cases{
        {"id", Json(7)},          {"title", Json()},          {"owner_id", Json::array()},
        {"status", Json(true)},   {"revision", Json("3")},    {"revision", Json(1.5)},
        {"revision", Json(1e30)}, {"revision", Json(18446744073709551615ull)},
        {"members", Json::object()}, {"members", parseJson(QByteArray("[1]"))}};
    for (const auto& [key, value] : cases) {
        Json json = validGroup();
        json[key] = value;
        EXPECT_THROW((void)ChatGroup::fromJson(json), FormatError) << key << " " << value.dump();
    }
    // A missing revision fails as a wrong one does, and no default takes its place.
    Json missing = validGroup();
    missing.erase("revision");
    EXPECT_THROW((void)ChatGroup::fromJson(missing), FormatError);
    // One bad element fails the whole list, so the caller does not get a shorter list without
    // noticing.
    Json list = Json::array({validGroup(), Json(1)});
    EXPECT_THROW((void)parseGroupList(list), FormatError);
}

TEST(GroupModel, OrderIdIsReadOnlyAsText)
{
    struct Case {
        Json orderId;
        QString id;
        bool present;
        bool retired;
    };
    // Unlike the other fields, a number or null here counts as no order id and does not fail the
    // parse. An empty text is present but does not retire the group, "o-1" does, and the id
    // "order-9" does so without any order_id.
    const std::vector<Case> cases{{Json(5), "g1", false, false},
                                  {Json(), "g1", false, false},
                                  {Json(""), "g1", true, false},
                                  {Json("o-1"), "g1", true, true},
                                  {Json(), "order-9", false, true}};
    for (const Case& c : cases) {
        Json json = validGroup();
        json["id"] = c.id.toStdString();
        json["order_id"] = c.orderId;
        const ChatGroup group = ChatGroup::fromJson(json);
        EXPECT_EQ(group.orderId.has_value(), c.present) << c.orderId.dump();
        EXPECT_EQ(group.retiredOrderSupport(), c.retired) << c.orderId.dump();
        // With 0 as the second argument a retired group is left out, and with 1 the same group is
        // listed. It is not offered as a target in either case.
        EXPECT_EQ(groupListed(group, 0), !c.retired);
        EXPECT_TRUE(groupListed(group, 1));
        EXPECT_EQ(groupOfferedAsTarget(group), !c.retired);
    }
}

TEST(GroupModel, MemberReadsAreLoose)
{
    // The value may come as a boolean, a number or a text, and the text may be in capitals.
    for (const char* reachable : {"true", "1", "\"1\"", "\"true\"", "\"TRUE\""})
        EXPECT_TRUE(memberReachable(parseJson(QByteArray(R"({"reachable":)") + reachable + "}"))) << reachable;
    // Neither an unknown word nor null throws. Both simply mean not reachable.
    for (const char* reachable : {"false", "0", "\"yes\"", "null"})
        EXPECT_FALSE(memberReachable(parseJson(QByteArray(R"({"reachable":)") + reachable + "}"))) << reachable;
    // The two generations are compared: 2 beside 2 passes, 1 beside 2 does not, and a member
    // without group_media_generation fails as well. Having some value is not enough.
    EXPECT_TRUE(memberSupportsGroupMedia(parseJson(QByteArray(R"({"group_media_generation":2,"session_generation":2})"))));
    EXPECT_FALSE(memberSupportsGroupMedia(parseJson(QByteArray(R"({"group_media_generation":1,"session_generation":2})"))));
    EXPECT_FALSE(memberSupportsGroupMedia(parseJson(QByteArray(R"({"session_generation":2})"))));
}

TEST(GroupModel, MediaTextsReadChineseAndJapaneseAndEnglishInTheOtherLanguages)
{
    const std::shared_ptr<const GroupTexts> texts = readGroupTexts();
    EXPECT_EQ(texts->mediaText(AppLanguage::en, QStringLiteral("changed")),
              QStringLiteral("The group changed. Check its members and retry."));
    EXPECT_EQ(texts->mediaText(AppLanguage::zh, QStringLiteral("update")),
              QStringLiteral("所有群成员都需要更新后才能发送照片和视频。"));
    EXPECT_TRUE(texts->mediaText(AppLanguage::ja, QStringLiteral("update")).contains(QStringLiteral("アップデート")));
    // Korean has no media text of its own and gets the English one.
    EXPECT_EQ(texts->mediaText(AppLanguage::ko, QStringLiteral("update")), texts->mediaText(AppLanguage::en, QStringLiteral("update")));
    // An unknown key comes back as it is, so a missing text shows up as its key and not as an
    // empty message.
    EXPECT_EQ(texts->mediaText(AppLanguage::ru, QStringLiteral("unknown")), QStringLiteral("unknown"));
    EXPECT_TRUE(texts->text(AppLanguage::ja, QStringLiteral("groupUnavailable")).contains(QStringLiteral("グループ")));
    EXPECT_EQ(texts->text(AppLanguage::zh, QStringLiteral("groupUnavailable")), QStringLiteral("群组不可用"));
}

// The operations' texts are the group table's, in each of the nine languages.
TEST(GroupModel, TheOperationsTextsAreTheGroupTablesInEveryLanguage)
{
    const std::shared_ptr<const GroupTexts> texts = readGroupTexts();
    struct Case {
        AppLanguage language;
        const char* key;
        const char* text;
    };
    for (const Case& c : {Case{AppLanguage::ko, "groupUnavailable", "그룹을 사용할 수 없습니다"},
                          Case{AppLanguage::de, "groupUnavailable", "Gruppe nicht verfügbar"},
                          Case{AppLanguage::es, "archived", "Historial (solo lectura)"},
                          Case{AppLanguage::en, "noRecipients", "No available members. Invite a contact first."}})
        EXPECT_EQ(texts->text(c.language, QString::fromLatin1(c.key)).toStdString(), c.text) << c.key;
    for (const AppLanguage language : allAppLanguages) {
        // The others are compared with English, which would only equal itself.
        if (language == AppLanguage::en) continue;
        // A text equal to the English one would mean that a translation is missing. Media texts
        // may fall back like that, but these three may not.
        for (const char* key : {"noRecipients", "groupUnavailable", "archived"})
            EXPECT_NE(texts->text(language, QString::fromLatin1(key)), texts->text(AppLanguage::en, QString::fromLatin1(key)))
                << key << " in " << appLanguageName(language).toStdString();
    }
}

} // namespace
} // namespace kavo

// The social text table, the openable kinds, the list helpers and the failure helpers.
#include "base/api_exception.h"
#include "base/json.h"
#include "social/social_failures.h"
#include "social/social_items.h"
#include "social/social_texts.h"
#include "tests/social/social_fixture.h"
#include "verad/verad_overlay_host.h"

#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;

// The helpers that need a hub or a screen share its fixture.
class SocialTexts : public SocialFixture {};

TEST_F(SocialTexts, EveryRowHasItsThreeTexts)
{
    // Reads the table from the program's built-in resources, so the check covers the very data
    // that was compiled in.
    QFile file(QStringLiteral(":/texts/social_text.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Json table = parseJson(file.readAll());
    EXPECT_EQ(table.size(), 113u);
    // The raw table and the program's own count must agree; a new row means changing both numbers
    // here.
    EXPECT_EQ(socialTextCount(), 113);
    for (auto it = table.begin(); it != table.end(); ++it) {
        SCOPED_TRACE(it.key());
        ASSERT_TRUE(it.value().is_array());
        // Each row needs one text for each of its three columns, and the assertion stops at a row
        // with fewer before its texts are judged.
        ASSERT_EQ(it.value().size(), 3u);
        // An entry that is no string becomes an empty text here and fails like a blank one.
        for (const Json& text : it.value()) EXPECT_FALSE(jsonString(text).value_or(QString()).trimmed().isEmpty());
    }
    EXPECT_EQ(table.begin().key(), "channel");
    // Pins both ends of the table in the order it is iterated, so a row added before the first or
    // after the last shows up here.
    EXPECT_EQ((--table.end()).key(), "privacy");
}

// Chinese and Japanese have columns of their own, while Korean and Russian read the English one. A
// key without a row comes back unchanged and does not fail.
TEST_F(SocialTexts, TheLanguageChoosesTheColumnAndAnUnknownKeyAnswersItself)
{
    const QString key = QStringLiteral("disabled");
    EXPECT_EQ(socialText(AppLanguage::en, key), QStringLiteral("Service unavailable"));
    EXPECT_EQ(socialText(AppLanguage::ko, key), QStringLiteral("Service unavailable"));
    EXPECT_EQ(socialText(AppLanguage::ru, key), QStringLiteral("Service unavailable"));
    EXPECT_EQ(socialText(AppLanguage::zh, key), QStringLiteral("服务不可用"));
    EXPECT_EQ(socialText(AppLanguage::ja, key), QStringLiteral("サービスを利用できません"));
    EXPECT_EQ(socialText(AppLanguage::zh, QStringLiteral("no_such_key")), QStringLiteral("no_such_key"));
    // The circle sheets' confirm button reads as a word, never as its key.
    EXPECT_EQ(socialText(AppLanguage::en, QStringLiteral("confirm")), QStringLiteral("Confirm"));
    EXPECT_EQ(socialText(AppLanguage::en, QStringLiteral("privacy")),
              QStringLiteral("Channel and community posts and files are stored on the service, not end-to-end encrypted."));
}

// A kind with no sentence, a number and a null all fall back to "Activity", so the raw kind never
// reaches the screen.
TEST_F(SocialTexts, AnActivityReadsAsASentenceAndNeverAsItsKind)
{
    const std::vector<std::pair<Json, const char*>> cases{
        {Json("like"), "Liked your post"},      {Json("space_invite"), "Invited you to join"},
        {Json("reply"), "Replied to you"},      {Json("mention"), "Mentioned you"},
        {Json("game_invite"), "Invited you to a game"}, {Json("invitation"), "Invitation"},
        {Json("no_such_kind"), "Activity"},     {Json(7), "Activity"}, {Json(), "Activity"},
    };
    for (const auto& [kind, text] : cases) EXPECT_EQ(socialActivityKindText(*state, kind), QString::fromUtf8(text)) << kind.dump();
    // The sentences make no kind openable that was not.
    EXPECT_FALSE(openableSocialEventKind(Json("like")));
    EXPECT_FALSE(openableSocialEventKind(Json("space_invite")));
}

TEST_F(SocialTexts, OpenableKindsAreGameInvitesAndLabelledTexts)
{
    const std::vector<std::pair<Json, bool>> cases{
        {Json(), false},          {Json(7), false},           {Json("no_such_kind"), false},
        {Json("invitation"), true}, {Json("game_invite"), true}, {Json("reply"), true},
    };
    for (const auto& [kind, openable] : cases) EXPECT_EQ(openableSocialEventKind(kind), openable) << kind.dump();
    // The two ways to be openable differ: join_request has a label in the text table, while
    // game_invite has none and is openable as a kind of its own.
    EXPECT_TRUE(socialTextHasLabel(QStringLiteral("join_request")));
    EXPECT_FALSE(socialTextHasLabel(QStringLiteral("game_invite")));
}

TEST_F(SocialTexts, ItemsAreCopiesOfAListOfObjects)
{
    // A null value means no items, not an error.
    EXPECT_TRUE(socialItems(Json()).empty());
    const std::vector<Json> items = socialItems(parseJson(QByteArray(R"([{"id":1}])")));
    ASSERT_EQ(items.size(), 1u);
    // The id keeps its JSON type; numbers are not turned into text on the way.
    EXPECT_TRUE(items[0]["id"].is_number_integer());
    EXPECT_THROW(static_cast<void>(socialItems(Json("x"))), FormatError);
    // One element that is not an object fails the whole list; the good element before it is not
    // returned.
    EXPECT_THROW(static_cast<void>(socialItems(parseJson(QByteArray(R"([{"id":1},2])")))), FormatError);
}

// 100 current and 50 new items make 150, so the first 30 are dropped. What remains is c30 to c99
// at indexes 0 to 69 and p0 to p49 at 70 to 119.
TEST_F(SocialTexts, MergingKeepsTheLast120AndCountsNumberAndTextIdsAsOne)
{
    std::vector<Json> current;
    std::vector<Json> page;
    for (int i = 0; i < 100; ++i) current.push_back(Json{{"id", "c" + std::to_string(i)}});
    for (int i = 0; i < 50; ++i) page.push_back(Json{{"id", "p" + std::to_string(i)}});
    const std::vector<Json> merged = socialMerge(current, page);
    ASSERT_EQ(merged.size(), 120u);
    EXPECT_EQ(merged.front()["id"], "c30");
    EXPECT_EQ(merged[69]["id"], "c99");
    EXPECT_EQ(merged[70]["id"], "p0");
    EXPECT_EQ(merged.back()["id"], "p49");

    // The number 7 and the text "7" name the same item. The version from the page replaces the
    // current one in its old place, so v becomes 2 at index 0 and the list does not grow.
    const std::vector<Json> same = socialMerge({Json{{"id", 7}, {"v", 1}}, Json{{"id", "8"}}}, {Json{{"id", "7"}, {"v", 2}}});
    ASSERT_EQ(same.size(), 2u);
    EXPECT_EQ(same[0]["v"], 2);
}

// Only 402, 403 and 410 are listed as revoking. A server error, an exception without a status and
// a time-out may pass, so they must not cost a member the access.
TEST_F(SocialTexts, AccessIsRevokedOnlyByTheRefusalsThatSaySo)
{
    const std::vector<std::pair<std::exception_ptr, bool>> cases{
        {std::make_exception_ptr(ApiException("gone", 410)), true},
        {std::make_exception_ptr(ApiException("forbidden", 403)), true},
        {std::make_exception_ptr(ApiException("payment", 402)), true},
        {std::make_exception_ptr(ApiException("server", 500)), false},
        {std::make_exception_ptr(ApiException("no status")), false},
        {std::make_exception_ptr(TimeoutError("slow")), false},
    };
    for (const auto& [error, revoked] : cases) EXPECT_EQ(socialAccessRevoked(error), revoked);
}

TEST_F(SocialTexts, FailureTextsAreTheRefusalOrServiceUnavailable)
{
    kavo::SocialController& h = makeHub();
    // The exception's own text, "slow", stays hidden; only a refusal from the service may speak
    // for itself.
    EXPECT_EQ(socialFailureText(h, std::make_exception_ptr(TimeoutError("slow"))), QStringLiteral("Service unavailable"));
    EXPECT_EQ(socialFailureText(h, std::make_exception_ptr(ApiException("Post removed", 404))), QStringLiteral("Post removed"));
    // A bare status line is no reason a person can read.
    for (const char* bare : {"Not Found", "Internal Server Error", ""})
        EXPECT_EQ(socialFailureText(h, std::make_exception_ptr(ApiException(bare, 404))), QStringLiteral("Service unavailable")) << bare;
    // The hub was made before the language changed, so the check also shows that it reads the
    // language anew for each text.
    state->saveConfig(state->config().copyWith(AppLanguage::zh));
    EXPECT_EQ(h.text(QStringLiteral("disabled")), QStringLiteral("服务不可用"));
}

TEST_F(SocialTexts, AnErrorBarShowsTheRefusalOrTheConnectionTextAndGoesAway)
{
    QWidget window;
    window.resize(480, 640);
    // The host, like the page below, belongs to the window, which deletes both when it goes out of
    // scope.
    auto* host = new VeradOverlayHost(&window);
    host->setGeometry(window.rect());
    auto* page = new QWidget(&window);
    window.show();
    // Counts visible labels only, since a label that is hidden but not yet deleted would otherwise
    // pass for a bar still on screen.
    const auto shown = [&window] {
        QStringList texts;
        for (QLabel* label : window.findChildren<QLabel*>())
            if (label->isVisible()) texts << label->text();
        return texts;
    };
    socialError(page, clock, std::make_exception_ptr(ApiException("Post removed", 404)));
    EXPECT_TRUE(shown().contains(QStringLiteral("Post removed")));
    clock.advance(5s);
    // The first bar has to be gone before the second error, or its label could still be among
    // those looked at next. Advancing the clock only makes the time due; the removal needs events
    // to run.
    ASSERT_TRUE(pumpUntil([&] { return shown().isEmpty(); }));
    socialError(page, clock, std::make_exception_ptr(StateError("Session changed")));
    // A failure that is no refusal from the service gets the general connection text, not its own
    // "Session changed".
    EXPECT_TRUE(shown().contains(QStringLiteral("Connection unavailable. Please retry.")));
    clock.advance(5s);
    ASSERT_TRUE(pumpUntil([&] { return shown().isEmpty(); }));
}

} // namespace
} // namespace kavo::test

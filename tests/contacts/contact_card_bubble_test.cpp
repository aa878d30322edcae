// The contact card bubble over the fake contact routes: which preview it asks for, when it keeps the
// placeholder look, the note and thumbnails it draws, and the reload after a new sign-in.
#include "contacts/contact_card_bubble.h"
#include "contacts/contact_preview_parts.h"
#include "tests/contacts/contact_screen_fixture.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Shows a contact card bubble in a test window and checks which server route it uses and what it
// draws from the answer. The fixture's show() builds the bubble and returns once loading is over,
// so answers and refusals have to be set before it is called. Lookups go by object name within the
// same window, which is why a test that needs two bubbles deletes the first before making the
// second.
const QString kPreviewPath = QStringLiteral("/contacts/preview");

class ContactCardBubble : public ContactScreensTest {
protected:
    ::kavo::ContactCardBubble* show(const QString& id, const QString& note = {})
    {
        // The window becomes the parent and so owns the bubble; tests need not delete it unless
        // they want it gone early.
        auto* bubble = new ::kavo::ContactCardBubble(*state_, ContactCardLink{id, note}, &window);
        bubble->show();
        // EXPECT_TRUE is needed here because the ASSERT macros return without a value, which a
        // function returning a pointer does not allow.
        EXPECT_TRUE(settleUntil([bubble] { return !bubble->loading(); }));
        settle();
        return bubble;
    }

    QString title() const { return find<QLabel>(QStringLiteral("contact-card-title"))->text(); }
};

TEST_F(ContactCardBubble, TheOwnCardLoadsTheOwnShowcase)
{
    // u1 is the signed-in account. Its own card is read with a GET from the showcase route, and
    // the contact preview route is left alone.
    routes.setShowcase(QStringLiteral("u1"), previewOf(QStringLiteral("u1"), QStringLiteral("me"), QStringLiteral("Mei"), QStringLiteral("Hello")));
    auto* bubble = show(QStringLiteral("u1"));
    EXPECT_EQ(server.count("GET", QStringLiteral("/showcase/users/u1")), 1);
    EXPECT_EQ(requests("POST", kPreviewPath), 0);
    ASSERT_TRUE(bubble->preview().has_value());
    EXPECT_EQ(title(), QStringLiteral("Mei"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("contact-card-signature"))->text(), QStringLiteral("Hello"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("contact-card-open"))->text(), QStringLiteral("View and add contact"));
}

TEST_F(ContactCardBubble, AnotherAccountsProfileOrAFailureKeepsThePlaceholder)
{
    // The card names u7 but the answer describes u9. The bubble drops it and keeps the neutral
    // title, so a card never shows somebody else's profile.
    routes.previewAnswer = previewOf(QStringLiteral("u9"), QStringLiteral("bo"), QStringLiteral("Bo"));
    auto* mismatched = show(QStringLiteral("u7"));
    EXPECT_EQ(routes.lastBody("POST", kPreviewPath), parseJson(QByteArrayLiteral(R"({"target_id":"u7"})")));
    EXPECT_FALSE(mismatched->preview().has_value());
    EXPECT_EQ(title(), QStringLiteral("Contact card"));
    EXPECT_EQ(find(QStringLiteral("contact-card-signature")), nullptr);
    // Without this, the old bubble's labels would share their names with those of the next one,
    // and find() could return the wrong label.
    delete mismatched;

    routes.refuse("POST", kPreviewPath, 404, QStringLiteral("User not found"));
    auto* refused = show(QStringLiteral("u7"));
    EXPECT_FALSE(refused->preview().has_value());
    EXPECT_EQ(title(), QStringLiteral("Contact card"));
    // The open action stays in place after a refusal, so the card is still of use without a
    // preview.
    EXPECT_NE(find(QStringLiteral("contact-card-open")), nullptr);
}

TEST_F(ContactCardBubble, TheNoteShowsInFullAndOnlyWhenThereIsOne)
{
    routes.previewAnswer = previewOf(QStringLiteral("u7"), QStringLiteral("ana"));
    auto* bare = show(QStringLiteral("u7"));
    EXPECT_EQ(find(QStringLiteral("contact-card-note")), nullptr);
    delete bare;
    // Three lines, the last with a tag: the label must keep the line feeds and show the tag as
    // characters.
    show(QStringLiteral("u7"), QStringLiteral("Met at work.\nSays hi.\n<b>third</b>"));
    auto* note = find<QLabel>(QStringLiteral("contact-card-note"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QStringLiteral("Met at work.\nSays hi.\n<b>third</b>"));
    EXPECT_EQ(note->textFormat(), Qt::PlainText);
}

TEST_F(ContactCardBubble, FiveItemsShowThreeAndTheBubbleIsAtMost280Wide)
{
    Json answer = previewOf(QStringLiteral("u7"), QStringLiteral("ana"));
    // Items p1 to p5 are sent in order; the first three are drawn, so p3 exists and p4 does not.
    for (int i = 1; i <= 5; ++i) answer["items"].push_back(showcaseItem(QStringLiteral("p%1").arg(i)));
    routes.previewAnswer = answer;
    auto* bubble = show(QStringLiteral("u7"));
    // The names are gathered only for the failure message, to tell which thumbnails were drawn if
    // the count is off.
    QStringList names;
    for (auto* thumb : bubble->findChildren<ShowcaseThumb*>()) names << thumb->objectName();
    EXPECT_EQ(bubble->findChildren<ShowcaseThumb*>().size(), 3) << names.join(u',').toStdString();
    EXPECT_NE(find(QStringLiteral("contact-preview-item-p3")), nullptr);
    EXPECT_EQ(find(QStringLiteral("contact-preview-item-p4")), nullptr);
    EXPECT_LE(bubble->width(), 280);
}

TEST_F(ContactCardBubble, ASignOutAndSignInReloads)
{
    routes.previewAnswer = previewOf(QStringLiteral("u7"), QStringLiteral("ana"), QStringLiteral("Ana"));
    auto* bubble = show(QStringLiteral("u7"));
    EXPECT_EQ(requests("POST", kPreviewPath), 1);
    // Changing the token alone tells the bubble nothing; the notice for the session slice is what
    // makes it look again. The sign-out comes first, then a new token with its own notice.
    state_->session().token = std::nullopt;
    state_->notifyFeatureChange(StateSlice::session);
    settleUntil([bubble] { return !bubble->loading(); });
    state_->session().token = QStringLiteral("tok-2");
    state_->notifyFeatureChange(StateSlice::session);
    // At least two requests are asked for, the first load and the one after signing in, and
    // loading must be over so that the preview checked below is the reloaded one.
    ASSERT_TRUE(settleUntil([&] { return requests("POST", kPreviewPath) >= 2 && !bubble->loading(); }));
    settle();
    EXPECT_TRUE(bubble->preview().has_value());
    EXPECT_EQ(title(), QStringLiteral("Ana"));
}

} // namespace
} // namespace kavo::test

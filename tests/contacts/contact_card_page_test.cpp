// The contact card page over the fake contact routes: the public switch and its confirmation, the send to
// one chosen contact and the hand-over to the share sheet.
#include "contacts/contact_card.h"
#include "contacts/contact_card_page.h"
#include "tests/contacts/contact_screen_fixture.h"
#include "verad/verad_switch.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Opens the card page for one account in a test window and follows its ways out: a send to a
// contact, a share outside the app, and the public setting on the server. The fixture fills the
// contact list with u2 and u3 before the page opens; the signed-in account is u1. Opening the page
// for u3 shows another person's card, while u1 brings the public switch and its server calls.
// Sends and shares are recorded instead of leaving the test, so their texts can be compared.
const QString kPublicCard = QStringLiteral("/showcase/public-card");

class ContactCardPage : public ContactScreensTest {
protected:
    // The base set-up has to run first, since the contacts are loaded into what it prepares. Ana
    // has a display name and bo is given none here.
    void SetUp() override
    {
        ContactScreensTest::SetUp();
        Json ana = FakeContactRoutes::contact(QStringLiteral("u2"), {}, QStringLiteral("ana"));
        ana["display_name"] = "Ana Lima";
        Json bo = FakeContactRoutes::contact(QStringLiteral("u3"), {}, QStringLiteral("bo"));
        refreshWith({ana, bo});
    }

    // The subject's name is "Bo" whatever id is passed, so tests tell accounts apart by id. The
    // callback is set before the page is shown, and the window owns the page.
    ContactCardSharePage* open(const QString& accountId)
    {
        ContactCardSubject subject;
        subject.accountId = accountId;
        subject.displayName = QStringLiteral("Bo");
        page = new ContactCardSharePage(*state_, subject, &window);
        page->onSent = [this] { sent = true; };
        page->resize(window.size());
        page->show();
        settle();
        return page;
    }

    QListWidget* list() const { return find<QListWidget>(QStringLiteral("contact-card-contacts")); }
    // Gives the row texts, which are display names such as "Ana Lima", not account ids.
    QStringList listed() const
    {
        QStringList ids;
        for (int i = 0; i < list()->count(); ++i) ids << list()->item(i)->text();
        return ids;
    }
    void note(const QString& text) { find<QPlainTextEdit>(QStringLiteral("contact-card-note-input"))->setPlainText(text); }

    ContactCardSharePage* page = nullptr;
    bool sent = false;
};

TEST_F(ContactCardPage, SendIsDisabledWithoutASelectionAndTheCardsAccountIsNeverListed)
{
    open(QStringLiteral("u3"));
    // Both contacts are loaded, but u3 is the card's own account and is left out, which leaves Ana
    // alone.
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Ana Lima")});
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("contact-card-send"))->isEnabled());
    // Arrow keys move through the rows and Space selects one.
    list()->setFocus();
    list()->setCurrentRow(0);
    QTest::keyClick(list(), Qt::Key_Space);
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("contact-card-send"))->isEnabled());
    note(QStringLiteral("  Bo from the climbing club\nsays hi  "));
    click(QStringLiteral("contact-card-send"));
    ASSERT_TRUE(settleUntil([&] { return sent; }));
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0].contactId, QStringLiteral("u2"));
    // The outer spaces of the note are trimmed and its inner line feed is kept, after the link and
    // one line feed.
    EXPECT_EQ(sends[0].text, contactCardUrl(QStringLiteral("u3")) + QStringLiteral("\nBo from the climbing club\nsays hi"));
    EXPECT_FALSE(sends[0].readOnce);
}

TEST_F(ContactCardPage, ABlankNoteGivesTheBareLinkWithTheReadOnceSetting)
{
    // Read-once is not chosen on the page; the send takes it from this setting, which the test
    // turns on before the page opens.
    state_->onboarding().readOnceEnabled = true;
    open(QStringLiteral("u3"));
    page->select(QStringLiteral("u2"));
    // Spaces and a line feed trim to nothing, so the text must end with the link.
    note(QStringLiteral("   \n  "));
    page->send();
    ASSERT_TRUE(settleUntil([&] { return sent; }));
    EXPECT_EQ(sends.at(0).text, contactCardUrl(QStringLiteral("u3")));
    EXPECT_TRUE(sends.at(0).readOnce);
}

TEST_F(ContactCardPage, AFailedSendKeepsThePageWithTheNoteAndTheSelection)
{
    sendFailure = true;
    open(QStringLiteral("u3"));
    page->select(QStringLiteral("u2"));
    note(QStringLiteral("hi"));
    page->send();
    ASSERT_TRUE(settleUntil([&] { return !page->sending() && page->errorText().has_value(); }));
    EXPECT_FALSE(sent);
    EXPECT_EQ(find<QPlainTextEdit>(QStringLiteral("contact-card-note-input"))->toPlainText(), QStringLiteral("hi"));
    // Send is disabled without a selection, so an enabled button shows that u2 is still selected
    // and the user can try again.
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("contact-card-send"))->isEnabled());
}

TEST_F(ContactCardPage, SharingOutsideWorksWithAndWithoutANote)
{
    open(QStringLiteral("u3"));
    // No contact has been selected at this point: sharing outside does not depend on the list as
    // sending does.
    click(QStringLiteral("contact-card-share"));
    note(QStringLiteral("hello"));
    click(QStringLiteral("contact-card-share"));
    settle();
    ASSERT_EQ(shares->texts().size(), 2);
    EXPECT_EQ(shares->texts()[0], contactCardUrl(QStringLiteral("u3")));
    EXPECT_EQ(shares->texts()[1], contactCardUrl(QStringLiteral("u3")) + QStringLiteral("\nhello"));
    // The share sheet is anchored to the whole page, so the anchor has the page's size.
    EXPECT_EQ(shares->anchors()[0].size(), page->size());
    // Sharing is not a send, so the callback must stay quiet.
    EXPECT_FALSE(sent);
}

TEST_F(ContactCardPage, AnotherAccountsPageShowsThePrivateHintAndNeverAsksTheServer)
{
    open(QStringLiteral("u3"));
    EXPECT_NE(find(QStringLiteral("contact-card-private-hint")), nullptr);
    EXPECT_EQ(find(QStringLiteral("contact-card-public")), nullptr);
    // Leaves room for a late request, so that the count of zero below means more than "not yet".
    settle();
    EXPECT_EQ(requests("GET", kPublicCard), 0);
}

TEST_F(ContactCardPage, ThePublicSwitchIsFixedWhileUnknownAndAsksBeforeTurningOn)
{
    // The page asks for the flag as it opens, so the hold must come first to catch the state in
    // which the value is unknown.
    server.hold("GET", kPublicCard);
    open(QStringLiteral("u1"));
    auto* toggle = find<VeradSwitch>(QStringLiteral("contact-card-public"));
    ASSERT_NE(toggle, nullptr);
    ASSERT_TRUE(settleUntil([&] { return server.openHeld() == 1; }));
    // While unknown, the switch reads off and cannot be moved; otherwise a tap could act on a
    // value the server has not confirmed.
    EXPECT_FALSE(toggle->value());
    EXPECT_FALSE(toggle->isEnabled());
    server.releaseHeld();
    ASSERT_TRUE(settleUntil([&] { return page->publicFlag().has_value(); }));
    EXPECT_TRUE(toggle->isEnabled());

    // Cancelling the confirmation keeps the card private and sends nothing.
    page->setPublic(true);
    settle();
    ASSERT_NE(find(QStringLiteral("contact-card-public-confirm")), nullptr);
    host->back();
    settle();
    EXPECT_EQ(requests("POST", kPublicCard), 0);
    // The flag is optional, and an empty one does not equal false, so this proves that the card is
    // known to be private and not merely unknown.
    EXPECT_EQ(page->publicFlag(), false);

    page->setPublic(true);
    settle();
    ASSERT_NE(host->topModal(), nullptr);
    // The button is looked up inside the top modal, because its name belongs to the dialog style
    // in general and not to this one confirmation.
    host->topModal()->findChild<QAbstractButton*>(QStringLiteral("verad-dialog-confirm"))->click();
    ASSERT_TRUE(settleUntil([&] { return page->publicFlag() == true; })) << page->errorText().value_or(QString()).toStdString()
                                                                         << requests("POST", kPublicCard);
    // Turning on sends the user's confirmation along with the new value; turning off sends false
    // for both.
    EXPECT_EQ(routes.lastBody("POST", kPublicCard), parseJson(QByteArrayLiteral(R"({"enabled":true,"confirm_public_media":true})")));
    EXPECT_TRUE(toggle->value());

    // Turning it off asks nothing.
    page->setPublic(false);
    ASSERT_TRUE(settleUntil([&] { return page->publicFlag() == false; }));
    // Two posts in all, one for on and one for off: the cancelled attempt added none.
    EXPECT_EQ(requests("POST", kPublicCard), 2);
    EXPECT_EQ(routes.lastBody("POST", kPublicCard), parseJson(QByteArrayLiteral(R"({"enabled":false,"confirm_public_media":false})")));
}

} // namespace
} // namespace kavo::test

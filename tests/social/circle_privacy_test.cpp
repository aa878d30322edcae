// The circle privacy page against the fake server: load, the whole object saved back with its unknown
// keys, the friend rows through the audience page, the days, the integer switches, errors and leaving.
#include "social/circle_privacy.h"
#include "social/social_pages.h"
#include "tests/social/circle_widget_fixture.h"
#include "verad/verad_switch.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// The page under test holds the preferences as one JSON object: it is filled by a GET, changed in
// place by the rows, the switches and setVisibleDays(), and sent back in a POST when the confirm
// button is clicked. `social.privacy` is what the server answers with, and `social.privacySaves`
// collects the bodies that arrive. Tests wait until preferences() has a value before they change
// anything. A page stands alone when its own widgets are enough, and goes on the navigator when a
// menu or a further page has to open.
const QString kPrivacy = QStringLiteral("/social/circles/privacy");

class CirclePrivacyPage : public CircleWidgetFixture {
protected:
    void SetUp() override
    {
        CircleWidgetFixture::SetUp();
        // `theme` stands for a key the page has no control for, and `notify_replies` is a boolean
        // where `notify_posts` is an integer; the tests below rely on both.
        social.privacy = parseJson(QStringLiteral(
            R"({"hidden_from":["a"],"hidden_owners":[],"visible_days":0,"notify_posts":1,"notify_replies":true,"theme":{"x":[1,2]}})"));
        makeHub();
    }
    std::unique_ptr<kavo::CirclePrivacyPage> loadedPage()
    {
        auto page = std::make_unique<kavo::CirclePrivacyPage>(*hub);
        page->resize(480, 720);
        page->show();
        // An ASSERT returns from its function without a value, which cannot compile in one that
        // returns a page, so this wait uses EXPECT.
        EXPECT_TRUE(pumpUntil([&] { return page->preferences().has_value(); }));
        return page;
    }
    // saving() falls after a refused save as well as after an accepted one, so the helper serves
    // both kinds of test.
    void save(kavo::CirclePrivacyPage& page)
    {
        page.findChild<QAbstractButton*>(QStringLiteral("confirm-circle-privacy"))->click();
        EXPECT_TRUE(pumpUntil([&] { return !page.saving(); }));
    }
    static QString text(const QWidget& page, const QString& name) { return page.findChild<QLabel*>(name)->text(); }
};

TEST_F(CirclePrivacyPage, SavingSendsTheWholeObjectWithItsUnknownKeys)
{
    auto page = loadedPage();
    int saved = 0;
    QObject::connect(page.get(), &kavo::CirclePrivacyPage::saved, [&] { ++saved; });
    save(*page);
    ASSERT_EQ(social.privacySaves.size(), 1u);
    // Nothing was touched, so the values must return in their stored form: `notify_replies` stays
    // true and is not turned into 1.
    EXPECT_EQ(dumpJson(social.privacySaves[0]),
              R"({"hidden_from":["a"],"hidden_owners":[],"visible_days":0,"notify_posts":1,"notify_replies":true,"theme":{"x":[1,2]}})");
    EXPECT_EQ(saved, 1);
}

TEST_F(CirclePrivacyPage, LastMonthStoresThirtyAndShowsIt)
{
    auto* page = new kavo::CirclePrivacyPage(*hub);
    navigator->pushPage(page, QStringLiteral("circle-privacy"));
    settle();
    ASSERT_TRUE(pumpUntil([&] { return page->preferences().has_value(); }));
    // A stored 0 means no limit on the days and reads "All moments".
    EXPECT_EQ(text(*page, QStringLiteral("circle-privacy-days-value")), QStringLiteral("All moments"));
    page->findChild<QAbstractButton*>(QStringLiteral("circle-privacy-days-menu"))->click();
    settle();
    // Looked up through the window and not through the page, because the menu opens outside the
    // page's own widgets.
    auto* lastMonth = find<QAbstractButton>(QStringLiteral("circle-privacy-days-30"));
    ASSERT_NE(lastMonth, nullptr);
    lastMonth->click();
    settle();
    EXPECT_EQ(text(*page, QStringLiteral("circle-privacy-days-value")), QStringLiteral("Last month"));
    save(*page);
    EXPECT_EQ(social.privacySaves.at(0)["visible_days"], 30);
}

TEST_F(CirclePrivacyPage, OnlyTheIntegerOneIsOnAndATouchStoresOneOrZero)
{
    auto page = loadedPage();
    auto* posts = page->findChild<VeradSwitch*>(QStringLiteral("circle-privacy-notify_posts"));
    auto* replies = page->findChild<VeradSwitch*>(QStringLiteral("circle-privacy-notify_replies"));
    EXPECT_TRUE(posts->value());
    EXPECT_FALSE(replies->value()); // a stored true
    // The signal is emitted directly in place of a touch. The page handles it at once, which is
    // why value() can be read below without running the event loop.
    emit replies->changeRequested(true);
    emit posts->changeRequested(false);
    EXPECT_TRUE(replies->value());
    save(*page);
    EXPECT_EQ(social.privacySaves.at(0)["notify_replies"], 1);
    EXPECT_EQ(social.privacySaves.at(0)["notify_posts"], 0);
}

TEST_F(CirclePrivacyPage, TheFriendRowsPickThroughTheAudiencePageAndAnEmptyChoiceSendsAnEmptyList)
{
    auto* page = new kavo::CirclePrivacyPage(*hub);
    navigator->pushPage(page, QStringLiteral("circle-privacy"));
    settle();
    ASSERT_TRUE(pumpUntil([&] { return page->preferences().has_value(); }));
    auto* row = page->findChild<QAbstractButton*>(QStringLiteral("circle-privacy-hidden_from"));
    // The stored list holds one friend, "a", hence "1 selected".
    EXPECT_TRUE(row->accessibleName().endsWith(QStringLiteral("1 selected")));
    row->click();
    settle();
    ASSERT_NE(find<QWidget>(QStringLiteral("circle-audience-page")), nullptr);
    EXPECT_EQ(find<QWidget>(QStringLiteral("circle-audience-exclude")), nullptr); // friends only
    // This friend is already chosen, so the click removes the choice and leaves none.
    find<QAbstractButton>(QStringLiteral("circle-friend-a"))->click();
    find<QAbstractButton>(QStringLiteral("confirm-circle-audience"))->click();
    settle();
    ASSERT_TRUE(pumpUntil([&] { return row->accessibleName().endsWith(QStringLiteral("0 selected")); }));
    save(*page);
    // The key must still be sent with an empty list; leaving it out or sending null would not be
    // the same message.
    EXPECT_EQ(dumpJson(social.privacySaves.at(0)["hidden_from"]), "[]");
}

TEST_F(CirclePrivacyPage, ALoadFailureOffersRetryAndASaveFailureShowsTheServersMessage)
{
    // The failing answer is in place before the page is built, because the page starts loading by
    // itself, without being shown.
    server.route("GET", kPrivacy, FakeReply::json(R"({"detail":"down"})", 503));
    auto page = std::make_unique<kavo::CirclePrivacyPage>(*hub);
    ASSERT_TRUE(pumpUntil([&] { return page->errorText().has_value(); }));
    // A failed load shows the hub's retry text and not the server's "down"; a failed save below
    // does show the server's message.
    EXPECT_EQ(*page->errorText(), hub->text(QStringLiteral("retry")));
    auto* retry = page->findChild<QAbstractButton*>(QStringLiteral("circle-privacy-retry"));
    ASSERT_NE(retry, nullptr);
    // The good answer has to replace the failing one before the click, or the retry would fail
    // again.
    server.route("GET", kPrivacy, FakeReply::json(R"({"preferences":{"hidden_from":[],"hidden_owners":[],"visible_days":3}})"));
    retry->click();
    ASSERT_TRUE(pumpUntil([&] { return page->preferences().has_value(); }));

    server.route("POST", kPrivacy, FakeReply::json(R"({"detail":"Too many changes"})", 429));
    page->setVisibleDays(180);
    save(*page);
    EXPECT_EQ(page->errorText(), std::optional<QString>(QStringLiteral("Too many changes")));
    EXPECT_TRUE(page->findChild<QAbstractButton*>(QStringLiteral("confirm-circle-privacy"))->isEnabled());
    // The refused save keeps the edited 180 in the page, so the user can confirm again without
    // choosing anew.
    EXPECT_EQ((*page->preferences())["visible_days"], 180);
}

TEST_F(CirclePrivacyPage, LeavingWithoutConfirmingSendsNothingAndALockDropsThePreferences)
{
    auto page = loadedPage();
    page->setVisibleDays(3);
    setLocked(true);
    // Checked with no event loop in between: the preferences are gone as soon as the lock sets in.
    EXPECT_FALSE(page->preferences());
    setLocked(false);
    ASSERT_TRUE(pumpUntil([&] { return page->preferences().has_value(); }));
    // The unsaved 3 was lost with the lock, and the value is the server's 0 again.
    EXPECT_EQ((*page->preferences())["visible_days"], 0); // loaded anew
    // The page is destroyed and events are run before counting, so a save sent on leaving would be
    // noticed.
    page.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(server.count("POST", kPrivacy), 0);
}

} // namespace
} // namespace kavo::test

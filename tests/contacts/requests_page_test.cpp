// The requests page over the fake contact routes: the banner, the empty state, the panels and what
// accepting and rejecting send.
#include "base/api_exception.h"
#include "contacts/requests_page.h"
#include "texts/local_text.h"
#include "tests/contacts/contact_screen_fixture.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Puts the requests page in the fixture's window and checks it against AppState and the fake
// routes. Tests that need rows call listRequests() first, which changes the server's list and
// refreshes the book; show() then builds the page on that state. From there a click or a change in
// AppState drives the page, and the checks look at widgets by object name, at the requests sent
// and at the haptics recorded.
class RequestsPage : public ContactScreensTest {
protected:
    ::kavo::RequestsPage* show()
    {
        auto* page = new ::kavo::RequestsPage(*state_, &window);
        page->resize(window.size());
        page->show();
        settle();
        return page;
    }

    void listRequests(std::initializer_list<Json> listed)
    {
        routes.requests = Json::array();
        for (const Json& r : listed) routes.requests.push_back(r);
        // Filling the routes only changes what the server will answer; this refresh fetches the
        // list, so it has to follow the loop.
        ASSERT_TRUE(finish(book->refreshContacts(true)));
    }
};

TEST_F(RequestsPage, TheBannerStandsAboveTheEmptyState)
{
    // Set before the page exists, so the banner must come from the state at hand and not only from
    // a later change signal.
    state_->setStatus(QStringLiteral("Contact limit reached."));
    show();
    auto* banner = find(QStringLiteral("requests-status"));
    auto* empty = find(QStringLiteral("requests-empty"));
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_LT(banner->geometry().top(), empty->geometry().top());
    state_->setStatus(QString());
    settle();
    EXPECT_EQ(find(QStringLiteral("requests-status")), nullptr);
}

TEST_F(RequestsPage, NamesComeFromTheDisplayNameTheUsernameOrTheHiddenIdentity)
{
    Json blank = FakeContactRoutes::request(QStringLiteral("r1"), QStringLiteral("ana"));
    // Spaces alone count as no name, so r1 falls back to its username, ana.
    blank["display_name"] = "   ";
    Json named = FakeContactRoutes::request(QStringLiteral("r2"), QStringLiteral("bo"));
    named["display_name"] = "<b>Bo</b>";
    listRequests({blank, named});
    show();
    auto* first = find<QLabel>(QStringLiteral("request-title-r1"));
    auto* second = find<QLabel>(QStringLiteral("request-title-r2"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), QStringLiteral("ana"));
    EXPECT_EQ(second->text(), QStringLiteral("<b>Bo</b>"));
    // A name is text from another user: as plain text its tags show as typed and are not read as
    // markup.
    EXPECT_EQ(second->textFormat(), Qt::PlainText);
    EXPECT_NE(find<QPushButton>(QStringLiteral("reject-request-r1")), nullptr);
    EXPECT_EQ(find<QPushButton>(QStringLiteral("accept-request-r1"))->toolTip(), QStringLiteral("Accept"));

    state_->appearance().accountNamesVisible = false;
    state_->notifyFeatureChange(StateSlice::appearance);
    settle();
    // Looked up again instead of through first, as a rebuilt page may hold a new label.
    EXPECT_EQ(find<QLabel>(QStringLiteral("request-title-r1"))->text(), state_->t().call(QStringLiteral("hiddenIdentity")));
}

TEST_F(RequestsPage, TwoAcceptsSendTwoRequestsAndTheSecondsRefusalShowsInTheBanner)
{
    listRequests({FakeContactRoutes::request(QStringLiteral("r1"), QStringLiteral("ana"))});
    show();
    // The first is answered; the second finds the request gone.
    int answered = 0;
    server.route("POST", QStringLiteral("/contacts/accept"), [&answered](const FakeRequest&) {
        return ++answered == 1 ? FakeReply::json("{}") : FakeReply::json(R"({"detail":"Request not found"})", 404);
    });
    const QString refusal = state_->t().error(ApiException("Request not found", 404));
    bool bannerShowedRefusal = false;
    // Qt runs slots in the order they were connected, so this has to follow show() for the page to
    // be first. The flag keeps what was seen at that moment, whatever later changes do to the
    // status.
    QObject::connect(state_, &AppState::changed, &window, [&] {
        // The page hears the change first and has rebuilt by now.
        if (state_->status() == refusal) bannerShowedRefusal = find(QStringLiteral("requests-status")) != nullptr;
    });
    click(QStringLiteral("accept-request-r1"));
    click(QStringLiteral("accept-request-r1"));
    // The success haptic comes with the tap, before a reply is handled: two taps give two, and the
    // refusal adds an error later.
    EXPECT_EQ(std::count(haptics.begin(), haptics.end(), HapticKind::success), 2);
    ASSERT_TRUE(settleUntil([&] { return answered == 2 && std::count(haptics.begin(), haptics.end(), HapticKind::error) == 1; }));
    EXPECT_TRUE(bannerShowedRefusal);
}

TEST_F(RequestsPage, RejectWarnsAndTheRowGoesOnceTheServerConfirmed)
{
    listRequests({FakeContactRoutes::request(QStringLiteral("r1"), QStringLiteral("ana"))});
    show();
    click(QStringLiteral("reject-request-r1"));
    ASSERT_TRUE(settleUntil([&] { return find(QStringLiteral("request-r1")) == nullptr; }));
    EXPECT_EQ(routes.lastBody("POST", QStringLiteral("/contacts/reject")), parseJson(QByteArrayLiteral(R"({"request_id":"r1"})")));
    EXPECT_EQ(haptics.front(), HapticKind::warning);
    EXPECT_NE(find(QStringLiteral("requests-empty")), nullptr);
}

} // namespace
} // namespace kavo::test

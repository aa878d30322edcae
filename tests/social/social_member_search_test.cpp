// The member search: contacts following every keystroke, and the members of a space asked once per
// submitted query, with Retry after a failure.
#include "social/social_member_search.h"
#include "tests/social/circle_widget_fixture.h"

#include "base/async.h"
#include "verad/verad_theme_scope.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Drives the member search both as an object and as the overlay opened over a page. Without a
// space the search filters the hub's contacts locally on every change of the query. With a space
// it asks the server only when the query is submitted, so the cases type, submit and retry, then
// compare the shown ids with the queries the fake server recorded. The path here holds the space
// id "s 1" in its percent-encoded form.
const QString kPeople = QStringLiteral("/social/spaces/s%201/people");

class SocialMemberSearch : public CircleWidgetFixture {
protected:
    void SetUp() override
    {
        CircleWidgetFixture::SetUp();
        // The searches borrow the hub by reference, so it has to exist before a case builds one.
        makeHub();
        // One person has a display name and the other only a username; both must turn up in the
        // results.
        social.people = {parseJson(QStringLiteral(R"({"id":"u7","display_name":"Bora","avatar_preset":2})")),
                         parseJson(QStringLiteral(R"({"id":"u8","username":"bob"})"))};
    }
};

TEST_F(SocialMemberSearch, TheContactsFollowEveryKeystroke)
{
    kavo::SocialMemberSearch search(*hub, std::nullopt);
    EXPECT_EQ(search.shownIds(), (QStringList{"a", "b", "c"}));
    // The blanks around the query and its case do not count, and no submit is needed: contact b
    // drops out at once.
    search.setQuery(QStringLiteral(" ANN "));
    EXPECT_EQ(search.shownIds(), (QStringList{"a", "c"}));
}

TEST_F(SocialMemberSearch, ASpaceIsAskedOncePerSubmittedQueryAndAgainAfterARetry)
{
    kavo::SocialMemberSearch search(*hub, QStringLiteral("s 1"));
    search.show();
    QTest::keyClicks(search.queryField(), QStringLiteral("bo"));
    QCoreApplication::processEvents();
    // Typing alone sends nothing and shows nobody; the Return key below is what submits.
    EXPECT_EQ(server.count("GET", kPeople), 0);
    EXPECT_TRUE(search.shownIds().isEmpty());

    QTest::keyClick(search.queryField(), Qt::Key_Return);
    ASSERT_TRUE(pumpUntil([&] { return search.shownIds().size() == 2; }));
    EXPECT_EQ(search.shownIds(), (QStringList{"u7", "u8"}));
    EXPECT_EQ(social.peopleQueries, QStringList{"bo"});
    // The query is still "bo", so submitting it again is answered by what is already shown and the
    // GET count stays 1.
    search.submit();
    QCoreApplication::processEvents();
    EXPECT_EQ(server.count("GET", kPeople), 1);

    // Makes the next people request fail, which is what brings up the Retry button.
    social.failPeople = 1;
    search.setQuery(QStringLiteral("bor"));
    search.submit();
    QAbstractButton* retry = nullptr;
    // The single equals sign is meant: each turn stores the button found so far, and the wait ends
    // once the pointer is not null.
    ASSERT_TRUE(pumpUntil([&] { return (retry = search.findChild<QAbstractButton*>(QStringLiteral("social-member-search-retry"))); }));
    retry->click();
    ASSERT_TRUE(pumpUntil([&] { return search.shownIds().size() == 2; }));
    // "bor" appears twice, once for the failed request and once for the retry, which repeats the
    // query without a new submit.
    EXPECT_EQ(social.peopleQueries, (QStringList{"bo", "bor", "bor"}));
}

// Over the whole window the search hides the page it was opened from: its canvas, in either theme.
TEST_F(SocialMemberSearch, TheOpenedSearchCoversThePageBelowWithTheCanvas)
{
    auto* page = new QWidget(window.get());
    QPalette red = page->palette();
    red.setColor(QPalette::Window, Qt::red);
    page->setPalette(red);
    // Without this a plain child widget would not paint its red palette colour, and nothing could
    // show through.
    page->setAutoFillBackground(true);
    page->setGeometry(window->rect());
    page->show();
    // The page was added later and would lie on top of its siblings, so the overlay host is raised
    // above it again.
    host->raise();
    fireAndForget([](QWidget* context, SocialController& social) -> QCoro::Task<void> {
        co_await searchSocialMember(context, social, std::nullopt);
    }(window.get(), *hub), "a search");
    settle();
    auto* overlay = find<QWidget>(QStringLiteral("social-member-search"));
    ASSERT_NE(overlay, nullptr);
    const QImage shot = window->grab().toImage();
    // The expected colour comes from the theme tokens at the overlay itself, so the check holds in
    // whichever theme is active. Both sides drop their alpha; a red tint from the page below would
    // make them differ.
    EXPECT_EQ(shot.pixelColor(240, 700).rgb(), QColor::fromRgba(VeradThemeScope::tokensOf(overlay).canvas).rgb());
}

} // namespace
} // namespace kavo::test

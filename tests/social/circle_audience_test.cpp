// The audience of a circle post: its JSON form both ways, the audience page's modes, friends, search,
// keyboard and confirm rules, and its road through the navigator.
#include "social/circle_audience.h"
#include "tests/social/circle_widget_fixture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Inside this namespace the fixture's name hides the type it tests, so that type has to be written
// as kavo::CircleAudience throughout.
class CircleAudience : public CircleWidgetFixture {
protected:
    // The ids stay in the order given, and comparisons in the tests rely on that order.
    kavo::CircleAudience audience(const char* visibility, QStringList ids = {})
    {
        kavo::CircleAudience a;
        a.visibility = QString::fromLatin1(visibility);
        a.audienceIds = std::move(ids);
        return a;
    }
    // The page stands alone as its own window, outside the navigator, and the caller owns it. It
    // has to be shown, because isVisible() is false for every child of a window that is not.
    std::unique_ptr<CircleAudiencePage> page(kavo::CircleAudience start, bool selectionOnly = false)
    {
        auto p = std::make_unique<CircleAudiencePage>(*hub, std::move(start), selectionOnly);
        p->resize(480, 720);
        p->show();
        QCoreApplication::processEvents();
        return p;
    }
    // A row that was never built and one that is hidden both count as not shown. The result
    // follows the fixed order a, b, c, not the order on the page, and any other contact is
    // ignored.
    static QStringList shownFriends(const CircleAudiencePage& p)
    {
        QStringList ids;
        for (const char* id : {"a", "b", "c"}) {
            auto* row = p.findChild<QWidget*>(QStringLiteral("circle-friend-") + QString::fromLatin1(id));
            if (row && row->isVisible()) ids << QString::fromLatin1(id);
        }
        return ids;
    }
    void SetUp() override
    {
        // The base has to be set up before the hub is made, and page() dereferences the hub, so it
        // must exist before a test body runs.
        CircleWidgetFixture::SetUp();
        makeHub();
    }
};

TEST_F(CircleAudience, ItsJsonSortsTheIdsAndAPostWithoutKeysIsForFriends)
{
    // Writing sorts the ids, so c, a becomes a, c and the same set of friends gives the same JSON
    // in whatever order they were ticked.
    EXPECT_EQ(dumpJson(audience("include", {"c", "a"}).toJson()), R"({"visibility":"include","audience_ids":["a","c"]})");
    const kavo::CircleAudience plain = kavo::CircleAudience::fromPost(parseJson(QStringLiteral(R"({"id":"p1"})")));
    EXPECT_EQ(plain.visibility, QStringLiteral("friends"));
    EXPECT_TRUE(plain.audienceIds.isEmpty());
    // Keys that are present but null are read just like missing ones.
    const kavo::CircleAudience nulls =
        kavo::CircleAudience::fromPost(parseJson(QStringLiteral(R"({"visibility":null,"audience_ids":null})")));
    EXPECT_EQ(nulls, plain);
    const kavo::CircleAudience listed = kavo::CircleAudience::fromPost(
        parseJson(QStringLiteral(R"({"visibility":"exclude","audience_ids":["b","a","b"]})")));
    EXPECT_EQ(listed.visibility, QStringLiteral("exclude"));
    // Reading drops the second b but keeps the order of first appearance. Sorting happens only on
    // the way out.
    EXPECT_EQ(listed.audienceIds, (QStringList{"b", "a"}));
}

TEST_F(CircleAudience, SwitchingToFriendsConfirmsWithoutIdsAndSwitchingBackKeepsTheTicks)
{
    auto p = page(audience("include"));
    for (const char* id : {"a", "b", "c"}) p->toggleFriend(QString::fromLatin1(id));
    p->setMode(QStringLiteral("friends"));
    EXPECT_FALSE(p->findChild<QLineEdit*>(QStringLiteral("circle-audience-search"))->isVisible());
    const std::optional<kavo::CircleAudience> friends = p->confirm();
    ASSERT_TRUE(friends);
    // Three friends are still ticked at this point, yet the answer carries none of them, since the
    // friends mode has no use for a list.
    EXPECT_EQ(*friends, audience("friends"));
    p->setMode(QStringLiteral("include"));
    EXPECT_EQ(p->selectedIds(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(p->confirm(), audience("include", {"a", "b", "c"}));
}

TEST_F(CircleAudience, IncludeNeedsAFriendWhoIsStillAContactAndExcludeKeepsEveryId)
{
    auto include = page(audience("include", {"a"}));
    // Replaces the contacts while the page is open, so the ticked friend a is no longer among
    // them. A tick alone is then not enough, and confirming is refused.
    setContacts({{"b", "bob", ""}});
    EXPECT_FALSE(include->confirm());
    EXPECT_EQ(include->errorText(), QStringLiteral("Select at least one friend"));
    EXPECT_TRUE(include->findChild<QWidget*>(QStringLiteral("circle-audience-error"))->isVisible());
    include->toggleFriend(QStringLiteral("b"));
    // Changing the selection takes the error away at once, without waiting for the next confirm.
    EXPECT_TRUE(include->errorText().isEmpty());
    // Only b is answered: the tick of a, who is no contact now, is filtered out.
    EXPECT_EQ(include->confirm(), audience("include", {"b"}));

    // People hidden from must stay hidden while the contacts are not loaded or they stopped being contacts.
    auto exclude = page(audience("exclude", {"a", "gone"}));
    EXPECT_EQ(exclude->confirm(), audience("exclude", {"a", "gone"}));
    // An empty list is refused for include but accepted for exclude, where it hides the post from
    // nobody in particular.
    auto none = page(audience("exclude"));
    EXPECT_EQ(none->confirm(), audience("exclude"));
}

TEST_F(CircleAudience, TheSearchMatchesTheTrimmedTextInAnyCase)
{
    auto p = page(audience("exclude"));
    EXPECT_EQ(shownFriends(*p), (QStringList{"a", "b", "c"}));
    // The spaces around the text are trimmed and case is ignored, so ann is found at the start of
    // Anna and also inside Joanna.
    p->findChild<QLineEdit*>(QStringLiteral("circle-audience-search"))->setText(QStringLiteral(" ANN "));
    EXPECT_EQ(shownFriends(*p), (QStringList{"a", "c"})); // Anna and Joanna
    p->findChild<QLineEdit*>(QStringLiteral("circle-audience-search"))->setText(QStringLiteral("bo"));
    EXPECT_EQ(shownFriends(*p), (QStringList{"b"})); // no display name: the username
}

TEST_F(CircleAudience, SelectionOnlyShowsNoModesAndKeepsTheGivenMode)
{
    auto p = page(audience("exclude", {"c"}), true);
    // Null means that the mode rows were not built at all, as opposed to built and hidden.
    EXPECT_EQ(p->findChild<QWidget*>(QStringLiteral("circle-audience-friends")), nullptr);
    EXPECT_TRUE(p->findChild<QWidget*>(QStringLiteral("circle-friend-a"))->isVisible());
    // The call is ignored in this form of the page, so the mode it was opened with cannot be
    // changed even from code.
    p->setMode(QStringLiteral("friends"));
    EXPECT_EQ(p->mode(), QStringLiteral("exclude"));
}

TEST_F(CircleAudience, ArrowKeysMoveBetweenRowsAndSpaceChooses)
{
    auto p = page(audience("friends"));
    auto* friends = p->findChild<QWidget*>(QStringLiteral("circle-audience-friends"));
    friends->setFocus();
    QTest::keyClick(friends, Qt::Key_Down);
    // The first key has moved the focus, so the next one must go to whichever widget has it now.
    // Two steps down from friends end on include.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("circle-audience-include"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(p->mode(), QStringLiteral("include"));
    auto* anna = p->findChild<QWidget*>(QStringLiteral("circle-friend-a"));
    anna->setFocus();
    QTest::keyClick(anna, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("circle-friend-b"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(p->selectedIds(), QStringList{"b"});
    // Ticking a friend must leave the focus on that row, or a keyboard user would lose their place
    // after each choice.
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("circle-friend-b"));
    EXPECT_FALSE(p->findChild<QWidget*>(QStringLiteral("circle-friend-a"))->accessibleName().isEmpty());
}

TEST_F(CircleAudience, ChoosingThroughTheNavigatorAnswersTheConfirmedAudienceOrNothing)
{
    for (const bool confirmIt : {true, false}) {
        SCOPED_TRACE(confirmIt);
        // The outer optional is empty until the choice has ended. After that the inner one holds
        // the confirmed audience, or nothing when the page was left without confirming, so waiting
        // and cancelling can be told apart.
        auto result = std::make_shared<std::optional<std::optional<kavo::CircleAudience>>>();
        // Everything is handed over as parameters because those live in the coroutine's frame.
        // Captures would belong to the temporary lambda, which is gone at the end of this
        // statement while the coroutine is still waiting.
        [](QWidget* context, kavo::SocialController& h, auto out) -> QCoro::Task<void> {
            auto choosing = chooseCircleAudience(context, h, kavo::CircleAudience{});
            *out = co_await std::move(choosing);
        }(navigator->currentPage(), *hub, result);
        settle();
        ASSERT_NE(find<QWidget>(QStringLiteral("confirm-circle-audience")), nullptr);
        if (confirmIt) {
            find<QAbstractButton>(QStringLiteral("circle-audience-only_me"))->click();
            find<QAbstractButton>(QStringLiteral("confirm-circle-audience"))->click();
        } else {
            // Leaving the page counts as an answer too: the waiting coroutine must resume with
            // nothing and not hang.
            navigator->pop();
        }
        settle();
        ASSERT_TRUE(pumpUntil([&] { return result->has_value(); }));
        // The first star goes through the shared pointer and the second through the outer
        // optional, which the line above has shown to be filled.
        EXPECT_EQ(**result, confirmIt ? std::optional(audience("only_me")) : std::nullopt);
    }
}

TEST_F(CircleAudience, ALockedAppShowsNoBodyAndConfirmsNothing)
{
    auto p = page(audience("friends"));
    // Locks the app with the page already open, so the page has to react to the change and not
    // just check when it is built.
    setLocked(true);
    EXPECT_FALSE(p->findChild<QAbstractButton*>(QStringLiteral("confirm-circle-audience"))->isEnabled());
    EXPECT_FALSE(p->findChild<QWidget*>(QStringLiteral("circle-audience-friends"))->isVisible());
    // Friends needs no selection and would otherwise confirm, so the refusal here comes from the
    // lock. It also holds when confirm() is called directly, past the disabled button.
    EXPECT_FALSE(p->confirm());
}

} // namespace
} // namespace kavo::test

// The groups page and the groups sheet over the real group state and the fake group routes: the order
// and text of the rows (the member count in the language's plural forms), the answers to invitations, a
// new group, a failed refresh, the keyboard, the sheet's height and the opening of the chosen group.
#include "tests/groups/group_page_fixture.h"

#include "groups/screens/group_page_routes.h"
#include "groups/screens/groups_page.h"
#include "groups/screens/groups_sheet.h"
#include "home/home_views.h"
#include "settings/verad_settings_row.h"
#include "server/route_replies.h"
#include "verad/verad_buttons.h"
#include "verad/verad_overlay_host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace kavo::test {
namespace {

// Drives the groups page through its own widgets, either alone on the navigator with openPage or
// inside the sheet that showGroupsSheet opens. The lists come from the fake server, so a test sets
// up its groups before it opens the page, waits for the answer and settles before it reads rows or
// positions. Widgets are found by object name, such as "group-selector-g1". With openPage a chosen
// group only lands in opened, while the sheet tests follow the real way to the conversation. Both
// kinds of page must have finished refreshing before the base takes the group state down.
class GroupsPageTest : public GroupPageTest {
protected:
    void TearDown() override
    {
        // A refresh still on its way would answer after the group state it runs for has gone.
        if (listPage) waitFor([&] { return !listPage->refreshing(); });
        // A page in a sheet is not kept in listPage, so it is looked for under the overlay host. A
        // test may have no window or no host, and then there is nothing to wait for.
        if (VeradOverlayHost* host = window ? VeradOverlayHost::find(window.get()) : nullptr)
            if (auto* open = host->findChild<kavo::GroupsPage*>()) waitFor([&] { return !open->refreshing(); });
        sheetPage.clear();
        listPage.clear();
        GroupPageTest::TearDown();
    }

    void showWindow(QSize size = {480, 900}) { showNavigator(size); }

    // The page alone on the navigator; chosen groups land in `opened`.
    kavo::GroupsPage& openPage()
    {
        showWindow();
        // Made after showWindow, because it refers to the navigator that the window brings.
        const ScreenContext context{*state_, clock, *navigator, {}};
        // The callback notes the id and opens nothing, so the list stays in place after a tap.
        listPage = new kavo::GroupsPage(context, groups, [this](const ChatGroup& group) { opened << group.id; });
        (void)navigator->pushPage(listPage, QStringLiteral("groups"));
        // The transition is ended at once, so the rows stand at their final places when rowKeys
        // measures them.
        navigator->finishTransition();
        settle();
        return *listPage;
    }

    // Searches the page if there is one, otherwise the whole window, which is where a sheet's
    // widgets are.
    [[nodiscard]] QWidget* find(const QString& key) const
    {
        QWidget* root = listPage ? static_cast<QWidget*>(listPage.data()) : window.get();
        return root->findChild<QWidget*>(key);
    }
    // Null both when nothing has that name and when the widget is of another kind; button behaves
    // the same way.
    [[nodiscard]] VeradSettingsRow* row(const QString& key) const { return qobject_cast<VeradSettingsRow*>(find(key)); }
    [[nodiscard]] QAbstractButton* button(const QString& key) const { return qobject_cast<QAbstractButton*>(find(key)); }

    // The rows of the list from top to bottom.
    [[nodiscard]] QStringList rowKeys() const
    {
        // findChildren follows the object tree, not the screen, so the rows are sorted by height
        // to check what the user sees. The error row shares the prefix and would be counted as
        // well.
        std::vector<VeradSettingsRow*> rows;
        for (VeradSettingsRow* r : listPage->findChildren<VeradSettingsRow*>())
            if (r->objectName().startsWith(QLatin1String("group-selector-")) && r->isVisible()) rows.push_back(r);
        std::sort(rows.begin(), rows.end(), [](VeradSettingsRow* x, VeradSettingsRow* y) {
            return x->mapToGlobal(QPoint()).y() < y->mapToGlobal(QPoint()).y();
        });
        QStringList keys;
        for (VeradSettingsRow* r : rows) keys << r->objectName();
        return keys;
    }

    // The count of active others includes b, who is always added. With 4 the members are a, b, x0,
    // x1 and x2, so an active a makes five; with 1 the loop adds nobody.
    server::GroupRoutes::Group groupOf(const QString& id, const QString& ownStatus, int activeOthers)
    {
        server::GroupRoutes::Group group;
        group.id = id;
        group.title = QStringLiteral("Title ") + id;
        group.ownerId = QStringLiteral("b");
        group.members = {{QStringLiteral("a"), ownStatus, ownKey}, {QStringLiteral("b"), QStringLiteral("active"), bKey}};
        for (int i = 0; i < activeOthers - 1; ++i)
            group.members.push_back({QStringLiteral("x%1").arg(i), QStringLiteral("active"), cKey});
        return group;
    }

    QStringList opened;
    QPointer<kavo::GroupsPage> listPage;
    QPointer<kavo::GroupsPage> sheetPage;
};

// The suites bear the names of the screens they test.
using GroupsPage = GroupsPageTest;
using GroupsSheet = GroupsPageTest;

TEST_F(GroupsPage, InvitationsComeFirstInListOrderAndOnlyActiveGroupsOpen)
{
    routes.addGroup(groupOf(QStringLiteral("g1"), QStringLiteral("active"), 2));
    routes.addGroup(groupOf(QStringLiteral("g2"), QStringLiteral("invited"), 2));
    routes.addGroup(groupOf(QStringLiteral("g3"), QStringLiteral("active"), 4));
    routes.addGroup(groupOf(QStringLiteral("g4"), QStringLiteral("invited"), 2));
    routes.addGroup(groupOf(QStringLiteral("g5"), QStringLiteral("active"), 1));
    openPage();
    // The data arrives before the widgets are laid out, so the wait is on the groups and the
    // settling after it is for the rows.
    waitFor([&] { return listPage->shownGroups().size() == 5; });
    settle();
    // The server lists g1 to g5 in turn. The invitations g2 and g4 move to the front, and within
    // each part the server's order stays.
    EXPECT_EQ(rowKeys(), (QStringList{QStringLiteral("group-selector-g2"), QStringLiteral("group-selector-g4"),
                                      QStringLiteral("group-selector-g1"), QStringLiteral("group-selector-g3"),
                                      QStringLiteral("group-selector-g5")}));
    for (const char* id : {"g2", "g4"}) {
        VeradSettingsRow* invited = row(QStringLiteral("group-selector-") + QLatin1String(id));
        EXPECT_EQ(invited->options().detail, std::optional<QString>(QStringLiteral("Invitation")));
        EXPECT_FALSE(invited->pressable());
        // Taps although the row is not pressable; opened is still empty after both invitations.
        invited->tap();
        EXPECT_NE(button(QStringLiteral("group-selector-join-") + QLatin1String(id)), nullptr);
        EXPECT_NE(button(QStringLiteral("group-selector-decline-") + QLatin1String(id)), nullptr);
    }
    EXPECT_TRUE(opened.isEmpty());
    // a, b and the others are active: 3, 5 and 2 members.
    EXPECT_EQ(row(QStringLiteral("group-selector-g1"))->options().detail, std::optional<QString>(QStringLiteral("3 members")));
    EXPECT_EQ(row(QStringLiteral("group-selector-g3"))->options().detail, std::optional<QString>(QStringLiteral("5 members")));
    row(QStringLiteral("group-selector-g3"))->tap();
    EXPECT_EQ(opened, QStringList{QStringLiteral("g3")});
    // The button is checked for both its hint and the name a screen reader gets.
    EXPECT_EQ(button(QStringLiteral("close-group-selector"))->toolTip(), QStringLiteral("Cancel"));
    EXPECT_EQ(button(QStringLiteral("close-group-selector"))->accessibleName(), QStringLiteral("Cancel"));
    EXPECT_EQ(listPage->newGroupButton()->toolTip(), QStringLiteral("New group"));
}

// A group's count of members takes the plural form of the interface language: German counts one member in
// the singular and three in the plural.
TEST_F(GroupsPage, TheMemberCountTakesTheLanguagesFormForOneAndForMore)
{
    // Written out by hand because groupOf always makes b active and so cannot give a single member
    // when a is active too. In g1 only a is active and b is merely invited, so the count is 1.
    server.route("GET", QStringLiteral("/groups"), FakeReply::json(R"({"groups":[
        {"id":"g1","title":"One","owner_id":"a","status":"active","revision":1,"members":[{"id":"a","status":"active"},
         {"id":"b","status":"invited"}]},
        {"id":"g3","title":"Three","owner_id":"a","status":"active","revision":1,"members":[{"id":"a","status":"active"},
         {"id":"b","status":"active"},{"id":"c","status":"active"}]}]})"));
    // The language is saved before the page opens, so its first rows are already in German.
    state_->saveConfig(state_->config().copyWith(AppLanguage::de));
    openPage();
    waitFor([&] { return row(QStringLiteral("group-selector-g1")) && row(QStringLiteral("group-selector-g3")); });
    EXPECT_EQ(row(QStringLiteral("group-selector-g1"))->options().detail, std::optional<QString>(QStringLiteral("1 Mitglied")));
    EXPECT_EQ(row(QStringLiteral("group-selector-g3"))->options().detail, std::optional<QString>(QStringLiteral("3 Mitglieder")));
}

TEST_F(GroupsPage, AGroupWhoseMembersAreAllInvitedCountsNoMembers)
{
    // Neither member is active and a is not listed at all, so the count has to come out as 0
    // instead of vanishing from the row.
    server.route("GET", QStringLiteral("/groups"), FakeReply::json(R"({"groups":[{"id":"g9","title":"<i>Quiet</i>",
        "owner_id":"b","status":"active","revision":1,"members":[{"id":"b","status":"invited"},
        {"id":"c","status":"invited"}]}]})"));
    openPage();
    waitFor([&] { return row(QStringLiteral("group-selector-g9")) != nullptr; });
    EXPECT_EQ(row(QStringLiteral("group-selector-g9"))->options().detail, std::optional<QString>(QStringLiteral("0 members")));
    // A title from other people stays text.
    EXPECT_EQ(row(QStringLiteral("group-selector-g9"))->options().title, QStringLiteral("<i>Quiet</i>"));
}

TEST_F(GroupsPage, TheNewGroupButtonDoesNothingWhileAnAcceptRuns)
{
    routes.addGroup(groupOf(QStringLiteral("g2"), QStringLiteral("invited"), 2));
    openPage();
    waitFor([&] { return button(QStringLiteral("group-selector-join-g2")) != nullptr; });
    // Holding the answer back keeps the accept running for as long as the checks below need.
    server.hold("POST", QStringLiteral("/groups/g2/accept"));
    button(QStringLiteral("group-selector-join-g2"))->click();
    waitFor([&] { return server.openHeld() == 1; });
    EXPECT_TRUE(listPage->busy());
    EXPECT_FALSE(listPage->newGroupButton()->isEnabled());
    EXPECT_FALSE(button(QStringLiteral("group-selector-decline-g2"))->isEnabled());
    // Calls the method itself, past the disabled button, to show that it refuses on its own while
    // the page is busy.
    runSync(listPage->createGroup());
    VeradOverlayHost* host = VeradOverlayHost::find(window.get());
    // No host at all also means that no dialog was opened.
    EXPECT_TRUE(!host || !host->topModal());

    // The hold is lifted first, so only the request already waiting needs to be released and a
    // later one would pass straight through.
    server.unhold("POST", QStringLiteral("/groups/g2/accept"));
    server.releaseHeld();
    waitFor([&] { return !listPage->busy(); });
    settle();
    EXPECT_TRUE(listPage->newGroupButton()->isEnabled());
    // The row becomes pressable only after the accepted group has been drawn again, so each try
    // settles the widgets before it looks.
    waitFor([&] {
        settle(2);
        return row(QStringLiteral("group-selector-g2")) && row(QStringLiteral("group-selector-g2"))->pressable();
    });
}

TEST_F(GroupsPage, ANewGroupTakesATrimmedNameOfAtMostEightyCharacters)
{
    openPage();
    listPage->newGroupButton()->click();
    settle();
    VeradOverlayHost* host = VeradOverlayHost::find(window.get());
    ASSERT_TRUE(host && host->topModal());
    VeradOverlay* dialog = host->topModal();
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("group-name-input"));
    auto* save = dialog->findChild<QAbstractButton*>(QStringLiteral("group-name-save"));
    ASSERT_TRUE(field && save);
    // Spaces alone trim to nothing, so saving has to leave the same dialog open.
    field->setText(QStringLiteral("    "));
    save->click();
    settle();
    EXPECT_EQ(host->topModal(), dialog);
    // Ten characters too many: the field itself cuts the text to 80, before anything is saved.
    field->setText(QString(90, u'n'));
    EXPECT_EQ(field->text().size(), 80);
    field->setText(QStringLiteral("  Book club "));
    save->click();
    advance(300);
    // Exactly one group was created, so the save with the blank name never reached the server.
    waitFor([&] { return routes.created().size() == 1; });
    // The spaces are gone by the time the title arrives at the server, not only in the list.
    EXPECT_EQ(routes.created().front().value("title", std::string()), "Book club");
    waitFor([&] {
        settle(2);
        return !listPage->busy() && listPage->shownGroups().size() == 1;
    });
}

TEST_F(GroupsPage, AFailedRefreshSaysTheGroupsDidNotLoadWithoutAnEmptyListAndRetriesOnTheButtonAndF5)
{
    // Counts every request for the list, failed ones included, which lets the test tell a retry
    // from a leftover row.
    int asked = 0;
    bool down = true;
    server.route("GET", QStringLiteral("/groups"), [&](const FakeRequest&) {
        ++asked;
        return down ? server::refusal(503, "Down") : FakeReply::json(R"({"groups":[]})");
    });
    openPage();
    waitFor([&] { return row(QStringLiteral("group-selector-error")) != nullptr; });
    EXPECT_EQ(row(QStringLiteral("group-selector-error"))->options().title, QStringLiteral("Couldn't load your groups. Try again."));
    // A failure must not look like an account without groups.
    EXPECT_EQ(find(QStringLiteral("group-selector-empty")), nullptr);
    ASSERT_NE(button(QStringLiteral("group-selector-retry")), nullptr);
    EXPECT_EQ(button(QStringLiteral("group-selector-retry"))->toolTip(), QStringLiteral("Retry"));

    // The server is still down, so this second request fails too and the error row has to stay.
    QTest::keyClick(listPage, Qt::Key_F5);
    waitFor([&] { return asked == 2; });
    settle();
    EXPECT_NE(row(QStringLiteral("group-selector-error")), nullptr);

    down = false;
    button(QStringLiteral("group-selector-retry"))->click();
    // Waits for the error row to go, since the empty text is right only once a load has succeeded.
    waitFor([&] {
        settle(2);
        return row(QStringLiteral("group-selector-error")) == nullptr;
    });
    // One request each for the opening, F5 and the button; a retry the page made by itself would
    // raise the count.
    EXPECT_EQ(asked, 3);
    auto* empty = qobject_cast<QLabel*>(find(QStringLiteral("group-selector-empty")));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), QStringLiteral("No groups yet"));
}

TEST_F(GroupsPage, ALockedAppShowsNoListAndTheArrowKeysWalkTheRows)
{
    routes.addGroup(groupOf(QStringLiteral("g1"), QStringLiteral("active"), 2));
    routes.addGroup(groupOf(QStringLiteral("g2"), QStringLiteral("invited"), 2));
    routes.addGroup(groupOf(QStringLiteral("g3"), QStringLiteral("active"), 2));
    openPage();
    waitFor([&] { return row(QStringLiteral("group-selector-g3")) != nullptr; });
    settle();
    // The invitation's stop is its first button; Tab reaches the other.
    button(QStringLiteral("group-selector-decline-g2"))->setFocus();
    // Each key goes to whichever widget has the focus at that moment. The rows stand as g2, g1,
    // g3, since the invitation comes first, so two steps down lead to g3.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), row(QStringLiteral("group-selector-g1")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), row(QStringLiteral("group-selector-g3")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{QStringLiteral("g3")});
    // Two steps up go from g3 past g1 and end on the invitation's first button, not on its last.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), button(QStringLiteral("group-selector-decline-g2")));

    lockWithPassword();
    // lockWithPassword only changes the state and tells the groups; this tells the listeners of
    // the lock slice, so that the page reacts.
    notify(StateSlice::lock);
    settle();
    // Only the body is hidden; the page itself stays on the navigator.
    EXPECT_FALSE(listPage->body()->isVisible());
}

TEST_F(GroupsSheet, TakesEightyPercentOfTheWindowUpTo720)
{
    // Of 1000, eighty percent would be 800, so the limit of 720 applies. Of 600 it is 480, which
    // is below the limit.
    for (const auto& [windowHeight, sheetHeight] : {std::pair{1000, 720}, std::pair{600, 480}}) {
        SCOPED_TRACE(windowHeight);
        showWindow({480, windowHeight});
        // The task ends only when the sheet has closed, so waiting for it here would never get to
        // the checks.
        fireAndForget(showGroupsSheet(navigator, ScreenContext{*state_, clock, *navigator, {}}, groups), "test");
        settle();
        VeradOverlayHost* host = VeradOverlayHost::find(window.get());
        ASSERT_TRUE(host && host->topModal());
        EXPECT_EQ(host->topModal()->objectName(), QStringLiteral("/groups/invitations"));
        EXPECT_EQ(host->topModal()->panelRect().height(), sheetHeight);
        auto* shown = host->topModal()->findChild<kavo::GroupsPage*>();
        ASSERT_NE(shown, nullptr);
        // The refresh ends before the sheet is closed, so none is left running once TearDown can
        // no longer find the page.
        waitFor([&] { return !shown->refreshing(); });
        host->topModal()->findChild<QAbstractButton*>(QStringLiteral("close-group-selector"))->click();
        settle();
        // The sheet has to be gone before the next round, which looks at the top overlay again.
        EXPECT_EQ(host->topModal(), nullptr);
    }
}

TEST_F(GroupsSheet, OpensTheChosenGroupOnlyWhileItIsStillActive)
{
    // Registers the conversation pages for this state, which the sheet needs to open the chosen
    // group.
    groups::registerGroupPages(HomeViews::of(*state_), chat, groups);
    listGroup(threeMembers());
    showWindow();
    bool done = false;
    const auto show = [&] {
        done = false;
        // The lambda captures nothing and takes the sheet and the flag as parameters. Those live
        // in the coroutine's frame, while the lambda object itself is gone before the sheet
        // closes.
        fireAndForget([](QCoro::Task<void> sheet, bool* finished) -> QCoro::Task<void> {
            co_await std::move(sheet);
            *finished = true;
        }(showGroupsSheet(navigator, ScreenContext{*state_, clock, *navigator, {}}, groups), &done),
                      "test");
        settle();
        VeradOverlayHost* shownHost = VeradOverlayHost::find(window.get());
        auto* shown = shownHost && shownHost->topModal() ? shownHost->topModal()->findChild<kavo::GroupsPage*>() : nullptr;
        // The rows exist only after the refresh, and the tap below needs one.
        if (shown) waitFor([&] { return !shown->refreshing(); });
    };
    show();
    VeradOverlayHost* host = VeradOverlayHost::find(window.get());
    ASSERT_TRUE(host && host->topModal());
    // A second open while the sheet stands adds none.
    fireAndForget(showGroupsSheet(navigator, ScreenContext{*state_, clock, *navigator, {}}, groups), "test");
    settle();
    // Both calls end up at the same sheet, so the host still counts one overlay.
    EXPECT_EQ(host->count(), 1);
    qobject_cast<VeradSettingsRow*>(host->topModal()->findChild<QWidget*>(QStringLiteral("group-selector-g1")))->tap();
    navigator->finishTransition();
    settle();
    EXPECT_EQ(navigator->currentName(), QStringLiteral("kavos-conversation:group:g1"));
    EXPECT_NE(navigator->currentPage()->findChild<ConversationPage*>(), nullptr);
    // The sheet's task goes on while the conversation stands on top, and ends only when the
    // conversation is popped.
    EXPECT_FALSE(done);
    navigator->pop();
    navigator->finishTransition();
    settle();
    EXPECT_TRUE(done);

    // Chosen, but left meanwhile: nothing opens.
    show();
    ASSERT_TRUE(host->topModal());
    // Kept as a pointer because the sheet is closed by hand below, after the group has been left.
    VeradOverlay* sheet = host->topModal();
    // Leaves g1 while the sheet is still open, so the id it is about to return no longer belongs
    // to an active group.
    EXPECT_TRUE(runSync(groups->groupAction(*groups->activeGroup(QStringLiteral("g1")), QStringLiteral("leave"), Json::object())));
    // Ends the sheet with the result a tap on g1 would give, without needing the row, which may be
    // gone by now.
    sheet->dismiss(QVariant(QStringLiteral("g1")));
    settle();
    EXPECT_TRUE(done);
    // The task has finished and the navigator still shows its first page, so the group was looked
    // up again after the choice.
    EXPECT_EQ(navigator->currentName(), QStringLiteral("first"));
}

} // namespace
} // namespace kavo::test

// The group members page over the real group state and the fake group routes: what each standing in
// the group is offered, the names it shows, the invitations, the leave and the loss of the group; and the
// sender avatar of group messages.
#include "tests/groups/group_page_fixture.h"

#include "conversation/conversation_neighbours.h"
#include "groups/screens/group_members_page.h"
#include "groups/screens/group_message_avatar.h"
#include "model/contact.h"
#include "profile/user_avatar.h"
#include "settings/verad_settings_row.h"
#include "verad/verad_overlay_host.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace kavo::test {
namespace {

// Opens the members page on a navigator and works it as a user would, finding widgets by object
// name, tapping them and answering dialogs in the window's overlay host. The page's answer arrives
// through a coroutine that ends when the page closes, so an empty `outcome` means it is still
// open. An accepted action goes to the fake routes, returns through the group state and only then
// shows in the rows, so tests wait for that result before they check it. The group must be listed
// before the page is opened.
class GroupMembersPageTest : public GroupPageTest {
protected:
    // The members page of `groupId` pushed over a first page; its answer lands in `outcome`.
    kavo::GroupMembersPage& openMembers(const QString& groupId = QStringLiteral("g1"))
    {
        showNavigator({480, 900});
        const ScreenContext context{*state_, clock, *navigator, {}};
        // A test may open the page twice, and an answer left from the first time would be taken
        // for one from the new page.
        outcome.reset();
        // The answer is written through a pointer to a fixture member, which outlives the test
        // body, as the page may stay open until the test ends.
        fireAndForget([](QCoro::Task<GroupDetailsOutcome> opening, std::optional<GroupDetailsOutcome>* out) -> QCoro::Task<void> {
            *out = co_await std::move(opening);
        }(openGroupMembersPage(navigator, context, chat, groups, groupId), &outcome),
                      "test");
        // The page is looked up only once its transition is over and the queued work has run.
        navigator->finishTransition();
        settle();
        members = qobject_cast<kavo::GroupMembersPage*>(navigator->currentPage());
        EXPECT_NE(members, nullptr);
        return *members;
    }

    // Null means either that no widget has the name or that the page itself is gone. A check that
    // something is absent therefore needs another one beside it that finds a widget.
    [[nodiscard]] QWidget* find(const QString& key) const { return members ? members->findChild<QWidget*>(key) : nullptr; }
    // qobject_cast passes null through, so a missing widget and one of another class both give
    // null here.
    [[nodiscard]] VeradSettingsRow* row(const QString& key) const { return qobject_cast<VeradSettingsRow*>(find(key)); }

    // Accepts the dialog on top. The first settle lets the dialog appear after the tap that asked
    // for it, and the last one lets the confirmed action start. A failed ASSERT leaves only this
    // helper, and the calling test runs on.
    void confirm()
    {
        settle();
        VeradOverlayHost* host = VeradOverlayHost::find(window.get());
        ASSERT_TRUE(host && host->topModal());
        host->topModal()->findChild<QAbstractButton*>(QStringLiteral("verad-dialog-confirm"))->click();
        settle();
    }

    // Looks at the topmost overlay alone, so a snack bar beneath another overlay gives an empty
    // string, just as having none does.
    [[nodiscard]] QString snackText() const
    {
        VeradOverlayHost* host = VeradOverlayHost::find(window.get());
        VeradOverlay* top = host ? host->top() : nullptr;
        if (!top || top->objectName() != QLatin1String("verad-snack-bar")) return {};
        const auto* label = top->findChild<QLabel*>();
        return label ? label->text() : QString();
    }

    // The display name is the id in upper case, "D" for "d", so a test can tell it from the
    // username.
    static Contact contact(const QString& id)
    {
        Contact c;
        c.id = id;
        c.username = id;
        c.displayName = id.toUpper();
        return c;
    }

    std::optional<GroupDetailsOutcome> outcome;
    // Turns null when the page is deleted, so that a check after closing does not follow a
    // dangling pointer.
    QPointer<kavo::GroupMembersPage> members;
};

// The suites bear the names of the screens they test.
using GroupMembersPage = GroupMembersPageTest;

TEST_F(GroupMembersPage, TheOwnerRunsTheGroupAndAMemberOnlyBlocks)
{
    struct Case {
        const char* name;
        const char* owner;
        bool manages;
    };
    // The own account is a in both cases. Only the group's owner changes, and with it everything
    // that `manages` stands for.
    for (const Case& c : {Case{"owner", "a", true}, Case{"member", "b", false}}) {
        SCOPED_TRACE(c.name);
        server::GroupRoutes::Group group = threeMembers();
        group.ownerId = QString::fromLatin1(c.owner);
        // d is a contact outside the group, so there is someone to invite in both cases. Without d
        // the missing section would say nothing about a member's rights.
        state_->contacts().contacts = {contact(QStringLiteral("d"))};
        listGroup(group);
        openMembers();
        EXPECT_EQ(find(QStringLiteral("group-rename")) != nullptr, c.manages);
        EXPECT_EQ(find(QStringLiteral("group-invite-section")) != nullptr, c.manages);
        EXPECT_EQ(find(QStringLiteral("group-invite-d")) != nullptr, c.manages);
        // Nobody removes the owner; a manager removes every other member.
        EXPECT_EQ(find(QStringLiteral("group-member-remove-b")) != nullptr, c.manages && group.ownerId != u'b');
        EXPECT_EQ(find(QStringLiteral("group-member-remove-c")) != nullptr, c.manages);
        EXPECT_EQ(find(QStringLiteral("group-member-remove-a")), nullptr);
        // Blocks stand on every row but one's own.
        EXPECT_NE(find(QStringLiteral("group-member-block-b")), nullptr);
        EXPECT_NE(find(QStringLiteral("group-member-block-c")), nullptr);
        EXPECT_EQ(find(QStringLiteral("group-member-block-a")), nullptr);
        // The owner closes the group for good, while another member can only leave it.
        EXPECT_NE(find(c.manages ? QStringLiteral("group-close") : QStringLiteral("group-leave")), nullptr);
        EXPECT_EQ(find(QStringLiteral("group-membership-fixed")), nullptr);
        // Both sides become an empty string when there is no rename row, so the member's case
        // compares two empty strings and does not dereference null.
        EXPECT_EQ(row(QStringLiteral("group-rename")) ? row(QStringLiteral("group-rename"))->options().title : QString(),
                  c.manages ? QStringLiteral("Trip") : QString());
    }
}

// Once every contact is in the group the owner has nobody to invite: no heading stands over an empty list.
TEST_F(GroupMembersPage, TheInviteSectionIsLeftOutWhenEveryContactIsAMember)
{
    server::GroupRoutes::Group group = threeMembers();
    // Both contacts are already members, which leaves none to offer even though a owns the group.
    state_->contacts().contacts = {contact(QStringLiteral("b")), contact(QStringLiteral("c"))};
    listGroup(group);
    openMembers();
    EXPECT_NE(find(QStringLiteral("group-rename")), nullptr) << "the owner manages the group";
    EXPECT_EQ(find(QStringLiteral("group-invite-section")), nullptr);
    EXPECT_NE(find(QStringLiteral("group-close")), nullptr);
}

TEST_F(GroupMembersPage, AnOrderGroupsMembershipIsFixedEvenForItsOwner)
{
    server::GroupRoutes::Group group = threeMembers();
    // The id alone marks this as an order group. The own account still owns it, so ownership does
    // not bring the controls back.
    group.id = QStringLiteral("order-7");
    // In an ordinary group the owner could invite d, so the missing section is due to the fixed
    // membership and not to an empty contact list.
    state_->contacts().contacts = {contact(QStringLiteral("d"))};
    listGroup(group);
    openMembers(QStringLiteral("order-7"));
    EXPECT_EQ(find(QStringLiteral("group-rename")), nullptr);
    EXPECT_EQ(find(QStringLiteral("group-member-remove-b")), nullptr);
    EXPECT_EQ(find(QStringLiteral("group-invite-section")), nullptr);
    EXPECT_EQ(find(QStringLiteral("group-close")), nullptr);
    EXPECT_EQ(find(QStringLiteral("group-leave")), nullptr);
    ASSERT_NE(row(QStringLiteral("group-membership-fixed")), nullptr);
    EXPECT_EQ(row(QStringLiteral("group-membership-fixed"))->options().title,
              QStringLiteral("This group’s members are fixed and can’t be changed. Its history can still be read here."));
    // Blocking a member and clearing the history do not change who is in the group, so both
    // remain.
    EXPECT_NE(find(QStringLiteral("group-member-block-b")), nullptr);
    EXPECT_NE(find(QStringLiteral("group-clear-history")), nullptr);
}

TEST_F(GroupMembersPage, MemberRowsNameMembersOrHideThemAndMarkInvitations)
{
    server::GroupRoutes::Group group = threeMembers();
    // A name that looks like markup must reach the row with its tags as ordinary characters.
    group.members[1].displayName = QStringLiteral("<b>Bob</b>");
    group.members[2].displayName = QString();
    group.members[2].status = QStringLiteral("invited");
    listGroup(group);
    openMembers();
    EXPECT_EQ(row(QStringLiteral("group-member-b"))->options().title, QStringLiteral("<b>Bob</b>"));
    EXPECT_EQ(row(QStringLiteral("group-member-c"))->options().title, QStringLiteral("c")); // the username
    EXPECT_EQ(row(QStringLiteral("group-member-c"))->options().detail, std::optional<QString>(QStringLiteral("Invitation")));
    // An active member has no detail at all, which is nullopt and not an empty text.
    EXPECT_EQ(row(QStringLiteral("group-member-b"))->options().detail, std::nullopt);

    // The setting changes while the page is open, and notify is what tells the page. This checks
    // that the rows already shown follow, the own one included.
    state_->appearance().accountNamesVisible = false;
    notify(StateSlice::appearance);
    settle();
    for (const char* id : {"a", "b", "c"})
        EXPECT_EQ(row(QStringLiteral("group-member-") + QLatin1String(id))->options().title, QStringLiteral("Account hidden"));
}

TEST_F(GroupMembersPage, OnlyContactsOutsideTheGroupAreOfferedAndAnInviteReachesTheServer)
{
    server::GroupRoutes::Group group = threeMembers();
    // d has only been invited, but counts as belonging to the group and must not be offered a
    // second time.
    group.members.push_back({QStringLiteral("d"), QStringLiteral("invited")});
    Contact noted = contact(QStringLiteral("e"));
    // The note takes the place of the display name "E" and loses its outer spaces, so the row
    // reads "Eve from work".
    noted.note = QStringLiteral("  Eve from work ");
    state_->contacts().contacts = {contact(QStringLiteral("b")), contact(QStringLiteral("d")), noted};
    listGroup(group);
    openMembers();
    EXPECT_EQ(find(QStringLiteral("group-invite-b")), nullptr);
    EXPECT_EQ(find(QStringLiteral("group-invite-d")), nullptr);
    ASSERT_NE(row(QStringLiteral("group-invite-row-e")), nullptr);
    EXPECT_EQ(row(QStringLiteral("group-invite-row-e"))->options().title, QStringLiteral("Eve from work"));

    // The row and its button have separate names, group-invite-row-e and group-invite-e, and the
    // click has to go to the button.
    static_cast<QAbstractButton*>(find(QStringLiteral("group-invite-e")))->click();
    // The request reaching the server and the page showing its result are two separate moments, so
    // each has its own wait.
    waitFor([&] { return routes.actions().contains(QStringLiteral("invite g1")); });
    settle();
    // The refreshed group lists the invited contact, who is offered no more.
    waitFor([&] {
        // Settling within the condition lets the refresh and the page's update run between two
        // looks.
        settle(2);
        return find(QStringLiteral("group-member-e")) != nullptr;
    });
    EXPECT_EQ(find(QStringLiteral("group-invite-e")), nullptr);
}

TEST_F(GroupMembersPage, AnAcceptedLeaveClosesThePageAndARefusedOneShowsTheErrorAndStays)
{
    server::GroupRoutes::Group group = threeMembers();
    // An owner is offered group-close and no leave, so b has to own the group for the own account
    // to see the leave row.
    group.ownerId = QStringLiteral("b");
    listGroup(group);
    openMembers();
    // Only the next request is refused, so the second leave below can go through.
    routes.refuseNext(403, "Not allowed");
    row(QStringLiteral("group-leave"))->tap();
    confirm();
    // The page is busy until the refusal has been answered. Before that, a page still open would
    // prove nothing.
    waitFor([&] { return !members->busy(); });
    settle();
    EXPECT_EQ(navigator->currentPage(), members.data());
    // The refusal's text as the program words errors.
    EXPECT_FALSE(snackText().isEmpty());
    EXPECT_FALSE(outcome.has_value());

    row(QStringLiteral("group-leave"))->tap();
    confirm();
    waitFor([&] { return outcome.has_value(); });
    // `closed` says that the group is gone for this account. The jump to the first message also
    // ends the page, but leaves it false.
    EXPECT_TRUE(outcome->closed);
    EXPECT_FALSE(groups->activeGroup(QStringLiteral("g1")).has_value());
}

TEST_F(GroupMembersPage, AGroupLeftOnAnotherDeviceClosesThePageAtTheNextRefresh)
{
    listGroup(threeMembers());
    openMembers();
    // The member is taken out of the fake server's own list, with no request from this app, so
    // only a refresh can reveal the change.
    auto& held = routes.group(QStringLiteral("g1")).members;
    std::erase_if(held, [](const server::GroupRoutes::Member& m) { return m.id == u'a'; });
    runSync(groups->refreshGroups(true));
    waitFor([&] {
        settle(2);
        return outcome.has_value();
    });
    EXPECT_TRUE(outcome->closed);
    // Depth 1 is the first page alone, so the members page has been taken off the navigator.
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(GroupMembersPage, TheJumpAndTheRenameAnswerThePageAndTheServer)
{
    listGroup(threeMembers());
    openMembers();
    row(QStringLiteral("group-history-first"))->tap();
    waitFor([&] { return outcome.has_value(); });
    EXPECT_FALSE(outcome->closed);
    // The members page does not show the history itself. It closes and hands this wish back to
    // whoever opened it.
    EXPECT_TRUE(outcome->openStart);

    // The jump ended the first page, so the rename needs a newly opened one.
    openMembers();
    row(QStringLiteral("group-rename"))->tap();
    settle();
    VeradOverlayHost* host = VeradOverlayHost::find(window.get());
    ASSERT_TRUE(host && host->topModal());
    auto* field = host->topModal()->findChild<QLineEdit*>(QStringLiteral("group-name-input"));
    ASSERT_NE(field, nullptr);
    // The outer spaces must be gone when the title reaches the server, which then holds "Summer
    // trip".
    field->setText(QStringLiteral("  Summer trip "));
    host->topModal()->findChild<QAbstractButton*>(QStringLiteral("group-name-save"))->click();
    advance(300);
    waitFor([&] { return routes.group(QStringLiteral("g1")).title == QLatin1String("Summer trip"); });
}

using GroupMessageAvatar = GroupMembersPageTest;

TEST_F(GroupMessageAvatar, ThePresetComesFromTheMemberOrTheOwnAccountAndATapOpensTheShowcase)
{
    struct Case {
        const char* name;
        const char* sender;
        Json member;
        int preset;
    };
    Json withPreset = Json::object();
    withPreset["id"] = "b";
    withPreset["avatar_preset"] = 5;
    Json withoutPreset = Json::object();
    withoutPreset["id"] = "c";
    UserAccount own = *state_->session().user;
    // The own account gets preset 3 while the member object of the last case says 5, so that case
    // shows which source wins: for a it is the account.
    own.avatarPreset = 3;
    state_->session().user = own;
    for (const Case& c : {Case{"member preset", "b", withPreset, 5}, Case{"no preset", "c", withoutPreset, 0},
                          Case{"own account", "a", withPreset, 3}}) {
        SCOPED_TRACE(c.name);
        // The kavo:: is needed, because in this namespace the plain name means the test fixture.
        // The avatar is given a pointer to the member, which the list behind the loop keeps alive
        // for longer than the avatar.
        kavo::GroupMessageAvatar avatar(*state_, QString::fromLatin1(c.sender), QStringLiteral("Name"), &c.member);
        EXPECT_EQ(avatar.avatar()->shownPreset(), c.preset);
        EXPECT_EQ(avatar.avatar()->avatarSize(), 28);
        EXPECT_EQ(avatar.accessibleName(), QStringLiteral("Name"));
        EXPECT_EQ(avatar.toolTip(), QStringLiteral("Name"));
    }

    QStringList opened;
    // The tap goes through a replaceable hook, so the test can record the id and needs no real
    // showcase.
    amendConversationNeighbours(*state_, [&](ConversationNeighbours& n) {
        n.openShowcase = [&](AppState&, QWidget*, const QString& id) { opened << id; };
    });
    kavo::GroupMessageAvatar avatar(*state_, QStringLiteral("b"), QStringLiteral("Bob"), &withPreset);
    avatar.click();
    EXPECT_EQ(opened, QStringList{QStringLiteral("b")});
}

TEST_F(GroupMessageAvatar, TheGroupPageShowsMembersWithTheirOwnAvatars)
{
    listGroup(threeMembers());
    store(groupMessage(QStringLiteral("m1"), QStringLiteral("b"), 1));
    open();
    // The name holds the stored message's id, "m1:a" for m1, and not the id of the sender b.
    auto* avatar = page->findChild<kavo::GroupMessageAvatar*>(QStringLiteral("group-message-avatar-m1:a"));
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->senderId(), QStringLiteral("b"));
    EXPECT_EQ(avatar->avatar()->shownPreset(), 1); // the fake server's preset for every member
    // "B" is the member's display name and not the id b.
    EXPECT_EQ(avatar->accessibleName(), QStringLiteral("B"));
}

} // namespace
} // namespace kavo::test

// Two users with their own state, store and crypto on one fake server run a group through its screens:
// Amy makes it in her groups sheet and invites Bob from its members page; Bob's sheet shows the
// invitation and he joins; Amy sends a picture from her page's attachment panel and Bob's page shows it;
// Amy renames the group and Bob's page follows; Bob leaves and Amy's members page lists him no more.
#include "base/async.h"
#include "conversation/chat_composer.h"
#include "conversation/chat_screen_services.h"
#include "conversation/forward_messages_page.h"
#include "conversation/verad_conversation_header.h"
#include "groups/group_ports.h"
#include "groups/groups.h"
#include "groups/screens/group_attachments.h"
#include "groups/screens/group_members_page.h"
#include "conversation/conversation_page.h"
#include "groups/screens/group_conversation.h"
#include "groups/screens/groups_sheet.h"
#include "media/chat_gallery_picker.h"
#include "media/chat_media_draft.h"
#include "messaging/chat_outbox.h"
#include "session/app_state.h"
#include "session/screen_context.h"
#include "settings/verad_settings_row.h"
#include "store/local_store.h"
#include "tests/groups/group_user_state.h"
#include "tests/groups/user_chat_services.h"
#include "server/group_routes.h"
#include "server/inbox_routes.h"
#include "server/media_routes.h"
#include "tests/support/fake_server.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"
#include "tests/support/test_users.h"
#include "tests/support/virtual_clock.h"
#include "verad/verad_animation_driver.h"
#include "verad/verad_buttons.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo::test {
namespace {

// One user's window: a navigator on a first page, and the conversation services its pages use.
struct UserWindow {
    // Owns the navigator through Qt's parent link, so `navigator` is valid only while this window
    // lives.
    std::unique_ptr<QWidget> window;
    VeradNavigator* navigator = nullptr;
    // Shared with the pages built on it, so a member replaced here before a page is made reaches
    // that page.
    std::shared_ptr<ChatScreenServices> services;
};

class GroupsWithMembers : public ::testing::Test {
protected:
    // The group routes know a user by the token registered here, so that is done before the user's
    // group state is made. Windows open in a second loop, once both users exist and have been
    // introduced.
    GroupsWithMembers() : mediaRoutes(server, folder.filePath(QStringLiteral("server-media"))), users(server, inbox, clock, folder.path())
    {
        for (const QString& id : {QStringLiteral("amy"), QStringLiteral("bob")}) {
            TestUser& user = users.add(id);
            routes.addUser(user.token, id);
            UserGroups joined = joinUserGroups(user);
            groups[id] = std::move(joined.state);
            ports[id] = std::move(joined.ports);
            user.state->lock().known = true;
            user.state->lock().foreground = true;
        }
        users.introduce();
        for (const QString& id : {QStringLiteral("amy"), QStringLiteral("bob")}) show(id);
    }

    // Takes things down from the screens inward. The pages were handed the group states, so the
    // windows go first; each state then runs to rest while its ports, the server and the users
    // still exist; only then are ports and states released.
    ~GroupsWithMembers() override
    {
        windows.clear();
        for (auto& [id, state] : groups) runSync(state->settle());
        ports.clear();
        groups.clear();
    }

    // Needs the user to be in `users` already. The empty first page gives the navigator something
    // below the pages a test pushes, and `finishTransition` ends its push at once instead of
    // leaving it to the clock.
    void show(const QString& id)
    {
        TestUser& user = users[id];
        UserWindow& shown = windows[id];
        shown.services = userChatServices(user);
        shown.window = std::make_unique<QWidget>();
        shown.window->resize(480, 900);
        auto* layout = new QVBoxLayout(shown.window.get());
        shown.navigator = new VeradNavigator(shown.window.get());
        layout->addWidget(shown.navigator);
        shown.window->show();
        (void)shown.navigator->pushPage(new QWidget, QStringLiteral("first"));
        shown.navigator->finishTransition();
        settle();
    }

    // Call it only after `show(id)`: before that, `windows[id]` would insert an entry whose
    // navigator is null, and this dereferences it. The context refers to the user's navigator, so
    // it must not outlive the window.
    [[nodiscard]] ScreenContext contextOf(const QString& id)
    {
        return ScreenContext{*users[id].state, clock, *windows[id].navigator, {}};
    }

    // Alternates the two because an event can ask for a frame and a frame can post new events. The
    // number of rounds is fixed and no condition is checked, so work that takes longer needs
    // `waitFor`.
    void settle()
    {
        for (int round = 0; round < 30; ++round) {
            QCoreApplication::processEvents();
            VeradFrames::pump();
        }
    }

    // Pumps frames before each check, since many conditions look for widgets that appear only
    // after a redraw. The fatal assertion returns from this helper alone: after a timeout the
    // calling test goes on to its next line.
    void waitFor(const std::function<bool()>& condition)
    {
        ASSERT_TRUE(pumpUntil([&] {
            VeradFrames::pump();
            return condition();
        })) << "condition never held";
    }

    // Null when the window has no overlay host yet. `at` keeps this const and throws for a user
    // without a window.
    [[nodiscard]] VeradOverlay* overlayOf(const QString& id) const
    {
        VeradOverlayHost* host = VeradOverlayHost::find(windows.at(id).window.get());
        return host ? host->topModal() : nullptr;
    }

    // Looks in whichever modal is on top, so a dialog opened over the sheet is searched instead of
    // the sheet. Null can mean no modal, no child of that name, or a child that is not a `T`; the
    // default `QWidget` suits checks that only ask whether something is there.
    template <typename T = QWidget> [[nodiscard]] T* inSheet(const QString& id, const QString& key) const
    {
        VeradOverlay* sheet = overlayOf(id);
        return sheet ? sheet->findChild<T*>(key) : nullptr;
    }

    void openSheet(const QString& id)
    {
        fireAndForget(showGroupsSheet(windows[id].navigator, contextOf(id), groups[id]), "test");
        settle();
    }

    // The members page of the group on the user's navigator.
    GroupMembersPage* openMembers(const QString& id, const QString& groupId)
    {
        // Started without waiting for its result. Ending the transition and settling come before
        // `currentPage` is read, and the cast gives null if another kind of page is on top.
        fireAndForget(openGroupMembersPage(windows[id].navigator, contextOf(id), windows[id].services, groups[id], groupId),
                      "test");
        windows[id].navigator->finishTransition();
        settle();
        return qobject_cast<GroupMembersPage*>(windows[id].navigator->currentPage());
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. The folder outlives the stores and server media kept in it, the clock outlives the
    // driver and users, and the server and inbox outlive the routes that refer to them.
    QTemporaryDir folder;
    VirtualClock clock;
    VeradClockAnimationDriver driver{clock, std::chrono::milliseconds(1)};
    FakeServer server;
    server::InboxRoutes inbox{server};
    server::GroupRoutes routes{server, &inbox};
    server::MediaRoutes mediaRoutes;
    TestUsers users;
    std::map<QString, std::shared_ptr<GroupState>> groups;
    std::map<QString, std::shared_ptr<GroupPorts>> ports;
    std::map<QString, UserWindow> windows;
};

// One long story in which each step needs the one before. Amy's members page stays on her
// navigator from the invitation to the end, and Bob's conversation stays on his from joining, so
// the raw pointers `members` and `page` can be used across steps.
TEST_F(GroupsWithMembers, AGroupMadeInTheSheetIsJoinedRenamedAndLeftThroughTheScreens)
{
    const QString amy = QStringLiteral("amy");
    const QString bob = QStringLiteral("bob");

    // Amy makes the group in her sheet.
    openSheet(amy);
    ASSERT_NE(inSheet(amy, QStringLiteral("group-selector-new")), nullptr);
    inSheet<QAbstractButton>(amy, QStringLiteral("group-selector-new"))->click();
    settle();
    ASSERT_NE(inSheet<QLineEdit>(amy, QStringLiteral("group-name-input")), nullptr);
    inSheet<QLineEdit>(amy, QStringLiteral("group-name-input"))->setText(QStringLiteral("Hikers"));
    inSheet<QAbstractButton>(amy, QStringLiteral("group-name-save"))->click();
    // Virtual time is moved by hand, so whatever the save left waiting on the clock can run before
    // the wait below.
    clock.advance(std::chrono::milliseconds(300));
    // Asks both the server and Amy's own state, because the next line reads `front()` of her list,
    // which must not be empty.
    waitFor([&] { return routes.created().size() == 1 && groups[amy]->listedGroups().size() == 1; });
    const QString groupId = groups[amy]->listedGroups().front().id;
    // Waited for separately: the state can list the group before the sheet has drawn its row.
    waitFor([&] { return inSheet(amy, QStringLiteral("group-selector-") + groupId) != nullptr; });
    // A sheet left open would still be a modal in Amy's window, and `overlayOf(amy)` is used later
    // to find the rename dialog.
    overlayOf(amy)->dismiss();
    settle();

    // And invites Bob from its members page.
    GroupMembersPage* members = openMembers(amy, groupId);
    ASSERT_NE(members, nullptr);
    waitFor([&] { return members->findChild<QAbstractButton*>(QStringLiteral("group-invite-bob")) != nullptr; });
    members->findChild<QAbstractButton*>(QStringLiteral("group-invite-bob"))->click();
    // Bob gets a member row as soon as he is invited, before he has joined.
    waitFor([&] { return members->findChild<QWidget*>(QStringLiteral("group-member-bob")) != nullptr; });

    // Bob's sheet shows the invitation; he joins.
    openSheet(bob);
    // The join button and the row have different keys, "group-selector-join-" and
    // "group-selector-" plus the id, so the button's presence tells an invitation from a group he
    // is already in.
    waitFor([&] { return inSheet(bob, QStringLiteral("group-selector-join-") + groupId) != nullptr; });
    auto* invitation = inSheet<VeradSettingsRow>(bob, QStringLiteral("group-selector-") + groupId);
    ASSERT_NE(invitation, nullptr);
    EXPECT_EQ(invitation->options().detail, std::optional<QString>(QStringLiteral("Invitation")));
    inSheet<QAbstractButton>(bob, QStringLiteral("group-selector-join-") + groupId)->click();
    // An invitation does not count as an active group, so this holds only after the join, and the
    // page below dereferences the same value.
    waitFor([&] { return groups[bob]->activeGroup(groupId).has_value(); });
    overlayOf(bob)->dismiss();
    settle();

    // Bob has the group open; Amy renames it and his header follows.
    const ScreenContext bobContext = contextOf(bob);
    // The route name pushed with the page is the prefix plus the group's peer, such as
    // "kavos-conversation:group:g1" for a group g1.
    auto* page = GroupConversation::page(bobContext, GroupPageServices{windows[bob].services, groups[bob]},
                                   *groups[bob]->activeGroup(groupId));
    (void)windows[bob].navigator->pushPage(page, QStringLiteral("kavos-conversation:group:") + groupId);
    windows[bob].navigator->finishTransition();
    settle();
    // Fixes the old title first, so the later check proves that this open page changed.
    EXPECT_EQ(page->header()->options().title, QStringLiteral("Hikers"));

    // Amy sends a picture from her page's attachment panel; Bob's page shows it. The server lists each
    // member with the key a picture's envelope is sealed to and, both clients sending group media, with its
    // media generation.
    for (server::GroupRoutes::Member& member : routes.group(groupId).members) {
        member.mediaGeneration = member.sessionGeneration;
        member.publicKey = users[member.id].publicKey;
    }
    const QString view = folder.filePath(QStringLiteral("summit-view.png"));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // The file must be written before the draft is queued, because the draft takes its byte size
    // from the file on disk.
    ASSERT_TRUE(picture.save(view, "PNG"));
    auto gallery = std::make_shared<FixtureGalleryPicker>();
    gallery->queue({ChatMediaDraft{view, MessageKind::image, QStringLiteral("image/png"), QStringLiteral("summit-view.png"),
                                   std::nullopt, QFileInfo(view).size(), false}});
    (void)setChatGalleryPicker(*users[amy].state, gallery);
    // Answers "photos" at once in place of a real panel. It is set before Amy's page is made, and
    // it captures nothing, so the coroutine does not depend on the lambda object staying alive.
    windows[amy].services->mediaSend.attachmentPanel = [](QWidget*, ChatAttachmentOffer) -> QCoro::Task<std::optional<QString>> {
        co_return QStringLiteral("photos");
    };
    auto* amysPage = GroupConversation::page(contextOf(amy), GroupPageServices{windows[amy].services, groups[amy]},
                                       *groups[amy]->activeGroup(groupId));
    (void)windows[amy].navigator->pushPage(amysPage, QStringLiteral("kavos-conversation:group:") + groupId);
    windows[amy].navigator->finishTransition();
    settle();
    ChatOutbox& amysOutbox = *users[amy].messaging.outbox;
    // One click runs the whole chain: the panel answers "photos", the gallery picker hands over
    // the queued draft, and the picture goes out through the outbox under the peer "group:" plus
    // the id.
    amysPage->composer()->attachButton()->click();
    // The outbox and the media send wait on the clock between their steps.
    waitFor([&] {
        clock.advance(std::chrono::milliseconds(50));
        settle();
        // Both halves are needed: an empty outbox alone could also mean that the picture has not
        // reached it yet.
        return amysOutbox.entriesFor(QStringLiteral("group:") + groupId).empty() && !amysPage->face<GroupConversation>().attachments().busy();
    });
    // Sending must leave the user's own file where it was.
    EXPECT_TRUE(QFile::exists(view));
    // Puts the members page back on top for the rename; `amysPage` is not used after this.
    windows[amy].navigator->pop();
    windows[amy].navigator->finishTransition();
    settle();
    waitFor([&] {
        // Each try fetches Bob's inbox and then announces a message change, which gives his open
        // page a reason to read the store again.
        users[bob].syncInbox();
        users[bob].state->notifyFeatureChange(StateSlice::messages);
        settle();
        // Searches the whole loaded window instead of its last entry, so other messages in the
        // group cannot hide the picture.
        return std::any_of(page->face<GroupConversation>().window().window()->begin(), page->face<GroupConversation>().window().window()->end(), [](const store::MessageRecord& message) {
            return message->kind == MessageKind::image
                   && groupMessageForms(*message).display.senderId == std::optional<QString>(QStringLiteral("amy"));
        });
    });
    runSync(groups[amy]->refreshGroups(true));
    waitFor([&] { return members->findChild<QWidget*>(QStringLiteral("group-rename")) != nullptr; });
    qobject_cast<VeradSettingsRow*>(members->findChild<QWidget*>(QStringLiteral("group-rename")))->tap();
    settle();
    VeradOverlay* dialog = overlayOf(amy);
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>(QStringLiteral("group-name-input"))->setText(QStringLiteral("Summit hikers"));
    dialog->findChild<QAbstractButton*>(QStringLiteral("group-name-save"))->click();
    clock.advance(std::chrono::milliseconds(300));
    // The server must hold the new title before Bob refreshes, or his refresh could fetch the old
    // one.
    waitFor([&] { return routes.group(groupId).title == QLatin1String("Summit hikers"); });
    runSync(groups[bob]->refreshGroups(true));
    waitFor([&] {
        settle();
        return page->header()->options().title == QLatin1String("Summit hikers");
    });

    // Bob leaves from his members page; Amy's lists him no more.
    GroupMembersPage* bobMembers = openMembers(bob, groupId);
    ASSERT_NE(bobMembers, nullptr);
    qobject_cast<VeradSettingsRow*>(bobMembers->findChild<QWidget*>(QStringLiteral("group-leave")))->tap();
    settle();
    ASSERT_NE(overlayOf(bob), nullptr);
    overlayOf(bob)->findChild<QAbstractButton*>(QStringLiteral("verad-dialog-confirm"))->click();
    // Amy refreshes only after Bob's own state has dropped the group.
    waitFor([&] { return !groups[bob]->activeGroup(groupId).has_value(); });
    runSync(groups[amy]->refreshGroups(true));
    waitFor([&] {
        settle();
        return members->findChild<QWidget*>(QStringLiteral("group-member-bob")) == nullptr;
    });
    // Amy's own row shows that Bob's is gone because he left, not because the list is empty.
    EXPECT_NE(members->findChild<QWidget*>(QStringLiteral("group-member-amy")), nullptr);
}

} // namespace
} // namespace kavo::test

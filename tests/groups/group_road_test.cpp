// The road of a group conversation between three users, each with their own state, store, crypto, outbox
// and inbox loop on one fake server: Bob has the group open beside his list; Amy writes, Cat answers her,
// Bob sees both with their senders and the quote and answers from his page; Amy recalls her message and
// it leaves Bob's and Cat's pages.
#include "conversation/chat_composer.h"
#include "conversation/chat_screen_services.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/forward_messages_page.h"
#include "conversation/message_bubble.h"
#include "conversation/verad_message_row.h"
#include "groups/group_ports.h"
#include "groups/groups.h"
#include "conversation/conversation_page.h"
#include "groups/screens/group_conversation.h"
#include "home/home_conversation_pane.h"
#include "messaging/chat_outbox.h"
#include "messaging/send_operations.h"
#include "session/app_state.h"
#include "session/screen_context.h"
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
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace kavo::test {
namespace {

// One member's group page in a window of its own: in the pane of a two-pane home, or pushed.
struct MemberPage {
    // Owns the navigator and, through the widget tree, the page. It is declared first and so is
    // destroyed after the services pointer below it.
    std::unique_ptr<QWidget> window;
    std::shared_ptr<ChatScreenServices> services;
    // Not owned here. It is null until openPage has filled the entry, which sync checks before
    // using it.
    ConversationPage* page = nullptr;
};

// Gives each user a separate state while the server, its routes and the clock are shared, so
// whatever one user learns of another has to travel over the server. A test sends with sendFrom,
// lets the receiver catch up with sync, and reads a page with bodies.
class GroupRoad : public ::testing::Test {
protected:
    GroupRoad() : mediaRoutes(server, folder.filePath(QStringLiteral("server-media"))), users(server, inbox, clock, folder.path())
    {
        // The order matters: the users come first, then their introduction, then the group built
        // from their public keys, and last the refresh that brings the group into each state.
        for (const QString& id : {QStringLiteral("amy"), QStringLiteral("bob"), QStringLiteral("cat")}) {
            TestUser& user = users.add(id);
            routes.addUser(user.token, id);
            UserGroups joined = joinUserGroups(user);
            groups[id] = std::move(joined.state);
            ports[id] = std::move(joined.ports);
            user.state->lock().known = true;
            // A group refresh asks nothing while the app is in the background, so without this the
            // refresh at the end of the constructor would leave the slices empty.
            user.state->lock().foreground = true;
        }
        users.introduce();
        server::GroupRoutes::Group group;
        group.id = QStringLiteral("g1");
        group.title = QStringLiteral("Trip");
        group.ownerId = QStringLiteral("amy");
        // The order fixes the members' positions on the server: amy is 0, bob 1 and cat 2. A test
        // below changes cat's entry by its index.
        for (const QString& id : {QStringLiteral("amy"), QStringLiteral("bob"), QStringLiteral("cat")})
            group.members.push_back({id, QStringLiteral("active"), users[id].publicKey, true, 1});
        routes.addGroup(group);
        // After this each user's slice holds g1, which openPage and sendFrom depend on.
        for (auto& [id, state] : groups) runSync(state->refreshGroups(true));
    }

    ~GroupRoad() override
    {
        // The pages go first because they work on the states. The states then finish what they
        // have running before the ports and the last references to them are let go.
        pages.clear();
        for (auto& [id, state] : groups) runSync(state->settle());
        ports.clear();
        groups.clear();
    }

    MemberPage& openPage(const QString& id, bool pane)
    {
        TestUser& user = users[id];
        // Creates the user's entry on first use. The reference stays valid while other pages are
        // opened, because a std::map does not move its elements.
        MemberPage& shown = pages[id];
        shown.services = userChatServices(user);
        shown.window = std::make_unique<QWidget>();
        shown.window->resize(pane ? 1100 : 480, 720);
        auto* layout = new QVBoxLayout(shown.window.get());
        auto* navigator = new VeradNavigator(shown.window.get());
        layout->addWidget(navigator);
        const ScreenContext context{*user.state, clock, *navigator, {}};
        // Dereferences the group found in the user's slice, so g1 must already have been refreshed
        // into it.
        shown.page = GroupConversation::page(context, GroupPageServices{shown.services, groups[id]},
                                       *groups[id]->slice().find(QStringLiteral("g1")));
        if (pane) {
            auto* host = new QWidget;
            // Closing does nothing in this pane; the scope is only there to make the page behave
            // as one shown beside the list.
            auto* scope = new ConversationPaneScope(host, [] {});
            scope->setState({true, true, false, 0});
            (new QVBoxLayout(host))->addWidget(shown.page);
            (void)navigator->pushPage(host, QStringLiteral("home"));
        } else {
            (void)navigator->pushPage(shown.page, QStringLiteral("kavos-conversation:group:g1"));
        }
        navigator->finishTransition();
        shown.window->show();
        settle();
        return shown;
    }

    void settle()
    {
        // Events can ask for a frame and a frame can post new events, so both are run in turn. The
        // number of rounds is fixed: this does not wait for work on another thread, which is why
        // sync goes on to wait for the page's load.
        for (int round = 0; round < 30; ++round) {
            QCoreApplication::processEvents();
            VeradFrames::pump();
        }
    }

    // One pass of the member's inbox loop, then the page sees what it stored.
    void sync(const QString& id)
    {
        users[id].syncInbox();
        // Tells the page that messages have changed, so that it reloads what the inbox pass has
        // stored.
        users[id].state->notifyFeatureChange(StateSlice::messages);
        settle();
        // A busy machine's store worker may answer the page's reload after the events ran out.
        const auto open = pages.find(id);
        // Amy has no page open in these tests; for her the inbox pass is all there is to do.
        if (open == pages.end() || !open->second.page) return;
        const ConversationPage* page = open->second.page;
        ASSERT_TRUE(pumpUntil([page] {
            VeradFrames::pump();
            return !page->face<GroupConversation>().loadInFlight() && VeradFrames::pending() == 0;
        }));
    }

    void sendFrom(const QString& id, const QString& text, std::optional<QString> replyTo = std::nullopt)
    {
        // Kept in a shared pointer because the outbox works on the same operation, and its client
        // message id is read after the send.
        auto operation = std::make_shared<TextSendOperation>(text, false, std::nullopt, std::move(replyTo));
        ChatOutbox& outbox = *users[id].messaging.outbox;
        outbox.enqueueText(QStringLiteral("group:g1"), operation, std::nullopt, ports[id]->activeGroup(QStringLiteral("g1")));
        // An entry leaves the outbox once it is sent, while a failed one would stay. An empty
        // outbox therefore means success, and a refusal shows up here as a timeout.
        ASSERT_TRUE(pumpUntil([&] { return outbox.entriesFor(QStringLiteral("group:g1")).empty(); }));
        lastClientId = operation->clientMessageId;
    }

    // Runs the events while the clock moves on in steps, until the condition holds or two minutes passed.
    [[nodiscard]] bool within2Minutes(const std::function<bool()>& condition)
    {
        // 1200 steps of 100 milliseconds make the two minutes of virtual time. Real events run
        // between the steps, since the server's answers need the event loop while waits on the
        // clock need it to move.
        for (int step = 0; step < 1200; ++step) {
            if (condition()) return true;
            (void)pumpUntil(condition, 5);
            clock.advance(std::chrono::milliseconds(100));
        }
        // Looks once more, because the last step moved the clock after the condition was last
        // tested.
        return condition();
    }

    // A picture Amy queues to the group through her outbox.
    std::shared_ptr<OutboxEntry> queuePicture(const QString& name)
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = folder.filePath(name);
        // An EXPECT, because gtest's fatal assertions return without a value and cannot be used in
        // a function that returns one.
        EXPECT_TRUE(image.save(path, "PNG"));
        auto media = std::make_shared<MediaSendOperation>(false, MessageKind::image, QStringLiteral("image/png"), name, path);
        ChatOutbox& outbox = *users[QStringLiteral("amy")].messaging.outbox;
        const auto added = runSync(outbox.enqueueMedia(QStringLiteral("group:g1"), {media}, std::nullopt, false,
                                                       ports[QStringLiteral("amy")]->activeGroup(QStringLiteral("g1"))));
        EXPECT_EQ(added.size(), 1u);
        // Null when nothing was queued, so the caller has to check the entry before using it.
        return added.empty() ? nullptr : added.front();
    }

    // Reads the texts from the page's loaded window, not from the store, in the order shown. A
    // message that is stored but has not reached the page is therefore missing.
    [[nodiscard]] static QStringList bodies(const ConversationPage& page)
    {
        QStringList out;
        for (const store::MessageRecord& message : *page.face<GroupConversation>().window().window()) out << groupMessageForms(*message).display.body();
        return out;
    }

    // The declaration order is the construction order: the folder, the clock, the server and the
    // inbox must exist before the media routes and the users that are given them.
    QTemporaryDir folder;
    VirtualClock clock;
    VeradClockAnimationDriver driver{clock, std::chrono::milliseconds(1)};
    FakeServer server;
    server::InboxRoutes inbox{server};
    // Takes the inbox routes as well, so that what is sent to the group can turn up in the
    // members' inboxes.
    server::GroupRoutes routes{server, &inbox};
    server::MediaRoutes mediaRoutes;
    TestUsers users;
    // The key is the user's id, not the group's: each user has a group state of their own, and the
    // two maps below are keyed in the same way.
    std::map<QString, std::shared_ptr<GroupState>> groups;
    std::map<QString, std::shared_ptr<GroupPorts>> ports;
    std::map<QString, MemberPage> pages;
    QString lastClientId;
};

TEST_F(GroupRoad, AmyWritesCatAnswersBobSeesBothAndAnswersAndAmysRecallLeavesEveryPage)
{
    // The two pages cover both ways of showing a group: Bob's in a pane, Cat's as a pushed route.
    ConversationPage& bob = *openPage(QStringLiteral("bob"), true).page;
    ConversationPage& cat = *openPage(QStringLiteral("cat"), false).page;

    sendFrom(QStringLiteral("amy"), QStringLiteral("Meet at 8?"));
    // Copied at once, since the next sendFrom overwrites lastClientId.
    const QString amysMessage = lastClientId;
    // Cat has to receive the message before she answers, because her reply refers to it by id.
    sync(QStringLiteral("cat"));
    ASSERT_EQ(bodies(cat), QStringList{QStringLiteral("Meet at 8?")});
    sendFrom(QStringLiteral("cat"), QStringLiteral("Yes, at the car park"), amysMessage);

    // One pass brings Bob both messages, and they must stand in the order in which they were sent.
    sync(QStringLiteral("bob"));
    ASSERT_EQ(bodies(bob), (QStringList{QStringLiteral("Meet at 8?"), QStringLiteral("Yes, at the car park")}));
    // Each with its sender's name and picture, and Cat's quoting Amy's.
    for (const store::MessageRecord& message : *bob.face<GroupConversation>().window().window()) {
        QWidget* anchor = bob.transcript()->rowWidget(bob.face<GroupConversation>().thread().rowIdOf(*message));
        ASSERT_NE(anchor, nullptr);
        auto* row = anchor->findChild<VeradMessageRow*>();
        ASSERT_NE(row, nullptr);
        const QString sender = groupMessageForms(*message).display.senderId.value_or(QString());
        ASSERT_NE(row->senderLabel(), nullptr);
        // In this set-up a member's name is the id in capitals, so amy shows as AMY.
        EXPECT_EQ(row->senderLabel()->text(), sender.toUpper());
        EXPECT_NE(bob.findChild<QWidget*>(QStringLiteral("group-message-avatar-") + message->id), nullptr);
        if (sender == QLatin1String("cat")) {
            // The quote must have been resolved to the stored message, with its text, and not just
            // carry an id.
            ASSERT_TRUE(row->bubble()->inputs().replyTo.has_value());
            EXPECT_EQ(row->bubble()->inputs().replyTo->body(), QStringLiteral("Meet at 8?"));
            EXPECT_EQ(row->bubble()->inputs().replyAuthor, QStringLiteral("AMY"));
        }
    }

    // Bob answers Cat from his page.
    bob.startReply(*bob.face<GroupConversation>().window().window()->back());
    bob.composer()->field()->setProgramText(QStringLiteral("See you there"));
    bob.send();
    ASSERT_TRUE(pumpUntil([&] { return users[QStringLiteral("bob")].messaging.outbox->entriesFor(QStringLiteral("group:g1")).empty(); }));
    settle();
    EXPECT_EQ(bodies(bob).back(), QStringLiteral("See you there"));
    sync(QStringLiteral("cat"));
    sync(QStringLiteral("amy"));
    EXPECT_EQ(bodies(cat).back(), QStringLiteral("See you there"));
    // The reply is checked against the id the quoted message has in Cat's own window, so Bob's
    // reference must lead to her copy and not merely to his.
    QString catsMessage;
    for (const store::MessageRecord& message : *cat.face<GroupConversation>().window().window())
        if (groupMessageForms(*message).display.body() == QLatin1String("Yes, at the car park")) catsMessage = message->id;
    EXPECT_EQ(groupMessageForms(*cat.face<GroupConversation>().window().window()->back()).display.replyToId(), catsMessage);

    // Amy recalls her message: her copy goes, and every member's next sync drops theirs.
    runSync(groups[QStringLiteral("amy")]->recallGroupMessage(QStringLiteral("g1"), amysMessage));
    // The recall reaches the other members through the server; Amy's own copy is deleted from her
    // store as a separate step.
    runSync(users[QStringLiteral("amy")].store->deletions().deleteMessages({amysMessage}));
    sync(QStringLiteral("bob"));
    sync(QStringLiteral("cat"));
    EXPECT_FALSE(bodies(bob).contains(QStringLiteral("Meet at 8?")));
    EXPECT_FALSE(bodies(cat).contains(QStringLiteral("Meet at 8?")));
    // Cat's answer stays even though the message it quotes is gone; a recall takes away only the
    // recalled message.
    EXPECT_EQ(bodies(bob), (QStringList{QStringLiteral("Yes, at the car park"), QStringLiteral("See you there")}));
    // Amy has no page, so her store is read directly: of three messages, hers is deleted and the
    // two answers remain.
    EXPECT_TRUE(users[QStringLiteral("amy")].stored(QStringLiteral("group:g1")).size() == 2u);
}

TEST_F(GroupRoad, APictureRefusedForAMembersOldClientFailsAgainOnRetryAndReachesBobOnceAllCanTakeIt)
{
    // Takes the media generation away from Cat, the member at index 2. That one member is enough
    // to have the picture refused for the whole group.
    routes.group(QStringLiteral("g1")).members[2].mediaGeneration = Json();
    ChatOutbox& outbox = *users[QStringLiteral("amy")].messaging.outbox;
    const std::shared_ptr<OutboxEntry> entry = queuePicture(QStringLiteral("beach.png"));
    ASSERT_TRUE(entry);
    // Both flags are needed: an attempt under way is not settled, whatever the failed flag still
    // says from the attempt before.
    const auto settledFailed = [&] { return entry->failed && !entry->sending; };
    ASSERT_TRUE(within2Minutes(settledFailed));

    outbox.retry(entry->key());
    // Checked without running any events, so retry() itself must mark the entry as sending. It
    // also keeps the next wait from being met by the first failure.
    EXPECT_TRUE(entry->sending);
    EXPECT_TRUE(within2Minutes(settledFailed)) << "a retry ends, failed again";

    // Changed on the server only. The test does not refresh Amy's groups, so the retry has to
    // succeed without that help.
    routes.group(QStringLiteral("g1")).members[2].mediaGeneration = 1;
    outbox.retry(entry->key());
    ASSERT_TRUE(within2Minutes([&] { return outbox.entriesFor(QStringLiteral("group:g1")).empty(); }));
    users[QStringLiteral("bob")].syncInbox();
    const auto received = users[QStringLiteral("bob")].stored(QStringLiteral("group:g1"));
    // Exactly one message: the two failed attempts left nothing in Bob's inbox, and the successful
    // one arrived once.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received.front().kind, MessageKind::image);
    EXPECT_TRUE(received.front().media.has_value());
}

} // namespace
} // namespace kavo::test

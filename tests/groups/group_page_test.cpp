// The group page's screen: the member count, sender names and reply authors, a failed send among the
// stored messages, the jump button of a detached window, the call control, the task strip told of changed
// messages only, how it closes, and names chosen by others shown as plain text.
#include "tests/groups/group_page_fixture.h"

#include "conversation/chat_screen_routes.h"
#include "conversation/direct_conversation.h"
#include "conversation/message_bubble.h"
#include "conversation/verad_conversation.h"
#include "conversation/verad_conversation_header.h"
#include "conversation/verad_message_row.h"
#include "groups/screens/group_page_neighbours.h"
#include "groups/screens/group_page_routes.h"
#include "home/home_views.h"
#include "profile/user_avatar.h"

#include <QLabel>
#include <typeinfo>

namespace kavo::test {
namespace {

using GroupChatPage = GroupPageTest;

// Looks up the message's anchor in the transcript by key and returns the row widget inside it, or
// null when the transcript has no widget for that key. A message from someone else is keyed with
// the reader's id behind its own, as in m3:a, while the user's own message keeps the bare id, as
// in m2.
VeradMessageRow* rowOf(kavo::ConversationPage& page, const QString& key)
{
    QWidget* anchor = page.transcript()->rowWidget(key);
    return anchor ? anchor->findChild<VeradMessageRow*>() : nullptr;
}

TEST_F(GroupChatPage, TheHeaderCountsMembersThatAreActiveOrWithoutStatus)
{
    // Only the member at index 0 keeps the active status, so the expected count is 1 and the
    // subtitle takes the singular form.
    server::GroupRoutes::Group group = threeMembers();
    group.members[1].status = QStringLiteral("invited");
    group.members[2].status = QStringLiteral("invited");
    listGroup(group);
    EXPECT_EQ(open().face<GroupConversation>().thread().memberCount(), 1);
    // One member, in the singular.
    EXPECT_EQ(page->header()->options().subtitle, QStringLiteral("1 member"));
    EXPECT_EQ(page->header()->options().title, QStringLiteral("Trip"));

    // A group as the opener knew it: a member without a status counts, an invited one does not.
    window.reset();
    // Built by hand instead of through the server, so that a member can lack the status key
    // altogether. Of the three below, a is active and b has no status, which makes 2; c is invited
    // and is left out.
    ChatGroup known;
    known.id = QStringLiteral("g9");
    known.title = QStringLiteral("Known");
    known.status = QStringLiteral("active");
    for (const char* member : {R"({"id":"a","status":"active"})", R"({"id":"b"})", R"({"id":"c","status":"invited"})"})
        known.members.push_back(immutableJsonValue(parseJson(QByteArray(member))));
    window = std::make_unique<QWidget>();
    // The navigator belongs to the window, so a new window needs a new navigator before a page can
    // be pushed.
    navigator = new VeradNavigator(window.get());
    const ScreenContext context{*state_, clock, *navigator, {}};
    auto* shown = kavo::GroupConversation::page(context, GroupPageServices{chat, groups}, known);
    (void)navigator->pushPage(shown, QStringLiteral("kavos-conversation:group:g9"));
    EXPECT_EQ(shown->face<GroupConversation>().thread().memberCount(), 2);
    // Everyone invited: no count at all.
    ChatGroup invited = known;
    // The copy keeps the title and the active status. Apart from the id only the members differ,
    // so the missing count below comes from them.
    invited.id = QStringLiteral("g8");
    invited.members = {immutableJsonValue(parseJson(QByteArray(R"({"id":"a","status":"invited"})")))};
    auto* none = kavo::GroupConversation::page(context, GroupPageServices{chat, groups}, invited);
    (void)navigator->pushPage(none, QStringLiteral("kavos-conversation:group:g8"));
    EXPECT_EQ(none->face<GroupConversation>().thread().memberCount(), 0);
    // A count of zero leaves the subtitle empty; it does not read "0 members".
    EXPECT_TRUE(none->header()->options().subtitle.isEmpty());
}

TEST_F(GroupChatPage, SendersAreNamedFromTheMembersAndTheirMessagesOrHidden)
{
    // The group lists a, b and c, and a is the user. Messages from z and y therefore come from
    // senders the group does not know.
    listGroup(threeMembers());
    store(groupMessage(QStringLiteral("m1"), QStringLiteral("b"), 1));
    store(groupMessage(QStringLiteral("m2"), QStringLiteral("a"), 2));
    // The last argument is the message replied to: z answers m2, which a wrote, so the quote's
    // author is expected to read "You".
    store(groupMessage(QStringLiteral("m3"), QStringLiteral("z"), 3, QStringLiteral("from afar"), QStringLiteral("m2")));
    store(groupMessage(QStringLiteral("m4"), QStringLiteral("c"), 4, QStringLiteral("yes"), QStringLiteral("m1")));
    // b answers m3, whose author z is no member. The name for this quote has to come from the
    // quoted message itself.
    store(groupMessage(QStringLiteral("m5"), QStringLiteral("b"), 5, QStringLiteral("and you?"), QStringLiteral("m3")));
    store(groupMessage(QStringLiteral("m6"), QStringLiteral("y"), 6, QStringLiteral("me too")));
    auto& shown = open();
    // A listed member's name comes from the group's member list, not from the message.
    EXPECT_EQ(shown.face<GroupConversation>().thread().memberName(QStringLiteral("b")), QStringLiteral("B"));
    // Not a member: the name its message carries.
    VeradMessageRow* stranger = rowOf(shown, QStringLiteral("m3:a"));
    ASSERT_NE(stranger, nullptr);
    ASSERT_NE(stranger->senderLabel(), nullptr);
    EXPECT_EQ(stranger->senderLabel()->text(), QStringLiteral("name-z"));
    EXPECT_EQ(stranger->bubble()->inputs().replyAuthor, QStringLiteral("You"));
    EXPECT_NE(shown.findChild<QWidget*>(QStringLiteral("group-message-avatar-m3:a")), nullptr);
    EXPECT_EQ(rowOf(shown, QStringLiteral("m4:a"))->bubble()->inputs().replyAuthor, QStringLiteral("B"));
    // A sender the group does not list gets the picture its name chooses, not one default for all of them.
    QWidget* formerAvatar = shown.findChild<QWidget*>(QStringLiteral("group-message-avatar-m6:a"));
    ASSERT_NE(formerAvatar, nullptr);
    ASSERT_NE(formerAvatar->findChild<UserAvatar*>(), nullptr);
    EXPECT_EQ(formerAvatar->findChild<UserAvatar*>()->shownPreset(), fallbackAvatarPreset(QStringLiteral("name-y"), std::nullopt));
    // Guards the comparison above: if the name happened to choose preset 0, a page that gave
    // everyone preset 0 would pass as well.
    EXPECT_NE(fallbackAvatarPreset(QStringLiteral("name-y"), std::nullopt), 0);
    // A reply to someone who is no member (any more, or in an archived group) names them as their message does.
    EXPECT_EQ(rowOf(shown, QStringLiteral("m5:a"))->bubble()->inputs().replyAuthor, QStringLiteral("name-z"));
    // Own rows have neither a name nor an avatar.
    EXPECT_EQ(shown.findChild<QWidget*>(QStringLiteral("group-message-avatar-m2")), nullptr);

    // The setting is changed in place, so the page has to be notified. The rows are then refreshed
    // and settled, so that the labels read below were filled under the new setting.
    state_->appearance().accountNamesVisible = false;
    notify(StateSlice::appearance);
    settle();
    shown.transcript()->refreshRows();
    settle();
    EXPECT_EQ(rowOf(shown, QStringLiteral("m4:a"))->senderLabel()->text(), QStringLiteral("Account hidden"));
    EXPECT_EQ(rowOf(shown, QStringLiteral("m4:a"))->bubble()->inputs().replyAuthor, QStringLiteral("Account hidden"));
    // Hiding account names covers other people only: the user's own quoted message still reads
    // "You".
    EXPECT_EQ(rowOf(shown, QStringLiteral("m3:a"))->bubble()->inputs().replyAuthor, QStringLiteral("You"));
}

// Checks two things for names holding markup: the text arrives unaltered, neither stripped nor
// escaped, and the labels that show it do not interpret it.
TEST_F(GroupChatPage, NamesChosenByOthersShowAsPlainText)
{
    server::GroupRoutes::Group group = threeMembers();
    group.title = QStringLiteral("<b>Trip</b>");
    listGroup(group);
    ChatMessage marked = groupMessage(QStringLiteral("m1"), QStringLiteral("z"), 1, QStringLiteral("<i>hi</i>"));
    // The sender's name travels inside the message's JSON body, so the body is parsed, changed and
    // written back. The sender is z, who is no member, which makes the page take the name from the
    // message and not from the member list.
    Json data = parseJson(marked.body());
    data["sender_name"] = "<img src=x>Mallory";
    marked.setBody(dumpJson(data));
    store(marked);
    auto& shown = open();
    EXPECT_EQ(shown.header()->options().title, QStringLiteral("<b>Trip</b>"));
    VeradMessageRow* row = rowOf(shown, QStringLiteral("m1:a"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->senderLabel()->text(), QStringLiteral("<img src=x>Mallory"));
    // Comparing text() is not enough, because a QLabel returns its source string whatever its
    // format. Left on Qt's automatic format, a label would render a text that looks like markup,
    // so each label showing a '<' must be set to plain text explicitly.
    for (QLabel* label : shown.findChildren<QLabel*>()) {
        if (!label->text().contains(u'<')) continue;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    }
}

// Follows one message from refusal to success. The failed entry lives in the outbox yet appears as
// the last row of the page, and the row's key has to survive the change from outbox entry to sent
// message.
TEST_F(GroupChatPage, AFailedSendStandsAmongTheStoredMessagesAndKeepsItsKeyWhenSentLater)
{
    listGroup(threeMembers());
    storeMessages(3);
    auto& shown = open();
    // Has to be set before send(), because the refusal must already be waiting when the outbox
    // makes its request.
    routes.refuseNext(409, "Recipient key is not current");
    shown.composer()->field()->setProgramText(QStringLiteral("again"));
    shown.send();
    // A refused entry stays in the outbox with its failed flag set, whereas a sent one leaves it.
    // The check for an empty list comes first because front() on an empty list is undefined.
    waitFor([&] {
        const auto entries = outbox->entriesFor(QStringLiteral("group:g1"));
        return !entries.empty() && entries.front()->failed;
    });
    settle();
    // Taken by value, not by reference, since the rows are read again after the retry and by then
    // hold the sent message.
    const store::MessageRecord failed = shown.rows().back();
    const QString key = failed->id;
    EXPECT_EQ(failed->status, QStringLiteral("failed"));
    EXPECT_TRUE(failed->fromMe);
    // The retry action is worked out from the message and its forms, so a failed row must offer it
    // before retry() is called with the row's key.
    EXPECT_TRUE(shown.face<GroupConversation>().thread().actionsFor(*failed, shown.face<GroupConversation>().window().formsOf(failed)).retry);
    shown.face<GroupConversation>().retry(key);
    waitFor([&] { return outbox->entriesFor(QStringLiteral("group:g1")).empty(); });
    settle();
    EXPECT_EQ(shown.rows().back()->status, QStringLiteral("sent"));
    // Compares through rowIdOf, not through the message's id. An unchanged row id lets the
    // transcript treat the sent message as the row that was already there.
    EXPECT_EQ(shown.face<GroupConversation>().thread().rowIdOf(*shown.rows().back()), key);
}

TEST_F(GroupChatPage, TheJumpButtonShowsForADetachedWindowEvenAtOffsetZero)
{
    listGroup(threeMembers());
    // Enough messages that one loaded window does not cover the conversation, which the newer
    // cursor asserted below depends on.
    storeMessages(200);
    auto& shown = open();
    EXPECT_FALSE(shown.jumpButton()->isShown()) << shown.transcript()->offset() << " away " << shown.views().follow.away()
                                                          << " bound " << shown.history().newerCursor().has_value();
    // Moves the loaded window to the start of the history. Newer messages now lie outside it,
    // which the newer cursor shows, and the window is detached from the conversation's end.
    runSync(shown.historyMoves().loadFirstHistory());
    settle();
    ASSERT_TRUE(shown.history().newerCursor().has_value());
    // In a window that reaches the newest message, offset zero means there is nowhere to jump.
    // Here it is only the end of what is loaded, so the offset alone must not hide the button.
    shown.transcript()->jumpTo(0);
    settle();
    EXPECT_TRUE(shown.jumpButton()->isShown());
    EXPECT_TRUE(shown.views().frame.newerButton()->isVisibleTo(&shown));
}

TEST_F(GroupChatPage, TheCallControlComesFromItsSlotButNeverForOrderGroups)
{
    amendGroupPageNeighbours(*state_, [](GroupPageNeighbours& neighbours) {
        neighbours.groupCallAction = [](AppState&, const QString& groupId, QWidget* parent) -> QWidget* {
            auto* control = new QWidget(parent);
            control->setObjectName(QStringLiteral("call-for-") + groupId);
            return control;
        };
    });
    // Both rounds use the same members and the same slot. Only the id differs, so the "order-" id
    // is what keeps the control away in the second round.
    for (const QString& id : {QStringLiteral("g1"), QStringLiteral("order-7")}) {
        SCOPED_TRACE(id.toStdString());
        server::GroupRoutes::Group group = threeMembers();
        group.id = id;
        routes.addGroup(group);
        // Forced, because an unforced refresh soon after another one is skipped. The second group
        // would then be absent from the slice, and the find() below would have nothing to
        // dereference.
        runSync(groups->refreshGroups(true));
        window = std::make_unique<QWidget>();
        window->resize(480, 720);
        auto* layout = new QVBoxLayout(window.get());
        navigator = new VeradNavigator(window.get());
        layout->addWidget(navigator);
        window->show();
        const ScreenContext context{*state_, clock, *navigator, {}};
        page = kavo::GroupConversation::page(context, GroupPageServices{chat, groups}, *groups->slice().find(id), true);
        (void)navigator->pushPage(page, QStringLiteral("kavos-conversation:group:") + id);
        navigator->finishTransition();
        settle();
        // Compares two truth values: the control must be there for g1 and must be missing for
        // order-7.
        EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("call-for-") + id) != nullptr, id == QLatin1String("g1"));
        // The page and the navigator go with their window, so neither pointer may be used until
        // the next round or open() sets it again.
        window.reset();
    }
    // Registering an empty set of neighbours takes the slot filled above away again.
    registerGroupPageNeighbours(*state_, {});
    // Without a registered control the header shows none.
    listGroup(threeMembers());
    EXPECT_EQ(open({480, 720}, true).header()->options().trailing.size(), 0u);
}

TEST_F(GroupChatPage, TheTaskStripHearsOfTheMessagesOnlyWhenTheyChange)
{
    // Every call from the page adds one list of ids, so the size counts the calls and the last
    // element is what the strip heard most recently.
    std::vector<QStringList> told;
    amendGroupPageNeighbours(*state_, [&told](GroupPageNeighbours& neighbours) {
        // The strip is created without a parent. The page has to take it into its own widget tree,
        // which the findChild below relies on.
        neighbours.taskPin = [](AppState&, const QString& groupId, const QString&) -> QWidget* {
            auto* strip = new QWidget;
            strip->setObjectName(QStringLiteral("strip-of-") + groupId);
            return strip;
        };
        neighbours.taskPinMessages = [&told](QWidget*, const std::vector<std::shared_ptr<const ChatMessage>>& messages) {
            QStringList ids;
            for (const auto& message : messages) ids << message->id;
            told.push_back(ids);
        };
    });
    listGroup(threeMembers());
    storeMessages(2);
    ConversationPage& shown = open();
    ASSERT_TRUE(shown.findChild<QWidget*>(QStringLiteral("strip-of-g1")));
    ASSERT_FALSE(told.empty());
    // The ids arrive oldest first, the user's own bare and the other member's with the reader's id
    // behind it.
    EXPECT_EQ(told.back(), QStringList({QStringLiteral("m0000"), QStringLiteral("m0001:a")}));
    // Refreshes that change no message (the window resized, the transcript shown again) tell the strip nothing.
    const std::size_t heard = told.size();
    // Two different causes are tried before the count is compared: a new window size and an
    // explicit refresh of the transcript.
    window->resize(520, 700);
    settle();
    shown.refreshTranscript();
    settle();
    EXPECT_EQ(told.size(), heard);
    // A new message reaches it.
    store(groupMessage(QStringLiteral("m0002"), QStringLiteral("b"), 2));
    notify();
    settle();
    // Asserted before the last list is read; otherwise that list could still be the one from
    // before the new message.
    ASSERT_GT(told.size(), heard);
    EXPECT_EQ(told.back().last(), QStringLiteral("m0002:a"));
}

// The same closeConversation() call has two outcomes: a page pushed as a route is popped, while a
// page inside a pane asks the pane's scope to close it.
TEST_F(GroupChatPage, ClosingClosesThePaneOrPopsTheRoute)
{
    listGroup(threeMembers());
    // Here the page lies on top of another route, so the depth is 2 before closing and 1 after.
    auto& pushed = open({480, 720}, false, true);
    ASSERT_EQ(navigator->depth(), 2);
    pushed.face<GroupConversation>().closeConversation();
    navigator->finishTransition();
    settle();
    EXPECT_EQ(navigator->depth(), 1);

    window = std::make_unique<QWidget>();
    window->resize(1100, 720);
    auto* layout = new QVBoxLayout(window.get());
    navigator = new VeradNavigator(window.get());
    layout->addWidget(navigator);
    auto* host = new QWidget;
    int closes = 0;
    // The scope sits on the host around the page and hands close requests to this callback. The
    // callback only counts, so the page stays in place after the first close and can be used for
    // the second part.
    auto* scope = new ConversationPaneScope(host, [&closes] { ++closes; });
    scope->setState({true, true, false, 0});
    auto* hostLayout = new QVBoxLayout(host);
    const ScreenContext context{*state_, clock, *navigator, {}};
    page = kavo::GroupConversation::page(context, GroupPageServices{chat, groups}, *groups->slice().find(QStringLiteral("g1")));
    hostLayout->addWidget(page);
    (void)navigator->pushPage(host, QStringLiteral("home"));
    navigator->finishTransition();
    window->show();
    settle();
    // A page in a pane has no back button, as no route of its own lies under it.
    EXPECT_EQ(page->header()->backButton(), nullptr);
    page->face<GroupConversation>().closeConversation();
    EXPECT_EQ(closes, 1);

    // A group that leaves the user's list closes its page by itself.
    routes.group(QStringLiteral("g1")).members.erase(routes.group(QStringLiteral("g1")).members.begin());
    runSync(groups->refreshGroups(true));
    settle();
    EXPECT_EQ(closes, 2);
}

TEST_F(GroupChatPage, AGroupAndAOneToOneConversationOpenOnTheSamePageEachWithItsOwnFace)
{
    HomeViews views;
    // Both kinds are registered on the same HomeViews, so the target handed to conversation() is
    // what decides which face the page gets.
    conversation::registerRoutes(views, chat);
    groups::registerGroupPages(views, chat, groups);
    showNavigator({480, 720});
    const ScreenContext context{*state_, clock, *navigator, {}};
    Contact contact;
    contact.id = QStringLiteral("b");
    contact.username = QStringLiteral("bee");
    HomeGroup group;
    group.id = QStringLiteral("g1");
    group.title = QStringLiteral("Trip");
    group.status = QStringLiteral("active");
    // These pages are not pushed on the navigator, so the test owns them and deletes them itself.
    const std::unique_ptr<QWidget> direct(views.conversation(context, HomeConversationTarget{HomeItem(contact)}));
    const std::unique_ptr<QWidget> grouped(views.conversation(context, HomeConversationTarget{HomeItem(group)}));
    // Both casts must succeed: a contact and a group give the same widget class and differ only in
    // the face inside it.
    auto* directPage = qobject_cast<kavo::ConversationPage*>(direct.get());
    auto* groupPage = qobject_cast<kavo::ConversationPage*>(grouped.get());
    ASSERT_NE(directPage, nullptr);
    ASSERT_NE(groupPage, nullptr);
    EXPECT_EQ(directPage->objectName(), QStringLiteral("conversation-b"));
    EXPECT_EQ(groupPage->objectName(), QStringLiteral("group-chat-g1"));
    EXPECT_EQ(directPage->face<DirectConversation>().contact().id, QStringLiteral("b"));
    EXPECT_EQ(groupPage->face<GroupConversation>().conversationId(), QStringLiteral("group:g1"));
    // face() checks the type asked for and throws on a mismatch instead of returning null, so a
    // caller has to know which kind of conversation the page holds.
    EXPECT_THROW((void)groupPage->face<DirectConversation>(), std::bad_cast);
}

} // namespace
} // namespace kavo::test

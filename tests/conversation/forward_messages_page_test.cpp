// Forwarding over fakes: which messages may be forwarded, a failed run retried with the same operations to
// the same target, read-once sources by their deadline, replies forwarded as plain texts, and the unsent
// media copy discarded when the page goes, and active groups offered after the contacts.
#include "tests/conversation/chat_screen_fixture.h"

#include "base/api_exception.h"
#include "conversation/forward_messages_page.h"
#include "messaging/send_operations.h"

#include <QAbstractButton>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Runs the forward page over services made of lambdas that answer from the fixture's members and
// log what they are asked. A test files its source messages with keep, opens the page on them with
// page, chooses a target and calls send, which returns once the run has settled. The log of sends
// and the list of discarded ids then show what the page did. Failures are set up beforehand, by
// text body or for all media, and the page's own error and target are read afterwards.
class ForwardTest : public ChatScreenTest {
protected:
    ForwardTest()
    {
        other.id = QStringLiteral("other");
        other.username = QStringLiteral("sami");
        other.displayName = QStringLiteral("Sami Okafor");
        state->contacts().contacts = {peer, other};
        services = std::make_shared<ForwardServices>();
        // Answers from the kept messages when called, and gives null for an id that keep never
        // filed.
        services->loadMessage = [this](QString id) -> QCoro::Task<store::MessageRecord> {
            const auto found = stored.find(id);
            co_return found == stored.end() ? nullptr : found->second;
        };
        // The deadline is looked up on each call, so a test can move it between two runs. No entry
        // means no deadline.
        services->readDeleteDeadlineFor = [this](const QString& id) -> std::optional<Timestamp> {
            const auto found = reads.deadlines.find(id);
            return found == reads.deadlines.end() ? std::nullopt : std::optional<Timestamp>(found->second);
        };
        // Only builds a path from the id, so message p gives p.jpg in the test folder. No file is
        // written here.
        services->ensureMediaAvailable = [this](ChatMessage message) -> QCoro::Task<QString> {
            co_return folder.filePath(message.id + QStringLiteral(".jpg"));
        };
        services->sendText = [this](Contact contact, std::shared_ptr<TextSendOperation> operation) -> QCoro::Task<ChatMessage> {
            // The attempt is logged before it can fail, so sent counts failed sends as well as
            // finished ones.
            sent.push_back({contact.id, operation->clientMessageId, operation->body, operation->replyToId.has_value()});
            if (failNext.contains(operation->body)) {
                // Taking the body out before the throw makes the failure happen once, so a retry
                // of the same text goes through.
                failNext.remove(operation->body);
                throw ApiException("Network unavailable");
            }
            co_return ChatMessage(operation->clientMessageId, contact.id, true, operation->body, start, QStringLiteral("sent"), false);
        };
        services->sendMedia = [this](Contact contact, std::shared_ptr<MediaSendOperation> operation) -> QCoro::Task<ChatMessage> {
            // For media the body field carries the operation's source instead of a text, and reply
            // is always false.
            sent.push_back({contact.id, operation->clientMessageId, operation->source, false});
            // Unlike failNext, this stays on for every media send until a test turns it off.
            if (failMedia) throw ApiException("Network unavailable");
            co_return ChatMessage(operation->clientMessageId, contact.id, true, QString(), start, QStringLiteral("sent"), false);
        };
        services->discardMediaSend = [this](std::shared_ptr<MediaSendOperation> operation) {
            discarded << operation->clientMessageId;
        };
    }

    // Files the message under its id as a shared constant record and returns that same record, so
    // the page's source and a later loadMessage agree. A second message with the same id replaces
    // the first.
    store::MessageRecord keep(ChatMessage message)
    {
        auto record = std::make_shared<const ChatMessage>(std::move(message));
        stored[record->id] = record;
        return record;
    }

    // Opens the chat screen, pushes a forward page over the sources and ends the transition, so
    // the page can be used at once. A second call makes forward point to the newer page, and send
    // then acts on that one.
    ForwardMessagesPage& page(store::MessageList sources)
    {
        open();
        const ScreenContext context{*state, clock, *navigator, {}};
        forward = new ForwardMessagesPage(context, services, std::move(sources));
        (void)navigator->pushPage(forward, QStringLiteral("forward"));
        navigator->finishTransition();
        settle();
        return *forward;
    }

    // Needs page to have run first, since forward is null until then. Settling lets the started
    // coroutine finish before the test reads its results.
    void send()
    {
        fireAndForget(forward->send(), "the forward under test");
        settle();
    }

    // One attempt to send, whether it succeeded or not. The clientId is the operation's id, which
    // shows whether a retry reuses the operation.
    struct Sent {
        QString to;
        QString clientId;
        QString body;
        bool reply = false;
    };
    Contact other;
    std::shared_ptr<ForwardServices> services;
    std::map<QString, store::MessageRecord> stored;
    std::vector<Sent> sent;
    // Text bodies whose next send fails. Each entry is used up by one failure.
    QSet<QString> failNext;
    bool failMedia = false;
    QStringList discarded;
    ForwardMessagesPage* forward = nullptr;
};

TEST_F(ForwardTest, OnlySettledMessagesCanBeForwarded)
{
    struct Case {
        const char* id;
        const char* status;
        MessageKind kind;
        bool forwardable;
    };
    // The row pending-1 is refused although its status is sent, so the id counts as well as the
    // status. Row m6 shows that a received picture may go just like a sent text.
    const Case cases[] = {
        {"m1", "sent", MessageKind::text, true},           {"m2", "sending", MessageKind::text, false},
        {"m3", "failed", MessageKind::text, false},        {"m4", "recalled", MessageKind::text, false},
        {"m5", "call", MessageKind::call, false},          {"pending-1", "sent", MessageKind::text, false},
        {"m6", "received", MessageKind::image, true},
    };
    for (const Case& c : cases) {
        ChatMessage m = message(QString::fromLatin1(c.id), true, 1, QString::fromLatin1(c.status));
        m.kind = c.kind;
        EXPECT_EQ(canForwardMessage(m), c.forwardable) << c.id;
    }
    // A selection with one message that cannot go opens no page.
    open();
    ChatMessage sending = message(QStringLiteral("s"), true, 1, QStringLiteral("sending"));
    // Counted after the screen is open, so a forward page pushed by the call below would raise the
    // number.
    const int routes = int(navigator->routeNames().size());
    // One message may go and the other is still sending. The whole selection is refused, rather
    // than cut down to the first.
    fireAndForget(forwardChatMessages(ScreenContext{*state, clock, *navigator, {}}, services,
                                      {keep(message(QStringLiteral("ok"), true, 1)), keep(sending)}),
                  "the refused forward");
    settle();
    EXPECT_EQ(int(navigator->routeNames().size()), routes);
}

TEST_F(ForwardTest, ARetrySendsOnlyWhatFailedWithTheSameIdsToTheSameTarget)
{
    ChatMessage reply = message(QStringLiteral("b"), false, 2);
    reply.setBody(QStringLiteral("second"));
    // The last argument names message a as the one being answered. That gives the later check for
    // a plain copy something to drop.
    ChatMessage replying(QStringLiteral("b"), QStringLiteral("peer"), false, QStringLiteral("second"), reply.createdAt,
                         QStringLiteral("sent"), false, QStringLiteral("a"));
    ChatMessage first = message(QStringLiteral("a"), true, 1);
    first.setBody(QStringLiteral("first"));
    ChatMessage third = message(QStringLiteral("c"), true, 3);
    third.setBody(QStringLiteral("third"));
    ForwardMessagesPage& forwarding = page({keep(first), keep(replying), keep(third)});
    forwarding.choose(QStringLiteral("other"));
    failNext = {QStringLiteral("second")};
    send();
    // The run goes in order and stops at the first failure: a is sent, b throws and c is not
    // tried, which makes two attempts.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(forwarding.error(), std::optional<QString>(QStringLiteral("Forwarding failed. Try again.")));
    EXPECT_EQ(forwarding.sendButton()->text(), QStringLiteral("Retry"));
    // These are the ids of the source messages, not of the copies made from them.
    EXPECT_EQ(forwarding.forwarded(), QSet<QString>{QStringLiteral("a")});
    // The target stays once an operation exists.
    forwarding.choose(QStringLiteral("peer"));
    EXPECT_EQ(forwarding.target(), QStringLiteral("other"));
    // Kept from the failed attempt, because the retry must carry the same id for both tries to
    // count as one message.
    const QString secondId = sent[1].clientId;
    send();
    // The retry adds b and c to the two earlier attempts and leaves a alone, so the log grows from
    // two to four.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[2].clientId, secondId);
    EXPECT_EQ(sent[2].body, QStringLiteral("second"));
    EXPECT_FALSE(sent[2].reply); // a reply arrives as a plain message
    EXPECT_EQ(sent[3].body, QStringLiteral("third"));
    for (const Sent& copy : sent) EXPECT_EQ(copy.to, QStringLiteral("other"));
    // All forwarded: the page closes itself.
    EXPECT_NE(navigator->currentPage(), static_cast<QWidget*>(&forwarding));
}

TEST_F(ForwardTest, AReadOncePictureGoesBeforeItsDeadlineOnly)
{
    ChatMessage picture = message(QStringLiteral("p"), false, 1, QStringLiteral("sent"), true);
    picture.kind = MessageKind::image;
    MediaAttachment manifest;
    manifest.kind = MessageKind::image;
    manifest.mimeType = QStringLiteral("image/jpeg");
    manifest.originalName = QStringLiteral("p.jpg");
    picture.media = manifest;
    // 60,000,000 microseconds puts the deadline one minute ahead of the fixture's clock, which the
    // page also gets through its context.
    reads.deadlines[QStringLiteral("p")] = clock.now().plusMicros(60'000'000);
    {
        ForwardMessagesPage& forwarding = page({keep(picture)});
        forwarding.choose(QStringLiteral("other"));
        send();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_FALSE(forwarding.error().has_value());
    }
    // One microsecond past the deadline is enough to refuse the message.
    reads.deadlines[QStringLiteral("p")] = clock.now().plusMicros(-1);
    // Emptied so that the check below speaks of the second page alone.
    sent.clear();
    ForwardMessagesPage& late = page({keep(picture)});
    late.choose(QStringLiteral("other"));
    send();
    // The late picture is turned down before any send service is called, and the page reports an
    // error.
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(late.error().has_value());
}

TEST_F(ForwardTest, LeavingAfterAFailedMediaForwardDiscardsTheUnsentCopy)
{
    ChatMessage picture = message(QStringLiteral("q"), false, 1);
    picture.kind = MessageKind::image;
    MediaAttachment manifest;
    manifest.kind = MessageKind::image;
    manifest.mimeType = QStringLiteral("image/jpeg");
    manifest.originalName = QStringLiteral("q.jpg");
    picture.media = manifest;
    ForwardMessagesPage& forwarding = page({keep(picture)});
    forwarding.choose(QStringLiteral("other"));
    failMedia = true;
    send();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(forwarding.error().has_value());
    // Destroying the window takes the page with it. The fixture holds the services too, so the
    // page can still ask for the discard on its way out.
    window.reset();
    // Exactly one discard is expected, with the id of the operation that failed.
    EXPECT_EQ(discarded, QStringList{sent[0].clientId});
}

TEST_F(ForwardTest, GroupsFollowTheContactsAndACopyGoesToTheChosenGroup)
{
    std::vector<ForwardGroup> groups{{QStringLiteral("g1"), QStringLiteral("Hiking club")}};
    // Captured by reference, so each call gives the list as it stands and the test can add or
    // remove groups under an open page.
    services->groups = [&groups] { return groups; };
    std::vector<std::pair<QString, QString>> toGroups;
    // Group copies are logged apart from sent, so the test can tell which of the two routes a copy
    // took.
    services->sendGroupText = [&](QString groupId, std::shared_ptr<TextSendOperation> operation) -> QCoro::Task<ChatMessage> {
        toGroups.emplace_back(groupId, operation->body);
        co_return ChatMessage(operation->clientMessageId, QStringLiteral("group:") + groupId, true, operation->body, start,
                              QStringLiteral("sent"), false);
    };
    ChatMessage source = message(QStringLiteral("a"), false, 1);
    source.setBody(QStringLiteral("meet at the bridge"));
    ForwardMessagesPage& forwarding = page({keep(source)});
    // Lists the targets on offer by object name and skips hidden rows. The prefix forward-target-
    // has 15 characters, so cutting them off leaves peer or group:g1.
    const auto rowNames = [&] {
        QStringList names;
        for (QAbstractButton* row : forwarding.findChildren<QAbstractButton*>())
            if (row->objectName().startsWith(QLatin1String("forward-target-")) && !row->isHidden())
                names << row->objectName().mid(15);
        return names;
    };
    EXPECT_EQ(rowNames(), (QStringList{QStringLiteral("peer"), QStringLiteral("other"), QStringLiteral("group:g1")}));
    // A contact reads by its display name, as in the conversation list.
    EXPECT_EQ(forwarding.findChild<QAbstractButton*>(QStringLiteral("forward-target-other"))->accessibleName(),
              QStringLiteral("Sami Okafor"));

    // A group that becomes active later is offered once the groups announce their change.
    groups.push_back({QStringLiteral("g2"), QStringLiteral("Book circle")});
    // Changing the vector alone tells the page nothing. This notification makes it ask for the
    // groups again, and two contacts and two groups give four rows.
    state->notifyFeatureChange(StateSlice::hints);
    settle();
    EXPECT_EQ(rowNames().size(), 4);
    EXPECT_TRUE(rowNames().contains(QStringLiteral("group:g2")));

    // A target group gone before the run: nothing starts.
    forwarding.choose(QStringLiteral("group:g2"));
    // Removed after the choice and without a notification, so the page has to look the group up
    // again when the run starts.
    groups.pop_back();
    send();
    EXPECT_TRUE(toGroups.empty());
    // No operation was made, so the target is still open and g1 can be chosen next. In the retry
    // test an existing operation holds the target.
    EXPECT_FALSE(forwarding.targetFixed());

    forwarding.choose(QStringLiteral("group:g1"));
    send();
    ASSERT_EQ(toGroups.size(), 1u);
    EXPECT_EQ(toGroups[0], std::make_pair(QStringLiteral("g1"), QStringLiteral("meet at the bridge")));
    EXPECT_TRUE(sent.empty());
    EXPECT_NE(navigator->currentPage(), static_cast<QWidget*>(&forwarding));
}

} // namespace
} // namespace kavo::test

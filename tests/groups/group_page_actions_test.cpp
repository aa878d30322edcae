// The group page's actions: sending within the group budget, replies, the actions each row offers, the
// deletion of a selection from this device, the recall for every member, an archived group's page, and the
// notices of refused sends.
#include "tests/groups/group_page_fixture.h"

#include "base/api_exception.h"
#include "conversation/chat_composer.h"
#include "conversation/chat_selection_bar.h"
#include "conversation/message_bubble.h"
#include "conversation/reply_preview.h"
#include "messaging/outbox_entry.h"
#include "verad/verad_buttons.h"
#include "verad/verad_overlay_host.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace kavo::test {
namespace {

// Plays a user's steps on an open group page and checks them in the outbox, in the window of
// stored messages and on the fake routes. A send first shows as a pending row and becomes a stored
// message once the server has accepted it, so tests wait for the queue to empty before they look
// for the stored one. rows() has the pending rows after the stored ones, while the conversation's
// window holds stored messages alone. `deleted` collects the ids removed from the local store.
class GroupChatActions : public GroupPageTest {
protected:
    // Clicks one of the two buttons of the topmost dialog, then runs the queued work and moves the
    // time on by 400, so that the caller sees the page after the answer has taken effect.
    void answer(bool confirm)
    {
        VeradOverlayHost* host = VeradOverlayHost::find(window.get());
        VeradOverlay* open = host ? host->topModal() : nullptr;
        ASSERT_NE(open, nullptr);
        QTest::mouseClick(open->findChild<QPushButton*>(confirm ? QStringLiteral("verad-dialog-confirm")
                                                                : QStringLiteral("verad-dialog-cancel")),
                          Qt::LeftButton);
        settle();
        advance(400);
    }

    // Counts failed sends too, since a failed entry stays until it is retried or deleted. Zero
    // therefore means that each send was accepted or dropped.
    int queued() { return int(outbox->entriesFor(QStringLiteral("group:g1")).size()); }
};

TEST_F(GroupChatActions, BlankTextSendsNothingAndTextOverTheBudgetShowsTheNoticeOncePerFourSeconds)
{
    listGroup(threeMembers());
    auto& shown = open();
    // Spaces and line breaks are trimmed away, so nothing is left to send. That is no error, hence
    // no notice.
    shown.composer()->field()->setProgramText(QStringLiteral("  \n \n  "));
    shown.send();
    EXPECT_EQ(queued(), 0);
    EXPECT_TRUE(shown.face<GroupConversation>().notices().isEmpty());

    // Control characters take six bytes each as a JSON string: over the budget in a short text.
    const QString tooLong = QString(3000, QChar(0x01)) + u'x';
    // The text has 3001 characters but takes 3000 times 6 plus 1, or 18001 bytes, as a JSON
    // string. The ASSERT makes sure that the refusals below are due to the budget.
    ASSERT_FALSE(chatTextFits(tooLong, true));
    shown.composer()->field()->setPlainText(tooLong);
    shown.send();
    shown.send();
    EXPECT_EQ(queued(), 0);
    EXPECT_EQ(shown.face<GroupConversation>().notices().size(), 1);
    EXPECT_EQ(shown.face<GroupConversation>().notices().front(), QStringLiteral("This message is at the length limit. Send it in parts."));
    // Exactly four seconds on the test's clock are enough for the next refusal to be shown again.
    advance(4000);
    shown.send();
    EXPECT_EQ(shown.face<GroupConversation>().notices().size(), 2);
    // Three sends were refused but only two notices shown, and the warning haptic goes with the
    // notice and not with the attempt.
    EXPECT_EQ(std::count(haptics.begin(), haptics.end(), HapticKind::warning), 2);
    // A refused text stays in the composer, so that the user can divide it and loses nothing.
    EXPECT_EQ(shown.composer()->field()->text(), tooLong);
}

TEST_F(GroupChatActions, ASendEmptiesTheComposerAndTakesTheReplyAlongIntoThePendingRow)
{
    listGroup(threeMembers());
    store(groupMessage(QStringLiteral("m1"), QStringLiteral("b"), 1, QStringLiteral("dinner?")));
    auto& shown = open();
    // The inner window() is the list of stored records, whose back() is the newest. Here that is
    // m1, the only one.
    shown.startReply(*shown.face<GroupConversation>().window().window()->back());
    // The target is the short id m1, without the ":a" that ends the stored message's own id.
    ASSERT_EQ(shown.replyTarget(), QStringLiteral("m1"));
    ASSERT_NE(shown.replyBar(), nullptr);
    shown.composer()->field()->setProgramText(QStringLiteral("  yes  "));
    shown.send();
    // The composer and the reply are cleared by the send itself, before any wait. The pending row
    // already holds both by then.
    EXPECT_TRUE(shown.composer()->field()->text().isEmpty());
    EXPECT_FALSE(shown.replyTarget().has_value());
    const store::MessageRecord pending = shown.rows().back();
    // The "pending-" prefix marks a row that comes from the outbox and is not in the store yet.
    ASSERT_TRUE(pending->id.startsWith(QLatin1String("pending-")));
    const GroupMessageForms forms = groupMessageForms(*pending);
    EXPECT_EQ(forms.display.body(), QStringLiteral("yes"));
    EXPECT_EQ(forms.display.replyToId(), QStringLiteral("m1"));
    // The record is in rows() at once, but its widget is there only after the queued work has run.
    settle();
    QWidget* row = shown.transcript()->rowWidget(pending->id);
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row->findChild<ReplyPreview*>(), nullptr);
    waitFor([&] { return queued() == 0; });
    // The reply has to survive the change from the pending row to the stored message, or the quote
    // would vanish once the send is done.
    EXPECT_EQ(groupMessageForms(storedGroupMessages().back()).display.replyToId(), QStringLiteral("m1"));
}

TEST_F(GroupChatActions, ASendFromADetachedWindowReturnsToTheNewest)
{
    listGroup(threeMembers());
    storeMessages(200);
    auto& shown = open();
    // This moves the window to the oldest messages. A newer cursor then says that there are later
    // messages which the window does not hold.
    runSync(shown.historyMoves().loadFirstHistory());
    settle();
    ASSERT_TRUE(shown.history().newerCursor().has_value());
    shown.composer()->field()->setProgramText(QStringLiteral("back to now"));
    shown.send();
    settle();
    EXPECT_FALSE(shown.history().newerCursor().has_value());
    // The newest 80 stored, followed at most by the send itself when it already landed.
    const QStringList ids = windowIds();
    const qsizetype newest = ids.indexOf(QStringLiteral("m0199:a"));
    // The 200 messages run from m0000 to m0199, so the newest 80 start at m0120 and m0199 has
    // index 79.
    EXPECT_EQ(newest, 79);
    // One more row is allowed for the message just sent. A larger number would mean that rows from
    // the old place were kept.
    EXPECT_LE(ids.size(), 81);
}

TEST_F(GroupChatActions, RowsOfferWhatTheirStateAllows)
{
    listGroup(threeMembers());
    store(groupMessage(QStringLiteral("m1"), QStringLiteral("b"), 1));
    store(groupMessage(QStringLiteral("m2"), QStringLiteral("a"), 2));
    auto& shown = open();
    routes.refuseNext(409, "Recipient key is not current");
    shown.composer()->field()->setProgramText(QStringLiteral("will fail"));
    shown.send();
    // Taken without any wait, while the request is still under way, because the refusal soon turns
    // the row into a failed one.
    const store::MessageRecord sending = shown.rows().back();
    ASSERT_EQ(sending->status, QStringLiteral("sending"));
    const auto sendingActions = shown.face<GroupConversation>().thread().actionsFor(*sending, shown.face<GroupConversation>().window().formsOf(sending));
    EXPECT_FALSE(sendingActions.select);
    EXPECT_FALSE(sendingActions.remove);
    EXPECT_FALSE(sendingActions.reply);
    EXPECT_FALSE(sendingActions.recall);
    waitFor([&] { return !outbox->entriesFor(QStringLiteral("group:g1")).empty() && outbox->entriesFor(QStringLiteral("group:g1")).front()->failed; });
    settle();
    // The row is fetched again, because the actions are to be read from the failed state and not
    // from the record taken while it was sending.
    const store::MessageRecord failed = shown.rows().back();
    const auto failedActions = shown.face<GroupConversation>().thread().actionsFor(*failed, shown.face<GroupConversation>().window().formsOf(failed));
    EXPECT_TRUE(failedActions.retry);
    EXPECT_TRUE(failedActions.remove);
    // The server refused the message, so there are no copies with other members to withdraw.
    EXPECT_FALSE(failedActions.recall);
    EXPECT_FALSE(failedActions.forward);

    // The failed send is not in this window, as it was never stored. back() is therefore m2, the
    // newest stored message, which a sent.
    const auto own = shown.face<GroupConversation>().thread().actionsFor(*shown.face<GroupConversation>().window().window()->back(), shown.face<GroupConversation>().window().formsOf(shown.face<GroupConversation>().window().window()->back()));
    EXPECT_TRUE(own.recall);
    EXPECT_TRUE(own.reply);
    EXPECT_FALSE(own.retry);
    // front() is m1 from b, and only one's own messages can be recalled.
    EXPECT_FALSE(shown.face<GroupConversation>().thread().actionsFor(*shown.face<GroupConversation>().window().window()->front(), shown.face<GroupConversation>().window().formsOf(shown.face<GroupConversation>().window().window()->front())).recall);

    // Deleting the failed row drops the queued send; nothing of the store goes.
    fireAndForget(shown.views().selectionActions.remove({failed}), "test");
    // The removal waits for the dialog's answer, which is given on the next line. Running it to
    // its end in one go would wait for an answer that cannot come.
    settle();
    answer(true);
    EXPECT_EQ(queued(), 0);
    EXPECT_TRUE(deleted.isEmpty());
}

TEST_F(GroupChatActions, AFailedMessageOffersRetryAndDeleteInItsBubble)
{
    listGroup(threeMembers());
    auto& shown = open();
    routes.refuseNext(409, "Recipient key is not current");
    shown.composer()->field()->setProgramText(QStringLiteral("will fail"));
    shown.send();
    waitFor([&] { return !outbox->entriesFor(QStringLiteral("group:g1")).empty() && outbox->entriesFor(QStringLiteral("group:g1")).front()->failed; });
    settle();
    const store::MessageRecord failed = shown.rows().back();
    MessageBubble* bubble = nullptr;
    // The bubble is found by its status, since the id of a pending row is made up at the time of
    // the send.
    for (MessageBubble* candidate : shown.findChildren<MessageBubble*>())
        if (candidate->inputs().message.status == QLatin1String("failed")) bubble = candidate;
    ASSERT_NE(bubble, nullptr);
    // A callback must be set for the button to have something to do. Deletion is offered through
    // the bubble's menu instead.
    EXPECT_TRUE(bubble->inputs().onRetry);
    EXPECT_NE(bubble->retryButton(), nullptr);
    QStringList labels;
    for (const VeradMenuAction& action : messageMenuActions(*state_, bubble->inputs())) labels << action.id;
    EXPECT_TRUE(labels.contains(QStringLiteral("delete"))) << labels.join(u',').toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("copy"))) << labels.join(u',').toStdString();
    EXPECT_EQ(failed->status, QStringLiteral("failed"));
}

TEST_F(GroupChatActions, DeletingTheSelectionAsksAndDeletesOnlyThisDevicesCopies)
{
    listGroup(threeMembers());
    storeMessages(4);
    auto& shown = open();
    // Indexes 1 and 2 of the four are m0001 and m0002, two rows from the middle, so a deletion
    // that hit the wrong rows would show in the ids below.
    shown.selectMessage(*(*shown.face<GroupConversation>().window().window())[1]);
    shown.selectMessage(*(*shown.face<GroupConversation>().window().window())[2]);
    ASSERT_NE(shown.selectionBar(), nullptr);
    // The selection bar takes the composer's place for as long as rows are selected.
    EXPECT_FALSE(shown.composer()->isVisibleTo(&shown));
    fireAndForget(shown.views().selectionActions.remove(shown.selection().rows()), "test");
    settle();
    // Cancelling must keep both the selection and the messages, and the second round below goes on
    // from that same selection.
    answer(false);
    EXPECT_EQ(shown.selection().size(), 2);
    EXPECT_EQ(shown.face<GroupConversation>().window().window()->size(), 4u);
    fireAndForget(shown.views().selectionActions.remove(shown.selection().rows()), "test");
    settle();
    answer(true);
    // The selection ends first; the window follows once the reload after the deletion has answered.
    waitFor([&] { return shown.selection().isEmpty() && shown.face<GroupConversation>().window().window()->size() == 2u; });
    EXPECT_EQ(deleted, (QStringList{QStringLiteral("m0001:a"), QStringLiteral("m0002:a")}));
    // Nothing was recalled on the server, so the other members keep their copies.
    EXPECT_EQ(routes.recalled().size(), 0);
}

TEST_F(GroupChatActions, SelectingTakesTheKeyboardToTheTranscriptWhereEscEndsTheSelection)
{
    listGroup(threeMembers());
    storeMessages(3);
    auto& shown = open();
    shown.selectMessage(*shown.face<GroupConversation>().window().window()->front());
    ASSERT_EQ(shown.selection().size(), 1);
    // The key event below is sent straight to the transcript and would arrive even without focus.
    // A user's Esc arrives only if selecting has moved the focus there.
    EXPECT_TRUE(shown.transcript()->hasFocus());
    QTest::keyClick(shown.transcript(), Qt::Key_Escape);
    settle();
    EXPECT_TRUE(shown.selection().isEmpty());
    EXPECT_TRUE(shown.composer()->isVisibleTo(&shown));
}

TEST_F(GroupChatActions, ForwardGoesWhenASelectedRowCannotBeForwarded)
{
    listGroup(threeMembers());
    storeMessages(2);
    auto& shown = open();
    shown.selectMessage(*shown.face<GroupConversation>().window().window()->front());
    EXPECT_TRUE(shown.selection().canForward());
    ASSERT_NE(shown.selectionBar(), nullptr);
    EXPECT_TRUE(shown.selectionBar()->forwardButton()->isEnabled());
    // Ends this selection, so that the later count of two covers only the rows picked after it.
    shown.clearSelection();
    // A sending row cannot be selected at all; once failed it can, and it cannot be forwarded.
    routes.refuseNext(409, "Recipient key is not current");
    shown.composer()->field()->setProgramText(QStringLiteral("x"));
    shown.send();
    shown.selectMessage(*shown.rows().back());
    EXPECT_TRUE(shown.selection().isEmpty());
    waitFor([&] {
        const auto entries = outbox->entriesFor(QStringLiteral("group:g1"));
        return !entries.empty() && entries.front()->failed;
    });
    settle();
    shown.selectMessage(*shown.face<GroupConversation>().window().window()->front());
    shown.selectMessage(*shown.rows().back());
    ASSERT_EQ(shown.selection().size(), 2);
    // The first row could be forwarded by itself, as shown above. One row that cannot be forwarded
    // takes the action from the whole selection.
    EXPECT_FALSE(shown.selection().canForward());
    EXPECT_FALSE(shown.selectionBar()->forwardButton()->isEnabled());
}

TEST_F(GroupChatActions, AnArchivedGroupsMemberMaySelectDeleteCopyAndForwardButNotReplyRecallOrSend)
{
    server::GroupRoutes::Group group = threeMembers();
    listGroup(group);
    storeMessages(3);
    // The copy must be taken before the refresh, after which the list no longer has the group. Its
    // status is set by hand, and open() is then given this copy.
    ChatGroup archived = *groups->slice().find(QStringLiteral("g1"));
    archived.status = QStringLiteral("archived");
    // The list keeps no archived group; the page keeps the group it was opened with.
    routes.group(QStringLiteral("g1")).archived = true;
    runSync(groups->refreshGroups(true));
    auto& shown = open({480, 720}, false, false, archived);
    EXPECT_EQ(shown.views().bottom.readOnlyNotice()->text(), QStringLiteral("History (read-only)"));
    ASSERT_FALSE(shown.face<GroupConversation>().thread().joined());
    // The composer may be missing or merely hidden, and both are accepted.
    EXPECT_FALSE(shown.composer() && shown.composer()->isVisibleTo(&shown));
    ASSERT_TRUE(shown.views().bottom.readOnlyNotice()->isVisibleTo(&shown));
    const auto own = shown.face<GroupConversation>().thread().actionsFor(*shown.face<GroupConversation>().window().window()->front(), shown.face<GroupConversation>().window().formsOf(shown.face<GroupConversation>().window().window()->front()));
    // Selecting, deleting and forwarding need only the message on this device. Replying and
    // recalling would need the group itself to take part.
    EXPECT_TRUE(own.select);
    EXPECT_TRUE(own.remove);
    EXPECT_TRUE(own.forward);
    EXPECT_FALSE(own.reply);
    EXPECT_FALSE(own.recall);
    // Calls the page directly, past the actions a row offers, to show that the page itself turns
    // the reply down.
    shown.startReply(*shown.face<GroupConversation>().window().window()->back());
    EXPECT_FALSE(shown.replyTarget().has_value());
    shown.send();
    EXPECT_EQ(queued(), 0);
    shown.selectMessage(*shown.face<GroupConversation>().window().window()->front());
    EXPECT_EQ(shown.selection().size(), 1);
}

TEST_F(GroupChatActions, ARecallWithdrawsEveryCopyThenDeletesTheLocalOne)
{
    listGroup(threeMembers());
    auto& shown = open();
    shown.composer()->field()->setProgramText(QStringLiteral("oops"));
    shown.send();
    // Until the queue is empty the row is only pending, and the window has no stored message to
    // recall.
    waitFor([&] { return queued() == 0; });
    settle();
    const store::MessageRecord sent = shown.face<GroupConversation>().window().window()->back();
    ASSERT_TRUE(sent->fromMe);
    runSync(shown.face<GroupConversation>().recall(*sent));
    // The window follows the deletion through a reload, which may finish after the recall itself
    // has returned.
    waitFor([&] { return shown.face<GroupConversation>().window().window()->empty(); });
    ASSERT_EQ(routes.recalled().size(), 1);
    EXPECT_EQ(routes.recalled().front(), sent->id);
    // The withdrawal and the local deletion both use the same id, and nothing else was deleted.
    EXPECT_EQ(deleted, QStringList{sent->id});
    EXPECT_TRUE(shown.face<GroupConversation>().window().window()->empty());

    // A refusal leaves the copy and says why.
    start = clock.now();
    // This message is put into the local store alone. The server never took it, so it refuses the
    // recall.
    store(groupMessage(QStringLiteral("never"), QStringLiteral("a"), 9));
    // The store was filled without the page's knowledge, and notify makes the page look again.
    notify();
    settle();
    ASSERT_EQ(shown.face<GroupConversation>().window().window()->size(), 1u);
    runSync(shown.face<GroupConversation>().recall(*shown.face<GroupConversation>().window().window()->back()));
    // Deleting the copy after a refusal would hide a message from its sender while others might
    // still have it.
    EXPECT_EQ(shown.face<GroupConversation>().window().window()->size(), 1u);
    EXPECT_FALSE(shown.face<GroupConversation>().notices().isEmpty());
}

TEST_F(GroupChatActions, OnlyTheEightRefusalsAUserCanActOnAreNoticed)
{
    listGroup(threeMembers());
    auto& shown = open();
    struct Case {
        const char* text;
        // How the outbox classed the failure counts as well as the text.
        OutboxFailure failure;
        bool noticed;
    };
    // The image text appears twice, noticed when refused but not when held, so the text alone does
    // not decide. "Group revision changed" stays silent although it was refused, while
    // peer_update_required is noticed even as a network failure.
    const Case cases[] = {
        {"Receiver must update to support documents", OutboxFailure::refused, true},
        {"Voice messages require an updated recipient and server", OutboxFailure::refused, true},
        {"Encrypted image is too large", OutboxFailure::refused, true},
        {"Encrypted video is too large", OutboxFailure::refused, true},
        {"Encrypted document is too large", OutboxFailure::refused, true},
        {"Video is longer than 60 seconds", OutboxFailure::refused, true},
        {"Encrypted media storage limit reached", OutboxFailure::refused, true},
        {"peer_update_required", OutboxFailure::network, true},
        {"Encrypted image is too large", OutboxFailure::held, false},
        {"Group revision changed", OutboxFailure::refused, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Notices pile up over the loop, so each case looks at the difference and not at the
        // total.
        const qsizetype before = shown.face<GroupConversation>().notices().size();
        // No entry with this id is queued. Sending out the outbox's own event brings about each
        // failure without a real send.
        OutboxEvent event{QStringLiteral("pending-x"), QStringLiteral("group:g1"),
                          OutboxFailed{std::make_exception_ptr(ApiException(c.text)), c.failure}};
        emit outbox->outboxEvent(event);
        EXPECT_EQ(shown.face<GroupConversation>().notices().size() - before, c.noticed ? 1 : 0);
    }
    // Another conversation's failure is not this page's.
    const qsizetype before = shown.face<GroupConversation>().notices().size();
    // The same text and failure were noticed above for g1, so only the other conversation can
    // explain the silence here.
    emit outbox->outboxEvent(OutboxEvent{QStringLiteral("pending-y"), QStringLiteral("peer"),
                                         OutboxFailed{std::make_exception_ptr(ApiException("Encrypted image is too large")),
                                                      OutboxFailure::refused}});
    EXPECT_EQ(shown.face<GroupConversation>().notices().size(), before);
}

} // namespace
} // namespace kavo::test

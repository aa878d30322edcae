// The conversation page's actions on messages: selection mode with its bar, tiles and keys, deleting a
// selection (failed sends from the outbox, the rest from this device only, a lock turning the yes into a
// no), the edit dialog within both limits, the recall that can no longer happen, the reply bar, and the
// pinned bar with pinning, unpinning and the jump.
#include "base/api_exception.h"
#include "base/async.h"
#include "conversation/chat_composer.h"
#include "conversation/chat_selection_bar.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/conversation_pin_panel.h"
#include "conversation/reply_preview.h"
#include "conversation/verad_conversation.h"
#include "conversation/verad_message_row.h"
#include "conversation/verad_pinned_bar.h"
#include "messaging/send_gate.h"
#include "messaging/send_operations.h"
#include "tests/conversation/chat_screen_fixture.h"
#include "verad/verad_animation_scope.h"
#include "verad/verad_buttons.h"
#include "verad/verad_motion.h"
#include "texts/local_text.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_theme_scope.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace kavo::test {
namespace {

// Drives a whole conversation page with clicks, keys and direct calls, and checks both what the
// page shows and what it asked of its services. The fixture replaces those services with lambdas
// that record each request and, for deletes and recalls, change the fake history. A test stores
// messages, opens the page, acts, and settles before it looks, because the page updates through
// events and frames. Actions that ask a question stay suspended until the dialog is answered.
QStringList idsOfVisible(const ConversationPage& screen)
{
    QStringList ids;
    for (const store::MessageRecord& message : screen.rows()) ids << message->id;
    return ids;
}

class ChatActions : public ChatScreenTest {
protected:
    ChatActions()
    {
        // An outbox whose sends the relay refuses, so a queued text ends as a failed row.
        OutboxServices outboxServices;
        // A copy for the lambda, so the folder path does not depend on the constructor's scope.
        const QString root = folder.path();
        outboxServices.supportFolder = [root] { return root; };
        outboxServices.gate = std::make_shared<SendGate>(*state);
        outboxServices.sendText = [](Contact, std::shared_ptr<TextSendOperation>) -> QCoro::Task<ChatMessage> {
            throw ApiException("Message is blocked", 403);
            // Unreachable, but it turns the lambda into a coroutine, so the refusal arrives when
            // the send is awaited.
            co_return ChatMessage(QString(), QString(), true, QString(), Timestamp(), QString(), false);
        };
        outbox = std::make_unique<ChatOutbox>(*state, std::move(outboxServices));
        // Set in the constructor so that the outbox is in place before a test opens the page.
        services_->outbox = outbox.get();
        // Records the request and also removes the messages from the fake history, so a later
        // reload does not bring them back.
        services_->deleteLocalMessages = [this](QStringList ids) -> QCoro::Task<void> {
            deleted << ids;
            history.remove(ids);
            co_return;
        };
        // Returns the changed copy and leaves the fake history as it was: the new text reaches the
        // rows only if the page takes over the returned message. The text is recorded before the
        // failure, so a refused edit counts in edits too.
        services_->editTextMessage = [this](ChatMessage message, QString text) -> QCoro::Task<ChatMessage> {
            edits << text;
            if (editFails) throw std::runtime_error("Message cannot be edited");
            message.setBody(text);
            message.editedAt = clock.now();
            co_return message;
        };
        services_->recallMessage = [this](ChatMessage message) -> QCoro::Task<void> {
            recalls << message.id;
            history.remove({message.id});
            co_return;
        };
        services_->conversationPin = [this](const QString& peerId) -> std::optional<QString> {
            const auto found = pins.find(peerId);
            return found == pins.end() ? std::nullopt : std::optional<QString>(found->second);
        };
        // An empty message id means unpin. The request is recorded before a failure is thrown, so
        // pinChanges holds attempts, while pins holds what succeeded.
        services_->setConversationPin = [this](QString peerId, std::optional<QString> messageId) -> QCoro::Task<void> {
            pinChanges.push_back(messageId);
            if (pinFails) throw std::runtime_error("Conflicting shared pin revision");
            if (messageId) pins[peerId] = *messageId;
            else pins.erase(peerId);
            co_return;
        };
    }

    // For actions that finish without an answer from the user. One that opens a dialog is started
    // with fireAndForget, then settled, then completed through answer.
    void run(QCoro::Task<void> task)
    {
        fireAndForget(std::move(task), "the test's action");
        settle();
    }

    // Null when the row is not built and also outside selection mode, when rows have no tile.
    // Tests ask again after a change rather than keep a pointer to a tile that may have been
    // replaced.
    MessageSelectionTile* tileOf(const QString& key)
    {
        QWidget* row = screen->transcript()->rowWidget(key);
        return row ? row->findChild<MessageSelectionTile*>() : nullptr;
    }

    VeradOverlay* dialog() const
    {
        VeradOverlayHost* host = VeradOverlayHost::find(window.get());
        return host ? host->topModal() : nullptr;
    }

    // Presses yes or no and waits until the dialog is gone, with 400 ms for its closing. A missing
    // dialog ends this helper alone, not the test that called it, because the assertion returns
    // from the current function.
    void answer(bool confirm)
    {
        VeradOverlay* open = dialog();
        ASSERT_NE(open, nullptr);
        QTest::mouseClick(open->findChild<QPushButton*>(confirm ? QStringLiteral("verad-dialog-confirm")
                                                                : QStringLiteral("verad-dialog-cancel")),
                          Qt::LeftButton);
        settle();
        advance(400);
        settle();
    }

    QString snackText() const
    {
        auto* snack = window->findChild<QWidget*>(QStringLiteral("verad-snack-bar"));
        if (!snack) return {};
        // Joins the text of every label in the bar, so comparing it with one sentence also proves
        // that no other label carries text.
        QStringList texts;
        for (const QLabel* label : snack->findChildren<QLabel*>()) texts << label->text();
        return texts.join(QLatin1Char(' '));
    }

    // Gives a copy of the stored message. An unknown id does not fail: it yields an empty received
    // message from the peer, so a misspelt id shows up only in later checks.
    ChatMessage stored(const QString& messageId) const
    {
        for (const store::MessageRecord& message : history.stored)
            if (message->id == messageId) return *message;
        return ChatMessage(messageId, QStringLiteral("peer"), false, QString(), start, QStringLiteral("received"), false);
    }

    QStringList deleted;
    QStringList edits;
    // Read at each call, so a test can let the first edits through and refuse a later one on the
    // same page.
    bool editFails = false;
    QStringList recalls;
    std::map<QString, QString> pins;
    std::vector<std::optional<QString>> pinChanges;
    bool pinFails = false;
};

TEST_F(ChatActions, SelectionSwapsTheComposerForTheBarAndItsTilesToggleByTapSpaceAndEsc)
{
    storeMessages(5);
    ConversationPage& chat = open();
    for (const char* id : {"m001", "m002", "m003"}) chat.selectMessage(stored(QString::fromLatin1(id)));
    settle();
    ASSERT_NE(chat.selectionBar(), nullptr);
    EXPECT_TRUE(chat.selectionBar()->isVisible());
    EXPECT_FALSE(chat.composer()->isVisible());
    EXPECT_EQ(chat.selectionBar()->countLabel()->text(), QStringLiteral("3 selected"));
    EXPECT_TRUE(chat.selectionBar()->deleteButton()->isEnabled());
    EXPECT_FALSE(chat.selectionBar()->forwardButton()->isEnabled());

    MessageSelectionTile* selected = tileOf(QStringLiteral("m002"));
    // In selection mode the rows that are not selected have tiles as well, or there would be
    // nothing to click to add them.
    MessageSelectionTile* other = tileOf(QStringLiteral("m004"));
    ASSERT_NE(selected, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(selected->selected());
    EXPECT_FALSE(other->selected());
    QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(selected);
    ASSERT_NE(announced, nullptr);
    EXPECT_EQ(announced->role(), QAccessible::Button);
    // A screen reader has to hear a button that can be checked and is checked, since the mark is
    // otherwise visible only.
    EXPECT_TRUE(announced->state().checkable);
    EXPECT_TRUE(announced->state().checked);

    QTest::mouseClick(other, Qt::LeftButton);
    settle();
    EXPECT_TRUE(chat.selection().contains(QStringLiteral("m004")));
    // Space toggles the focused row.
    tileOf(QStringLiteral("m001"))->setFocus();
    QTest::keyClick(tileOf(QStringLiteral("m001")), Qt::Key_Space);
    settle();
    EXPECT_FALSE(chat.selection().contains(QStringLiteral("m001")));
    // Still three: m004 was added by the click and m001 removed by the key.
    EXPECT_EQ(chat.selectionBar()->countLabel()->text(), QStringLiteral("3 selected"));
    // Esc ends selection mode and leaves the page where it is.
    QTest::keyClick(tileOf(QStringLiteral("m002")), Qt::Key_Escape);
    settle();
    EXPECT_TRUE(chat.selection().isEmpty());
    EXPECT_EQ(chat.selectionBar(), nullptr);
    EXPECT_TRUE(chat.composer()->isVisible());
    EXPECT_EQ(navigator->currentPage(), &chat);
    // Leaving selection mode takes the tiles away and not just their marks.
    EXPECT_EQ(tileOf(QStringLiteral("m002")), nullptr);
}

// The bar stays while the selection lasts; a change of its count or its actions fades the state before
// out over the new one in 200 ms on the clock (the short fade while motion is reduced).
TEST_F(ChatActions, TheSelectionBarFadesItsPreviousStateOutOverTwoHundredMilliseconds)
{
    storeMessages(5);
    ConversationPage& chat = open();
    chat.selectMessage(stored(QStringLiteral("m001")));
    settle();
    // Kept to prove below that a change updates this very bar; a new one would have no earlier
    // state to fade from.
    ChatSelectionBar* bar = chat.selectionBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->previousOpacity(), 0) << "a bar that just came has nothing to fade";
    EXPECT_EQ(bar->stateMotion(), (VeradMotionSpec{std::chrono::milliseconds(200), VeradCurve::standard, false}));

    chat.selectMessage(stored(QStringLiteral("m002")));
    settle();
    ASSERT_EQ(chat.selectionBar(), bar) << "the same bar shows the change";
    EXPECT_EQ(bar->countLabel()->text(), QStringLiteral("2 selected"));
    EXPECT_EQ(bar->accessibleName(), QStringLiteral("2 selected"));
    auto* previous = bar->findChild<QWidget*>(QStringLiteral("chat-selection-previous"));
    ASSERT_NE(previous, nullptr);
    EXPECT_TRUE(previous->isVisible());
    // The fading picture lies over the live buttons, so clicks have to pass through it.
    EXPECT_TRUE(previous->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_GT(bar->previousOpacity(), 0.9);
    advance(100);
    settle();
    EXPECT_GT(bar->previousOpacity(), 0.0);
    EXPECT_LT(bar->previousOpacity(), 0.5) << "the standard curve is past its middle at half the time";
    // Together with the first 100 ms this makes 210, just past the 200 the fade lasts.
    advance(110);
    settle();
    EXPECT_EQ(bar->previousOpacity(), 0);
    EXPECT_FALSE(previous->isVisible());

    // Deselecting one is a change too.
    chat.selectMessage(stored(QStringLiteral("m002")));
    settle();
    EXPECT_GT(bar->previousOpacity(), 0.9);
    advance(210);
    settle();

    auto* scope = new VeradAnimationPreferenceScope(window.get());
    scope->setSystemDisableAnimations(true);
    EXPECT_TRUE(bar->stateMotion().reduced);
    chat.selectMessage(stored(QStringLiteral("m003")));
    settle();
    EXPECT_GT(bar->previousOpacity(), 0.9);
    // At 125 ms the normal fade would still be running, so an opacity of 0 here shows that the
    // shorter one was used.
    advance(125);
    settle();
    EXPECT_EQ(bar->previousOpacity(), 0) << "reduced motion: the short fade";
}

// A row that opens a day: the selection marks the message, not the day's divider above it.
TEST_F(ChatActions, ASelectedRowIsMarkedBelowItsDayDivider)
{
    storeMessages(3);
    ConversationPage& chat = open();
    chat.selectMessage(stored(QStringLiteral("m000")));
    settle();
    MessageSelectionTile* tile = tileOf(QStringLiteral("m000"));
    ASSERT_NE(tile, nullptr);
    auto* row = dynamic_cast<VeradMessageRow*>(tile->row());
    ASSERT_NE(row, nullptr);
    const int divider = row->dividerHeight();
    // With no divider the comparisons below would have nothing to tell apart, so the test stops
    // here.
    ASSERT_GT(divider, 0) << "the oldest message opens its day";
    const QImage shot = tile->grab().toImage();
    const double ratio = shot.devicePixelRatio();
    // The grabbed image counts device pixels while the layout counts logical ones. At a ratio of
    // 2, x 44 is read from column 88.
    const auto at = [&](int x, int y) { return shot.pixel(int(x * ratio), int(y * ratio)); };
    const int x = 44; // past the check circle, beside the pill and the own bubble at the end
    // The reference colour is taken from just inside the message part; the divider has to differ
    // from it and the last lines have to equal it.
    const QRgb marked = at(x, divider + 2);
    EXPECT_NE(at(x, 4), marked) << "the divider is not marked";
    EXPECT_EQ(at(x, tile->height() - 2), marked) << "the message is, to its end";
    // The check circle stands beside the message, below the divider.
    const QRgb accent = VeradThemeScope::tokensOf(tile).accent;
    // Each channel may be off by up to 39, which leaves room for blended edges without accepting
    // the plain background.
    const auto isAccent = [accent](QRgb pixel) {
        return std::abs(qRed(pixel) - qRed(accent)) < 40 && std::abs(qGreen(pixel) - qGreen(accent)) < 40 &&
               std::abs(qBlue(pixel) - qBlue(accent)) < 40;
    };
    // The middle of the message part, moved up by 5 to miss the check mark. With a divider of 40
    // and a height of 100 the message's middle is 70 and the pixel read is at 65.
    EXPECT_TRUE(isAccent(at(15, (divider + tile->height()) / 2 - 5))) << "the filled circle, off its check";
    EXPECT_FALSE(isAccent(at(15, divider / 2 - 5))) << "nothing beside the divider";
}

TEST_F(ChatActions, ASendingRowIsNotSelectable)
{
    storeMessages(3);
    history.add(message(QStringLiteral("s1"), true, 10, QStringLiteral("sending")));
    ConversationPage& chat = open();
    chat.selectMessage(stored(QStringLiteral("s1")));
    EXPECT_TRUE(chat.selection().isEmpty());
    // The direct call was refused above; another row now starts selection mode so that the click
    // on the sending row's tile can be tried as well.
    chat.selectMessage(stored(QStringLiteral("m001")));
    settle();
    MessageSelectionTile* sending = tileOf(QStringLiteral("s1"));
    ASSERT_NE(sending, nullptr);
    QTest::mouseClick(sending, Qt::LeftButton);
    settle();
    EXPECT_EQ(chat.selection().ids(), QSet<QString>{QStringLiteral("m001")});
}

TEST_F(ChatActions, DeletingASelectionTakesFailedSendsFromTheOutboxAndTheRestFromThisDeviceOnly)
{
    storeMessages(3);
    // A send the relay refused: its row is the outbox's.
    auto operation = std::make_shared<TextSendOperation>(QStringLiteral("lost"), false);
    const auto entry = outbox->enqueueText(QStringLiteral("peer"), operation, peer);
    ASSERT_NE(entry, nullptr);
    ConversationPage& chat = open();
    // The failure is written by hand instead of waiting for the send. Plain field writes tell
    // nobody, so changed has to be emitted for the page to rebuild its row.
    entry->failed = true;
    entry->failure = OutboxFailure::refused;
    emit outbox->changed();
    settle();
    // The page builds a queued message's row id from this prefix and the operation's own id, and
    // that id leads a delete back to the outbox entry.
    const QString failedRow = QStringLiteral("pending-") + operation->clientMessageId;
    const auto row = std::find_if(chat.rows().begin(), chat.rows().end(),
                                  [&](const store::MessageRecord& message) { return message->id == failedRow; });
    ASSERT_NE(row, chat.rows().end());
    ASSERT_EQ((*row)->status, QStringLiteral("failed"));

    // The first star gives the shared record, the second the message. The iterator is not used
    // after this, since settling may rebuild the rows.
    chat.selectMessage(**row);
    chat.selectMessage(stored(QStringLiteral("m000")));
    chat.selectMessage(stored(QStringLiteral("m001")));
    settle();
    QTest::mouseClick(chat.selectionBar()->deleteButton(), Qt::LeftButton);
    settle();
    ASSERT_NE(dialog(), nullptr);
    answer(true);
    EXPECT_TRUE(outbox->entriesFor(QStringLiteral("peer")).empty());
    // The failed row's id must be absent: it was removed through the outbox and never belonged to
    // the stored messages.
    EXPECT_EQ(deleted, (QStringList{QStringLiteral("m000"), QStringLiteral("m001")}));
    // Nothing went to the contact: no recall, no change of theirs.
    EXPECT_TRUE(recalls.isEmpty());
    EXPECT_TRUE(chat.selection().isEmpty());
    EXPECT_EQ(idsOfVisible(chat), QStringList{QStringLiteral("m002")});
}

TEST_F(ChatActions, ALockWhileTheDeleteQuestionStandsCountsAsNo)
{
    storeMessages(3);
    ConversationPage& chat = open();
    chat.selectMessage(stored(QStringLiteral("m001")));
    settle();
    // Delete asks, in selection mode.
    QTest::keyClick(tileOf(QStringLiteral("m001")), Qt::Key_Delete);
    settle();
    ASSERT_NE(dialog(), nullptr);
    // Locked only after the question is open, so the page has to look at the lock again when the
    // answer comes; a check made before asking would let this delete through.
    state->lock().appLockEnabled = true;
    state->lock().unlocked = false;
    answer(true);
    EXPECT_TRUE(deleted.isEmpty());
    // The selection is kept, as it is after a real no, so the user can try again.
    EXPECT_EQ(chat.selection().size(), 1);
}

TEST_F(ChatActions, TheEditDialogKeepsBothLimitsAndTheSameTextSendsNothing)
{
    history.add(message(QStringLiteral("mine"), true, 10));
    ConversationPage& chat = open();
    const ChatMessage mine = stored(QStringLiteral("mine"));
    // A message past its time for edits would open no dialog, and everything below depends on one.
    ASSERT_TRUE(mine.canEdit(clock.now()));

    // The same text, after trimming.
    fireAndForget(chat.face<DirectConversation>().editMessage(mine), "the edit");
    settle();
    auto* field = dialog()->findChild<ChatComposerField*>(QStringLiteral("chat-edit-message-input"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), mine.body());
    field->moveCursor(QTextCursor::End);
    // Two trailing spaces change the field but not the trimmed text, so confirming must not reach
    // the edit service.
    QTest::keyClicks(field, QStringLiteral("  "));
    answer(true);
    EXPECT_TRUE(edits.isEmpty());

    // A paste past the edit's limit keeps the part that fits and shows the notice under the field.
    fireAndForget(chat.face<DirectConversation>().editMessage(mine), "the edit");
    settle();
    field = dialog()->findChild<ChatComposerField*>(QStringLiteral("chat-edit-message-input"));
    ASSERT_NE(field, nullptr);
    auto* notice = dialog()->findChild<QLabel*>(QStringLiteral("chat-edit-message-limit"));
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible());
    field->moveCursor(QTextCursor::End);
    // 4100 characters exceed the limit of 4000 on their own, so the paste is cut whatever the
    // length of the text before it. The cursor stands at the end, so the old body has to survive
    // at the front.
    QApplication::clipboard()->setText(QString(4100, QLatin1Char('x')));
    field->paste();
    settle();
    EXPECT_EQ(field->text().size(), 4000);
    EXPECT_TRUE(field->text().startsWith(mine.body()));
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), QStringLiteral("This message is at the length limit. Send it in parts."));
    answer(true);
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits.front().size(), 4000);
    const auto row = std::find_if(chat.rows().begin(), chat.rows().end(),
                                  [](const store::MessageRecord& message) { return message->id == QStringLiteral("mine"); });
    ASSERT_NE(row, chat.rows().end());
    EXPECT_EQ((*row)->body().size(), 4000);

    // A refused edit says so in a snack bar and leaves the row.
    editFails = true;
    fireAndForget(chat.face<DirectConversation>().editMessage(mine), "the edit");
    settle();
    field = dialog()->findChild<ChatComposerField*>(QStringLiteral("chat-edit-message-input"));
    ASSERT_NE(field, nullptr);
    // The text must really differ, or the page would drop the edit before the service could refuse
    // it.
    field->setProgramText(QStringLiteral("other words"));
    answer(true);
    EXPECT_EQ(snackText(), QStringLiteral("Could not edit this message"));
    // The row still has the 4000 characters of the edit that succeeded, so the refused text did
    // not replace them.
    EXPECT_EQ((*std::find_if(chat.rows().begin(), chat.rows().end(), [](const store::MessageRecord& m) {
                  return m->id == QStringLiteral("mine");
              }))->body().size(),
              4000);
}

TEST_F(ChatActions, ARecallThatCanNoLongerHappenIsReportedAsAFailure)
{
    // Sent 49 hours ago: its 48 hours passed while the menu stood.
    history.add(ChatMessage(QStringLiteral("old"), QStringLiteral("peer"), true, QStringLiteral("then"),
                            clock.now().plusMicros(-49LL * 3'600'000'000), QStringLiteral("sent"), false));
    history.add(message(QStringLiteral("new"), true, 10));
    ConversationPage& chat = open();
    // Emptied so that the list compared below holds the signals of this recall and none from
    // before.
    haptics.clear();
    run(chat.face<DirectConversation>().recallMessage(stored(QStringLiteral("old"))));
    EXPECT_TRUE(recalls.isEmpty());
    // The warning comes whichever way the recall ends; the second signal tells the outcome. The
    // service was never called, so the failure is the page's own finding.
    EXPECT_EQ(haptics, (std::vector<HapticKind>{HapticKind::warning, HapticKind::error}));
    EXPECT_EQ(snackText(), state->t().call(QStringLiteral("messageRecallFailed")));

    haptics.clear();
    run(chat.face<DirectConversation>().recallMessage(stored(QStringLiteral("new"))));
    EXPECT_EQ(recalls, QStringList{QStringLiteral("new")});
    EXPECT_EQ(haptics, (std::vector<HapticKind>{HapticKind::warning, HapticKind::success}));
    EXPECT_FALSE(idsOfVisible(chat).contains(QStringLiteral("new")));
}

TEST_F(ChatActions, TheReplyBarStandsAboveTheComposerUntilClosedAndHidesInSelectionMode)
{
    storeMessages(3);
    ConversationPage& chat = open();
    chat.startReply(stored(QStringLiteral("m001")));
    settle();
    ASSERT_NE(chat.replyBar(), nullptr);
    EXPECT_TRUE(chat.replyBar()->isVisible());
    // It quotes the message answered.
    EXPECT_TRUE(chat.replyBar()->isAvailable());
    EXPECT_TRUE(chat.composer()->field()->hasFocus());
    EXPECT_EQ(chat.replyTarget(), std::optional<QString>(QStringLiteral("m001")));
    EXPECT_EQ(chat.findChildren<ReplyPreview*>(QStringLiteral("chat-reply-bar")).size(), 1);

    chat.selectMessage(stored(QStringLiteral("m002")));
    settle();
    // Selection mode hides the bar but keeps the reply target, which is why clearing the selection
    // brings the bar back without another startReply.
    EXPECT_EQ(chat.replyBar(), nullptr);
    chat.clearSelection();
    settle();
    ASSERT_NE(chat.replyBar(), nullptr);

    // Searched for in the current bar, because the earlier one went away during selection mode.
    auto* close = chat.replyBar()->findChild<VeradRoundButton*>();
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    settle();
    EXPECT_FALSE(chat.replyTarget().has_value());
    EXPECT_EQ(chat.replyBar(), nullptr);

    // A message that cannot be answered sets nothing.
    history.add(message(QStringLiteral("f"), true, 20, QStringLiteral("failed")));
    // The message was added after the page had opened, so the page is told to read the history
    // again before the reply is tried.
    chat.requestLoad();
    settle();
    chat.startReply(stored(QStringLiteral("f")));
    EXPECT_FALSE(chat.replyTarget().has_value());
}

TEST_F(ChatActions, ThePinnedBarShowsThePinJumpsToItAndPinningThePinnedMessageUnpinsIt)
{
    // Enough messages that m010, near the oldest end, lies outside the part of the history loaded
    // at first.
    storeMessages(200);
    pins[QStringLiteral("peer")] = QStringLiteral("m010");
    ConversationPage& chat = open();
    ASSERT_NE(chat.face<DirectConversation>().pins().bar(), nullptr);
    EXPECT_EQ(chat.face<DirectConversation>().pins().bar()->label(), QStringLiteral("Pinned message"));
    // Loaded as a reference though far outside the window.
    EXPECT_EQ(chat.face<DirectConversation>().pins().bar()->text(), QStringLiteral("text m010"));
    EXPECT_TRUE(chat.face<DirectConversation>().pins().bar()->closeButton()->isVisible());
    EXPECT_EQ(chat.findChildren<VeradPinnedBar*>().size(), 1);

    QTest::mouseClick(chat.face<DirectConversation>().pins().bar(), Qt::LeftButton, {}, QPoint(40, 30));
    settle();
    EXPECT_EQ(chat.historyMoves().highlighted(), std::optional<QString>(QStringLiteral("m010")));
    EXPECT_TRUE(chat.transcript()->isBuilt(QStringLiteral("m010")));
    // A cursor towards newer messages means that the loaded part now surrounds the old message and
    // no longer reaches the newest end.
    EXPECT_TRUE(chat.history().newerCursor().has_value());

    run(chat.face<DirectConversation>().pins().setPinnedMessage(stored(QStringLiteral("m011"))));
    EXPECT_EQ(pinChanges.back(), std::optional<QString>(QStringLiteral("m011")));
    EXPECT_EQ(chat.face<DirectConversation>().pins().bar()->text(), QStringLiteral("text m011"));
    // Pinning the message that is already pinned works as a toggle: the request carries no id and
    // the bar goes.
    run(chat.face<DirectConversation>().pins().setPinnedMessage(stored(QStringLiteral("m011"))));
    EXPECT_EQ(pinChanges.back(), std::nullopt);
    EXPECT_EQ(chat.face<DirectConversation>().pins().bar(), nullptr);

    pinFails = true;
    run(chat.face<DirectConversation>().pins().setPinnedMessage(stored(QStringLiteral("m012"))));
    EXPECT_EQ(snackText(), QStringLiteral("Could not update the pin"));
    // Nothing was pinned before the failed attempt, so a bar here would show a pin the service had
    // refused.
    EXPECT_EQ(chat.face<DirectConversation>().pins().bar(), nullptr);
}

TEST_F(ChatActions, HidingASelectedReadOnceMessageTakesItOutOfTheSelection)
{
    storeMessages(3);
    // Stored records are shared and const, so the message is exchanged rather than changed. Index
    // 2 is m002, counting from m000.
    history.stored[2] = std::make_shared<const ChatMessage>(message(QStringLiteral("m002"), false, 2, QStringLiteral("received"), true));
    reads.deadlines[QStringLiteral("m002")] = clock.now().plusMicros(2'000'000);
    ConversationPage& chat = open();
    chat.selectMessage(stored(QStringLiteral("m002")));
    settle();
    ASSERT_NE(chat.selectionBar(), nullptr);
    // Exactly the time left until the deadline: a deadline equal to now already counts as expired,
    // so no extra millisecond is needed.
    advance(2000);
    settle();
    EXPECT_TRUE(chat.selection().isEmpty());
    // The hidden message was the only one selected, so selection mode ends with it and the
    // composer returns.
    EXPECT_TRUE(chat.composer()->isVisible());
}

} // namespace
} // namespace kavo::test

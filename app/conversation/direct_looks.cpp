// How the one-to-one conversation's page looks.
#include "conversation/direct_looks.h"

#include "conversation/direct_conversation.h"

#include "base/async.h"
#include "conversation/chat_composer.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/conversation_bottom_bar.h"
#include "conversation/conversation_neighbours.h"
#include "conversation/conversation_page.h"
#include "conversation/conversation_page_frame.h"
#include "conversation/conversation_pin_panel.h"
#include "conversation/conversation_read_pass.h"
#include "conversation/conversation_row_parts.h"
#include "conversation/conversation_selection_actions.h"
#include "conversation/direct_attachments.h"
#include "conversation/direct_notice_strip.h"
#include "conversation/message_bubble.h"
#include "conversation/reply_preview.h"
#include "conversation/verad_conversation.h"
#include "conversation/verad_message_row.h"
#include "messaging/chat_outbox.h"
#include "net/linked_device_claims.h"
#include "session/app_state.h"
#include "session/chat_backgrounds.h"
#include "session/contact_names.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo {

DirectLooks::DirectLooks(ConversationPage& page, DirectConversation& conversation, std::shared_ptr<const ChatScreenServices> services)
    : page_(page), conversation_(conversation), context_(page.context()), services_(std::move(services))
{
}

// Names, rows above the transcript and callbacks are all handed to the page here in one pass. The
// callbacks run later, so they ask the conversation again when called instead of keeping what was
// true while the shape was filled.
void DirectLooks::shape(ConversationPageShape& shape)
{
    shape.pageKey = QStringLiteral("conversation-") + conversation_.contact().id;
    shape.emojiKey = QStringLiteral("chat-emoji-panel");
    // Named "chat-transcript", "chat-task-pin", "chat-history-latest", "chat-history-newer" and "chat-reply".
    shape.frameKeys = ConversationFrameKeys::named(QStringLiteral("chat"));
    // These two names are set after the assignment above, which replaces the whole set and would
    // wipe them if it came later.
    shape.frameKeys.transcriptArea = QStringLiteral("chat-transcript-area");
    shape.frameKeys.emptyState = QStringLiteral("chat-empty-state");
    // The notice strip asks for its banner row before its notices row; the pinned message's holder
    // follows both.
    shape.frame.rowsAbove = {conversation_.notices().bannerRow(), conversation_.notices().noticesRow(), conversation_.pins().holder()};
    shape.frame.emptyTitle = context_.state.t().call(QStringLiteral("messagesEmptyTitle"));
    // Named "chat-history-earlier", "chat-history-highlight" and "chat-row-" before the row id.
    shape.rowKeys = ConversationRowKeys::named(QStringLiteral("chat"));
    shape.rows.recall = [this](const ChatMessage& message) { fireAndForget(conversation_.recallMessage(message), "the recall"); };
    shape.rows.pin = [this](const ChatMessage& message) { fireAndForget(conversation_.pins().setPinnedMessage(message), "the pin"); };
    shape.rows.edit = [this](const ChatMessage& message) { fireAndForget(conversation_.editMessage(message), "the edit"); };
    // The outbox may be null, and then a retry does nothing.
    shape.rows.retry = [this](const QString& id) {
        if (services_->outbox) services_->outbox->retry(id);
    };
    // Given as functions, not as values, so the answer follows the conversation if the right to
    // compose changes while rows are selected.
    shape.selection.mayForward = [this] { return conversation_.canCompose(); };
    shape.selection.mayDelete = [this] { return conversation_.canCompose(); };
    shape.selection.forwarding = [this] { page_.clearSelection(); };
    // One failed message in the batch is enough for the feedback, and it comes once for the batch:
    // three removed with two failed give one. The selection is cleared and a load requested
    // whether or not there was a failure.
    shape.selection.removed = [this](const store::MessageList& removed) {
        // A failed send taken from the outbox is felt.
        if (std::any_of(removed.begin(), removed.end(), [](const store::MessageRecord& m) { return m->status == QLatin1String("failed"); }))
            KavoFeedback::light(context_.state.devices());
        page_.clearSelection();
        page_.requestLoad();
    };
    // Turns null when the page is destroyed. The callbacks that hold it test it before they reach
    // the conversation through the plain this pointer.
    const QPointer<ConversationPage> alive(&page_);
    shape.bottom.composerActions = [this, alive](VeradComposerOptions& composing) {
        AppState& state = context_.state;
        // While attachments are busy the attach action is left as it came, so a composer made at
        // that time gets none from here.
        if (!conversation_.attachments().busy())
            composing.attach = [this, alive] {
                if (alive) conversation_.attachments().showMediaPicker();
            };
        composing.voiceTooltip = v69Text(state, QStringLiteral("recordVoice"));
        // The recorder is the voice feature's; without it the round button only sends.
        if (conversationNeighbours(state).recordVoice)
            composing.voice = [this, alive] {
                if (!alive) return;
                // Looked up again at the press: since the composer was given this action the
                // recorder may have gone, or the contact may no longer be open to messages.
                const auto& record = conversationNeighbours(context_.state).recordVoice;
                if (!record || !conversation_.canCompose()) return;
                // The field gives up its focus before the recorder is started over the page.
                page_.releaseComposerFocus();
                record(context_.state, &page_, conversation_.currentContact());
            };
    };
    shape.bottom.composerMade = [this](VeradComposer* composer) {
        // The page is the connection's context object, so Qt drops the connection when either the
        // field or the page is destroyed. Focus in the field closes the emoji panel, so the two
        // are not in use together.
        QObject::connect(composer->field(), &ChatComposerField::focusGained, &page_, [this] {
            if (page_.emojiPanelOpen()) page_.setEmojiPanelOpen(false);
        });
    };
    shape.replySources.readDeleteDeadline = services_->readDeleteDeadlineFor;
    shape.bottomKeys.replyPreview = QStringLiteral("chat-reply-bar");
    shape.bottomKeys.composerBar = QStringLiteral("chat-composer-bar");
    shape.bottomKeys.composerField = QStringLiteral("chat-message-input");
    shape.bottomKeys.composerAttach = QStringLiteral("chat-attach-button");
    shape.bottomKeys.composerSend = QStringLiteral("chat-send-voice-button");
}

bool DirectLooks::canReply(const ChatMessage& row) const
{
    return canReplyToMessage(row);
}

// A message outside the loaded window leaves source and author at their defaults, so the caller
// must be ready for a quote without a source.
ReplyPreviewOptions DirectLooks::replyQuote(const QString& messageId) const
{
    ReplyPreviewOptions options;
    if (const ChatMessage* source = conversation_.window().message(messageId)) {
        options.source = *source;
        options.author = conversation_.thread().authorOf(*source);
    }
    return options;
}

// The position is an index into the visible rows and is not checked, so it must be below their
// count. Bubble and row are filled from the same record and the same actions, then handed to the
// row parts to be finished.
QWidget* DirectLooks::buildRow(std::size_t position)
{
    const store::MessageList& rows = conversation_.window().visible();
    AppState& state = context_.state;
    const LocalText t = state.t();
    const store::MessageRecord& message = rows[position];
    // Rows run from oldest to newest. With three rows, position 0 has no older neighbour and
    // rows[1] as its newer one; position 2 has rows[1] as its older one and no newer. The
    // neighbours decide the bubble's place in its run.
    const ChatMessage* newer = position + 1 < rows.size() ? rows[position + 1].get() : nullptr;
    const ChatMessage* older = position > 0 ? rows[position - 1].get() : nullptr;

    // Worked out once, with one reading of the clock, and used for both the bubble and the
    // finished row, so the two cannot disagree at the edge of a time limit.
    const ThreadRowActions actions = conversation_.thread().actionsFor(*message, context_.clock.now());
    const QPointer<ConversationPage> alive(&page_);
    MessageBubbleInputs bubble(*message);
    bubble.position = veradRunPosition(*message, newer, older);
    if (message->replyToId()) {
        // The quoted message comes from the window's references, not from the visible rows. If it
        // is not there, the bubble keeps its reply fields unset.
        const auto target = conversation_.window().references().find(*message->replyToId());
        if (target != conversation_.window().references().end()) {
            bubble.replyTo = *target->second;
            bubble.replyAuthor = conversation_.thread().authorOf(*target->second);
        }
    }
    bubble.replySources.readDeleteDeadline = services_->readDeleteDeadlineFor;
    bubble.retryLabel = t.call(QStringLiteral("retrySend"));
    bubble.deleteFailedLabel = t.call(QStringLiteral("deleteFailedMessage"));
    ConversationRowParts& parts = page_.views().rows;
    // The bubble's inputs must be complete, actions included, before they are moved into the
    // widget further down.
    parts.bindActions(bubble, actions, message);
    bubble.onCallBack = [this, alive](bool video) {
        if (alive && services_->startCall) services_->startCall(&page_, conversation_.currentContact(), video);
    };
    bubble.pinned = conversation_.pins().pinnedMessageId() == message->id;

    VeradMessageRowInputs row(*message);
    // Copied before the next line moves the bubble's inputs away.
    row.position = bubble.position;
    row.bubble = new MessageBubble(state, std::move(bubble));
    // The label goes to the row whose id matches the latest sent one, so a newly sent message
    // takes it over once the rows are built again.
    row.showSentLabel = ConversationRowParts::latestSent(rows) == message->id;
    row.author = conversation_.thread().authorOf(*message);
    return parts.finish(std::move(row), actions, message, conversation_.thread().rowIdOf(*message));
}

// Brings everything around the rows up to date after the transcript changed; the argument makes no
// difference here. With no background path an empty one is passed on, which replaces the one set
// before.
void DirectLooks::transcriptRefreshed(bool)
{
    ConversationPageFrame& frame = page_.views().frame;
    const std::optional<QString> path = chatBackgroundPathFor(context_.state, conversation_.contact().id);
    frame.setPicture(path.value_or(QString()));
    conversation_.pins().refresh();
    refreshTaskPin();
    // No visible rows is not enough: until the window has loaded, the empty state would wrongly
    // tell of a conversation without messages.
    frame.showEmpty(conversation_.window().visible().empty() && conversation_.window().loaded());
    conversation_.notices().refreshBanner();
}

// Makes, feeds or takes down the task pin. It needs both neighbour functions and a session token
// without linked device claims; once one of these is missing, the next refresh removes a pin that
// already stands.
void DirectLooks::refreshTaskPin()
{
    const ConversationNeighbours& n = conversationNeighbours(context_.state);
    if (!n.taskPin || !n.taskPinMessages || LinkedDeviceClaims::of(context_.state.session().token).has_value()) {
        if (taskPin_) {
            // Hidden at once because deleteLater waits for the event loop. The pointer is cleared
            // so that a later refresh can make a new pin.
            taskPin_->hide();
            taskPin_->deleteLater();
            taskPin_ = nullptr;
        }
        return;
    }
    if (!taskPin_) {
        taskPin_ = n.taskPin(context_.state, conversation_.currentContact());
        if (!taskPin_) return;
        page_.views().frame.taskPinHolder()->layout()->addWidget(taskPin_);
        // A new pin has been told nothing yet. Forgetting the old rows makes the comparison below
        // fail even when the transcript did not change.
        taskPinRows_.clear();
    }
    const store::MessageList& rows = conversation_.window().visible();
    // Records are compared as pointers, not by content, so a replaced record counts as a change.
    // An empty list is passed on at each refresh.
    if (taskPinRows_ == rows && !taskPinRows_.empty()) return;
    taskPinRows_ = rows;
    n.taskPinMessages(taskPin_, rows);
}

// Returns true as soon as the refresh has started, without waiting for it. F5 with a modifier such
// as Ctrl is left to others.
bool DirectLooks::keyPressed(QKeyEvent* event)
{
    if (event->key() != Qt::Key_F5 || event->modifiers() != Qt::NoModifier) return false;
    fireAndForget(pullToRefresh(), "the conversation's refresh");
    return true;
}

// Synchronises first and loads second, so the load can show what the synchronisation stored.
QCoro::Task<void> DirectLooks::pullToRefresh()
{
    const QPointer<ConversationPage> alive(&page_);
    KavoFeedback::light(context_.state.devices());
    if (services_->syncMessages) {
        try {
            QCoro::Task<void> syncing = services_->syncMessages();
            co_await std::move(syncing);
        } catch (const std::exception& failure) {
            // The reload below still shows what is stored.
            qWarning("Kavos: the conversation's refresh could not synchronise: %s", failure.what());
        }
    }
    // The page may have been closed during the synchronisation. No member is touched between the
    // wait and this test.
    if (!alive) co_return;
    QCoro::Task<void> loading = page_.load();
    co_await std::move(loading);
}

} // namespace kavo

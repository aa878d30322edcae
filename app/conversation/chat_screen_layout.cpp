// What the conversation page shows: the header, the notices, the transcript with its history controls and
// jump button over the conversation's background, and the composer.
#include "conversation/chat_screen.h"

#include "appearance/verad_chat_text.h"
#include "base/async.h"
#include "conversation/chat_composer.h"
#include "conversation/chat_history_window.h"
#include "conversation/chat_selection_bar.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/conversation_bottom_bar.h"
#include "conversation/conversation_page_frame.h"
#include "conversation/conversation_page_place.h"
#include "conversation/conversation_pin_panel.h"
#include "conversation/conversation_read_pass.h"
#include "conversation/conversation_row_parts.h"
#include "conversation/conversation_sender.h"
#include "conversation/read_once_sweep.h"
#include "conversation/direct_attachments.h"
#include "conversation/conversation_neighbours.h"
#include "conversation/direct_chat_menu.h"
#include "conversation/conversation_history_moves.h"
#include "conversation/transcript_latest_end.h"
#include "conversation/direct_notice_strip.h"
#include "conversation/forward_messages_page.h"
#include "conversation/message_bubble.h"
#include "conversation/verad_conversation.h"
#include "conversation/verad_conversation_header.h"
#include "conversation/verad_entrance_tracker.h"
#include "conversation/verad_message_row.h"
#include "messaging/chat_outbox.h"
#include "net/linked_device_claims.h"
#include "session/chat_backgrounds.h"
#include "session/contact_names.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo {

void ChatScreen::buildPage()
{
    ConversationRowHandlers rowHandlers;
    rowHandlers.page = this;
    rowHandlers.reply = [this](const ChatMessage& message) { startReply(message); };
    rowHandlers.select = [this](const ChatMessage& message) { selectMessage(message); };
    rowHandlers.recall = [this](const ChatMessage& message) { fireAndForget(recallMessage(message), "the recall"); };
    rowHandlers.pin = [this](const ChatMessage& message) { fireAndForget(pins().setPinnedMessage(message), "the pin"); };
    rowHandlers.edit = [this](const ChatMessage& message) { fireAndForget(editMessage(message), "the edit"); };
    rowHandlers.retry = [this](const QString& id) {
        if (services_->outbox) services_->outbox->retry(id);
    };
    // Named "chat-transcript", "chat-task-pin", "chat-history-latest", "chat-history-newer" and "chat-reply".
    ConversationFrameKeys frameKeys = ConversationFrameKeys::named(QStringLiteral("chat"));
    frameKeys.transcriptArea = QStringLiteral("chat-transcript-area");
    frameKeys.emptyState = QStringLiteral("chat-empty-state");
    ConversationFramePage framePage;
    framePage.widget = this;
    framePage.rowsAbove = {notices_->bannerRow(), notices_->noticesRow(), pins_->holder()};
    framePage.buildRow = [this](int index, QWidget* recycled) { return buildRow(index, recycled); };
    framePage.readableInset = [this] { return chatPageReadableInset(this, embedded()); };
    framePage.placed = [this] { refreshTranscript(); };
    framePage.latest = latest_.get();
    framePage.loadNewer = [this] { fireAndForget(moves_->loadNewerHistory(), "the newer history"); };
    framePage.dismissKeyboard = [this] {
        if (composer()) composer()->field()->clearFocus();
    };
    framePage.emptyTitle = context_.state.t().call(QStringLiteral("messagesEmptyTitle"));
    frame_ = std::make_unique<ConversationPageFrame>(context_.clock, context_.state.config().language(), std::move(frameKeys),
                                                     std::move(framePage));
    transcript_ = frame_->transcript();
    jump_ = frame_->jumpButton();
    transcript_->setAccessibleName(displayContactName(context_.state, currentContact()));
    connect(transcript_, &ChatTranscriptView::offsetChanged, this, [this](double offset) {
        follow_->scrolled(*transcript_, offset, !history_.busy(HistoryPager::Move::latest) && reads_->canAcknowledgeVisibleMessages());
    });
    connect(transcript_, &ChatTranscriptView::rowsSeen, this, [this] {
        // While the beginning is brought in, the rows passed on the way were not seen.
        if (history_.busy(HistoryPager::Move::around)) {
            (void)transcript_->takeSeenKeys();
            return;
        }
        if (reads_->collectSeenRows()) requestLoad();
    });

    // The forward and the delete of the selection or of one row.
    SelectionActionsPage actionsPage;
    actionsPage.widget = this;
    actionsPage.mayForward = [this] { return canCompose(); };
    actionsPage.mayDelete = [this] { return canCompose(); };
    actionsPage.forwarding = [this] { clearSelection(); };
    actionsPage.removed = [this](const store::MessageList& removed) {
        // A failed send taken from the outbox is felt.
        if (std::any_of(removed.begin(), removed.end(), [](const store::MessageRecord& m) { return m->status == QLatin1String("failed"); }))
            KavoFeedback::light(context_.state.devices());
        selection_.clear();
        refreshSelectionMode();
        requestLoad();
    };
    actionsPage.notice = [this](const QString& text) { showChatNotice(text); };
    selectionActions_ = std::make_unique<ConversationSelectionActions>(context_, services_->forward, *thread_, std::move(actionsPage));
    // Named "chat-history-earlier", "chat-history-highlight" and "chat-row-" before the row id.
    rowParts_ = std::make_unique<ConversationRowParts>(
        context_.state, ConversationRowParts::Parts{history_, selection_, *entrance_, *moves_, *selectionActions_, *readOnce_},
        ConversationRowKeys::named(QStringLiteral("chat")), std::move(rowHandlers));

    // Below the transcript: the reply bar over the composer, or the selection bar.
    const QPointer<ChatScreen> self(this);
    ConversationBottomPage bottom;
    bottom.selection = &selection_;
    bottom.emoji = emoji_.get();
    bottom.maySend = [this] { return canCompose(); };
    bottom.sendRequested = [this](const ComposerSendRequest& request) { sender_->request(request); };
    bottom.textLimitReached = [this] { sender_->limitReached(); };
    bottom.composerActions = [this, self](VeradComposerOptions& composing) {
        AppState& state = context_.state;
        if (!attachments_->busy())
            composing.attach = [self] {
                if (self) self->attachments_->showMediaPicker();
            };
        composing.voiceTooltip = v69Text(state, QStringLiteral("recordVoice"));
        // The recorder is the voice feature's; without it the round button only sends.
        if (conversationNeighbours(state).recordVoice)
            composing.voice = [self] {
                if (!self) return;
                const auto& record = conversationNeighbours(self->context_.state).recordVoice;
                if (!record || !self->canCompose()) return;
                if (self->composer()) self->composer()->field()->clearFocus();
                record(self->context_.state, self, self->currentContact());
            };
    };
    bottom.composerMade = [this](VeradComposer* composer) {
        connect(composer->field(), &ChatComposerField::focusGained, this, [this] {
            if (emoji_->open()) setEmojiPanelOpen(false);
        });
    };
    bottom.replyTarget = [this] { return replyTarget_; };
    bottom.replyOptions = [this, self] {
        ReplyPreviewOptions options;
        for (const store::MessageRecord& message : visible_)
            if (message->id == *replyTarget_) options.source = *message;
        if (!options.source)
            if (const auto found = references_.find(*replyTarget_); found != references_.end()) options.source = *found->second;
        if (options.source) options.author = thread_->authorOf(*options.source);
        options.onCancel = [self] {
            if (self) self->setReplyTarget(std::nullopt);
        };
        return options;
    };
    bottom.cancelSelection = [self] {
        if (self) self->clearSelection();
    };
    bottom.deleteSelection = selectionActions_->removingSelection(selection_);
    bottom.forwardSelection = selectionActions_->forwardingSelection(selection_);
    ReplyPreviewSources replySources;
    replySources.readDeleteDeadline = services_->readDeleteDeadlineFor;
    ConversationBottomKeys keys;
    keys.replyPreview = QStringLiteral("chat-reply-bar");
    keys.composerBar = QStringLiteral("chat-composer-bar");
    keys.composerField = QStringLiteral("chat-message-input");
    keys.composerAttach = QStringLiteral("chat-attach-button");
    keys.composerSend = QStringLiteral("chat-send-voice-button");
    bottom_ = std::make_unique<ConversationBottomBar>(context_.state, std::move(replySources), std::move(keys), false, std::move(bottom));
    bottom_->place(frame_->bodyColumn(), frame_->replyHolder());
    // In selection mode Esc ends it and Delete asks to delete; Space toggles the focused row (a tile is a
    // checkable button).
    selection_.installKeys(this, [self] {
        if (self) self->clearSelection();
    }, selectionActions_->removingSelection(selection_));

    frame_->placeViewport(ChatWindowMetrics::of(context_.state));
    rebuildHeader();
    notices_->refresh();
}

void ChatScreen::rebuildHeader()
{
    AppState& state = context_.state;
    const ConversationHeaderPlace place = conversationHeaderPlace(this, routeIsCurrent());
    const double inset = place.inset;
    const bool remake = bottom_->setForm(inPane(), inset);
    if (!headerSlot_->refresh(frame_->column(), thread_->heading(), place, inPane(), state.config().language(), remake)) return;
    if (remake) bottom_->refresh();
    VeradConversationHeader* header = headerSlot_->header();
    QList<QWidget*> headerChain;
    if (header->backButton()) headerChain << header->backButton();
    headerChain << header->titleArea();
    for (QWidget* action : header->actionButtons()) headerChain << action;
    frame_->chainFocus(headerChain, {composer()->attachButton(), composer()->field(), composer()->sendButton()});
}

void ChatScreen::refreshTranscript(bool forceRows)
{
    if (!transcript_) return;
    if (!ownsConversation()) return;
    const std::optional<QString> path = chatBackgroundPathFor(context_.state, contact_.id);
    frame_->setPicture(path.value_or(QString()));
    const auto rowId = [this](const ChatMessage& message) { return messageUiId(message); };
    entrance_->sync(visible_, !follow_->away() && !history_.newerCursor(), rowId, loaded_, history_.generation());
    frame_->placeTranscript(chatPageReadableInset(this, embedded()));
    frame_->showRows(visible_, rowId, history_.hasEarlier() && loaded_ && !visible_.empty() ? rowParts_->earlierKey() : QString(), forceRows);
    if (composer() && composer()->isHidden() == selection_.isEmpty()) refreshSelectionMode();
    bottom_->refresh();
    pins_->refresh();
    refreshTaskPin();
    const bool empty = visible_.empty() && loaded_;
    frame_->showEmpty(empty);
    frame_->newerButton()->setVisible(history_.newerCursor().has_value());
    frame_->newerButton()->setLoading(history_.busy(HistoryPager::Move::newer));
    notices_->refreshBanner();
    latest_->refreshJump();
}

QWidget* ChatScreen::buildRow(int index, QWidget*)
{
    const int n = int(visible_.size());
    if (index >= n) return rowParts_->earlierRow();
    ++rowsBuilt_;
    AppState& state = context_.state;
    const LocalText t = state.t();
    const std::size_t position = std::size_t(n - index - 1);
    const store::MessageRecord& message = visible_[position];
    const ChatMessage* newer = position + 1 < visible_.size() ? visible_[position + 1].get() : nullptr;
    const ChatMessage* older = position > 0 ? visible_[position - 1].get() : nullptr;

    const ThreadRowActions actions = thread_->actionsFor(*message, context_.clock.now());
    const QPointer<ChatScreen> self(this);
    MessageBubbleInputs bubble(*message);
    bubble.position = veradRunPosition(*message, newer, older);
    if (message->replyToId()) {
        const auto target = references_.find(*message->replyToId());
        if (target != references_.end()) {
            bubble.replyTo = *target->second;
            bubble.replyAuthor = thread_->authorOf(*target->second);
        }
    }
    bubble.replySources.readDeleteDeadline = services_->readDeleteDeadlineFor;
    bubble.retryLabel = t.call(QStringLiteral("retrySend"));
    bubble.deleteFailedLabel = t.call(QStringLiteral("deleteFailedMessage"));
    rowParts_->bindActions(bubble, actions, message);
    bubble.onCallBack = [self](bool video) {
        if (self && self->services_->startCall) self->services_->startCall(self, self->currentContact(), video);
    };
    bubble.pinned = pins_->pinnedMessageId() == message->id;

    VeradMessageRowInputs row(*message);
    row.position = bubble.position;
    row.bubble = new MessageBubble(state, std::move(bubble));
    row.showSentLabel = ConversationRowParts::latestSent(visible_) == message->id;
    row.author = thread_->authorOf(*message);
    return rowParts_->finish(std::move(row), actions, message, messageUiId(*message));
}

QCoro::Task<void> ChatScreen::pullToRefresh()
{
    const QPointer<ChatScreen> self(this);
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
    if (!self) co_return;
    QCoro::Task<void> loading = load();
    co_await std::move(loading);
}

void ChatScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        fireAndForget(pullToRefresh(), "the conversation's refresh");
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ChatScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    rebuildHeader();
}

void ChatScreen::paintEvent(QPaintEvent*)
{
    if (ownsConversation()) frame_->paintCanvas();
}

} // namespace kavo

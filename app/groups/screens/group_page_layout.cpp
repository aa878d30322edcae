// What the group page shows: the header with the group's title, member count, details and call control,
// the task strip, the transcript of the rows with their senders, the paging rows and the jump button, the
// reply preview, and the composer, the read-only notice or the selection bar.
#include "groups/screens/group_pages.h"

#include "appearance/verad_chat_text.h"
#include "base/async.h"
#include "conversation/chat_composer.h"
#include "conversation/chat_history_window.h"
#include "conversation/chat_screen_services.h"
#include "conversation/chat_selection_bar.h"
#include "conversation/chat_text_limit.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/conversation_bottom_bar.h"
#include "conversation/conversation_history_moves.h"
#include "conversation/conversation_page_frame.h"
#include "conversation/conversation_page_place.h"
#include "conversation/conversation_row_parts.h"
#include "conversation/conversation_sender.h"
#include "conversation/message_bubble.h"
#include "conversation/reply_preview.h"
#include "conversation/transcript_latest_end.h"
#include "conversation/verad_conversation.h"
#include "conversation/verad_conversation_header.h"
#include "conversation/verad_entrance_tracker.h"
#include "conversation/verad_message_row.h"
#include "groups/groups.h"
#include "groups/screens/group_attachments.h"
#include "groups/screens/group_message_avatar.h"
#include "groups/screens/group_page_neighbours.h"
#include "home/profile_media_panel.h"
#include "session/app_state.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"
#include "texts/plural_text.h"
#include "verad/verad_buttons.h"
#include "verad/verad_frames.h"
#include "verad/verad_text_fit.h"

#include <QVBoxLayout>

#include <algorithm>

namespace kavo {

void GroupChatPage::buildPage()
{
    ConversationRowHandlers rowHandlers;
    rowHandlers.page = this;
    rowHandlers.reply = [this](const ChatMessage& message) { startReply(message); };
    rowHandlers.select = [this](const ChatMessage& message) { select(message); };
    rowHandlers.recall = [this](const ChatMessage& message) { fireAndForget(recall(message), "the recall of a group message"); };
    rowHandlers.retry = [this](const QString& id) { retry(id); };
    rowHandlers.swipeOutsideSelectionOnly = true;
    // Named "group-transcript", "group-task-pin", "group-history-latest", "group-history-newer" and "group-reply".
    ConversationFrameKeys frameKeys = ConversationFrameKeys::named(QStringLiteral("group"));
    frameKeys.body = QStringLiteral("group-chat-body");
    frameKeys.transcriptArea = QStringLiteral("group-dismiss-keyboard");
    ConversationFramePage framePage;
    framePage.widget = this;
    framePage.buildRow = [this](int index, QWidget* recycled) { return buildRow(index, recycled); };
    framePage.readableInset = [this] { return chatPageReadableInset(this, embedded()); };
    framePage.placed = [this] {
        if (ownsConversation()) refreshTranscript();
    };
    framePage.latest = latest_.get();
    framePage.loadNewer = [this] { fireAndForget(moves_->loadNewerHistory(), "the newer group history"); };
    framePage.dismissKeyboard = [this] {
        if (composer()) composer()->field()->clearFocus();
    };
    framePage.tapDismissesKeyboard = true;
    framePage.transcriptMargin = 12;
    frame_ = std::make_unique<ConversationPageFrame>(context_.clock, context_.state.config().language(), std::move(frameKeys),
                                                     std::move(framePage));
    frame_->taskPinHolder()->hide();
    transcript_ = frame_->transcript();
    jump_ = frame_->jumpButton();
    // The forward of the rows' display forms and their delete from this device.
    SelectionActionsPage actionsPage;
    actionsPage.widget = this;
    actionsPage.mayDelete = [this] { return active(); };
    actionsPage.forwardForm = [this](const store::MessageRecord& row) { return formsOf(row).display; };
    actionsPage.removed = [this](const store::MessageList&) {
        selection_.clear();
        rebuild();
        loadedStamp_.reset();
    };
    actionsPage.reload = [this] { return reloader_->load(); };
    actionsPage.notice = [this](const QString& text) { showNotice(text); };
    selectionActions_ = std::make_unique<ConversationSelectionActions>(context_, services_.chat->forward, *thread_, std::move(actionsPage));
    // Named "group-history-earlier", "group-history-highlight" and "group-row-" before the row id.
    rowParts_ = std::make_unique<ConversationRowParts>(
        context_.state, ConversationRowParts::Parts{history_, selection_, *entrance_, *moves_, *selectionActions_, *readOnce_},
        ConversationRowKeys::named(QStringLiteral("group")), std::move(rowHandlers));

    // Below the transcript: the reply bar over the composer, the read-only notice, or the selection bar.
    const QPointer<GroupChatPage> self(this);
    ConversationBottomPage bottom;
    bottom.selection = &selection_;
    bottom.emoji = emoji_.get();
    bottom.writable = [this] { return thread_->joined(); };
    bottom.readOnlyText = [this] {
        return v67Text(context_.state, thread_->group().archived() ? QStringLiteral("archived") : QStringLiteral("groupUnavailable"));
    };
    bottom.maySend = [this] { return active() && thread_->joined(); };
    bottom.sendRequested = [this](const ComposerSendRequest& request) { sender_->request(request); };
    bottom.textLimitReached = [this] { sender_->limitReached(); };
    bottom.composerActions = [this, self](VeradComposerOptions& composing) {
        if (services_.chat->mediaSend.attachmentPanel)
            composing.attach = [self] {
                if (self) fireAndForget(self->attachments().showAttachments(), "the group attachment panel");
            };
    };
    bottom.replyTarget = [this] { return replyTargetId_; };
    bottom.replyOptions = [this, self] {
        // The quoted message from the lookups, or the kit's unavailable text.
        const RowCache& cache = rowCache();
        ReplyPreviewOptions options;
        if (const auto found = cache.replies.constFind(*replyTargetId_); found != cache.replies.constEnd()) {
            const GroupMessageForms& target = formsOf(*found);
            options.source = target.display;
            options.author = thread_->authorOf(target);
        }
        options.onCancel = [self] {
            if (self) self->cancelReply();
        };
        return options;
    };
    bottom.cancelSelection = [self] {
        if (self) self->clearSelection();
    };
    bottom.deleteSelection = selectionActions_->removingSelection(selection_);
    bottom.forwardSelection = selectionActions_->forwardingSelection(selection_);
    ReplyPreviewSources replySources;
    replySources.readDeleteDeadline = services_.chat->readDeleteDeadlineFor;
    ConversationBottomKeys keys;
    keys.replyPreview = QStringLiteral("group-reply-preview");
    keys.selectionBar = QStringLiteral("group-selection-bar");
    keys.readOnly = QStringLiteral("group-read-only");
    keys.composerBar = QStringLiteral("group-composer-bar");
    keys.composerField = QStringLiteral("group-message-input");
    keys.composerAttach = QStringLiteral("group-add-attachment");
    keys.composerSend = QStringLiteral("group-send-button");
    bottom_ = std::make_unique<ConversationBottomBar>(context_.state, std::move(replySources), std::move(keys), true, std::move(bottom));
    bottom_->place(frame_->bodyColumn(), frame_->replyHolder());

    frame_->placeViewport(ChatWindowMetrics::of(context_.state));
    rebuildHeader();
}

void GroupChatPage::rebuild()
{
    if (!transcript_) return;
    lastStateView_ = stateView();
    if (unavailable() && routeIsCurrent() && !closeScheduled_) {
        closeScheduled_ = true;
        const QPointer<GroupChatPage> self(this);
        VeradFrames::afterNextFrame(this, [self] {
            if (!self) return;
            self->closeScheduled_ = false;
            if (self->unavailable()) self->closeConversation();
        });
    }
    rebuildHeader();
    const bool owns = ownsConversation();
    const bool locked = context_.state.locked();
    frame_->body()->parentWidget()->parentWidget()->setVisible(owns && !locked);
    headerSlot_->header()->setVisible(owns);
    if (!owns) return;
    refreshTranscript();
    refreshBottom();
    update();
}

void GroupChatPage::rebuildHeader()
{
    if (!frame_) return;
    const ConversationHeaderPlace place = conversationHeaderPlace(this, routeIsCurrent());
    if (composer()) composer()->setReadableInset(place.inset);
    const ThreadHeading heading = thread_->heading();
    if (!headerSlot_->refresh(frame_->column(), heading, place, paneForm(), context_.state.config().language())) return;
    if (transcript_) transcript_->setAccessibleName(heading.title);
}

void GroupChatPage::refreshBottom()
{
    AppState& state = context_.state;
    const bool member = thread_->joined();
    bottom_->setForm(paneForm(), chatPageReadableInset(this, embedded()));
    bottom_->refresh();
    if (composer()) attachments_->syncAttachAction();

    // The task strip of a member's group.
    QWidget* pinHolder = frame_->taskPinHolder();
    const auto& neighbours = groupPageNeighbours(state);
    const bool strip = member && state.signedIn() && state.session().token && neighbours.taskPin;
    if (strip && !taskPin_) {
        taskPin_ = neighbours.taskPin(state, group_.id, thread_->group().title);
        if (taskPin_) pinHolder->layout()->addWidget(taskPin_);
    } else if (!strip && taskPin_) {
        taskPin_->hide();
        taskPin_->setParent(nullptr);
        taskPin_->deleteLater();
        taskPin_ = nullptr;
    }
    if (taskPin_ && neighbours.taskPinMessages) neighbours.taskPinMessages(taskPin_, *window_);
    pinHolder->setVisible(taskPin_ != nullptr);
}

void GroupChatPage::refreshTranscript()
{
    const RowCache& cache = rowCache();
    const store::MessageList& rows = cache.rows;
    const auto rowId = [this](const ChatMessage& message) { return thread_->rowIdOf(message); };
    entrance_->sync(rows, !follow_->away() && !history_.newerCursor(), rowId, firstWindowLoaded_, history_.generation());
    frame_->placeTranscript(chatPageReadableInset(this, embedded()));
    frame_->showRows(rows, rowId, history_.hasEarlier() && !window_->empty() ? rowParts_->earlierKey() : QString());
    frame_->newerButton()->setVisible(history_.newerCursor().has_value());
    frame_->newerButton()->setLoading(history_.busy(HistoryPager::Move::newer));
    latest_->refreshJump();
}

QWidget* GroupChatPage::buildRow(int index, QWidget*)
{
    const store::MessageList& rows = rowCache().rows;
    const int n = int(rows.size());
    if (index >= n) return rowParts_->earlierRow();
    ++rowsBuilt_;
    AppState& state = context_.state;
    const LocalText t = state.t();
    const std::size_t position = std::size_t(n - index - 1);
    const store::MessageRecord& stored = rows[position];
    const GroupMessageForms& forms = formsOf(stored);
    const ChatMessage& display = forms.display;
    const ChatMessage* newer = position + 1 < rows.size() ? &formsOf(rows[position + 1]).display : nullptr;
    const ChatMessage* older = position > 0 ? &formsOf(rows[position - 1]).display : nullptr;
    const QString senderId = display.senderId.value_or(QString());
    const QString name = thread_->memberName(senderId, forms.senderName);

    const VeradMessageSender sender = [](const ChatMessage& message) { return message.senderId.value_or(QString()); };
    MessageBubbleInputs bubble(display);
    bubble.position = veradRunPosition(display, newer, older, sender);
    if (display.replyToId()) {
        const RowCache& cache = rowCache();
        if (const auto found = cache.replies.constFind(*display.replyToId()); found != cache.replies.constEnd()) {
            const GroupMessageForms& target = formsOf(*found);
            bubble.replyTo = target.display;
            bubble.replyAuthor = thread_->authorOf(target);
        }
    }
    bubble.replySources.readDeleteDeadline = services_.chat->readDeleteDeadlineFor;
    bubble.retryLabel = t.call(QStringLiteral("retry"));
    ThreadRowActions actions = thread_->actionsFor(*stored, formsOf(stored));
    actions.recall = actions.recall && stored->canRecall(context_.clock.now());
    rowParts_->bindActions(bubble, actions, stored);

    VeradMessageRowInputs row(display);
    row.position = bubble.position;
    row.bubble = new MessageBubble(state, std::move(bubble));
    row.showSentLabel = ConversationRowParts::latestSent(rows) == stored->id;
    if (!stored->fromMe) {
        row.senderName = name;
        const ChatGroup current = thread_->group();
        const auto member = std::find_if(current.members.begin(), current.members.end(), [&](const FrozenJson& entry) {
            return entry && !senderId.isEmpty() && memberId(*entry) == senderId;
        });
        auto* avatar = new GroupMessageAvatar(state, senderId, name, member == current.members.end() ? nullptr : &**member);
        avatar->setObjectName(QStringLiteral("group-message-avatar-") + stored->id);
        row.avatar = avatar;
        row.author = name;
    } else {
        row.author = veradChatText(state, QStringLiteral("replyAuthorYou"));
    }
    return rowParts_->finish(std::move(row), actions, stored, thread_->rowIdOf(*stored));
}

void GroupChatPage::paintEvent(QPaintEvent*)
{
    if (ownsConversation()) frame_->paintCanvas();
}

void GroupChatPage::setEmojiPanelOpen(bool open)
{
    if (bottom_->setEmojiOpen(open)) rebuild();
}

} // namespace kavo

// What the group conversation's page shows: the page's names, the rows with their senders' names and avatars
// in their display forms, the reply bar's quote, the read-only notice, the task strip of a member's group,
// and the page's close once the group is gone.
#include "groups/screens/group_looks.h"

#include "conversation/chat_composer.h"
#include "conversation/conversation_page_place.h"
#include "groups/screens/group_conversation.h"

#include "appearance/verad_chat_text.h"
#include "base/async.h"
#include "conversation/chat_screen_services.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/conversation_bottom_bar.h"
#include "conversation/conversation_page.h"
#include "conversation/conversation_page_place.h"
#include "conversation/conversation_page_frame.h"
#include "conversation/conversation_row_parts.h"
#include "conversation/conversation_selection_actions.h"
#include "conversation/message_bubble.h"
#include "conversation/reply_preview.h"
#include "conversation/verad_conversation.h"
#include "conversation/verad_conversation_header.h"
#include "conversation/verad_message_row.h"
#include "groups/groups.h"
#include "groups/screens/group_attachments.h"
#include "groups/screens/group_message_avatar.h"
#include "groups/screens/group_page_neighbours.h"
#include "groups/screens/group_state_view.h"
#include "session/app_state.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"
#include "verad/verad_frames.h"

#include <QVBoxLayout>

#include <algorithm>

namespace kavo {
GroupLooks::GroupLooks(ConversationPage& page, GroupConversation& conversation, GroupPageServices services)
    : page_(page), conversation_(conversation), context_(page.context()), services_(std::move(services))
{
}

void GroupLooks::shape(ConversationPageShape& shape)
{
    shape.pageKey = QStringLiteral("group-chat-") + conversation_.thread().group().id;
    shape.emojiKey = QStringLiteral("group-emoji-panel");
    // Named "group-transcript", "group-task-pin", "group-history-latest", "group-history-newer" and "group-reply".
    shape.frameKeys = ConversationFrameKeys::named(QStringLiteral("group"));
    // These two replace names that named() has just set, so they have to come after it.
    shape.frameKeys.body = QStringLiteral("group-chat-body");
    shape.frameKeys.transcriptArea = QStringLiteral("group-dismiss-keyboard");
    shape.frame.tapDismissesKeyboard = true;
    shape.frame.transcriptMargin = 12;
    // Named "group-history-earlier", "group-history-highlight" and "group-row-" before the row id.
    shape.rowKeys = ConversationRowKeys::named(QStringLiteral("group"));
    // Nobody awaits a recall started from a row, so it runs detached under a name for its failure.
    shape.rows.recall = [this](const ChatMessage& message) { fireAndForget(conversation_.recall(message), "the recall of a group message"); };
    shape.rows.retry = [this](const QString& id) { conversation_.retry(id); };
    shape.rows.swipeOutsideSelectionOnly = true;
    // The forward of the rows' display forms and their delete from this device.
    shape.selection.mayDelete = [this] { return conversation_.active(); };
    // A forward takes the display form, the same one the rows show, and not the stored record.
    shape.selection.forwardForm = [this](const store::MessageRecord& row) { return conversation_.window().formsOf(row).display; };
    // The selection is cleared before the rebuild, so the rows are not rebuilt with a selection on
    // messages that are gone; the conversation hears of the change last.
    shape.selection.removed = [this](const store::MessageList&) {
        page_.clearSelection();
        rebuild();
        conversation_.storeChanged();
    };
    shape.selection.reload = [this] { return page_.load(); };
    // Both answers are worked out at the call, so a user who leaves or a group that gets archived
    // is seen without shaping the page again.
    shape.bottom.writable = [this] { return conversation_.thread().joined(); };
    shape.bottom.readOnlyText = [this] {
        return v67Text(context_.state, conversation_.thread().group().archived() ? QStringLiteral("archived") : QStringLiteral("groupUnavailable"));
    };
    const QPointer<ConversationPage> alive(&page_);
    shape.bottom.composerActions = [this, alive](VeradComposerOptions& composing) {
        // The attach action is set just when the services bring a panel; without one the composer
        // options keep their empty action. The tap may come after the page is gone, so the page
        // pointer is tested before anything is reached through this.
        if (services_.chat->mediaSend.attachmentPanel)
            composing.attach = [this, alive] {
                if (alive) fireAndForget(conversation_.attachments().showAttachments(), "the group attachment panel");
            };
    };
    shape.replySources.readDeleteDeadline = services_.chat->readDeleteDeadlineFor;
    shape.bottomKeys.replyPreview = QStringLiteral("group-reply-preview");
    shape.bottomKeys.selectionBar = QStringLiteral("group-selection-bar");
    shape.bottomKeys.readOnly = QStringLiteral("group-read-only");
    shape.bottomKeys.composerBar = QStringLiteral("group-composer-bar");
    shape.bottomKeys.composerField = QStringLiteral("group-message-input");
    shape.bottomKeys.composerAttach = QStringLiteral("group-add-attachment");
    shape.bottomKeys.composerSend = QStringLiteral("group-send-button");
    shape.groupEnvelope = true;
}

bool GroupLooks::canReply(const ChatMessage& row) const
{
    // Whether a row can be answered is judged on its display form, as the bubble shows it, because
    // the stored row of a group message carries the group's own envelope.
    return canReplyToMessage(groupMessageForms(row).display);
}

ReplyPreviewOptions GroupLooks::replyQuote(const QString& messageId) const
{
    // The quoted message from the lookups, or the kit's unavailable text.
    ReplyPreviewOptions options;
    // The quote comes from the rows already looked up and nothing is loaded here. With no entry
    // for the id, source and author stay unset and the preview falls back to its own text.
    const GroupWindow::RowCache& cache = conversation_.window().rowCache();
    if (const auto found = cache.replies.constFind(messageId); found != cache.replies.constEnd()) {
        const GroupMessageForms& forms = conversation_.window().formsOf(*found);
        options.source = forms.display;
        options.author = conversation_.thread().authorOf(forms);
    }
    return options;
}

std::vector<QString> GroupLooks::stateView() const
{
    // The same list serves rebuild(), which keeps it, and stateChanged(), which compares against
    // it. A value the rows show but this list lacks would not count as a change.
    return groupStateView(context_.state, conversation_.thread(), conversation_.ownsConversation(), conversation_.unavailable());
}

void GroupLooks::rebuild()
{
    // Without a transcript the page is not built yet, and the frame and header used below cannot
    // be relied on.
    if (!page_.transcript()) return;
    // Kept before the early return further down, so a page that shows nothing still counts this
    // state as seen.
    lastStateView_ = stateView();
    // The close waits for the next frame, since a rebuild may run in the middle of the page's own
    // work. The flag keeps several rebuilds before that frame from scheduling several closes, and
    // a page covered by another one does not close from here.
    if (conversation_.unavailable() && conversationRouteIsCurrent(&page_, context_.navigator) && !closeScheduled_) {
        closeScheduled_ = true;
        const QPointer<ConversationPage> alive(&page_);
        VeradFrames::afterNextFrame(&page_, [this, alive] {
            if (!alive) return;
            closeScheduled_ = false;
            // Asked again because the group may have come back while the frame was awaited; then
            // the page stays open.
            if (conversation_.unavailable()) conversation_.closeConversation();
        });
    }
    page_.rebuildHeader();
    const bool owns = conversation_.ownsConversation();
    // The lock hides the holder two parents above the body, while the header below depends on the
    // ownership alone.
    page_.views().frame.body()->parentWidget()->parentWidget()->setVisible(owns && !context_.state.locked());
    page_.header()->setVisible(owns);
    if (!owns) return;
    page_.refreshTranscript();
    page_.update();
}

void GroupLooks::headerPlaced()
{
    // The title is read again at each placing, so a renamed group gets its new accessible name
    // with the new header.
    if (page_.transcript()) page_.transcript()->setAccessibleName(conversation_.thread().heading().title);
}

void GroupLooks::transcriptRefreshed(bool)
{
    if (page_.composer()) conversation_.attachments().syncAttachAction();
    // The task strip of a member's group.
    AppState& state = context_.state;
    QWidget* pinHolder = page_.views().frame.taskPinHolder();
    const auto& neighbours = groupPageNeighbours(state);
    // A strip needs a joined member, a signed-in user with a session token and a neighbour that
    // can build one. When one of these goes, the next refresh takes the strip away.
    const bool strip = conversation_.thread().joined() && state.signedIn() && state.session().token && neighbours.taskPin;
    if (strip && !taskPin_) {
        taskPin_ = neighbours.taskPin(state, conversation_.thread().group().id, conversation_.thread().group().title);
        if (taskPin_) pinHolder->layout()->addWidget(taskPin_);
        // Forgetting the rows makes the comparison below unequal even for an empty list, so a new
        // strip is told its rows at once.
        taskPinRows_.reset();
    } else if (!strip && taskPin_) {
        // Hidden and detached first, so it leaves the layout now, while the deletion waits for the
        // event loop in case one of the strip's own handlers is still running.
        taskPin_->hide();
        taskPin_->setParent(nullptr);
        taskPin_->deleteLater();
        taskPin_ = nullptr;
    }
    // Told only of changed rows: the strip it reshapes moves the transcript, whose refresh comes back here.
    const store::MessageList& rows = *conversation_.window().window();
    if (taskPin_ && neighbours.taskPinMessages && taskPinRows_ != rows) {
        // Stored before the strip is told. The call can lead back into this method, and the rows
        // then compare equal, which ends the round.
        taskPinRows_ = rows;
        neighbours.taskPinMessages(taskPin_, rows);
    }
    pinHolder->setVisible(taskPin_ != nullptr);
}

// Builds one row from the window's rows: the bubble with its quote and actions first, then the row
// around it with the sender's name and avatar.
QWidget* GroupLooks::buildRow(std::size_t position)
{
    const store::MessageList& rows = conversation_.window().rows();
    AppState& state = context_.state;
    const LocalText t = state.t();
    const store::MessageRecord& stored = rows[position];
    const GroupMessageForms& forms = conversation_.window().formsOf(stored);
    const ChatMessage& display = forms.display;
    // Rows run from oldest to newest. Of three rows, position 0 has no older neighbour and
    // position 2 no newer one; position 1 has both, and the bubble's place in a sender's run
    // follows from them.
    const ChatMessage* newer = position + 1 < rows.size() ? &conversation_.window().formsOf(rows[position + 1]).display : nullptr;
    const ChatMessage* older = position > 0 ? &conversation_.window().formsOf(rows[position - 1]).display : nullptr;
    const QString senderId = display.senderId.value_or(QString());
    const QString name = conversation_.thread().memberName(senderId, forms.senderName);

    const VeradMessageSender sender = [](const ChatMessage& message) { return message.senderId.value_or(QString()); };
    MessageBubbleInputs bubble(display);
    bubble.position = veradRunPosition(display, newer, older, sender);
    if (display.replyToId()) {
        const GroupWindow::RowCache& cache = conversation_.window().rowCache();
        // A quoted message that is not in the cache leaves replyTo and replyAuthor unset, as
        // replyQuote() does for the reply bar.
        if (const auto found = cache.replies.constFind(*display.replyToId()); found != cache.replies.constEnd()) {
            const GroupMessageForms& quoted = conversation_.window().formsOf(*found);
            bubble.replyTo = quoted.display;
            bubble.replyAuthor = conversation_.thread().authorOf(quoted);
        }
    }
    bubble.replySources.readDeleteDeadline = services_.chat->readDeleteDeadlineFor;
    bubble.retryLabel = t.call(QStringLiteral("retry"));
    ThreadRowActions actions = conversation_.thread().actionsFor(*stored, forms);
    // The thread's permission is narrowed by the message's own time limit, taken at the moment the
    // row is built.
    actions.recall = actions.recall && stored->canRecall(context_.clock.now());
    ConversationRowParts& parts = page_.views().rows;
    // The actions have to be bound before the bubble's inputs are moved into the widget below.
    parts.bindActions(bubble, actions, stored);

    VeradMessageRowInputs row(display);
    row.position = bubble.position;
    row.bubble = new MessageBubble(state, std::move(bubble));
    // The label goes to a single row, the one whose id is the latest sent among all rows of the
    // window.
    row.showSentLabel = ConversationRowParts::latestSent(rows) == stored->id;
    if (!stored->fromMe) {
        row.senderName = name;
        // One local copy gives begin(), end() and the found entry the same member list.
        const ChatGroup current = conversation_.thread().group();
        const auto member = std::find_if(current.members.begin(), current.members.end(), [&](const FrozenJson& entry) {
            return entry && !senderId.isEmpty() && memberId(*entry) == senderId;
        });
        // A sender who is no longer in the group has no member entry; the avatar then gets null
        // and has to do with the id and the name.
        auto* avatar = new GroupMessageAvatar(state, senderId, name, member == current.members.end() ? nullptr : &**member);
        avatar->setObjectName(QStringLiteral("group-message-avatar-") + stored->id);
        row.avatar = avatar;
        row.author = name;
    } else {
        row.author = veradChatText(state, QStringLiteral("replyAuthorYou"));
    }
    return parts.finish(std::move(row), actions, stored, conversation_.thread().rowIdOf(*stored));
}

} // namespace kavo

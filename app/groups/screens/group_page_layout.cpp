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
#include "conversation/conversation_page_place.h"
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
#include "verad/verad_scope.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// Builds the page's widgets once and afterwards brings them up to date in place. buildPage() lays
// out the column and gives the lower bar and the selection actions their callbacks into the page;
// rebuild() is the common refresh, going through header, transcript and bottom in that order. The
// transcript is driven by keys: refreshTranscript() turns the cached rows, kept oldest first, into
// keys newest first, and buildRow() maps an index back to its row. When the page no longer owns
// its conversation, header and body are hidden and the transcript and bottom are left as they
// were.
const QString kEarlierRow = QStringLiteral("group-history-earlier");

// The page's body on the canvas colour of the theme it is shown in.
class GroupCanvas final : public QWidget {
public:
    explicit GroupCanvas(QWidget* parent = nullptr) : QWidget(parent) { veradWatchScopes(this); }

protected:
    // The colour is looked up at paint time, so the widget stores none that could go stale when
    // the theme changes.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
    }
};

// The transcript's area: the list filling it, the jump button over its end corner; a tap on it takes
// the keyboard away from the composer.
class GroupTranscriptArea final : public QWidget {
public:
    // Both callbacks are called without a test, so neither may be empty.
    GroupTranscriptArea(std::function<void()> placed, std::function<void()> tapped, QWidget* parent)
        : QWidget(parent), placed_(std::move(placed)), tapped_(std::move(tapped))
    {
    }

protected:
    // The transcript is placed by hand and not by a layout, so a resize has to reach
    // placeOverlays() or the list keeps its old rectangle.
    void resizeEvent(QResizeEvent*) override { placed_(); }
    // Gets the presses that no child widget has taken, such as those on the margin around the
    // list.
    void mousePressEvent(QMouseEvent*) override { tapped_(); }

private:
    std::function<void()> placed_;
    std::function<void()> tapped_;
};

} // namespace

// Runs once, late in the constructor: it dereferences emoji_ and, through rebuildHeader(),
// headerSlot_, so those must exist. Inside it selectionActions_ has to be made before the bottom
// bar asks it for its two selection callbacks.
void GroupChatPage::buildPage()
{
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    body_ = new GroupCanvas;
    body_->setObjectName(QStringLiteral("group-chat-body"));
    auto* bodyColumn = new QVBoxLayout(body_);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(0);
    // Starts hidden and empty. refreshBottom() finds this holder again by its object name, so the
    // two strings must stay equal.
    auto* pinHolder = new QWidget;
    pinHolder->setObjectName(QStringLiteral("group-task-pin"));
    auto* pinColumn = new QVBoxLayout(pinHolder);
    pinColumn->setContentsMargins(0, 0, 0, 0);
    pinHolder->hide();
    bodyColumn->addWidget(pinHolder);

    transcriptArea_ = new GroupTranscriptArea([this] { placeOverlays(); }, [this] {
        if (composer()) composer()->field()->clearFocus();
    }, nullptr);
    transcriptArea_->setObjectName(QStringLiteral("group-dismiss-keyboard"));
    // The view asks for rows by index, 0 being the newest. The widget offered for recycling is
    // passed on, but buildRow() makes a new one.
    transcript_ = new ChatTranscriptView(context_.clock, [this](int index, QWidget* recycled) { return buildRow(index, recycled); },
                                         transcriptArea_);
    transcript_->setObjectName(QStringLiteral("group-transcript"));
    // A drag starts inside the list, where the area's own press handler may not see it, so the
    // focus is released here as well.
    connect(transcript_, &ChatTranscriptView::dragStarted, this, [this] {
        if (composer()) composer()->field()->clearFocus();
    });
    jump_ = new VeradJumpToLatest(VeradJumpToLatest::labelFor(context_.state.config().language()), [this] {
        latest_->jumpToLatest();
    }, transcriptArea_);
    jump_->setObjectName(QStringLiteral("group-history-latest"));
    // The stretch of 1 gives the transcript the height that the strip above and the rows below
    // leave over.
    bodyColumn->addWidget(transcriptArea_, 1);

    const ConversationLowerRows lower = addConversationLowerRows(bodyColumn, context_.state.config().language(), [this] {
        fireAndForget(moves_->loadNewerHistory(), "the newer group history");
    }, QStringLiteral("group-history-newer"), QStringLiteral("group-reply"));
    newerButton_ = lower.newer;
    // The forward of the rows' display forms and their delete from this device.
    SelectionActionsPage actionsPage;
    actionsPage.widget = this;
    actionsPage.mayDelete = [this] { return active(); };
    actionsPage.forwardForm = [this](const store::MessageRecord& row) { return formsOf(row).display; };
    actionsPage.removed = [this](const store::MessageList&) {
        selection_.clear();
        rebuild();
        // An empty stamp is unequal to any history stamp, so the reloader's settled test answers
        // false and the window is read again after the deletion.
        loadedStamp_.reset();
    };
    actionsPage.reload = [this] { return reloader_->load(); };
    actionsPage.notice = [this](const QString& text) { showNotice(text); };
    selectionActions_ = std::make_unique<ConversationSelectionActions>(context_, services_.chat->forward, *thread_, std::move(actionsPage));

    // Below the transcript: the reply bar over the composer, the read-only notice, or the selection bar.
    const QPointer<GroupChatPage> self(this);
    ConversationBottomPage bottom;
    bottom.selection = &selection_;
    bottom.emoji = emoji_.get();
    bottom.writable = [this] { return thread_->joined(); };
    bottom.readOnlyText = [this] {
        return v67Text(context_.state, thread_->group().archived() ? QStringLiteral("archived") : QStringLiteral("groupUnavailable"));
    };
    // Narrower than writable: a member keeps the composer while the page is locked or covered, but
    // sending also needs an active page.
    bottom.maySend = [this] { return active() && thread_->joined(); };
    bottom.sendRequested = [this](const ComposerSendRequest& request) { sender_->request(request); };
    bottom.textLimitReached = [this] { sender_->limitReached(); };
    bottom.composerActions = [this, self](VeradComposerOptions& composing) {
        // The attach action is set just when the service offers a panel; otherwise the option
        // keeps its default.
        if (services_.chat->mediaSend.attachmentPanel)
            composing.attach = [self] {
                if (self) fireAndForget(self->attachments().showAttachments(), "the group attachment panel");
            };
    };
    bottom.replyTarget = [this] { return replyTargetId_; };
    bottom.replyOptions = [this, self] {
        // The quoted message from the lookups, or the kit's unavailable text.
        const RowCache& cache = rowCache();
        // Dereferences replyTargetId_ below, so this may be asked for only while a reply target is
        // set.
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
    // Both callbacks work on the page's own selection_, the same object the bar was given above.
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
    bottom_->place(bodyColumn, lower.replyHolder);

    auto* safeArea = new ChatViewportSafeArea(ChatWindowMetrics::of(context_.state), body_);
    column_->addWidget(new ConstrainedChatViewport(safeArea), 1);
    rebuildHeader();
}

void GroupChatPage::rebuild()
{
    // The outbox callbacks are wired before buildPage() has run, so a rebuild asked for during
    // construction ends here.
    if (!transcript_) return;
    // Recorded before anything is drawn, so changed() compares later states with the one this
    // rebuild shows.
    lastStateView_ = stateView();
    if (unavailable() && routeIsCurrent() && !closeScheduled_) {
        // The close waits for the next frame instead of running inside the rebuild. The flag keeps
        // several rebuilds in one frame to a single pending close, and the group is tested again
        // then because it may have become available meanwhile.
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
    // Two levels above body_ stands the viewport that buildPage() put around the safe area. A
    // locked app hides this part and keeps the header; a lost conversation hides both.
    body_->parentWidget()->parentWidget()->setVisible(owns && !locked);
    headerSlot_->header()->setVisible(owns);
    if (!owns) return;
    refreshTranscript();
    refreshBottom();
    update();
}

void GroupChatPage::rebuildHeader()
{
    if (!column_) return;
    const ConversationHeaderPlace place = conversationHeaderPlace(this, routeIsCurrent());
    // Set ahead of the early return below, so the composer follows a changed inset even when the
    // header's refresh answers false.
    if (composer()) composer()->setReadableInset(place.inset);
    const ThreadHeading heading = thread_->heading();
    if (!headerSlot_->refresh(column_, heading, place, paneForm(), context_.state.config().language())) return;
    if (transcript_) transcript_->setAccessibleName(heading.title);
}

void GroupChatPage::refreshBottom()
{
    AppState& state = context_.state;
    const bool member = thread_->joined();
    bottom_->setForm(paneForm(), chatPageReadableInset(this, embedded()));
    bottom_->refresh();
    // Asked after the refresh, because the bar may now show the notice or the selection bar, and
    // then there is no composer.
    if (composer()) attachments_->syncAttachAction();

    // The task strip of a member's group.
    auto* pinHolder = body_->findChild<QWidget*>(QStringLiteral("group-task-pin"));
    const auto& neighbours = groupPageNeighbours(state);
    // The strip needs membership, a signed-in session with a token and a registered neighbour.
    // Losing any one of them takes the strip down on the next refresh.
    const bool strip = member && state.signedIn() && state.session().token && neighbours.taskPin;
    if (strip && !taskPin_) {
        // The factory may answer null; taskPin_ then stays empty and the next refresh asks again.
        taskPin_ = neighbours.taskPin(state, group_.id, thread_->group().title);
        if (taskPin_) pinHolder->layout()->addWidget(taskPin_);
    } else if (!strip && taskPin_) {
        taskPin_->hide();
        taskPin_->setParent(nullptr);
        // Deleted from the event loop and not at once, since this refresh may have been set off by
        // the strip's own handlers. The pointer is cleared so that a later refresh can build a new
        // strip.
        taskPin_->deleteLater();
        taskPin_ = nullptr;
    }
    // Gets the loaded window alone, without the queued sends that the transcript mixes in.
    if (taskPin_ && neighbours.taskPinMessages) neighbours.taskPinMessages(taskPin_, *window_);
    pinHolder->setVisible(taskPin_ != nullptr);
}

void GroupChatPage::refreshTranscript()
{
    const RowCache& cache = rowCache();
    const store::MessageList& rows = cache.rows;
    // New rows count as seen at the newest end only if the view has not moved away and the window
    // has no newer page behind it.
    entrance_->sync(rows, !follow_->away() && !history_.newerCursor(), [this](const ChatMessage& message) { return thread_->rowIdOf(message); },
                    firstWindowLoaded_, history_.generation());
    QStringList keys;
    keys.reserve(qsizetype(rows.size()) + 1);
    // Rows A, B, C, oldest first, give the keys C, B, A. With earlier history the paging row
    // follows at index 3, which is the row count and so the index buildRow() takes for it.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) keys << thread_->rowIdOf(**it);
    // Queued sends alone do not bring the paging row: it needs a loaded window to page back from.
    if (history_.hasEarlier() && !window_->empty()) keys << kEarlierRow;
    const double inset = chatPageReadableInset(this, embedded());
    // The margin depends on the width left between the insets. A width of 700 with no inset gives
    // 28; a width of 628 with an inset of 20 leaves 588, below 600, and gives 14 + 20 = 34.
    const int side = int(std::lround((transcriptArea_->width() - 2 * inset >= 600 ? 28 : 14) + inset));
    const QRect list = transcriptArea_->rect().adjusted(side, 12, -side, -12);
    if (transcript_->geometry() != list) transcript_->setGeometry(list);
    // Changed keys replace the rows; equal keys with other records rebuild the contents in place;
    // otherwise the view is left alone. Records are compared by pointer, so a message held in a
    // new record counts as changed.
    if (keys != transcript_->keys()) {
        shownRows_ = rows;
        transcript_->setRows(std::move(keys));
    } else if (shownRows_ != rows) {
        shownRows_ = rows;
        transcript_->refreshRows();
    }
    // A newer cursor means the window is detached from the newest end, and this button then leads
    // back towards it.
    newerButton_->setVisible(history_.newerCursor().has_value());
    newerButton_->setLoading(history_.busy(HistoryPager::Move::newer));
    latest_->refreshJump();
}

void GroupChatPage::placeOverlays()
{
    placeVeradJumpToLatest(*jump_, transcriptArea_->rect(), chatPageReadableInset(this, embedded()), layoutDirection());
    if (ownsConversation()) refreshTranscript();
}

// Builds the widget for one transcript index from the inside out: bubble, message row, selection
// tile when selecting, and the anchor that carries name and highlight. Callbacks hold a guarded
// page pointer because a row's action may run after the page is gone.
QWidget* GroupChatPage::buildRow(int index, QWidget*)
{
    const store::MessageList& rows = rowCache().rows;
    const int n = int(rows.size());
    const QPointer<GroupChatPage> self(this);
    if (index >= n) {
        auto* earlier = new HistoryPageButton(context_.state.config().language(), false, [self] {
            if (self) fireAndForget(self->moves_->loadEarlierHistory(), "the earlier group history");
        });
        earlier->setObjectName(kEarlierRow);
        earlier->setLoading(history_.busy(HistoryPager::Move::earlier));
        return earlier;
    }
    ++rowsBuilt_;
    AppState& state = context_.state;
    const LocalText t = state.t();
    // Turns the newest-first index into a place in the oldest-first list: with 3 rows, index 0 is
    // position 2 and index 2 is position 0. The newer neighbour is therefore one position up and
    // the older one down.
    const std::size_t position = std::size_t(n - index - 1);
    const store::MessageRecord& stored = rows[position];
    const GroupMessageForms& forms = formsOf(stored);
    const ChatMessage& display = forms.display;
    const ChatMessage* newer = position + 1 < rows.size() ? &formsOf(rows[position + 1]).display : nullptr;
    const ChatMessage* older = position > 0 ? &formsOf(rows[position - 1]).display : nullptr;
    const QString key = thread_->rowIdOf(*stored);
    const QString senderId = display.senderId.value_or(QString());
    const QString name = thread_->memberName(senderId, forms.senderName);

    // The latest-sent mark: the newest own row that is not recalled carries it when sent.
    std::optional<QString> latestSent;
    // The search stops at the newest own row that is not recalled, whatever its status. With an
    // older row sent and a newer one still pending, no row carries the mark.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (!(*it)->fromMe || (*it)->isRecalled()) continue;
        if ((*it)->status == QLatin1String("sent")) latestSent = (*it)->id;
        break;
    }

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
    bubble.copyLabel = t.call(QStringLiteral("copyMessage"));
    bubble.recallLabel = t.call(QStringLiteral("recallMessage"));
    bubble.retryLabel = t.call(QStringLiteral("retry"));
    const ThreadRowActions actions = thread_->actionsFor(*stored, formsOf(stored));
    // Copied, because the callbacks run later, when the window may have been replaced and the
    // reference would dangle.
    const ChatMessage held = *stored;
    const QString id = stored->id;
    const auto startReply = [self, held] {
        if (self) self->startReply(held);
    };
    if (actions.reply) bubble.onReply = startReply;
    // Capturing stored by value copies the shared pointer, which keeps the record alive for the
    // callback.
    if (actions.forward)
        bubble.onForward = [self, stored] {
            if (self) self->selectionActions_->forward({stored});
        };
    if (actions.select)
        bubble.onSelect = [self, held] {
            if (self) self->select(held);
        };
    // Needs the thread's permission and a recall period still open at the time the row is built.
    if (actions.recall && stored->canRecall(context_.clock.now()))
        bubble.onRecall = [self, held] {
            if (self) fireAndForget(self->recall(held), "the recall of a group message");
        };
    if (actions.retry)
        bubble.onRetry = [self, id] {
            if (self) self->retry(id);
        };
    if (actions.remove)
        bubble.onDelete = [self, stored] {
            if (self) fireAndForget(self->selectionActions_->remove({stored}), "the deletion of a group message");
        };
    bubble.onOpened = [self] {
        if (self) self->readOnce_->ensureReadDeleteTicker();
    };

    VeradMessageRowInputs row(display);
    // Read before the next line moves bubble away.
    row.position = bubble.position;
    row.bubble = new MessageBubble(state, std::move(bubble));
    row.animate = entrance_->take(key);
    // While rows are being selected the swipe is off, so that it cannot start a reply.
    if (selection_.isEmpty() && actions.reply) row.onSwipeReply = startReply;
    row.showSentLabel = latestSent == stored->id;
    if (!stored->fromMe) {
        row.senderName = name;
        // A copy, so that both ends of the search and the member found belong to the same list and
        // outlive the avatar's construction.
        const ChatGroup current = thread_->group();
        const auto member = std::find_if(current.members.begin(), current.members.end(), [&](const FrozenJson& entry) {
            return entry && !senderId.isEmpty() && memberId(*entry) == senderId;
        });
        // A sender who is no longer in the member list, or has no id, gets a null member; the
        // avatar then has just the id and the name.
        auto* avatar = new GroupMessageAvatar(state, senderId, name, member == current.members.end() ? nullptr : &**member);
        avatar->setObjectName(QStringLiteral("group-message-avatar-") + stored->id);
        row.avatar = avatar;
        row.author = name;
    } else {
        row.author = veradChatText(state, QStringLiteral("replyAuthorYou"));
    }
    QWidget* shown = new VeradMessageRow(state, std::move(row));
    // Names come from other users, and a label left to detect its format would render markup in
    // them. The cast holds because shown is still the bare row; the selection tile wraps it
    // afterwards.
    if (QLabel* label = static_cast<VeradMessageRow*>(shown)->senderLabel()) label->setTextFormat(Qt::PlainText);
    if (!selection_.isEmpty())
        shown = new MessageSelectionTile(true, selection_.contains(id), [self, held] {
            if (self) self->select(held);
        }, shown);
    auto* anchor = new ChatHistoryAnchor(shown, QStringLiteral("group-history-highlight"));
    anchor->setObjectName(QStringLiteral("group-row-") + key);
    // The highlight is matched by row key and not by message id, so it stays with the row when a
    // queued send becomes a stored message.
    anchor->setHighlighted(moves_->highlighted() == key);
    return anchor;
}

void GroupChatPage::paintEvent(QPaintEvent*)
{
    // Without ownership nothing is painted, matching the header and body that rebuild() hides.
    if (!ownsConversation()) return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
}

void GroupChatPage::setEmojiPanelOpen(bool open)
{
    if (bottom_->setEmojiOpen(open)) rebuild();
}

} // namespace kavo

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
#include "conversation/conversation_page_place.h"
#include "conversation/conversation_pin_panel.h"
#include "conversation/conversation_read_pass.h"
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
#include "home/v2_empty.h"
#include "messaging/chat_outbox.h"
#include "net/linked_device_claims.h"
#include "session/chat_backgrounds.h"
#include "session/contact_names.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"

#include <QImageReader>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// The key of the button row that refreshTranscript appends after the oldest message, and that
// button's object name. buildRow recognises the row by its index, not by this key.
const QString kEarlierRow = QStringLiteral("chat-history-earlier");

// The body of the page: the canvas, the conversation's picture scaled to cover and its light veil.
class ChatBackdrop final : public QWidget {
public:
    explicit ChatBackdrop(QWidget* parent = nullptr) : QWidget(parent) { veradWatchScopes(this); }

    // refreshTranscript calls this on each refresh, so an unchanged path must return before any
    // decoding. An empty path drops the picture and leaves the plain canvas.
    void setPicture(const QString& path)
    {
        if (path == path_) return;
        path_ = path;
        picture_ = QPixmap();
        if (!path_.isEmpty()) {
            QImageReader reader(path_);
            reader.setAutoTransform(true);
            const QSize size = reader.size();
            // Decoded at the window's pixel width, at most 1440 pixels.
            const int wanted = std::min(1440, int(std::lround(std::max(1, width()) * devicePixelRatioF())));
            // At a width of 800 and a pixel ratio of 1.5, wanted is 1200, and a 4000 x 3000 file
            // is decoded as 1200 x 900. A narrower picture keeps its own size, and the height
            // never falls below 1.
            if (size.isValid() && size.width() > wanted)
                reader.setScaledSize(QSize(wanted, std::max(1, size.height() * wanted / size.width())));
            const QImage image = reader.read();
            // After a failed read the picture stays null while path_ is kept: the same path is not
            // tried again, and paintEvent draws the canvas with the veil alone.
            if (!image.isNull()) picture_ = QPixmap::fromImage(image);
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        painter.fillRect(rect(), QColor::fromRgba(tokens.canvas));
        if (path_.isEmpty()) return;
        if (!picture_.isNull()) {
            // The picture covers the area and its overflow is cut evenly on both sides. A 1200 x
            // 900 picture in a 400 x 800 area grows to about 1067 x 800 and starts at x = -333.
            const QSizeF scaled = QSizeF(picture_.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
            const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                                scaled.height());
            painter.drawPixmap(target, picture_, QRectF(picture_.rect()));
        }
        QColor veil(Qt::white);
        veil.setAlphaF(0.18);
        painter.fillRect(rect(), veil);
    }

private:
    QString path_;
    QPixmap picture_;
};

// The transcript's area: the list or the empty state filling it, the jump button over its end corner.
class TranscriptArea final : public QWidget {
public:
    // The list, the empty state and the jump button are children without a layout, so the callback
    // has to place them after each resize.
    TranscriptArea(std::function<void()> placed, QWidget* parent) : QWidget(parent), placed_(std::move(placed)) {}

protected:
    void resizeEvent(QResizeEvent*) override { placed_(); }

private:
    std::function<void()> placed_;
};

} // namespace

// Builds the widgets once, from top to bottom. The notices, the pins, the header slot and the
// emoji slot must exist beforehand, because they are used directly here. Most other parts are
// reached only from callbacks that run later.
void ChatScreen::buildPage()
{
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    auto* backdrop = new ChatBackdrop;
    body_ = backdrop;
    auto* bodyColumn = new QVBoxLayout(body_);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(0);
    bodyColumn->addWidget(notices_->bannerRow());
    bodyColumn->addWidget(notices_->noticesRow());
    bodyColumn->addWidget(pins_->holder());
    taskPinHolder_ = new QWidget;
    taskPinHolder_->setObjectName(QStringLiteral("chat-task-pin"));
    auto* taskPinColumn = new QVBoxLayout(taskPinHolder_);
    taskPinColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->addWidget(taskPinHolder_);

    // The area starts without a parent; adding it to bodyColumn below gives it to body_. It gets
    // the only stretch in that column, so it takes the height the other rows leave.
    transcriptArea_ = new TranscriptArea([this] { placeOverlays(); }, nullptr);
    transcriptArea_->setObjectName(QStringLiteral("chat-transcript-area"));
    transcript_ = new ChatTranscriptView(context_.clock, [this](int index, QWidget* recycled) { return buildRow(index, recycled); },
                                         transcriptArea_);
    transcript_->setObjectName(QStringLiteral("chat-transcript"));
    transcript_->setAccessibleName(displayContactName(context_.state, currentContact()));
    connect(transcript_, &ChatTranscriptView::offsetChanged, this, [this](double offset) {
        // The last argument is false while the move to the latest messages runs, and also while
        // the read pass may not acknowledge what is visible.
        follow_->scrolled(*transcript_, offset, !history_.busy(HistoryPager::Move::latest) && reads_->canAcknowledgeVisibleMessages());
    });
    connect(transcript_, &ChatTranscriptView::rowsSeen, this, [this] {
        // While the beginning is brought in, the rows passed on the way were not seen.
        if (history_.busy(HistoryPager::Move::around)) {
            (void)transcript_->takeSeenKeys();
            return;
        }
        // A reload is requested only when the pass reports something from the seen rows, so plain
        // scrolling over other rows does not cause one.
        if (reads_->collectSeenRows()) requestLoad();
    });
    connect(transcript_, &ChatTranscriptView::dragStarted, this, [this] {
        if (composer()) composer()->field()->clearFocus();
    });
    auto* empty = new V2Empty(context_.state.t().call(QStringLiteral("messagesEmptyTitle")), transcriptArea_);
    empty->setObjectName(QStringLiteral("chat-empty-state"));
    emptyState_ = empty;
    jump_ = new VeradJumpToLatest(VeradJumpToLatest::labelFor(context_.state.config().language()), [this] { latest_->jumpToLatest(); },
                                  transcriptArea_);
    jump_->setObjectName(QStringLiteral("chat-history-latest"));
    bodyColumn->addWidget(transcriptArea_, 1);

    // These rows go in after the transcript area and so stand below it. The newer button stays in
    // the layout, and refreshTranscript shows it only while the window has a newer cursor.
    const ConversationLowerRows lower = addConversationLowerRows(bodyColumn, context_.state.config().language(), [this] {
        fireAndForget(moves_->loadNewerHistory(), "the newer history");
    }, QStringLiteral("chat-history-newer"), QStringLiteral("chat-reply"));
    newerButton_ = lower.newer;
    // The forward and the delete of the selection or of one row.
    SelectionActionsPage actionsPage;
    actionsPage.widget = this;
    actionsPage.mayForward = [this] { return canCompose(); };
    actionsPage.mayDelete = [this] { return canCompose(); };
    actionsPage.forwarding = [this] { clearSelection(); };
    // Runs after messages were removed. The selection is emptied before its mode is refreshed, so
    // the composer can come back, and the reload then brings the window in line with the store.
    actionsPage.removed = [this](const store::MessageList& removed) {
        // A failed send taken from the outbox is felt.
        if (std::any_of(removed.begin(), removed.end(), [](const store::MessageRecord& m) { return m->status == QLatin1String("failed"); }))
            KavoFeedback::light(context_.state.devices());
        selection_.clear();
        refreshSelectionMode();
        requestLoad();
    };
    actionsPage.notice = [this](const QString& text) { showChatNotice(text); };
    // Must be made before the bottom bar and the selection keys, which take their delete and
    // forward handlers from it.
    selectionActions_ = std::make_unique<ConversationSelectionActions>(context_, services_->forward, *thread_, std::move(actionsPage));

    // Below the transcript: the reply bar over the composer, or the selection bar.
    const QPointer<ChatScreen> self(this);
    ConversationBottomPage bottom;
    bottom.selection = &selection_;
    bottom.emoji = emoji_.get();
    bottom.maySend = [this] { return canCompose(); };
    bottom.sendRequested = [this](const ComposerSendRequest& request) { sender_->request(request); };
    bottom.textLimitReached = [this] { sender_->limitReached(); };
    // Fills in what the composer offers at the moment it asks. While a media round is busy the
    // attach callback stays unset, so a second round cannot be started from there.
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
                // Looked up again at the press, because the recorder or the right to compose may
                // have gone since the button was offered.
                const auto& record = conversationNeighbours(self->context_.state).recordVoice;
                if (!record || !self->canCompose()) return;
                if (self->composer()) self->composer()->field()->clearFocus();
                record(self->context_.state, self, self->currentContact());
            };
    };
    bottom.composerMade = [this](VeradComposer* composer) {
        // The emoji panel and typing in the field exclude each other: focusing the field closes an
        // open panel.
        connect(composer->field(), &ChatComposerField::focusGained, this, [this] {
            if (emoji_->open()) setEmojiPanelOpen(false);
        });
    };
    bottom.replyTarget = [this] { return replyTarget_; };
    // Needs a reply target, since replyTarget_ is dereferenced without a check. The quoted message
    // is looked for in the window first, then among the references; if neither has it, source and
    // author stay empty and only the cancel callback is set.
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
    bottom_->place(bodyColumn, lower.replyHolder);
    // In selection mode Esc ends it and Delete asks to delete; Space toggles the focused row (a tile is a
    // checkable button).
    selection_.installKeys(this, [self] {
        if (self) self->clearSelection();
    }, selectionActions_->removingSelection(selection_));

    auto* safeArea = new ChatViewportSafeArea(ChatWindowMetrics::of(context_.state), body_);
    column_->addWidget(new ConstrainedChatViewport(safeArea), 1);
    // Comes after the bottom bar is made, because rebuildHeader sets that bar's form and the focus
    // chain reaches into its composer.
    rebuildHeader();
    notices_->refresh();
}

void ChatScreen::rebuildHeader()
{
    AppState& state = context_.state;
    const ConversationHeaderPlace place = conversationHeaderPlace(this, routeIsCurrent());
    const double inset = place.inset;
    // Set before the header is refreshed, because the result is handed on to the header slot. When
    // the slot then reports no change, the bottom bar's refresh and the new tab order are both
    // skipped.
    const bool remake = bottom_->setForm(inPane(), inset);
    if (!headerSlot_->refresh(column_, thread_->heading(), place, inPane(), state.config().language(), remake)) return;
    if (remake) bottom_->refresh();
    focusChainChanged();
}

// Each setTabOrder call places its second widget right after the first, so the pairs must run from
// front to back. With two header actions the order is back, title, first action, second action,
// transcript, attach, field, send. The header and the composer must both exist.
void ChatScreen::focusChainChanged()
{
    // Header actions, then the transcript, then the composer; the rows' widgets come and go.
    VeradConversationHeader* header = headerSlot_->header();
    QWidget* last = header->titleArea();
    if (header->backButton()) QWidget::setTabOrder(header->backButton(), last);
    for (QWidget* action : header->actionButtons()) {
        QWidget::setTabOrder(last, action);
        last = action;
    }
    QWidget::setTabOrder(last, transcript_);
    QWidget::setTabOrder(transcript_, composer()->attachButton());
    QWidget::setTabOrder(composer()->attachButton(), composer()->field());
    QWidget::setTabOrder(composer()->field(), composer()->sendButton());
}

// Brings everything below the header in line with the page's current data. It may be called at any
// time: before the transcript exists, or once the page no longer owns the conversation, it changes
// nothing.
void ChatScreen::refreshTranscript(bool forceRows)
{
    if (!transcript_) return;
    if (!ownsConversation()) return;
    const std::optional<QString> path = chatBackgroundPathFor(context_.state, contact_.id);
    // The cast holds because buildPage stores a ChatBackdrop in body_.
    static_cast<ChatBackdrop*>(body_)->setPicture(path.value_or(QString()));
    // Must run before the rows are set, since buildRow asks the tracker whether a row is to
    // animate. The second argument is true only when the user is at the newest end and the window
    // reaches it.
    entrance_->sync(visible_, !follow_->away() && !history_.newerCursor(), [this](const ChatMessage& message) { return messageUiId(message); },
                    loaded_, history_.generation());
    QStringList keys;
    keys.reserve(qsizetype(visible_.size()) + 1);
    // visible_ runs from oldest to newest, the keys from newest to oldest. Messages A, B, C give
    // the keys C, B, A, with the earlier-history row, if there is one, at index 3.
    for (auto it = visible_.rbegin(); it != visible_.rend(); ++it) keys << messageUiId(**it);
    if (history_.hasEarlier() && loaded_ && !visible_.empty()) keys << kEarlierRow;
    const double inset = chatPageReadableInset(this, embedded());
    // The wide margin applies from 600 pixels of readable width. An area of 700 with an inset of
    // 20 leaves 660, so each side gets 28 + 20 = 48; an area of 500 without an inset gets 14.
    const int side = int(std::lround((transcriptArea_->width() - 2 * inset >= 600 ? 28 : 14) + inset));
    const QRect list = transcriptArea_->rect().adjusted(side, 0, -side, 0);
    if (transcript_->geometry() != list) transcript_->setGeometry(list);
    // Different keys replace the row set; equal keys with different records, as after a status
    // change, only refresh the rows; otherwise the rows are left alone. Selection, pin, highlight
    // and the earlier button's loading state are in neither the keys nor the records, so a change
    // in those alone needs forceRows.
    if (keys != transcript_->keys()) {
        shownRows_ = visible_;
        transcript_->setRows(std::move(keys));
    } else if (forceRows || shownRows_ != visible_) {
        shownRows_ = visible_;
        transcript_->refreshRows();
    }
    // The composer should be hidden exactly while something is selected. Equal values here mean
    // the two disagree: hidden with nothing selected, or shown with a selection.
    if (composer() && composer()->isHidden() == selection_.isEmpty()) refreshSelectionMode();
    bottom_->refresh();
    pins_->refresh();
    refreshTaskPin();
    // An empty window counts as an empty conversation only once it was loaded, so the empty state
    // does not appear during the first load.
    const bool empty = visible_.empty() && loaded_;
    emptyState_->setVisible(empty);
    transcript_->setVisible(!empty);
    newerButton_->setVisible(history_.newerCursor().has_value());
    newerButton_->setLoading(history_.busy(HistoryPager::Move::newer));
    notices_->refreshBanner();
    latest_->refreshJump();
}

// Runs on each resize of the area and uses emptyState_ and jump_ unchecked, so both must exist by
// then. The refresh at the end sets the list's geometry, whose margins depend on the new width.
void ChatScreen::placeOverlays()
{
    const QRect area = transcriptArea_->rect();
    emptyState_->setGeometry(area);
    placeVeradJumpToLatest(*jump_, area, chatPageReadableInset(this, embedded()), layoutDirection());
    refreshTranscript();
}

// Builds a new widget on each call and ignores the one offered for reuse. Index 0 is the newest
// message; an index equal to the number of messages is the earlier-history button, which is not
// counted in rowsBuilt_.
QWidget* ChatScreen::buildRow(int index, QWidget*)
{
    const int n = int(visible_.size());
    if (index >= n) {
        auto* earlier = new HistoryPageButton(context_.state.config().language(), false, [this] {
            fireAndForget(moves_->loadEarlierHistory(), "the earlier history");
        });
        earlier->setObjectName(kEarlierRow);
        earlier->setLoading(history_.busy(HistoryPager::Move::earlier));
        return earlier;
    }
    ++rowsBuilt_;
    AppState& state = context_.state;
    const LocalText t = state.t();
    // Turns the row index into a position in visible_: with five messages, row 0 is position 4 and
    // row 4 is position 0. The newer neighbour is therefore one position up and the older one
    // down, and each is null at its end of the window.
    const std::size_t position = std::size_t(n - index - 1);
    const store::MessageRecord& message = visible_[position];
    const ChatMessage* newer = position + 1 < visible_.size() ? visible_[position + 1].get() : nullptr;
    const ChatMessage* older = position > 0 ? visible_[position - 1].get() : nullptr;
    const QString uiId = messageUiId(*message);
    const Timestamp now = context_.clock.now();

    // The latest sent: the newest own message that is not recalled decides.
    std::optional<QString> latestSent;
    // The search stops at the first own message that is not recalled, whatever its status. If that
    // one has failed, no row gets the label, even when an older message was sent.
    for (auto it = visible_.rbegin(); it != visible_.rend(); ++it) {
        if (!(*it)->fromMe || (*it)->isRecalled()) continue;
        if ((*it)->status == QLatin1String("sent")) latestSent = (*it)->id;
        break;
    }

    // The thread decides what this message allows now; an action it refuses leaves its callback
    // unset on the bubble.
    const ThreadRowActions actions = thread_->actionsFor(*message, now);
    // Callbacks may run after the page is gone, so they hold this guarded pointer and test it
    // before use.
    const QPointer<ChatScreen> self(this);
    MessageBubbleInputs bubble(*message);
    bubble.position = veradRunPosition(*message, newer, older);
    // The quote is filled from references_ only. A reply whose target is not there gets neither
    // the quoted message nor its author.
    if (message->replyToId()) {
        const auto target = references_.find(*message->replyToId());
        if (target != references_.end()) {
            bubble.replyTo = *target->second;
            bubble.replyAuthor = thread_->authorOf(*target->second);
        }
    }
    bubble.replySources.readDeleteDeadline = services_->readDeleteDeadlineFor;
    bubble.copyLabel = t.call(QStringLiteral("copyMessage"));
    bubble.recallLabel = t.call(QStringLiteral("recallMessage"));
    bubble.retryLabel = t.call(QStringLiteral("retrySend"));
    bubble.deleteFailedLabel = t.call(QStringLiteral("deleteFailedMessage"));
    const QString id = message->id;
    // message refers into visible_, which may be replaced while the row lives. The callbacks
    // therefore hold a copy of the message or of its record, never the reference.
    const ChatMessage held = *message;
    if (actions.recall)
        bubble.onRecall = [self, held] {
            if (self) fireAndForget(self->recallMessage(held), "the recall");
        };
    bubble.onOpened = [self] {
        if (self) self->readOnce_->ensureReadDeleteTicker();
    };
    bubble.onCallBack = [self](bool video) {
        if (self && self->services_->startCall) self->services_->startCall(self, self->currentContact(), video);
    };
    if (actions.retry)
        bubble.onRetry = [self, id] {
            if (self && self->services_->outbox) self->services_->outbox->retry(id);
        };
    if (actions.remove)
        bubble.onDelete = [self, message] {
            if (self) fireAndForget(self->selectionActions_->remove({message}), "the deletion of a message");
        };
    if (actions.select)
        bubble.onSelect = [self, held] {
            if (self) self->selectMessage(held);
        };
    if (actions.forward)
        bubble.onForward = [self, message] {
            if (self) self->selectionActions_->forward({message});
        };
    const bool replyable = actions.reply;
    const auto startReply = [self, held] {
        if (self) self->startReply(held);
    };
    if (replyable) bubble.onReply = startReply;
    const std::optional<QString> pinned = pins_->pinnedMessageId();
    // Compares an optional with an id, so without a pinned message the result is false for every
    // row. The sent label below works the same way.
    bubble.pinned = pinned == message->id;
    if (actions.pin)
        bubble.onPin = [self, held] {
            if (self) fireAndForget(self->pins().setPinnedMessage(held), "the pin");
        };
    if (actions.edit)
        bubble.onEdit = [self, held] {
            if (self) fireAndForget(self->editMessage(held), "the edit");
        };

    VeradMessageRowInputs row(*message);
    // Read before the bubble's inputs are moved into MessageBubble on the next line.
    row.position = bubble.position;
    row.bubble = new MessageBubble(state, std::move(bubble));
    row.animate = entrance_->take(uiId);
    if (replyable) row.onSwipeReply = startReply;
    row.showSentLabel = latestSent == message->id;
    row.author = thread_->authorOf(*message);
    QWidget* shown = new VeradMessageRow(state, std::move(row));
    // In selection mode the finished row is wrapped in a tile that shows whether it is selected.
    // Pressing the tile goes through selectMessage, as the bubble's own select action does.
    if (!selection_.isEmpty())
        shown = new MessageSelectionTile(true, selection_.contains(id), [self, held] {
            if (self) self->selectMessage(held);
        }, shown);
    // The anchor is the outermost widget, around the tile as well, so the highlight of a message
    // that was jumped to also works in selection mode. It is matched by interface id, not by
    // message id.
    auto* anchor = new ChatHistoryAnchor(shown, QStringLiteral("chat-history-highlight"));
    anchor->setObjectName(QStringLiteral("chat-row-") + uiId);
    anchor->setHighlighted(moves_->highlighted() == uiId);
    return anchor;
}

// Synchronises first and reloads afterwards, so that the reload can show what the synchronisation
// stored. Without a synchronising service it is a plain reload.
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
    // The page may have been destroyed during the wait above, so no member may be touched before
    // this test.
    if (!self) co_return;
    QCoro::Task<void> loading = load();
    co_await std::move(loading);
}

void ChatScreen::keyPressEvent(QKeyEvent* event)
{
    // Only F5 without modifiers refreshes; other keys and combinations go on to the base class.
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
    // The header's place and inset are computed from the page, so they are worked out again at
    // each new size.
    rebuildHeader();
}

void ChatScreen::paintEvent(QPaintEvent*)
{
    // A page that no longer owns its conversation leaves its background unpainted, matching
    // refreshTranscript, which stops updating under the same condition.
    if (!ownsConversation()) return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
}

} // namespace kavo

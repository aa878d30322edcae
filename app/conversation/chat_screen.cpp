// The conversation page's spine: whom it belongs to, when it may read and acknowledge, the reload with its
// read pass, the visible list, and its reactions to the state, the pane and the app's lifecycle.
#include "conversation/chat_screen.h"

#include "base/async.h"
#include "conversation/chat_composer.h"
#include "conversation/chat_history_window.h"
#include "conversation/chat_text_limit.h"
#include "conversation/conversation_bottom_bar.h"
#include "conversation/conversation_history_moves.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/conversation_page_place.h"
#include "conversation/conversation_pin_panel.h"
#include "conversation/conversation_outbox_rows.h"
#include "conversation/conversation_read_pass.h"
#include "conversation/conversation_sender.h"
#include "conversation/direct_attachments.h"
#include "conversation/direct_chat_menu.h"
#include "conversation/direct_header_face.h"
#include "conversation/direct_notice_strip.h"
#include "conversation/read_once_sweep.h"
#include "conversation/transcript_latest_end.h"
#include "conversation/verad_entrance_tracker.h"
#include "home/home_conversation_pane.h"
#include "messaging/chat_outbox.h"
#include "messaging/send_operations.h"
#include "session/app_lifecycle.h"
#include "session/safety_key_changed.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_frame_wait.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_scope.h"

#include <QVBoxLayout>
#include <QApplication>

#include <algorithm>
#include <utility>

namespace kavo {

// Wires helper objects together through page structs of callbacks and keeps the message lists they
// share. State, history, pane and lifecycle events can end in requestLoad, which the reloader
// turns into runLoad. That stores the window as read in windowList_ and, with local previews put
// in, in displayedWindow_; replaceVisibleMessages merges the latter with the outbox rows into
// visible_ and rebuilds rowIndex_, and refreshTranscript follows. After a wait, localChange_ and
// the read pass's capture tell whether a result still fits the page.
ChatScreen::ChatScreen(const ScreenContext& context, std::shared_ptr<const ChatScreenServices> services, Contact contact,
                       QWidget* parent)
    : QWidget(parent), context_(context), services_(std::move(services)), contact_(std::move(contact)),
      thread_(std::make_unique<DirectThread>(context.state, services_, contact_)), windowList_(std::make_shared<const store::MessageList>()), displayedWindow_(windowList_),
      loadingFlag_(new ChatLoadingFlag(this)), loadingEarlierFlag_(new ChatLoadingFlag(this)),
      selection_(*thread_, context.clock, [this]() -> const store::MessageList& { return visible_; }),
      entrance_(std::make_unique<VeradEntranceTracker>())
{
    setObjectName(QStringLiteral("conversation-") + contact_.id);
    ConversationReadPassPage readPage;
    readPage.widget = this;
    readPage.canCompose = [this] { return canCompose(); };
    readPage.inView = [this] { return routeIsCurrent() && paneVisible(); };
    readPage.transcript = [this] { return transcript_; };
    readPage.visible = [this]() -> const store::MessageList& { return visible_; };
    readPage.displayed = [this] { return displayedWindow_; };
    readPage.windowGeneration = [this] { return history_.generation(); };
    readPage.localChange = [this] { return localChange_; };
    // readOnce_ is created further down, as are other helpers named in these callbacks. They are
    // looked up when the callback runs, so no helper may call back into a later one while the
    // constructor is still at work.
    readPage.countdownsStarted = [this] { readOnce_->ensureReadDeleteTicker(); };
    reads_ = std::make_unique<ConversationReadPass>(context_.state, services_, *thread_, std::move(readPage));
    ConversationReloaderPage reloadPage;
    // The reloader's gate: the account still owns the page, the page is not out of view, and the
    // app is in front and unlocked. Requests may therefore be made freely from the reactions
    // below.
    reloadPage.mayLoad = [this] { return ownsConversation() && !reads_->outOfView() && frontAndUnlocked(); };
    reloadPage.moving = [this] { return history_.paging(); };
    reloadPage.run = [this] { return runLoad(); };
    reloadPage.loadingChanged = [this](bool loading) { loadingFlag_->setValue(loading); };
    reloader_ = std::make_unique<ConversationReloader>(std::move(reloadPage));
    ConversationHistoryMovesPage movesPage;
    movesPage.widget = this;
    movesPage.mayPage = [this] { return reads_->canAcknowledgeVisibleMessages(); };
    movesPage.mayReveal = movesPage.mayPage;
    movesPage.mayAct = [this] { return canCompose(); };
    // Attention may come and go meanwhile.
    movesPage.capture = [this]() -> std::function<bool()> {
        // The returned test may be called after the page is gone, hence the QPointer. It compares
        // the state captured now with the state at the time of the call.
        return [self = QPointer<ChatScreen>(this), captured = reads_->capture()] {
            return self && captured.matchesButAttention(self->reads_->capture());
        };
    };
    movesPage.loading = [this] { return reloader_->loading(); };
    // These are addresses of the page's own members, not copies, so the mover sees whatever
    // runLoad or an expiry puts there later. They stay valid because the mover is itself owned by
    // the page.
    movesPage.window = &windowList_;
    movesPage.displayed = &displayedWindow_;
    movesPage.references = &references_;
    movesPage.loaded = &loaded_;
    movesPage.visible = [this]() -> const store::MessageList& { return visible_; };
    movesPage.rowIndexOf = [this](const QString& uiId) { return rowIndexOf(uiId); };
    movesPage.transcript = [this] { return transcript_; };
    movesPage.releaseComposerFocus = [this] {
        if (composer()) composer()->field()->clearFocus();
    };
    // Messages that the page needs even when they lie outside the loaded window: the one being
    // replied to and the pinned one. replaceVisibleMessages keeps references for the same two.
    movesPage.referenced = [this] {
        QStringList ids;
        if (replyTarget_) ids << *replyTarget_;
        if (const auto pinned = pins_->pinnedMessageId()) ids << *pinned;
        return ids;
    };
    movesPage.changed = [this](HistoryWindowChange change) {
        // A cleared window does not rebuild visible_, so the rows on screen stand until another
        // change or load replaces them.
        if (change != HistoryWindowChange::cleared) replaceVisibleMessages();
    };
    movesPage.refresh = [this] { refreshTranscript(true); };
    movesPage.requestLoad = [this] { requestLoad(); };
    movesPage.load = [this] { return load(); };
    movesPage.reloadAfterFirst = [this] { return reloader_->takePending(); };
    movesPage.earlierLoading = [this](bool loading) { loadingEarlierFlag_->setValue(loading); };
    // The rest is acknowledged.
    movesPage.readFirst = [this](std::function<bool()> isCurrent) { return reads_->run(true, false, std::move(isCurrent)); };
    movesPage.firstRead = [this](bool) { readOnce_->ensureReadDeleteTicker(); };
    movesPage.notice = [this](const QString& text) { showChatNotice(text); };
    movesPage.adoptEarlierPages = true;
    moves_ = std::make_unique<ConversationHistoryMoves>(context_.state, context_.clock, services_, *thread_, history_,
                                                        std::move(movesPage));
    ReadOnceSweepPage sweepPage;
    sweepPage.active = [this] { return reads_->canAcknowledgeVisibleMessages(); };
    sweepPage.visible = [this]() -> const store::MessageList& { return visible_; };
    sweepPage.rebuild = [this] {
        replaceVisibleMessages();
        refreshTranscript();
    };
    sweepPage.dropping = [this](const QSet<QString>& ids) {
        const store::MessageWindow kept = ReadOnceExpiry::without(displayedWindow_, ids);
        // Compared by pointer: getting the very same list back means there is nothing to rebuild.
        if (kept == displayedWindow_) return;
        displayedWindow_ = kept;
        replaceVisibleMessages();
        refreshTranscript();
    };
    sweepPage.deleteLocal = services_->deleteLocalMessages;
    sweepPage.deleted = [this] { requestLoad(); };
    readOnce_ = std::make_unique<ReadOnceSweep>(context_.clock, *thread_, std::move(sweepPage));
    // follow_ comes before latest_, which takes a reference to it; its own callback reaches
    // latest_ through the member and so must not run until that is set.
    follow_ = std::make_unique<TranscriptFollow>(*entrance_, [this] { latest_->refreshJump(); },
                                                 [this] { fireAndForget(moves_->loadEarlierHistory(), "the earlier history"); });
    TranscriptLatestEndPage latestPage;
    latestPage.widget = this;
    latestPage.transcript = [this] { return transcript_; };
    latestPage.jump = [this] { return jump_; };
    latestPage.hasRows = [this] { return !visible_.empty(); };
    // A newer cursor means that the window ends before the newest message, so going to the latest
    // end needs a load and not just a scroll.
    latestPage.detached = [this] { return history_.newerCursor().has_value(); };
    latestPage.loadLatest = [this] { fireAndForget(moves_->loadLatestHistory(), "the return to the newest messages"); };
    latest_ = std::make_unique<TranscriptLatestEnd>(context_.state, *entrance_, *follow_, std::move(latestPage));
    DirectChatMenuPage menuPage;
    menuPage.widget = this;
    menuPage.loadingFlag = loadingFlag_;
    menuPage.canCompose = [this] { return canCompose(); };
    menuPage.knownMessages = [this] { return windowList_ ? *windowList_ : store::MessageList{}; };
    menuPage.releaseComposerFocus = [this] {
        if (composer()) composer()->field()->clearFocus();
    };
    menuPage.reload = [this] { return load(); };
    menuPage.loadFirstHistory = [this] { return moves_->loadFirstHistory(); };
    menuPage.reveal = [this](QString messageId) { return moves_->revealChatMessage(std::move(messageId)); };
    menuPage.reviewKeyChange = [this](SafetyKeyChangedException change) { return notices_->runSafetyReview(std::move(change)); };
    menuPage.snack = [this](const QString& text) { showSnack(text); };
    menuPage.close = [this] { closeConversation(); };
    menu_ = std::make_unique<DirectChatMenu>(context_, services_, *thread_, contact_, std::move(menuPage));
    ConversationPinPanelPage pinPage;
    pinPage.widget = this;
    pinPage.ownsConversation = [this] { return ownsConversation(); };
    pinPage.embedded = [this] { return embedded(); };
    // Looks through the shown rows first, then the references, which also hold messages outside
    // the window. The pointer is borrowed from a shared record and may dangle once the page drops
    // that record, so it is not to be kept.
    pinPage.message = [this](const QString& id) -> const ChatMessage* {
        for (const store::MessageRecord& message : visible_)
            if (message->id == id) return message.get();
        const auto found = references_.find(id);
        return found != references_.end() ? found->second.get() : nullptr;
    };
    pinPage.reveal = [this](QString messageId) { return moves_->revealChatMessage(std::move(messageId)); };
    pinPage.snack = [this](const QString& text) { showSnack(text); };
    pins_ = std::make_unique<ConversationPinPanel>(context_, services_, contact_.id, std::move(pinPage));
    notices_ = std::make_unique<DirectNoticeStrip>(context_, services_, contact_.id,
                                                   DirectNoticeStripPage{this, [this] { return currentContact(); }});
    ConversationOutboxPage outboxPage;
    outboxPage.changed = [this] {
        replaceVisibleMessages();
        refreshTranscript();
        notices_->refresh();
    };
    outboxPage.sent = [this](ChatMessage message, std::optional<QString> localPath) {
        // Media sent from here keep showing the picture the device holds.
        if (localPath) {
            // Remembered by message id, because the next window from the store carries its own
            // preview path; runLoad puts this one back in.
            previewOverrides_.insert(message.id, *localPath);
            message.mediaPreviewPath = *localPath;
        }
        acknowledgeSend(std::make_shared<const ChatMessage>(std::move(message)));
        requestLoad();
    };
    outboxPage.notice = [this](const QString& text) { showChatNotice(text); };
    outboxPage.keyChanged = [this](SafetyKeyChangedException change) { notices_->reviewSafetyKeyChange(std::move(change)); };
    outboxRows_ = std::make_unique<ConversationOutboxRows>(context_.state, *thread_, services_->outbox, ConversationOutboxRules{true},
                                                           std::move(outboxPage));
    ConversationSenderPage senderPage;
    senderPage.replyTarget = [this] { return replyTarget_; };
    senderPage.clearReplyTarget = [this] { setReplyTarget(std::nullopt); };
    senderPage.queued = [this] {
        // The outbox announced the new entry already; the forced refresh brings the page to the newest end.
        outboxRows_->read();
        const bool newest = replaceVisibleMessages(true);
        refreshTranscript();
        if (newest) scrollToLatest();
    };
    senderPage.notice = [this](const QString& text) { showChatNotice(text); };
    senderPage.showing = [this](const QString& text) { return notices_->notice() == text; };
    sender_ = std::make_unique<ConversationSender>(context_.state, context_.clock, *thread_, services_->outbox,
                                                   ConversationSendRules{true, {}}, std::move(senderPage));
    DirectHeaderActions headerActions;
    const QPointer<ChatScreen> page(this);
    headerActions.contact = [this] { return currentContact(); };
    // Without the service the action stays empty, so the header can tell that there is no
    // showcase.
    if (services_->openShowcase)
        headerActions.showcase = [page] {
            if (page) page->services_->openShowcase(page, page->contact_.id);
        };
    headerActions.call = [page](bool video) {
        // Checked before the tap feedback, so a call that cannot start gives no sign of having
        // been accepted.
        if (!page || !page->services_->startCall || !page->canCompose()) return;
        KavoFeedback::tap(page->context_.state.devices());
        page->services_->startCall(page, page->currentContact(), video);
    };
    headerActions.details = [page] {
        if (page) fireAndForget(page->menu().showChatDetails(), "the conversation menu");
    };
    DirectAttachmentsPage attachmentsPage;
    attachmentsPage.widget = this;
    attachmentsPage.canCompose = [this] { return canCompose(); };
    attachmentsPage.routeIsCurrent = [this] { return routeIsCurrent(); };
    attachmentsPage.contact = [this] { return currentContact(); };
    attachmentsPage.composer = [this] { return composer(); };
    attachmentsPage.emojiOpen = [this] { return emoji_->open(); };
    attachmentsPage.toggleEmoji = [this] { toggleEmojiPanel(); };
    attachmentsPage.sendMedia = [this](std::vector<std::shared_ptr<MediaSendOperation>> operations) {
        return sender_->sendMedia(std::move(operations));
    };
    attachmentsPage.notice = [this](const QString& text) { showChatNotice(text); };
    // After a round of attachments the page attends again and reloads, because loads may have been
    // turned away while it was out of view.
    attachmentsPage.roundEnded = [this] {
        reads_->attend();
        requestLoad();
    };
    attachments_ = std::make_unique<DirectAttachments>(context_, services_, std::move(attachmentsPage));
    // Made after attachments_, to which it takes a reference. The attachments reach back to it
    // through callbacks that look up emoji_ when they run.
    emoji_ = std::make_unique<ComposerEmojiSlot>(context_, QStringLiteral("chat-emoji-panel"), [this] { return composer(); },
                                                 *attachments_);
    headerFace_ = std::make_unique<DirectHeaderFace>(context_.state, this, std::move(headerActions));
    headerSlot_ = std::make_unique<ConversationHeaderSlot>(this, *headerFace_);
    AppState& state = context_.state;
    // The owner is the user together with the session generation, so the same user under another
    // generation no longer owns this page. With nobody signed in it stays empty and
    // ownsConversation() answers false.
    if (state.signedIn()) conversationAccount_ = std::make_pair(state.session().user->id, state.sessionGeneration().current());
    buildPage();
    // Fills the page before the first load: the window is still empty, but messages waiting in the
    // outbox can show at once.
    replaceVisibleMessages();
    refreshTranscript(true);

    const QPointer<ChatScreen> self(this);
    // This listener is registered without an owner object, unlike the connections below, so it
    // checks through the QPointer whether the page still exists.
    state.addLifecycleListener([self](AppLifecycleState lifecycle) {
        if (self) self->lifecycleChanged(int(lifecycle));
    });
    state.whenChanged(allStateSlices, this, [this] { stateChanged(); });
    if (store::HistoryChanges* changes = services_->historyChanges)
        connect(changes, &store::HistoryChanges::changed, this,
                [this](const store::HistoryChange& change) { historyChanged(change); });
    veradWatchScopes(this, [this] { paneChanged(); });
    connect(&context_.navigator, &VeradNavigator::routesChanged, this, [this] { paneChanged(); });
    // Notes the present count, so that paneChanged reacts to later reopenings and not to the one
    // that made this page.
    if (const ConversationPaneScope* scope = ConversationPaneScope::maybeOf(this))
        reopenCountSeen_ = scope->state().reopenCount;
    // Comes after the helpers and the first rows are in place, since a load uses nearly all of
    // them.
    requestLoad();
    if (services_->observePeer && ownsConversation()) services_->observePeer(contact_.id);
    VeradFrames::afterNextFrame(this, [self] {
        if (self) self->applyPendingExternalShareToInput();
    });
}

ChatScreen::~ChatScreen()
{
    // Stops the sweep before the members are destroyed, as its callbacks reach into other helpers
    // of this page.
    readOnce_->stop();
}

// Compares both halves of conversationAccount_ with the present session. stateChanged leaves the
// page as soon as this turns false.
bool ChatScreen::ownsConversation() const
{
    const AppState& state = context_.state;
    if (!state.signedIn() || !conversationAccount_) return false;
    return state.session().user->id == conversationAccount_->first
           && state.sessionGeneration().current() == conversationAccount_->second;
}

bool ChatScreen::frontAndUnlocked() const
{
    const AppState& state = context_.state;
    return state.lock().foreground && !state.locked();
}

bool ChatScreen::canCompose() const
{
    // The disposed test stands first, so that the session and the lock of a disposed state are not
    // asked.
    return !context_.state.disposed() && ownsConversation() && frontAndUnlocked();
}

bool ChatScreen::routeIsCurrent() const
{
    return conversationRouteIsCurrent(this, context_.navigator);
}

bool ChatScreen::paneVisible() const
{
    return conversationPaneVisible(this);
}

bool ChatScreen::embedded() const
{
    return conversationEmbedded(this);
}

bool ChatScreen::inPane() const
{
    return conversationPaneForm(this);
}

void ChatScreen::closeConversation()
{
    // An embedded page belongs to its pane, so it returns here even without a scope and does not
    // pop a page of the surrounding navigator.
    if (embedded()) {
        if (const ConversationPaneScope* pane = ConversationPaneScope::maybeOf(this)) pane->close();
        return;
    }
    // A page of its own, in the settings pane's navigation or the window's: back one page.
    if (VeradNavigator* navigator = VeradNavigator::of(this); navigator && navigator->canPop()) navigator->pop();
}

// The transcript's index of a shown message, counted from the newest row as 0; none for an id
// outside visible_.
std::optional<int> ChatScreen::rowIndexOf(const QString& uiId) const
{
    const auto found = rowIndex_.constFind(uiId);
    if (found == rowIndex_.cend()) return std::nullopt;
    return *found;
}

// ---- the reload ---------------------------------------------------------------------------------------------

void ChatScreen::requestLoad()
{
    fireAndForget(load(), "the conversation reload");
}

QCoro::Task<void> ChatScreen::load()
{
    return reloader_->load();
}

// One round of the reload: reads the window if needed, fetches references, puts the result on the
// page if nothing moved meanwhile, then runs the read pass. After each wait `self` must be tested
// before a member is touched, since the page can be destroyed while the coroutine is suspended.
QCoro::Task<void> ChatScreen::runLoad()
{
    const QPointer<ChatScreen> self(this);
    const std::uint64_t localChange = localChange_;
    const ConversationCapture captured = reads_->capture();
    // Measured before the first wait and before rows change: afterwards a new message would itself
    // have altered the distance to the end.
    const bool nearLatest = latest_->isNearLatestMessage();
    bool read = false;
    bool applied = false;
    // Stricter than the test applied to the window below: here attention counts too, because
    // acknowledging needs a page that is really being looked at.
    const std::function<bool()> isCurrent = [self, captured, localChange] {
        return self && self->reads_->canAcknowledgeVisibleMessages() && self->reads_->capture() == captured
               && self->localChange_ == localChange;
    };
    try {
        const store::ChatHistoryQuery query = history_.windowQuery(*windowList_);
        // Without a change of this conversation the window stands as it is.
        read = !services_->historyChanges || windowStale_ || !loaded_ || windowList_->empty();
        // Cleared before the read, not after it, so that a change arriving while the store is
        // being read marks the window stale again and is not lost.
        windowStale_ = false;
        store::MessageWindow window = windowList_;
        if (read) {
            QCoro::Task<store::MessageWindow> loading = thread_->loadWindow(query, windowList_);
            window = co_await std::move(loading);
            if (!self) co_return;
        }
        if (!window) window = std::make_shared<const store::MessageList>();
        std::map<QString, store::MessageRecord> references = references_;
        // An unchanged window whose references were already asked for skips this wait and keeps
        // the references the page has.
        if (read || !moves_->referencesAsked(*window)) {
            QCoro::Task<std::map<QString, store::MessageRecord>> referencing = moves_->loadHistoryReferences(*window, isCurrent);
            references = co_await std::move(referencing);
            if (!self) co_return;
        }
        if (!captured.matchesButAttention(reads_->capture())) {
            // Another account, a lock or a moved window: the result is stale.
        } else if (localChange_ != localChange) {
            // Something was hidden or changed on the page during the read, so this window may
            // still contain it. It is dropped and another round is asked for.
            reloader_->again();
        } else {
            // The adjusted list: the preview overrides of media this page sent.
            store::MessageList adjusted;
            adjusted.reserve(window->size());
            QSet<QString> ids;
            for (const store::MessageRecord& message : *window) {
                ids.insert(message->id);
                const auto override = previewOverrides_.constFind(message->id);
                if (override != previewOverrides_.cend() && message->mediaPreviewPath != *override) {
                    // The altered copy is kept per source record and handed out again on later
                    // reloads. A fresh copy each time would have a new address, and the identity
                    // comparison below would report a change on every reload.
                    store::MessageRecord& memo = overrideMemo_[message.get()];
                    if (!memo || memo->mediaPreviewPath != *override) {
                        ChatMessage copy = *message;
                        copy.mediaPreviewPath = *override;
                        memo = std::make_shared<const ChatMessage>(std::move(copy));
                    }
                    adjusted.push_back(memo);
                } else {
                    adjusted.push_back(message);
                }
            }
            // Overrides whose message is not in this window are forgotten, so the map does not
            // grow with each picture sent.
            for (auto it = previewOverrides_.begin(); it != previewOverrides_.end();)
                it = ids.contains(it.key()) ? std::next(it) : previewOverrides_.erase(it);
            applied = true;
            const bool firstLoad = !loaded_;
            // A full page suggests that more lies before it; a shorter first window means that the
            // start of the history is reached.
            if (firstLoad) history_.setHasEarlier(int(window->size()) >= HistoryPager::pageSize);
            windowList_ = window;

            // Whether the transcript changes: compared by identity.
            bool changed = firstLoad || adjusted.size() != displayedWindow_->size();
            // A reference that was replaced counts as a change. One that is missing from the new
            // map does so only if the window does not hold the message either.
            for (const auto& [id, held] : references_) {
                if (changed) break;
                const auto found = references.find(id);
                if (found != references.end()) {
                    if (found->second != held) changed = true;
                } else if (!ids.contains(id)) {
                    changed = true;
                }
            }
            // Runs while the sizes are equal, as a different size has already set `changed`; so
            // the index fits both lists.
            for (std::size_t i = 0; !changed && i < adjusted.size(); ++i)
                changed = adjusted[i] != (*displayedWindow_)[i];
            if (changed) {
                displayedWindow_ = std::make_shared<const store::MessageList>(std::move(adjusted));
                // Set before replaceVisibleMessages, which prunes this map and adds the visible
                // rows to it.
                references_ = std::move(references);
                const bool newest = replaceVisibleMessages(firstLoad);
                // A first load counts as changed even when it is empty, so this line is reached
                // and an empty conversation is marked as loaded too.
                loaded_ = true;
                refreshTranscript();
                // Someone reading further up is not pulled down by a new message: after the first
                // load the page follows only if it was near the end beforehand. The first time it
                // jumps without animation.
                if (newest && (firstLoad || nearLatest)) scrollToLatest(firstLoad);
            }
            readOnce_->ensureReadDeleteTicker();
            // Runs after the rows are in place, so that messages are judged by what the page now
            // shows. It runs for an unchanged window as well, as attention may have returned
            // since.
            QCoro::Task<void> reading = reads_->run(changed, firstLoad, isCurrent);
            co_await std::move(reading);
            if (!self) co_return;
        }
    } catch (const std::exception& failure) {
        // A failed read ends up here with `applied` still false, so the window is marked stale
        // below and the next load tries again.
        if (self) self->showChatNotice(self->context_.state.t().error(failure));
    }
    if (!self) co_return;
    // A window read but not shown is read again.
    if (read && !applied) windowStale_ = true;
    // Also catches a local change made while the rows were rebuilt or the read pass ran, after the
    // test above had passed.
    if (localChange_ != localChange) reloader_->again();
}

// Rebuilds visible_, the references and the row index from displayedWindow_ and the outbox.
// Answers whether the newest row is a new one, or true when forced, so the caller can decide to
// scroll; an empty list answers false. The caller must refresh the transcript afterwards.
bool ChatScreen::replaceVisibleMessages(bool forceScroll)
{
    hideExpiredReadMessages(context_.clock.now());
    // A forced return while the window ends before the newest message gives up that window. The
    // empty windowList_ makes the next runLoad read from the store, while displayedWindow_ keeps
    // its rows until then.
    if (forceScroll && history_.newerCursor()) {
        history_.advance();
        history_.attach();
        windowList_ = std::make_shared<const store::MessageList>();
    }
    const QString newestBefore = visible_.empty() ? QString() : messageUiId(*visible_.back());
    std::map<QString, store::MessageRecord> merged;
    for (const store::MessageRecord& message : *displayedWindow_) merged[message->id] = message;
    // Added second, so an outbox row replaces a window message with the same id and the message
    // does not appear twice.
    for (const auto& [id, message] : outboxRows_->rows()) merged[id] = message;
    store::MessageList visible;
    visible.reserve(merged.size());
    for (auto& [id, message] : merged) visible.push_back(std::move(message));
    // The map yields its messages by id and the sort is stable, so messages that compare equal
    // keep that order from one rebuild to the next.
    std::stable_sort(visible.begin(), visible.end(), [](const store::MessageRecord& a, const store::MessageRecord& b) {
        return compareChatMessageOrder(*a, *b) < 0;
    });
    visible_ = std::move(visible);

    // Keeps the references still in use: quoted messages, the reply target and the pin. Visible
    // rows are then added, so that a later reply to one of them finds its original here.
    QSet<QString> wanted;
    for (const store::MessageRecord& message : visible_)
        if (message->replyToId()) wanted.insert(*message->replyToId());
    if (replyTarget_) wanted.insert(*replyTarget_);
    if (const auto pinned = pins_->pinnedMessageId()) wanted.insert(*pinned);
    for (auto it = references_.begin(); it != references_.end();)
        it = wanted.contains(it->first) ? std::next(it) : references_.erase(it);
    for (const store::MessageRecord& message : visible_) references_[message->id] = message;

    rowIndex_.clear();
    const int n = int(visible_.size());
    // Rows count from the newest: of three messages the oldest, k = 0, gets 3 - 0 - 1 = 2 and the
    // newest gets 0.
    for (int k = 0; k < n; ++k) rowIndex_.insert(messageUiId(*visible_[std::size_t(k)]), n - k - 1);
    if (visible_.empty()) return false;
    return forceScroll || messageUiId(*visible_.back()) != newestBefore;
}

// ---- reactions ----------------------------------------------------------------------------------------------

void ChatScreen::paneChanged()
{
    if (context_.state.disposed()) return;
    if (const ConversationPaneScope* scope = ConversationPaneScope::maybeOf(this)) {
        // The pane was opened again on this same page, so no constructor runs to pick up a waiting
        // share; it is taken over after the next frame instead.
        if (scope->state().reopenCount != reopenCountSeen_) {
            reopenCountSeen_ = scope->state().reopenCount;
            const QPointer<ChatScreen> self(this);
            VeradFrames::afterNextFrame(this, [self] {
                if (self) self->applyPendingExternalShareToInput();
            });
        }
    }
    rebuildHeader();
    if (!reads_->measureShown()) return;
    // Messages may have run out while the page was out of view, so they are removed at once and do
    // not wait for the reload.
    if (reads_->canAcknowledgeVisibleMessages()
        && readOnce_->hasExpiredReadMessages(*displayedWindow_, references_, context_.clock.now())) {
        replaceVisibleMessages();
        refreshTranscript();
        readOnce_->ensureReadDeleteTicker();
    }
    const QPointer<ChatScreen> self(this);
    VeradFrames::afterNextFrame(this, [self] {
        // Asked again, because the page may have left the view or been locked during the frame.
        if (self && self->reads_->canAcknowledgeVisibleMessages()) self->requestLoad();
    });
}

void ChatScreen::lifecycleChanged(int lifecycle)
{
    const auto state = AppLifecycleState(lifecycle);
    // Told before the reload is requested, since the reloader's gate asks reads_ whether the page
    // is out of view.
    reads_->lifecycleChanged(state);
    if (state == AppLifecycleState::resumed) {
        if (canCompose()) attachments_->completeComposerAccess(true);
        requestLoad();
    }
}

void ChatScreen::signedOut()
{
    readOnce_->stop();
    // Nothing of the old account stays on screen.
    hide();
    // The nearest stack (the settings detail's own when the page lives in it) goes back to its first page.
    VeradNavigator* navigator = VeradNavigator::of(this);
    // Without a nearer stack the window's navigator is used. The test answers false for every
    // page, so popping does not stop at a page along the way.
    if (!navigator) navigator = &context_.navigator;
    if (navigator->canPop()) navigator->popUntil([](const QString&) { return false; });
}

void ChatScreen::stateChanged()
{
    AppState& state = context_.state;
    if (state.disposed()) return;
    if (!ownsConversation()) {
        // Ends a pending wait for the composer with a refusal before the page leaves, so that it
        // does not go on under another account.
        attachments_->completeComposerAccess(false);
        signedOut();
        return;
    }
    // From here on the page still belongs to the session. The notices, header and pin are renewed
    // even when it is locked or out of view; acknowledging has its own gate below.
    notices_->stateChanged();
    rebuildHeader();
    pins_->refresh();
    if (canCompose()) attachments_->completeComposerAccess(true);
    if (reads_->canAcknowledgeVisibleMessages()) {
        reads_->attend();
        if (readOnce_->hasExpiredReadMessages(*displayedWindow_, references_, context_.clock.now())) {
            replaceVisibleMessages();
            refreshTranscript();
        }
        readOnce_->ensureReadDeleteTicker();
    }
    // In a pane the takeover is left to the frame callbacks of the constructor and paneChanged.
    if (!inPane()) applyPendingExternalShareToInput();
    // Requested on every state change, yet cheap when history changes are observed: unless the
    // window is stale, empty or not loaded, runLoad uses the one it has.
    requestLoad();
}

void ChatScreen::historyChanged(const store::HistoryChange& change)
{
    if (!change.concerns(contact_.id)) return;
    // A change told by ids alone that touches none of the shown or referenced rows leaves the window as it is.
    if (!change.conversationId && !change.ids.isEmpty()
        && (change.kind == store::HistoryChangeKind::deleted || change.kind == store::HistoryChangeKind::updated)
        && std::none_of(change.ids.begin(), change.ids.end(), [this](const QString& id) { return showsMessage(id); }))
        return;
    // A single added record can often be placed without reading the store. When insertAddedMessage
    // declines, the code falls through to a full read.
    if (change.kind == store::HistoryChangeKind::added && change.record && insertAddedMessage(change.record)) return;
    windowStale_ = true;
    requestLoad();
}

// Places a new record in the window by hand. True means it was placed and a load requested; false
// leaves the window untouched and has the caller read it again.
bool ChatScreen::insertAddedMessage(const store::MessageRecord& record)
{
    // A window being read or moved, or already stale, is read again instead.
    if (!loaded_ || windowStale_ || history_.newerCursor() || reloader_->loading() || history_.paging()) return false;
    if (record->peerId != contact_.id || windowList_->empty()) return false;
    // A record older than the first row may have neighbours that are not loaded, so placing it
    // here could leave a gap.
    if (compareChatMessageOrder(*record, *windowList_->front()) < 0) return false;
    // The quoted message is not at hand, so the full read fetches it together with the window.
    if (const auto reply = record->replyToId(); reply && !references_.contains(*reply)) return false;
    store::MessageList list;
    list.reserve(windowList_->size() + 1);
    bool placed = false;
    for (const store::MessageRecord& message : *windowList_) {
        // The id is already in the window, so this may be a newer form of that message; reading
        // again settles which one stands.
        if (message->id == record->id) return false;
        // Goes before the first message that sorts after it: 3 put into 1, 2, 4 lands before the
        // 4. If none sorts after it, it is appended below.
        if (!placed && compareChatMessageOrder(*record, *message) < 0) {
            list.push_back(record);
            placed = true;
        }
        list.push_back(message);
    }
    if (!placed) list.push_back(record);
    // A new list and not a change in place, because the old one is shared as const and a running
    // coroutine may still hold it.
    windowList_ = std::make_shared<const store::MessageList>(std::move(list));
    // The window is not marked stale, so this round skips the store and carries the new list over
    // to the page and the read pass.
    requestLoad();
    return true;
}

bool ChatScreen::showsMessage(const QString& id) const
{
    const auto same = [&](const store::MessageRecord& message) { return message->id == id; };
    // Both windows are searched, as they can differ: a forced return to the newest end empties
    // windowList_ while the old rows are still displayed.
    return references_.contains(id) || outboxRows_->contains(id) || std::any_of(windowList_->begin(), windowList_->end(), same)
           || std::any_of(displayedWindow_->begin(), displayedWindow_->end(), same);
}

void ChatScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Being shown can change whether the page is in view, so it goes through the same checks as a
    // change of pane.
    paneChanged();
}

void ChatScreen::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
}

void ChatScreen::scrollToLatest(bool jump)
{
    latest_->scrollToLatest(jump);
}

// ---- read-once ----------------------------------------------------------------------------------------------

void ChatScreen::hideExpiredReadMessages(Timestamp now)
{
    const ReadOnceSweep::Hidden hidden = readOnce_->hideExpiredReadMessages(*displayedWindow_, references_, now);
    const QSet<QString>& ids = hidden.ids;
    if (ids.isEmpty()) return;
    // Makes a load in progress discard its window, which may still hold the hidden messages. Ids
    // hidden earlier do not count again: runLoad itself comes through here, and would otherwise
    // ask for another round each time.
    if (hidden.fresh) ++localChange_;
    displayedWindow_ = ReadOnceExpiry::without(displayedWindow_, ids);
    // Removed from both windows, because the next load without a read builds the displayed list
    // from this one and would bring the messages back.
    windowList_ = ReadOnceExpiry::without(windowList_, ids);
    for (auto it = references_.begin(); it != references_.end();)
        it = ids.contains(it->second->id) ? references_.erase(it) : std::next(it);
    // A reply to a message that has just disappeared is given up, and the selection drops its id
    // below, so that no later action refers to it.
    if (replyTarget_ && ids.contains(*replyTarget_)) replyTarget_.reset();
    selection_.drop(ids);
}

} // namespace kavo

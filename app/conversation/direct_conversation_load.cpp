// The one-to-one conversation kept current: the reload with its read pass, the rows shown, the reactions to
// the state, the stored history's changes, the page's place and the app's lifecycle, read-once expiry, the
// message actions that change the window, and content shared into the program.
#include "conversation/direct_conversation.h"

#include "base/async.h"
#include "conversation/chat_composer.h"
#include "conversation/chat_edit_message_dialog.h"
#include "conversation/chat_history_window.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/conversation_capture.h"
#include "conversation/conversation_history_moves.h"
#include "conversation/conversation_outbox_rows.h"
#include "conversation/conversation_page.h"
#include "conversation/conversation_page_place.h"
#include "conversation/conversation_pin_panel.h"
#include "conversation/conversation_read_pass.h"
#include "conversation/conversation_reloader.h"
#include "conversation/conversation_text_table.h"
#include "conversation/direct_attachments.h"
#include "conversation/direct_notice_strip.h"
#include "conversation/read_once_sweep.h"
#include "conversation/transcript_latest_end.h"
#include "home/home_conversation_pane.h"
#include "session/app_lifecycle.h"
#include "session/app_state.h"
#include "session/contact_names.h"
#include "session/safety_key_changed.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_scope.h"

namespace kavo {

// Shows the rows already held before any reload runs, so the page is not blank while the store is
// read. The change sources are connected before the first load is requested, so a change that
// arrives during that load is noticed.
void DirectConversation::started()
{
    ChatTranscriptView* transcript = page_.transcript();
    transcript->setAccessibleName(displayContactName(context_.state, currentContact()));
    // The flag handed on is false while the move to the newest end runs, and also whenever the
    // visible messages cannot be acknowledged.
    QObject::connect(transcript, &ChatTranscriptView::offsetChanged, &page_, [this](double offset) {
        page_.views().follow.scrolled(*page_.transcript(), offset,
                                !history_.busy(HistoryPager::Move::latest) && reads_->canAcknowledgeVisibleMessages());
    });
    QObject::connect(transcript, &ChatTranscriptView::rowsSeen, &page_, [this] {
        // While the beginning is brought in, the rows passed on the way were not seen.
        if (history_.busy(HistoryPager::Move::around)) {
            (void)page_.transcript()->takeSeenKeys();
            return;
        }
        // The read pass runs inside the reload, so newly seen rows are handled by asking for one.
        if (reads_->collectSeenRows()) requestLoad();
    });
    notices_->refresh();
    showRows();
    page_.refreshTranscript(true);

    AppState& state = context_.state;
    // The lifecycle listener is given no owner, unlike the connections around it, so its lambda
    // has to test this pointer before it uses the conversation.
    const QPointer<ConversationPage> alive(&page_);
    state.addLifecycleListener([this, alive](AppLifecycleState lifecycle) {
        if (alive) lifecycleChanged(int(lifecycle));
    });
    state.whenChanged(allStateSlices, &page_, [this] { stateChanged(); });
    if (store::HistoryChanges* changes = services_->historyChanges)
        QObject::connect(changes, &store::HistoryChanges::changed, &page_,
                         [this](const store::HistoryChange& change) { historyChanged(change); });
    veradWatchScopes(&page_, [this] { placeChanged(); });
    QObject::connect(&context_.navigator, &VeradNavigator::routesChanged, &page_, [this] { placeChanged(); });
    // The present count is taken as already handled; otherwise the first placeChanged() would
    // treat the opening as a reopening.
    if (const ConversationPaneScope* scope = ConversationPaneScope::maybeOf(&page_)) reopenCountSeen_ = scope->state().reopenCount;
    requestLoad();
    if (services_->observePeer && ownsConversation()) services_->observePeer(contact_.id);
    VeradFrames::afterNextFrame(&page_, [this, alive] {
        if (alive) applyPendingExternalShareToInput();
    });
}

// ---- the reload ---------------------------------------------------------------------------------------------

void DirectConversation::requestLoad()
{
    // Starts the reload without waiting for it. Code that needs its end awaits load() instead.
    fireAndForget(load(), "the conversation reload");
}

// Passes go through the reloader, whose loading() and again() the other methods use to hold back
// an insertion or to repeat a pass.
QCoro::Task<void> DirectConversation::load()
{
    return reloader_->load();
}

// One reload pass: take a snapshot, read the window if needed, fetch the referenced messages,
// adopt the result only if the snapshot still holds, then run the read pass. The page can be gone
// after each co_await, so the guard is tested there before a member is used.
QCoro::Task<void> DirectConversation::runLoad()
{
    const QPointer<ConversationPage> alive(&page_);
    // Detects local changes made while the pass is suspended. If this is 7 now and 8 when the read
    // returns, the result is dropped, the window is marked stale and another pass is asked for.
    const std::uint64_t localChange = window_.localChange();
    const ConversationCapture captured = reads_->capture();
    // Measured before the rows are replaced, because new rows move the newest end away from the
    // user's position.
    const bool nearLatest = page_.views().latest.isNearLatestMessage();
    bool read = false;
    bool applied = false;
    // Stricter than the test made before adopting: it also fails when only the attention differs.
    // New rows can therefore still be shown when the condition given to the read pass no longer
    // holds.
    const std::function<bool()> isCurrent = [this, alive, captured, localChange] {
        return alive && reads_->canAcknowledgeVisibleMessages() && reads_->capture() == captured
               && window_.localChange() == localChange;
    };
    try {
        const store::ChatHistoryQuery query = history_.windowQuery(*window_.stored());
        // Without a change of this conversation the window stands as it is.
        const bool stale = window_.takeStale();
        // The stale mark is taken before the read starts, so a change arriving meanwhile sets it
        // anew and is not lost. Without a source of history changes nothing reports staleness, so
        // each pass reads the store.
        read = !services_->historyChanges || stale;
        store::MessageWindow window = window_.stored();
        if (read) {
            QCoro::Task<store::MessageWindow> loading = thread_->loadWindow(query, window_.stored());
            window = co_await std::move(loading);
            if (!alive) co_return;
        }
        // The steps below dereference the window, so a missing one becomes an empty list.
        if (!window) window = std::make_shared<const store::MessageList>();
        std::map<QString, store::MessageRecord> references = window_.references();
        // Even an unchanged window needs this when the reply target or the pin now names a message
        // not asked for yet; otherwise the references already held are reused.
        if (read || !moves_->referencesAsked(*window)) {
            QCoro::Task<std::map<QString, store::MessageRecord>> referencing = moves_->loadHistoryReferences(*window, isCurrent);
            references = co_await std::move(referencing);
            if (!alive) co_return;
        }
        if (!captured.matchesButAttention(reads_->capture())) {
            // Another account, a lock or a moved window: the result is stale.
        } else if (window_.localChange() != localChange) {
            // The window was read before the local change and could undo it on screen, so it is
            // not adopted.
            reloader_->again();
        } else {
            applied = true;
            const bool firstLoad = !window_.loaded();
            // A first window shorter than a page means the beginning is already in hand: pageSize
            // - 1 rows give false, pageSize rows give true. Later passes leave the flag alone.
            if (firstLoad) history_.setHasEarlier(int(window->size()) >= HistoryPager::pageSize);
            // An unchanged window skips the rebuild and the scrolling, but the expiry ticker and
            // the read pass below still run.
            const bool changed = window_.adopt(std::move(window), std::move(references));
            if (changed) {
                const bool newest = showRows(firstLoad);
                window_.markLoaded();
                page_.refreshTranscript();
                // After the first load, the page follows new rows only if the user was near the
                // end; someone reading further up keeps their place.
                if (newest && (firstLoad || nearLatest)) page_.views().latest.scrollToLatest(firstLoad);
            }
            readOnce_->ensureReadDeleteTicker();
            QCoro::Task<void> reading = reads_->run(changed, firstLoad, isCurrent);
            co_await std::move(reading);
            if (!alive) co_return;
        }
    } catch (const std::exception& failure) {
        // Control continues below the handler, so a stale mark taken by the failed pass is put
        // back.
        if (alive) notice(context_.state.t().error(failure));
    }
    if (!alive) co_return;
    // A window read but not shown is read again.
    if (read && !applied) window_.markStale();
    // Also catches a local change made during the read pass, after the window was adopted.
    if (window_.localChange() != localChange) reloader_->again();
}

// Expired read-once messages are hidden first, so the rebuilt list does not contain them. The
// caller still has to refresh the transcript.
bool DirectConversation::showRows(bool forceScroll)
{
    hideExpiredReadMessages(context_.clock.now());
    // A newer cursor means the window ends before the newest message. A forced scroll to the end
    // therefore gives up that span and attaches to the newest end again.
    if (forceScroll && history_.newerCursor()) {
        history_.advance();
        history_.attach();
        window_.clearStored();
    }
    return window_.replaceVisible(forceScroll);
}

// ---- reactions ----------------------------------------------------------------------------------------------

void DirectConversation::placeChanged()
{
    if (context_.state.disposed()) return;
    if (const ConversationPaneScope* scope = ConversationPaneScope::maybeOf(&page_)) {
        // A changed count means the pane was reopened, for example from 2 to 3. It is recorded at
        // once, so further notifications with 3 do not schedule the share again.
        if (scope->state().reopenCount != reopenCountSeen_) {
            reopenCountSeen_ = scope->state().reopenCount;
            const QPointer<ConversationPage> alive(&page_);
            VeradFrames::afterNextFrame(&page_, [this, alive] {
                if (alive) applyPendingExternalShareToInput();
            });
        }
    }
    page_.rebuildHeader();
    if (!reads_->measureShown()) return;
    // Expired messages are hidden right away instead of waiting for the reload in the next frame.
    if (reads_->canAcknowledgeVisibleMessages()
        && readOnce_->hasExpiredReadMessages(*window_.displayed(), window_.references(), context_.clock.now())) {
        showRows();
        page_.refreshTranscript();
        readOnce_->ensureReadDeleteTicker();
    }
    const QPointer<ConversationPage> alive(&page_);
    VeradFrames::afterNextFrame(&page_, [this, alive] {
        // Tested again because the page can be covered or locked before the frame comes.
        if (alive && reads_->canAcknowledgeVisibleMessages()) requestLoad();
    });
}

void DirectConversation::lifecycleChanged(int lifecycle)
{
    const auto state = AppLifecycleState(lifecycle);
    // The read pass must know the new state before the load below takes its capture.
    reads_->lifecycleChanged(state);
    if (state == AppLifecycleState::resumed) {
        if (canCompose()) attachments_->completeComposerAccess(true);
        requestLoad();
    }
}

// The expiry sweep stops and the page is hidden before navigation starts, so the old rows are not
// visible while the stack is popped.
void DirectConversation::signedOut()
{
    readOnce_->stop();
    // Nothing of the old account stays on screen.
    page_.hide();
    // The nearest stack (the settings detail's own when the page lives in it) goes back to its first page.
    VeradNavigator* navigator = VeradNavigator::of(&page_);
    if (!navigator) navigator = &context_.navigator;
    if (navigator->canPop()) navigator->popUntil([](const QString&) { return false; });
}

void DirectConversation::stateChanged()
{
    AppState& state = context_.state;
    if (state.disposed()) return;
    // Ownership comes first: the refreshes below would otherwise run for an account the page does
    // not belong to.
    if (!ownsConversation()) {
        attachments_->completeComposerAccess(false);
        signedOut();
        return;
    }
    notices_->stateChanged();
    page_.rebuildHeader();
    pins_->refresh();
    if (canCompose()) attachments_->completeComposerAccess(true);
    if (reads_->canAcknowledgeVisibleMessages()) {
        reads_->attend();
        if (readOnce_->hasExpiredReadMessages(*window_.displayed(), window_.references(), context_.clock.now())) {
            showRows();
            page_.refreshTranscript();
        }
        readOnce_->ensureReadDeleteTicker();
    }
    // A page in a pane takes up shares through the reopen count in placeChanged() instead.
    if (!page_.paneForm()) applyPendingExternalShareToInput();
    requestLoad();
}

// An added message goes straight into the window, and since no stale mark is set, the reload that
// follows can run the read pass without reading the store. Other changes mark the window stale.
// Insertion is refused when the window ends before the newest message, where the row would follow
// a gap.
void DirectConversation::historyChanged(const store::HistoryChange& change)
{
    if (!window_.concerns(change)) return;
    // A window being read or moved is read again instead.
    if (change.kind == store::HistoryChangeKind::added && change.record && !history_.newerCursor() && !reloader_->loading()
        && !history_.paging() && window_.insertAdded(change.record)) {
        requestLoad();
        return;
    }
    window_.markStale();
    requestLoad();
}

// ---- read-once ----------------------------------------------------------------------------------------------

void DirectConversation::hideExpiredReadMessages(Timestamp now)
{
    // A hidden message must not stay behind as the reply target or in the selection, so both are
    // cleared along with its row.
    const ReadOnceSweep::Hidden hidden = readOnce_->hideExpiredReadMessages(*window_.displayed(), window_.references(), now);
    const QSet<QString>& ids = hidden.ids;
    if (ids.isEmpty()) return;
    window_.hide(ids, hidden.fresh);
    if (page_.replyTarget() && ids.contains(*page_.replyTarget())) page_.forgetReplyTarget();
    page_.views().selection.drop(ids);
}

// ---- the message actions ------------------------------------------------------------------------------------

QCoro::Task<void> DirectConversation::editMessage(ChatMessage message)
{
    if (!message.canEdit(context_.clock.now()) || !canCompose()) co_return;
    const QPointer<ConversationPage> alive(&page_);
    const QString body = message.body();
    QCoro::Task<std::optional<QString>> asking = showEditMessageDialog(&page_, context_.state, body);
    const std::optional<QString> text = co_await std::move(asking);
    // The dialog can stand for a long time, so the right to compose is checked again. Empty or
    // unchanged text ends the edit without a message.
    if (!alive || !text || text->isEmpty() || *text == body || !canCompose()) co_return;
    if (!services_->editTextMessage) co_return;
    try {
        QCoro::Task<ChatMessage> editing = thread_->edit(message, *text);
        const ChatMessage edited = co_await std::move(editing);
        if (!alive) co_return;
        // The edited message replaces the held one directly, so it shows without waiting for a
        // reload.
        window_.replaceMessage(std::make_shared<const ChatMessage>(edited));
        showRows();
        page_.refreshTranscript(true);
    } catch (const SafetyKeyChangedException& change) {
        // A changed safety key leads to its review, not to the general notice of a failed edit.
        if (alive) notices_->reviewSafetyKeyChange(change);
    } catch (const std::exception&) {
        if (alive) showSnack(messageEditPinText(context_.state.config().language(), QStringLiteral("editFailed")));
    }
}

// Success is set only after the recall returns. An expired time limit, an absent service and an
// exception all take the same failure path.
QCoro::Task<void> DirectConversation::recallMessage(ChatMessage message)
{
    const QPointer<ConversationPage> alive(&page_);
    KavoFeedback::warning(context_.state.devices());
    bool recalled = false;
    // A recall that became impossible meanwhile (its 48 hours passed while the menu stood) is a failure: the
    // recall would do nothing, and the user must not be told it worked.
    if (message.canRecall(context_.clock.now()) && services_->recallMessage) {
        try {
            QCoro::Task<void> recalling = thread_->recall(message);
            co_await std::move(recalling);
            recalled = true;
        } catch (const std::exception& failure) {
            qWarning("Kavos: the message was not recalled: %s", failure.what());
        }
    }
    if (!alive) co_return;
    if (!recalled) {
        KavoFeedback::error(context_.state.devices());
        showSnack(context_.state.t().call(QStringLiteral("messageRecallFailed")));
        co_return;
    }
    // The queued row is dropped before the reload, so the outbox does not keep showing the
    // recalled message.
    outboxRows_->drop(message.id);
    requestLoad();
    KavoFeedback::success(context_.state.devices());
}

// ---- shared content -----------------------------------------------------------------------------------------

void DirectConversation::applyPendingExternalShareToInput()
{
    VeradComposer* composer = page_.composer();
    // These tests stand before the text is consumed, so a page that is covered or may not compose
    // leaves the share pending.
    if (!conversationRouteIsCurrent(&page_, context_.navigator) || !conversationPaneVisible(&page_) || !canCompose() || !composer) return;
    const ExternalShareSlice& share = context_.state.externalShare();
    const std::optional<QString> shared =
        services_->consumePendingExternalShareText ? services_->consumePendingExternalShareText() : std::nullopt;
    if (shared && !shared->isEmpty()) {
        ChatComposerField* field = composer->field();
        QString held = field->text();
        while (!held.isEmpty() && held.back().isSpace()) held.chop(1);
        // A draft is kept and the shared text goes on a new line: "Hi  " and "link" become
        // "Hi\nlink", while a draft of spaces alone gives just "link".
        field->setProgramText(held.isEmpty() ? *shared : held + QLatin1Char('\n') + *shared);
        // With files waiting as well, the focus is left alone because their sending step follows.
        if (share.pendingFiles.isEmpty()) field->setFocus(Qt::OtherFocusReason);
        KavoFeedback::light(context_.state.devices());
    }
    // Each shared batch is offered once, however often the state notifies.
    if (!share.pendingShareId || share.pendingShareId == handledShareId_ || share.pendingFiles.isEmpty()) return;
    handledShareId_ = share.pendingShareId;
    const QString shareId = *share.pendingShareId;
    // The id and the files are copied because the state may hold another share by the next frame;
    // the id comparison there drops a batch that was replaced.
    const QList<ExternalSharedFile> files = share.pendingFiles;
    const QPointer<ConversationPage> alive(&page_);
    VeradFrames::afterNextFrame(&page_, [this, alive, shareId, files] {
        if (!alive || !canCompose() || context_.state.externalShare().pendingShareId != shareId) return;
        fireAndForget(attachments_->pickAndSendMedia(MediaPickerAction::chooseFile, files, shareId), "the shared files' send");
    });
}

} // namespace kavo

// The group conversation kept current: the window reload with its reply targets, countdowns and read
// reconcile, read-once expiry, the reactions to the state, the page's place and the app's lifecycle, the
// recall and the details page.
#include "groups/screens/group_conversation.h"

#include "base/async.h"
#include "conversation/chat_composer.h"
#include "conversation/chat_history_window.h"
#include "conversation/chat_screen_services.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/conversation_history_moves.h"
#include "conversation/conversation_page.h"
#include "conversation/conversation_page_frame.h"
#include "conversation/conversation_reloader.h"
#include "conversation/read_once_sweep.h"
#include "conversation/transcript_latest_end.h"
#include "groups/groups.h"
#include "groups/screens/group_looks.h"
#include "groups/screens/group_page_neighbours.h"
#include "groups/screens/group_reply_targets.h"
#include "session/app_lifecycle.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/verad_frame_wait.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_scope.h"

namespace kavo {
namespace {

// Keeps the shown window in step with the stored history. Changes of state, view and app
// lifecycle, a recall and the return from the details page lead to a load through the reloader,
// whose work is runLoad: purge, read the window, look up reply targets, apply, then start the
// read-once countdowns. Each wait in it is followed by a check against the capture taken at the
// start, so an overtaken run stops before it touches a newer window. loadedStamp_ records which
// stored state the window shows, and clearing it calls for a fresh read.
QCoro::Task<store::MessageWindow> noHistory()
{
    co_return std::make_shared<const store::MessageList>();
}

} // namespace

void GroupConversation::started()
{
    page_.views().frame.taskPinHolder()->hide();
    AppState& state = context_.state;
    const QPointer<ConversationPage> alive(&page_);
    // This listener is given no context object, unlike the connections below that Qt drops with
    // the page, so it has to check for itself that the page still stands.
    state.addLifecycleListener([this, alive](AppLifecycleState lifecycle) {
        if (alive) lifecycleChanged(int(lifecycle));
    });
    state.whenChanged(allStateSlices, &page_, [this] { changed(); });
    if (GroupState* groups = thread_->groups()) QObject::connect(groups, &GroupState::changed, &page_, [this] { changed(); });
    QObject::connect(page_.transcript(), &ChatTranscriptView::offsetChanged, &page_, [this](double offset) {
        // The last argument is false while a move to the latest end runs, so offsets arising
        // during that move are told apart from others.
        page_.views().follow.scrolled(*page_.transcript(), offset, !history_.busy(HistoryPager::Move::latest));
    });
    veradWatchScopes(&page_, [this] { visibilityChanged(); });
    QObject::connect(&context_.navigator, &VeradNavigator::routesChanged, &page_, [this] { visibilityChanged(); });
    looks_->rebuild();
    VeradFrames::afterNextFrame(&page_, [this, alive] {
        if (alive) requestLoad();
    });
}

// ---- the reload ----------------------------------------------------------------------------------------------

void GroupConversation::requestLoad()
{
    // Goes through the reloader rather than straight to runLoad, since the reloader holds the
    // mayLoad, moving and settled tests.
    fireAndForget(reloader_->load(), "the group window's reload");
}

QCoro::Task<void> GroupConversation::load()
{
    return reloader_->load();
}

QCoro::Task<void> GroupConversation::runLoad()
{
    const QPointer<ConversationPage> alive(&page_);
    const ConversationCapture captured = capture();
    // Noted before the first wait, because the reader may scroll while the load runs.
    const bool viewAtNewest = page_.views().latest.isNearLatestMessage();
    // The reconcile of read notifications holds while the window moves.
    const auto currentRead = [this, alive, captured] { return alive && active() && captured.matchesButWindow(capture()); };
    // alive is tested first, as the rest reads this object. Any change of account, visibility
    // epoch or window generation makes the run stale for good.
    const auto currentWindow = [this, alive, captured] { return alive && current(captured); };
    if (const auto& purge = services_.chat->purgeExpiredReadDeleteMessages) {
        QCoro::Task<void> purging = purge();
        co_await std::move(purging);
        if (!currentWindow()) co_return;
    }
    // Taken after the purge, so its deletes do not count as a change, and before the read, so a
    // write during the read does. With stamp 7 here and 8 at the end, the run asks for another.
    const store::HistoryStamp stamp = historyStamp();

    const store::MessageWindow old = window_.window();
    const bool wasEmpty = old->empty();
    const store::ChatHistoryQuery windowQuery = history_.windowQuery(*old);
    QCoro::Task<store::MessageWindow> reading = thread_->loadWindow(windowQuery, wasEmpty ? store::MessageWindow() : old);
    const store::MessageWindow loaded = co_await std::move(reading);
    if (!currentWindow()) co_return;

    // Reply targets outside the window, asked by id under both of the ids a group message is stored by.
    GroupReplyTargetLookup lookup = window_.replyLookup(*loaded);
    // The lookup may ask again after the page is gone; it then gets an empty list instead of a
    // call into a destroyed thread.
    lookup.query = [this, alive](store::ChatHistoryQuery query, store::MessageWindow known) {
        return alive ? thread_->loadWindow(std::move(query), std::move(known)) : noHistory();
    };
    lookup.current = currentWindow;
    QCoro::Task<std::optional<GroupReplyTargets>> looking = loadGroupReplyTargets(std::move(lookup));
    std::optional<GroupReplyTargets> found = co_await std::move(looking);
    // Stopping here leaves the window and loadedStamp_ as they were, so a later load reads again.
    if (!found || !currentWindow()) co_return;

    // Compares the last ids alone, so a change among older messages does not count as a new latest
    // one.
    const bool newestChanged = (old->empty() ? QString() : old->back()->id) != (loaded->empty() ? QString() : loaded->back()->id);
    // A first read shorter than a page has reached the start of the history. A read of exactly one
    // page counts as having more, even if nothing is left.
    if (wasEmpty) history_.setHasEarlier(int(loaded->size()) >= HistoryPager::pageSize);
    loadedStamp_ = stamp;
    // Stays set if the run stops at one of the checks below, which keeps the conversation
    // unsettled until the countdowns have been started.
    countdownsPending_ = true;
    window_.apply(loaded, std::move(*found), outboxEntries());
    // The store may still hold messages that have run out, and the fresh list would otherwise show
    // them again.
    hideExpiredMessages(context_.clock.now());
    looks_->rebuild();

    // Gives the rebuilt rows a frame before their countdowns start.
    QCoro::Task<bool> frame = veradNextFrame(QPointer<QWidget>(&page_));
    co_await std::move(frame);
    if (!currentWindow()) co_return;
    if (const auto& countdowns = services_.chat->startReadDeleteCountdowns) {
        QCoro::Task<void> starting = countdowns(*window_.window(), currentWindow);
        co_await std::move(starting);
        if (!currentWindow()) co_return;
    }
    countdownsPending_ = false;
    // Reconciling belongs to the first window; reloads of a filled one skip it.
    if (wasEmpty)
        if (const auto& reconcile = services_.chat->reconcileReadMessageNotifications) {
            QCoro::Task<void> reconciling = reconcile(*window_.window());
            co_await std::move(reconciling);
            if (!currentRead()) co_return;
        }
    // Compared with the local stamp, as loadedStamp_ may have been reset during the waits.
    if (historyStamp() != stamp) reloader_->again();
    // A reader who had scrolled away keeps the place. The jump waits a frame so that the new rows
    // are laid out.
    if (newestChanged && viewAtNewest)
        VeradFrames::afterNextFrame(&page_, [this, alive] {
            if (alive && active() && page_.transcript()->hasScrollPosition()) page_.transcript()->jumpTo(0);
        });
}

// ---- read-once -----------------------------------------------------------------------------------------------

void GroupConversation::hideExpiredMessages(Timestamp now)
{
    // The reply targets are passed along with the window, so quoted messages are covered as well.
    const ReadOnceSweep::Hidden hidden = readOnce_->hideExpiredReadMessages(*window_.window(), window_.replyTargets(), now);
    if (hidden.ids.isEmpty()) return;
    const GroupWindow::Dropped dropped = window_.drop(hidden.ids);
    page_.views().selection.drop(dropped.ids);
    moves_->dropHighlight(dropped.rowIds);
    // An id is matched by the part before its first colon, so "a:b" matches the target "a". The
    // loop ends once the target is forgotten, as there is nothing left to compare with.
    if (const std::optional<QString>& target = page_.replyTarget())
        for (const QString& id : dropped.ids)
            if (id.section(u':', 0, 0) == *target) {
                page_.forgetReplyTarget();
                break;
            }
}

// ---- reactions -----------------------------------------------------------------------------------------------

void GroupConversation::changed()
{
    if (context_.state.disposed()) return;
    const bool owns = ownsConversation();
    bool replaced = false;
    // The page no longer belongs to the signed-in account, so messages and typed text are cleared.
    // Later changes skip this while reset() has nothing to report.
    if (!owns && window_.reset()) {
        history_.advance();
        if (page_.composer()) page_.composer()->field()->setProgramText(QString());
        loadedStamp_.reset();
        countdownsPending_ = true;
        replaced = true;
    }
    if (active()) {
        const store::MessageWindow before = window_.window();
        hideExpiredMessages(context_.clock.now());
        // Compares the shared pointers, not the messages: dropping messages puts a new list in
        // place.
        replaced = replaced || before != window_.window();
    }
    if (!owns || replaced || looks_->stateChanged()) looks_->rebuild();
    readOnce_->ensureReadDeleteTicker();
    if (active() && (loadedStamp_ != historyStamp() || !readOnce_->hidden().isEmpty())) requestLoad();
}

void GroupConversation::visibilityChanged()
{
    if (context_.state.disposed()) return;
    const bool visible = page_.inView();
    // The first call has nothing to compare with and just records the state.
    if (lastVisible_ && *lastVisible_ != visible) ++visibilityEpoch_;
    lastVisible_ = visible;
    if (visible && active()) hideExpiredMessages(context_.clock.now());
    page_.rebuildHeader();
    readOnce_->ensureReadDeleteTicker();
    if (visible) {
        const QPointer<ConversationPage> alive(&page_);
        VeradFrames::afterNextFrame(&page_, [this, alive] {
            if (alive && active()) requestLoad();
        });
    }
}

void GroupConversation::lifecycleChanged(int lifecycle)
{
    if (AppLifecycleState(lifecycle) != AppLifecycleState::resumed) {
        // Makes a load under way stale, so it applies nothing after the app has left the front.
        ++visibilityEpoch_;
        readOnce_->stop();
        return;
    }
    // Forces a read even if the stamp is unchanged. The sweep stopped above is started again when
    // the reloader reports its end.
    loadedStamp_.reset();
    requestLoad();
}

// ---- the recall and the details page -------------------------------------------------------------------------

QCoro::Task<void> GroupConversation::recall(ChatMessage stored)
{
    if (!active()) co_return;
    const QPointer<ConversationPage> alive(&page_);
    try {
        QCoro::Task<void> recalling = thread_->recall(std::move(stored));
        co_await std::move(recalling);
        if (!alive) co_return;
        loadedStamp_.reset();
        requestLoad();
    } catch (const std::exception& failure) {
        // A failure that arrives while the page is hidden or locked is not shown.
        if (alive && active()) notice(context_.state.t().error(failure));
    }
}

QCoro::Task<void> GroupConversation::openDetails()
{
    const auto details = groupPageNeighbours(context_.state).groupDetails;
    if (!details || context_.state.locked()) co_return;
    const QPointer<ConversationPage> alive(&page_);
    page_.releaseComposerFocus();
    QCoro::Task<GroupDetailsOutcome> opening = details(&page_, context_.state, group_.id);
    const GroupDetailsOutcome outcome = co_await std::move(opening);
    if (!alive) co_return;
    if (outcome.closed) {
        closeConversation();
        co_return;
    }
    // The reload is awaited, so the moves below start from a window that has taken in what the
    // details page changed.
    loadedStamp_.reset();
    QCoro::Task<void> loading = reloader_->load();
    co_await std::move(loading);
    if (!alive) co_return;
    // If the outcome asks for both, the start of the history wins and the message is not revealed.
    if (outcome.openStart) {
        QCoro::Task<bool> idle = veradHistoryIdle(QPointer<QWidget>(&page_), context_.clock, QPointer<ChatLoadingFlag>(historyLoading_));
        // If loading does not come to rest, the jump to the start is given up.
        const bool rested = co_await std::move(idle);
        if (!alive || !rested) co_return;
        QCoro::Task<void> first = moves_->loadFirstHistory();
        co_await std::move(first);
    } else if (outcome.revealMessageId) {
        QCoro::Task<void> revealing = moves_->revealChatMessage(*outcome.revealMessageId);
        co_await std::move(revealing);
    }
}

} // namespace kavo

// The group page's spine: whom it belongs to and when it may act, the derived forms of stored messages,
// the window reload with its reply targets and read pass, read-once expiry, and its reactions to the
// state, the outbox, the pane and the app's lifecycle.
#include "groups/screens/group_pages.h"

#include "base/async.h"
#include "base/json.h"
#include "conversation/chat_composer.h"
#include "conversation/chat_history_window.h"
#include "conversation/chat_screen_services.h"
#include "conversation/conversation_bottom_bar.h"
#include "conversation/conversation_history_moves.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/conversation_outbox_rows.h"
#include "conversation/conversation_page_place.h"
#include "conversation/conversation_sender.h"
#include "conversation/transcript_latest_end.h"
#include "conversation/message_reply.h"
#include "conversation/verad_entrance_tracker.h"
#include "groups/groups.h"
#include "groups/screens/group_attachments.h"
#include "groups/screens/group_header_face.h"
#include "groups/screens/group_reply_targets.h"
#include "home/home_conversation_pane.h"
#include "messaging/chat_outbox.h"
#include "messaging/outbox_entry.h"
#include "messaging/send_operations.h"
#include "session/app_state.h"
#include "store/history_select.h"
#include "verad/verad_frame_wait.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_scope.h"

#include <QVBoxLayout>
#include <QResizeEvent>

#include <algorithm>

namespace kavo {
namespace {

// Ties the page's helpers together and decides when stored history is read and shown. The
// constructor gives each helper callbacks into the page; state, visibility and lifecycle changes
// then lead to a rebuild, a reload request or both. runLoad() reads window and reply targets in
// steps, and after each wait it compares a captured snapshot with the present, so that a result
// for another session, visibility or history position is dropped. loadedStamp_ and
// countdownsPending_ record how far the shown window is settled, and resetting the stamp is how
// the other paths ask for a fresh read.
QCoro::Task<store::MessageWindow> noHistory()
{
    co_return std::make_shared<const store::MessageList>();
}

} // namespace

// The order of construction matters: helpers taken by reference must exist first, as attachments_
// for emoji_, headerFace_ for headerSlot_, and entrance_ and follow_ for latest_. Callbacks look
// up members when they run, so they may name helpers made later. buildPage() follows once the
// helpers are there, and the signals are connected after it because transcript_ is made in it.
GroupChatPage::GroupChatPage(const ScreenContext& context, GroupPageServices services, ChatGroup group, bool callAction,
                             QWidget* parent)
    : QWidget(parent), context_(context), services_(std::move(services)), group_(std::move(group)), callAction_(callAction),
      thread_(std::make_unique<GroupThread>(context.state, services_, group_)),
      window_(std::make_shared<const store::MessageList>()),
      replyTargets_(std::make_shared<const std::map<QString, store::MessageRecord>>()),
      selection_(*thread_, context.clock, [this]() -> const store::MessageList& { return rows(); }),
      historyLoading_(new ChatLoadingFlag(this)),
      entrance_(std::make_unique<VeradEntranceTracker>())
{
    setObjectName(QStringLiteral("group-chat-") + group_.id);
    ConversationOutboxPage outboxPage;
    outboxPage.changed = [this] { rebuild(); };
    outboxPage.sent = [this](ChatMessage message, std::optional<QString>) {
        // A message recalled by the time its send completes is not merged; the reload below shows
        // what the store holds for it.
        if (!message.isRecalled()) {
            const store::MessageList one{std::make_shared<const ChatMessage>(std::move(message))};
            setWindow(store::mergeChatHistory(*window_, one));
        }
        hideExpiredMessages(context_.clock.now());
        rebuild();
        // Reset before the request, since an unchanged stamp could let the reloader treat the
        // window as settled.
        loadedStamp_.reset();
        requestLoad();
    };
    outboxPage.mayTell = [this] { return active(); };
    outboxPage.notice = [this](const QString& text) { showNotice(text); };
    outboxRows_ = std::make_unique<ConversationOutboxRows>(context_.state, *thread_, services_.chat->outbox,
                                                           ConversationOutboxRules{false}, std::move(outboxPage));
    ReadOnceSweepPage sweepPage;
    sweepPage.active = [this] { return active(); };
    sweepPage.visible = [this]() -> const store::MessageList& { return *window_; };
    // Each wake hides what ran out and reads the window again.
    sweepPage.rebuild = [this] {
        hideExpiredMessages(context_.clock.now());
        rebuild();
        loadedStamp_.reset();
        requestLoad();
    };
    sweepPage.dropping = [this](const QSet<QString>& ids) { setWindow(ReadOnceExpiry::without(window_, ids)); };
    // The ids are dropped, as the purge takes no list and finds the expired messages itself.
    // Without the service deleteLocal stays unset.
    if (const auto& purge = services_.chat->purgeExpiredReadDeleteMessages)
        sweepPage.deleteLocal = [purge](QStringList) { return purge(); };
    sweepPage.deleted = [this] {
        loadedStamp_.reset();
        requestLoad();
    };
    // Tells the sweep that messages are loaded whose read countdowns have not been started yet.
    sweepPage.settling = [this] { return countdownsPending_; };
    readOnce_ = std::make_unique<ReadOnceSweep>(context_.clock, *thread_, std::move(sweepPage));
    ConversationReloaderPage reloadPage;
    reloadPage.mayLoad = [this] { return active(); };
    reloadPage.moving = [this] { return history_.paging(); };
    // The window is settled when it matches the present stamp, its countdowns have started and no
    // hidden message still waits for removal.
    reloadPage.settled = [this] {
        return loadedStamp_ == historyStamp() && !countdownsPending_ && readOnce_->hidden().isEmpty();
    };
    reloadPage.run = [this] { return runLoad(); };
    reloadPage.loadingChanged = [this](bool loading) { historyLoading_->setValue(loading); };
    reloadPage.ended = [this] { readOnce_->ensureReadDeleteTicker(); };
    reloader_ = std::make_unique<ConversationReloader>(std::move(reloadPage));
    ConversationHistoryMovesPage movesPage;
    movesPage.widget = this;
    // Paging needs membership, while a reveal is also open to a page that is not joined, as long
    // as the group is available.
    movesPage.mayPage = [this] { return active() && thread_->joined(); };
    movesPage.mayReveal = [this] { return active() && !unavailable(); };
    movesPage.mayAct = [this] { return active(); };
    // Takes the snapshot now and returns a test for later. The page pointer is checked first,
    // because the test may run after the page is gone.
    movesPage.capture = [this]() -> std::function<bool()> {
        return [self = QPointer<GroupChatPage>(this), captured = capture()] { return self && self->current(captured); };
    };
    movesPage.loading = [this] { return reloader_->loading(); };
    // The address of the member is given out, so the window can be replaced without setWindow().
    // The changed callback below does the bookkeeping that such a replacement needs.
    movesPage.window = &window_;
    movesPage.visible = [this]() -> const store::MessageList& { return *window_; };
    movesPage.rowIndexOf = [this](const QString& key) { return rowIndexOf(key); };
    movesPage.transcript = [this] { return transcript_; };
    movesPage.releaseComposerFocus = [this] {
        if (composer()) composer()->field()->clearFocus();
    };
    // The reply targets are read again by the next reload.
    movesPage.changed = [this](HistoryWindowChange change) {
        // With another oldest end the quoted messages outside the window are others too, so the
        // held targets are dropped. A cleared window has nothing to expire, which is why the next
        // line leaves it out.
        if (change == HistoryWindowChange::oldest) setReplyTargets({});
        if (change != HistoryWindowChange::cleared) hideExpiredMessages(context_.clock.now());
        loadedStamp_.reset();
        countdownsPending_ = true;
    };
    // rebuild() leaves rows alone when keys and records are unchanged, but buildRow() also reads
    // the paging row's loading state and the highlight. The forced refresh brings those up to
    // date.
    movesPage.refresh = [this] {
        rebuild();
        if (transcript_) transcript_->refreshRows();
    };
    movesPage.requestLoad = [this] { requestLoad(); };
    movesPage.load = [this] { return reloader_->load(); };
    movesPage.reloadAfterFirst = [this] { return active(); };
    if (const auto& purge = services_.chat->purgeExpiredReadDeleteMessages) movesPage.beforeFirst = purge;
    if (const auto& countdowns = services_.chat->startReadDeleteCountdowns)
        movesPage.readFirst = [this, countdowns](std::function<bool()> isCurrent) { return countdowns(*window_, std::move(isCurrent)); };
    // A read that went stale leaves the countdowns pending, so the next reload starts them.
    movesPage.firstRead = [this](bool current) {
        if (current) countdownsPending_ = false;
    };
    movesPage.notice = [this](const QString& text) { showNotice(text); };
    movesPage.quietFailures = true;
    movesPage.revealHeldWhilePaging = true;
    movesPage.outsideUnavailable = false;
    movesPage.revealAfterStaleNewer = false;
    moves_ = std::make_unique<ConversationHistoryMoves>(context_.state, context_.clock, services_.chat, *thread_, history_,
                                                        std::move(movesPage));
    ConversationSenderPage senderPage;
    senderPage.mayQueue = [this] { return active() && thread_->joined(); };
    senderPage.replyTarget = [this] { return replyTargetId_; };
    senderPage.clearReplyTarget = [this] { replyTargetId_.reset(); };
    // A send from a window with newer history behind it must not append to old rows. Emptying the
    // window makes the next runLoad() fill it as a first read.
    senderPage.before = [this] {
        if (!history_.newerCursor()) return;
        // A detached window goes back to the newest end first; the next load refills it there.
        history_.advance();
        history_.attach();
        setWindow({});
        loadedStamp_.reset();
    };
    // The outbox is read first, so that the rebuild already finds the new entry among the rows.
    senderPage.queued = [this] {
        outboxRows_->read();
        rebuild();
        requestLoad();
    };
    senderPage.notice = [this](const QString& text) { showNotice(text); };
    sender_ = std::make_unique<ConversationSender>(context_.state, context_.clock, *thread_, services_.chat->outbox,
                                                   ConversationSendRules{false, limitNoticeSpacing}, std::move(senderPage));
    GroupAttachmentsPage attachmentsPage;
    attachmentsPage.widget = this;
    attachmentsPage.active = [this] { return active(); };
    attachmentsPage.mayWrite = [this] { return active() && thread_->joined(); };
    attachmentsPage.composer = [this] { return composer(); };
    attachmentsPage.emojiOpen = [this] { return emoji_->open(); };
    attachmentsPage.setEmojiOpen = [this](bool open) { setEmojiPanelOpen(open); };
    attachmentsPage.sendText = [this](std::shared_ptr<TextSendOperation> operation) { sender_->sendText(std::move(operation)); };
    attachmentsPage.sendMedia = [this](std::vector<std::shared_ptr<MediaSendOperation>> operations) {
        return sender_->sendMedia(std::move(operations));
    };
    attachmentsPage.notice = [this](const QString& text) { showNotice(text); };
    attachments_ = std::make_unique<GroupAttachments>(context_, services_.chat, *thread_, group_.id, std::move(attachmentsPage));
    emoji_ = std::make_unique<ComposerEmojiSlot>(context_, QStringLiteral("group-emoji-panel"), [this] { return composer(); },
                                                 *attachments_);
    const QPointer<GroupChatPage> page(this);
    headerFace_ = std::make_unique<GroupHeaderFace>(context_.state, *thread_, callAction_, [this] { return active(); }, [page] {
        if (page) fireAndForget(page->openDetails(), "the group details");
    });
    headerSlot_ = std::make_unique<ConversationHeaderSlot>(this, *headerFace_);
    AppState& state = context_.state;
    // latest_ is made further down; the callback looks it up when it runs, and it must not run
    // before then.
    follow_ = std::make_unique<TranscriptFollow>(*entrance_, [this] { latest_->refreshJump(); },
                                                 [this] { fireAndForget(moves_->loadEarlierHistory(), "the earlier group history"); });
    TranscriptLatestEndPage latestPage;
    latestPage.widget = this;
    latestPage.transcript = [this] { return transcript_; };
    latestPage.jump = [this] { return jump_; };
    latestPage.hasRows = [this] { return !rows().empty(); };
    latestPage.detached = [this] { return history_.newerCursor().has_value(); };
    latestPage.loadLatest = [this] { fireAndForget(moves_->loadLatestHistory(), "the latest group history"); };
    latest_ = std::make_unique<TranscriptLatestEnd>(state, *entrance_, *follow_, std::move(latestPage));
    // Binds the page to this user and this session. A page made while signed out gets no binding,
    // and ownsConversation() then answers false.
    if (state.signedIn()) conversationAccount_ = std::make_pair(state.session().user->id, state.sessionGeneration().current());
    buildPage();

    const QPointer<GroupChatPage> self(this);
    // No owner object is passed with this listener, so it checks for itself whether the page still
    // exists; the connections below are given the page as their context.
    state.addLifecycleListener([self](AppLifecycleState lifecycle) {
        if (self) self->lifecycleChanged(int(lifecycle));
    });
    state.whenChanged(allStateSlices, this, [this] { changed(); });
    if (GroupState* groups = thread_->groups()) connect(groups, &GroupState::changed, this, [this] { changed(); });
    // The last argument is false while the latest history is being loaded, so scrolling during
    // that move is told apart from the user's ordinary scrolling.
    connect(transcript_, &ChatTranscriptView::offsetChanged, this, [this](double offset) {
        follow_->scrolled(*transcript_, offset, !history_.busy(HistoryPager::Move::latest));
    });
    veradWatchScopes(this, [this] { visibilityChanged(); });
    connect(&context_.navigator, &VeradNavigator::routesChanged, this, [this] { visibilityChanged(); });
    // Shows the empty page, with any queued sends, at once; the first read waits for the next
    // frame.
    rebuild();
    VeradFrames::afterNextFrame(this, [self] {
        if (self) self->requestLoad();
    });
}

GroupChatPage::~GroupChatPage()
{
    // Stopped while the members its callbacks use are still there.
    readOnce_->stop();
}

// ---- tests ---------------------------------------------------------------------------------------------------

bool GroupChatPage::ownsConversation() const
{
    const AppState& state = context_.state;
    // The tests come in this order because the return statement dereferences the user and the
    // bound account.
    if (state.disposed() || !state.signedIn() || !state.session().token || !conversationAccount_) return false;
    // The user's id alone is not enough: a page bound to user "u1" in generation 4 does not belong
    // to "u1" in generation 5.
    return state.session().user->id == conversationAccount_->first
           && state.sessionGeneration().current() == conversationAccount_->second;
}

bool GroupChatPage::routeIsCurrent() const
{
    return conversationRouteIsCurrent(this, context_.navigator);
}

bool GroupChatPage::paneVisible() const
{
    return conversationPaneVisible(this);
}

bool GroupChatPage::embedded() const
{
    return conversationEmbedded(this);
}

bool GroupChatPage::paneForm() const
{
    return conversationPaneForm(this);
}

// The gate for loads, sends and notices: owned, unlocked, in the foreground and in view. Drawing
// asks for less, so a covered page can still be rebuilt without reading or sending anything.
bool GroupChatPage::active() const
{
    const AppState& state = context_.state;
    return ownsConversation() && !state.locked() && state.lock().foreground && routeIsCurrent() && paneVisible();
}

// Without a group state the answer is false, so its absence does not close the page.
bool GroupChatPage::unavailable() const
{
    const GroupState* groups = thread_->groups();
    return groups && groups->isGroupUnavailable(group_.id);
}

// Derives the forms once per record object and keeps them under its address. The cache holds the
// record weakly, so it does not keep messages in memory that the window has let go.
const GroupMessageForms& GroupChatPage::formsOf(const store::MessageRecord& message) const
{
    auto found = forms_.find(message.get());
    // A freed record's address may come back for another: the weak reference tells them apart.
    if (found != forms_.end() && found->second.first.lock() == message) return found->second.second;
    if (found != forms_.end()) forms_.erase(found);
    return forms_.emplace(message.get(), std::make_pair(std::weak_ptr<const ChatMessage>(message), groupMessageForms(*message)))
        .first->second.second;
}

std::vector<std::shared_ptr<OutboxEntry>> GroupChatPage::outboxEntries() const
{
    return outboxRows_->entries();
}

int GroupChatPage::unseen() const
{
    return entrance_->unseen();
}

// Combines the session side of the state, the visibility epoch and the history generation. Raising
// the epoch is enough to make every earlier capture stale.
ConversationCapture GroupChatPage::capture() const
{
    return captureConversation(context_.state, visibilityEpoch_, history_.generation());
}

bool GroupChatPage::current(const ConversationCapture& captured) const
{
    return active() && capture() == captured;
}

// Prefers the conversation's own stamp and falls back to the store-wide version. With neither
// service the stamp is constant, and a reload then depends on loadedStamp_ being reset.
store::HistoryStamp GroupChatPage::historyStamp() const
{
    if (services_.chat->historyStamp) return services_.chat->historyStamp(conversationId());
    return {0, services_.chat->historyVersion ? services_.chat->historyVersion() : 0};
}

// A null window becomes an empty list, so window_ can be dereferenced without a test. The object
// is replaced and not edited, which is what rowCache() relies on to notice the change.
void GroupChatPage::setWindow(store::MessageWindow window)
{
    window_ = window ? std::move(window) : std::make_shared<const store::MessageList>();
}

void GroupChatPage::setReplyTargets(std::map<QString, store::MessageRecord> targets)
{
    replyTargets_ = std::make_shared<const std::map<QString, store::MessageRecord>>(std::move(targets));
}

// ---- the reload ----------------------------------------------------------------------------------------------

void GroupChatPage::requestLoad()
{
    fireAndForget(reloader_->load(), "the group window's reload");
}

// Purges, reads the window, finds its reply targets, shows both, then starts the read countdowns.
// Nothing is written to the page before window and targets have both arrived, so a load that goes
// stale on the way leaves the old rows untouched.
QCoro::Task<void> GroupChatPage::runLoad()
{
    const QPointer<GroupChatPage> self(this);
    const ConversationCapture captured = capture();
    // Measured before the first wait, because new rows shift the view and the answer would then be
    // wrong.
    const bool viewAtNewest = latest_->isNearLatestMessage();
    // The reconcile of read notifications holds while the window moves.
    const auto currentRead = [self, captured] { return self && self->active() && captured.matchesButWindow(self->capture()); };
    const auto currentWindow = [self, captured] { return self && self->current(captured); };
    if (const auto& purge = services_.chat->purgeExpiredReadDeleteMessages) {
        QCoro::Task<void> purging = purge();
        co_await std::move(purging);
        if (!currentWindow()) co_return;
    }
    // Taken after the purge, so that its deletions do not count as a later change, and before the
    // read, so that a change during the read leaves the stamps unequal and leads to another round
    // at the end.
    const store::HistoryStamp stamp = historyStamp();

    // Holds the old list through the waits, for the comparison of the newest ids below.
    const store::MessageWindow old = window_;
    const bool wasEmpty = old->empty();
    const store::ChatHistoryQuery windowQuery = history_.windowQuery(*old);
    QCoro::Task<store::MessageWindow> reading = thread_->loadWindow(windowQuery, wasEmpty ? store::MessageWindow() : old);
    const store::MessageWindow loaded = co_await std::move(reading);
    if (!currentWindow()) co_return;

    // Reply targets outside the window, asked by id under both of the ids a group message is stored by.
    GroupReplyTargetLookup lookup;
    // The wanted ids come from the loaded messages and from the reply being composed, so the
    // preview above the composer finds its message too.
    lookup.conversationId = conversationId();
    lookup.userId = context_.state.session().user ? context_.state.session().user->id : QString();
    lookup.wanted = groupReplyTargetIds(*loaded, [this](const store::MessageRecord& message) {
        return formsOf(message).display.replyToId();
    }, replyTargetId_);
    // Targets already held are handed over as known records.
    lookup.known = std::make_shared<const store::MessageList>([&] {
        store::MessageList list;
        for (const auto& [id, message] : *replyTargets_) list.push_back(message);
        return list;
    }());
    // The query may run after the page is gone and then answers an empty list, not null.
    lookup.query = [self](store::ChatHistoryQuery query, store::MessageWindow known) {
        return self ? self->thread_->loadWindow(std::move(query), std::move(known)) : noHistory();
    };
    lookup.current = currentWindow;
    QCoro::Task<std::optional<GroupReplyTargets>> looking = loadGroupReplyTargets(std::move(lookup));
    std::optional<GroupReplyTargets> found = co_await std::move(looking);
    if (!found || !currentWindow()) co_return;
    GroupReplyTargets targets = std::move(*found);

    // An empty list counts as an empty id: from empty to a first message is a change, from empty
    // to empty is none.
    const bool newestChanged = (old->empty() ? QString() : old->back()->id) != (loaded->empty() ? QString() : loaded->back()->id);
    // Judged on a first fill only. A result of at least one full page suggests more behind it; a
    // shorter one is the whole history.
    if (wasEmpty) history_.setHasEarlier(int(loaded->size()) >= HistoryPager::pageSize);
    loadedStamp_ = stamp;
    countdownsPending_ = true;
    // Maps the client message id of each queued send to its row key. An own message that has now
    // arrived in the store takes over that key, so the transcript sees the same row instead of one
    // leaving and another entering. This has to be done before the rebuild below asks for the
    // keys.
    QHash<QString, QString> pendingKeys;
    for (const std::shared_ptr<OutboxEntry>& entry : outboxEntries())
        if (const std::shared_ptr<SendOperation> operation = entry->operation())
            pendingKeys.insert(operation->clientMessageId, entry->key());
    for (const store::MessageRecord& message : *loaded)
        if (message->fromMe)
            if (const QString key = pendingKeys.value(formsOf(message).messageId); !key.isEmpty()) thread_->keepRowId(message->id, key);
    setWindow(loaded);
    // The targets are replaced just when they differ, since a new object would make rowCache()
    // rebuild for nothing. The sizes are compared first, because std::equal with three iterators
    // would otherwise run past the end of a shorter map.
    if (targets.size() != replyTargets_->size()
        || !std::equal(targets.begin(), targets.end(), replyTargets_->begin(),
                       [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; }))
        setReplyTargets(std::move(targets));
    // Runs after window and targets are set, as it filters both, and before the rebuild, so that
    // an expired message is not shown for a moment.
    hideExpiredMessages(context_.clock.now());
    // Set before the rebuild, which passes it on to the entrance tracker.
    firstWindowLoaded_ = true;
    rebuild();

    // Gives the rebuilt rows a frame before the countdowns begin, so that the time does not start
    // for messages not yet shown.
    QCoro::Task<bool> frame = veradNextFrame(QPointer<QWidget>(this));
    co_await std::move(frame);
    if (!currentWindow()) co_return;
    if (const auto& countdowns = services_.chat->startReadDeleteCountdowns) {
        QCoro::Task<void> starting = countdowns(*window_, currentWindow);
        co_await std::move(starting);
        if (!currentWindow()) co_return;
    }
    countdownsPending_ = false;
    // Read notifications are reconciled on a first fill, not on every reload. The looser test
    // after it lets the load go on when just the window has moved.
    if (wasEmpty)
        if (const auto& reconcile = services_.chat->reconcileReadMessageNotifications) {
            QCoro::Task<void> reconciling = reconcile(*window_);
            co_await std::move(reconciling);
            if (!currentRead()) co_return;
        }
    // The store changed after the stamp was taken, so what is shown may be out of date and another
    // round is asked for.
    if (historyStamp() != stamp) reloader_->again();
    // Follows a new message only if the view was at the newest end before the read; someone
    // reading older messages is not moved.
    if (newestChanged && viewAtNewest)
        VeradFrames::afterNextFrame(this, [self] {
            if (self && self->active() && self->transcript_->hasScrollPosition()) self->transcript_->jumpTo(0);
        });
}

// ---- read-once -----------------------------------------------------------------------------------------------

void GroupChatPage::hideExpiredMessages(Timestamp now)
{
    const ReadOnceSweep::Hidden hidden = readOnce_->hideExpiredReadMessages(*window_, *replyTargets_, now);
    // With nothing hidden the window object stays the same, which changed() uses to see that no
    // rebuild is needed.
    if (hidden.ids.isEmpty()) return;
    // Two sets, because the selection goes by message id and the highlight by row key. Both are
    // gathered before the window is replaced.
    QSet<QString> expired;
    QSet<QString> expiredRows;
    for (const store::MessageRecord& message : *window_)
        if (hidden.ids.contains(message->id)) {
            expired.insert(message->id);
            expiredRows.insert(thread_->rowIdOf(*message));
        }
    if (!expired.isEmpty()) setWindow(ReadOnceExpiry::without(window_, expired));
    // Tested first, so the target map is copied and replaced just when one of its messages has run
    // out.
    if (std::any_of(replyTargets_->begin(), replyTargets_->end(),
                    [&](const auto& target) { return hidden.ids.contains(target.second->id); })) {
        std::map<QString, store::MessageRecord> kept;
        for (const auto& [id, message] : *replyTargets_)
            if (!hidden.ids.contains(message->id)) kept.emplace(id, message);
        setReplyTargets(std::move(kept));
    }
    selection_.drop(expired);
    moves_->dropHighlight(expiredRows);
    // The reply target is compared with the part of the stored id before the first colon: an
    // expired "m1:u2" ends a reply to "m1".
    if (replyTargetId_)
        for (const QString& id : expired)
            if (id.section(u':', 0, 0) == *replyTargetId_) {
                replyTargetId_.reset();
                break;
            }
}

// ---- reactions -----------------------------------------------------------------------------------------------

void GroupChatPage::changed()
{
    if (context_.state.disposed()) return;
    const bool owns = ownsConversation();
    bool replaced = false;
    // True until the clearing below has been done once: afterwards the window is empty, the flag
    // is false and the row ids are forgotten. Messages and the unsent draft must not stay behind
    // for the next account.
    if (!owns && (!window_->empty() || firstWindowLoaded_ || thread_->rowIdCount() > 0)) {
        setWindow({});
        setReplyTargets({});
        thread_->forgetRowIds();
        history_.advance();
        if (composer()) composer()->field()->setProgramText(QString());
        loadedStamp_.reset();
        countdownsPending_ = true;
        firstWindowLoaded_ = false;
        replaced = true;
    }
    if (active()) {
        const store::MessageWindow before = window_;
        hideExpiredMessages(context_.clock.now());
        // Pointer comparison is enough, as hiding a message of the window puts a new list in
        // place.
        replaced = replaced || before != window_;
    }
    // Many state changes do not touch this page; those that leave the fingerprint equal and the
    // window alone cost no rebuild.
    if (!owns || replaced || stateView() != lastStateView_) rebuild();
    readOnce_->ensureReadDeleteTicker();
    if (active() && (loadedStamp_ != historyStamp() || !readOnce_->hidden().isEmpty())) requestLoad();
}

void GroupChatPage::visibilityChanged()
{
    if (context_.state.disposed()) return;
    const bool visible = routeIsCurrent() && paneVisible();
    // The first call just records the value. Later the epoch moves on a real change in either
    // direction, so a load begun before the page was covered is not applied after it returns.
    if (lastVisible_ && *lastVisible_ != visible) ++visibilityEpoch_;
    lastVisible_ = visible;
    if (visible && active()) hideExpiredMessages(context_.clock.now());
    rebuildHeader();
    readOnce_->ensureReadDeleteTicker();
    // Waits a frame and asks again whether the page is active, since it may have been covered in
    // between.
    if (visible) {
        const QPointer<GroupChatPage> self(this);
        VeradFrames::afterNextFrame(this, [self] {
            if (self && self->active()) self->requestLoad();
        });
    }
}

void GroupChatPage::lifecycleChanged(int lifecycle)
{
    // Any state but resumed makes running loads stale and stops the ticker. On return the stamp is
    // reset, so the window is read again even if the store reports no change.
    if (AppLifecycleState(lifecycle) != AppLifecycleState::resumed) {
        ++visibilityEpoch_;
        readOnce_->stop();
        return;
    }
    loadedStamp_.reset();
    requestLoad();
}

void GroupChatPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The header's place depends on the page's size; the transcript follows through the resize of
    // its own area.
    rebuildHeader();
}

} // namespace kavo

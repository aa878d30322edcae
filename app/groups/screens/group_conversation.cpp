// The group conversation's face: its parts made over the page, whom it belongs to and when it may act, the
// notices it shows, and the page's close.
#include "groups/screens/group_conversation.h"

#include "base/async.h"
#include "conversation/chat_composer.h"
#include "conversation/chat_history_window.h"
#include "conversation/chat_screen_services.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/conversation_history_moves.h"
#include "conversation/conversation_outbox_rows.h"
#include "conversation/conversation_page.h"
#include "conversation/conversation_page_place.h"
#include "conversation/conversation_reloader.h"
#include "conversation/conversation_sender.h"
#include "conversation/conversation_snack.h"
#include "conversation/read_once_sweep.h"
#include "conversation/verad_entrance_tracker.h"
#include "groups/groups.h"
#include "groups/screens/group_attachments.h"
#include "groups/screens/group_header_face.h"
#include "groups/screens/group_looks.h"
#include "home/home_conversation_pane.h"
#include "messaging/chat_outbox.h"
#include "messaging/send_operations.h"
#include "session/app_state.h"
#include "store/history_select.h"
#include "verad/verad_navigator.h"

namespace kavo {

// Builds the parts of a group conversation and ties them together with callbacks that read this
// object's state when they are called, so a part sees the current window, cursor and session
// rather than a copy from construction. A sent message, an expiry or a history move clears
// loadedStamp_, and the reloader, which is told when the conversation counts as settled, calls
// back into runLoad. Whether the page may act hangs on ownsConversation and, more strictly, on
// active. Slow work takes a capture first and compares it afterwards, so that a result from an
// earlier account, view or window can be dropped.
ConversationPage* GroupConversation::page(const ScreenContext& context, GroupPageServices services, ChatGroup group,
                                          bool callAction, QWidget* parent)
{
    return new ConversationPage(context, [&](ConversationPage& page) {
        return std::make_unique<GroupConversation>(page, std::move(services), std::move(group), callAction);
    }, parent);
}

// The initialisers follow the header's member order: thread_ reads the members services_ and
// group_, not the parameters already moved from, and window_ borrows *thread_. The window's
// callbacks dereference outboxRows_, which is null until the body makes it, so nothing may ask for
// the outbox rows before that.
GroupConversation::GroupConversation(ConversationPage& page, GroupPageServices services, ChatGroup group, bool callAction)
    : page_(page), context_(page.context()), services_(std::move(services)), group_(std::move(group)), callAction_(callAction),
      thread_(std::make_unique<GroupThread>(context_.state, services_, group_)), window_(*thread_, GroupWindowPage{[this]() -> const std::map<QString, store::MessageRecord>& { return outboxRows_->rows(); },
                                        [this] { return outboxRows_->version(); },
                                        [this] { return context_.state.session().user ? context_.state.session().user->id : QString(); },
                                        [this] { return page_.replyTarget(); }}),
      historyLoading_(new ChatLoadingFlag(&page))
{
    QWidget* widget = &page_;
    ConversationOutboxPage outboxPage;
    outboxPage.changed = [this] { looks_->rebuild(); };
    // The sent message joins the window at once, so its row does not wait for a read of the store.
    // Clearing the stamp makes the settled test below fail, and the load then reads what the store
    // holds.
    outboxPage.sent = [this](ChatMessage message, std::optional<QString>) {
        window_.merge(std::move(message));
        hideExpiredMessages(context_.clock.now());
        looks_->rebuild();
        loadedStamp_.reset();
        requestLoad();
    };
    outboxPage.mayTell = [this] { return active(); };
    outboxPage.notice = [this](const QString& text) { notice(text); };
    outboxRows_ = std::make_unique<ConversationOutboxRows>(context_.state, *thread_, services_.chat->outbox,
                                                           ConversationOutboxRules{false}, std::move(outboxPage));
    ReadOnceSweepPage sweepPage;
    sweepPage.active = [this] { return active(); };
    // The reference points into the list the window holds at that moment, so it must not be kept
    // past the next change of the window.
    sweepPage.visible = [this]() -> const store::MessageList& { return *window_.window(); };
    // Each wake hides what ran out and reads the window again.
    sweepPage.rebuild = [this] {
        hideExpiredMessages(context_.clock.now());
        looks_->rebuild();
        loadedStamp_.reset();
        requestLoad();
    };
    // The lists are shared and const, so messages leave by putting a new list in place of the old
    // one. A load that still holds the old list is not disturbed.
    sweepPage.dropping = [this](const QSet<QString>& ids) { window_.setWindow(ReadOnceExpiry::without(window_.window(), ids)); };
    // The purge takes no ids, so those the sweep passes are ignored. Without a purge service
    // deleteLocal stays empty.
    if (const auto& purge = services_.chat->purgeExpiredReadDeleteMessages)
        sweepPage.deleteLocal = [purge](QStringList) { return purge(); };
    sweepPage.deleted = [this] {
        loadedStamp_.reset();
        requestLoad();
    };
    sweepPage.settling = [this] { return countdownsPending_; };
    readOnce_ = std::make_unique<ReadOnceSweep>(context_.clock, *thread_, std::move(sweepPage));
    ConversationReloaderPage reloadPage;
    reloadPage.mayLoad = [this] { return active(); };
    reloadPage.moving = [this] { return history_.paging(); };
    // An empty loadedStamp_ equals no stamp, so resetting it is enough to make this false even
    // when the store has not changed. Hidden messages keep it false too.
    reloadPage.settled = [this] {
        return loadedStamp_ == historyStamp() && !countdownsPending_ && readOnce_->hidden().isEmpty();
    };
    reloadPage.run = [this] { return runLoad(); };
    reloadPage.loadingChanged = [this](bool loading) { historyLoading_->setValue(loading); };
    reloadPage.ended = [this] { readOnce_->ensureReadDeleteTicker(); };
    reloader_ = std::make_unique<ConversationReloader>(std::move(reloadPage));
    ConversationHistoryMovesPage movesPage;
    movesPage.widget = widget;
    movesPage.mayPage = [this] { return active() && thread_->joined(); };
    movesPage.mayReveal = [this] { return active() && !unavailable(); };
    movesPage.mayAct = [this] { return active(); };
    // Takes the capture when called and hands back a test to run after a wait. The QPointer is
    // asked first, since current reads members that are gone once the page is.
    movesPage.capture = [this]() -> std::function<bool()> {
        return [self = QPointer<ConversationPage>(&page_), this, captured = capture()] { return self && current(captured); };
    };
    movesPage.loading = [this] { return reloader_->loading(); };
    movesPage.window = window_.windowSlot();
    movesPage.visible = [this]() -> const store::MessageList& { return *window_.window(); };
    movesPage.rowIndexOf = [this](const QString& key) { return window_.rowIndexOf(key); };
    movesPage.transcript = [this] { return page_.transcript(); };
    movesPage.releaseComposerFocus = [this] { page_.releaseComposerFocus(); };
    // The reply targets are read again by the next reload.
    movesPage.changed = [this](HistoryWindowChange change) {
        if (change == HistoryWindowChange::oldest) window_.setReplyTargets({});
        if (change != HistoryWindowChange::cleared) hideExpiredMessages(context_.clock.now());
        // The moved window may hold messages whose countdowns have not been started, so both marks
        // are taken back and the conversation counts as unsettled.
        loadedStamp_.reset();
        countdownsPending_ = true;
    };
    movesPage.refresh = [this] {
        looks_->rebuild();
        if (page_.transcript()) page_.transcript()->refreshRows();
    };
    movesPage.requestLoad = [this] { requestLoad(); };
    movesPage.load = [this] { return reloader_->load(); };
    movesPage.reloadAfterFirst = [this] { return active(); };
    if (const auto& purge = services_.chat->purgeExpiredReadDeleteMessages) movesPage.beforeFirst = purge;
    if (const auto& countdowns = services_.chat->startReadDeleteCountdowns)
        movesPage.readFirst = [this, countdowns](std::function<bool()> isCurrent) {
            return countdowns(*window_.window(), std::move(isCurrent));
        };
    movesPage.firstRead = [this](bool current) {
        // A first read that was overtaken leaves the mark set, so a later load still starts the
        // countdowns for the window that stands by then.
        if (current) countdownsPending_ = false;
    };
    movesPage.notice = [this](const QString& text) { notice(text); };
    movesPage.quietFailures = true;
    movesPage.revealHeldWhilePaging = true;
    movesPage.outsideUnavailable = false;
    movesPage.revealAfterStaleNewer = false;
    moves_ = std::make_unique<ConversationHistoryMoves>(context_.state, context_.clock, services_.chat, *thread_, history_,
                                                        std::move(movesPage));
    ConversationSenderPage senderPage;
    senderPage.mayQueue = [this] { return mayWrite(); };
    senderPage.replyTarget = [this] { return page_.replyTarget(); };
    senderPage.clearReplyTarget = [this] { page_.setReplyTarget(std::nullopt); };
    senderPage.before = [this] {
        // Without a newer cursor the window already reaches the newest end, and the send leaves it
        // as it is.
        if (!history_.newerCursor()) return;
        // A detached window goes back to the newest end first; the next load refills it there.
        history_.advance();
        history_.attach();
        // With an empty window runLoad takes its first-read path: it passes on no known list and
        // works out anew whether earlier history exists.
        window_.setWindow({});
        loadedStamp_.reset();
    };
    senderPage.queued = [this] {
        // Read before the rebuild, or the queued message would be missing from the rows drawn now.
        outboxRows_->read();
        looks_->rebuild();
        requestLoad();
    };
    senderPage.notice = [this](const QString& text) { notice(text); };
    sender_ = std::make_unique<ConversationSender>(context_.state, context_.clock, *thread_, services_.chat->outbox,
                                                   ConversationSendRules{false, limitNoticeSpacing}, std::move(senderPage));
    GroupAttachmentsPage attachmentsPage;
    attachmentsPage.widget = widget;
    attachmentsPage.active = [this] { return active(); };
    attachmentsPage.mayWrite = [this] { return mayWrite(); };
    attachmentsPage.composer = [this] { return page_.composer(); };
    attachmentsPage.emojiOpen = [this] { return page_.emojiPanelOpen(); };
    attachmentsPage.setEmojiOpen = [this](bool open) { page_.setEmojiPanelOpen(open); };
    attachmentsPage.sendText = [this](std::shared_ptr<TextSendOperation> operation) { sender_->sendText(std::move(operation)); };
    attachmentsPage.sendMedia = [this](std::vector<std::shared_ptr<MediaSendOperation>> operations) {
        return sender_->sendMedia(std::move(operations));
    };
    attachmentsPage.notice = [this](const QString& text) { notice(text); };
    attachments_ = std::make_unique<GroupAttachments>(context_, services_.chat, *thread_, group_.id, std::move(attachmentsPage));
    // Guards against a press that arrives after the page is gone, since openDetails uses the page
    // and this object.
    const QPointer<ConversationPage> alive(&page_);
    headerFace_ = std::make_unique<GroupHeaderFace>(context_.state, *thread_, callAction_, [this] { return active(); }, [this, alive] {
        if (alive) fireAndForget(openDetails(), "the group details");
    });
    // Made last, as it is handed this whole object. Several callbacks above use looks_ without a
    // test, so none of them may fire before this line.
    looks_ = std::make_unique<GroupLooks>(page_, *this, services_);
    AppState& state = context_.state;
    // The account is fixed here once. A page made while signed out keeps this empty, and
    // ownsConversation then stays false for its whole life, even after a sign-in.
    if (state.signedIn()) conversationAccount_ = std::make_pair(state.session().user->id, state.sessionGeneration().current());
}

GroupConversation::~GroupConversation()
{
    // Members are destroyed in reverse order, so looks_, moves_ and reloader_ go before readOnce_.
    // A sweep firing in between would call into them, hence the stop up front.
    readOnce_->stop();
}

ConversationFaceParts GroupConversation::parts()
{
    // These are references to parts this object goes on owning, so they hold no longer than it
    // lives.
    return {*thread_, history_, *moves_, *reloader_, *readOnce_, *sender_, *attachments_, *headerFace_, *looks_, services_.chat->forward};
}

bool GroupConversation::ownsConversation() const
{
    const AppState& state = context_.state;
    // These tests must come first, because the comparison below dereferences both session().user
    // and conversationAccount_.
    if (state.disposed() || !state.signedIn() || !state.session().token || !conversationAccount_) return false;
    // The id alone is not enough: a page made for a user at generation 4 does not act for the same
    // user at generation 5.
    return state.session().user->id == conversationAccount_->first
           && state.sessionGeneration().current() == conversationAccount_->second;
}

bool GroupConversation::active() const
{
    const AppState& state = context_.state;
    // Membership is not part of this. The page of a group the user has left can still be active,
    // and mayWrite adds the joined test for sending.
    return ownsConversation() && !state.locked() && state.lock().foreground && page_.inView();
}

bool GroupConversation::unavailable() const
{
    const GroupState* groups = thread_->groups();
    // Without a group state the group counts as available.
    return groups && groups->isGroupUnavailable(group_.id);
}

std::vector<std::shared_ptr<OutboxEntry>> GroupConversation::outboxEntries() const
{
    return outboxRows_->entries();
}

bool GroupConversation::loading() const
{
    return reloader_->loading();
}

bool GroupConversation::loadInFlight() const
{
    return reloader_->loading() || history_.paging();
}

const ReadOnceExpiry& GroupConversation::expiry() const
{
    return readOnce_->expiry();
}

int GroupConversation::unseen() const
{
    return page_.views().entrance.unseen();
}

ConversationCapture GroupConversation::capture() const
{
    // The epoch rises on hiding and again on showing. Work captured at epoch 3 thus stays stale
    // after the page was hidden (4) and shown again (5), although active() is true once more.
    return captureConversation(context_.state, visibilityEpoch_, history_.generation());
}

bool GroupConversation::current(const ConversationCapture& captured) const
{
    return active() && capture() == captured;
}

store::HistoryStamp GroupConversation::historyStamp() const
{
    if (services_.chat->historyStamp) return services_.chat->historyStamp(conversationId());
    // With neither service the stamp is {0, 0} each time, so the store's changes go unnoticed by
    // comparison and a new read depends on loadedStamp_ being reset.
    return {0, services_.chat->historyVersion ? services_.chat->historyVersion() : 0};
}

void GroupConversation::notice(const QString& text)
{
    notices_ << text;
    showConversationSnack(&page_, text, context_.clock);
}

void GroupConversation::retry(const QString& rowId)
{
    // Without an outbox there is nothing to send again, and the call does nothing.
    if (ChatOutbox* outbox = services_.chat->outbox) outbox->retry(rowId);
}

void GroupConversation::closeConversation()
{
    // If another route stands on top, popping would close that one instead of this page. An
    // embedded page has its pane closed and leaves the navigator alone; otherwise the route is
    // popped, provided one lies beneath it.
    if (!conversationRouteIsCurrent(&page_, context_.navigator)) return;
    if (const ConversationPaneScope* scope = ConversationPaneScope::maybeOf(&page_); scope && scope->state().embedded) {
        scope->close();
        return;
    }
    if (context_.navigator.canPop()) fireAndForget(context_.navigator.maybePop(), "the group page's close");
}

} // namespace kavo

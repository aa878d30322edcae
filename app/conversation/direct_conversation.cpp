// The one-to-one conversation's face: its parts made over the page, whom it belongs to and when it may act,
// and the notices it shows.
#include "conversation/direct_conversation.h"

#include "base/async.h"
#include "conversation/chat_composer.h"
#include "conversation/chat_history_window.h"
#include "conversation/conversation_history_moves.h"
#include "conversation/conversation_outbox_rows.h"
#include "conversation/conversation_page.h"
#include "conversation/conversation_page_place.h"
#include "conversation/conversation_pin_panel.h"
#include "conversation/conversation_read_pass.h"
#include "conversation/conversation_reloader.h"
#include "conversation/conversation_sender.h"
#include "conversation/conversation_snack.h"
#include "conversation/direct_attachments.h"
#include "conversation/direct_chat_menu.h"
#include "conversation/direct_header_face.h"
#include "conversation/direct_looks.h"
#include "conversation/direct_notice_strip.h"
#include "conversation/read_once_sweep.h"
#include "conversation/transcript_latest_end.h"
#include "messaging/chat_outbox.h"
#include "messaging/send_operations.h"
#include "home/home_conversation_pane.h"
#include "session/app_state.h"
#include "session/safety_key_changed.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_navigator.h"

namespace kavo {

// Builds the one-to-one conversation as a set of parts over a shared ConversationPage and connects
// them with callbacks. The callbacks capture this and look their part up when called, so a part
// may refer to one that is made further down, provided it does not call it during construction.
// The parts share window_, which holds the messages shown, and history_, whose generation and
// paging state the read pass and the reloader ask for. A sent message goes from the outbox into
// the window, then to the transcript, and then a load is requested. Actions are gated by the
// account the conversation was opened under and by the app being in front and unlocked.
ConversationPage* DirectConversation::page(const ScreenContext& context, std::shared_ptr<const ChatScreenServices> services,
                                           Contact contact, QWidget* parent)
{
    // The maker captures the arguments by reference and moves them out, so it is good for a single
    // call, made before this function returns.
    return new ConversationPage(context, [&](ConversationPage& page) {
        return std::make_unique<DirectConversation>(page, std::move(services), std::move(contact));
    }, parent);
}

// Members are initialised in the order the class declares them, so contact_ and services_ must
// stay declared before thread_ and window_, which read them. The parameters have been moved from
// by the time the body runs, so it uses the members. The window's sources reach outboxRows_ and
// pins_, which the body makes later; the window must not be asked for rows before then.
DirectConversation::DirectConversation(ConversationPage& page, std::shared_ptr<const ChatScreenServices> services,
                                       Contact contact)
    : page_(page), context_(page.context()), services_(std::move(services)), contact_(std::move(contact)),
      thread_(std::make_unique<DirectThread>(context_.state, services_, contact_)),
      window_(contact_.id, DirectWindowSources{[this](const ChatMessage& message) { return thread_->rowIdOf(message); },
                                               [this]() -> const std::map<QString, store::MessageRecord>& { return outboxRows_->rows(); },
                                               [this] { return referencedIds(); }}),
      loadingFlag_(new ChatLoadingFlag(&page)),
      loadingEarlierFlag_(new ChatLoadingFlag(&page))
{
    QWidget* widget = &page_;
    ConversationReadPassPage readPage;
    readPage.widget = widget;
    readPage.canCompose = [this] { return canCompose(); };
    readPage.inView = [this] { return page_.inView(); };
    readPage.transcript = [this] { return page_.transcript(); };
    readPage.visible = [this]() -> const store::MessageList& { return window_.visible(); };
    readPage.displayed = [this] { return window_.displayed(); };
    readPage.windowGeneration = [this] { return history_.generation(); };
    readPage.localChange = [this] { return window_.localChange(); };
    // readOnce_ is made further down; the pointer is read when countdowns start, not here.
    readPage.countdownsStarted = [this] { readOnce_->ensureReadDeleteTicker(); };
    reads_ = std::make_unique<ConversationReadPass>(context_.state, services_, *thread_, std::move(readPage));
    ConversationReloaderPage reloadPage;
    // A load needs the opening account still signed in, the read pass not out of view, and the app
    // in front and unlocked. With one of these missing the answer is no.
    reloadPage.mayLoad = [this] { return ownsConversation() && !reads_->outOfView() && frontAndUnlocked(); };
    reloadPage.moving = [this] { return history_.paging(); };
    reloadPage.run = [this] { return runLoad(); };
    // The same flag goes to the menu, whose jump to the first message waits until it rests.
    reloadPage.loadingChanged = [this](bool loading) { loadingFlag_->setValue(loading); };
    reloader_ = std::make_unique<ConversationReloader>(std::move(reloadPage));
    ConversationHistoryMovesPage movesPage;
    movesPage.widget = widget;
    movesPage.mayPage = [this] { return reads_->canAcknowledgeVisibleMessages(); };
    // Copies the function as it is now, so mayPage has to be assigned first; a later change to
    // mayPage would not reach mayReveal.
    movesPage.mayReveal = movesPage.mayPage;
    movesPage.mayAct = [this] { return canCompose(); };
    // Attention may come and go meanwhile.
    movesPage.capture = [this]() -> std::function<bool()> {
        // The read pass's state is captured now and compared with a fresh capture when the
        // predicate is called. The page pointer is tested first because the predicate may be held
        // across a wait: once the page is gone, reads_ must not be touched.
        return [self = QPointer<ConversationPage>(&page_), this, captured = reads_->capture()] {
            return self && captured.matchesButAttention(reads_->capture());
        };
    };
    movesPage.loading = [this] { return reloader_->loading(); };
    // These four slots are fetched once, here, unlike the callbacks around them, which ask the
    // window anew. window_ must therefore keep them in place for as long as the moves use them.
    movesPage.window = window_.storedSlot();
    movesPage.displayed = window_.displayedSlot();
    movesPage.references = window_.referencesSlot();
    movesPage.loaded = window_.loadedSlot();
    movesPage.visible = [this]() -> const store::MessageList& { return window_.visible(); };
    movesPage.rowIndexOf = [this](const QString& uiId) { return window_.rowIndexOf(uiId); };
    movesPage.transcript = [this] { return page_.transcript(); };
    movesPage.releaseComposerFocus = [this] { page_.releaseComposerFocus(); };
    movesPage.referenced = [this] { return referencedIds(); };
    // A cleared window does not rebuild the rows; other changes do.
    movesPage.changed = [this](HistoryWindowChange change) {
        if (change != HistoryWindowChange::cleared) showRows();
    };
    movesPage.refresh = [this] { page_.refreshTranscript(true); };
    movesPage.requestLoad = [this] { requestLoad(); };
    // Unlike requestLoad above, which returns nothing to wait for, this hands back the load's
    // task, so the moves can continue once it is done.
    movesPage.load = [this] { return load(); };
    movesPage.reloadAfterFirst = [this] { return reloader_->takePending(); };
    movesPage.earlierLoading = [this](bool loading) { loadingEarlierFlag_->setValue(loading); };
    // The rest is acknowledged.
    movesPage.readFirst = [this](std::function<bool()> isCurrent) { return reads_->run(true, false, std::move(isCurrent)); };
    movesPage.firstRead = [this](bool) { readOnce_->ensureReadDeleteTicker(); };
    movesPage.notice = [this](const QString& text) { notice(text); };
    movesPage.adoptEarlierPages = true;
    moves_ = std::make_unique<ConversationHistoryMoves>(context_.state, context_.clock, services_, *thread_, history_,
                                                        std::move(movesPage));
    ReadOnceSweepPage sweepPage;
    sweepPage.active = [this] { return reads_->canAcknowledgeVisibleMessages(); };
    sweepPage.visible = [this]() -> const store::MessageList& { return window_.visible(); };
    sweepPage.rebuild = [this] {
        showRows();
        page_.refreshTranscript();
    };
    // The answer of dropDisplayed decides: when it reports no change, the rows and the transcript
    // are left alone and no needless rebuild happens.
    sweepPage.dropping = [this](const QSet<QString>& ids) {
        if (!window_.dropDisplayed(ids)) return;
        showRows();
        page_.refreshTranscript();
    };
    sweepPage.deleteLocal = services_->deleteLocalMessages;
    // The store has changed beneath the window, so a load is requested to bring the two together
    // again.
    sweepPage.deleted = [this] { requestLoad(); };
    readOnce_ = std::make_unique<ReadOnceSweep>(context_.clock, *thread_, std::move(sweepPage));
    DirectChatMenuPage menuPage;
    menuPage.widget = widget;
    menuPage.loadingFlag = loadingFlag_;
    menuPage.canCompose = [this] { return canCompose(); };
    // Before a first load there is no stored list, and the search then starts from an empty one
    // instead of dereferencing nothing.
    menuPage.knownMessages = [this] { return window_.stored() ? *window_.stored() : store::MessageList{}; };
    menuPage.releaseComposerFocus = [this] { page_.releaseComposerFocus(); };
    menuPage.reload = [this] { return load(); };
    menuPage.loadFirstHistory = [this] { return moves_->loadFirstHistory(); };
    menuPage.reveal = [this](QString messageId) { return moves_->revealChatMessage(std::move(messageId)); };
    // Returns the review's task, so the menu's safety step lasts as long as the review. The
    // outbox's keyChanged below starts its review without waiting for it.
    menuPage.reviewKeyChange = [this](SafetyKeyChangedException change) { return notices_->runSafetyReview(std::move(change)); };
    menuPage.snack = [this](const QString& text) { showSnack(text); };
    menuPage.close = [this] { closeConversation(); };
    menuPage.refreshLooks = [this] { page_.refreshTranscript(); };
    menu_ = std::make_unique<DirectChatMenu>(context_, services_, *thread_, contact_, std::move(menuPage));
    ConversationPinPanelPage pinPage;
    pinPage.widget = widget;
    pinPage.ownsConversation = [this] { return ownsConversation(); };
    pinPage.embedded = [this] { return conversationEmbedded(&page_); };
    pinPage.message = [this](const QString& id) { return window_.message(id); };
    pinPage.reveal = [this](QString messageId) { return moves_->revealChatMessage(std::move(messageId)); };
    pinPage.snack = [this](const QString& text) { showSnack(text); };
    pins_ = std::make_unique<ConversationPinPanel>(context_, services_, contact_.id, std::move(pinPage));
    notices_ = std::make_unique<DirectNoticeStrip>(context_, services_, contact_.id,
                                                   DirectNoticeStripPage{widget, [this] { return currentContact(); }});
    ConversationOutboxPage outboxPage;
    // The rows are rebuilt before the transcript is refreshed, as the transcript draws from them;
    // the notice strip follows.
    outboxPage.changed = [this] {
        showRows();
        page_.refreshTranscript();
        notices_->refresh();
    };
    // Runs when an outbox entry has become a sent message. A message without a local path skips
    // the preview step and goes straight into the window.
    outboxPage.sent = [this](ChatMessage message, std::optional<QString> localPath) {
        // Media sent from here keep showing the picture the device holds.
        if (localPath) {
            // The path is stored twice: in the window under the message's id, and in the message
            // itself. For id "m1" and path "a.jpg", the message enters the window already showing
            // a.jpg. Both must happen before the move below, which empties message and makes it
            // const.
            window_.overridePreview(message.id, *localPath);
            message.mediaPreviewPath = *localPath;
        }
        window_.acknowledgeSend(std::make_shared<const ChatMessage>(std::move(message)));
        showRows();
        page_.refreshTranscript();
        // The acknowledged message is shown first and the load follows, so the row does not have
        // to wait for the store to be read.
        requestLoad();
    };
    outboxPage.notice = [this](const QString& text) { notice(text); };
    outboxPage.keyChanged = [this](SafetyKeyChangedException change) { notices_->reviewSafetyKeyChange(std::move(change)); };
    outboxRows_ = std::make_unique<ConversationOutboxRows>(context_.state, *thread_, services_->outbox, ConversationOutboxRules{true},
                                                           std::move(outboxPage));
    ConversationSenderPage senderPage;
    senderPage.replyTarget = [this] { return page_.replyTarget(); };
    senderPage.clearReplyTarget = [this] { page_.setReplyTarget(std::nullopt); };
    senderPage.queued = [this] {
        // The outbox announced the new entry already; the forced refresh brings the page to the newest end.
        outboxRows_->read();
        // showRows answers whether the newest end is shown. Scrolling waits for that yes and for
        // the refresh, since the new row must be in the transcript before it can be scrolled to.
        const bool newest = showRows(true);
        page_.refreshTranscript();
        if (newest) page_.views().latest.scrollToLatest();
    };
    senderPage.notice = [this](const QString& text) { notice(text); };
    // Lets the sender find out whether a notice it gave still stands or another text has taken its
    // place.
    senderPage.showing = [this](const QString& text) { return notices_->notice() == text; };
    sender_ = std::make_unique<ConversationSender>(context_.state, context_.clock, *thread_, services_->outbox,
                                                   ConversationSendRules{true, {}}, std::move(senderPage));
    DirectHeaderActions headerActions;
    headerActions.contact = [this] { return currentContact(); };
    const QPointer<ConversationPage> alive(&page_);
    // Tested once, here: without the service the action stays an empty function. The call action
    // below instead tests its service at the time of the tap.
    if (services_->openShowcase)
        headerActions.showcase = [this, alive] {
            if (alive) services_->openShowcase(&page_, contact_.id);
        };
    headerActions.call = [this, alive](bool video) {
        // The page pointer comes first in the condition, so with the page gone nothing is read
        // through this. A call also needs the right to compose at this moment, not when the header
        // was made.
        if (!alive || !services_->startCall || !canCompose()) return;
        KavoFeedback::tap(context_.state.devices());
        services_->startCall(&page_, currentContact(), video);
    };
    headerActions.details = [this, alive] {
        // The header's callback cannot wait, so the menu's task is let run by itself under this
        // label.
        if (alive) fireAndForget(menu_->showChatDetails(), "the conversation menu");
    };
    DirectAttachmentsPage attachmentsPage;
    attachmentsPage.widget = widget;
    attachmentsPage.canCompose = [this] { return canCompose(); };
    attachmentsPage.routeIsCurrent = [this] { return conversationRouteIsCurrent(&page_, context_.navigator); };
    attachmentsPage.contact = [this] { return currentContact(); };
    attachmentsPage.composer = [this] { return page_.composer(); };
    attachmentsPage.emojiOpen = [this] { return page_.emojiPanelOpen(); };
    attachmentsPage.toggleEmoji = [this] { page_.toggleEmojiPanel(); };
    attachmentsPage.sendMedia = [this](std::vector<std::shared_ptr<MediaSendOperation>> operations) {
        return sender_->sendMedia(std::move(operations));
    };
    attachmentsPage.notice = [this](const QString& text) { notice(text); };
    attachmentsPage.roundEnded = [this] {
        // Comes before the load request, because mayLoad above asks the read pass whether it is
        // out of view.
        reads_->attend();
        requestLoad();
    };
    attachments_ = std::make_unique<DirectAttachments>(context_, services_, std::move(attachmentsPage));
    headerFace_ = std::make_unique<DirectHeaderFace>(context_.state, widget, std::move(headerActions));
    // Made after the other parts because it receives this whole object and may reach them through
    // it.
    looks_ = std::make_unique<DirectLooks>(page_, *this, services_);
    AppState& state = context_.state;
    // Until this pair is set ownsConversation() says no, so neither composing nor loading is
    // allowed during construction. Opened while signed out, the conversation leaves here without
    // an account.
    if (state.signedIn()) conversationAccount_ = std::make_pair(state.session().user->id, state.sessionGeneration().current());
}

// Stops the sweep before the members are destroyed: its callbacks go through this to reads_ and
// window_, which must not be called once they are going.
DirectConversation::~DirectConversation()
{
    readOnce_->stop();
}

// The values fill ConversationFaceParts by position, so their order has to follow its fields. The
// pointers are dereferenced without a test, which holds once the constructor has finished.
ConversationFaceParts DirectConversation::parts()
{
    return {*thread_, history_, *moves_, *reloader_, *readOnce_, *sender_, *attachments_, *headerFace_, *looks_, services_->forward};
}

// Compares both the user's id and the session generation. Opened by user "a" at generation 4, the
// conversation answers no when "b" is signed in, and also when "a" is signed in at generation 5.
// Signed out is tested first, as there is then no user to read an id from.
bool DirectConversation::ownsConversation() const
{
    const AppState& state = context_.state;
    if (!state.signedIn() || !conversationAccount_) return false;
    return state.session().user->id == conversationAccount_->first
           && state.sessionGeneration().current() == conversationAccount_->second;
}

bool DirectConversation::frontAndUnlocked() const
{
    const AppState& state = context_.state;
    return state.lock().foreground && !state.locked();
}

// The disposed test comes first and cuts the rest short, so a disposed state is not asked for its
// session or lock.
bool DirectConversation::canCompose() const
{
    return !context_.state.disposed() && ownsConversation() && frontAndUnlocked();
}

// The messages that the reply target and the pin point to, at most two ids. When the reply is to
// the pinned message, the same id stands in the list twice, so callers must bear duplicates. With
// neither set the list is empty.
QStringList DirectConversation::referencedIds() const
{
    QStringList ids;
    if (page_.replyTarget()) ids << *page_.replyTarget();
    if (const auto pinned = pins_->pinnedMessageId()) ids << *pinned;
    return ids;
}

// Speaks for the reloader; the loading of earlier pages is told through loadingEarlierFlag_
// instead.
bool DirectConversation::isLoading() const
{
    return reloader_->loading();
}

void DirectConversation::closeConversation()
{
    // An embedded conversation returns here even when no pane scope is found. Falling through
    // would pop the navigator around the pane and take away a page that is not this conversation.
    if (conversationEmbedded(&page_)) {
        if (const ConversationPaneScope* pane = ConversationPaneScope::maybeOf(&page_)) pane->close();
        return;
    }
    // A page of its own, in the settings pane's navigation or the window's: back one page.
    if (VeradNavigator* navigator = VeradNavigator::of(&page_); navigator && navigator->canPop()) navigator->pop();
}

// Goes to the notice strip, whose current text the sender can compare with its own through the
// showing callback; showSnack below leaves no such text to ask for.
void DirectConversation::notice(const QString& text)
{
    notices_->showChatNotice(text);
}

void DirectConversation::showSnack(const QString& text)
{
    showConversationSnack(&page_, text, context_.clock);
}

} // namespace kavo

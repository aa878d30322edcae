// The conversation pages' services record, filled from the modules.
#include "social/chat_screen_link.h"

#include "calls/screens/chat_call_link.h"

#include "base/async.h"
#include "contacts/safety_code_dialogs.h"
#include "conversation/chat_screen_services.h"
#include "contacts/contacts_module.h"
#include "media/attachments/chat_media_send_link.h"
#include "conversation/forward_groups_link.h"
#include "groups/groups.h"
#include "base/api_exception.h"
#include "conversation/forward_messages_page.h"
#include "messaging/media_availability.h"
#include "messaging/media_send.h"
#include "messaging/messaging_setup.h"
#include "messaging/send_operations.h"
#include "messaging/text_send.h"
#include "linked/linked_device_controller.h"
#include "messaging/history_clear.h"
#include "messaging/history_window.h"
#include "messaging/message_edits.h"
#include "messaging/message_recall.h"
#include "messaging/messaging_module.h"
#include "messaging/shared_pins.h"
#include "messaging/inbox_sync.h"
#include "messaging/message_hints.h"
#include "messaging/message_read_state.h"
#include "session/app_state.h"
#include "session/chat_backgrounds.h"
#include "session/contact_book.h"
#include "session/contact_key_pins.h"
#include "session/external_share.h"
#include "session/safety_key_changed.h"
#include "session/screen_context.h"
#include "settings/frontend_chat_details.h"
#include "social/profile_showcase.h"
#include "store/local_store.h"
#include "store/message_repository.h"
#include "verad/verad_navigator.h"

#include <QPointer>

namespace kavo {
namespace {

// With no read state the task simply finishes, so whoever awaits it needs no check of its own.
QCoro::Task<void> purgeExpired(MessageReadState* read)
{
    if (read) (void)co_await read->purgeExpiredReadDeleteMessages();
}

// The context of a page pushed from `from`: on its navigator.
std::optional<ScreenContext> contextFrom(QWidget* from, AppState& state, Clock& clock)
{
    // Looked up when the action runs, not when the services are built, because the page's
    // navigator depends on where the page stands then. Without one there is nowhere to push, and
    // the callers below return without opening anything.
    VeradNavigator* navigator = VeradNavigator::of(from);
    if (!navigator) return std::nullopt;
    return ScreenContext{state, clock, *navigator, {}};
}

QCoro::Task<std::optional<QString>> chatDetailsFrom(QWidget* from, AppState& state, Clock& clock, Contact contact)
{
    // The context lives in the coroutine's frame, so it remains valid for as long as the details
    // are awaited.
    const std::optional<ScreenContext> context = contextFrom(from, state, clock);
    if (!context) co_return std::nullopt;
    co_return co_await openFrontendChatDetails(from, *context, std::move(contact));
}

// True when the conversation's background differs after the editor closed.
QCoro::Task<bool> backgroundFrom(QPointer<QWidget> from, AppState& state, Clock& clock, Contact contact)
{
    const std::optional<ScreenContext> context = contextFrom(from, state, clock);
    if (!context) co_return false;
    // The editor can stay open for long, and the state may be destroyed meanwhile. The reference
    // alone could not show that, so this pointer is tested first, before the state is read again.
    const QPointer<AppState> alive(&state);
    // Read before the editor opens, for the comparison afterwards: no path before and a path after
    // gives true, while closing the editor without a change gives false.
    const std::optional<QString> before = chatBackgroundPathFor(state, contact.id);
    // The contact is passed without a move because its id is needed again after the wait.
    co_await openChatDetailEditor(from, *context, contact, ChatDetailEditor::background);
    co_return alive && chatBackgroundPathFor(state, contact.id) != before;
}

QCoro::Task<QString> ensureAvailable(QPointer<MediaAvailability> availability, ChatMessage message)
{
    // Thrown inside the coroutine, so the caller meets it when awaiting the task, the same way as
    // a failure of the media work itself.
    if (!availability) throw ApiException("Media is unavailable");
    auto ensuring = availability->ensureMediaAvailable(std::move(message));
    co_return co_await std::move(ensuring);
}

// Forwarding's sends go straight to the contact or the group, each waited for, in the conversation's send turn.
std::shared_ptr<const ForwardServices> forwardServices(AppState& state, const ChatScreenNeighbours& neighbours)
{
    // Filled while still mutable and returned as const. The functions capture single modules,
    // never the neighbours record, which is only needed during this call.
    auto forward = std::make_shared<ForwardServices>();
    store::LocalStore& store = neighbours.store;
    // store is itself a reference, so this capture refers to the LocalStore and not to a local of
    // this function. The store has to outlive the returned record.
    forward->loadMessage = [&store](QString id) { return store.messages().loadMessageById(std::move(id)); };
    const QPointer<AppState> live(&state);
    // The read state is fetched anew at each call, through a pointer that notices the end of the
    // state. If either is gone there is no deadline.
    forward->readDeleteDeadlineFor = [live](const QString& id) -> std::optional<Timestamp> {
        MessageReadState* read = live ? live->features().messageReadState : nullptr;
        return read ? read->readDeleteDeadlineFor(id) : std::nullopt;
    };
    const QPointer<MediaAvailability> availability(&neighbours.messaging.mediaAvailability());
    // When the availability service is gone, all media counts as invalidated, which agrees with
    // ensureAvailable() throwing in that case.
    forward->mediaInvalidated = [availability](const QString& id) { return !availability || availability->isInvalidated(id); };
    forward->ensureMediaAvailable = [availability](ChatMessage message) { return ensureAvailable(availability, std::move(message)); };
    // The shared pointer keeps the text sender alive as long as the function does. Without a
    // sender, sendText stays empty, and calling an empty std::function throws, so users must test
    // it first.
    const std::shared_ptr<ContactTextSend> text = neighbours.messaging.messaging().textSend;
    if (text)
        forward->sendText = [text](Contact contact, std::shared_ptr<TextSendOperation> operation) {
            return text->sendMessage(std::move(contact), std::move(operation));
        };
    // A plain pointer: the two functions below hold it without owning it, so the media sender must
    // outlive them.
    ContactMediaSend* media = &neighbours.messaging.mediaSend();
    forward->sendMedia = [media](Contact contact, std::shared_ptr<MediaSendOperation> operation) {
        return media->sendMedia(std::move(contact), std::move(operation));
    };
    forward->discardMediaSend = [media](std::shared_ptr<MediaSendOperation> operation) {
        // The caller gets no task back and cannot wait for the clean-up or learn how it ended.
        fireAndForget(media->discardMediaSend(std::move(operation)), "the unsent forward's clean-up");
    };
    linkForwardGroups(*forward, neighbours.groups);
    return forward;
}

} // namespace

// Builds the record once from the modules as they are now. Services that may be missing are
// tested, and their functions stay empty when they are; the others come from references and are
// used without a test. Apart from the history window, the captured modules are mostly held by
// plain pointer or reference, so state and modules must outlive the record and any function copied
// out of it.
std::shared_ptr<const ChatScreenServices> chatScreenServices(AppState& state, const ChatScreenNeighbours& neighbours)
{
    auto services = std::make_shared<ChatScreenServices>();
    FeatureServices& live = state.features();
    store::LocalStore& store = neighbours.store;
    // Captured by value in the functions below, so a read state set on the features later is not
    // picked up; they must be filled before this call. Forwarding differs, as it looks the read
    // state up at each use.
    MessageReadState* read = live.messageReadState;
    auto history = std::make_shared<HistoryWindow>(state, store, [read] { return purgeExpired(read); });
    // The record is what owns the history window. loadMessages holds only a plain pointer to it,
    // so a copy of that function must not be called once the window has been released.
    services->keepAlive = history;
    services->loadMessages = [history = history.get()](Contact contact, store::ChatHistoryQuery query,
                                                       store::MessageWindow known) {
        return history->loadMessages(std::move(contact), std::move(query), std::move(known));
    };
    services->adoptHistoryWindow = [&store](const QString& peer, const store::MessageWindow& shown,
                                            const QSet<QString>& shownKeys, const store::MessageWindow& merged,
                                            const store::MessageWindow& earlier, const QString& earlierKey,
                                            const QString& mergedKey) {
        store.messages().adoptHistoryWindow(peer, shown, shownKeys, merged, earlier, earlierKey, mergedKey);
    };
    services->historyVersion = [&store] { return store.historyVersion().current(); };
    services->historyChanges = &store.historyChanges();
    // Searching asks the message repository directly by conversation id, whereas loadMessages
    // takes a contact and goes through the history window, which was given the purge of expired
    // messages.
    services->searchHistory = [&store](QString conversation, store::ChatHistoryQuery query, store::MessageWindow known) {
        return store.messages().loadMessages(std::move(conversation), std::move(query), std::move(known));
    };
    services->historyStamp = [&store](const QString& conversation) { return store.historyStamp(conversation); };
    // Set even without a read state, since purgeExpired() accepts null; the functions that need a
    // real one are set further down.
    services->purgeExpiredReadDeleteMessages = [read] { return purgeExpired(read); };
    // Holds the groups weakly, so the record does not prolong their life. For "group:42" the six
    // characters of the prefix are cut and "42" is looked up. Other conversations are never
    // unavailable here, while a group whose state has gone always is.
    services->conversationUnavailable = [groups = neighbours.groups](const QString& conversation) {
        if (!conversation.startsWith(QLatin1String("group:"))) return false;
        const std::shared_ptr<GroupState> state = groups.lock();
        return !state || state->isGroupUnavailable(conversation.mid(6));
    };
    // Without a read state these four stay empty, and the page has to test them before calling.
    if (read) {
        services->startReadDeleteCountdowns = [read](store::MessageList messages, std::function<bool()> visible) {
            return read->startReadDeleteCountdowns(std::move(messages), std::move(visible));
        };
        services->acknowledgeDisplayedMessages = [read](store::MessageList messages, std::function<bool()> visible) {
            return read->acknowledgeDisplayedMessages(std::move(messages), std::move(visible));
        };
        services->reconcileReadMessageNotifications = [read](store::MessageList messages) {
            return read->reconcileReadMessageNotifications(std::move(messages));
        };
        services->readDeleteDeadlineFor = [read](const QString& id) { return read->readDeleteDeadlineFor(id); };
    }
    // The same pattern serves hints, inbox, edits, recall and clearing: a null service leaves its
    // function empty instead of giving one that fails when called.
    if (HistoryClear* clear = live.historyClear)
        services->deleteLocalMessages = [clear](QStringList ids) { return clear->deleteLocalMessages(std::move(ids)); };
    if (MessageHints* hints = live.messageHints) services->hintsVersion = [hints] { return hints->hintEpoch(); };
    if (InboxSync* sync = live.inboxSync) services->syncMessages = [sync] { return sync->syncMessages(); };
    services->outbox = live.outbox;
    // Device controller, pins, key pins and contact book come from references, so they are not
    // null, but the functions do not own them.
    LinkedDeviceController* devices = &neighbours.devices;
    services->observePeer = [devices](const QString& peer) { devices->observePeer(peer); };
    services->deviceNoticeFor = [devices](const Contact& contact) { return devices->deviceNoticeFor(contact); };
    services->dismissDeviceNotice = [devices](QString peer) { return devices->dismissDeviceNotice(std::move(peer)); };
    services->peerNeedsUpdate = [devices](const QString& peer) { return devices->peerNeedsUpdate(peer); };
    if (MessageEdits* edits = live.messageEdits)
        services->editTextMessage = [edits](ChatMessage message, QString text) {
            return edits->editTextMessage(std::move(message), std::move(text));
        };
    if (MessageRecall* recall = live.messageRecall)
        services->recallMessage = [recall](ChatMessage message) { return recall->recallMessage(std::move(message)); };
    SharedPins* pins = &neighbours.messaging.sharedPins();
    services->conversationPin = [pins](const QString& peer) { return pins->pinnedMessage(peer); };
    services->setConversationPin = [pins](QString peer, std::optional<QString> messageId) {
        return pins->setConversationPin(std::move(peer), std::move(messageId));
    };
    // These three are passed on beside the functions made from them above and below; each is null
    // exactly when its functions are empty.
    services->edits = live.messageEdits;
    services->recall = live.messageRecall;
    services->historyClear = live.historyClear;
    services->media = &neighbours.messaging.mediaAvailability();
    ContactKeyPins* keyPins = &neighbours.contacts.keyPins();
    services->pendingKeyChange = [keyPins](const Contact& contact) { return keyPins->pendingKeyChange(contact); };
    // The state is captured by reference, which means the caller's AppState itself; the key pins
    // go along as a plain pointer.
    services->confirmSafetyKeyChange = [&state, keyPins](QWidget* context, SafetyKeyChangedException change) {
        return confirmSafetyKeyChange(context, state, *keyPins, std::move(change));
    };
    services->showSafetyCode = [&state, keyPins](QWidget* context, Contact contact) {
        return showSafetyCode(context, state, *keyPins, std::move(contact));
    };
    // Bound to the clock itself, so the page functions below do not reach back into the neighbours
    // record after this call returns.
    Clock& clock = neighbours.clock;
    services->chatDetails = [&state, &clock](QWidget* from, Contact contact) {
        return chatDetailsFrom(from, state, clock, std::move(contact));
    };
    services->showContactNote = [&state, &clock](QWidget* from, Contact contact) {
        // The caller receives no result for the note, unlike the background below, whose task
        // reports whether anything changed.
        if (const std::optional<ScreenContext> context = contextFrom(from, state, clock))
            fireAndForget(openChatDetailEditor(from, *context, std::move(contact), ChatDetailEditor::note), "the contact note");
    };
    services->showChatBackground = [&state, &clock](QWidget* from, Contact contact) {
        return backgroundFrom(from, state, clock, std::move(contact));
    };
    if (HistoryClear* clear = live.historyClear)
        services->clearChatHistory = [clear](Contact contact) { return clear->clearChatHistory(std::move(contact)); };
    ContactBook* book = &neighbours.contacts.book();
    services->blockContact = [book](Contact contact) { return book->block(std::move(contact)); };
    services->reportContact = [book](Contact contact, QString reason) {
        return book->report(std::move(contact), std::move(reason));
    };
    // Without a share intake the function stays empty; the media ports below are given the same
    // pointer, null or not.
    if (ExternalShareIntake* share = neighbours.share)
        services->consumePendingExternalShareText = [share] { return share->consumePendingExternalShareText(); };
    services->forward = forwardServices(state, neighbours);
    services->mediaSend =
        chatMediaPorts(state, clock, neighbours.messaging.notificationsChannel(), neighbours.share);
    // Has to come after confirmSafetyKeyChange is assigned; placed earlier, it would be given an
    // empty function.
    services->startCall = chatStartCall(state, services->confirmSafetyKeyChange);
    services->openShowcase = [&state, &clock](QWidget* from, const QString& userId) {
        if (const std::optional<ScreenContext> context = contextFrom(from, state, clock))
            openProfileShowcase(from, *context, userId, true);
    };
    return services;
}

} // namespace kavo

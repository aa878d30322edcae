// The conversation pages' services record, filled from the features.
#include "entry/chat_screen_link.h"

#include "contacts/safety_code_dialogs.h"
#include "conversation/chat_screen_services.h"
#include "entry/app_features.h"
#include "linked/linked_device_controller.h"
#include "messaging/history_clear.h"
#include "messaging/history_window.h"
#include "messaging/inbox_sync.h"
#include "messaging/message_hints.h"
#include "messaging/message_read_state.h"
#include "session/app_state.h"
#include "session/contact_key_pins.h"
#include "session/external_share.h"
#include "session/safety_key_changed.h"
#include "store/local_store.h"

namespace kavo {
namespace {

// Fills one record of callbacks and pointers through which the conversation pages reach history,
// read state, devices, key pins and sharing without knowing the features. The history window is
// made here and owned by the record; everything else is borrowed, so the state and the features
// must outlive the record and its callbacks. Some features can be null: their callbacks are then
// not set, and the record keeps its own defaults for them. Callbacks that start asynchronous work
// hand back what the feature returns, so the waiting is left to the caller.
QCoro::Task<void> purgeExpired(MessageReadState* read)
{
    // Without a read state this finishes at once, so the history window can call it in either
    // case.
    if (read) (void)co_await read->purgeExpiredReadDeleteMessages();
}

} // namespace

std::shared_ptr<const ChatScreenServices> chatScreenServices(AppState& state, AppFeatures& features)
{
    auto services = std::make_shared<ChatScreenServices>();
    FeatureServices& live = state.features();
    store::LocalStore& store = features.kernel().store;
    MessageReadState* read = live.messageReadState;
    auto history = std::make_shared<HistoryWindow>(state, store, [read] { return purgeExpired(read); });
    // Keeps the window alive for loadMessages, which holds only a plain pointer to it. That
    // callback must therefore not be used after the record is gone.
    services->keepAlive = history;
    services->loadMessages = [history = history.get()](Contact contact, store::ChatHistoryQuery query,
                                                       store::MessageWindow known) {
        return history->loadMessages(std::move(contact), std::move(query), std::move(known));
    };
    // Reads the version at the time of the call, not the value it had when the record was filled.
    services->historyVersion = [&store] { return store.historyVersion().current(); };
    // The four callbacks below stand or fall together: none of them is set without a read state.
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
    if (HistoryClear* clear = live.historyClear)
        services->deleteLocalMessages = [clear](QStringList ids) { return clear->deleteLocalMessages(std::move(ids)); };
    if (MessageHints* hints = live.messageHints) services->hintsVersion = [hints] { return hints->hintEpoch(); };
    if (InboxSync* sync = live.inboxSync) services->syncMessages = [sync] { return sync->syncMessages(); };
    // Handed over without a test, like edits, recall and historyClear further down.
    services->outbox = live.outbox;
    LinkedDeviceController* devices = &features.linkedDevices();
    services->observePeer = [devices](const QString& peer) { devices->observePeer(peer); };
    services->deviceNoticeFor = [devices](const Contact& contact) { return devices->deviceNoticeFor(contact); };
    services->dismissDeviceNotice = [devices](QString peer) { return devices->dismissDeviceNotice(std::move(peer)); };
    services->peerNeedsUpdate = [devices](const QString& peer) { return devices->peerNeedsUpdate(peer); };
    services->edits = live.messageEdits;
    services->recall = live.messageRecall;
    // The same feature that deleteLocalMessages calls, passed on as it is; it is null when that
    // callback was left out.
    services->historyClear = live.historyClear;
    services->media = &features.mediaAvailability();
    ContactKeyPins* pins = &features.keyPins();
    services->pendingKeyChange = [pins](const Contact& contact) { return pins->pendingKeyChange(contact); };
    // The page gives the widget to show the question over; the state and the pins come from here,
    // so pages need no access to the pins.
    services->confirmSafetyKeyChange = [&state, pins](QWidget* context, SafetyKeyChangedException change) {
        return confirmSafetyKeyChange(context, state, *pins, std::move(change));
    };
    services->showSafetyCode = [&state, pins](QWidget* context, Contact contact) {
        return showSafetyCode(context, state, *pins, std::move(contact));
    };
    if (ExternalShareIntake* share = features.externalShare())
        services->consumePendingExternalShareText = [share] { return share->consumePendingExternalShareText(); };
    // From here on the record is shared as const, so its members have to be set above.
    return services;
}

} // namespace kavo

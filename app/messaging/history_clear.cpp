// Local deletions and the history clear: the store first, then the pins, caches, hints and badge of what
// went, each only while the account that asked is still the signed-in one.
#include "messaging/history_clear.h"

#include "base/async.h"
#include "base/json.h"
#include "messaging/chat_account_scope.h"
#include "messaging/send_gate.h"
#include "net/api_client.h"
#include "net/linked_device_claims.h"
#include "session/app_state.h"
#include "store/local_store.h"
#include "texts/local_text.h"
#include "session/session_client.h"

#include <QSet>

namespace kavo {

// Removes messages from the store and then brings the pins, media, read deadlines, hints and badge
// in line with what went. A ChatAccountScope taken at the start of each operation is asked again
// after the awaits, so a changed account stops the remaining steps instead of having them applied
// to it. Pin clean-up runs as a separate task with a scope of its own.
HistoryClear::HistoryClear(AppState& state, MessageChangeServices services)
    : state_(state), services_(std::move(services))
{
}

QCoro::Task<void> HistoryClear::deleteLocalMessages(QStringList messageIds)
{
    QStringList ids;
    // Keeps the first appearance of each id in order: "a", "", "b", "a" becomes "a", "b".
    for (const QString& id : messageIds)
        if (!id.isEmpty() && !ids.contains(id)) ids << id;
    const ChatAccountScope scope(state_, *services_.store, life_);
    if (ids.isEmpty() || !scope.owned()) co_return;

    // Runs before the first await, so the media is invalidated before the store starts deleting.
    services_.effects->invalidateMedia(ids);
    co_await services_.store->deletions().deleteMessages(ids);
    if (!scope.owned()) co_return;
    fireAndForget(clearPinForDeleted(ids), "pin clean-up after delete");
    services_.effects->forgetReadDeadlines(ids);
    co_await services_.effects->reloadHints();
    if (!scope.owned()) co_return;
    services_.effects->syncBadge(ids);
    state_.notifyFeatureChange(StateSlice::messages | StateSlice::hints);
}

QCoro::Task<void> HistoryClear::deleteLocalMessage(QString messageId)
{
    const QStringList ids{messageId};
    co_await deleteLocalMessages(ids);
}

QCoro::Task<void> HistoryClear::clearChatHistory(Contact contact)
{
    const ChatAccountScope scope(state_, *services_.store, life_);
    // A linked device's session skips the server request and clears only its own copy. For the
    // others a failed request throws out of the coroutine here, before any local state has been
    // touched.
    if (!LinkedDeviceClaims::of(scope.token())) {
        Json body = Json::object();
        body["peer_id"] = contact.id;
        const ApiClient client = services_.session->sessionApi(scope.token());
        co_await client.post(QStringLiteral("/messages/delete-peer"), std::move(body));
    }
    if (!scope.owned()) co_return;

    // Sends queued or running for the conversation see the new generation and store nothing.
    services_.gate->noteHistoryCleared(contact.id);
    if (services_.discardConversation) fireAndForget(services_.discardConversation(contact.id), "outbox discard");
    services_.effects->invalidateQueuedMedia(contact.id);
    // The store reports which messages it deleted; the pin, media, deadline and badge steps below
    // depend on that list, so they cannot run earlier.
    const QStringList ids = co_await services_.store->deletions().deleteMessagesForPeer(contact.id);
    if (!scope.owned()) co_return;

    fireAndForget(clearPinForDeleted(ids), "pin clean-up after history clear");
    // The earlier call covered queued media by conversation; this one covers the stored messages,
    // whose ids are known only now.
    services_.effects->invalidateMedia(ids);
    services_.effects->forgetReadDeadlines(ids);
    co_await services_.effects->reloadHints();
    if (!scope.owned()) co_return;
    services_.effects->syncBadge(ids);
    state_.setStatusText(state_.t().call(QStringLiteral("chatHistoryDeleted")));
    state_.notifyFeatureChange(StateSlice::messages | StateSlice::hints | StateSlice::status);
}

QCoro::Task<void> HistoryClear::clearPinForDeleted(QStringList messageIds, bool cancelShared)
{
    const ChatAccountScope scope(state_, *services_.store, life_);
    if (!scope.owned()) co_return;
    const QSet<QString> ids(messageIds.cbegin(), messageIds.cend());
    // Stored pins go before the shown ones. If the account changes during this await, the shown
    // pins are left alone.
    co_await services_.store->pins().clearConversationPinsForMessages(ids);
    if (!scope.owned()) co_return;
    services_.pins->forgetPinsOn(ids);
    if (!ids.isEmpty()) state_.notifyFeatureChange(StateSlice::messages);
    // Also reached with an empty id list, so a call with cancelShared set can flush the
    // withdrawals without removing a pin or announcing a change.
    if (cancelShared) services_.pins->flushSharedPinCleanup();
}

} // namespace kavo

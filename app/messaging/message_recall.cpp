// The recall of a sent message: the server (directly or through the device relay) first, then the
// stored message and everything that points at it, unless the session changed meanwhile.
#include "messaging/message_recall.h"

#include "base/clock.h"
#include "base/json.h"
#include "messaging/chat_account_scope.h"
#include "messaging/history_clear.h"
#include "messaging/messaging_ports.h"
#include "net/api_client.h"
#include "session/app_state.h"
#include "store/local_store.h"
#include "store/shared_message_pins.h"
#include "session/session_client.h"

namespace kavo {

MessageRecall::MessageRecall(AppState& state, MessageChangeServices services, HistoryClear& history)
    : state_(state), services_(std::move(services)), history_(history)
{
}

QCoro::Task<void> MessageRecall::recallMessage(ChatMessage message)
{
    if (!message.canRecall(state_.clock().now())) co_return;
    const std::optional<QString> token = state_.session().token;
    const auto recall = [&] { return recallAndRemove(message, token); };
    auto recalling = services_.session->clearingSession(token, recall);
    co_await std::move(recalling);
}

QCoro::Task<void> MessageRecall::recallAndRemove(ChatMessage message, std::optional<QString> token)
{
    const ChatAccountScope scope(state_, *services_.store, life_);
    const std::shared_ptr<const RelayPlan> plan = co_await services_.relay->deliveryPlan(message.peerId);
    if (!scope.owned()) co_return;
    if (plan) {
        co_await services_.changes->recall(message);
    } else {
        Json body = Json::object();
        body["message_id"] = message.id;
        body["peer_id"] = message.peerId;
        const ApiClient client = services_.session->sessionApi(token);
        co_await client.post(QStringLiteral("/messages/recall"), std::move(body));
    }
    if (!scope.owned()) co_return;

    const QStringList ids{message.id};
    services_.effects->invalidateMedia(ids);
    const bool cancelShared = services_.pins->sharedPinsLoaded() &&
                              services_.pins->pinnedMessage(message.peerId) == std::optional<QString>(message.id);
    if (cancelShared) {
        store::PinRepository& sharedPins = services_.store->pins();
        co_await sharedPins.cancelSharedPinsForMessages(ids);
        if (!scope.owned()) co_return;
    }
    co_await services_.store->deletions().deleteMessage(message.id);
    if (!scope.owned()) co_return;

    co_await history_.clearPinForDeleted(ids, cancelShared);
    if (!scope.owned()) co_return;
    services_.effects->forgetReadDeadlines(ids);
    co_await services_.effects->reloadHints();
    if (!scope.owned()) co_return;
    services_.effects->syncBadge({});
    state_.setStatusText(QString());
    state_.notifyFeatureChange(StateSlice::messages | StateSlice::hints | StateSlice::status);
}

} // namespace kavo

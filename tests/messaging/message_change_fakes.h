// Fakes of the ports behind edits, recalls and deletions: the relay's edit and recall over the fake
// server, the leftovers of removed messages, and the conversation pins.
#pragma once

#include "base/json.h"
#include "messaging/message_change_ports.h"
#include "net/api_client.h"
#include "tests/support/gate.h"

#include <QMap>
#include <QStringList>

#include <functional>
#include <optional>

namespace kavo::test {

// Posts the relayed edit with the primary copy and one device copy, and the relayed recall.
class FakeChangeRelay final : public MessageChangeRelay {
public:
    explicit FakeChangeRelay(std::function<ApiClient()> api) : api_(std::move(api)) {}
    QCoro::Task<Json> edit(RelayEdit request, std::shared_ptr<const RelayPlan>) override
    {
        const QString primary = co_await request.primaryCopy();
        Json envelopes = Json::array();
        envelopes.push_back(Json{{"device", "primary"}, {"ciphertext", primary.toStdString()}});
        envelopes.push_back(Json{{"device", "d:other"}, {"text", request.newText.toStdString()}});
        Json body = Json::object();
        body["message_id"] = request.message.id;
        body["peer_id"] = request.message.peerId;
        body["envelopes"] = std::move(envelopes);
        const ApiClient client = api_();
        co_return co_await client.post(QStringLiteral("/devices/messages/edit"), std::move(body));
    }
    QCoro::Task<void> recall(ChatMessage message) override
    {
        Json body = Json::object();
        body["message_id"] = message.id;
        body["peer_id"] = message.peerId;
        const ApiClient client = api_();
        co_await client.post(QStringLiteral("/devices/messages/recall"), std::move(body));
    }

private:
    std::function<ApiClient()> api_;
};

// Records what a removal asks of the neighbours, in order.
class FakeChangeEffects final : public MessageChangeEffects {
public:
    void invalidateMedia(const QStringList& ids) override { calls << QStringLiteral("media ") + ids.join(u','); }
    void invalidateQueuedMedia(const QString& conversation) override { calls << QStringLiteral("queued ") + conversation; }
    void forgetReadDeadlines(const QStringList& ids) override { calls << QStringLiteral("deadlines ") + ids.join(u','); }
    QCoro::Task<void> reloadHints() override
    {
        calls << QStringLiteral("hints");
        if (hintsHold) co_await hintsHold->wait();
    }
    void syncBadge(const QStringList& read) override { calls << QStringLiteral("badge ") + read.join(u','); }
    QStringList calls;
    // When set, the reload waits until the test opens it.
    Gate* hintsHold = nullptr;
};

class FakePins final : public ConversationPinsPort {
public:
    [[nodiscard]] bool sharedPinsLoaded() const override { return loaded; }
    [[nodiscard]] std::optional<QString> pinnedMessage(const QString& conversation) const override
    {
        if (!pins.contains(conversation)) return std::nullopt;
        return pins.value(conversation);
    }
    void forgetPinsOn(const QSet<QString>& ids) override
    {
        for (auto it = pins.begin(); it != pins.end();)
            it = ids.contains(it.value()) ? pins.erase(it) : std::next(it);
    }
    void flushSharedPinCleanup() override { ++flushes; }
    QCoro::Task<void> updateSharedMessagePin(QString conversation, std::optional<QString> id) override
    {
        if (id) pins[conversation] = *id;
        else pins.remove(conversation);
        co_return;
    }
    bool loaded = true;
    QMap<QString, QString> pins;
    int flushes = 0;
};

} // namespace kavo::test

// Fakes of the messaging engine's ports: a local cipher that can be made to fail, the key gate and the
// relay over the fake server, groups, media and the sounds channel.
#pragma once

#include "base/api_exception.h"
#include "base/json.h"
#include "messaging/messaging_ports.h"
#include "messaging/send_errors.h"
#include "net/api_client.h"
#include "net/linked_device_claims.h"
#include "store/local_cipher.h"
#include "tests/support/gate.h"

#include <QMap>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

namespace kavo::test {

// Seals by prefixing. A text that `failSeal` matches fails to seal (a failing storage write); an envelope
// starting with "broken" does not open. Seals and opens wait at their gates while these are set.
class ScriptedCipher final : public store::LocalCipher {
public:
    QCoro::Task<QString> encryptLocal(QString text) override
    {
        if (holdSeal) co_await holdSeal->wait();
        if (failSeal && failSeal(text)) throw StateError("disk I/O error");
        co_return QStringLiteral("sealed:") + text;
    }
    QCoro::Task<QStringList> decryptLocalBatch(QStringList envelopes) override
    {
        if (holdOpen) co_await holdOpen->wait();
        QStringList out;
        for (const QString& envelope : envelopes) {
            if (!envelope.startsWith(u"sealed:")) throw FormatError("Local envelope does not open");
            out << envelope.mid(7);
        }
        co_return out;
    }
    std::function<bool(const QString&)> failSeal;
    Gate* holdSeal = nullptr;
    Gate* holdOpen = nullptr;
};

// Confirms keys with GET /keys/<id> and compares them with the pinned ones.
class FakeKeyGate final : public ContactKeyGate {
public:
    explicit FakeKeyGate(std::function<ApiClient()> api) : api_(std::move(api)) {}
    QCoro::Task<Contact> contactWithFreshPublicKey(Contact contact) override
    {
        ++lookups;
        if (hold) co_await hold->wait();
        const ApiClient client = api_();
        const Json reply = co_await client.get(QStringLiteral("/keys/") + contact.id);
        const Json* key = jsonMember(reply, "public_key");
        const std::optional<QString> fresh = key ? jsonString(*key) : std::nullopt;
        if (!fresh || fresh->isEmpty()) throw ApiException("User key is unavailable");
        if (afterLookup) afterLookup();
        const auto pinnedKey = pinned.find(contact.id);
        if (pinnedKey != pinned.end() && *pinnedKey != *fresh) throw SafetyKeyChangedException(contact, *pinnedKey, *fresh);
        contact.publicKey = *fresh;
        co_return contact;
    }
    QMap<QString, QString> pinned;
    int lookups = 0;
    // When set, a lookup waits here before it asks the directory.
    Gate* hold = nullptr;
    // Runs between the lookup and its check, as if something happened while the key was fetched.
    std::function<void()> afterLookup;

private:
    std::function<ApiClient()> api_;
};

class FakePlan final : public RelayPlan {};

// No relay on a token without device claims; on a linked computer one copy per device, the primary's
// from the send's own envelope.
class FakeRelay final : public DeliveryRelay {
public:
    FakeRelay(std::function<std::optional<QString>()> token, std::function<ApiClient()> api)
        : token_(std::move(token)), api_(std::move(api))
    {
    }
    QCoro::Task<std::shared_ptr<const RelayPlan>> deliveryPlan(QString) override
    {
        if (holdPlans) co_await holdPlans->wait();
        if (!LinkedDeviceClaims::of(token_())) co_return std::shared_ptr<const RelayPlan>();
        co_return std::shared_ptr<const RelayPlan>(std::make_shared<FakePlan>());
    }
    QCoro::Task<Json> send(RelayTextSend request, std::shared_ptr<const RelayPlan>) override
    {
        const QString primary = co_await request.primaryCopy();
        Json envelopes = Json::array();
        envelopes.push_back(Json{{"device", "primary"}, {"ciphertext", primary.toStdString()}});
        envelopes.push_back(Json{{"device", "d:other"}, {"ciphertext", "device-envelope"}});
        Json body = Json::object();
        body["receiver_id"] = request.receiverId;
        body["client_message_id"] = request.clientMessageId;
        body["message_type"] = request.messageType;
        body["burn_after_read"] = request.burnAfterRead;
        body["envelopes"] = std::move(envelopes);
        const ApiClient client = api_();
        co_return co_await client.post(QStringLiteral("/devices/messages/send"), std::move(body));
    }

    // When set, every plan waits at the gate.
    Gate* holdPlans = nullptr;

private:
    std::function<std::optional<QString>()> token_;
    std::function<ApiClient()> api_;
};

class FakeGroups final : public GroupSendPort {
public:
    [[nodiscard]] bool groupsLoaded() const override { return loaded; }
    [[nodiscard]] std::optional<OutboxGroup> activeGroup(const QString& groupId) const override
    {
        for (const OutboxGroup& group : groups)
            if (group.id == groupId && group.status == QStringLiteral("active")) return group;
        return std::nullopt;
    }
    QCoro::Task<ChatMessage> sendGroupText(OutboxGroup group, std::shared_ptr<TextSendOperation> text) override
    {
        sent << text->body;
        co_return ChatMessage(QStringLiteral("g-") + text->clientMessageId, QStringLiteral("group:") + group.id, true,
                              text->body, Timestamp::fromMicros(0), QStringLiteral("sent"), text->burnAfterRead);
    }
    QCoro::Task<ChatMessage> sendGroupMedia(OutboxGroup, std::shared_ptr<MediaSendOperation>) override
    {
        throw StateError("not used");
    }
    bool loaded = false;
    std::vector<OutboxGroup> groups;
    QStringList sent;
};

class FakeSounds final : public SoundsPort {
public:
    void playMessageSent() override { ++played; }
    int played = 0;
};

} // namespace kavo::test

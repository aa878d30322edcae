// The binding's derived members, JSON form and validation rules.
#include "crypto/device_envelope_binding.h"

#include "base/json.h"
#include "crypto/device_endpoint.h"
#include "crypto/device_envelope_rejected.h"

#include <QStringList>

namespace kavo::crypto {
namespace {

// Counts UTF-16 code units, as QString::size() does, so an emoji outside the basic plane uses two
// of the permitted length. Empty text fails at any maximum.
bool lengthWithin(const QString& text, qsizetype maximum)
{
    return !text.isEmpty() && text.size() <= maximum;
}

} // namespace

QString toWire(DeviceEnvelopeKind kind)
{
    return kind == DeviceEnvelopeKind::edit ? QStringLiteral("edit") : QStringLiteral("message");
}

// The match is exact and case-sensitive: "Edit" gives nullopt rather than falling back to message.
std::optional<DeviceEnvelopeKind> deviceEnvelopeKindFromWire(const QString& text)
{
    if (text == QLatin1String("message")) return DeviceEnvelopeKind::message;
    if (text == QLatin1String("edit")) return DeviceEnvelopeKind::edit;
    return std::nullopt;
}

QString DeviceEnvelopeBinding::senderAddress() const
{
    return deviceEndpointAddress(senderId, senderEndpoint);
}

QString DeviceEnvelopeBinding::recipientAddress() const
{
    return deviceEndpointAddress(recipientId, recipientEndpoint);
}

// The order of the two addresses makes the key one-way. From a#p to b#p the info is "a#p>b#p", the
// answer uses "b#p>a#p", and so one shared secret yields two different keys.
QString DeviceEnvelopeBinding::keyInfo() const
{
    return senderAddress() + QLatin1Char('>') + recipientAddress();
}

// These names and values are a contract between both ends: the cipher seals them inside the
// plaintext and, on opening, requires each one to be present and equal. A member added or renamed
// here makes envelopes sealed without it fail to open.
Json DeviceEnvelopeBinding::toJson() const
{
    Json json = Json::object();
    json["v"] = 2;
    json["kind"] = toWire(kind);
    json["message_id"] = messageId;
    json["sender_id"] = senderId;
    json["sender_endpoint"] = senderEndpoint;
    json["recipient_id"] = recipientId;
    json["recipient_endpoint"] = recipientEndpoint;
    json["peer_id"] = peerId;
    json["type"] = type;
    json["burn"] = burn;
    return json;
}

// The first broken rule decides which field is reported, so reordering the checks changes the
// rejection a caller sees.
void DeviceEnvelopeBinding::validate() const
{
    if (!lengthWithin(messageId, 256)) throw DeviceEnvelopeRejected(rejection::messageId);
    if (!lengthWithin(senderId, 128)) throw DeviceEnvelopeRejected(rejection::senderId);
    if (!lengthWithin(recipientId, 128)) throw DeviceEnvelopeRejected(rejection::recipientId);
    if (!lengthWithin(peerId, 128)) throw DeviceEnvelopeRejected(rejection::peerId);
    if (!isDeviceEndpoint(senderEndpoint)) throw DeviceEnvelopeRejected(rejection::senderEndpoint);
    if (!isDeviceEndpoint(recipientEndpoint)) throw DeviceEnvelopeRejected(rejection::recipientEndpoint);
    const bool sameUser = senderId == recipientId;
    // One user's devices may write to each other, but a device may not address itself: a#p to a#p
    // is rejected under the recipient endpoint.
    if (sameUser && senderEndpoint == recipientEndpoint) throw DeviceEnvelopeRejected(rejection::recipientEndpoint);
    // A copy for one's own device names the other user; a copy for another user names the sender.
    if (sameUser ? peerId == senderId : peerId != senderId) throw DeviceEnvelopeRejected(rejection::peerId);
    static const QStringList types{QStringLiteral("text"), QStringLiteral("image"), QStringLiteral("video"),
                                   QStringLiteral("file")};
    if (!types.contains(type)) throw DeviceEnvelopeRejected(rejection::type);
    // An edit can only carry text. Kind edit with type "image" passes the list above and is
    // refused here.
    if (kind == DeviceEnvelopeKind::edit && type != QLatin1String("text")) throw DeviceEnvelopeRejected(rejection::type);
}

} // namespace kavo::crypto

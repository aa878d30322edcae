// Reading the call answers of the server.
#include "calls/call_signal_reading.h"

#include "base/json.h"

#include <QSet>

namespace kavo {

// Missing, of another kind and truly empty all look the same to the caller, so this suits only
// fields where empty means absent.
QString textOf(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    return value ? jsonString(*value).value_or(QString()) : QString();
}

// The text "true" and the number 1 do not count.
bool isTrue(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    return value && value->is_boolean() && value->get<bool>();
}

bool speaksRefreshProtocol(const Json& inner)
{
    const Json* protocol = jsonMember(inner, "ice_refresh_protocol");
    return protocol && jsonInt64(*protocol) == 1;
}

bool CallDeliveredSignal::complete() const
{
    // The id, type and createdAt are not asked for here: readCallSync already drops entries
    // without an id, and an unreadable createdAt only means an invitation without a deadline.
    return !senderId.isEmpty() && !senderPublicKey.isEmpty() && !callId.isEmpty() && !ciphertext.isEmpty();
}

CallDeliveredSignal readDeliveredSignal(const Json& entry)
{
    // The values are matched by position, so their order must follow the fields of
    // CallDeliveredSignal; a swap would compile, as all are text.
    return CallDeliveredSignal{textOf(entry, "id"),        textOf(entry, "sender_id"),   textOf(entry, "sender_public_key"),
                               textOf(entry, "call_id"),   textOf(entry, "signal_type"), textOf(entry, "ciphertext"),
                               textOf(entry, "created_at")};
}

CallSyncAnswer readCallSync(const Json& answer)
{
    CallSyncAnswer read;
    // Without a readable time serverTime stays empty, and the poll keeps the offset it had.
    if (const Json* time = jsonMember(answer, "server_time"))
        if (const auto text = jsonString(*time)) read.serverTime = Timestamp::tryParse(*text);
    if (const Json* ended = jsonMember(answer, "ended_call_ids"); ended && ended->is_array()) {
        // The set finds repeats while the list keeps the order: "a", "b", "a", 7 gives "a", "b".
        QSet<QString> seen;
        for (const Json& entry : *ended)
            if (const auto id = jsonString(entry); id && !seen.contains(*id)) {
                seen.insert(*id);
                read.endedCallIds.append(*id);
            }
    }
    const Json* listed = jsonMember(answer, "signals");
    // Tells a missing or malformed list from an empty one, which delivered alone could not show.
    read.signalsListed = listed && listed->is_array();
    if (read.signalsListed)
        for (const Json& entry : *listed) {
            if (!entry.is_object()) continue;
            CallDeliveredSignal signal = readDeliveredSignal(entry);
            // An entry without an id could not be named in an acknowledgement, so it is left out.
            if (!signal.id.isEmpty()) read.delivered.push_back(std::move(signal));
        }
    return read;
}

std::optional<Json> readInnerSignal(const QString& plaintext, const QString& callId, const QString& type)
{
    Json inner = parseJson(plaintext);
    if (!inner.is_object()) return std::nullopt;
    const Json* id = jsonMember(inner, "call_id");
    const Json* kind = jsonMember(inner, "type");
    // The outer call and type are not sealed, so they must equal the ones inside; otherwise a
    // sealed "candidate" could be handled as an "end". A value that is no text reads as none and
    // fails the comparison.
    if (!id || !kind || jsonString(*id) != callId || jsonString(*kind) != type) return std::nullopt;
    return inner;
}

} // namespace kavo

// What both roads of the development server answer with and read requests by: JSON replies and
// refusals, the refusal of a body the road could not read, a request body as an object, a text member, random hex, and the pairing's time limits.
#pragma once

#include "dev_relay.h"
#include "server/request_reader.h"

#include <QRandomGenerator>

#include <cstdint>

namespace kavo::devserver {

inline constexpr std::int64_t kPairingSeconds = 600;
inline constexpr std::int64_t kSessionSeconds = 30 * 86400;

inline DevReply reply(const Json& json, int status = 200)
{
    DevReply out;
    out.status = status;
    out.body = dumpJson(json);
    return out;
}
inline DevReply refusal(const char* detail, int status) { return reply(Json{{"detail", detail}}, status); }

// The answer of the work, or the refusal of what it threw: a body it could not read is the caller's 400.
template <class Work>
DevReply guarded(Work&& work)
{
    try {
        return work();
    } catch (const std::exception& error) {
        const server::Unanswerable answer = server::unanswerable(error);
        return reply(Json{{"detail", answer.detail.toStdString()}}, answer.status);
    }
}

// The body as a JSON object; anything else reads as an empty one.
inline Json parsed(const QByteArray& body)
{
    try {
        Json json = parseJson(body);
        if (json.is_object()) return json;
    } catch (const std::exception&) {
        // Not JSON: read as no members at all.
    }
    return Json::object();
}

inline QString textOf(const Json& json, const char* key)
{
    const auto it = json.find(key);
    return it != json.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

inline QString randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), bytes / 4);
    return QString::fromLatin1(raw.toHex());
}

} // namespace kavo::devserver

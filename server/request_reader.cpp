/*
 * Turns request bodies into JSON objects and exceptions into replies: what requestObject or a
 * route throws is sorted by unanswerable and sent by guardedReply as a refusal.
 */
#include "server/request_reader.h"

#include "base/errors.h"
#include "base/json.h"
#include "server/route_replies.h"

namespace kavo::server {

Json requestObject(const QByteArray& body)
{
    // A body of nothing but whitespace counts as empty, so it never reaches the parser.
    if (body.trimmed().isEmpty()) return Json::object();
    Json json = parseJson(body);
    if (!json.is_object()) throw FormatError("Request body must be a JSON object");
    return json;
}

Unanswerable unanswerable(const std::exception& error)
{
    // A member of the wrong type: the JSON library's message names the type it met.
    if (dynamic_cast<const FormatError*>(&error) || dynamic_cast<const Json::exception*>(&error))
        return Unanswerable{400, QByteArray("Invalid request body: ") + error.what()};
    // The exception's own text stays out of this reply.
    return Unanswerable{500, "Internal server error"};
}

Reply guardedReply(const std::function<Reply()>& route)
{
    try {
        return route();
    } catch (const std::exception& error) {
        const Unanswerable answer = unanswerable(error);
        return refusal(answer.status, answer.detail);
    }
}

} // namespace kavo::server

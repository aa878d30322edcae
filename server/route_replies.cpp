/*
 * Sends refusal texts through the JSON writer, so callers need not escape them, and folds a failed
 * text lookup into an empty string.
 */
#include "server/route_replies.h"

#include "base/json.h"

namespace kavo::server {

Reply refusal(int status, const QByteArray& detail)
{
    Json body = Json::object();
    body["detail"] = detail.toStdString();
    return Reply::json(dumpJson(body), status);
}

QString textOf(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    return value ? jsonString(*value).value_or(QString()) : QString();
}

} // namespace kavo::server

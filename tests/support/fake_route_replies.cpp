/*
 * Turns a refusal's detail into a serialised JSON reply, and falls back to an empty QString
 * wherever looking up or converting a member fails.
 */
#include "tests/support/fake_route_replies.h"

#include "base/json.h"

namespace kavo::test {

FakeReply fakeRefusal(int status, const QByteArray& detail)
{
    Json body = Json::object();
    body["detail"] = detail.toStdString();
    return FakeReply::json(dumpJson(body), status);
}

QString fakeTextOf(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    return value ? jsonString(*value).value_or(QString()) : QString();
}

} // namespace kavo::test

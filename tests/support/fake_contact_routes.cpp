// The fake contact routes over the loopback server.
#include "tests/support/fake_contact_routes.h"

#include <QUrl>

namespace kavo::test {
namespace {

FakeReply answer(const Json& json, int status = 200)
{
    return FakeReply::json(dumpJson(json), status);
}

QString textOf(const Json& value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

} // namespace

FakeContactRoutes::FakeContactRoutes(FakeServer& server) : server_(server)
{
    server.route("GET", QStringLiteral("/contacts"), [this](const FakeRequest&) {
        Json reply = Json::object();
        reply["contacts"] = contacts;
        reply["showcase_updates"] = showcaseUpdates;
        return answer(reply);
    });
    server.route("GET", QStringLiteral("/contacts/requests"), [this](const FakeRequest&) {
        Json reply = Json::object();
        reply["requests"] = requests;
        return answer(reply);
    });
    server.route("GET", QStringLiteral("/blocks"), [this](const FakeRequest&) {
        Json reply = Json::object();
        reply["blocked"] = blocked;
        return answer(reply);
    });
    server.route("POST", QStringLiteral("/contacts/request"), answer(Json::object()));
    server.route("POST", QStringLiteral("/contacts/preview"), [this](const FakeRequest&) { return answer(previewAnswer); });
    server.route("POST", QStringLiteral("/reports"), answer(Json::object()));
    const auto publicCardAnswer = [this] {
        Json reply = Json::object();
        reply["enabled"] = publicCard;
        return answer(reply);
    };
    server.route("GET", QStringLiteral("/showcase/public-card"), [publicCardAnswer](const FakeRequest&) { return publicCardAnswer(); });
    server.route("POST", QStringLiteral("/showcase/public-card"), [this, publicCardAnswer](const FakeRequest& request) {
        const Json body = parseJson(request.body);
        const Json* enabled = jsonMember(body, "enabled");
        publicCard = enabled && enabled->is_boolean() && enabled->get<bool>();
        return publicCardAnswer();
    });
    const auto answerRequest = [this](bool accept) {
        return [this, accept](const FakeRequest& request) {
            const QString id = textOf(parseJson(request.body).value("request_id", Json()));
            Json kept = Json::array();
            for (const Json& invite : requests) {
                if (textOf(invite["id"]) != id) {
                    kept.push_back(invite);
                } else if (accept) {
                    contacts.push_back(contact(id, {}, textOf(invite["username"])));
                }
            }
            requests = kept;
            return answer(Json::object());
        };
    };
    server.route("POST", QStringLiteral("/contacts/accept"), answerRequest(true));
    server.route("POST", QStringLiteral("/contacts/reject"), answerRequest(false));
}

Json FakeContactRoutes::contact(const QString& id, const QString& publicKey, const QString& username)
{
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["username"] = (username.isEmpty() ? id : username).toStdString();
    if (!publicKey.isEmpty()) json["public_key"] = publicKey.toStdString();
    return json;
}

Json FakeContactRoutes::request(const QString& id, const QString& username)
{
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["username"] = username.toStdString();
    return json;
}

QString FakeContactRoutes::encoded(const QString& segment)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

void FakeContactRoutes::setKey(const QString& userId, const std::optional<QString>& key)
{
    keys_.insert(userId, key);
    server_.route("GET", QStringLiteral("/keys/") + encoded(userId), [this, userId](const FakeRequest&) {
        Json reply = Json::object();
        reply["user_id"] = userId.toStdString();
        if (const std::optional<QString> current = keys_.value(userId)) reply["public_key"] = current->toStdString();
        return answer(reply);
    });
}

void FakeContactRoutes::setShowcase(const QString& userId, const Json& showcase)
{
    server_.route("GET", QStringLiteral("/showcase/users/") + encoded(userId), answer(showcase));
}

void FakeContactRoutes::allowBlock(const QString& userId, const QString& restoreOutcome)
{
    const QString path = QStringLiteral("/blocks/") + encoded(userId);
    server_.route("POST", path, answer(Json::object()));
    Json outcome = Json::object();
    outcome["outcome"] = restoreOutcome.toStdString();
    server_.route("POST", path + QStringLiteral("/restore"), answer(outcome));
}

void FakeContactRoutes::refuse(const QByteArray& method, const QString& path, int status, const QString& detail)
{
    Json refusal = Json::object();
    refusal["detail"] = detail.toStdString();
    server_.route(method, path, answer(refusal, status));
}

int FakeContactRoutes::keyRequests(const QString& userId) const
{
    return server_.count("GET", QStringLiteral("/keys/") + encoded(userId));
}

Json FakeContactRoutes::lastBody(const QByteArray& method, const QString& path) const
{
    const auto& requests = server_.requests();
    for (auto it = requests.rbegin(); it != requests.rend(); ++it)
        if (it->method == method && it->path == path) return parseJson(it->body);
    return Json();
}

} // namespace kavo::test

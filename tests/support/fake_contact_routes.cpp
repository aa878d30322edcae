// The tests' scripting over the server's contact routes.
#include "tests/support/fake_contact_routes.h"

#include <QUrl>

namespace kavo::test {
namespace {

// Lays test scripting over the real contact routes through an interceptor and replaced routes. The
// interceptor looks at POST requests and either answers previews and blocks itself or returns
// nothing, which lets the request go on to the routes. Keys, showcases and refusals are set as
// routes of their own. User ids are percent-encoded wherever they become part of a path, so the
// stored block outcomes use the same form as the incoming request.
FakeReply answer(const Json& json, int status = 200)
{
    return FakeReply::json(dumpJson(json), status);
}

} // namespace

// The references are all bound to the book of the empty request, so a test's change to them is
// what the routes read next.
FakeContactRoutes::FakeContactRoutes(FakeServer& server)
    : ContactRoutes(server), contacts(book({}).contacts), requests(book({}).requests),
      showcaseUpdates(book({}).showcaseUpdates), blocked(book({}).blocked), publicCard(book({}).publicCard),
      server_(server)
{
    server.intercept([this](const FakeRequest& request) { return scripted(request); });
}

std::optional<FakeReply> FakeContactRoutes::scripted(const FakeRequest& request) const
{
    // A refused route answers its refusal.
    if (request.method != "POST" || refused_.contains(request.path)) return std::nullopt;
    if (request.path == u"/contacts/preview") return answer(previewAnswer);
    if (request.path.startsWith(u"/blocks/")) {
        // "/blocks/u1/restore" splits into "u1" and "restore" and answers the stored outcome.
        // Plain "/blocks/u1" has one part and, once allowed, falls through to the routes
        // underneath.
        const QStringList parts = request.path.mid(QStringLiteral("/blocks/").size()).split(u'/');
        if (!restoreOutcomes_.contains(parts.value(0))) return answer(Json{{"detail", "Not Found"}}, 404);
        if (parts.size() == 2) return answer(Json{{"outcome", restoreOutcomes_.value(parts[0]).toStdString()}});
    }
    return std::nullopt;
}

QString FakeContactRoutes::encoded(const QString& segment)
{
    // A slash in an id becomes "%2F", which keeps the id a single path segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

void FakeContactRoutes::setKey(const QString& userId, const std::optional<QString>& key)
{
    keys_.insert(userId, key);
    // The key is read at request time, and the reply leaves out "public_key" when none is set.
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
    restoreOutcomes_.insert(encoded(userId), restoreOutcome);
}

void FakeContactRoutes::refuse(const QByteArray& method, const QString& path, int status, const QString& detail)
{
    server_.route(method, path, answer(Json{{"detail", detail.toStdString()}}, status));
    // Only POST paths need noting, since the interceptor ignores other methods. Without it, a
    // scripted preview or block answer would hide the refusal.
    if (method == "POST") refused_.insert(path);
}

int FakeContactRoutes::keyRequests(const QString& userId) const
{
    return server_.count("GET", QStringLiteral("/keys/") + encoded(userId));
}

Json FakeContactRoutes::lastBody(const QByteArray& method, const QString& path) const
{
    const auto& requests = server_.requests();
    // Searched from the newest request back, so the first match is the last one sent.
    for (auto it = requests.rbegin(); it != requests.rend(); ++it)
        if (it->method == method && it->path == path) return parseJson(it->body);
    return Json();
}

} // namespace kavo::test

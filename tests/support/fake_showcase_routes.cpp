// The showcase routes' scripting over the loopback server.
#include "tests/support/fake_showcase_routes.h"

#include <QUrl>

namespace kavo::test {
namespace {

FakeReply unavailable()
{
    return FakeReply::json(R"({"detail":"showcase_unavailable"})", 503);
}

// The decoded segment after the prefix, up to the next "/".
QString segmentAfter(const QString& path, const QString& prefix)
{
    // Cuts at the slash before decoding, so an encoded slash stays inside its id: "a%2Fb/x" gives
    // "a/b", where decoding first would give "a".
    const QString rest = path.mid(prefix.size());
    return QUrl::fromPercentEncoding(rest.section(QLatin1Char('/'), 0, 0).toUtf8());
}

} // namespace

// The thumbnail's bytes travel as base64 text. An empty kind or caption leaves its member out
// altogether, so a reader meets a missing member and not an empty string.
Json FakeShowcaseRoutes::item(const QString& id, const QByteArray& thumbnail, const QString& caption, const QString& kind)
{
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["thumbnail"] = thumbnail.toBase64().toStdString();
    if (!kind.isEmpty()) json["kind"] = kind.toStdString();
    if (!caption.isEmpty()) json["caption"] = caption.toStdString();
    return json;
}

Json FakeShowcaseRoutes::answer(Json items, std::int64_t revision, Json profile)
{
    Json json = Json::object();
    if (!profile.is_null()) json["profile"] = std::move(profile);
    json["items"] = std::move(items);
    json["revision"] = revision;
    return json;
}

Json FakeShowcaseRoutes::profile(const QString& id, const QString& displayName, const QString& signature)
{
    Json json = Json::object();
    json["id"] = id.toStdString();
    // The id doubles as the username, so a test that tells the two apart has to change the member
    // itself.
    json["username"] = id.toStdString();
    json["display_name"] = displayName.toStdString();
    if (!signature.isEmpty()) json["profile_signature"] = signature.toStdString();
    return json;
}

FakeShowcaseRoutes::FakeShowcaseRoutes(FakeServer& server) : routes(server), server_(server)
{
    routes.addSession("tok-u1", QStringLiteral("u1"));
    server.intercept([this](const FakeRequest& request) { return script(request); });
}

// Runs ahead of the routes: a reply returned here is the answer, and nullopt leaves the request to
// them. Reads, publishes and cover writes are recorded before their refusal is looked up, so
// refused ones are in the record too.
std::optional<FakeReply> FakeShowcaseRoutes::script(const FakeRequest& request)
{
    const QString users = QStringLiteral("/showcase/users/");
    const QString photos = QStringLiteral("/showcase/photos/");
    const QByteArray& method = request.method;
    const QString& path = request.path;
    if (method == "GET" && path.startsWith(users)) {
        if (failingShowcases.contains(segmentAfter(path, users))) return unavailable();
    } else if (method == "POST" && path.startsWith(users)) {
        // Any POST under a user's path counts as a read of that user; what follows the id is not
        // looked at.
        const QString id = segmentAfter(path, users);
        reads.emplace_back(id, parseJson(request.body));
        if (failingReads.contains(id)) return unavailable();
    } else if (method == "POST" && path.startsWith(photos)) {
        reported << segmentAfter(path, photos);
    } else if (method == "DELETE" && path.startsWith(photos)) {
        deleted << segmentAfter(path, photos);
    } else if (method == "POST" && path == u"/showcase/photos") {
        published.push_back(parseJson(request.body));
        // Taken after the body is stored, so the first publish is 1 and the default failingPublish
        // of 0 matches none. With failingPublish at 2 the second is refused, and the third goes
        // through again.
        const int number = int(published.size());
        // Called before failingPublish is compared, so the callback can still decide the fate of
        // this very publish.
        if (onPublish) onPublish(number);
        if (failingPublish == number) return unavailable();
    } else if (path == u"/showcase/cover") {
        if (method == "POST") covers.push_back(parseJson(request.body));
        if (method == "DELETE") ++coverDeletes;
        // Applies to every method on the cover path, not just the two that are recorded.
        if (failingCover) return unavailable();
    }
    return std::nullopt;
}

int FakeShowcaseRoutes::showcaseGets(const QString& userId) const
{
    // The id is encoded as it stands in a request path, the reverse of segmentAfter: "a/b" is
    // counted under "a%2Fb".
    return server_.count("GET", QStringLiteral("/showcase/users/") + QString::fromLatin1(QUrl::toPercentEncoding(userId)));
}

int FakeShowcaseRoutes::photoGets(const QString& photoId) const
{
    return server_.count("GET", QStringLiteral("/showcase/photos/") + QString::fromLatin1(QUrl::toPercentEncoding(photoId)));
}

} // namespace kavo::test

// The fake showcase routes over the loopback server.
#include "tests/support/fake_showcase_routes.h"

#include <QUrl>

namespace kavo::test {
namespace {

FakeReply answerOf(const Json& json, int status = 200)
{
    return FakeReply::json(dumpJson(json), status);
}

FakeReply unavailable()
{
    return FakeReply::json(R"({"detail":"showcase_unavailable"})", 503);
}

// The decoded segment after the prefix, up to the next "/".
QString segmentAfter(const QString& path, const QString& prefix)
{
    const QString rest = path.mid(prefix.size());
    return QUrl::fromPercentEncoding(rest.section(QLatin1Char('/'), 0, 0).toUtf8());
}

QString showcaseTextOf(const Json& value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

} // namespace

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
    json["username"] = id.toStdString();
    json["display_name"] = displayName.toStdString();
    if (!signature.isEmpty()) json["profile_signature"] = signature.toStdString();
    return json;
}

FakeShowcaseRoutes::FakeShowcaseRoutes(FakeServer& server) : server_(server)
{
    const QString users = QStringLiteral("/showcase/users/");
    server.routePrefix("GET", users, [this, users](const FakeRequest& request) {
        const QString id = segmentAfter(request.path, users);
        if (failingShowcases.contains(id)) return unavailable();
        return answerOf(showcases.value(id, answer(Json::array(), 0)));
    });
    server.routePrefix("POST", users, [this, users](const FakeRequest& request) {
        const QString id = segmentAfter(request.path, users);
        reads.emplace_back(id, parseJson(request.body));
        if (failingReads.contains(id)) return unavailable();
        return answerOf(Json::object());
    });
    const QString photos = QStringLiteral("/showcase/photos/");
    server.routePrefix("GET", photos, [this, photos](const FakeRequest& request) {
        const QString id = segmentAfter(request.path, photos);
        if (!images.contains(id)) return FakeReply::json(R"({"detail":"not_found"})", 404);
        Json json = Json::object();
        json["image"] = images.value(id).toStdString();
        return answerOf(json);
    });
    server.routePrefix("POST", photos, [this, photos](const FakeRequest& request) {
        reported << segmentAfter(request.path, photos);
        return answerOf(Json::object());
    });
    server.routePrefix("DELETE", photos, [this, photos](const FakeRequest& request) {
        const QString id = segmentAfter(request.path, photos);
        deleted << id;
        if (showcases.contains(owner)) {
            Json& items = showcases[owner]["items"];
            Json kept = Json::array();
            for (const Json& listed : items)
                if (showcaseTextOf(listed.value("id", Json())) != id) kept.push_back(listed);
            items = kept;
        }
        return answerOf(Json::object());
    });
    server.route("POST", QStringLiteral("/showcase/photos"), [this](const FakeRequest& request) {
        const Json body = parseJson(request.body);
        const int number = int(published.size()) + 1;
        published.push_back(body);
        if (onPublish) onPublish(number);
        if (failingPublish == number) return unavailable();
        Json listed = Json::object();
        listed["id"] = body.value("id", Json(""));
        listed["thumbnail"] = body.value("thumbnail", Json(""));
        listed["caption"] = body.value("caption", Json(""));
        Json& showcase = showcases[owner];
        if (!showcase.is_object()) showcase = answer(Json::array(), 0);
        showcase["items"].push_back(listed);
        showcase["revision"] = showcase.value("revision", 0) + 1;
        return answerOf(Json::object());
    });
    server.route("POST", QStringLiteral("/showcase/cover"), [this](const FakeRequest& request) {
        covers.push_back(parseJson(request.body));
        if (failingCover) return unavailable();
        return answerOf(Json::object());
    });
    server.route("DELETE", QStringLiteral("/showcase/cover"), [this](const FakeRequest&) {
        ++coverDeletes;
        if (failingCover) return unavailable();
        return answerOf(Json::object());
    });
}

int FakeShowcaseRoutes::showcaseGets(const QString& userId) const
{
    return server_.count("GET", QStringLiteral("/showcase/users/") + QString::fromLatin1(QUrl::toPercentEncoding(userId)));
}

int FakeShowcaseRoutes::photoGets(const QString& photoId) const
{
    return server_.count("GET", QStringLiteral("/showcase/photos/") + QString::fromLatin1(QUrl::toPercentEncoding(photoId)));
}

} // namespace kavo::test

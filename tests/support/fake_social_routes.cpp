/*
 * Answers media, privacy and people requests on the fake server from state a test can script, and
 * records what arrives. An upload is announced by a POST that hands out an id; its bytes then come
 * in one PUT, or in numbered parts that a closing POST joins. Either way serve() files them under
 * the media path, where later HEAD and GET requests find them. The handlers work on this object's
 * members and are registered under it as owner, so the destructor can take them off the server.
 */
#include "tests/support/fake_social_routes.h"

#include "tests/support/fake_route_replies.h"

#include <QCryptographicHash>
#include <QUrlQuery>

namespace kavo::test {
namespace {

// The slash at the end keeps the announcing path "/social/media" apart and lets mid() cut straight
// to the id.
const QString mediaPrefix = QStringLiteral("/social/media/");

FakeReply jsonReply(const Json& body, int status = 200) { return FakeReply::json(dumpJson(body), status); }

} // namespace

FakeSocialRoutes::FakeSocialRoutes(FakeServer& server) : server_(server)
{
    server_.routePrefix("HEAD", mediaPrefix, [this](const FakeRequest& r) { return mediaReply(r, true); }, this);
    server_.routePrefix("GET", mediaPrefix, [this](const FakeRequest& r) { return mediaReply(r, false); }, this);
    server_.routePrefix("POST", mediaPrefix, [this](const FakeRequest& r) { return mediaPost(r); }, this);
    server_.routePrefix("PUT", mediaPrefix, [this](const FakeRequest& r) { return mediaPut(r); }, this);
    server_.route("POST", QStringLiteral("/social/media"), [this](const FakeRequest& r) {
        const Json body = parseJson(r.body);
        announcements.push_back(body);
        // The counter is raised before use, so no two announcements share an id; the same id keys
        // the announced body, the parts and the upload.
        const QString id = QStringLiteral("m%1").arg(++nextId_);
        announced.insert(id, body);
        Json answer = Json::object();
        answer["id"] = id;
        // Only tells the client which way to go: the PUT and multipart handlers take either way
        // whatever this flag says.
        answer["upload_mode"] = multipart ? "multipart" : "single";
        return jsonReply(answer);
    }, this);
    server_.route("GET", QStringLiteral("/social/circles/privacy"), [this](const FakeRequest&) {
        Json answer = Json::object();
        answer["preferences"] = privacy;
        return jsonReply(answer);
    }, this);
    server_.route("POST", QStringLiteral("/social/circles/privacy"), [this](const FakeRequest& r) {
        // The saved body replaces the preferences whole and is not merged, so a member left out of
        // it is missing from the next GET as well.
        privacy = parseJson(r.body);
        privacySaves.push_back(privacy);
        Json answer = Json::object();
        answer["preferences"] = privacy;
        return jsonReply(answer);
    }, this);
    server_.routePrefix("GET", QStringLiteral("/social/spaces/"), [this](const FakeRequest& r) {
        if (!r.path.endsWith(QStringLiteral("/people"))) return fakeRefusal(404, "Not Found");
        // Noted before the scripted failure, so failed attempts show up among the queries. The
        // text is decoded: "a%20b" is kept as "a b".
        peopleQueries << QUrlQuery(r.query).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
        // Counts down per request: at 2, two requests get a 500 and the third gets the list.
        if (failPeople > 0) {
            --failPeople;
            return fakeRefusal(500, "People unavailable");
        }
        Json answer = Json::object();
        answer["people"] = Json(people);
        return jsonReply(answer);
    }, this);
}

// Runs while the members still exist; the handlers hold this pointer and must not be reachable
// once it is gone.
FakeSocialRoutes::~FakeSocialRoutes() { server_.forgetRoutes(this); }

FakeSocialRoutes::Media& FakeSocialRoutes::serve(const QString& path, const QByteArray& bytes)
{
    Media& entry = media[path];
    // Starts afresh, so replies scripted for the path earlier do not outlast new bytes. The entity
    // tag is a hash of the bytes and changes only with them; the returned reference lets a test
    // override either afterwards.
    entry = Media{};
    entry.bytes = bytes;
    entry.etag = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    return entry;
}

FakeReply FakeSocialRoutes::mediaReply(const FakeRequest& request, bool head)
{
    const auto found = media.find(request.path);
    if (found == media.end()) {
        if (head) return FakeReply::head(0, {}, 404);
        return fakeRefusal(404, "Not Found");
    }
    const Media& entry = found->second;
    QList<QPair<QByteArray, QByteArray>> headers;
    // The stored tag is bare, and the quotes HTTP wants around it are added here. An entry without
    // a tag sends no such header.
    if (entry.etag) headers.append({"ETag", '"' + *entry.etag + '"'});
    if (head) return entry.headReply.value_or(FakeReply::head(entry.bytes.size(), headers));
    // A scripted reply goes out as it is, without the entry's tag.
    if (entry.getReply) return *entry.getReply;
    FakeReply reply = FakeReply::withType(entry.bytes, "application/octet-stream");
    reply.headers = headers;
    return reply;
}

FakeReply FakeSocialRoutes::mediaPost(const FakeRequest& request)
{
    const QString rest = request.path.mid(mediaPrefix.size());
    const QStringList segments = rest.split(QLatin1Char('/'));
    const QString id = segments.value(0);
    if (segments.size() == 2 && segments[1] == u"preview") {
        previews[id] = fakeTextOf(parseJson(request.body), "jpeg");
        // The preview arrives as base64 text but is served as the decoded bytes, under
        // "/social/media/m1/preview" for m1. This comes before the callback, which can therefore
        // rely on the preview being there.
        serve(mediaPrefix + id + QStringLiteral("/preview"), QByteArray::fromBase64(previews[id].toLatin1()));
        if (onPreview) onPreview();
        return jsonReply(Json::object());
    }
    if (segments.size() == 2 && segments[1] == u"multipart") {
        // Starting again drops the parts of an earlier attempt, which would otherwise end up in
        // the joined upload.
        parts_[id].clear();
        Json answer = Json::object();
        answer["upload_id"] = "up-" + id.toStdString();
        answer["part_bytes"] = 5'242'880;
        return jsonReply(answer);
    }
    if (segments.size() == 3 && segments[1] == u"multipart" && segments[2] == u"complete") {
        QByteArray whole;
        // An id without parts yields an empty upload rather than a refusal.
        for (const QByteArray& part : parts_.value(id)) whole += part;
        uploaded[id] = whole;
        serve(mediaPrefix + id, whole);
        return jsonReply(Json::object());
    }
    return fakeRefusal(404, "Not Found");
}

FakeReply FakeSocialRoutes::mediaPut(const FakeRequest& request)
{
    const QStringList segments = request.path.mid(mediaPrefix.size()).split(QLatin1Char('/'));
    const QString id = segments.value(0);
    if (segments.size() == 1) {
        uploaded[id] = request.body;
        serve(mediaPrefix + id, request.body);
        return jsonReply(Json::object());
    }
    if (segments.size() == 3 && segments[1] == u"parts") {
        const int number = segments[2].toInt();
        // Stored by number, so a part sent again replaces the first copy instead of adding to it.
        parts_[id][number] = request.body;
        Json answer = Json::object();
        answer["partNumber"] = number;
        answer["etag"] = "e" + std::to_string(number);
        return jsonReply(answer);
    }
    return fakeRefusal(404, "Not Found");
}

} // namespace kavo::test

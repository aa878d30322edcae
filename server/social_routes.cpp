/*
 * Takes media uploads, serves the stored bytes back, and answers privacy and people requests from
 * values and hooks the object holds. An upload begins with an announcement that hands out an id;
 * its bytes then arrive in one PUT, or as numbered parts that a final POST joins. Both ways end in
 * serve(), which makes the bytes available to HEAD and GET under the media prefix. Media writes
 * first pass writeRefusal(), which relies on the uploader and size recorded at the announcement.
 */
#include "server/social_routes.h"

#include "server/request_reader.h"
#include "server/route_replies.h"

#include <QCryptographicHash>
#include <QUrlQuery>

#include <algorithm>

namespace kavo::server {
namespace {

const QString mediaPrefix = QStringLiteral("/social/media/");

Reply jsonReply(const Json& body, int status = 200) { return Reply::json(dumpJson(body), status); }

} // namespace

SocialRoutes::SocialRoutes(RouteTable& server) : server_(server)
{
    server_.routePrefix("HEAD", mediaPrefix, [this](const Request& r) { return mediaReply(r, true); }, this);
    server_.routePrefix("GET", mediaPrefix, [this](const Request& r) { return mediaReply(r, false); }, this);
    server_.routePrefix("POST", mediaPrefix, [this](const Request& r) { return mediaPost(r); }, this);
    server_.routePrefix("PUT", mediaPrefix, [this](const Request& r) { return mediaPut(r); }, this);
    server_.route("POST", QStringLiteral("/social/media"), [this](const Request& r) {
        const Json body = requestObject(r.body);
        const Json* size = jsonMember(body, "size");
        // The type is tested first because the next line dereferences the parsed number. A missing
        // size is accepted, and then only the general cap limits the upload.
        if (size && !jsonInt64(*size)) return refusal(400, "size must be a number of bytes");
        if (size && (*jsonInt64(*size) < 0 || *jsonInt64(*size) > maxUploadBytes)) return refusal(413, "Upload is too large");
        announcements.push_back(body);
        const QString id = QStringLiteral("m%1").arg(++nextId_);
        announced.insert(id, body);
        if (userOf) uploaders_.insert(id, userOf(r));
        Json answer = Json::object();
        answer["id"] = id;
        answer["upload_mode"] = multipart ? "multipart" : "single";
        return jsonReply(answer);
    }, this);
    server_.route("GET", QStringLiteral("/social/circles/privacy"), [this](const Request& r) {
        // The end iterator stands both for a missing userOf hook and for a user who has saved
        // nothing, so either case falls back to the shared preferences.
        const auto saved = userOf ? privacyOf_.find(userOf(r)) : privacyOf_.end();
        Json answer = Json::object();
        answer["preferences"] = saved == privacyOf_.end() ? privacy : saved->second;
        return jsonReply(answer);
    }, this);
    server_.route("POST", QStringLiteral("/social/circles/privacy"), [this](const Request& r) {
        // With the userOf hook set, a save touches only that user's entry and the shared value
        // remains the default for the others; without it, the shared value itself is replaced.
        const Json saved = requestObject(r.body);
        (userOf ? privacyOf_[userOf(r)] : privacy) = saved;
        privacySaves.push_back(saved);
        Json answer = Json::object();
        answer["preferences"] = saved;
        return jsonReply(answer);
    }, this);
    server_.routePrefix("GET", QStringLiteral("/social/spaces/"), [this](const Request& r) {
        // The prefix also covers every other path below a space, so the ending picks out the one
        // that is answered.
        if (!r.path.endsWith(QStringLiteral("/people"))) return refusal(404, "Not Found");
        Json answer = Json::object();
        answer["people"] = Json(people);
        return jsonReply(answer);
    }, this);
}

// The handlers capture this object, so they must leave the table before it goes. The table is used
// here and therefore has to outlive it.
SocialRoutes::~SocialRoutes() { server_.forgetRoutes(this); }

SocialRoutes::Media& SocialRoutes::serve(const QString& path, const QByteArray& bytes)
{
    Media& entry = media[path];
    // Resetting the entry drops any fixed reply set for earlier bytes at this path, which would
    // otherwise hide the new ones. Callers can adjust the fresh entry through the returned
    // reference.
    entry = Media{};
    entry.bytes = bytes;
    entry.etag = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    return entry;
}

std::optional<Reply> SocialRoutes::writeRefusal(const Request& request, const QString& mediaId, qint64 bytes) const
{
    // Ownership is enforced only for ids with a recorded uploader, which takes a userOf hook at
    // the announcement as well as now.
    if (userOf && uploaders_.contains(mediaId) && uploaders_.value(mediaId) != userOf(request))
        return refusal(403, "Not your upload");
    // No more than announced, and never past the cap.
    const Json announcement = announced.value(mediaId, Json::object());
    const Json* size = jsonMember(announcement, "size");
    // The smaller of the announced size and the cap applies: 1,000 announced admits 1,000 bytes
    // and refuses 1,001. An id without an announced size gets the cap.
    const qint64 most = size ? std::min<qint64>(jsonInt64(*size).value_or(maxUploadBytes), maxUploadBytes) : maxUploadBytes;
    if (bytes > most) return refusal(413, "Upload is larger than announced");
    return std::nullopt;
}

Reply SocialRoutes::mediaReply(const Request& request, bool head)
{
    const auto found = media.find(request.path);
    // Only the first segment is the id, so "/social/media/m3/preview" is checked as "m3" and a
    // preview follows the fetch rule of its media.
    const QString mediaId = request.path.mid(mediaPrefix.size()).section(QLatin1Char('/'), 0, 0);
    // A fetch that mayFetch denies gets the same 404 as a missing path, so the answer does not
    // reveal that the media exists.
    if (found == media.end() || (mayFetch && !mayFetch(request, mediaId))) {
        if (head) return Reply::head(0, {}, 404);
        return refusal(404, "Not Found");
    }
    const Media& entry = found->second;
    QList<QPair<QByteArray, QByteArray>> headers;
    if (entry.etag) headers.append({"ETag", '"' + *entry.etag + '"'});
    // A fixed headReply or getReply replaces the whole answer, including the ETag header built
    // above.
    if (head) return entry.headReply.value_or(Reply::head(entry.bytes.size(), headers));
    if (entry.getReply) return *entry.getReply;
    Reply reply = Reply::withType(entry.bytes, "application/octet-stream");
    reply.headers = headers;
    return reply;
}

Reply SocialRoutes::mediaPost(const Request& request)
{
    const QString rest = request.path.mid(mediaPrefix.size());
    const QStringList segments = rest.split(QLatin1Char('/'));
    const QString id = segments.value(0);
    // Zero bytes cannot exceed an announced size, so this call tests only the uploader; the size
    // is tested once the parts are joined.
    if (const std::optional<Reply> refused = writeRefusal(request, id, 0)) return *refused;
    if (segments.size() == 2 && segments[1] == u"preview") {
        previews[id] = textOf(requestObject(request.body), "jpeg");
        // The preview is stored before the callback runs, so the callback can already fetch it.
        serve(mediaPrefix + id + QStringLiteral("/preview"), QByteArray::fromBase64(previews[id].toLatin1()));
        if (onPreview) onPreview();
        return jsonReply(Json::object());
    }
    if (segments.size() == 2 && segments[1] == u"multipart") {
        // Starting again discards the parts of an earlier attempt, so they cannot end up in the
        // new upload.
        parts_[id].clear();
        Json answer = Json::object();
        answer["upload_id"] = "up-" + id.toStdString();
        answer["part_bytes"] = 5'242'880;
        return jsonReply(answer);
    }
    if (segments.size() == 3 && segments[1] == u"multipart" && segments[2] == u"complete") {
        QByteArray whole;
        for (const QByteArray& part : parts_.value(id)) whole += part;
        // Each part was measured only by itself. With 1,000 bytes announced, two parts of 600 both
        // pass, and only this check refuses the 1,200 together.
        if (const std::optional<Reply> refused = writeRefusal(request, id, whole.size())) return *refused;
        uploaded[id] = whole;
        serve(mediaPrefix + id, whole);
        return jsonReply(Json::object());
    }
    return refusal(404, "Not Found");
}

Reply SocialRoutes::mediaPut(const Request& request)
{
    const QStringList segments = request.path.mid(mediaPrefix.size()).split(QLatin1Char('/'));
    const QString id = segments.value(0);
    if (const std::optional<Reply> refused = writeRefusal(request, id, request.body.size())) return *refused;
    if (segments.size() == 1) {
        uploaded[id] = request.body;
        serve(mediaPrefix + id, request.body);
        return jsonReply(Json::object());
    }
    if (segments.size() == 3 && segments[1] == u"parts") {
        const int number = segments[2].toInt();
        // A part sent again under the same number replaces the earlier one, so a retry does not
        // add its bytes twice.
        parts_[id][number] = request.body;
        Json answer = Json::object();
        answer["partNumber"] = number;
        answer["etag"] = "e" + std::to_string(number);
        return jsonReply(answer);
    }
    return refusal(404, "Not Found");
}

} // namespace kavo::server

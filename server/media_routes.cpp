// The media routes.
#include "server/media_routes.h"
#include "server/request_reader.h"
#include "server/route_replies.h"

#include "base/json.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

namespace kavo::server {
namespace {

Reply answer(const Json& json, int status = 200)
{
    return Reply::json(dumpJson(json), status);
}

Reply refusal(const char* detail, int status)
{
    Json body = Json::object();
    body["detail"] = detail;
    return answer(body, status);
}

// Whatever the file held before is replaced. The result is false when the file does not open or
// takes fewer bytes than given.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as empty bytes, just like a file that is empty.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The handlers hold this object by pointer, so it has to outlive the route table's use of them and
// stay where it is. Both path bases share one set of uploads: media prepared under one can be
// fetched under the other.
MediaRoutes::MediaRoutes(RouteTable& server, QString storageFolder) : folder_(std::move(storageFolder))
{
    QDir().mkpath(folder_);
    for (const QString& base : {QStringLiteral("/media/"), QStringLiteral("/devices/media/")}) {
        server.route("POST", base + QStringLiteral("prepare"), [this](const Request& r) { return prepare(r); });
        server.routePrefix("PUT", base, [this, base](const Request& r) { return put(r, base); });
        server.routePrefix("POST", base, [this, base](const Request& r) { return post(r, base); });
        server.routePrefix("DELETE", base, [this, base](const Request& r) { return remove(r, base); });
        server.routePrefix("GET", base, [this, base](const Request& r) { return get(r, base); });
    }
}

// The result depends on the client id alone, so a repeated prepare finds the same record. For
// example, "group:7:a" becomes "srv-group-7-a".
QString MediaRoutes::mediaIdFor(const QString& clientMediaId)
{
    // A group's client media id holds colons, which no server media id does.
    return QStringLiteral("srv-") + QString(clientMediaId).replace(u':', u'-');
}

// Stores a finished object without a prepare. In an existing record the other fields stay as they
// were; a new one has their defaults.
void MediaRoutes::putObject(const QString& mediaId, const QByteArray& bytes)
{
    writeFile(objectFile(mediaId), bytes);
    uploads_[mediaId].mediaId = mediaId;
    uploads_[mediaId].uploaded = true;
}

QByteArray MediaRoutes::object(const QString& mediaId) const
{
    return readFile(objectFile(mediaId));
}

// The id can come from a request path, so its bytes are written as hex digits and a slash in it
// never acts as a folder separator: "a/b" is stored as 612f62.bin.
QString MediaRoutes::objectFile(const QString& mediaId) const
{
    return QDir(folder_).filePath(QString::fromLatin1(mediaId.toUtf8().toHex()) + QStringLiteral(".bin"));
}

// Parts lie beside the object they will form, as in 612f62.bin.part3, until a completion joins
// them or a remove deletes them.
QString MediaRoutes::partFile(const QString& mediaId, int part) const
{
    return objectFile(mediaId) + QStringLiteral(".part") + QString::number(part);
}

// Preparing again is allowed and refreshes the record under the same id. All checks come before
// the record is created or changed, so a refused prepare leaves no trace.
Reply MediaRoutes::prepare(const Request& request)
{
    const Json body = requestObject(request.body);
    const QString clientMediaId = textOf(body, "client_media_id");
    if (clientMediaId.isEmpty()) return refusal("client_media_id is required", 422);
    const QString mediaId = mediaIdFor(clientMediaId);
    const Json* announced = jsonMember(body, "encrypted_size");
    // A missing size counts as 0, meaning none was announced. A value that does not read as a
    // whole number gives no size and is refused, as is a negative one.
    const std::optional<std::int64_t> size = announced ? jsonInt64(*announced) : std::int64_t(0);
    if (!size || *size < 0) return refusal("encrypted_size must be a number of bytes", 400);
    if (*size > maxUploadBytes) return refusal("Upload is too large", 413);
    // The lookup uses find because indexing would create the record. An existing record is checked
    // here, before the lines below overwrite its uploader.
    if (const auto held = uploads_.find(mediaId); held != uploads_.end())
        if (const std::optional<Reply> refused = strangerRefusal(request, held->second)) return *refused;
    Upload& upload = uploads_[mediaId];
    const QString sha256 = textOf(body, "encrypted_sha256");
    // The server holds the file only when it is the one announced: another file under the same client
    // media id (encrypted again after a crash) is uploaded afresh.
    if (upload.uploaded && (upload.encryptedSize != *size || upload.encryptedSha256 != sha256)) {
        // Dropping the upload id makes the next multipart start hand out a new one, so parts of
        // the earlier file cannot be completed into this one.
        upload.uploaded = false;
        upload.uploadId.clear();
        upload.partEtags.clear();
    }
    upload.mediaId = mediaId;
    upload.clientMediaId = clientMediaId;
    upload.receiverId = textOf(body, "receiver_id");
    upload.groupId = textOf(body, "group_id");
    upload.groupRevision = body.value("group_revision", Json());
    upload.mediaType = textOf(body, "media_type");
    upload.isVoice = body.value("is_voice", false);
    upload.encryptedSize = *size;
    upload.encryptedSha256 = sha256;
    if (uploaderOf) upload.uploader = uploaderOf(request);
    // The readers are a snapshot taken at this prepare. Someone who joins the group later is added
    // only when the media is prepared again.
    upload.readers = QStringList{upload.receiverId};
    if (!upload.groupId.isEmpty() && groupMembersOf) upload.readers << groupMembersOf(upload.groupId);
    ++upload.prepares;
    Json reply = Json::object();
    reply["media_id"] = mediaId;
    // A status of "uploaded" tells the client that the announced file is already held and need not
    // be sent. A set prepareStatus overrides this answer but leaves the record as it is.
    reply["status"] = prepareStatus.value_or(upload.uploaded ? QStringLiteral("uploaded") : QStringLiteral("prepared"));
    if (multipart) reply["upload_mode"] = "multipart";
    return answer(reply);
}

// No value means the request may go on. That is also the result when no uploaderOf is set or the
// record names no uploader, as there is then nobody to compare with.
std::optional<Reply> MediaRoutes::strangerRefusal(const Request& request, const Upload& upload) const
{
    if (uploaderOf && !upload.uploader.isEmpty() && upload.uploader != uploaderOf(request)) return refusal("Not your upload", 403);
    return std::nullopt;
}

// The path "/media/srv-a/parts/3" gives the pieces srv-a, parts and 3, the first being the media
// id. Splitting comes before decoding, so an escaped slash stays inside the id. The upload points
// into the shared map and is null for an unknown id; no record is created here.
MediaRoutes::Target MediaRoutes::target(const Request& request, const QString& base)
{
    Target target;
    target.rest = request.path.mid(base.size()).split(u'/');
    target.mediaId = QUrl::fromPercentEncoding(target.rest.value(0).toUtf8());
    const auto found = uploads_.find(target.mediaId);
    if (found != uploads_.end()) target.upload = &found->second;
    return target;
}

// The id alone stores the whole object in one go, while the id followed by parts and a number
// stores one part of a multipart upload that has been started.
Reply MediaRoutes::put(const Request& request, const QString& base)
{
    const auto [rest, mediaId, prepared] = target(request, base);
    if (!prepared) return refusal("Media not prepared", 404);
    Upload& upload = *prepared;
    if (const std::optional<Reply> refused = strangerRefusal(request, upload)) return *refused;
    // Never more than the prepare announced (a size of 0 announced none: then the cap).
    const qint64 most = upload.encryptedSize > 0 ? upload.encryptedSize : maxUploadBytes;
    // This limit applies to one request. Parts that each stay below it can still add up to more,
    // which the completion checks.
    if (request.body.size() > most) return refusal("Upload is larger than announced", 413);
    if (rest.size() == 1) {
        if (!writeFile(objectFile(mediaId), request.body)) return refusal("storage failed", 500);
        upload.uploaded = true;
        return answer(Json::object());
    }
    if (rest.size() != 3 || rest[1] != QStringLiteral("parts")) return refusal("Not Found", 404);
    // Text that is not a number reads as part 0, which a completion never accepts because it
    // counts from 1.
    const int part = rest[2].toInt();
    ++partPuts_[part];
    // The value is how many more puts of this part will fail: with 2, two puts are refused and the
    // third goes through. The put is counted above either way.
    if (failPart.value(part) > 0) {
        --failPart[part];
        return refusal("Part storage is busy", failPartStatus);
    }
    const QString uploadId = QUrlQuery(request.query).queryItemValue(QStringLiteral("upload_id"), QUrl::FullyDecoded);
    // The test for an empty id matters: before a multipart start the stored id is empty, and a
    // request without upload_id would otherwise match it.
    if (upload.uploadId.isEmpty() || uploadId != upload.uploadId) return refusal("Unknown upload", 404);
    if (!writeFile(partFile(mediaId, part), request.body)) return refusal("storage failed", 500);
    const QString etag = QString::fromLatin1(QCryptographicHash::hash(request.body, QCryptographicHash::Md5).toHex());
    // The tag is recorded only once the bytes are written. Sending a part again replaces its file
    // and tag, so the size of this map counts distinct parts.
    upload.partEtags[part] = etag;
    Json reply = Json::object();
    reply["partNumber"] = part;
    reply["etag"] = etag;
    return answer(reply);
}

Reply MediaRoutes::post(const Request& request, const QString& base)
{
    const auto [rest, mediaId, prepared] = target(request, base);
    if (!prepared) return refusal("Media not prepared", 404);
    Upload& upload = *prepared;
    if (const std::optional<Reply> refused = strangerRefusal(request, upload)) return *refused;
    if (rest.size() == 2 && rest[1] == QStringLiteral("multipart")) {
        Json reply = Json::object();
        // No upload id is given for an object that is already held, so the client has nothing left
        // to send.
        if (upload.uploaded) {
            reply["status"] = "uploaded";
            return answer(reply);
        }
        // Starting again normally resumes: the same id comes back and the parts received so far
        // still count. A changed part size forces a new id, since parts cut at different sizes
        // would not join up.
        if (upload.uploadId.isEmpty() || newUploadIdNext || upload.partBytes != partBytes) {
            newUploadIdNext = false;
            upload.uploadId = QStringLiteral("up-%1").arg(++uploadSerial_);
            upload.partBytes = partBytes;
            upload.partEtags.clear();
        }
        reply["upload_id"] = upload.uploadId;
        reply["part_bytes"] = upload.partBytes;
        return answer(reply);
    }
    if (rest.size() == 3 && rest[1] == QStringLiteral("multipart") && rest[2] == QStringLiteral("complete")) {
        lastCompleteBody_ = request.body;
        // The failure is used up by one request. The upload id and parts are left alone, so the
        // same completion can be sent again and succeed.
        if (failComplete) {
            const int status = *failComplete;
            failComplete.reset();
            return refusal("Completion failed", status);
        }
        const Json body = requestObject(request.body);
        if (textOf(body, "upload_id") != upload.uploadId || upload.uploadId.isEmpty())
            return refusal("Unknown upload", 404);
        const Json* parts = jsonMember(body, "parts");
        // The client must list as many parts as were received: with three stored and two listed,
        // the completion is refused.
        if (!parts || !parts->is_array() || qsizetype(parts->size()) != upload.partEtags.size())
            return refusal("Parts are missing", 409);
        // The sum is taken from the stored files before the object is opened for writing, so an
        // upload that is too large leaves the object untouched. With 1000 bytes announced, two
        // parts of 600 each pass on their own, but their total of 1200 is refused here.
        qint64 total = 0;
        for (auto it = upload.partEtags.cbegin(); it != upload.partEtags.cend(); ++it) total += QFileInfo(partFile(mediaId, it.key())).size();
        if (total > (upload.encryptedSize > 0 ? upload.encryptedSize : maxUploadBytes)) return refusal("Upload is larger than announced", 413);
        QFile out(objectFile(mediaId));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return refusal("storage failed", 500);
        // Parts must be listed as 1, 2, 3 and so on without a gap: a list of 1 and 3 is refused at
        // 3, where 2 is expected. As the counts already agree, a full run covers every stored
        // part.
        int expected = 1;
        for (const Json& part : *parts) {
            const int number = part.value("partNumber", 0);
            if (number != expected || textOf(part, "etag") != upload.partEtags.value(number))
                return refusal("Parts do not match", 409);
            out.write(readFile(partFile(mediaId, number)));
            QFile::remove(partFile(mediaId, number));
            ++expected;
        }
        // Closing writes out what is still buffered. It has to come before the upload is marked as
        // held, because a download reads the file through a handle of its own.
        out.close();
        upload.uploaded = true;
        // With the id gone, a repeated completion is refused as an unknown upload, while a
        // repeated multipart start reports the object as uploaded.
        upload.uploadId.clear();
        upload.partEtags.clear();
        return answer(Json::object());
    }
    return refusal("Not Found", 404);
}

// Only a multipart upload can be abandoned. The record itself and any finished object stay, so the
// client can start again without a new prepare.
Reply MediaRoutes::remove(const Request& request, const QString& base)
{
    const auto [rest, mediaId, prepared] = target(request, base);
    if (rest.size() != 2 || rest[1] != QStringLiteral("multipart") || !prepared) return refusal("Not Found", 404);
    if (const std::optional<Reply> refused = strangerRefusal(request, *prepared)) return *refused;
    ++abandoned_;
    // The tags name the part files to delete, so the files go first and the map is cleared
    // afterwards.
    for (auto it = prepared->partEtags.cbegin(); it != prepared->partEtags.cend(); ++it)
        QFile::remove(partFile(mediaId, it.key()));
    prepared->uploadId.clear();
    prepared->partEtags.clear();
    return answer(Json::object());
}

Reply MediaRoutes::get(const Request& request, const QString& base)
{
    const QString mediaId = QUrl::fromPercentEncoding(request.path.mid(base.size()).toUtf8());
    // Every request is counted, including those refused below.
    ++downloads_;
    const auto found = uploads_.find(mediaId);
    if (found == uploads_.end() || !found->second.uploaded) return refusal("Media not found", 404);
    // Another user's media is as unknown as a missing one: its id tells a stranger nothing.
    const Upload& upload = found->second;
    if (uploaderOf && !upload.uploader.isEmpty()) {
        const QString viewer = uploaderOf(request);
        if (viewer != upload.uploader && !upload.readers.contains(viewer)) return refusal("Media not found", 404);
    }
    Reply reply = Reply::withType(object(mediaId), "application/octet-stream");
    // A prepared reply is used once, and only for a request that has passed the checks above. If
    // its body is empty it carries the real bytes, so a changed status can go out with the true
    // content.
    if (nextDownloadReply) {
        Reply shaped = *nextDownloadReply;
        nextDownloadReply.reset();
        if (shaped.body.isEmpty()) shaped.body = reply.body;
        return shaped;
    }
    return reply;
}

} // namespace kavo::server

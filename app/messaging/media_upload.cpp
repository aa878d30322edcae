// The single PUT or the multipart upload of an encrypted media file, streamed range by range from disk.
#include "messaging/media_upload.h"

#include "base/api_exception.h"
#include "base/json.h"
#include "net/api_client.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace kavo {
namespace {

// Sends an encrypted file to the server in one request or, when the prepare reply asks for
// multipart, in numbered byte ranges. The progress object links the attempts: each acknowledged
// part is appended to it and shown to the callback, through which a caller can keep it on disk and
// read it back later. The number of kept parts decides which part is sent next, so they must stay
// in order and without gaps.
bool isDone(const Json& reply)
{
    const Json* status = jsonMember(reply, "status");
    const std::optional<QString> text = status ? jsonString(*status) : std::nullopt;
    return text == QStringLiteral("uploaded") || text == QStringLiteral("linked");
}

} // namespace

QCoro::Task<void> uploadPreparedMedia(ApiClient client, QString mediaPath, QString file, Json prepareReply,
                                      std::shared_ptr<MediaUploadProgress> progress, UploadProgressChanged changed)
{
    const Json* mode = jsonMember(prepareReply, "upload_mode");
    // A missing mode, or any word other than multipart, means one request for the whole file.
    if (!mode || jsonString(*mode) != QStringLiteral("multipart")) {
        (void)co_await client.uploadEncryptedRange(mediaPath, file);
        co_return;
    }
    const Json started = co_await client.post(mediaPath + QStringLiteral("/multipart"), Json::object());
    // The start reply can already report the media as complete; then there are no parts to send.
    if (isDone(started)) co_return;
    const Json* idMember = jsonMember(started, "upload_id");
    const std::optional<QString> uploadId = idMember ? jsonString(*idMember) : std::nullopt;
    const Json* sizeMember = jsonMember(started, "part_bytes");
    const std::optional<double> size = sizeMember ? jsonDouble(*sizeMember) : std::nullopt;
    // Bounds first: a huge double must not reach the integer cast.
    if (!uploadId || uploadId->isEmpty() || !size || *size < double(minUploadPartBytes)
        || *size > double(maxUploadPartBytes))
        throw ApiException("Invalid media upload configuration");
    const auto partBytes = static_cast<std::int64_t>(*size);
    if (!progress) progress = std::make_shared<MediaUploadProgress>();
    // Kept parts count only for the same upload and part size. With another size, part 3 would
    // stand for different bytes.
    if (progress->uploadId != uploadId || progress->partBytes != partBytes) {
        progress->uploadId = uploadId;
        progress->partBytes = partBytes;
        progress->parts.clear();
    }
    const qint64 length = QFileInfo(file).size();
    // Rounds up so that the rest gets a part of its own: 12,000,000 bytes in parts of 5,242,880
    // give 3, the last one running from 10,485,760 to 12,000,000.
    const qint64 partCount = (length + partBytes - 1) / partBytes;
    // The id is the server's text; encoding keeps characters such as & or + from changing the
    // query.
    const QString query = QStringLiteral("?upload_id=") + QString::fromLatin1(QUrl::toPercentEncoding(*uploadId));
    // With two parts kept, the loop starts at 3. With all of them kept it does not run, and only
    // the completion is sent.
    for (qint64 number = qint64(progress->parts.size()) + 1; number <= partCount; ++number) {
        const qint64 start = (number - 1) * partBytes;
        const qint64 end = std::min(length, number * partBytes);
        const QString path = mediaPath + QStringLiteral("/parts/") + QString::number(number) + query;
        Json reply = co_await client.uploadEncryptedRange(path, file, start, end);
        const Json* partNumber = jsonMember(reply, "partNumber");
        const Json* etag = jsonMember(reply, "etag");
        // The reply must name the part just sent and carry an etag, because the whole object is
        // kept and handed back in the completion.
        if (!partNumber || jsonInt64(*partNumber) != number || !etag || !etag->is_string())
            throw ApiException("Invalid media upload response");
        progress->parts.push_back(std::move(reply));
        if (changed) changed(*progress);
    }
    Json body = Json::object();
    body["upload_id"] = *uploadId;
    body["parts"] = Json(progress->parts);
    const std::chrono::milliseconds limit = multipartCompleteTimeout;
    (void)co_await client.jsonRequest("POST", client.uri(mediaPath + QStringLiteral("/multipart/complete")),
                                      std::move(body), limit);
    // Emptied before the callback, so that a callback writing through writeUploadProgress removes
    // the file.
    progress->parts.clear();
    if (changed) changed(*progress);
}

QString uploadProgressFile(const QString& encryptedFile)
{
    return encryptedFile + QStringLiteral(".upload");
}

std::optional<MediaUploadProgress> readUploadProgress(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    try {
        const Json json = parseJson(file.readAll());
        MediaUploadProgress progress;
        const Json* id = jsonMember(json, "upload_id");
        progress.uploadId = id ? jsonString(*id) : std::nullopt;
        const Json* size = jsonMember(json, "part_bytes");
        // A missing size becomes 0, which no accepted part size equals, so the upload drops these
        // parts and starts again.
        progress.partBytes = size ? jsonInt64(*size).value_or(0) : 0;
        const Json* parts = jsonMember(json, "parts");
        if (!progress.uploadId || !parts || !parts->is_array()) return std::nullopt;
        for (const Json& part : *parts) progress.parts.push_back(part);
        return progress;
    } catch (const KavoError&) {
        return std::nullopt; // a torn or foreign file only means the upload starts from its first part
    }
}

void writeUploadProgress(const QString& path, const MediaUploadProgress& progress)
{
    if (!progress.uploadId || progress.parts.empty()) {
        QFile::remove(path);
        return;
    }
    Json json = Json::object();
    json["upload_id"] = *progress.uploadId;
    json["part_bytes"] = progress.partBytes;
    json["parts"] = Json(progress.parts);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(dumpJson(json));
    file.commit(); // a failed write only costs the parts being sent again
}

} // namespace kavo

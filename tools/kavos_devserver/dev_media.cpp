// The media routes of the development server.
#include "dev_media.h"

#include "dev_answers.h"

#include "crypto/media_attachment_facts.h"
#include "base/errors.h"
#include "crypto/media_file_cipher.h"
#include "media/media_location.h"

#include <QCoro/QCoroTask>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

namespace kavo::devserver {
namespace {

// Plays the media store in memory: it takes encrypted objects, serves them back and can test
// whether one opens. A client first calls prepare, which creates the entry in uploads_ that the
// other routes look up by media id. The bytes then come in one PUT, or as a multipart upload that
// is started, filled with numbered parts and completed; both ways end in upload.object, which GET
// returns. Apart from the routes, hold stores ready bytes, sealPicture encrypts a local picture
// into such bytes with its manifest, and describe decrypts a stored object to report on it.
const QString kBase = QStringLiteral("/devices/media/");

// Media ids made here are letters, digits and dashes; anything else names no object.
bool plainId(const QString& id)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9-]{1,128}$"));
    return shape.match(id).hasMatch();
}

QString sizeText(qint64 bytes) { return QStringLiteral("%1 bytes").arg(bytes); }

} // namespace

// Gives nothing when the path is not a file; a failure after that is thrown. The cipher works from
// file to file, so the result passes through a temporary folder and is read back into memory.
std::optional<SealedPicture> sealPicture(const QString& file, const QString& mediaId)
{
    const QFileInfo source(file);
    if (!source.isFile()) return std::nullopt;
    QTemporaryDir work;
    const QString sealedPath = QDir(work.path()).filePath(QStringLiteral("picture.sealed"));
    WorkerPools pools;
    const crypto::MediaFileCipher cipher(pools);
    // Blocks this call until the encryption ends, while an event loop keeps running inside it.
    const crypto::EncryptedFileDraft draft = QCoro::waitFor(cipher.encryptFile(QStringLiteral("image"), file, sealedPath));
    crypto::MediaDescription description;
    description.kind = MessageKind::image;
    const QString suffix = source.suffix().toLower();
    // The suffix is lowered first, so "photo.PNG" counts as png; every other suffix is described
    // as JPEG.
    description.mimeType = suffix == u"png" ? QStringLiteral("image/png") : QStringLiteral("image/jpeg");
    description.originalName = source.fileName();
    SealedPicture picture{crypto::mediaAttachmentOf(draft, description), {}};
    picture.manifest.mediaId = mediaId;
    // The temporary folder is deleted when this function returns, so no local path may leave with
    // the manifest.
    picture.manifest.encryptedLocalPath.reset();
    QFile sealed(sealedPath);
    if (!sealed.open(QIODevice::ReadOnly)) throw StateError("the encrypted picture cannot be read");
    picture.bytes = sealed.readAll();
    // No aspect in the manifest: the receiver reads it from the picture's header.
    return picture;
}

void DevMedia::hold(const QString& mediaId, QByteArray bytes)
{
    Upload& upload = uploads_[mediaId];
    // Read before the move below, which empties bytes.
    upload.announcedSize = bytes.size();
    upload.object = std::move(bytes);
}

// Nothing means the path is not a media path and another handler may answer it. "prepare" is
// matched before the id lookup, which would otherwise take the word for a media id and answer 404.
std::optional<DevReply> DevMedia::handle(const DevRequest& request)
{
    if (!request.path.startsWith(kBase)) return std::nullopt;
    if (request.method == "POST" && request.path == kBase + QStringLiteral("prepare")) return prepare(parsed(request.body));
    // Split before decoding, so an encoded slash in an id does not start a new segment.
    // "/devices/media/ID/parts/3" gives "ID", "parts" and "3".
    const QStringList rest = request.path.mid(kBase.size()).split(u'/');
    const QString mediaId = QUrl::fromPercentEncoding(rest.value(0).toUtf8());
    const auto found = uploads_.find(mediaId);
    if (found == uploads_.end()) return refusal("Media not found", 404);
    Upload& upload = *found;
    if (request.method == "GET" && rest.size() == 1) {
        // An entry that is prepared but has no bytes yet answers like an unknown one.
        if (!upload.object) return refusal("Media not found", 404);
        DevReply object;
        object.body = *upload.object;
        object.contentType = "application/octet-stream";
        return object;
    }
    if (request.method == "PUT") return put(upload, mediaId, rest, request.query, request.body);
    if (request.method == "POST") return post(upload, mediaId, rest, request.body);
    if (request.method == "DELETE" && rest.size() == 2 && rest[1] == u"multipart") {
        // Ends only the open multipart upload; an object that is already complete stays. Later
        // parts sent under the old upload id get 404.
        upload.uploadId.clear();
        upload.parts.clear();
        log_(QStringLiteral("upload of %1 abandoned").arg(mediaId));
        return reply(Json::object());
    }
    return refusal("Not Found", 404);
}

DevReply DevMedia::prepare(const Json& body)
{
    const QString clientMediaId = textOf(body, "client_media_id");
    if (clientMediaId.isEmpty()) return refusal("client_media_id is required", 422);
    const Json* size = jsonMember(body, "encrypted_size");
    const std::optional<std::int64_t> announced = size ? jsonInt64(*size) : std::nullopt;
    // A missing, non-integer or negative size is refused; zero is accepted.
    if (!announced || *announced < 0) return refusal("encrypted_size is required", 422);
    // The same client media id gets the same media id, so a retried send finds its upload.
    const QString mediaId = QStringLiteral("dev-media-")
                          + QString::fromLatin1(QCryptographicHash::hash(clientMediaId.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
    Upload& upload = uploads_[mediaId];
    // A stored object counts as this upload only if its size matches. With 1000 bytes held,
    // announcing 1000 answers "uploaded" and the client need not send again, while announcing 1200
    // drops the object and answers "prepared".
    if (upload.object && upload.object->size() != *announced) upload.object.reset();
    upload.announcedSize = *announced;
    upload.mediaType = textOf(body, "media_type");
    Json answer{{"media_id", mediaId.toStdString()}, {"status", upload.object ? "uploaded" : "prepared"}};
    if (!upload.object && *announced > multipartFrom) answer["upload_mode"] = "multipart";
    return reply(answer);
}

DevReply DevMedia::put(Upload& upload, const QString& mediaId, const QStringList& rest, const QString& query,
                       const QByteArray& body)
{
    // A path with the id alone carries the whole object, and a repeated PUT replaces it.
    if (rest.size() == 1) {
        upload.object = body;
        arrived(mediaId, upload);
        return reply(Json::object());
    }
    if (rest.size() != 3 || rest[1] != u"parts") return refusal("Not Found", 404);
    bool numbered = false;
    const int part = rest[2].toInt(&numbered);
    if (!numbered || part < 1) return refusal("Not Found", 404);
    // The empty check is needed because a request without upload_id reads as empty text, which
    // would equal the cleared id of an upload that is not open.
    if (upload.uploadId.isEmpty() || QUrlQuery(query).queryItemValue(QStringLiteral("upload_id"), QUrl::FullyDecoded) != upload.uploadId)
        return refusal("Unknown upload", 404);
    // Parts may come in any order, and sending a number again replaces that part.
    upload.parts[part] = body;
    return reply(Json{{"partNumber", part},
                      {"etag", QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex().toStdString()}});
}

DevReply DevMedia::post(Upload& upload, const QString& mediaId, const QStringList& rest, const QByteArray& body)
{
    if (rest.size() == 2 && rest[1] == u"multipart") {
        if (upload.object) return reply(Json{{"status", "uploaded"}});
        // An upload still open keeps its id, so a client that repeats the start can go on with the
        // parts already stored.
        if (upload.uploadId.isEmpty()) upload.uploadId = QStringLiteral("dev-up-%1").arg(++uploadSerial_);
        return reply(Json{{"upload_id", upload.uploadId.toStdString()}, {"part_bytes", partBytes}});
    }
    if (rest.size() != 3 || rest[1] != u"multipart" || rest[2] != u"complete") return refusal("Not Found", 404);
    const Json completion = parsed(body);
    if (upload.uploadId.isEmpty() || textOf(completion, "upload_id") != upload.uploadId) return refusal("Unknown upload", 404);
    const Json* parts = jsonMember(completion, "parts");
    // The list must name as many parts as are stored, so a part the client forgot to list is
    // noticed here.
    if (!parts || !parts->is_array() || qsizetype(parts->size()) != upload.parts.size()) return refusal("Parts are missing", 409);
    QByteArray object;
    int expected = 1;
    // Numbers must run 1, 2, 3 without gaps, in that order. If parts 1 and 3 are stored and
    // listed, the counts agree, but the second number is 3 where 2 is expected, and the answer is
    // 409. The object is built aside, so a refusal leaves the stored parts and the upload id for
    // another try.
    for (const Json& part : *parts) {
        const Json* number = part.is_object() ? jsonMember(part, "partNumber") : nullptr;
        if (!number || jsonInt64(*number) != expected || !upload.parts.contains(expected)) return refusal("Parts do not match", 409);
        object += upload.parts.value(expected);
        ++expected;
    }
    upload.object = std::move(object);
    upload.uploadId.clear();
    upload.parts.clear();
    arrived(mediaId, upload);
    return reply(Json::object());
}

void DevMedia::arrived(const QString& mediaId, const Upload& upload)
{
    const qint64 size = upload.object ? upload.object->size() : 0;
    QString line = QStringLiteral("media %1 arrived: %2 of %3, %4").arg(mediaId, upload.mediaType.isEmpty() ? QStringLiteral("file") : upload.mediaType, sizeText(size));
    // A size that differs from the announced one is only noted in the log; the object is kept.
    if (size != upload.announcedSize) line += QStringLiteral(" (%1 announced)").arg(sizeText(upload.announcedSize));
    log_(line);
}

// Shows the operator whether a receiver could open the object with this manifest. Each failure it
// foresees comes back as a sentence and not as an exception.
QString DevMedia::describe(const MediaAttachment& manifest) const
{
    const QString id = manifest.mediaId;
    const auto found = plainId(id) ? uploads_.constFind(id) : uploads_.constEnd();
    if (found == uploads_.constEnd() || !found->object) return QStringLiteral("media %1 was never uploaded").arg(id);
    QTemporaryDir work;
    const QString sealed = QDir(work.path()).filePath(QStringLiteral("object.sealed"));
    const QString opened = QDir(work.path()).filePath(QStringLiteral("object.opened"));
    QFile out(sealed);
    if (!out.open(QIODevice::WriteOnly) || out.write(*found->object) != found->object->size()) return QStringLiteral("media %1 could not be stored to open").arg(id);
    // Closing flushes the buffered bytes to the file, which the cipher opens by its path.
    out.close();
    try {
        WorkerPools pools;
        const crypto::MediaFileCipher cipher(pools);
        QCoro::waitFor(cipher.decryptFile(crypto::encryptedFileFacts(manifest), sealed, opened));
    } catch (const std::exception& error) {
        return QStringLiteral("media %1 does not open with its manifest: %2").arg(id, QString::fromUtf8(error.what()));
    }
    QFile plain(opened);
    QString line = QStringLiteral("media %1 opens: %2").arg(id, sizeText(plain.size()));
    if (manifest.kind != MessageKind::image) return line;
    QImageReader reader(opened);
    // Reads the size from the picture's header without decoding the pixels. An unreadable format
    // gives an invalid size, and the line then leaves the pixels out.
    const QSize pixels = reader.size();
    if (pixels.isValid()) line += QStringLiteral(", %1x%2 pixels").arg(pixels.width()).arg(pixels.height());
    if (!plain.open(QIODevice::ReadOnly)) return line;
    // Looks at the decrypted file, so it reports on what the receiver would get.
    const bool located = media::mediaLocationPlan(plain).has_value();
    return line + (located ? QStringLiteral(", LOCATION DATA REMAINS") : QStringLiteral(", no location data"));
}

} // namespace kavo::devserver

// The media routes of the development server under "/devices/media/": prepare, the single PUT, the
// multipart upload (start, parts, complete, abandon) and the download, with what arrived told to the
// operator; the objects stay in memory.
#pragma once

#include "dev_relay.h"

#include "model/media_attachment.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

namespace kavo::devserver {

// A picture a peer of this server sends: its manifest (under the media id) and the encrypted object.
struct SealedPicture {
    MediaAttachment manifest;
    QByteArray bytes;
};
// The picture file encrypted as a sender encrypts it; none when there is no file there.
[[nodiscard]] std::optional<SealedPicture> sealPicture(const QString& file, const QString& mediaId);

class DevMedia final {
public:
    using Log = std::function<void(const QString&)>;
    // Files announced larger than this go up in parts of partBytes.
    static constexpr qint64 multipartFrom = 8'388'608;
    static constexpr qint64 partBytes = 5'242'880;

    explicit DevMedia(Log log) : log_(std::move(log)) {}

    // The answer of a media route, or none for any other request.
    [[nodiscard]] std::optional<DevReply> handle(const DevRequest& request);
    // An encrypted object this server holds from the start (a picture of a phone here).
    void hold(const QString& mediaId, QByteArray bytes);
    // What the manifest's object holds once decrypted: its size, and for a picture its pixels and whether
    // any location data remains.
    [[nodiscard]] QString describe(const MediaAttachment& manifest) const;

private:
    struct Upload {
        qint64 announcedSize = 0;
        QString mediaType;
        QString uploadId;
        QMap<int, QByteArray> parts;
        std::optional<QByteArray> object;
    };

    DevReply prepare(const Json& body);
    DevReply put(Upload& upload, const QString& mediaId, const QStringList& rest, const QString& query, const QByteArray& body);
    DevReply post(Upload& upload, const QString& mediaId, const QStringList& rest, const QByteArray& body);
    void arrived(const QString& mediaId, const Upload& upload);

    Log log_;
    QMap<QString, Upload> uploads_;
    int uploadSerial_ = 0;
};

} // namespace kavo::devserver

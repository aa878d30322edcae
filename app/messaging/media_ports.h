// What the media send and the received media ask of their neighbours: the media road of the session
// (direct or linked computer), the media processing of attachments (measuring, preparing and cleaning
// pictures), the full-screen gallery's hold on files, the per-message caches that forget withdrawn media,
// and the unread-state report of consumed media. Each is a narrow port its own subsystem fills in.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace kavo {

class MediaRoadPort {
public:
    virtual ~MediaRoadPort() = default;
    // "/media/" or, on a linked computer, "/devices/media/" and the encoded id (built with apiPath).
    [[nodiscard]] virtual QString mediaPath(const QString& mediaId) const = 0;
    [[nodiscard]] virtual QString mediaPreparePath() const = 0;
    // On a linked computer: fails when the contact has no device directory or cannot take device copies.
    virtual QCoro::Task<void> requireReachablePeer(QString peerId) = 0;
};

// A picture written by the media processing: the file, its MIME type and its size in pixels.
struct ChatImageResult final {
    QString file;
    QString mimeType;
    int width = 0;
    int height = 0;

    [[nodiscard]] std::optional<double> aspectRatio() const
    {
        if (width <= 0 || height <= 0) return std::nullopt;
        return double(width) / double(height);
    }
};

class MediaProcessingPort {
public:
    virtual ~MediaProcessingPort() = default;
    // The picture's aspect ratio, when the metadata cache knows it.
    virtual QCoro::Task<std::optional<double>> measureImage(QString path) = 0;
    // The first-frame preview's aspect ratio of a video, owned by ownerId; none when there is no preview.
    virtual QCoro::Task<std::optional<double>> videoAspectRatio(QString path, QString ownerId) = 0;
    // A re-encoded or compressed copy without location data, written into the folder; none when nothing
    // could be made.
    virtual QCoro::Task<std::optional<ChatImageResult>> prepareChatImageFile(QString source, QString folder,
                                                                             bool original) = 0;
    // A copy that only lacks location data; none for formats it does not know.
    virtual QCoro::Task<std::optional<ChatImageResult>> chatImageWithoutLocation(QString source, QString folder) = 0;
    // Removes location data from a picture or video in place; true when something changed.
    virtual QCoro::Task<bool> mediaLocationRemovedInPlace(QString path) = 0;
};

class GallerySourcesPort {
public:
    virtual ~GallerySourcesPort() = default;
    // Whether the full-screen gallery currently shows the file.
    [[nodiscard]] virtual bool gallerySourceHeld(const QString& file) const = 0;
    // True when the gallery shows the file and takes over its deletion for when it lets go.
    virtual bool deferGallerySourceDeletion(const QString& file) = 0;
};

class MediaCachesPort {
public:
    virtual ~MediaCachesPort() = default;
    // Drops what is cached of these messages: translations, transcripts, video previews, image metadata.
    virtual void forgetMessages(const QStringList& messageIds) = 0;
};

class ConsumedMediaPort {
public:
    virtual ~ConsumedMediaPort() = default;
    // Reports an incoming message whose media is now held locally to the unread-state synchronisation.
    virtual QCoro::Task<void> consumeMedia(QString messageId) = 0;
};

} // namespace kavo

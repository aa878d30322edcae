// The social media and circle routes of the server: "/social/media/{id}" and its "/preview" for HEAD
// and GET (ETag = the SHA-256 of the bytes, unless a test shapes the reply), the announcement
// "/social/media" with the single or the multipart upload, the posted previews, "/social/circles/privacy"
// (GET, POST keeping every key as sent) and "/social/spaces/{id}/people". An uploaded file and its posted
// preview are served from then on, as the server serves what it was given.
#pragma once

#include "base/json.h"
#include "server/route_table.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kavo::server {

class SocialRoutes {
public:
    // A served media file or preview; a set reply replaces the generated one.
    struct Media {
        QByteArray bytes;
        // Sent quoted; none: no ETag header. Defaults to the SHA-256 of the bytes.
        std::optional<QByteArray> etag;
        std::optional<Reply> headReply;
        std::optional<Reply> getReply;
    };

    explicit SocialRoutes(RouteTable& server);
    virtual ~SocialRoutes();
    SocialRoutes(const SocialRoutes&) = delete;
    SocialRoutes& operator=(const SocialRoutes&) = delete;

    // path: "/social/media/<id>" or "/social/media/<id>/preview".
    Media& serve(const QString& path, const QByteArray& bytes);
    void unserve(const QString& path) { media.erase(path); }
    std::map<QString, Media> media;

    // The upload: announcements as sent (and by the media id they were given), uploaded bytes and posted
    // previews by media id.
    bool multipart = false;
    std::vector<Json> announcements;
    QMap<QString, Json> announced;
    QMap<QString, QByteArray> uploaded;
    QMap<QString, QString> previews;
    // Runs when a preview arrives (before it is answered).
    std::function<void()> onPreview;

    // Who a request comes from; when set, an announced upload is its announcer's to write and each user
    // keeps privacy choices of their own.
    std::function<QString(const Request&)> userOf;
    // Whether a request may fetch the media id's file; when set, a refused one is answered as unknown.
    std::function<bool(const Request&, const QString& mediaId)> mayFetch;
    // Whether the user announced the media id's upload.
    [[nodiscard]] bool isUploader(const QString& userId, const QString& mediaId) const
    {
        return uploaders_.contains(mediaId) && uploaders_.value(mediaId) == userId;
    }
    // The largest upload an announcement may name, in bytes.
    static constexpr qint64 maxUploadBytes = 268'435'456;

    // The privacy preferences the GET answers (of a user who saved none, with userOf set) and every body the
    // POST received.
    Json privacy = Json::object();
    std::vector<Json> privacySaves;

    // The members of a space, whom the people search lists.
    std::vector<Json> people;

private:
    Reply mediaReply(const Request& request, bool head);
    Reply mediaPost(const Request& request);
    Reply mediaPut(const Request& request);

    // The refusal of a write to the media id's upload by the request's sender, if any.
    [[nodiscard]] std::optional<Reply> writeRefusal(const Request& request, const QString& mediaId, qint64 bytes) const;

    RouteTable& server_;
    int nextId_ = 0;
    QMap<QString, QString> uploaders_; // by media id
    std::map<QString, Json> privacyOf_; // by user, with userOf set
    QMap<QString, QMap<int, QByteArray>> parts_;
};

} // namespace kavo::server

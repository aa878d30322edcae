// The showcase routes of the server: each user's published photos (thumbnail, caption, full-size
// picture) under a revision that every publish and delete raises, at most twelve of them, the cover on
// the owner's profile, reported photos, and each reader's read marks. GET "/showcase/users/{id}" answers
// the owner's profile, items and revision; GET "/showcase/photos/{id}" the full-size picture; POST
// "/showcase/photos" publishes for the requesting user, DELETE "/showcase/photos/{id}" takes the own photo
// back, POST "/showcase/photos/{id}/report" reports one, POST and DELETE "/showcase/cover" set and remove
// the cover, POST "/showcase/users/{id}/read" marks a revision read. A request whose token names no user
// acts for the empty user id (the server in front has checked its token).
#pragma once

#include "base/json.h"
#include "server/route_table.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace kavo::server {

class ShowcaseRoutes final {
public:
    explicit ShowcaseRoutes(RouteTable& server);
    ShowcaseRoutes(const ShowcaseRoutes&) = delete;
    ShowcaseRoutes& operator=(const ShowcaseRoutes&) = delete;

    // A session of a user; the first one gives the user an empty showcase under their public profile.
    void addUser(const QByteArray& token, const QString& userId, const QString& name);
    // A session only: the user's showcase stays as it is (none until they publish).
    void addSession(const QByteArray& token, const QString& userId) { sessions_[token] = userId; }

    // The answer of each user's showcase as the server holds it: {"profile" (when known), "items",
    // "revision"}; a user without one answers {"items": [], "revision": 0}.
    QMap<QString, Json> showcases;
    // The base64 full-size picture of each published photo; a photo without one answers 404.
    QMap<QString, QString> images;

    // The showcases whose revision the reader has not marked read, as the contacts list carries them:
    // [{"owner_id", "revision"}], the reader's own left out.
    [[nodiscard]] Json updatesFor(const QString& reader) const;
    // The revision of each owner's showcase that a reader marked read.
    [[nodiscard]] std::int64_t readMark(const QString& reader, const QString& owner) const;
    // Reported photo ids, in order.
    [[nodiscard]] const QStringList& reported() const { return reported_; }

    static constexpr int kMaxPhotos = 12;
    // The most text a photo's image and thumbnail (base64) may carry together.
    static constexpr qsizetype kMaxPhotoText = 16 * 1024 * 1024;

private:
    [[nodiscard]] QString userOf(const Request& request) const;
    Json& showcaseOf(const QString& userId);
    Reply publish(const Request& request);
    Reply remove(const Request& request);
    Reply setCover(const Request& request, bool set);
    Reply markRead(const Request& request);

    QMap<QByteArray, QString> sessions_;
    QMap<QString, QMap<QString, std::int64_t>> readMarks_; // reader → owner → revision
    QMap<QString, QString> photoOwners_;                   // photo id → its publisher
    QStringList reported_;
};

} // namespace kavo::server

// The fake server's showcase routes: a user's showcase with its profile and cover, the full-size photos,
// publishing, deleting and reporting photos, the cover, and the read marks, answered from a small model
// the test scripts.
#pragma once

#include "base/json.h"
#include "tests/support/fake_server.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace kavo::test {

class FakeShowcaseRoutes final {
public:
    // GET "/showcase/users/{id}" and "/showcase/photos/{id}", POST "/showcase/photos", POST
    // "/showcase/photos/{id}/report", DELETE "/showcase/photos/{id}", POST and DELETE "/showcase/cover",
    // POST "/showcase/users/{id}/read".
    explicit FakeShowcaseRoutes(FakeServer& server);

    // One listed item: {"id", "thumbnail", "kind", "caption"} (no kind or caption when empty).
    [[nodiscard]] static Json item(const QString& id, const QByteArray& thumbnail, const QString& caption = {},
                                   const QString& kind = {});
    // {"items": items, "revision": revision} and the profile when it is not null.
    [[nodiscard]] static Json answer(Json items, std::int64_t revision, Json profile = Json());
    // A profile as the server sends it: id, username, display name, and a signature when not empty.
    [[nodiscard]] static Json profile(const QString& id, const QString& displayName, const QString& signature = {});

    // The answer of a user's showcase; a user without one gets {"items": [], "revision": 0}.
    QMap<QString, Json> showcases;
    // The base64 "image" of each full-size photo; a photo without one answers 404.
    QMap<QString, QString> images;
    // Published photos are listed in the owner's showcase from then on.
    QString owner = QStringLiteral("u1");

    // The routes answer 503 from now on: a user's showcase, one photo's publish (by the 1-based order of
    // the POSTs), the cover writes, the reads of these owners.
    QSet<QString> failingShowcases;
    int failingPublish = 0;
    bool failingCover = false;
    QSet<QString> failingReads;
    // Runs as a POST "/showcase/photos" arrives, before it is answered.
    std::function<void(int publishNumber)> onPublish;

    // What arrived: publish bodies, deleted and reported ids, cover bodies, cover deletes, reads.
    std::vector<Json> published;
    QStringList deleted;
    QStringList reported;
    std::vector<Json> covers;
    int coverDeletes = 0;
    std::vector<std::pair<QString, Json>> reads;

    [[nodiscard]] int showcaseGets(const QString& userId) const;
    [[nodiscard]] int photoGets(const QString& photoId) const;

private:
    FakeServer& server_;
};

} // namespace kavo::test

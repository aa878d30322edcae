// The server's showcase routes on the loopback server with the tests' scripting over them: answers a
// test puts in place of a user's showcase, refusals with 503, and the record of what arrived.
#pragma once

#include "base/json.h"
#include "server/showcase_routes.h"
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
    // The showcase routes of the server library; the fixtures' signed-in user ("tok-u1", "u1") is their
    // session.
    explicit FakeShowcaseRoutes(FakeServer& server);

    // One listed item: {"id", "thumbnail", "kind", "caption"} (no kind or caption when empty).
    [[nodiscard]] static Json item(const QString& id, const QByteArray& thumbnail, const QString& caption = {},
                                   const QString& kind = {});
    // {"items": items, "revision": revision} and the profile when it is not null.
    [[nodiscard]] static Json answer(Json items, std::int64_t revision, Json profile = Json());
    // A profile as the server sends it: id, username, display name, and a signature when not empty.
    [[nodiscard]] static Json profile(const QString& id, const QString& displayName, const QString& signature = {});

    server::ShowcaseRoutes routes;
    // The server's showcases and full-size pictures, for a test to put any answer in place.
    QMap<QString, Json>& showcases = routes.showcases;
    QMap<QString, QString>& images = routes.images;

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
    // Records the request and answers the scripted refusal, if any.
    std::optional<FakeReply> script(const FakeRequest& request);

    FakeServer& server_;
};

} // namespace kavo::test

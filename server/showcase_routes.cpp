// The server's showcase routes.
#include "server/showcase_routes.h"

#include "server/request_reader.h"
#include "server/route_replies.h"

#include <QUrl>

namespace kavo::server {
namespace {

const QString kUsers = QStringLiteral("/showcase/users/");
// The trailing slash keeps the exact "/showcase/photos" route outside this prefix.
const QString kPhotos = QStringLiteral("/showcase/photos/");

Reply answerOf(const Json& json) { return Reply::json(dumpJson(json)); }

// The decoded segments of the path after the prefix.
QStringList segmentsAfter(const QString& path, const QString& prefix)
{
    // Splitting comes before decoding, so an encoded slash stays inside its segment:
    // "a%2Fb/report" gives "a/b" and "report". A path that ends at the prefix gives one empty
    // segment, not none.
    QStringList segments = path.mid(prefix.size()).split(QLatin1Char('/'));
    for (QString& segment : segments) segment = QUrl::fromPercentEncoding(segment.toUtf8());
    return segments;
}

Json emptyShowcase() { return Json{{"items", Json::array()}, {"revision", 0}}; }

// A missing or unreadable revision counts as 0, so the next publish makes it 1.
std::int64_t revisionOf(const Json& showcase)
{
    const Json* revision = jsonMember(showcase, "revision");
    return revision ? jsonInt64(*revision).value_or(0) : 0;
}

} // namespace

// The handlers hold this object's address and are registered without an owner, so the object must
// live for as long as the table can still call them.
ShowcaseRoutes::ShowcaseRoutes(RouteTable& server)
{
    server.routePrefix("GET", kUsers, [this](const Request& request) {
        const QStringList segments = segmentsAfter(request.path, kUsers);
        if (segments.size() != 1) return refusal(404, "not_found");
        // value() reads without inserting, so asking for an unknown user leaves the map unchanged.
        return answerOf(showcases.value(segments[0], emptyShowcase()));
    });
    server.routePrefix("POST", kUsers, [this](const Request& request) { return markRead(request); });
    server.routePrefix("GET", kPhotos, [this](const Request& request) {
        const QStringList segments = segmentsAfter(request.path, kPhotos);
        if (segments.size() != 1 || !images.contains(segments[0])) return refusal(404, "not_found");
        return answerOf(Json{{"image", images.value(segments[0])}});
    });
    server.routePrefix("POST", kPhotos, [this](const Request& request) {
        const QStringList segments = segmentsAfter(request.path, kPhotos);
        if (segments.size() != 2 || segments[1] != u"report") return refusal(404, "not_found");
        reported_ << segments[0];
        return answerOf(Json::object());
    });
    server.routePrefix("DELETE", kPhotos, [this](const Request& request) { return remove(request); });
    server.route("POST", QStringLiteral("/showcase/photos"), [this](const Request& request) { return publish(request); });
    server.route("POST", QStringLiteral("/showcase/cover"), [this](const Request& request) { return setCover(request, true); });
    server.route("DELETE", QStringLiteral("/showcase/cover"), [this](const Request& request) { return setCover(request, false); });
}

void ShowcaseRoutes::addUser(const QByteArray& token, const QString& userId, const QString& name)
{
    addSession(token, userId);
    // The session is stored before this test, so further tokens can name the same user while the
    // existing items and profile stay as they are.
    if (showcases.contains(userId)) return;
    Json showcase = emptyShowcase();
    showcase["profile"] = Json{{"id", userId}, {"username", name}, {"display_name", name}};
    showcases[userId] = std::move(showcase);
}

QString ShowcaseRoutes::userOf(const Request& request) const { return sessions_.value(request.bearer()); }

// Creates the entry on first use and repairs one whose value or "items" has the wrong type, which
// can happen because the map is public. Callers can therefore treat "items" as an array without
// checking. The reference points into the map, so finish with it before changing the map itself.
Json& ShowcaseRoutes::showcaseOf(const QString& userId)
{
    Json& showcase = showcases[userId];
    if (!showcase.is_object()) showcase = emptyShowcase();
    if (!showcase.value("items", Json()).is_array()) showcase["items"] = Json::array();
    return showcase;
}

// Every refusal comes before the picture and its owner are stored, so a refused publish leaves an
// existing photo as it was.
Reply ShowcaseRoutes::publish(const Request& request)
{
    const Json body = requestObject(request.body);
    const QString id = textOf(body, "id");
    const QString image = textOf(body, "image");
    if (id.isEmpty() || image.isEmpty() || textOf(body, "thumbnail").isEmpty()) return refusal(422, "id, image and thumbnail required");
    // The limit counts base64 characters, four for every three bytes: 12 MiB of binary data fills
    // all 16,777,216 of them. Exactly that many still pass.
    if (image.size() + textOf(body, "thumbnail").size() > kMaxPhotoText) return refusal(413, "Photo is too large");
    const QString owner = userOf(request);
    // A photo id is its publisher's: another user's publish under it would replace their image.
    if (const auto taken = photoOwners_.find(id); taken != photoOwners_.end() && *taken != owner) return refusal(403, "Not your photo");
    Json& showcase = showcaseOf(owner);
    Json& items = showcase["items"];
    bool republished = false;
    for (const Json& item : items) republished = republished || textOf(item, "id") == id;
    // A repeated publish (its answer was lost) lists the photo once.
    if (!republished) {
        // Only a new id meets this limit. The twelfth photo goes in while the size is 11 and a
        // thirteenth is refused at 12, but repeating a publish still succeeds when the showcase is
        // full.
        if (int(items.size()) >= kMaxPhotos) return refusal(409, "showcase_full");
        items.push_back(Json{{"id", id}, {"thumbnail", textOf(body, "thumbnail")}, {"caption", textOf(body, "caption")}});
        showcase["revision"] = revisionOf(showcase) + 1;
    }
    // A repeated publish writes these two entries again but leaves the revision alone, so readers
    // are not told of an update.
    images[id] = image;
    photoOwners_[id] = owner;
    return answerOf(Json::object());
}

Reply ShowcaseRoutes::remove(const Request& request)
{
    const QStringList segments = segmentsAfter(request.path, kPhotos);
    if (segments.size() != 1) return refusal(404, "not_found");
    Json& showcase = showcaseOf(userOf(request));
    Json kept = Json::array();
    // Searching only the requester's items doubles as the ownership check: another user's photo id
    // matches nothing here, the sizes stay equal, and its picture is kept.
    for (const Json& item : showcase["items"])
        if (textOf(item, "id") != segments[0]) kept.push_back(item);
    // Only the owner's own photo goes; deleting one already gone changes nothing.
    if (kept.size() != showcase["items"].size()) {
        showcase["items"] = std::move(kept);
        showcase["revision"] = revisionOf(showcase) + 1;
        images.remove(segments[0]);
        // Dropping the owner frees the id, so the check in publish() lets any user take it again.
        photoOwners_.remove(segments[0]);
    }
    return answerOf(Json::object());
}

// Changing the cover does not raise the revision, so updatesFor() does not report it to readers.
Reply ShowcaseRoutes::setCover(const Request& request, bool set)
{
    Json& showcase = showcaseOf(userOf(request));
    Json& profile = showcase["profile"];
    // A user known only by a session has no profile yet, and indexing has just created a null one;
    // it becomes an object so that the cover can be set or erased.
    if (!profile.is_object()) profile = Json{{"id", userOf(request)}};
    if (set) {
        const QString image = textOf(requestObject(request.body), "image");
        if (image.isEmpty()) return refusal(422, "image required");
        profile["cover_image"] = image;
    } else {
        profile.erase("cover_image");
    }
    return answerOf(Json::object());
}

Reply ShowcaseRoutes::markRead(const Request& request)
{
    const QStringList segments = segmentsAfter(request.path, kUsers);
    if (segments.size() != 2 || segments[1] != u"read") return refusal(404, "not_found");
    const Json body = requestObject(request.body);
    const Json* revision = jsonMember(body, "revision");
    const std::optional<std::int64_t> number = revision ? jsonInt64(*revision) : std::nullopt;
    if (!number || *number < 0) return refusal(422, "revision required");
    // Both lookups create what is missing, and a new mark starts at 0. With 5 stored, a late 3
    // leaves 5.
    std::int64_t& mark = readMarks_[userOf(request)][segments[0]];
    // Marks only move forward: a late mark of an older revision keeps the newer one.
    mark = std::max(mark, *number);
    return answerOf(Json::object());
}

std::int64_t ShowcaseRoutes::readMark(const QString& reader, const QString& owner) const
{
    // An owner never marked reads as 0, the revision of an empty showcase, and the lookup adds no
    // entry.
    return readMarks_.value(reader).value(owner, 0);
}

Json ShowcaseRoutes::updatesFor(const QString& reader) const
{
    Json updates = Json::array();
    for (auto it = showcases.begin(); it != showcases.end(); ++it) {
        const std::int64_t revision = revisionOf(*it);
        // The revision must be above the mark: revision 4 is listed for a mark of 3 but not for 4.
        // A showcase still at revision 0 is never listed, since marks cannot be negative.
        if (it.key() == reader || revision <= readMark(reader, it.key())) continue;
        updates.push_back(Json{{"owner_id", it.key()}, {"revision", revision}});
    }
    return updates;
}

} // namespace kavo::server

// The circle routes of the server, per viewer (the bearer token names the user): the feed
// "/social/circles/feed" with owner and before and each post's audience applied, "/social/circles" (the
// user's circle space), new posts and replies under "/social/spaces/{id}/posts" once per operation id (a
// repeat answers the first post), edits with their revision, a post with its replies and cursor, deletion,
// likes, reports, audience changes, and comments held back as "pending" when a test asks. On request it
// also keeps each user's circle activity: a comment or a like on someone's post tells its author.
#pragma once

#include "base/json.h"
#include "server/route_table.h"

#include <QMap>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kavo {
class Clock;
}

namespace kavo::server {

class SocialRoutes;

class CircleRoutes final {
public:
    // media: the announcements whose names and types a new post's attachments carry (none: "photo.jpg").
    explicit CircleRoutes(RouteTable& server, const SocialRoutes* media = nullptr);
    ~CircleRoutes();
    CircleRoutes(const CircleRoutes&) = delete;
    CircleRoutes& operator=(const CircleRoutes&) = delete;

    // The user of a bearer token ("tok-u1" → "u1" unless set) and the names the server shows.
    QMap<QString, QString> users;
    QMap<QString, QString> names;
    // Whose friends each user is (everyone, unless listed).
    std::map<QString, QStringList> friends;

    // Adds a post as the server holds it; answers it with every key the server fills.
    Json& addPost(const QString& author, const QString& body, Json extra = Json::object());
    Json& addReply(const QString& postId, const QString& author, const QString& body);
    [[nodiscard]] Json* find(const QString& id);
    // Forgets every post, reply, body and operation id, and counts ids from the start again.
    void reset();

    // The server's time of new posts, replies, events and read marks, when set (else fixed times).
    const Clock* clock = nullptr;

    // Posts newest first per feed page, replies oldest first per post page.
    int pageSize = 20;
    int repliesPageSize = 50;
    // New comments answered "pending" and kept out of the post.
    bool holdComments = false;

    std::vector<Json> posts;   // in creation order
    std::vector<Json> replies; // in creation order
    // Every body that arrived, by route kind: "post", "reply", "edit", "mark", "report", "visibility".
    std::map<QString, std::vector<Json>> received;
    int deletes = 0;

    // Serves GET "/social/activity" (the viewer's events newest first, every unread one counted under
    // "channel") and POST "/social/activity/{id}/read". A published comment adds a "reply" event for the
    // post's author, a like a "reaction" event, unless the author did it.
    void serveActivity();
    // Each user's events, oldest first.
    std::map<QString, std::vector<Json>> activity;

    // The user a request comes from.
    [[nodiscard]] QString viewer(const Request& request) const;
    // Whether the viewer sees a post carrying the media id as an attachment.
    [[nodiscard]] bool seesMedia(const QString& viewer, const QString& mediaId) const;

private:
    [[nodiscard]] bool sees(const QString& viewer, const Json& post) const;
    // The post an item belongs to: itself, or a reply's parent; none when that is gone.
    [[nodiscard]] const Json* postOf(const Json& item) const;
    [[nodiscard]] Json shown(const QString& viewer, const Json& post) const;
    Reply feed(const Request& request);
    Reply spacePost(const Request& request);
    Reply postGet(const Request& request);
    Reply postAction(const Request& request);
    Reply postDelete(const Request& request);
    Reply visibility(const Request& request);
    [[nodiscard]] QString nextTime();
    // When the viewer marks an event read: the server's time.
    [[nodiscard]] QString readTime() const;
    void refreshPreviews(Json& post, const QString& viewer) const;
    [[nodiscard]] Json attachmentOf(const Json& mediaId) const;
    void tell(const Json& post, const QString& actor, const char* kind);
    Reply activityPage(const Request& request);
    Reply activityRead(const Request& request);

    RouteTable& server_;
    const SocialRoutes* media_;
    int nextId_ = 0;
    int nextEvent_ = 0;
    int minutes_ = 0;
    QMap<QString, QString> operations_; // user + "|" + operation id → post id
};

} // namespace kavo::server

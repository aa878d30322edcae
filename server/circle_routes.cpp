/*
 * Serves the circle part of the social API from memory, keeping posts and replies as JSON objects
 * in the order they were made. A handler takes the viewer from the Authorization header, looks the
 * item up with find and checks the audience of its post with sees before it shows or changes
 * anything. Request bodies are kept in received, where they can be inspected afterwards. Replies
 * adjust the reply_count of their post, and likes and replies leave an event for the author
 * through tell. Without a clock, times come from counters, which together with counted ids makes
 * every run after a reset give the same answers.
 */
#include "server/circle_routes.h"

#include "base/clock.h"
#include "base/timestamp.h"
#include "server/request_reader.h"
#include "server/route_replies.h"
#include "server/social_routes.h"

#include <QUrlQuery>

#include <algorithm>

namespace kavo::server {
namespace {

Reply circleJsonReply(const Json& body, int status = 200) { return Reply::json(dumpJson(body), status); }

QString queryValue(const Request& request, const char* key)
{
    // A key that is not in the query gives an empty string, which the callers take as not given.
    // Percent escapes are decoded, so ids compare equal to the stored ones.
    return QUrlQuery(request.query).queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
}

QStringList idsOf(const Json& post, const char* key)
{
    QStringList ids;
    // A missing list, or a value that is not an array, gives an empty result, and entries that are
    // not strings are skipped. The order is kept, which the list of likers relies on.
    const Json* list = jsonMember(post, key);
    if (list && list->is_array())
        for (const Json& id : *list)
            if (id.is_string()) ids << QString::fromStdString(id.get<std::string>());
    return ids;
}

} // namespace

// Every route is registered with this object as its owner, so that the destructor can remove them
// together. The media pointer may be null; attachmentOf then uses its defaults.
CircleRoutes::CircleRoutes(RouteTable& server, const SocialRoutes* media) : server_(server), media_(media)
{
    server_.route("GET", QStringLiteral("/social/circles/feed"), [this](const Request& r) { return feed(r); }, this);
    server_.route("POST", QStringLiteral("/social/circles"), [this](const Request& r) {
        Json answer = Json::object();
        answer["space"] = Json::object();
        // The id is worked out from the viewer and nothing is stored. It has the same form as the
        // default space_id in addPost, so the two must change together.
        answer["space"]["id"] = QString(QStringLiteral("circle-") + viewer(r)).toStdString();
        answer["space"]["kind"] = "circle";
        return circleJsonReply(answer);
    }, this);
    // A prefix route matches on the start of the path alone. Each of these handlers therefore
    // counts the segments itself and answers 404 to a path of another shape.
    server_.routePrefix("POST", QStringLiteral("/social/spaces/"), [this](const Request& r) { return spacePost(r); }, this);
    server_.routePrefix("GET", QStringLiteral("/social/posts/"), [this](const Request& r) { return postGet(r); }, this);
    server_.routePrefix("POST", QStringLiteral("/social/posts/"), [this](const Request& r) { return postAction(r); }, this);
    server_.routePrefix("DELETE", QStringLiteral("/social/posts/"), [this](const Request& r) { return postDelete(r); }, this);
    server_.routePrefix("POST", QStringLiteral("/social/circles/posts/"), [this](const Request& r) { return visibility(r); }, this);
}

// The handlers capture this object, so they must be gone before it is. The route table has to
// outlive it.
CircleRoutes::~CircleRoutes() { server_.forgetRoutes(this); }

QString CircleRoutes::viewer(const Request& request) const
{
    // An entry in users decides first, then a "tok-" prefix is cut off, and otherwise the token
    // itself is the user id. "Bearer tok-ana" gives "ana" unless users maps "tok-ana" to someone
    // else.
    QString token = QString::fromUtf8(request.header("Authorization"));
    if (token.startsWith(u"Bearer ")) token = token.mid(7);
    if (users.contains(token)) return users.value(token);
    return token.startsWith(u"tok-") ? token.mid(4) : token;
}

QString CircleRoutes::nextTime()
{
    if (clock) return clock->now().toIso();
    // Each call moves on by one minute, so later items sort after earlier ones. Counter 0 gives
    // 01:00 and counter 75 gives 02:15. With a clock set the counter stands still.
    const int minute = minutes_++;
    return QStringLiteral("2025-03-07T%1:%2:00.000000Z").arg(1 + minute / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0'));
}

QString CircleRoutes::readTime() const
{
    // Without a clock, a day after the events' fixed times.
    return clock ? clock->now().toIso() : QStringLiteral("2025-03-09T00:00:00.000000Z");
}

Json& CircleRoutes::addPost(const QString& author, const QString& body, Json extra)
{
    Json post = Json::object();
    // Posts and replies draw on one counter, as in p1, r2, p3, so the number alone is never used
    // twice between resets.
    post["id"] = QStringLiteral("p%1").arg(++nextId_).toStdString();
    post["kind"] = "post";
    post["space_id"] = QString(QStringLiteral("circle-") + author).toStdString();
    post["author_id"] = author.toStdString();
    post["author"] = Json::object();
    post["author"]["display_name"] = names.value(author, author).toStdString();
    post["body"] = body.toStdString();
    post["attachments"] = Json::array();
    post["marks"] = Json::array();
    post["visibility"] = "friends";
    post["audience_ids"] = Json::array();
    post["reply_count"] = 0;
    post["comments_preview"] = Json::array();
    post["likes_preview"] = Json::array();
    post["revision"] = 1;
    post["state"] = "published";
    post["created_at"] = nextTime().toStdString();
    // The extra fields go in last and replace any default above, even the id or the time. The
    // counters have moved on by then all the same.
    for (auto it = extra.begin(); it != extra.end(); ++it) post[it.key()] = it.value();
    posts.push_back(post);
    // The reference points into posts, so it should be used before another post is added or
    // removed.
    return posts.back();
}

Json& CircleRoutes::addReply(const QString& postId, const QString& author, const QString& body)
{
    // Checks neither the audience nor whether the post exists; spacePost does both before it calls
    // this.
    Json reply = Json::object();
    reply["id"] = QStringLiteral("r%1").arg(++nextId_).toStdString();
    reply["kind"] = "reply";
    reply["parent_id"] = postId.toStdString();
    reply["author_id"] = author.toStdString();
    reply["author"] = Json::object();
    reply["author"]["display_name"] = names.value(author, author).toStdString();
    reply["body"] = body.toStdString();
    reply["revision"] = 1;
    reply["state"] = "published";
    reply["created_at"] = nextTime().toStdString();
    replies.push_back(reply);
    // A reply to an unknown post is still stored, and no count changes.
    if (Json* post = find(postId)) post->operator[]("reply_count") = post->value("reply_count", 0) + 1;
    return replies.back();
}

void CircleRoutes::reset()
{
    posts.clear();
    replies.clear();
    received.clear();
    // The remembered operations have to go along with the counters: ids start over at 1, and an
    // old operation would otherwise answer with a new, unrelated item.
    operations_.clear();
    activity.clear();
    nextEvent_ = 0;
    deletes = 0;
    nextId_ = 0;
    minutes_ = 0;
    // The users, names, friends and clock that were set up are left as they are.
    holdComments = false;
    // A test may have put a reply of its own on the feed.
    server_.route("GET", QStringLiteral("/social/circles/feed"), [this](const Request& r) { return feed(r); }, this);
}

Json* CircleRoutes::find(const QString& id)
{
    // Posts are searched first, then replies, and an unknown id gives null. The pointer leads into
    // the stored list, so changes through it last, but it must not be kept across adding or
    // erasing items.
    const std::string key = id.toStdString();
    for (Json& post : posts)
        if (post.value("id", std::string()) == key) return &post;
    for (Json& reply : replies)
        if (reply.value("id", std::string()) == key) return &reply;
    return nullptr;
}

// Expects a post rather than a reply, since a reply has no audience of its own; callers holding
// either go through postOf first.
bool CircleRoutes::sees(const QString& viewer, const Json& post) const
{
    const QString author = QString::fromStdString(post.value("author_id", std::string()));
    if (author == viewer) return true;
    const auto listed = friends.find(author);
    // An author without an entry in friends counts as a friend of everybody. With an entry, this
    // check comes before the audience, so being named in an "include" list does not help someone
    // who is not a friend.
    if (listed != friends.end() && !listed->second.contains(viewer)) return false;
    const std::string visibility = post.value("visibility", std::string("friends"));
    const QStringList ids = idsOf(post, "audience_ids");
    if (visibility == "only_me") return false;
    if (visibility == "include") return ids.contains(viewer);
    if (visibility == "exclude") return !ids.contains(viewer);
    // Reached for "friends" and for any value not handled above. With "exclude" and the ids [bo],
    // bo is turned away while another friend gets true.
    return true;
}

const Json* CircleRoutes::postOf(const Json& item) const
{
    // Anything that is not a reply stands for itself. A reply whose post is gone gives null, which
    // the handlers turn into 404.
    if (item.value("kind", std::string()) != "reply") return &item;
    const std::string parent = item.value("parent_id", std::string());
    for (const Json& post : posts)
        if (post.value("id", std::string()) == parent) return &post;
    return nullptr;
}

bool CircleRoutes::seesMedia(const QString& viewer, const QString& mediaId) const
{
    const std::string id = mediaId.toStdString();
    for (const Json& post : posts) {
        const Json* attachments = jsonMember(post, "attachments");
        if (!attachments || !attachments->is_array()) continue;
        // One visible post carrying the attachment is enough, even if other posts with it are
        // closed to the viewer.
        for (const Json& attachment : *attachments)
            if (attachment.is_object() && attachment.value("id", Json()) == id && sees(viewer, post)) return true;
    }
    return false;
}

void CircleRoutes::refreshPreviews(Json& post, const QString& viewer) const
{
    const std::string id = post.value("id", std::string());
    Json previews = Json::array();
    // Walks back from the newest and stops at three, so the previews are newest first: of r2, r3,
    // r4 and r5 it keeps r5, r4 and r3. Replies that are not published are passed over without
    // using up a place.
    for (auto it = replies.rbegin(); it != replies.rend() && previews.size() < 3; ++it)
        if (it->value("parent_id", std::string()) == id && it->value("state", std::string()) == "published")
            previews.push_back(*it);
    post["comments_preview"] = previews;
    (void)viewer;
}

Json CircleRoutes::shown(const QString& viewer, const Json& post) const
{
    // Works on a copy, because the result depends on who is looking and the stored post must keep
    // its likers.
    Json copy = post;
    // Marks: the like count and whether the viewer's own is on.
    const QStringList likers = idsOf(post, "likers");
    // The ids of those who liked the post stay on the server; the answer carries the count and
    // display names instead.
    copy.erase("likers");
    Json mark = Json::object();
    mark["kind"] = "like";
    mark["count"] = likers.size();
    mark["mine"] = likers.contains(viewer) ? 1 : 0;
    // Without likes the list is empty rather than holding a mark with count 0. With the likers ana
    // and bo, viewer bo gets count 2 and mine 1.
    copy["marks"] = likers.isEmpty() ? Json::array() : Json::array({mark});
    Json likes = Json::array();
    for (const QString& liker : likers) {
        Json entry = Json::object();
        entry["display_name"] = names.value(liker, liker).toStdString();
        likes.push_back(entry);
    }
    copy["likes_preview"] = likes;
    // Replaces whatever previews were stored, so they always follow the current replies.
    refreshPreviews(copy, viewer);
    return copy;
}

Reply CircleRoutes::feed(const Request& request)
{
    const QString who = viewer(request);
    const QString owner = queryValue(request, "owner");
    const QString before = queryValue(request, "before");
    Json page = Json::array();
    bool started = before.isEmpty();
    QString last;
    bool more = false;
    // Posts are stored oldest first, so the walk goes backwards to give the newest first.
    for (auto it = posts.rbegin(); it != posts.rend(); ++it) {
        const QString id = QString::fromStdString(it->value("id", std::string()));
        if (!started) {
            // The post named by the cursor is itself skipped, as it closed the previous page. This
            // comes before the filters, so the cursor still works if that post has since been
            // hidden from the viewer. An id that is not found leaves the page empty.
            started = id == before;
            continue;
        }
        if (!owner.isEmpty() && QString::fromStdString(it->value("author_id", std::string())) != owner) continue;
        if (!sees(who, *it)) continue;
        // The page is declared unfinished only when one more fitting post turns up. With a page
        // size of 2 and p5, p4 and p1 visible, the first page ends with next "p4"; the second
        // holds p1 and next is null.
        if (int(page.size()) == pageSize) {
            more = true;
            break;
        }
        page.push_back(shown(who, *it));
        last = id;
    }
    Json answer = Json::object();
    answer["posts"] = page;
    answer["next"] = more ? Json(last.toStdString()) : Json();
    return circleJsonReply(answer);
}

Reply CircleRoutes::spacePost(const Request& request)
{
    const QStringList segments = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The four parts are social, spaces, the space id and posts.
    if (segments.size() != 4 || segments[3] != u"posts") return refusal(404, "Not Found");
    const QString who = viewer(request);
    const Json body = requestObject(request.body);
    const std::string kind = body.value("kind", std::string());
    // Noted before the check for repeats, so a retry shows up here as a second request even though
    // it writes nothing.
    received[QString::fromStdString(kind == "reply" ? "reply" : "post")].push_back(body);
    const QString operationId = textOf(body, "operation_id");
    // The viewer is part of the key, so two people may use the same operation id without getting
    // each other's post.
    const QString operation = operationId.isEmpty() ? QString() : who + QLatin1Char('|') + operationId;
    if (!operation.isEmpty() && operations_.contains(operation)) {
        // A retry after a lost answer: the write it repeats, or word that it has been deleted since.
        const Json* kept = find(operations_.value(operation));
        if (!kept) return refusal(410, "Post was deleted");
        Json answer = Json::object();
        // This is the item as it stands now, so an edit made since the first attempt is included.
        answer["post"] = *kept;
        return circleJsonReply(answer);
    }
    Json extra = Json::object();
    // Replaces the author's own circle that addPost would fill in. Replies do not use it.
    extra["space_id"] = segments[2].toStdString();
    QString id;
    Json created;
    if (kind == "reply") {
        const QString parent = QString::fromStdString(body.value("parent_id", std::string()));
        Json* post = find(parent);
        if (!post || !sees(who, *post)) return refusal(404, "Not Found");
        Json& reply = addReply(parent, who, QString::fromStdString(body.value("body", std::string())));
        if (body.contains("reply_to_id")) reply["reply_to_id"] = body["reply_to_id"];
        if (holdComments) {
            reply["state"] = "pending";
            Json* held = find(parent);
            // addReply has already counted the reply. The count is taken back because a pending
            // reply is left out of both the previews and the list of replies, and no event is sent
            // for it either.
            held->operator[]("reply_count") = std::max(0, held->value("reply_count", 1) - 1);
        } else {
            tell(*find(parent), who, "reply");
        }
        // Copied only at this point, so the answer includes the reply_to_id and the pending state
        // set above.
        created = reply;
        id = QString::fromStdString(reply.value("id", std::string()));
    } else {
        extra["visibility"] = body.value("visibility", Json("friends"));
        extra["audience_ids"] = body.value("audience_ids", Json::array());
        Json attachments = Json::array();
        // The request names media by id only; attachmentOf turns each into the object that clients
        // receive.
        for (const Json& media : body.value("attachments", Json::array())) attachments.push_back(attachmentOf(media));
        extra["attachments"] = attachments;
        Json& post = addPost(who, QString::fromStdString(body.value("body", std::string())), extra);
        created = post;
        id = QString::fromStdString(post.value("id", std::string()));
    }
    // Remembered only after the write has succeeded, so a refused attempt can be sent again with
    // the same operation id.
    if (!operation.isEmpty()) operations_.insert(operation, id);
    Json answer = Json::object();
    answer["post"] = created;
    return circleJsonReply(answer);
}

Reply CircleRoutes::postGet(const Request& request)
{
    const QStringList segments = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.size() != 3) return refusal(404, "Not Found");
    const QString who = viewer(request);
    Json* post = find(segments[2]);
    if (!post || !sees(who, *post)) return refusal(404, "Not Found");
    const QString before = queryValue(request, "before");
    // Pages run from the newest replies back; each page is oldest first.
    std::vector<Json> mine;
    for (const Json& reply : replies)
        if (reply.value("parent_id", std::string()) == segments[2].toStdString() && reply.value("state", std::string()) == "published")
            mine.push_back(reply);
    // The end is exclusive and starts behind the newest reply; a cursor moves it to that reply,
    // which is thus left out. An unknown cursor leaves it alone and gives the newest page.
    std::size_t end = mine.size();
    if (!before.isEmpty())
        for (std::size_t i = 0; i < mine.size(); ++i)
            if (QString::fromStdString(mine[i].value("id", std::string())) == before) end = i;
    // Compared before subtracting, since an unsigned difference below zero would wrap round. With
    // five replies and a page size of 2 the pages hold the indices 3 to 4, then 1 to 2, then 0.
    const std::size_t start = end > std::size_t(repliesPageSize) ? end - std::size_t(repliesPageSize) : 0;
    Json list = Json::array();
    for (std::size_t i = start; i < end; ++i) list.push_back(mine[i]);
    Json answer = Json::object();
    answer["post"] = shown(who, *post);
    answer["replies"] = list;
    // Names the oldest reply on this page, where the next one stops. It is null once the page
    // reaches the first reply.
    answer["next"] = start > 0 ? Json(mine[start].value("id", std::string())) : Json();
    return circleJsonReply(answer);
}

Reply CircleRoutes::postAction(const Request& request)
{
    const QStringList segments = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.size() != 4) return refusal(404, "Not Found");
    const QString who = viewer(request);
    const QString action = segments[3];
    // May be a post or a reply: both can be edited, liked and reported.
    Json* item = find(segments[2]);
    // Outside the audience a post is not there at all: neither its likes nor its answer are the viewer's.
    const Json* post = item ? postOf(*item) : nullptr;
    if (!item || !post || !sees(who, *post)) return refusal(404, "Not Found");
    const Json body = requestObject(request.body);
    // Noted before the checks of the single actions, so a refused edit is recorded too.
    received[action].push_back(body);
    Json answer = Json::object();
    if (action == u"edit") {
        if (QString::fromStdString(item->value("author_id", std::string())) != who) return refusal(403, "Not yours");
        // The edit must name the revision it was based on. If two edits both name revision 3, the
        // first raises it to 4 and the second gets 409 instead of overwriting the first.
        if (body.value("revision", Json()) != item->value("revision", Json())) return refusal(409, "Revision changed");
        (*item)["body"] = body.value("body", std::string());
        (*item)["revision"] = item->value("revision", 1) + 1;
        (*item)["edited_at"] = nextTime().toStdString();
        answer["post"] = *item;
        return circleJsonReply(answer);
    }
    if (action == u"mark") {
        QStringList likers = idsOf(*item, "likers");
        const bool before = likers.contains(who);
        // The request sets the like to a state rather than toggling it. Removing the viewer first
        // keeps the list free of duplicates when the same like is sent twice.
        likers.removeAll(who);
        if (body.value("enabled", false)) likers << who;
        // Only the change from off to on is told, so repeating a like sends no second event. On a
        // reply, the event goes to the author of the reply.
        if (!before && likers.contains(who)) tell(*item, who, "reaction");
        Json list = Json::array();
        for (const QString& liker : likers) list.push_back(liker.toStdString());
        (*item)["likers"] = list;
        answer["post"] = shown(who, *item);
        return circleJsonReply(answer);
    }
    // A report changes nothing on the item; its only trace is the body kept in received.
    if (action == u"report") return circleJsonReply(Json::object());
    return refusal(404, "Not Found");
}

Reply CircleRoutes::postDelete(const Request& request)
{
    const QStringList segments = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.size() != 3) return refusal(404, "Not Found");
    const std::string id = segments[2].toStdString();
    const QString who = viewer(request);
    const Json* item = find(segments[2]);
    const Json* post = item ? postOf(*item) : nullptr;
    if (!item || !post || !sees(who, *post)) return refusal(404, "Not Found");
    // An item goes by its author's hand, or a comment by the hand of the post's author.
    const auto authorOf = [](const Json& j) { return QString::fromStdString(j.value("author_id", std::string())); };
    // This has to come before the erasing below, after which both pointers may lead to a different
    // entry or to none.
    if (authorOf(*item) != who && authorOf(*post) != who) return refusal(403, "Not yours");
    const auto matches = [&](const Json& entry) { return entry.value("id", std::string()) == id; };
    const std::size_t before = posts.size() + replies.size();
    // Replies of a deleted post stay in the list, but postOf no longer finds a post for them, so
    // actions on them get 404.
    posts.erase(std::remove_if(posts.begin(), posts.end(), matches), posts.end());
    // Runs before the reply is erased, because its parent_id is needed to find the post whose
    // count goes down.
    for (const Json& reply : replies)
        if (matches(reply))
            if (Json* parent = find(QString::fromStdString(reply.value("parent_id", std::string()))))
                (*parent)["reply_count"] = std::max(0, parent->value("reply_count", 1) - 1);
    replies.erase(std::remove_if(replies.begin(), replies.end(), matches), replies.end());
    if (posts.size() + replies.size() == before) return refusal(404, "Not Found");
    ++deletes;
    return circleJsonReply(Json::object());
}

Reply CircleRoutes::visibility(const Request& request)
{
    const QStringList segments = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The five parts are social, circles, posts, the post id and visibility.
    if (segments.size() != 5 || segments[4] != u"visibility") return refusal(404, "Not Found");
    Json* post = find(segments[3]);
    const QString who = viewer(request);
    if (!post || !sees(who, *post)) return refusal(404, "Not Found");
    if (QString::fromStdString(post->value("author_id", std::string())) != who) return refusal(403, "Not yours");
    const Json body = requestObject(request.body);
    // The new audience replaces the old one completely: a field missing from the request goes back
    // to friends or to an empty list. The revision stays the same, so an edit already under way is
    // not refused because of it.
    received[QStringLiteral("visibility")].push_back(body);
    (*post)["visibility"] = body.value("visibility", Json("friends"));
    (*post)["audience_ids"] = body.value("audience_ids", Json::array());
    Json answer = Json::object();
    answer["post"] = *post;
    return circleJsonReply(answer);
}


Json CircleRoutes::attachmentOf(const Json& mediaId) const
{
    const QString id = mediaId.is_string() ? QString::fromStdString(mediaId.get<std::string>()) : QString();
    // Without a media source, or for an id that was never announced there, this is empty and the
    // defaults below describe a JPEG photo.
    const Json announced = media_ ? media_->announced.value(id, Json::object()) : Json::object();
    Json attachment = Json::object();
    attachment["id"] = mediaId;
    attachment["mime"] = announced.value("mime", std::string("image/jpeg"));
    attachment["name"] = announced.value("name", std::string("photo.jpg"));
    const std::string mime = attachment["mime"].get<std::string>();
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // prefix. "video/mp4" gives 1 and "application/pdf" gives 0.
    attachment["has_preview"] = mime.rfind("image/", 0) == 0 || mime.rfind("video/", 0) == 0 ? 1 : 0;
    return attachment;
}

void CircleRoutes::serveActivity()
{
    // The constructor leaves these two routes out, so activity is served only after this call.
    // They have the same owner as the others and are removed with them.
    server_.route("GET", QStringLiteral("/social/activity"), [this](const Request& r) { return activityPage(r); }, this);
    server_.routePrefix("POST", QStringLiteral("/social/activity/"), [this](const Request& r) { return activityRead(r); },
                        this);
}

void CircleRoutes::tell(const Json& post, const QString& actor, const char* kind)
{
    const QString author = QString::fromStdString(post.value("author_id", std::string()));
    // People get no events about their own actions, nor is one kept for an item without an author.
    if (author.isEmpty() || author == actor) return;
    Json event = Json::object();
    event["id"] = QStringLiteral("e%1").arg(++nextEvent_).toStdString();
    event["kind"] = kind;
    event["circle"] = 1;
    event["post_id"] = post.value("id", Json());
    event["space_id"] = post.value("space_id", Json());
    // Matches the "channel" entry under which activityPage counts all unread events.
    event["space_kind"] = "channel";
    event["space_title"] = "";
    event["actor_id"] = actor.toStdString();
    event["actor"] = Json::object();
    event["actor"]["display_name"] = names.value(actor, actor).toStdString();
    // Apart from the posts' clock, so that activity moves no post's time.
    event["created_at"] = clock ? clock->now().toIso().toStdString()
                                : QStringLiteral("2025-03-08T00:%1:00.000000Z").arg(nextEvent_ % 60, 2, 10, QLatin1Char('0')).toStdString();
    // Null marks the event as unread until activityRead puts a time here.
    event["read_at"] = Json();
    activity[author].push_back(event);
}

Reply CircleRoutes::activityPage(const Request& request)
{
    const auto found = activity.find(viewer(request));
    Json events = Json::array();
    int unread = 0;
    if (found != activity.end())
        for (auto it = found->second.rbegin(); it != found->second.rend(); ++it) {
            events.push_back(*it);
            if (it->value("read_at", Json()).is_null()) ++unread;
        }
    Json answer = Json::object();
    answer["events"] = events;
    answer["unread"] = unread;
    answer["unread_by_kind"] = Json::object();
    answer["unread_by_kind"]["channel"] = unread;
    answer["unread_by_kind"]["community"] = 0;
    answer["next"] = Json();
    return circleJsonReply(answer);
}

Reply CircleRoutes::activityRead(const Request& request)
{
    const QStringList segments = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.size() != 4 || segments[3] != u"read") return refusal(404, "Not Found");
    // Recorded whether or not such an event exists; an unknown id gets the same empty answer as a
    // known one.
    received[QStringLiteral("read")].push_back(Json(segments[2].toStdString()));
    const auto found = activity.find(viewer(request));
    // Looks only among the viewer's own events, and an event read before keeps the time of its
    // first reading.
    if (found != activity.end())
        for (Json& event : found->second)
            if (event.value("id", std::string()) == segments[2].toStdString() && event.value("read_at", Json()).is_null())
                event["read_at"] = readTime().toStdString();
    return circleJsonReply(Json::object());
}

} // namespace kavo::server

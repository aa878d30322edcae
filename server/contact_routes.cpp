// The server's contact routes over every user's book.
#include "server/contact_routes.h"

#include "server/route_replies.h"

#include <QUrl>

namespace kavo::server {
namespace {

Reply jsonAnswer(const Json& json) { return Reply::json(dumpJson(json)); }

// Removes the objects whose "id" is the id; true when there was one.
bool removeById(Json& list, const QString& id, Json* removed = nullptr)
{
    // Rebuilds the list without the first match; a later entry with the same id stays. When
    // nothing matches, the removed output is left untouched, so a caller can fill it with a
    // fallback beforehand.
    Json kept = Json::array();
    bool found = false;
    for (const Json& item : list) {
        if (textOf(item, "id") == id && !found) {
            found = true;
            if (removed) *removed = item;
            continue;
        }
        kept.push_back(item);
    }
    list = std::move(kept);
    return found;
}

bool holdsId(const Json& list, const QString& id)
{
    for (const Json& item : list)
        if (textOf(item, "id") == id) return true;
    return false;
}

} // namespace

// Registers the handlers. They capture this object, so it has to stay alive at the same address
// for as long as the server may call them.
ContactRoutes::ContactRoutes(RouteTable& server)
{
    server.route("GET", QStringLiteral("/contacts"), [this](const Request& r) {
        const QString userId = userOf(r);
        const Book& own = book(userId);
        // Contacts are brought up to date on each read, whereas requests and blocks go out as
        // stored. The showcase updates come from the callback when one is set, else from the
        // user's book.
        return jsonAnswer(Json{{"contacts", current(own.contacts)},
                               {"showcase_updates", showcaseUpdates_ ? showcaseUpdates_(userId) : own.showcaseUpdates}});
    });
    server.route("GET", QStringLiteral("/contacts/requests"), [this](const Request& r) {
        return jsonAnswer(Json{{"requests", book(userOf(r)).requests}});
    });
    server.route("GET", QStringLiteral("/blocks"), [this](const Request& r) {
        return jsonAnswer(Json{{"blocked", book(userOf(r)).blocked}});
    });
    server.route("POST", QStringLiteral("/contacts/request"), [this](const Request& r) { return requestContact(r); });
    server.route("POST", QStringLiteral("/contacts/accept"), [this](const Request& r) { return answerRequest(r, true); });
    server.route("POST", QStringLiteral("/contacts/reject"), [this](const Request& r) { return answerRequest(r, false); });
    server.route("POST", QStringLiteral("/contacts/preview"), [this](const Request& r) { return preview(r); });
    server.route("POST", QStringLiteral("/reports"), Reply::json("{}"));
    server.routePrefix("POST", QStringLiteral("/blocks/"), [this](const Request& r) { return block(r); });
    server.route("GET", QStringLiteral("/showcase/public-card"), [this](const Request& r) {
        return jsonAnswer(Json{{"enabled", book(userOf(r)).publicCard}});
    });
    server.route("POST", QStringLiteral("/showcase/public-card"), [this](const Request& r) {
        const Json body = parseJson(r.body);
        const Json* enabled = jsonMember(body, "enabled");
        Book& own = book(userOf(r));
        // Only a JSON true switches the card on; a missing member, a string "true" or a number
        // switches it off.
        own.publicCard = enabled && enabled->is_boolean() && enabled->get<bool>();
        return jsonAnswer(Json{{"enabled", own.publicCard}});
    });
}

void ContactRoutes::addUser(const QByteArray& token, const QString& userId, const QString& username, const QString& publicKey)
{
    // Ties the token to the user and then registers the account. An account added through
    // addAccount alone can be found and befriended but has no token to send requests with.
    sessions_[token] = userId;
    addAccount(userId, username, publicKey);
}

void ContactRoutes::addAccount(const QString& userId, const QString& username, const QString& publicKey)
{
    Account& account = accounts_[userId];
    account.username = username;
    // An empty key keeps the one set earlier, so an account can be renamed without losing its key.
    if (!publicKey.isEmpty()) account.publicKey = publicKey;
    // The index operator creates an empty book for a new user and leaves an existing one as it is.
    books_[userId];
}

// An unknown token gives an empty id.
QString ContactRoutes::userOf(const Request& request) const { return sessions_.value(request.bearer()); }

// Builds a contact entry. An empty username falls back to the id, and an empty key is left out
// instead of being written as an empty string.
Json ContactRoutes::contact(const QString& id, const QString& publicKey, const QString& username)
{
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["username"] = (username.isEmpty() ? id : username).toStdString();
    if (!publicKey.isEmpty()) json["public_key"] = publicKey.toStdString();
    return json;
}

Json ContactRoutes::request(const QString& id, const QString& username)
{
    return Json{{"id", id.toStdString()}, {"username", username.toStdString()}};
}

// Describes a user from the account when there is one. Otherwise the entry has no key and carries
// the fallback name, or the id when that is empty too.
Json ContactRoutes::contactOf(const QString& userId, const QString& fallbackName) const
{
    const auto found = accounts_.find(userId);
    if (found == accounts_.end()) return contact(userId, {}, fallbackName);
    return contact(userId, found->publicKey, found->username);
}

// Returns a refreshed copy and leaves the stored list alone. Later sources win: the stored entry,
// then the account's name and key, then the members the profile callback gives.
Json ContactRoutes::current(const Json& listed) const
{
    Json out = Json::array();
    for (const Json& item : listed) {
        const auto found = accounts_.find(textOf(item, "id"));
        Json entry = item;
        if (found != accounts_.end()) {
            entry["username"] = found->username.toStdString();
            if (!found->publicKey.isEmpty()) entry["public_key"] = found->publicKey.toStdString();
        }
        // Kept in a local because items() only refers to the object; a temporary in the loop
        // header could be gone while the loop runs.
        const Json described = profile_ ? profile_(textOf(item, "id")) : Json::object();
        // A null from the profile does not erase a value: with a stored "username" of "u2" and a
        // described null, "u2" stays.
        for (const auto& [member, value] : described.items())
            if (!value.is_null()) entry[member] = value;
        out.push_back(std::move(entry));
    }
    return out;
}

// Searches all accounts without regard to case and returns the first match, or an empty id when
// there is none.
QString ContactRoutes::userNamed(const QString& username) const
{
    for (auto it = accounts_.begin(); it != accounts_.end(); ++it)
        if (it->username.compare(username, Qt::CaseInsensitive) == 0) return it.key();
    return QString();
}

// Makes two users contacts of each other by running the same steps on both books. Pending requests
// between them are dropped in both directions, so crossed requests leave nothing behind, and a
// contact already listed is not added twice.
void ContactRoutes::befriend(const QString& one, const QString& other)
{
    if (one == other) return;
    for (const auto& [self, peer] : {std::pair(one, other), std::pair(other, one)}) {
        Book& own = book(self);
        removeById(own.requests, peer);
        if (!holdsId(own.contacts, peer)) own.contacts.push_back(contactOf(peer));
    }
}

Reply ContactRoutes::requestContact(const Request& request)
{
    const QString user = userOf(request);
    const Json body = parseJson(request.body);
    QString target = textOf(body, "target_id");
    // The id wins over the name, which is looked up only when no id was sent.
    if (target.isEmpty()) target = userNamed(textOf(body, "username").trimmed());
    // A server that knows no accounts (its sessions checked in front of it) takes the request as sent.
    if (accounts_.isEmpty()) return jsonAnswer(Json::object());
    if (target.isEmpty() || !accounts_.contains(target)) return refusal(404, "User not found");
    if (target == user) return refusal(400, "Cannot add yourself");
    // Someone the target has blocked gets the same empty answer as after a delivered request, and
    // nothing is stored. This comes before the check for a crossed request, so that path cannot
    // befriend the two past the target's block.
    if (holdsId(book(target).blocked, user)) return jsonAnswer(Json::object());
    if (holdsId(book(user).requests, target)) {
        // They asked first: both sides wanted it.
        befriend(user, target);
        return jsonAnswer(Json::object());
    }
    Book& theirs = book(target);
    // Repeating a request, or asking someone who already lists the user as a contact, adds
    // nothing. The entry's builder is called with its class name because the parameter named
    // request hides it.
    if (!holdsId(theirs.contacts, user) && !holdsId(theirs.requests, user))
        theirs.requests.push_back(ContactRoutes::request(user, accounts_.value(user).username));
    return jsonAnswer(Json::object());
}

Reply ContactRoutes::answerRequest(const Request& request, bool accept)
{
    const QString user = userOf(request);
    // A request is stored under the id of the user who sent it, so "request_id" is that user's id.
    const QString id = textOf(parseJson(request.body), "request_id");
    Book& own = book(user);
    Json invite;
    // The request leaves the book whether it is accepted or rejected. Answering one that is not
    // there, for instance a second time, changes nothing and still succeeds.
    if (!removeById(own.requests, id, &invite)) return jsonAnswer(Json::object());
    if (!accept) return jsonAnswer(Json::object());
    // With both accounts known, both books get the contact. Otherwise only the answering user's
    // book does, with the name taken from the removed request.
    if (accounts_.contains(id) && accounts_.contains(user)) befriend(user, id);
    else if (!holdsId(own.contacts, id)) own.contacts.push_back(contact(id, {}, textOf(invite, "username")));
    return jsonAnswer(Json::object());
}

// Tells whether a block stands in either direction. A user without a book has blocked nobody, and
// the lookup by find creates no book for them.
bool ContactRoutes::eitherBlocked(const QString& one, const QString& other) const
{
    const auto blocks = [this](const QString& owner, const QString& id) {
        const auto found = books_.find(owner);
        return found != books_.end() && holdsId(found->second.blocked, id);
    };
    return blocks(one, other) || blocks(other, one);
}

Reply ContactRoutes::block(const Request& request)
{
    // "/blocks/{id}" or "/blocks/{id}/restore".
    const QStringList parts = request.path.mid(QStringLiteral("/blocks/").size()).split(u'/');
    // Decoding follows the split, so an encoded slash (%2F) stays part of the id.
    // "/blocks/u2/restore" gives "u2" and "restore"; a third part or another second word is
    // refused.
    const QString id = QUrl::fromPercentEncoding(parts.value(0).toUtf8());
    if (id.isEmpty() || parts.size() > 2 || (parts.size() == 2 && parts[1] != u"restore")) return refusal(404, "Not Found");
    Book& own = book(userOf(request));
    if (parts.size() == 1) {
        // The entry starts as the account's description and is overwritten by the stored contact
        // if there was one, so a later restore brings back that same entry. Blocking again keeps
        // the first blocked entry. Only the caller's own book changes.
        Json blocked = contactOf(id);
        removeById(own.contacts, id, &blocked);
        if (!holdsId(own.blocked, id)) own.blocked.push_back(blocked);
        removeById(own.requests, id);
        return jsonAnswer(Json::object());
    }
    Json restored;
    if (!removeById(own.blocked, id, &restored)) return refusal(404, "Not blocked");
    // Someone listed as a contact again in the meantime keeps that newer entry, and the restored
    // one is dropped.
    if (!holdsId(own.contacts, id)) own.contacts.push_back(restored);
    return jsonAnswer(Json{{"outcome", "restored"}});
}

Reply ContactRoutes::preview(const Request& request)
{
    const Json body = parseJson(request.body);
    QString target = textOf(body, "target_id");
    if (target.isEmpty()) target = userNamed(textOf(body, "username").trimmed());
    if (target.isEmpty() || !accounts_.contains(target)) return refusal(404, "User not found");
    // The account under "profile", with the cover and the thumbnails of its showcase when one is served.
    Json profile = contactOf(target);
    Json items = Json::array();
    // Without the callback the answer holds the account and an empty item list. Showcase members
    // of an unexpected type are passed over, so "cover_image" appears only as a string and "items"
    // is always an array.
    if (previewShowcase_) {
        const Json showcase = previewShowcase_(target);
        if (const Json* cover = jsonMember(showcase, "profile"); cover && cover->is_object())
            if (const Json* image = jsonMember(*cover, "cover_image"); image && image->is_string()) profile["cover_image"] = *image;
        if (const Json* listed = jsonMember(showcase, "items"); listed && listed->is_array()) items = *listed;
    }
    return jsonAnswer(Json{{"profile", std::move(profile)}, {"items", std::move(items)}});
}

} // namespace kavo::server

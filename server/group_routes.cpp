// The server's group routes.
#include "server/group_routes.h"

#include "base/clock.h"
#include "server/inbox_routes.h"
#include "server/request_reader.h"
#include "server/route_replies.h"

#include <QUrl>

#include <algorithm>

namespace kavo::server {
// The handlers capture this, so the object must stay in place while the table can call them. The
// inbox may be null, which is why each use of it is guarded.
GroupRoutes::GroupRoutes(RouteTable& server, InboxRoutes* inbox) : inbox_(inbox)
{
    server.route("GET", QStringLiteral("/groups"), [this](const Request& r) { return list(r); });
    server.route("POST", QStringLiteral("/groups"), [this](const Request& r) { return create(r); });
    server.routePrefix("POST", QStringLiteral("/groups/"), [this](const Request& r) { return groupRoute(r); });
}

// An empty key or name leaves the stored one as it was, so a second token can be added for a user
// without wiping either. A new key reaches only memberships made afterwards, because joining
// copies it into the member; rotateKey changes those that already exist.
void GroupRoutes::addUser(const QByteArray& token, const QString& userId, const QString& publicKey, const QString& name)
{
    users_.insert(token, userId);
    if (!publicKey.isEmpty()) keys_[userId] = publicKey;
    if (!name.isEmpty()) names_[userId] = name;
    if (inbox_) inbox_->addToken(token);
}

// Works in both directions of time: the set makes joining mark memberships still to come, and the
// loop marks those already stored.
void GroupRoutes::supportGroupMedia(const QString& userId)
{
    groupMedia_.insert(userId);
    for (auto& [id, group] : groups_)
        for (Member& member : group.members)
            if (member.id == userId) member.mediaGeneration = member.sessionGeneration;
}

// Builds a member from what is known of the user at this moment. The key is a copy and stays empty
// for a user without one; fields not set here keep the defaults of Member.
GroupRoutes::Member GroupRoutes::joining(const QString& userId, const QString& status) const
{
    Member member{userId, status};
    member.publicKey = keys_.value(userId);
    if (groupMedia_.contains(userId)) member.mediaGeneration = member.sessionGeneration;
    return member;
}

// Replaces the key in this one group. From then on send refuses envelopes made for the old key,
// although the revision is unchanged. An unknown group makes at() throw std::out_of_range, while
// an unknown member changes nothing.
void GroupRoutes::rotateKey(const QString& groupId, const QString& memberId, const QString& key)
{
    for (Member& member : groups_.at(groupId).members)
        if (member.id == memberId) member.publicKey = key;
}

std::vector<Json> GroupRoutes::deliveriesFor(const QString& receiver) const
{
    std::vector<Json> out;
    for (const Delivery& delivery : deliveries_)
        if (delivery.receiver == receiver) out.push_back(delivery.body);
    return out;
}

// Drops the seven characters of "Bearer " when they are there and otherwise takes the whole header
// as the token. An unknown token gives an empty text, which the routes answer with 401.
QString GroupRoutes::userOf(const Request& request) const
{
    QByteArray token = request.header("Authorization");
    if (token.startsWith("Bearer ")) token = token.mid(7);
    return users_.value(token);
}

Json GroupRoutes::view(const Group& group, const QString& userId) const
{
    Json json = Json::object();
    json["id"] = group.id.toStdString();
    json["title"] = group.title.toStdString();
    json["owner_id"] = group.ownerId.toStdString();
    QString status;
    for (const Member& member : group.members)
        if (member.id == userId) status = member.status;
    // The status is that of the asking user, not of the group, so two members can see "active" and
    // "invited" for the same group. Archiving hides this difference and shows "archived" to both.
    json["status"] = group.archived ? "archived" : status.toStdString();
    json["revision"] = group.revision;
    Json members = Json::array();
    for (const Member& member : group.members) {
        Json object = Json::object();
        object["id"] = member.id.toStdString();
        object["status"] = member.status.toStdString();
        // A member without a key is listed with null rather than an empty text.
        object["public_key"] = member.publicKey.isEmpty() ? Json() : Json(member.publicKey.toStdString());
        object["reachable"] = member.reachable;
        // A member is named by their account, never by an id made to look like a name.
        const QString name = names_.value(member.id);
        // The member's own display name comes first, then the account name, then the id in
        // capitals. With neither name, "u7" is displayed as "U7", while the username below keeps
        // "u7".
        object["display_name"] = member.displayName.value_or(name.isEmpty() ? member.id.toUpper() : name).toStdString();
        object["username"] = (name.isEmpty() ? member.id : name).toStdString();
        if (profile_) {
            // As the contacts list them: a member who set no picture is listed without one.
            const Json described = profile_(member.id);
            for (const char* key : {"avatar_preset", "avatar_image"})
                if (described.contains(key) && !described[key].is_null()) object[key] = described[key];
        } else {
            object["avatar_preset"] = 1;
        }
        // Left out altogether when null, so the presence of the field itself says that the client
        // takes group media.
        if (!member.mediaGeneration.is_null()) object["group_media_generation"] = member.mediaGeneration;
        object["session_generation"] = member.sessionGeneration;
        members.push_back(std::move(object));
    }
    json["members"] = std::move(members);
    if (!group.orderId.is_null()) json["order_id"] = group.orderId;
    return json;
}

Reply GroupRoutes::list(const Request& request)
{
    const QString user = userOf(request);
    if (user.isEmpty()) return refusal(401, "Invalid token");
    Json groups = Json::array();
    // Any status counts as listed, so an invited user finds the group here before accepting it.
    // The map keeps the groups in order of id, not of creation.
    for (const auto& [id, group] : groups_)
        if (std::any_of(group.members.begin(), group.members.end(), [&](const Member& m) { return m.id == user; }))
            groups.push_back(view(group, user));
    Json body = Json::object();
    body["groups"] = std::move(groups);
    return Reply::json(dumpJson(body));
}

Reply GroupRoutes::create(const Request& request)
{
    const QString user = userOf(request);
    if (user.isEmpty()) return refusal(401, "Invalid token");
    const Json body = requestObject(request.body);
    // Recorded before the checks, so created() also holds the bodies of creates that are refused
    // below.
    created_.push_back(body);
    Group group;
    group.id = textOf(body, "id");
    group.title = textOf(body, "title");
    if (group.id.isEmpty()) return refusal(422, "id required");
    // A taken id stays its owner's: creating under it again would hand the group to the caller.
    if (groups_.contains(group.id)) return refusal(409, "Group id is taken");
    group.ownerId = user;
    group.members.push_back(joining(user, QStringLiteral("active")));
    // addGroup gets a copy, because group.id is still needed in the next line to find the stored
    // group; moving the group in would leave that id unspecified.
    addGroup(group);
    return Reply::json(dumpJson(view(groups_.at(group.id), user)));
}

bool GroupRoutes::isMember(const QString& groupId, const QString& userId) const
{
    const auto found = groups_.find(groupId);
    if (found == groups_.end()) return false;
    const std::vector<Member>& members = found->second.members;
    return std::any_of(members.begin(), members.end(),
                       [&](const Member& m) { return m.id == userId && m.status == QLatin1String("active"); });
}

// Runs one action on one group. The checks go from general to particular: known user, path,
// existing group, listed member, then the limits of the single action. The changes at the end rely
// on all of them having passed.
Reply GroupRoutes::groupRoute(const Request& request)
{
    const QString user = userOf(request);
    if (user.isEmpty()) return refusal(401, "Invalid token");
    // The leading slash gives an empty first part: "/groups/g1/send" splits into "", "groups",
    // "g1" and "send". The id is decoded only after the split, so an encoded slash inside it does
    // not add a part.
    const QStringList parts = request.path.split(u'/');
    if (parts.size() != 4) return refusal(404, "Not found");
    const QString id = QUrl::fromPercentEncoding(parts[2].toUtf8());
    const QString action = parts[3];
    // Noted as action and id, such as "invite g1", before the group is looked up, so refused
    // actions appear in actions() too.
    actions_ << action + u' ' + id;
    if (!groups_.contains(id)) return refusal(404, "Group not found");
    Group& group = groups_.at(id);
    const Json body = requestObject(request.body);
    const auto self = std::find_if(group.members.begin(), group.members.end(), [&](const Member& m) { return m.id == user; });
    // Someone the group does not list (never invited, removed, or gone) acts on nothing in it.
    if (self == group.members.end()) return refusal(403, "Not a member of this group");
    const bool active = self->status == QLatin1String("active");
    if (action == QLatin1String("send")) {
        if (!active) return refusal(403, "Not a member of this group");
        return send(group, user, body);
    }
    if (group.archived) return refusal(403, "Archived group is read-only");
    if (action == QLatin1String("recall")) return recall(group, user, body);
    const bool membership = action == QLatin1String("invite") || action == QLatin1String("remove")
                            || action == QLatin1String("leave") || action == QLatin1String("close");
    // Groups whose id begins with "order-" refuse these four actions even to their owner; renaming
    // is not among them.
    if (membership && group.id.startsWith(QLatin1String("order-"))) return refusal(403, "Order support membership is fixed");
    const bool owners = action == QLatin1String("invite") || action == QLatin1String("remove")
                        || action == QLatin1String("rename") || action == QLatin1String("close");
    if (owners && group.ownerId != user) return refusal(403, "Only the owner can do that");
    if (action == QLatin1String("accept")) {
        // A repeated accept leaves the revision alone, so it does not turn away sends already
        // prepared for the current one.
        if (active) return Reply::json("{}");
        self->status = QStringLiteral("active");
        // The revision stands for the member list. Raising it makes send refuse messages prepared
        // for the earlier list, whose envelopes may no longer fit the members; rename and close
        // leave the list as it is and do not raise it.
        ++group.revision;
    } else if (action == QLatin1String("reject") || action == QLatin1String("leave")) {
        // The erase invalidates self, so nothing after this line may use it.
        group.members.erase(self);
        ++group.revision;
    } else if (action == QLatin1String("invite")) {
        const QString invited = textOf(body, "user_id");
        if (invited.isEmpty()) return refusal(422, "user_id required");
        const bool listed = std::any_of(group.members.begin(), group.members.end(), [&](const Member& m) { return m.id == invited; });
        // Inviting someone already listed, whether active or still invited, succeeds without a
        // second entry or a new revision.
        if (!listed) {
            group.members.push_back(joining(invited, QStringLiteral("invited")));
            ++group.revision;
        }
    } else if (action == QLatin1String("remove")) {
        const QString removed = textOf(body, "user_id");
        // Checked before the erase, since an unlisted owner would fail the membership check above
        // and nobody else passes the owner check.
        if (removed == group.ownerId) return refusal(403, "The owner cannot be removed");
        std::erase_if(group.members, [&](const Member& m) { return m.id == removed; });
        ++group.revision;
    } else if (action == QLatin1String("rename")) {
        const QString title = textOf(body, "title").trimmed();
        // The title is trimmed first, so one of blanks alone is refused as empty. size() counts
        // UTF-16 units: 80 pass, 81 do not, and a character outside the basic plane takes two.
        if (title.isEmpty() || title.size() > 80) return refusal(422, "title must be 1 to 80 characters");
        group.title = title;
    } else if (action == QLatin1String("close")) {
        group.archived = true;
    } else if (action != QLatin1String("clear")) {
        // "clear" is accepted without changing anything here and gets the plain answer below;
        // other unknown names end in this refusal.
        return refusal(404, "Unknown action");
    }
    return Reply::json("{}");
}

// Checks everything before filing anything. A refused send therefore leaves no delivery, no queue
// entry and no stored answer, and the same message id can be sent again once the cause is gone.
Reply GroupRoutes::send(Group& group, const QString& sender, const Json& body)
{
    const QString messageId = textOf(body, "message_id");
    if (messageId.isEmpty()) return refusal(422, "message_id required");
    // A repeated send (its answer was lost) is answered as the first; only its sender's repeat is.
    const QString sentKey = group.id + u'|' + sender + u'|' + messageId;
    // This comes before the revision check on purpose: if the group changed after the first send,
    // its repeat still gets the stored answer instead of a 409, and nothing is delivered twice.
    if (const auto seen = sent_.find(sentKey); seen != sent_.end()) return Reply::json(dumpJson(seen->second));
    const std::optional<std::int64_t> revision = jsonInt64(body.value("revision", Json()));
    // An unreadable revision is refused like a stale one: with the group at 3, a send prepared for
    // 2 gets 409.
    if (!revision || *revision != group.revision) return refusal(409, "Group revision changed");
    const Json* envelopes = jsonMember(body, "envelopes");
    if (!envelopes || !envelopes->is_array()) return refusal(400, "Envelopes required");
    for (const Json& envelope : *envelopes) {
        const QString receiver = textOf(envelope, "receiver_id");
        const auto member = std::find_if(group.members.begin(), group.members.end(), [&](const Member& m) {
            return m.id == receiver && m.status == QLatin1String("active");
        });
        // Each receiver must be active and the envelope made for the key the group lists now. One
        // envelope that fails refuses the whole send, so no part of the group gets a message the
        // rest misses.
        if (member == group.members.end() || member->publicKey != textOf(envelope, "receiver_public_key"))
            return refusal(409, "Recipient key is not current");
    }
    ++sequence_;
    // Without a clock the seconds come from the count of accepted sends, padded to two digits: the
    // first gives 01, the ninth 09, and the sixtieth starts again at 00.
    const QString sentAt = clock ? clock->now().toIso()
                                 : QStringLiteral("2026-01-01T00:00:%1.000000Z").arg(sequence_ % 60, 2, 10, QChar(u'0'));
    QString senderKey;
    for (const Member& member : group.members)
        if (member.id == sender) senderKey = member.publicKey;
    for (const Json& envelope : *envelopes) {
        const QString receiver = textOf(envelope, "receiver_id");
        Json delivery = Json::object();
        // Each copy has its own id, such as "m1:u2" for message "m1" to "u2"; the shared
        // group_message_id is what recall finds the copies by.
        delivery["id"] = QString(messageId + u':' + receiver).toStdString();
        delivery["group_id"] = group.id.toStdString();
        delivery["group_message_id"] = messageId.toStdString();
        delivery["group_revision"] = group.revision;
        delivery["sender_id"] = sender.toStdString();
        delivery["sender_public_key"] = senderKey.toStdString();
        delivery["receiver_id"] = receiver.toStdString();
        delivery["message_type"] = body.value("message_type", Json("text"));
        delivery["media_id"] = body.value("media_id", Json());
        delivery["burn_after_read"] = body.value("burn_after_read", Json(false));
        delivery["sent_at"] = sentAt.toStdString();
        delivery["ciphertext"] = envelope.value("ciphertext", Json(""));
        // The queues go by token, so the receiver is looked up in reverse; key() gives the first
        // token in map order that belongs to the user. A receiver without a token gets no queue
        // entry, but the delivery is still kept below.
        if (inbox_ && users_.key(receiver, QByteArray()) != QByteArray())
            inbox_->queueFor(users_.key(receiver), delivery);
        // The body is moved away here, so this has to follow the queueing.
        deliveries_.push_back({receiver, std::move(delivery)});
    }
    Json answer = Json::object();
    answer["message_id"] = messageId.toStdString();
    answer["sent_at"] = sentAt.toStdString();
    answer["recalled"] = false;
    // Stored only after all deliveries are filed, so a stored answer means that the send went
    // through.
    sent_[sentKey] = answer;
    return Reply::json(dumpJson(answer));
}

// Withdraws a message by queueing a further item for each receiver. The filed deliveries stay as
// they are, so deliveriesFor still returns them with their ciphertext.
Reply GroupRoutes::recall(const Group& group, const QString& sender, const Json& body)
{
    const QString messageId = textOf(body, "message_id");
    // These pointers lead into deliveries_ and hold only because nothing is added to it before the
    // function returns.
    std::vector<const Delivery*> copies;
    for (const Delivery& delivery : deliveries_)
        if (textOf(delivery.body, "group_message_id") == messageId && textOf(delivery.body, "group_id") == group.id)
            copies.push_back(&delivery);
    // A missing message id ends here too, as send files no delivery with an empty one.
    if (copies.empty()) return refusal(404, "Message not found");
    // Only the sender withdraws a message.
    if (textOf(copies.front()->body, "sender_id") != sender) return refusal(403, "Only the sender can recall");
    recalled_ << messageId;
    const QString recalledAt = clock ? clock->now().toIso() : QStringLiteral("2026-01-01T00:01:00.000000Z");
    for (const Delivery* copy : copies) {
        Json item = Json::object();
        // The item reuses the id of the copy it withdraws, so the two can be matched, and carries
        // an empty ciphertext.
        item["id"] = copy->body.value("id", Json(""));
        item["group_id"] = group.id.toStdString();
        item["group_message_id"] = messageId.toStdString();
        item["sender_id"] = sender.toStdString();
        item["receiver_id"] = copy->receiver.toStdString();
        item["recalled_at"] = recalledAt.toStdString();
        item["ciphertext"] = "";
        if (inbox_ && users_.key(copy->receiver, QByteArray()) != QByteArray()) inbox_->queueFor(users_.key(copy->receiver), item);
    }
    Json answer = Json::object();
    answer["message_id"] = messageId.toStdString();
    answer["recalled"] = true;
    return Reply::json(dumpJson(answer));
}

} // namespace kavo::server

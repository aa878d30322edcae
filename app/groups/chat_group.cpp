// The group value and its JSON forms.
#include "groups/chat_group.h"

#include "base/errors.h"
#include "base/json.h"
#include "model/chat_message.h"

namespace kavo {

namespace {

// Converts groups between the server's JSON and a value type, and answers questions about groups
// and their members. Reading is strict about the group itself, where a bad field throws, but
// lenient about its members: they need only be objects, and their fields are looked up when asked
// for. The members are kept as whole JSON values, so fields this code never reads survive being
// written out and read again. The filters at the end decide from the status, the order marks and
// the unread count.
const QString kOrderPrefix = QStringLiteral("order-");

QString requiredText(const Json& json, const char* key)
{
    const Json* value = jsonMember(json, key);
    // Only the type is checked, so an empty text passes as a valid id, title, owner or status.
    if (!value || !value->is_string()) throw FormatError(std::string("Group \"") + key + "\" must be a text");
    return *jsonString(*value);
}

QString textMember(const Json& member, const char* key)
{
    const Json* value = jsonMember(member, key);
    return value ? jsonString(*value).value_or(QString()) : QString();
}

} // namespace

QString groupPeerId(const QString& groupId)
{
    return QStringLiteral("group:") + groupId;
}

bool ChatGroup::membershipLocked() const
{
    // The test is on the bare id; the conversation id starts with "group:" and would never match.
    return id.startsWith(kOrderPrefix);
}

bool ChatGroup::retiredOrderSupport() const
{
    // Either sign is enough, and an empty order id counts as none. A group "g1" with order id "55"
    // is therefore retired while its membership stays unlocked.
    return (orderId && !orderId->isEmpty()) || membershipLocked();
}

ChatGroup ChatGroup::fromJson(const Json& json)
{
    if (!json.is_object()) throw FormatError("Group must be an object");
    ChatGroup group;
    group.id = requiredText(json, "id");
    group.title = requiredText(json, "title");
    group.ownerId = requiredText(json, "owner_id");
    group.status = requiredText(json, "status");
    const Json* revision = jsonMember(json, "revision");
    if (!revision || !revision->is_number_integer()) throw FormatError("Group \"revision\" must be an integer");
    // Being an integer is not enough: 9223372036854775808 passes the check above as an unsigned
    // number but does not fit the signed 64-bit revision. A value such as 3.0 is already refused
    // there, as it is stored as a float.
    const std::optional<std::int64_t> value = jsonInt64(*revision);
    if (!value) throw FormatError("Group \"revision\" is out of range");
    group.revision = *value;
    const Json* members = jsonMember(json, "members");
    if (!members || !members->is_array()) throw FormatError("Group \"members\" must be a list");
    for (const Json& member : *members) {
        if (!member.is_object()) throw FormatError("Group member must be an object");
        group.members.push_back(immutableJsonValue(member));
    }
    // Unlike the fields above, this one is optional, and a value that is not a text leaves it
    // unset instead of failing the group.
    if (const Json* order = jsonMember(json, "order_id")) group.orderId = jsonString(*order);
    return group;
}

Json ChatGroup::toJson() const
{
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["title"] = title.toStdString();
    json["owner_id"] = ownerId.toStdString();
    json["revision"] = revision;
    json["status"] = status.toStdString();
    Json list = Json::array();
    for (const FrozenJson& member : members) list.push_back(*member);
    json["members"] = std::move(list);
    // Written only when set, so a group that came without an order id does not gain one in the
    // cache.
    if (orderId) json["order_id"] = orderId->toStdString();
    return json;
}

QString memberId(const Json& member)
{
    return textMember(member, "id");
}

QString memberStatus(const Json& member)
{
    return textMember(member, "status");
}

QString memberPublicKey(const Json& member)
{
    return textMember(member, "public_key");
}

bool memberReachable(const Json& member)
{
    const Json* value = jsonMember(member, "reachable");
    return value && jsonBool(*value);
}

bool memberSupportsGroupMedia(const Json& member)
{
    const Json* media = jsonMember(member, "group_media_generation");
    // A null must be turned away before the comparison, or a member with null for both generations
    // could pass as supporting media.
    if (!media || media->is_null()) return false;
    const Json* session = jsonMember(member, "session_generation");
    return session && sameJsonValue(*media, *session);
}

QString groupPinKey(const QString& groupId, const QString& memberId)
{
    return groupId + u':' + memberId;
}

QList<ChatGroup> parseGroupList(const Json& list)
{
    if (!list.is_array()) throw FormatError("Groups must be a list");
    QList<ChatGroup> groups;
    for (const Json& item : list) groups.push_back(ChatGroup::fromJson(item));
    return groups;
}

QList<ChatGroup> reconcileGroupHistory(const QList<ChatGroup>& groups)
{
    QList<ChatGroup> kept;
    for (const ChatGroup& group : groups)
        if (group.active() || group.invited()) kept.push_back(group);
    return kept;
}

bool groupListed(const ChatGroup& group, int unreadCount)
{
    // A retired group stays listed while something in it is unread: it shows with a count of 1 and
    // disappears at 0.
    return !(group.retiredOrderSupport() && unreadCount < 1);
}

bool groupOfferedAsTarget(const ChatGroup& group)
{
    // Unread messages make no difference here, so a retired group can be listed and still not be
    // offered as a target.
    return !group.retiredOrderSupport();
}

Json groupListJson(const QList<ChatGroup>& groups)
{
    Json list = Json::array();
    for (const ChatGroup& group : groups) list.push_back(group.toJson());
    return list;
}

} // namespace kavo

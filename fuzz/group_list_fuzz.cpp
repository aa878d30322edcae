// Fuzzes the group readers of server and cache bytes: the first byte chooses the group list, one group or
// the stored group cache, the rest is its JSON. A group that reads writes JSON that reads back to the same
// JSON, its members read without failing, and the list's filters keep a subset in order. The cache gives no
// archived group, and what it gives stored again reads the same.
#include "base/json.h"
#include "fuzz/fuzz_harness.h"
#include "groups/chat_group.h"
#include "groups/group_cache.h"

namespace {

using namespace kavo;

void readGroup(const ChatGroup& group)
{
    const Json written = group.toJson();
    fuzz::check(ChatGroup::fromJson(written).toJson() == written, "a group round trip");
    for (const FrozenJson& member : group.members) {
        (void)memberId(*member);
        (void)memberStatus(*member);
        (void)memberPublicKey(*member);
        (void)memberReachable(*member);
        (void)memberSupportsGroupMedia(*member);
        (void)groupPinKey(group.id, memberId(*member));
    }
    (void)group.peerId();
    (void)group.membershipLocked();
    (void)group.retiredOrderSupport();
    (void)groupListed(group, 0);
    (void)groupOfferedAsTarget(group);
}

void readList(const Json& list)
{
    const QList<ChatGroup> groups = parseGroupList(list);
    for (const ChatGroup& group : groups) readGroup(group);
    const QList<ChatGroup> kept = reconcileGroupHistory(groups);
    fuzz::check(kept.size() <= groups.size(), "history kept more groups than it had");
    const Json written = groupListJson(groups);
    fuzz::check(groupListJson(parseGroupList(written)) == written, "a group list round trip");
}

void readCache(const Json& decoded)
{
    const GroupCacheReading reading = readGroupCache(groupCacheObject(decoded));
    Json keys = Json::object();
    for (const auto& [key, pin] : reading.keyPins) keys[key.toStdString()] = pin.toStdString();
    for (const ChatGroup& group : reading.groups) {
        fuzz::check(!group.archived(), "the cache gave an archived group");
        readGroup(group);
    }
    const GroupCacheReading again = readGroupCache(Json{{"groups", groupListJson(reading.groups)}, {"keys", keys}});
    fuzz::check(groupListJson(again.groups) == groupListJson(reading.groups) && again.keyPins == reading.keyPins,
                "a stored group cache round trip");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::readWithOneOf(
        data, size, [](const QByteArray& bytes) { readList(parseJson(bytes)); },
        [](const QByteArray& bytes) { readGroup(ChatGroup::fromJson(parseJson(bytes))); },
        [](const QByteArray& bytes) { readCache(parseJson(bytes)); });
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    const QByteArray group =
        R"({"id":"g-1","title":"Hikers","owner_id":"amy","revision":7,"status":"active","members":[)"
        R"({"id":"amy","status":"active","public_key":"pk-a","reachable":true,"group_media_generation":2,"session_generation":2},)"
        R"({"id":"bo","status":"invited","reachable":"1"},7,null],"order_id":"order-9"})";
    return {
        QByteArray(1, '\0') + "[" + group + R"(,{"id":"g-2","title":"","owner_id":"bo","revision":0,"status":"archived","members":[]}])",
        "\x01" + group,
        QByteArray("\x00", 1) + R"([{"id":"g-3","title":"t","owner_id":"o","revision":9223372036854775807,"status":"invited","members":[]}])",
        "\x01" + fuzz::tooDeepJson(),
        "\x02{\"groups\":[" + group + R"(,{"id":"g-4","title":"old","owner_id":"bo","revision":1,"status":"archived","members":[]}],)"
            R"("keys":{"g-1:amy":"pk-a","g-1:bo":"","g-1:x":7}})",
        "\x02{\"groups\":{},\"keys\":[\"pk-a\"]}",
        "\x02[]",
    };
}

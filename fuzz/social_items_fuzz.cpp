// Fuzzes what the social pages read of server answers: the first byte chooses a list of items (with the
// merge of two pages of events), a circle post's audience or a frame of the game event socket, the rest is
// its JSON (the frame's text). A list is objects only,
// a merge keeps at most 120 events with one per id, and an audience keeps no repeated id and reads back
// from its own JSON.
#include "base/json.h"
#include "fuzz/fuzz_harness.h"
#include "social/circle_audience.h"
#include "social/game_event_notice.h"
#include "social/social_items.h"

#include <QSet>

#include <algorithm>

namespace {

using namespace kavo;

void readItems(const QByteArray& bytes)
{
    const Json answer = parseJson(bytes);
    const Json empty;
    const Json& current = answer.is_object() && answer.contains("current") ? answer["current"] : empty;
    const Json& page = answer.is_object() && answer.contains("events") ? answer["events"] : answer;
    const std::vector<Json> items = socialItems(page);
    for (const Json& item : items) fuzz::check(item.is_object(), "an item that is no object");
    const std::vector<Json> merged = socialMerge(socialItems(current), items);
    fuzz::check(merged.size() <= 120, "more than 120 merged events");
    QSet<QString> ids;
    for (const Json& event : merged) {
        const QString id = socialIdText(event.contains("id") ? event["id"] : Json());
        fuzz::check(!ids.contains(id), "one id merged twice");
        ids.insert(id);
    }
}

void readAudience(const QByteArray& bytes)
{
    const CircleAudience audience = CircleAudience::fromPost(parseJson(bytes));
    fuzz::check(QSet<QString>(audience.audienceIds.begin(), audience.audienceIds.end()).size() == audience.audienceIds.size(),
                "a repeated audience id");
    QStringList sorted = audience.audienceIds;
    std::sort(sorted.begin(), sorted.end());
    const CircleAudience again = CircleAudience::fromPost(audience.toJson());
    fuzz::check(again.visibility == audience.visibility && again.audienceIds == sorted, "an audience round trip");
}

// A frame of the game event socket: "pong" alone is the pong, and what reads as a notice reads the same
// from its own JSON.
void readNotice(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    const std::optional<GameEventNotice> notice = readGameEventNotice(text);
    fuzz::check(!notice || notice->pong == (text == u"pong"), "only the bare word is a pong");
    if (!notice || notice->pong) return;
    Json again = Json::object();
    if (!notice->type.isEmpty()) again["type"] = notice->type.toStdString();
    if (notice->roomId) again["room_id"] = notice->roomId->toStdString();
    const std::optional<GameEventNotice> reread = readGameEventNotice(dumpJsonText(again));
    fuzz::check(reread && reread->type == notice->type && reread->roomId == notice->roomId, "a notice round trip");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::readWithOneOf(data, size, readItems, readAudience, readNotice);
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    return {
        QByteArray(1, '\0') + R"({"current":[{"id":7,"kind":"like"},{"id":"8"}],"events":[{"id":"7","kind":"comment"},{"id":null},{}]})",
        QByteArray(1, '\0') + R"([{"id":1}])",
        QByteArray(1, '\0') + "null",
        QByteArray(1, '\0') + R"({"events":"x"})",
        QByteArray(1, '\0') + R"([{"id":1},2])",
        "\x01" R"({"visibility":"include","audience_ids":["bo","amy","bo",7,null]})",
        "\x01" R"({"visibility":null,"audience_ids":"amy"})",
        "\x01" R"({"visibility":"exclude","audience_ids":[]})",
        "\x01" "[]",
        "\x01" + fuzz::deepJson(100),
        "\x02" "pong",
        "\x02" R"({"type":"room_changed","room_id":"r-1"})",
        "\x02" R"({"type":"ready","room_id":7})",
    };
}

// Fuzzes what the puzzle games read from outside: the match-3 challenge room, a level spec, the stored
// progress, a level pack and the online challenge's kept try; the jigsaw picture source, a solo save and
// the online room model with what the online view reads of it. The first byte chooses the reader, the rest
// is its input (JSON, or the stored text and pack bytes as they are). A reader refuses with a house error or reads, and what it reads writes a form that reads back the same.
#include "base/clock.h"
#include "fuzz/refused_send.h"
#include "fuzz/room_input.h"
#include "games/jigsaw/jigsaw_online_model.h"
#include "games/jigsaw/jigsaw_room_reading.h"
#include "games/jigsaw/jigsaw_solo_record.h"
#include "games/jigsaw/jigsaw_source.h"
#include "games/match3/match3_challenge.h"
#include "games/match3/match3_kept_try.h"
#include "games/match3/match3_level_pack.h"
#include "games/match3/match3_progress.h"
#include "games/match3/match3_spec.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace {

using namespace kavo;

void readChallenge(const Json& position)
{
    const match3::Match3ChallengeView view = match3::Match3ChallengeView::parse(position);
    fuzz::check(view.order().size() == view.entries.size(), "every challenge seat has its place");
    (void)view.joined();
    (void)view.submittedCount();
    (void)view.remainingMs(0, 0);
    (void)view.remainingMs(INT64_MAX, INT64_MIN);
}

void readSpec(const Json& map)
{
    const match3::Match3Spec spec = match3::Match3Spec::fromJson(map);
    fuzz::check(match3::Match3Spec::fromJson(spec.toJson()) == spec, "a level spec round trip");
    (void)match3::match3SpecProblem(spec);
}

void readProgress(const QByteArray& bytes)
{
    const std::string stored = match3::Match3Progress::fromStored(bytes.toStdString()).toStored();
    fuzz::check(match3::Match3Progress::fromStored(stored).toStored() == stored, "stored progress reads back");
}

void readSource(const Json& value)
{
    if (const auto source = jigsaw::JigsawSource::fromJson(value))
        fuzz::check(jigsaw::JigsawSource::fromJson(source->toJson()) == source, "a picture source round trip");
}

void readSoloRecord(const Json& value)
{
    if (const auto record = jigsaw::JigsawSoloRecord::fromJson(value)) {
        const auto again = jigsaw::JigsawSoloRecord::fromJson(record->toJson(0));
        fuzz::check(again && again->seed() == record->seed() && again->pieces() == record->pieces(),
                    "a solo save round trip");
    }
}

void readOnlineRoom(const Json& position)
{
    const auto refusals = [](const std::string&) {};
    jigsaw::JigsawOnlineModel model(0, refusals, fuzz::refusedSend, systemClock());
    fuzz::refusesCleanly([&] { model.apply(position, Json(1)); });
    fuzz::refusesCleanly([&] {
        (void)model.board();
        (void)model.playable();
        (void)model.players();
        (void)model.seated();
        (void)model.total();
        (void)model.elapsedMs();
        (void)model.source();
        (void)model.snap();
        (void)model.finished();
    });
    // What the online view reads of the position and of every player's entry.
    if (jigsaw::jigsawValidPosition(position)) fuzz::check(jigsaw::jigsawViewSupported(position), "a valid room is supported");
    fuzz::refusesCleanly([&] {
        for (const std::optional<Json>& player : model.players()) {
            (void)jigsaw::jigsawPlayerLeft(player);
            (void)jigsaw::jigsawPlayerFinished(player);
            if (player) (void)jigsaw::jigsawPlayerCount(*player, "placed");
        }
    });
    model.dispose();
}

// The online challenge's kept try: what reads writes a text that reads back the same.
void readKeptTry(const QByteArray& bytes)
{
    const auto kept = match3::match3KeptTry(QString::fromUtf8(bytes));
    if (!kept) return;
    const Json again{{"moves", match3::match3MovesJson(kept->first)}, {"stopped", kept->second}};
    fuzz::check(match3::match3KeptTry(dumpJsonText(again)) == kept, "a kept try round trip");
}

void readJson(const QByteArray& bytes, void (*reader)(const Json&)) { reader(parseJson(bytes)); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const QByteArray input = fuzz::bytesOf(data + 1, size - 1);
    fuzz::refusesCleanly([&] {
        switch (data[0] % 8) {
        case 0: readJson(input, readChallenge); break;
        case 1: readJson(input, readSpec); break;
        case 2: readProgress(input); break;
        case 3: (void)match3::Match3LevelPack::parse(input); break;
        case 4: readJson(input, readSource); break;
        case 5: readJson(input, readSoloRecord); break;
        case 6: readJson(input, readOnlineRoom); break;
        default: readKeptTry(input); break;
        }
    });
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    using fuzz::roomSeed;
    const jigsaw::JigsawSource art = jigsaw::JigsawSource::fromJson(Json::parse(R"({"type":"art","art_id":"sky_night","art_seed":3})")).value();
    const jigsaw::JigsawSoloRecord record(16, true, art, 7);
    return {
        roomSeed(0, R"({"status":"playing","level":3,"seed":42,"deadline_at":9000,"server_now":1000,)"
                R"("entries":[{"submitted":true,"final_score":1200,"stars":2},null,{"stopped":true}],"winners":[0]})"),
        roomSeed(1, R"({"rows":8,"cols":8,"colors":5,"moves":20,"goals":[{"type":"score","target":3000},{"type":"collect","color":2,"count":12}],)"
                R"("layout":["########","#..##..#"]})"),
        roomSeed(2, R"({"cleared":4,"tutorial":true,"best":{"1":900,"2":1200},"stars":{"1":3,"2":2}})"),
        roomSeed(3, R"({"format":"kavo-match3-levels","rules":"match3-v2","version":2,)"
                R"("levels":[{"rows":8,"cols":8,"colors":5,"moves":20,"goals":[{"type":"jelly"}]},{"rows":9,"cols":9,"colors":4,"moves":25}]})"),
        roomSeed(4, dumpJson(art.toJson())),
        roomSeed(5, dumpJson(record.toJson(1700000000000))),
        roomSeed(6, R"({"family":"jigsaw","v":1,"rows":4,"cols":4,"seed":1,"mode":"race","players":[{"placed":0},null],"server_now":5})"),
        roomSeed(6, R"({"family":"jigsaw","v":1,"rows":3,"cols":3,"seed":2,"source":{"type":"art","art_id":"sky_night","art_seed":3},)"
                R"("players":[{"placed":4,"left":true,"finished_at":9},{"placed":1e300,"drops":-2}]})"),
        roomSeed(7, R"({"moves":[[0,1],[9,17]],"stopped":true})"),
    };
}

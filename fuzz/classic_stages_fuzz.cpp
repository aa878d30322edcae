// Fuzzes the lenient readers of the classic stages over a room position: the match stage's tiles, the
// puzzle stage's tiles and the shared member readers. Nothing malformed escapes them: a tile that is no
// integer is -1, a puzzle tile is -1 or 0..8, and a list of maps holds maps only.
#include "base/json.h"
#include "fuzz/fuzz_harness.h"
#include "games/classic/classic_position.h"
#include "games/classic/match_stage.h"
#include "games/classic/puzzle_stage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kavo;
    using namespace kavo::classic;
    fuzz::refusesCleanly([&] {
        const Json position = parseJson(fuzz::bytesOf(data, size));
        (void)matchTiles(position);
        const Json* tiles = jsonMember(position, "tiles");
        for (const int tile : puzzleTilesOf(tiles ? *tiles : Json()))
            fuzz::check(tile >= -1 && tile <= 8, "a puzzle tile out of range");
        for (const char* key : {"tiles", "choices", "waves", "status", "moves", "mode", "score", "target"}) {
            (void)textAt(position, key);
            if (const std::optional<double> number = numberAt(position, key)) (void)wholeOf(*number);
            (void)intAt(position, key);
            (void)intsAt(position, key);
            for (const Json& map : mapsAt(position, key)) fuzz::check(map.is_object(), "a map that is no object");
        }
    });
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    return {
        R"({"tiles":[0,1,2,3,4,5,6,7,8],"status":"playing","moves":12,"mode":"classic"})",
        R"({"tiles":[1.5,-3,9,"4",null,9223372036854775807,-9223372036854775808,1e300],"moves":-1e300,"score":"x"})",
        R"({"tiles":"none","choices":[{"a":1,"b":2},3],"waves":[{"cleared":[1,2]},{}],"target":1e19})",
        R"({"score":NaN})",
        "[]",
    };
}

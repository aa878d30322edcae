// Picture sources and their JSON, and the solo record with its version, grid and cut checks.
#include "games/jigsaw/jigsaw_source.h"
#include "games/jigsaw/jigsaw_cut_hash.h"
#include "games/jigsaw/jigsaw_rules.h"
#include "games/jigsaw/jigsaw_solo_record.h"

#include "base/json.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace kavo::jigsaw {
namespace {

// Checks how picture sources and solo records pass through JSON: what is accepted, what is
// repaired and what reads as absent. Sources are compared by their key, their written text and
// their equality. Records start from one small sample game, which is written out, read back and
// then damaged one field at a time. Reading reports unusable data as an empty optional, so the
// cases test for a value before they look inside.
std::optional<JigsawSource> read(const char* text)
{
    return JigsawSource::fromJson(Json::parse(text));
}

TEST(JigsawSource, Reading)
{
    struct Case {
        const char* json;
        const char* key; // null: reads as none
    };
    // A painted picture forgives a bad shape: [0,5], [3] and ["3","4"] all become 1x1. Fractions
    // are cut off, 7.9 to 7 and [2.7,3.9] to 2x3, but a seed too large for an integer is refused.
    // Chat photos and files get no such fallback: without two usable sides they read as none.
    const Case cases[] = {
        {R"({"type":"art","art_id":"sky_night","art_seed":7})", "art:sky_night:7:1x1"},
        {R"({"type":"art","art_id":"sky_night","art_seed":7,"aspect":[0,5]})", "art:sky_night:7:1x1"},
        {R"({"type":"art","art_id":"sky_night","art_seed":7.9,"aspect":[2.7,3.9]})", "art:sky_night:7:2x3"},
        {R"({"type":"art","art_id":"sky_night","art_seed":7,"aspect":[3]})", "art:sky_night:7:1x1"},
        {R"({"type":"art","art_id":"sky_night","art_seed":7,"aspect":["3","4"]})", "art:sky_night:7:1x1"},
        {R"({"type":"art","art_id":"sky_night","art_seed":1e300})", nullptr},
        {R"({"type":"art","art_id":5,"art_seed":7})", nullptr},
        {R"({"type":"art","art_id":"sky_night"})", nullptr},
        {R"({"type":"chat","media_id":"m1","message_id":"g9","aspect":[4,3]})", "chat:m1:g9"},
        {R"({"type":"chat","media_id":"m1","message_id":"g9","aspect":[0,5]})", nullptr},
        {R"({"type":"chat","media_id":"m1","message_id":"g9"})", nullptr},
        {R"({"type":"chat","media_id":"m1","aspect":[4,3]})", nullptr},
        {R"({"type":"file","path":"/docs/jigsaw/solo_1.img","aspect":[16,9]})", "file:/docs/jigsaw/solo_1.img"},
        {R"({"type":"file","path":"/docs/a.img","aspect":[0,5]})", nullptr},
        {R"({"type":"file","aspect":[1,1]})", nullptr},
        {R"({"type":"gallery","art_id":"x","art_seed":1})", nullptr},
        {R"(["art"])", nullptr},
        {R"("art")", nullptr},
    };
    for (const Case& c : cases) {
        const auto source = read(c.json);
        if (c.key == nullptr) {
            EXPECT_FALSE(source) << c.json;
        } else {
            // An ASSERT, because the next line looks into the optional.
            ASSERT_TRUE(source) << c.json;
            EXPECT_EQ(source->key(), c.key) << c.json;
        }
    }
    // The shape itself is cut down and not rounded, which would have given 3x4.
    EXPECT_EQ(read(R"({"type":"art","art_id":"a","art_seed":1,"aspect":[2.7,3.9]})")->aspect(), (JigsawAspect{2, 3}));
}

TEST(JigsawSource, JsonRoundTripAndIdentity)
{
    const JigsawSource art(JigsawArtSource{"sky_night", 7, {4, 3}});
    const JigsawSource chat(JigsawChatSource{"m1", "g9", {4, 3}});
    const JigsawSource file(JigsawFileSource{"/docs/jigsaw/solo_1.img", {16, 9}});
    // Compared as text, so the order of the fields is fixed as well as their values.
    EXPECT_EQ(art.toJson().dump(), R"({"type":"art","art_id":"sky_night","art_seed":7,"aspect":[4,3]})");
    EXPECT_EQ(chat.toJson().dump(), R"({"type":"chat","media_id":"m1","message_id":"g9","aspect":[4,3]})");
    EXPECT_EQ(file.toJson().dump(), R"({"type":"file","path":"/docs/jigsaw/solo_1.img","aspect":[16,9]})");
    for (const JigsawSource& s : {art, chat, file}) {
        const auto back = JigsawSource::fromJson(s.toJson());
        ASSERT_TRUE(back);
        // Compared by JSON, since equality of a photo leaves its shape out and would miss a lost
        // aspect.
        EXPECT_EQ(back->toJson(), s.toJson());
    }

    // The shape belongs to a painted picture's identity, not to a photo's.
    EXPECT_EQ(chat, JigsawSource(JigsawChatSource{"m1", "g9", {1, 1}}));
    EXPECT_NE(art, JigsawSource(JigsawArtSource{"sky_night", 7, {1, 1}}));
    EXPECT_NE(chat, JigsawSource(JigsawChatSource{"m1", "g8", {4, 3}}));
    // The hash must agree with equality: the second chat photo differs in shape alone and falls
    // together with the first, leaving two of three.
    const std::unordered_set<JigsawSource> set{art, chat, JigsawSource(JigsawChatSource{"m1", "g9", {9, 9}})};
    EXPECT_EQ(set.size(), 2u);
}

// Twelve pieces in three columns and four rows, with one piece loose on the table, one home and
// the others in the tray, so that a record carries all three states.
JigsawSoloRecord sampleGame()
{
    JigsawSoloRecord game(12, false, JigsawSource(JigsawArtSource{"sky_night", 7, {1, 1}}), 77);
    // Dropped far from its place, so it stays a loose group.
    game.board = jigsawDrop(game.board, 1, {2000, 2000, 0}, false).board;
    // Dropped exactly on its home pose, so it becomes fixed.
    game.board = jigsawDrop(game.board, 5, {0, 0, 0}, false).board;
    game.elapsedMs = 64'000;
    game.drops = 2;
    return game;
}

TEST(JigsawSoloRecord, WritesTheRecord)
{
    const JigsawSoloRecord game = sampleGame();
    EXPECT_EQ(game.cut().cols(), 3);
    EXPECT_EQ(game.cut().rows(), 4);
    // The time of saving is passed in and not read from a clock; it needs more than 32 bits, which
    // the check of saved_at covers.
    const Json record = game.toJson(1'767'225'600'123);
    EXPECT_EQ(record["v"], 1);
    EXPECT_EQ(record["source"], game.source().toJson());
    EXPECT_EQ(record["pieces"], 12);
    EXPECT_EQ(record["rotate"], false);
    EXPECT_EQ(record["seed"], 77);
    EXPECT_EQ(record["rows"], 4);
    EXPECT_EQ(record["cols"], 3);
    // The hash stands for the outlines, so a reader can tell whether the seed still produces the
    // same cut.
    EXPECT_EQ(record["cut_hash"], cutHash(game.cut()));
    EXPECT_EQ(record["board"], game.board.toJson());
    EXPECT_EQ(record["elapsed_ms"], 64000);
    EXPECT_EQ(record["drops"], 2);
    EXPECT_EQ(record["saved_at"], 1767225600123);

    const auto back = JigsawSoloRecord::fromJson(record);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->board, game.board);
    EXPECT_EQ(back->source(), game.source());
    EXPECT_EQ(back->seed(), 77u);
    EXPECT_EQ(back->elapsedMs, 64000);
    EXPECT_EQ(back->drops, 2);
    // The cut is not stored; it is made again from grid and seed, and the equal hash shows that
    // the result is the same.
    EXPECT_EQ(cutHash(back->cut()), cutHash(game.cut()));

    // A seed beyond 32 bits is kept reduced, as the cut uses it.
    EXPECT_EQ(JigsawSoloRecord(12, true, game.source(), 4294967296ull + 5).toJson(0)["seed"], 5);
    // A board of 12 pieces cannot go with a grid for 24; the constructor throws instead of
    // adapting either.
    EXPECT_THROW(JigsawSoloRecord(24, false, game.source(), 77, game.board), ArgumentError);
}

TEST(JigsawSoloRecord, RecordsThatDoNotMatchAreAbsent)
{
    const Json good = sampleGame().toJson(1);
    // Every edit works on its own copy of the good record, so the damage does not add up.
    const auto changed = [&](auto edit) {
        Json record = good;
        edit(record);
        return JigsawSoloRecord::fromJson(record).has_value();
    };
    // The untouched record must pass, or the refusals below would prove nothing.
    EXPECT_TRUE(changed([](Json&) {}));
    // The hash is checked only if it is there.
    EXPECT_TRUE(changed([](Json& r) { r.erase("cut_hash"); }));
    // Time and drops may be missing, and the stored rows and cols are not relied on: even 99
    // columns do no harm, as the grid follows from the pieces and the picture's shape.
    EXPECT_TRUE(changed([](Json& r) { r.erase("elapsed_ms"); r.erase("drops"); r.erase("rows"); r["cols"] = 99; }));
    EXPECT_FALSE(changed([](Json& r) { r["v"] = 2; }));
    // A version has to match exactly; it is not cut down to 1 as a fractional art seed would be.
    EXPECT_FALSE(changed([](Json& r) { r["v"] = 1.5; }));
    EXPECT_FALSE(changed([](Json& r) { r.erase("v"); }));
    EXPECT_FALSE(changed([](Json& r) { r["cut_hash"] = "0000000000000000"; }));
    // Seed 78 gives other outlines, which no longer fit the stored hash.
    EXPECT_FALSE(changed([](Json& r) { r["seed"] = 78; }));
    EXPECT_FALSE(changed([](Json& r) { r["board"]["pieces"].erase(r["board"]["pieces"].size() - 1); }));
    // The same piece twice in the tray.
    EXPECT_FALSE(changed([](Json& r) { r["board"]["tray"].push_back(r["board"]["tray"][0]); }));
    EXPECT_FALSE(changed([](Json& r) { r["board"]["groups"][0][3] = 5; }));
    // The count alone is changed, so the board no longer fits the grid.
    EXPECT_FALSE(changed([](Json& r) { r["pieces"] = 24; }));
    EXPECT_FALSE(changed([](Json& r) { r["pieces"] = 1e300; }));
    EXPECT_FALSE(changed([](Json& r) { r["source"] = Json::object({{"type", "chat"}}); }));
    EXPECT_FALSE(changed([](Json& r) { r.erase("board"); }));
    // A missing time is accepted, a time of the wrong type is not.
    EXPECT_FALSE(changed([](Json& r) { r["elapsed_ms"] = "long"; }));
    EXPECT_FALSE(JigsawSoloRecord::fromJson(Json::array()));

    // Turning rotation on in the record re-cuts with rotations, which the hash catches.
    EXPECT_FALSE(changed([](Json& r) { r["rotate"] = true; }));
    // The hash is taken out so that it cannot be the reason for a refusal. What remains is the
    // reading of rotate, where a value that is not a boolean counts as off.
    Json unturned = good;
    unturned.erase("cut_hash");
    unturned["rotate"] = "yes";
    ASSERT_TRUE(JigsawSoloRecord::fromJson(unturned));
    EXPECT_FALSE(JigsawSoloRecord::fromJson(unturned)->rotate());
}

} // namespace
} // namespace kavo::jigsaw

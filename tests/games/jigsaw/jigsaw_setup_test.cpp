// The setup page's choices: players per mode, a fresh page, grid lines in both shapes, tile seeds and new
// colours, photo and gallery selection, picks that overlap, and the room options.
#include "games/jigsaw/jigsaw_setup.h"

#include "base/json.h"

#include <gtest/gtest.h>

namespace kavo::jigsaw {
namespace {

// Checks how a player's choices turn into the setup that opens a room. A choices object starts
// from a mode and a base seed and takes the selections; start() then combines them with an aspect
// into a setup that has either a gallery picture as its source or a photo. roomOptions() writes
// that setup as JSON. The wide and the tall shape defined here are shared by the tests.
const JigsawAspect kLandscape = jigsawArtAspect(QSize(1200, 800));
const JigsawAspect kPortrait = jigsawArtAspect(QSize(800, 1200));

TEST(JigsawSetup, PlayersPerModeAndTheirDefaults)
{
    const struct {
        const char* mode;
        std::vector<int> counts;
        int chosen;
        int carried;
    } cases[] = {
        {"race", {2, 3, 4}, 2, 2},
        {"coop", {2, 3, 4, 5, 6}, 4, 4},
        {"solo", {}, 2, 1},
    };
    for (const auto& c : cases) {
        const QString mode = QString::fromLatin1(c.mode);
        EXPECT_EQ(jigsawPlayerCounts(mode), c.counts) << c.mode;
        const JigsawSetupChoices choices(mode, 1000);
        EXPECT_EQ(choices.players(), c.chosen) << c.mode;
        // Solo offers no counts and players() still says 2, but the setup it starts carries 1.
        EXPECT_EQ(choices.start(kLandscape).players, c.carried) << c.mode;
    }
}

TEST(JigsawSetup, AFreshPageAndItsGridLineInBothShapes)
{
    // A square counts as tall and gets 3 to 4.
    EXPECT_EQ(jigsawArtAspect(QSize(800, 800)), (JigsawAspect{3, 4}));
    const struct {
        JigsawAspect shape;
        int pieces;
        JigsawGridSize grid;
    } cases[] = {
        {kPortrait, 48, {6, 8}},
        {kLandscape, 48, {8, 6}},
        {kPortrait, 150, {11, 14}},
    };
    for (const auto& c : cases) {
        JigsawSetupChoices choices(QStringLiteral("solo"), 1000);
        EXPECT_EQ(choices.artId(), QStringLiteral("land_mountains"));
        EXPECT_EQ(choices.pieces(), 48);
        EXPECT_FALSE(choices.rotate());
        choices.setPieces(c.pieces);
        // Grids are columns by rows. 150 on a tall shape becomes 11 x 14, which is 154 pieces,
        // while the setup and the room options below keep the 150 that was asked for.
        EXPECT_EQ(choices.grid(c.shape), c.grid) << c.pieces;
        const JigsawSetup setup = choices.start(c.shape);
        EXPECT_EQ(setup.pieces, c.pieces);
        EXPECT_EQ(setup.roomOptions()["pieces"], c.pieces);
        ASSERT_TRUE(setup.source.has_value());
        EXPECT_EQ(setup.source->aspect, c.shape);
    }
}

TEST(JigsawSetup, TileSeedsFollowTheBaseAndNewColoursReplaceIt)
{
    JigsawSetupChoices choices(QStringLiteral("race"), 1000);
    EXPECT_EQ(choices.seedOf(QStringLiteral("geo_triangles")), 1000u);
    // The seeds here are the base plus a multiple of 7919: 1000 + 8 x 7919 = 64352, and for
    // sky_aurora 1000 + 15 x 7919 = 119785.
    EXPECT_EQ(choices.seedOf(QStringLiteral("land_mountains")), 64352u);
    EXPECT_EQ(choices.seedOf(QStringLiteral("sky_aurora")), 119785u);
    EXPECT_EQ(choices.start(kLandscape).source->artSeed, 64352);

    // Both rows follow base x 1103515245 + 12345, so 0 gives 12345 and 1 gives 1103527590. The
    // selected picture must survive the change.
    const struct {
        std::uint32_t base;
        std::uint32_t next;
    } cases[] = {{0, 12345}, {1, 1103527590}};
    for (const auto& c : cases) {
        JigsawSetupChoices shuffled(QStringLiteral("solo"), c.base);
        shuffled.selectArt(QStringLiteral("sky_night"));
        shuffled.shuffle();
        EXPECT_EQ(shuffled.base(), c.next);
        EXPECT_EQ(shuffled.artId(), QStringLiteral("sky_night"));
    }
    EXPECT_LT(JigsawSetupChoices::freshBase(), 0x7FFFFFFFu);
}

TEST(JigsawSetup, APhotoAfterTheGalleryAndBack)
{
    JigsawSetupChoices choices(QStringLiteral("coop"), 5);
    ASSERT_TRUE(choices.beginPick());
    EXPECT_TRUE(choices.picking());
    // A second tap while the pick runs is ignored.
    EXPECT_FALSE(choices.beginPick());
    choices.endPick(JigsawPhoto{QByteArray("jpeg"), {2, 3}});
    EXPECT_FALSE(choices.picking());
    EXPECT_TRUE(choices.usePhoto());
    // With a photo in use its own aspect counts, and the landscape passed in is ignored.
    EXPECT_EQ(choices.aspect(kLandscape), (JigsawAspect{2, 3}));
    JigsawSetup setup = choices.start(kLandscape);
    EXPECT_FALSE(setup.source.has_value());
    ASSERT_TRUE(setup.photo.has_value());
    EXPECT_EQ(setup.photo->bytes, QByteArray("jpeg"));

    choices.selectArt(QStringLiteral("geo_waves"));
    EXPECT_FALSE(choices.usePhoto());
    // Choosing a gallery picture leaves the photo stored but unused, so the later setup has a
    // source and no photo.
    EXPECT_TRUE(choices.photo().has_value());
    ASSERT_TRUE(choices.beginPick());
    choices.endPick(std::nullopt); // cancelled
    // An empty pick changes nothing: geo_waves stays chosen, and the photo kept from before does
    // not come back into use.
    EXPECT_FALSE(choices.usePhoto());
    setup = choices.start(kLandscape);
    ASSERT_TRUE(setup.source.has_value());
    EXPECT_EQ(setup.source->artId, "geo_waves");
    EXPECT_FALSE(setup.photo.has_value());
}

TEST(JigsawSetup, RoomOptionsCarryFiveKeysAndTheChatLast)
{
    JigsawSetupChoices choices(QStringLiteral("coop"), 1000);
    choices.setRotate(true);
    choices.setPlayers(3);
    const JigsawSetup setup = choices.start(kLandscape);
    const struct {
        std::optional<Json> chat;
        std::vector<std::string> keys;
    } cases[] = {
        {std::nullopt, {"mode", "players", "pieces", "rotate", "source"}},
        {Json{{"conversation", "c1"}}, {"mode", "players", "pieces", "rotate", "source", "chat"}},
    };
    for (const auto& c : cases) {
        const Json options = setup.roomOptions(c.chat);
        std::vector<std::string> keys;
        // The keys are compared in the order they were written, which is not alphabetical, so the
        // JSON type has to keep insertion order.
        for (auto it = options.begin(); it != options.end(); ++it) keys.push_back(it.key());
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(options["mode"], "coop");
        EXPECT_EQ(options["players"], 3);
        EXPECT_EQ(options["rotate"], true);
        EXPECT_EQ(options["source"]["type"], "art");
        EXPECT_EQ(options["source"]["art_id"], "land_mountains");
        EXPECT_EQ(options["source"]["art_seed"], 64352);
    }
}

TEST(JigsawSetup, APhotosRoomOptionsLeaveTheSourceToTheUpload)
{
    // Built by hand, without choices, and with pieces and rotate left at their defaults; those two
    // keys are written all the same, while source is absent.
    JigsawSetup setup;
    setup.mode = QStringLiteral("race");
    setup.players = 2;
    setup.photo = JigsawPhoto{QByteArray("jpeg"), JigsawAspect{4, 3}};
    const Json options = setup.roomOptions(Json{{"conversation", "c1"}});
    std::vector<std::string> keys;
    for (auto it = options.begin(); it != options.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"mode", "players", "pieces", "rotate", "chat"}));
}

} // namespace
} // namespace kavo::jigsaw

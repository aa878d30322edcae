// The clear planner: one table of waves with their pop times, durations, cue times and volumes and the
// moment the wave is reported, then the forge's slide, shards and jelly, and the texts it floats.
#include "games/match3/match3_clear_planner.h"
#include "games/match3/match3_gems.h"

#include <gtest/gtest.h>

#include <map>

namespace kavo::match3 {
namespace {

// Keeps a segment together with the model it draws into and the number of times it reported its
// wave. The segment is declared after the model, so it is destroyed first.
struct Planned {
    M3Anim model;
    std::unique_ptr<M3ClearSeg> seg;
    int waves = 0;
};

// Builds a zeroed board with 40-unit cells and begins the segment on it, so what begin adds, such
// as the floating texts, is there on return. Jelly or ice that a test sets afterwards was not on
// the board when begin ran.
std::unique_ptr<Planned> planOf(Match3Wave wave, int rows, int cols, std::optional<QString> chain = {},
                                std::optional<QString> combo = {})
{
    auto planned = std::make_unique<Planned>();
    planned->model.rows = rows;
    planned->model.cols = cols;
    planned->model.geo = M3Geo{QPointF(0, 0), 40, rows, cols};
    planned->model.tiles.assign(std::size_t(rows * cols), 0);
    planned->model.jelly.assign(std::size_t(rows * cols), 0);
    planned->model.ice.assign(std::size_t(rows * cols), 0);
    // The board before the wave needs one tile per cell; the table's waves leave it empty, so it
    // is filled with plain 0 tiles.
    if (wave.before.empty()) wave.before.assign(std::size_t(rows * cols), 0);
    // The callback keeps this pointer for the segment's whole life, so Planned lives on the heap
    // and only its owner moves. Returning it by value could leave the callback with a dangling
    // address.
    Planned* raw = planned.get();
    // The constructor takes columns before rows, the reverse of M3Geo and of this helper's own
    // parameters.
    planned->seg = std::make_unique<M3ClearSeg>(std::make_shared<const Match3Wave>(std::move(wave)), cols, rows, chain, combo,
                                                [raw](const Match3Wave&) { ++raw->waves; });
    planned->seg->begin(planned->model);
    return planned;
}

// hitTiles runs parallel to hits: entry i is the tile that stood on cell hits[i]. Left out, it
// becomes a 0 for each hit, so a list that is given must have the same length as hits.
Match3Wave waveOf(int index, std::vector<Match3Group> groups, std::vector<int> hits, std::vector<int> hitTiles = {})
{
    Match3Wave wave;
    wave.index = index;
    wave.groups = std::move(groups);
    wave.hits = std::move(hits);
    wave.hitTiles = hitTiles.empty() ? std::vector<int>(wave.hits.size(), 0) : std::move(hitTiles);
    wave.score = 30;
    return wave;
}

std::vector<int> allCells(int n)
{
    std::vector<int> cells(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) cells[std::size_t(i)] = i;
    return cells;
}

// One row of the table. clearAt and iceAt name just the cells worth checking and an empty duration
// is not checked, but cues must be the full list because its length is compared too.
struct Case {
    const char* name;
    Match3Wave wave;
    int rows = 9;
    int cols = 9;
    std::map<int, double> clearAt;
    std::optional<double> duration;
    std::vector<M3ClearSeg::Cue> cues;
    std::map<int, double> iceAt = {};
};

std::vector<Case> cases()
{
    std::vector<Case> out;
    // Gems of a match pop 12 ms apart in group order. The length is the last pop plus 230 plus 30:
    // 24 + 230 + 30 = 284.
    out.push_back({"three plain gems", waveOf(0, {{{0, 1, 2}, 0, -1, -1}}, {0, 1, 2}), 9, 9, {{0, 0}, {1, 12}, {2, 24}}, 284,
                   {{0, M3Sfx::clear, 0.7}}});
    // The group forges tile 8 on cell 1. The other gems pop together at 130 and the forge cell at
    // 150. The new gem's growth keeps the segment at 450, longer than the 150 + 230 + 30 = 410
    // that the pops alone would need.
    out.push_back({"a forged line gem", waveOf(0, {{{0, 1, 2, 3}, 0, 8, 1}}, {0, 1, 2, 3}), 9, 9,
                   {{0, 130}, {1, 150}, {2, 130}, {3, 130}}, 450, {{0, M3Sfx::clear, 0.7}, {160, M3Sfx::special, 1.0}}});
    {
        // The line gem on cell 20 pops second in its match, at 12, and its beam fires 60 ms later,
        // at 72. The beam takes 26 ms per column: cell 24 is four columns away, 72 + 104 = 176,
        // and cell 18 is two away, 72 + 52.
        Match3Wave w = waveOf(0, {{{19, 20, 21}, 0, -1, -1}}, {19, 20, 21, 18, 22, 23, 24, 25, 26}, {0, 8, 0, 1, 2, 3, 1, 2, 3});
        w.activations = {{20, 8, {18, 19, 20, 21, 22, 23, 24, 25, 26}, {18, 22, 23, 24, 25, 26}, -1}};
        out.push_back({"a row beam", w, 9, 9, {{20, 12}, {24, 176}, {18, 72 + 52}}, std::nullopt,
                       {{0, M3Sfx::clear, 0.7}, {72, M3Sfx::line, 0.9}}});
    }
    {
        // The bomb on cell 40 pops at 0, goes off at 60 and takes its neighbours together at 130.
        // Cell 41 lies in the blast too but keeps its earlier match time of 12.
        Match3Wave w = waveOf(0, {{{40, 41, 42}, 0, -1, -1}}, {40, 41, 42, 30, 31, 32, 39, 48, 49, 50}, {24, 0, 0, 1, 2, 3, 1, 2, 3, 1});
        w.activations = {{40, 24, {30, 31, 32, 39, 40, 41, 48, 49, 50}, {30, 31, 32, 39, 48, 49, 50}, -1}};
        out.push_back({"bomb neighbours", w, 9, 9, {{30, 130}, {50, 130}, {39, 130}, {41, 12}}, std::nullopt,
                       {{0, M3Sfx::clear, 0.7}, {60, M3Sfx::bomb, 1.0}}});
    }
    {
        // Hits are row 4 and column 5. The two swapped cells come first and the loops skip them,
        // so no cell is listed twice.
        std::vector<int> hits{40, 41};
        for (int c = 0; c < 9; ++c)
            if (c != 4 && c != 5) hits.push_back(36 + c);
        for (int r = 0; r < 9; ++r)
            if (r != 4) hits.push_back(r * 9 + 5);
        Match3Wave w = waveOf(0, {}, hits);
        w.combo = Match3Combo{Match3ComboKind::lineLine, 40, 41, -1};
        // Both swapped gems pop at 120 and the beams start from cell 41 at 150, 26 ms per cell: 44
        // is three columns away (78), 5 is four rows away (104) and 36 is five columns away (130).
        out.push_back({"lineLine", w, 9, 9, {{40, 120}, {41, 120}, {44, 150 + 78}, {5, 150 + 104}, {36, 150 + 130}}, std::nullopt,
                       {{0, M3Sfx::clear, 0.7}, {120, M3Sfx::combo, 1.0}}});
    }
    {
        Match3Wave w = waveOf(0, {}, allCells(81));
        // The blast spreads from cell 40 at 38 ms per cell of straight-line distance, starting at
        // 240. Cell 31 is one cell away; corner 0 is four rows and four columns away, hence the
        // square root of 32. Corner 80 is just as far, so its ice cracks at that same moment.
        w.combo = Match3Combo{Match3ComboKind::rainbowRainbow, 39, 40, -1};
        w.iceHits = {80};
        out.push_back({"rainbowRainbow", w, 9, 9, {{39, 120}, {40, 120}, {0, 240 + 38 * std::sqrt(32.0)}, {31, 240 + 38}},
                       30 + 240 + 38 * std::sqrt(32.0) + 230, {{0, M3Sfx::clear, 0.7}, {120, M3Sfx::combo, 1.0}},
                       {{80, 240 + 38 * std::sqrt(32.0)}}});
    }
    {
        Match3Wave w = waveOf(0, {}, {0, 1, 10, 20}, {32, 9, 9, 9});
        w.combo = Match3Combo{Match3ComboKind::rainbowLine, 0, 1, 1};
        // Cells 10 and 20 go off as line gems one after the other, 55 ms apart, at 428 and 483.
        // Each beam cue follows its own pop by 60 ms, giving 488 and 543.
        w.activations = {{10, 9, {}, {}, -1}, {20, 9, {}, {}, -1}};
        out.push_back({"rainbowLine", w, 9, 9, {{10, 380 + 48}, {20, 380 + 48 + 55}}, 30 + 483 + 230,
                       {{0, M3Sfx::clear, 0.7}, {120, M3Sfx::combo, 1.0}, {160, M3Sfx::rainbow, 1.0},
                        {488, M3Sfx::line, 0.9}, {543, M3Sfx::line, 0.9}}});
    }
    out.push_back({"the sixth wave", waveOf(5, {{{0, 1, 2}, 0, -1, -1}}, {0, 1, 2}), 9, 9, {{2, 24}}, 284, {{0, M3Sfx::clear5, 1.0}}});
    {
        Match3Wave w = waveOf(0, {{{0, 1, 2}, 0, -1, -1}}, {0, 1, 2});
        // Ice on 11 waits for cell 2 above it, its only cleared neighbour, which pops at 24. Cell
        // 60 has no cleared neighbour, so its ice cracks at 0.
        w.iceHits = {11, 60};
        out.push_back({"ice cracks at its earliest neighbour", w, 9, 9, {{1, 12}}, 284, {{0, M3Sfx::clear, 0.7}}, {{11, 24}, {60, 0}}});
    }
    return out;
}

TEST(Match3ClearPlanner, WavesTable)
{
    for (Case& c : cases()) {
        SCOPED_TRACE(c.name);
        auto planned = planOf(c.wave, c.rows, c.cols);
        M3ClearSeg& seg = *planned->seg;
        for (const auto& [cell, time] : c.clearAt) EXPECT_NEAR(seg.clearAt.at(cell), time, 1e-9) << "cell " << cell;
        for (const auto& [cell, time] : c.iceAt) {
            ASSERT_TRUE(seg.iceTime(cell)) << "ice " << cell;
            EXPECT_NEAR(*seg.iceTime(cell), time, 1e-9) << "ice " << cell;
        }
        if (c.duration) {
            EXPECT_NEAR(seg.duration, *c.duration, 1e-9);
        }
        ASSERT_EQ(seg.cues.size(), c.cues.size());
        for (std::size_t i = 0; i < c.cues.size(); ++i) {
            EXPECT_NEAR(seg.cues[i].time, c.cues[i].time, 1e-9) << i;
            EXPECT_EQ(seg.cues[i].sfx, c.cues[i].sfx) << i;
            EXPECT_NEAR(seg.cues[i].volume, c.cues[i].volume, 1e-9) << i;
        }
        // The wave is reported once, 30 ms before the segment's end.
        seg.update(planned->model, seg.duration - 30.5);
        EXPECT_EQ(planned->waves, 0);
        // Two updates past the report time and the end must still add up to one report; a repeated
        // one would raise the count to 2.
        seg.update(planned->model, seg.duration - 30);
        seg.update(planned->model, seg.duration);
        seg.end(planned->model);
        EXPECT_EQ(planned->waves, 1);
        // Nothing takes sounds off the queue here, so its size shows that each cue was queued
        // exactly once over the updates.
        EXPECT_EQ(planned->model.sfxQueue.size(), c.cues.size());
    }
}

TEST(Match3ClearPlanner, ThreeGemsFloatTheirScoreAt113Point6)
{
    auto planned = planOf(waveOf(0, {{{0, 1, 2}, 2, -1, -1}}, {0, 1, 2}), 9, 9);
    // The score is the last effect only because there is no chain text, which would be added after
    // it.
    const auto* score = dynamic_cast<const M3FloatText*>(planned->model.effects.back().get());
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->text, QStringLiteral("+30"));
    EXPECT_NEAR(score->start, 113.6 / 1.45, 1e-9);
    EXPECT_EQ(score->color, m3Color(2).glow);
    // The text sits at the average row and column of the cleared cells: 0, 1 and 2 give row 0,
    // column 1.
    EXPECT_EQ(score->at, (std::pair{0.0, 1.0}));
    auto empty = planOf(waveOf(0, {}, {}), 9, 9);
    // With no cells to average, the text goes to half the board's size, 9 / 2 = 4.5, and takes a
    // fixed colour because there is no group to take a glow from.
    EXPECT_EQ(dynamic_cast<const M3FloatText*>(empty->model.effects.back().get())->at, (std::pair{4.5, 4.5}));
    EXPECT_EQ(dynamic_cast<const M3FloatText*>(empty->model.effects.back().get())->color.rgba(), 0xFFFFD34Du);
}

TEST(Match3ClearPlanner, ForgedGemsSlideInAndBurstNoShards)
{
    auto planned = planOf(waveOf(0, {{{0, 1, 2, 3}, 0, 8, 1}}, {0, 1, 2, 3}), 9, 9);
    M3ClearSeg& seg = *planned->seg;
    EXPECT_EQ(seg.forgeTarget(0, 0), 1);
    // The forge cell itself has nowhere to slide, and cell 0 has a target when asked with 0 but
    // none when asked with 9.
    EXPECT_FALSE(seg.forgeTarget(1, 0));
    EXPECT_FALSE(seg.forgeTarget(0, 9));
    seg.update(planned->model, 100);
    // Cell 0 slides towards cell 1.
    ASSERT_FALSE(planned->model.movers.empty());
    EXPECT_GT(planned->model.movers[0].col, 0);
    // By now all four cells have popped, at 130 and 150. The three that slid into the forge leave
    // no shards, so the single burst belongs to cell 1.
    seg.update(planned->model, 221);
    int shards = 0;
    for (const auto& fx : planned->model.effects)
        if (const auto* s = dynamic_cast<const M3Shards*>(fx.get())) {
            ++shards;
            EXPECT_EQ(s->cell, 1);
        }
    EXPECT_EQ(shards, 1);
    // The new line gem grows out of its cell from 160.
    EXPECT_EQ(planned->model.movers.back().tile, 8);
    seg.update(planned->model, 400);
    EXPECT_NEAR(planned->model.movers.back().scale, 1, 1e-9);
}

TEST(Match3ClearPlanner, JellyAndIceReactOnceAtTheirTimes)
{
    Match3Wave wave = waveOf(0, {{{0, 1, 2}, 0, -1, -1}}, {0, 1, 2});
    wave.jellyHits = {2};
    wave.iceHits = {11};
    auto planned = planOf(wave, 9, 9);
    // planOf has already begun the segment on a bare board, so these layers count only because
    // updates read them from the model when the hit falls due.
    planned->model.jelly[2] = 2;
    planned->model.ice[11] = 1;
    M3ClearSeg& seg = *planned->seg;
    // Cell 2 pops at 24 and the ice on 11 cracks with it, so one millisecond earlier both are
    // untouched.
    seg.update(planned->model, 23);
    EXPECT_EQ(planned->model.jelly[2], 2);
    EXPECT_EQ(planned->model.ice[11], 1);
    seg.update(planned->model, 30);
    // A second update past the hit must not apply it again: the jelly would drop from 1 to 0.
    seg.update(planned->model, 40);
    EXPECT_EQ(planned->model.jelly[2], 1);
    EXPECT_EQ(planned->model.ice[11], 0);
    EXPECT_TRUE(planned->model.jellyWobble.contains(2));
    EXPECT_TRUE(planned->model.iceCrack.contains(11));
}

TEST(Match3ClearPlanner, ChainAndComboTexts)
{
    Match3Wave wave = waveOf(1, {}, {40, 41});
    wave.combo = Match3Combo{Match3ComboKind::bombBomb, 40, 41, -1};
    auto planned = planOf(wave, 9, 9, QStringLiteral("×2  Good!"), QStringLiteral("Combo!"));
    std::vector<QString> texts;
    for (const auto& fx : planned->model.effects)
        if (const auto* t = dynamic_cast<const M3FloatText*>(fx.get())) texts.push_back(t->text);
    // Begin adds all three texts, in the order combo, score, chain, before any update has run.
    EXPECT_EQ(texts, (std::vector<QString>{QStringLiteral("Combo!"), QStringLiteral("+30"), QStringLiteral("×2  Good!")}));
    // The shake scales with the cell edge: 0.18 of 40 is 7.2.
    EXPECT_NEAR(planned->model.shakeAmp, 0.18 * 40, 1e-9);
}

TEST(Match3ClearPlanner, ClearCueByWaveIndex)
{
    // Wave indexes count from 0. Anything below the range uses the first sound and anything from 4
    // up stays on the fifth, so a long chain does not run off the list.
    const std::vector<std::pair<int, M3Sfx>> table{{-2, M3Sfx::clear}, {0, M3Sfx::clear}, {1, M3Sfx::clear2}, {2, M3Sfx::clear3},
                                                   {3, M3Sfx::clear4}, {4, M3Sfx::clear5}, {9, M3Sfx::clear5}};
    for (const auto& [index, sfx] : table) EXPECT_EQ(m3ClearFor(index), sfx) << index;
}

} // namespace
} // namespace kavo::match3

// The hall layout measured for seventeen games at 1,280 px with a warm text-height cache beside the floor:
// the same heights read from a prepared hash with the same arithmetic, in the same run. Aim: within 3x.
#include "games/hall/game_hall_layout.h"
#include "median_limit.h"
#include "verad/verad_adaptive_layout.h"

#include <QGuiApplication>
#include <QHash>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace kavo;

const GameHallTextStyle kName{16, 600, std::nullopt};
const GameHallTextStyle kMeta{12, 400, std::nullopt};

// Keeps the inputs, the warm cache and the prepared heights together, so both timed paths work on
// the same strings. The cache is mutable because the const measure() passes it on to be filled.
struct Bench {
    std::vector<std::pair<QString, QString>> names;
    std::vector<QString> summaries;
    QHash<QString, double> prepared;
    mutable GameHallTextHeights measured;

    Bench()
    {
        const char* titles[] = {"Doudizhu", "Gomoku", "Xiangqi", "Go", "Ludo", "Guandan", "Chess", "Chinese Checkers", "Riichi Mahjong",
                                "Paodekuai", "Tacit Quiz", "Jigsaw Puzzle", "Match-3", "Reversi", "Connect Four",
                                "International Draughts", "Hex"};
        // The bound must match the number of titles; a larger one would read past the array.
        for (int i = 0; i < 17; ++i) {
            names.emplace_back(QStringLiteral("g%1").arg(i), QString::fromLatin1(titles[i]));
            // Cycles through 2, 3 and 4 players, so the 17 summaries hold three distinct texts and
            // share three entries in the hash.
            summaries.push_back(QStringLiteral("%1 players · Versus").arg(2 + i % 3));
        }
        (void)measure();
        // The second call runs on the cache the first one filled; its cell width sets the width at
        // which the heights below are taken.
        const GameHallLayout layout = measure();
        const double textWidth = std::max(1.0, layout.gridSlots.cellWidth() - 28);
        for (const auto& [id, name] : names) prepared.insert(name, measured.height(name, kName, 1, Qt::LeftToRight, u"en"_qs, textWidth));
        for (const QString& s : summaries) prepared.insert(s, measured.height(s, kMeta, 1, Qt::LeftToRight, u"en"_qs, textWidth));
        prepared.insert(QStringLiteral("Creating a room…"),
                        measured.height(QStringLiteral("Creating a room…"), kMeta, 1, Qt::LeftToRight, u"en"_qs, textWidth));
    }

    GameHallLayout measure() const
    {
        // The width 1280, gap 20 and maximum 1320 must stay equal to those in floor(), or the two
        // sides would lay out different grids.
        return GameHallLayout::measureWith(measured, kName, kMeta, 1, QStringLiteral("en"), names, summaries, QStringLiteral("Creating a room…"),
                                           std::nullopt, 1280, 20, 1320);
    }

    // The same steps with every height read from the prepared hash.
    double floor() const
    {
        const int columns = veradGameHallColumns(1280, 1320);
        const VeradGridSlots cells = veradGridSlots(columns, std::nullopt, 20, 140, 1280);
        // A cell 200 wide gives 112; cells under about 157 get 88 and those over about 268 get
        // 150.
        const double art = std::clamp(0.56 * cells.cellWidth(), 88.0, 150.0);
        // A key missing from the hash reads as 0, so this text must match the constructor's letter
        // for letter.
        double summary = prepared.value(QStringLiteral("Creating a room…"));
        for (const QString& s : summaries) summary = std::max(summary, prepared.value(s));
        QHash<QString, double> heights;
        double tallest = 0;
        for (const auto& [id, name] : names) {
            const double h = prepared.value(name);
            heights.insert(id, h);
            tallest = std::max(tallest, h);
        }
        // Adding the 17 entries makes the result depend on the filled hash, so it is 17 more than
        // the tile height.
        return std::ceil(tallest + 22 + art + 2 + summary + 1) + heights.size();
    }
};

Bench& hallBench()
{
    static Bench instance;
    return instance;
}

void HallLayoutFloor(benchmark::State& state)
{
    kavo::bench::timeAgainstLimit(state, 1, [] { return hallBench().floor(); });
}

void HallLayoutMeasure(benchmark::State& state)
{
    kavo::bench::timeRatioAgainstLimit(state, 3, [] { return hallBench().floor(); }, [] { return hallBench().measure().tileHeight; });
    // Copied after the timing call, which fills the counters read here.
    state.counters["floor_ms"] = state.counters["normal_ms"];
    state.counters["measure_ms"] = state.counters["worst_ms"];
}

} // namespace

BENCHMARK(HallLayoutFloor)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(HallLayoutMeasure)->Iterations(2000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Qt reads this when the application object is constructed, so it must come first; no display
    // is then needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds the shared instance before any timing starts, and after the application object that
    // Qt's font measuring needs.
    hallBench();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

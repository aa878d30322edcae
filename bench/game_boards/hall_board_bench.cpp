// One frame of the hall's game grid at 1280 × 800 and pixel ratio 2: the hall's seventeen game cards (their
// rounded surface and cast shadow, the game's vector cover, its name and summary line) in the hall's
// columns, rendered as the window paints them; beside the floor of the same cards and shadows drawn as
// prepared images by a plain painter over the same background, in the same run.
#include <benchmark/benchmark.h>

#include "bench_root_scope.h"
#include "base/clock.h"
#include "base/json.h"
#include "games/hall/hall_cards.h"
#include "session/app_state.h"
#include "verad/verad_adaptive_layout.h"
#include "verad/verad_grid_slots.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <utility>
#include <vector>

// A namespace of its own: the board benchmarks make one unity unit in the test build.
namespace kavo::hall_bench {
namespace {

constexpr int kHallWidth = 1280;
constexpr int kHallHeight = 800;
constexpr double kHallRatio = 2;
constexpr double kHallArt = 120;

struct HallGridBench {
    AppState state{AppStateServices{}, systemClock()};
    QWidget window;
    std::vector<QWidget*> cards;
    std::vector<QWidget*> shadows; // each card's cast shadow, a sibling below it
    QImage canvas{int(kHallWidth * kHallRatio), int(kHallHeight * kHallRatio), QImage::Format_ARGB32_Premultiplied};

    HallGridBench()
    {
        canvas.setDevicePixelRatio(kHallRatio);
        window.resize(kHallWidth, kHallHeight);
        bench::benchRootScope(window, systemClock());
        const std::pair<const char*, const char*> games[] = {
            {"doudizhu", "cards"},  {"gomoku", "board"},    {"xiangqi", "xiangqi"},  {"go_19", "board"},   {"ludo", "ludo"},
            {"guandan", "guandan"}, {"chess", "chess"},     {"chinese_checkers", "board"}, {"riichi", "mahjong"},
            {"paodekuai", "paodekuai"}, {"tacit_quiz", "tacit"}, {"jigsaw", "jigsaw"}, {"match3", "match3"},
            {"reversi", "board"},   {"connect4", "board"},  {"draughts_10", "board"}, {"hex", "board"}};
        const int columns = veradGameHallColumns(kHallWidth, kHallWidth);
        const VeradGridSlots grid = veradGridSlots(columns, std::nullopt, 20, 140, kHallWidth - 40);
        const double w = grid.cellWidth();
        const double h = kHallArt + 76;
        int index = 0;
        for (const auto& [id, family] : games) {
            const Json game{{"id", id}, {"family", family}, {"title", {id, id, id}}, {"mode", "versus"}, {"seats", 2}, {"min_seats", 2}};
            auto* card = new VeradGameCard(state, game, kHallArt, [] {}, false, &window);
            card->setGeometry(QRectF(grid.starts[std::size_t(index % columns)], 20 + (index / columns) * (h + 16), w, h).toRect());
            cards.push_back(card);
            ++index;
        }
        window.show();
        QCoreApplication::processEvents();
        for (QObject* child : window.children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (widget != nullptr && std::find(cards.begin(), cards.end(), widget) == cards.end()) shadows.push_back(widget);
        }
        frame(); // warm: the covers are drawn once before timing
    }

    void frame()
    {
        QPainter p(&canvas);
        window.render(&p, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
};

HallGridBench& hallGridBench()
{
    // One prepared grid for both benchmarks of the run, never destroyed: its widgets cannot outlive the
    // application, which main ends before the statics.
    static HallGridBench& bench = *new HallGridBench;
    return bench;
}

void BM_HallBoardFrame(benchmark::State& state)
{
    HallGridBench& bench = hallGridBench();
    for (auto _ : state) {
        bench.frame();
        benchmark::DoNotOptimize(bench.canvas.constBits());
    }
}

void BM_HallBoardFrameFloor(benchmark::State& state)
{
    HallGridBench& bench = hallGridBench();
    // The shadows first, then the cards above them, each one prepared image at its place.
    std::vector<std::pair<QPoint, QImage>> images;
    const auto prepare = [&images](QWidget* widget) {
        QImage image((QSizeF(widget->size()) * kHallRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(kHallRatio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        widget->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        images.emplace_back(widget->pos(), image);
    };
    for (QWidget* shadow : bench.shadows)
        if (shadow->isVisible()) prepare(shadow);
    for (QWidget* card : bench.cards) prepare(card);
    const QColor background = bench.window.palette().window().color();
    for (auto _ : state) {
        QPainter p(&bench.canvas);
        p.fillRect(QRect(0, 0, kHallWidth, kHallHeight), background);
        for (const auto& [at, image] : images) p.drawImage(at, image);
        p.end();
        benchmark::DoNotOptimize(bench.canvas.constBits());
    }
}

BENCHMARK(BM_HallBoardFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HallBoardFrameFloor)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kavo::hall_bench

// One frame of the hall's game grid at 1280 × 800 and pixel ratio 2: seventeen game cards (a rounded
// surface, the game's vector cover, its name and summary line) in the hall's columns, rendered as the
// window paints them; beside the floor of the same cards drawn as prepared images by a plain painter over
// the same background, in the same run.
#include <benchmark/benchmark.h>

#include "base/json.h"
#include "games/shell/game_cover_art.h"
#include "verad/verad_adaptive_layout.h"
#include "verad/verad_grid_slots.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <vector>

// A namespace of its own: the board benchmarks make one unity unit in the test build.
namespace kavo::hall_bench {
namespace {

constexpr int kHallWidth = 1280;
constexpr int kHallHeight = 800;
constexpr double kHallRatio = 2;
constexpr double kHallArt = 120;

// The card's rounded surface, as the hall's cards fill theirs.
class BenchCard final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255));
        p.drawRoundedRect(QRectF(rect()), 24, 24);
    }
};

struct HallGridBench {
    QWidget window;
    std::vector<QWidget*> cards;
    QImage canvas{int(kHallWidth * kHallRatio), int(kHallHeight * kHallRatio), QImage::Format_ARGB32_Premultiplied};

    HallGridBench()
    {
        canvas.setDevicePixelRatio(kHallRatio);
        window.resize(kHallWidth, kHallHeight);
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
            const Json game{{"id", id}, {"family", family}, {"mode", "versus"}};
            auto* card = new BenchCard(&window);
            card->setGeometry(QRectF(grid.starts[std::size_t(index % columns)], 20 + (index / columns) * (h + 16), w, h).toRect());
            QWidget* art = veradGameArtFor(nullptr, &window, game, nullptr, kHallArt, 24, card);
            art->setGeometry(0, 0, card->width(), int(kHallArt));
            auto* name = new QLabel(QString::fromLatin1(id), card);
            name->setGeometry(14, int(kHallArt) + 10, card->width() - 28, 22);
            auto* meta = new QLabel(QStringLiteral("2 players · Versus"), card);
            meta->setGeometry(14, int(kHallArt) + 36, card->width() - 28, 18);
            cards.push_back(card);
            ++index;
        }
        window.show();
        QCoreApplication::processEvents();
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
    std::vector<QImage> images;
    for (QWidget* card : bench.cards) {
        QImage image((QSizeF(card->size()) * kHallRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(kHallRatio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        card->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        images.push_back(image);
    }
    const QColor background = bench.window.palette().window().color();
    for (auto _ : state) {
        QPainter p(&bench.canvas);
        p.fillRect(QRect(0, 0, kHallWidth, kHallHeight), background);
        for (std::size_t i = 0; i < images.size(); ++i) p.drawImage(bench.cards[i]->pos(), images[i]);
        p.end();
        benchmark::DoNotOptimize(bench.canvas.constBits());
    }
}

BENCHMARK(BM_HallBoardFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HallBoardFrameFloor)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kavo::hall_bench

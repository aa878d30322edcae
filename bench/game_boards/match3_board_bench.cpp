// The match-3 board while a seeded 9 × 9 move with a line, a bomb and a rainbow combo cascades through its
// waves: frames painted back to back offscreen at 600 × 600, ratio 2, the board clock 16 ms a frame, beside
// the floor of the same number of frames that only blit 81 prepared gem images over the wells image.
#include "games/match3/match3_board.h"
#include "games/match3/match3_game.h"
#include "games/match3/match3_gems.h"
#include "games/shell/game_feedback.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

using namespace kavo;
using namespace kavo::match3;

constexpr int kSide = 600;
constexpr double kRatio = 2.0;

Match3Spec m3BenchLevel()
{
    Match3Spec spec;
    spec.rows = 9;
    spec.cols = 9;
    spec.colors = 5;
    spec.moves = 60;
    return spec;
}

struct Scene {
    Match3Game game;
    Match3Move move;
    int waves = 0;
    QString what;
};

bool fires(const Match3Step& step, int kind)
{
    for (const Match3Wave& wave : step.waves)
        for (const Match3Activation& act : wave.activations)
            if (act.tile / 8 == kind) return true;
    return false;
}

bool rainbowCombo(const Match3Step& step)
{
    for (const Match3Wave& wave : step.waves)
        if (wave.combo && (wave.combo->kind == Match3ComboKind::rainbowLine || wave.combo->kind == Match3ComboKind::rainbowBomb ||
                           wave.combo->kind == Match3ComboKind::rainbowNormal || wave.combo->kind == Match3ComboKind::rainbowRainbow))
            return true;
    return false;
}

// The richest move of the first seeded games: a rainbow combo with a line and a bomb firing over five
// waves if one comes, else the move with the most of those and the most waves.
Scene findScene()
{
    std::optional<Scene> best;
    int bestScore = -1;
    // Seed 4 is the first to come to such a move; the loop stays for a changed engine.
    for (std::int64_t seed = 4; seed <= 9 && bestScore < 100; ++seed) {
        Match3Game game(m3BenchLevel(), seed);
        for (int turn = 0; turn < 40 && game.status() == Match3Status::playing && bestScore < 100; ++turn) {
            for (const Match3Move& move : game.validMoves()) {
                Match3Game probe = game.copy();
                const Match3Step step = probe.move(move[0], move[1]);
                const int kinds = int(fires(step, 1) || fires(step, 2)) + int(fires(step, 3)) + int(rainbowCombo(step));
                const int score = (kinds == 3 && step.waves.size() >= 5 ? 100 : 0) + kinds * 10 + int(std::min<std::size_t>(step.waves.size(), 9));
                if (score > bestScore) {
                    bestScore = score;
                    best = Scene{game.copy(), move, int(step.waves.size()),
                                 QStringLiteral("seed %1, %2 waves, line %3, bomb %4, rainbow combo %5")
                                     .arg(seed)
                                     .arg(step.waves.size())
                                     .arg(fires(step, 1) || fires(step, 2))
                                     .arg(fires(step, 3))
                                     .arg(rainbowCombo(step))};
                }
            }
            const auto hint = game.hint();
            if (!hint) break;
            (void)game.move((*hint)[0], (*hint)[1]);
        }
    }
    return *best;
}

struct Figures {
    double cascadeFps = 0;
    double floorFps = 0;
    int frames = 0;
};

Figures& figures()
{
    static Figures shared; // the two benchmarks of one run compare their figures
    return shared;
}

const Scene& scene()
{
    static const Scene found = findScene();
    return found;
}

QImage target()
{
    QImage image(int(kSide * kRatio), int(kSide * kRatio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kRatio);
    return image;
}

void BM_Match3CascadeFrames(benchmark::State& state)
{
    GameFeedback feedback(systemClock(), std::make_shared<MethodChannelGameSoundPlayer>());
    QImage image = target();
    int frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        Match3Game game = scene().game.copy();
        Match3BoardParams params;
        params.game = &game;
        params.intro = false;
        params.hintDelay = std::chrono::hours(24);
        Match3Board board(feedback, params);
        board.resize(kSide, kSide);
        board.setAttribute(Qt::WA_DontShowOnScreen);
        board.show();
        board.trySwap(scene().move[0], scene().move[1]);
        QElapsedTimer timer;
        timer.start();
        double elapsed = 0;
        while (board.model().busy()) {
            elapsed += 16;
            board.onFrame(elapsed);
            image.fill(Qt::transparent);
            board.render(&image);
            ++frames;
        }
        seconds += timer.nsecsElapsed() / 1e9;
    }
    figures().frames = frames / std::max<int>(1, int(state.iterations()));
    figures().cascadeFps = frames / seconds;
    state.counters["fps"] = figures().cascadeFps;
    state.counters["frames"] = figures().frames;
    state.SetLabel(scene().what.toStdString());
}

void BM_Match3CascadeFloor(benchmark::State& state)
{
    QImage image = target();
    M3GemArt art;
    const double cell = kSide / 9.3;
    // The prepared images: the wells and one image per gem, at the device's pixels.
    QImage wells = target();
    wells.fill(Qt::transparent);
    {
        QPainter p(&wells);
        p.fillRect(QRectF(0, 0, kSide, kSide), QColor(0xE3, 0xDE, 0xF8));
    }
    std::vector<QImage> gems;
    for (int color = 0; color < 5; ++color) {
        QImage gem(int(cell * kRatio), int(cell * kRatio), QImage::Format_ARGB32_Premultiplied);
        gem.setDevicePixelRatio(kRatio);
        gem.fill(Qt::transparent);
        QPainter p(&gem);
        p.setRenderHint(QPainter::Antialiasing);
        art.draw(p, color, QPointF(cell / 2, cell / 2), 0.43 * cell);
        gems.push_back(gem);
    }
    const int frames = std::max(1, figures().frames);
    int painted = 0;
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int f = 0; f < frames; ++f) {
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.drawImage(QPointF(0, 0), wells);
            for (int i = 0; i < 81; ++i) p.drawImage(QPointF(0.15 * cell + (i % 9) * cell, 0.15 * cell + (i / 9) * cell), gems[std::size_t(i % 5)]);
            ++painted;
        }
        seconds += timer.nsecsElapsed() / 1e9;
    }
    figures().floorFps = painted / seconds;
    state.counters["fps"] = figures().floorFps;
    if (figures().cascadeFps > 0) {
        state.counters["cascade_time_ratio"] = figures().floorFps / figures().cascadeFps;
        std::printf("Match3Cascade: cascade %.1f fps, floor %.1f fps, cascade frame time %.2f x the floor's\n", figures().cascadeFps,
                    figures().floorFps, figures().floorFps / figures().cascadeFps);
    }
}

} // namespace

BENCHMARK(BM_Match3CascadeFrames)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Match3CascadeFloor)->Unit(benchmark::kMillisecond)->Iterations(1);

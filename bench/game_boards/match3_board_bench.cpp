// The match-3 board while a seeded 9 × 9 move with a line, a bomb and a rainbow combo cascades through its
// waves: frames painted back to back offscreen at 600 × 600, ratio 2, the board clock 16 ms a frame, beside
// the floor of the same frames in their plain form (the board's wells, each gem with a special's glow and
// shimmer, and the effects as prepared images).
#include "bench_root_scope.h"
#include "games/match3/match3_board.h"
#include "games/match3/match3_board_anim.h"
#include "games/match3/match3_board_painter.h"
#include "games/match3/match3_fx.h"
#include "games/match3/match3_game.h"
#include "games/match3/match3_gems.h"
#include "games/shell/game_feedback.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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

// The scene's board shown offscreen with its move just made, the cascade about to run.
std::unique_ptr<Match3Board> swappedBoard(GameFeedback& feedback, Match3Game& game)
{
    Match3BoardParams params;
    params.game = &game;
    params.intro = false;
    params.hintDelay = std::chrono::hours(24);
    auto board = std::make_unique<Match3Board>(feedback, params);
    board->resize(kSide, kSide);
    bench::benchRootScope(*board, systemClock());
    board->setAttribute(Qt::WA_DontShowOnScreen);
    board->show();
    // A player comes to the board through screens that have drawn text: the float texts' font is loaded once a
    // process (some 14 ms of the first cascade's first text), not in a frame of this board.
    {
        QImage scratch(64, 64, QImage::Format_ARGB32_Premultiplied);
        scratch.fill(Qt::transparent);
        QPainter p(&scratch);
        M3FxSprites sprites;
        M3FloatText text(0, 100, QStringLiteral("+60"), {0, 0}, Qt::white, board->model().textStyle, 0.46);
        text.paint(p, M3Geo{QPointF(), 64, 1, 1}, 50, sprites);
    }
    board->trySwap(scene().move[0], scene().move[1]);
    return board;
}

void BM_Match3CascadeFrames(benchmark::State& state)
{
    GameFeedback feedback(systemClock(), std::make_shared<MethodChannelGameSoundPlayer>());
    QImage image = target();
    // M3_FRAME_LOG set: each frame's time on the error stream, to find the slow ones.
    const bool frameLog = qEnvironmentVariableIsSet("M3_FRAME_LOG");
    int frames = 0;
    double seconds = 0;
    double worstMs = 0; // the slowest frame: each must fit the display's 16 ms
    int overBudget = 0;  // frames over those 16 ms
    for (auto _ : state) {
        Match3Game game = scene().game.copy();
        const std::unique_ptr<Match3Board> shown = swappedBoard(feedback, game);
        Match3Board& board = *shown;
        QElapsedTimer timer;
        timer.start();
        double elapsed = 0;
        qint64 frameStart = 0;
        while (board.model().busy()) {
            elapsed += 16;
            board.onFrame(elapsed);
            image.fill(Qt::transparent);
            // Into the cleared image as the board paints in its page: no window background under it.
            board.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            ++frames;
            const qint64 now = timer.nsecsElapsed();
            const double frameMs = (now - frameStart) / 1e6;
            worstMs = std::max(worstMs, frameMs);
            if (frameMs > 16) ++overBudget;
            if (frameLog) std::fprintf(stderr, "frame %d %.2f ms\n", frames, frameMs);
            frameStart = now;
        }
        seconds += timer.nsecsElapsed() / 1e9;
    }
    state.counters["worst_frame_ms"] = worstMs;
    state.counters["frames_over_16ms"] = overBudget;
    figures().frames = frames / std::max<int>(1, int(state.iterations()));
    figures().cascadeFps = frames / seconds;
    state.counters["fps"] = figures().cascadeFps;
    state.counters["frames"] = figures().frames;
    state.SetLabel(scene().what.toStdString());
}

// One frame of the cascade as its painter lays it out: each gem's tile and centre, the specials' glow
// (its alpha) and shimmer (its phase) where the painter shows them, and the frame's effects drawn alone into
// an image cut to what they cover.
struct PlainGem {
    int tile = 0;
    QPointF at;
    double glowAlpha = 0; // 0: no glow
    std::optional<int> shimmerStep;
};

struct PlainFrame {
    std::vector<PlainGem> gems;
    QImage effects;
    QPointF effectsAt;
};

// The shimmer band's prepared images: this many places across the gem.
constexpr int kShimmerSteps = 32;

PlainFrame plainFrame(M3Anim& model, const QImage& canvas, M3FxSprites& sprites)
{
    PlainFrame frame;
    const M3Geo& geo = *model.geo;
    const double c = geo.cell;
    for (int i = 0; i < int(model.tiles.size()); ++i) {
        const int tile = model.tiles[std::size_t(i)];
        if (tile < 0 || model.hidden.contains(i) || std::size_t(i) >= model.mask.size() || model.mask[std::size_t(i)] == 0) continue;
        PlainGem gem{tile, geo.cellCenter(i), 0, std::nullopt};
        const auto pose = model.poses.find(i);
        if (pose != model.poses.end()) gem.at += QPointF(pose->second.dx * c, pose->second.dy * c);
        if (tile > 7) gem.glowAlpha = m3IdleGlow(tile, model.now, c).alpha;
        if (pose == model.poses.end())
            if (const auto phase = m3ShimmerPhase(tile, model.now)) gem.shimmerStep = int(std::lround(*phase * (kShimmerSteps - 1)));
        frame.gems.push_back(gem);
    }
    for (const M3Mover& m : model.movers) frame.gems.push_back({m.tile, geo.origin + QPointF((m.col + 0.5) * c, (m.row + 0.5) * c), 0, std::nullopt});
    QImage layer = canvas;
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        for (const auto& fx : model.effects)
            if (fx->start <= model.now) fx->paint(p, geo, model.now, sprites);
    }
    int left = layer.width();
    int right = -1;
    int top = layer.height();
    int bottom = -1;
    for (int y = 0; y < layer.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        for (int x = 0; x < layer.width(); ++x)
            if (row[x] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (right >= left && bottom >= top) {
        frame.effects = layer.copy(QRect(QPoint(left, top), QPoint(right, bottom)));
        frame.effects.setDevicePixelRatio(kRatio);
        frame.effectsAt = QPointF(left, top) / kRatio;
    }
    return frame;
}

// A prepared image at the bench's density of what the painter draws around a centre within the box (logical
// units around that centre), and where its corner lands from the centre.
struct Prepared {
    QImage image;
    QPointF offset;
};

Prepared prepared(const QRectF& box, const std::function<void(QPainter&)>& paint)
{
    const QRect pixels = QRectF(box.topLeft() * kRatio, box.size() * kRatio).toAlignedRect();
    Prepared made{QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied), QPointF(pixels.topLeft()) / kRatio};
    made.image.setDevicePixelRatio(kRatio);
    made.image.fill(Qt::transparent);
    QPainter p(&made.image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(-made.offset);
    paint(p);
    return made;
}

// The prepared image cut to its painted pixels: the art's ink box holds a margin the plain form need not copy.
Prepared trimmed(const Prepared& made)
{
    QRect ink;
    for (int y = 0; y < made.image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(made.image.constScanLine(y));
        for (int x = 0; x < made.image.width(); ++x)
            if (row[x] != 0) ink |= QRect(x, y, 1, 1);
    }
    if (ink.isEmpty()) return made;
    Prepared cut{made.image.copy(ink), made.offset + QPointF(ink.topLeft()) / kRatio};
    cut.image.setDevicePixelRatio(kRatio);
    return cut;
}

// The plain form of the same frames: for each frame of the same cascade, the board's wells as one image,
// each gem it shows as the prepared image of its tile (cut to its ink) at its place, a special's glow as a
// prepared image at its alpha and its shimmer as the prepared image of the band at its place, and the
// frame's effects as one prepared image, drawn by a plain painter. The frames are laid out a few at a time
// (untimed), so their effects' images stay few.
void BM_Match3CascadeFloor(benchmark::State& state)
{
    GameFeedback feedback(systemClock(), std::make_shared<MethodChannelGameSoundPlayer>());
    QImage image = target();
    M3GemArt art;
    M3FxSprites sprites; // the effects are laid out untimed: their kept bitmaps only speed that
    std::optional<Prepared> wells;
    std::map<int, Prepared> gems;
    std::map<int, Prepared> glows;
    std::map<std::pair<int, int>, Prepared> shimmers;
    // The prepared images for the board's geometry: made on first need, untimed.
    const auto prepare = [&](const M3Anim& model, const PlainFrame& frame) {
        const M3Geo& geo = *model.geo;
        const double r = 0.43 * geo.cell;
        if (!wells) {
            const QRectF area = m3WellsArea(geo);
            wells = prepared(area.translated(-area.topLeft()), [&](QPainter& p) {
                p.translate(-area.topLeft());
                paintM3Wells(p, geo, model.mask, M3BoardStyle{});
            });
            wells->offset += area.topLeft();
        }
        for (const PlainGem& gem : frame.gems) {
            if (!gems.contains(gem.tile)) {
                const double k = r / 50;
                const QRectF ink = art.inkBox(gem.tile);
                gems.emplace(gem.tile, trimmed(prepared(QRectF(ink.topLeft() * k, ink.size() * k),
                                                        [&](QPainter& p) { art.draw(p, gem.tile, QPointF(), r); })));
            }
            if (gem.glowAlpha > 0 && !glows.contains(gem.tile)) {
                const M3IdleGlow glow = m3IdleGlow(gem.tile, model.now, geo.cell);
                const double reach = 0.62 * geo.cell;
                glows.emplace(gem.tile, prepared(QRectF(-reach, -reach, 2 * reach, 2 * reach),
                                                 [&](QPainter& p) { paintM3Glow(p, QPointF(), glow.color, 0.59 * geo.cell, 1); }));
            }
            if (gem.shimmerStep && !shimmers.contains({gem.tile, *gem.shimmerStep}))
                shimmers.emplace(std::pair{gem.tile, *gem.shimmerStep},
                                 prepared(QRectF(-r, -r, 2 * r, 2 * r), [&](QPainter& p) {
                                     paintM3Shimmer(p, gem.tile, QPointF(), r, double(*gem.shimmerStep) / (kShimmerSteps - 1));
                                 }));
        }
    };
    constexpr int kBatch = 24;
    int painted = 0;
    double seconds = 0;
    for (auto _ : state) {
        Match3Game game = scene().game.copy();
        const std::unique_ptr<Match3Board> shown = swappedBoard(feedback, game);
        Match3Board& board = *shown;
        double elapsed = 0;
        while (board.model().busy()) {
            std::vector<PlainFrame> batch;
            while (board.model().busy() && batch.size() < std::size_t(kBatch)) {
                elapsed += 16;
                board.onFrame(elapsed);
                batch.push_back(plainFrame(board.model(), image, sprites));
                prepare(board.model(), batch.back());
            }
            QElapsedTimer timer;
            timer.start();
            for (const PlainFrame& frame : batch) {
                image.fill(Qt::transparent);
                QPainter p(&image);
                p.drawImage(wells->offset, wells->image);
                for (const PlainGem& gem : frame.gems) {
                    if (gem.glowAlpha > 0) {
                        const Prepared& glow = glows.find(gem.tile)->second;
                        p.setOpacity(gem.glowAlpha);
                        p.drawImage(gem.at + glow.offset, glow.image);
                        p.setOpacity(1);
                    }
                    const Prepared& art = gems.find(gem.tile)->second;
                    p.drawImage(gem.at + art.offset, art.image);
                    if (gem.shimmerStep) {
                        const Prepared& band = shimmers.find({gem.tile, *gem.shimmerStep})->second;
                        p.drawImage(gem.at + band.offset, band.image);
                    }
                }
                if (!frame.effects.isNull()) p.drawImage(frame.effectsAt, frame.effects);
                ++painted;
            }
            seconds += timer.nsecsElapsed() / 1e9;
        }
    }
    figures().floorFps = painted / seconds;
    state.counters["fps"] = figures().floorFps;
    state.counters["frames"] = painted / std::max<int>(1, int(state.iterations()));
    if (figures().cascadeFps > 0) {
        state.counters["cascade_time_ratio"] = figures().floorFps / figures().cascadeFps;
        std::printf("Match3Cascade: cascade %.1f fps, floor %.1f fps, cascade frame time %.2f x the floor's\n", figures().cascadeFps,
                    figures().floorFps, figures().floorFps / figures().cascadeFps);
    }
}

} // namespace

BENCHMARK(BM_Match3CascadeFrames)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Match3CascadeFloor)->Unit(benchmark::kMillisecond)->Iterations(1);

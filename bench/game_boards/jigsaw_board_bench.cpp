// One frame of a 150-piece jigsaw table with a dragged group beside its plain form (the still layers and the
// pieces that stay as one prepared image, the lifted group as batched sheet fragments); and the cut of both sheets of
// a 150-piece puzzle beside the picture drawn clipped to each outline.
#include "base/worker_pools.h"
#include "games/jigsaw/jigsaw_local_game.h"
#include "games/jigsaw/jigsaw_painters.h"
#include "games/jigsaw/jigsaw_playfield.h"
#include "games/jigsaw/jigsaw_sprites.h"
#include "tests/support/run_sync.h"
#include "tests/support/virtual_clock.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>

namespace {

using namespace kavo::jigsaw;

// The gradient ramp gives the cut a picture with no file to load, so each run works on the same
// pixels for a given size.
QImage jigsawBenchPicture(QSize size)
{
    // The image starts with undefined pixels; the opaque fill over the whole rect is what makes
    // each of them defined.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient ramp(0, 0, size.width(), size.height());
    ramp.setColorAt(0, QColor(30, 80, 150));
    ramp.setColorAt(0.5, QColor(200, 120, 60));
    ramp.setColorAt(1, QColor(240, 220, 120));
    painter.fillRect(image.rect(), ramp);
    return image;
}

// A 150-piece puzzle with 60 loose groups on the table, a field at 1280 x 800 and one group lifted.
struct JigsawBenchTable {
    JigsawBenchTable()
        : game(150, false, JigsawArtSource{"land_sea", 1, {3, 2}}, clock, nullptr, 77u)
    {
        // runSync waits for the build to finish, so the sheets are complete before the field
        // shares them below.
        sprites = kavo::runSync(JigsawSprites::build(workers, game.cut(), jigsawBenchPicture({2048, 1365})));
        JigsawPlayfield::Inputs in;
        in.model = &game;
        in.sprites = sprites;
        in.clock = &clock;
        field = std::make_unique<JigsawPlayfield>(std::move(in));
        field->resize(1280, 800);
        // Taken as a copy before the loop, so the indexes stay put while the drops change the
        // board.
        const std::vector<int> tray = game.board().tray();
        const auto t = jigsawTable(game.cut().rows(), game.cut().cols());
        for (int i = 0; i < 60; ++i) {
            const int piece = tray[std::size_t(i)];
            const int cols = game.cut().cols();
            // Loose pieces go on a grid of 12 columns, 1900 units apart, where a cell is 1000
            // units. The piece's own home column and row are subtracted because the position is
            // that of the puzzle's origin, not of the piece. With 15 columns, i = 13 and piece 17
            // (row 1, column 2) give x = t[0] + 600 + 1900 - 2000 = t[0] + 500, and the piece
            // itself lands at t[0] + 2500.
            const int x = t[0] + 600 + (i % 12) * 1900 - (piece % cols) * 1000;
            const int y = t[1] + 600 + (i / 12) * 1900 - (piece / cols) * 1000;
            game.drop(piece + 1, {x, y, 0});
        }
        // Moved on before the lifted piece's place is read, so current() answers for a second
        // after the drops.
        clock.advance(std::chrono::seconds(1));
        const int lifted = game.board().groups().back().id;
        const int member = game.board().members(lifted).front();
        // The press lands on the centre of a member piece, and the move then carries it 50 pixels.
        // No release follows, so the drag is still held when the benchmarks paint, and the floor
        // reads its group from drag().
        const QPointF at = field->toScreen(field->current(member)->centre);
        field->pointerDown(0, at);
        field->pointerMove(0, at + QPointF(40, 30));
    }

    // The bench program's pools the pieces are cut on.
    kavo::WorkerPools workers;
    // Order matters from here: game takes the clock while it is being constructed, and field holds
    // plain pointers to both, so it is declared last and destroyed first.
    kavo::test::VirtualClock clock;
    JigsawLocalGame game;
    std::shared_ptr<JigsawSprites> sprites;
    std::unique_ptr<JigsawPlayfield> field;
};

void BM_JigsawDragFrame150(benchmark::State& state)
{
    JigsawBenchTable table;
    // Lives outside the loop, so whatever the table painter keeps in it carries over from frame to
    // frame.
    JigsawBackdrop backdrop;
    QImage frame(2560, 1600, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    for (auto _ : state) {
        QPainter painter(&frame);
        paintJigsawTable(painter, *table.field, false, QSizeF(1280 - 218, 800), backdrop);
        paintJigsawOverlay(painter, *table.field, QSizeF(1280, 800));
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_JigsawDragFrame150)->Unit(benchmark::kMillisecond);

// The plain form of the same frame: the table's still layers with the pieces that stay as one prepared
// image, then the lifted group's pieces with their shadows as fragments of the two sheets, drawn smoothly
// in two batched calls.
void BM_JigsawDragFrameFloor(benchmark::State& state)
{
    JigsawBenchTable table;
    const QSizeF canvas(1280 - 218, 800);
    QImage backdrop((canvas * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
    backdrop.setDevicePixelRatio(2);
    backdrop.fill(Qt::transparent);
    {
        QPainter painter(&backdrop);
        paintJigsawBackdrop(painter, *table.field, false, canvas);
    }
    const JigsawPlayfield& field = *table.field;
    // The side of one cell in logical pixels: at zoom 0.05 it is 50. The shadow's drop would then
    // be 1.3, so the lower bound of 2 applies; at zoom 0.1 it is 2.6.
    const double size = 1000 * field.zoom();
    const double drop = std::max(2.0, 26 * field.zoom());
    std::vector<QPainter::PixmapFragment> stayShadows, stayPieces, shadows, pieces;
    // The board is a copy: held here, not read from a temporary the loop would outlive.
    const auto board = table.game.board();
    const int lifted = field.drag()->group;
    for (const auto& group : board.groups())
        for (const int piece : board.members(group.id)) {
            const auto xf = field.current(piece);
            // A piece with no current place goes into none of the lists, nor into the counter.
            if (!xf) continue;
            // From the centre to the cell's top left corner: a centre at (300, 200) with size 50
            // gives (275, 175).
            const QPointF at = field.toScreen(xf->centre) - QPointF(size / 2, size / 2);
            const int turns = int(std::lround(xf->rot));
            (group.id == lifted ? shadows : stayShadows)
                .push_back(table.sprites->shadowFragment(piece, at + QPointF(0.4 * drop, drop), turns, size, 1.0));
            (group.id == lifted ? pieces : stayPieces).push_back(table.sprites->spriteFragment(piece, at, turns, size));
        }
    {
        QPainter painter(&backdrop);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // Half opacity is for the shadows alone and must go back to 1 before the pieces. Drawing
        // all shadows first keeps them from darkening a neighbouring piece.
        painter.setOpacity(0.5);
        painter.drawPixmapFragments(stayShadows.data(), int(stayShadows.size()), table.sprites->shadows());
        painter.setOpacity(1);
        painter.drawPixmapFragments(stayPieces.data(), int(stayPieces.size()), table.sprites->atlas());
    }
    // Reports how many pieces the floor really draws, staying and lifted together.
    state.counters["pieces"] = double(stayPieces.size() + pieces.size());
    QImage frame(2560, 1600, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    for (auto _ : state) {
        QPainter painter(&frame);
        painter.drawImage(QPointF(0, 0), backdrop);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setOpacity(0.5);
        painter.drawPixmapFragments(shadows.data(), int(shadows.size()), table.sprites->shadows());
        painter.setOpacity(1);
        painter.drawPixmapFragments(pieces.data(), int(pieces.size()), table.sprites->atlas());
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_JigsawDragFrameFloor)->Unit(benchmark::kMillisecond);

void BM_JigsawSpritesBuild150(benchmark::State& state)
{
    const JigsawCut cut(10, 15, 5);
    const QImage picture = jigsawBenchPicture({2048, 1536});
    // Each outline is asked for once here, so any work done on a first request stays out of the
    // timing.
    for (int i = 0; i < cut.count(); ++i) (void)cut.outline(i);
    kavo::WorkerPools workers;
    for (auto _ : state) {
        // The result is released at the end of each iteration, so no build starts with the
        // previous one still held here.
        auto sprites = kavo::runSync(JigsawSprites::build(workers, cut, picture));
        benchmark::DoNotOptimize(sprites.get());
    }
}
BENCHMARK(BM_JigsawSpritesBuild150)->Unit(benchmark::kMillisecond);

void BM_JigsawClipFloor(benchmark::State& state)
{
    const JigsawCut cut(10, 15, 5);
    const QImage picture = jigsawBenchPicture({2048, 1536});
    const JigsawCropRect crop = jigsawCrop(10, 15, 2048, 1536);
    const JigsawSpriteGeometry g = jigsawSpriteGeometry(10, 15, crop);
    std::vector<QPainterPath> outlines;
    // Converted to painter paths ahead of the loop, which leaves only clipping and drawing to be
    // timed.
    for (int i = 0; i < cut.count(); ++i) outlines.push_back(jigsawPainterPath(cut.outline(i)));
    // Picture pixels per cut unit: a crop 2048 wide over 15 columns gives 2048 / 15000, about
    // 0.137.
    const double u = (crop.right - crop.left) / (15 * 1000.0);
    for (auto _ : state) {
        // Allocated and cleared inside the loop, so a fresh sheet is part of the measured cost.
        QImage sheet(g.sheet, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(Qt::transparent);
        QPainter painter(&sheet);
        painter.setRenderHint(QPainter::Antialiasing, true);
        for (int i = 0; i < cut.count(); ++i) {
            const int row = i / 15, col = i % 15;
            // Saved and restored around each piece; otherwise the offsets and scales would pile up
            // and the last clip would stay in force.
            painter.save();
            painter.translate(col * g.pitch + g.pad, row * g.pitch + g.pad);
            // From here on 1000 units span one cell, the units the outline and the target rect are
            // given in.
            painter.scale(g.cell / 1000.0, g.cell / 1000.0);
            painter.setClipPath(outlines[std::size_t(i)]);
            // The rect reaches 260 units past the cell on each side (260 + 1000 + 260 = 1520),
            // leaving picture under the parts of an outline that stick out. The source rect takes
            // the same span: column 7 starts at 6740 units.
            painter.drawImage(QRectF(-260, -260, 1520, 1520), picture,
                              QRectF(crop.left + (col * 1000 - 260) * u, crop.top + (row * 1000 - 260) * u, 1520 * u, 1520 * u));
            painter.restore();
        }
        painter.end();
        benchmark::DoNotOptimize(sheet.constBits());
    }
}
BENCHMARK(BM_JigsawClipFloor)->Unit(benchmark::kMillisecond);

} // namespace

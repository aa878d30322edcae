// Cutting the sprite and shadow sheets, drawing pieces from them, and the builder view.
#include "games/jigsaw/jigsaw_sprites.h"

#include "base/async.h"
#include "base/errors.h"
#include "base/workers.h"
#include "games/jigsaw/jigsaw_cut_hash.h"
#include "games/jigsaw/jigsaw_images.h"
#include "games/jigsaw/jigsaw_strings.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_texts.h"
#include "verad/gem_icon.h"
#include "verad/verad_blur.h"
#include "verad/verad_soft_strokes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo::jigsaw {

namespace {

// The picture reaches this far beyond a cell, in table units, so tabs are filled.
constexpr double kSpriteMargin = 260;

// Cuts a picture into piece sprites and shadows on two sheets, draws single pieces from them, and
// runs the widget that loads, cuts and shows a puzzle. JigsawSprites::build prepares crop,
// geometry and outlines, has a worker paint the sheets as QImages, and turns them into pixmaps
// once the job is back. In the widget, load() awaits first the picture and then the sheets; a life
// guard and a generation counter decide whether a result still counts. phase() derives the state
// from the members, show() picks the page for it, and replaced sprites are released in a later
// event loop pass.
QPointF spritePoint(const JigsawPoint& p) { return {p.x, p.y}; }

// The square of one piece's home cell with the margin, in pixels of its own layer.
QImage cutOnePiece(const QPainterPath& outline, const QImage& picture, JigsawCropRect crop, int row, int col, int cols,
                   const JigsawSpriteGeometry& g)
{
    // Cell and pads are whole numbers by the time they get here, so the layer is exactly one slot
    // of the sheet.
    const int side = int(std::ceil(g.pitch));
    QImage layer(side, side, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    // Picture pixels per table unit, a cell being 1000 units wide. A crop 1200 pixels wide over 4
    // columns gives 0.3, so a cell takes 300 pixels; the same factor serves both directions.
    const double u = (crop.right - crop.left) / (cols * 1000.0);
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Puts the origin at the cell's top left corner inside the pad, and makes 1000 units one cell,
    // so an outline can be drawn in its own coordinates.
    painter.translate(g.pad, g.pad);
    painter.scale(g.cell / 1000.0, g.cell / 1000.0);
    const QRectF local(-kSpriteMargin, -kSpriteMargin, 1000 + 2 * kSpriteMargin, 1000 + 2 * kSpriteMargin);
    const QRectF source(crop.left + (col * 1000 - kSpriteMargin) * u, crop.top + (row * 1000 - kSpriteMargin) * u,
                        local.width() * u, local.height() * u);
    painter.drawImage(local, picture, source);
    // The light and dark bevels: the outline's stroke, shifted and blurred, blended from its distance to the
    // flattened outline in device pixels.
    const QTransform device = painter.deviceTransform();
    const double scale = g.cell / 1000.0;
    painter.end();
    // Shift, width and sigma are in table units. With a cell of 200 pixels the scale is 0.2, so
    // width 30 becomes a half width of 3 pixels and sigma 7 becomes 1.4.
    const auto bevel = [&](QPointF shift, double width, QRgb colour, double sigma) {
        veradFillBlurredStroke(layer, outline.translated(shift).toSubpathPolygons(device), width / 2 * scale,
                               sigma * scale, QColor::fromRgba(colour));
    };
    // Shifted down and right, the light stroke falls inside the top and left edges; the dark one,
    // shifted the other way, falls inside the bottom and right edges. What lands outside the
    // outline goes with the mask.
    bevel({12, 14}, 30, 0x8CFFFFFF, 7);
    bevel({-12, -14}, 34, 0x7A000000, 8);
    painter.begin(&layer);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setTransform(device);
    // The stroke is centred on the outline, so the mask leaves about half of its 7 units visible.
    painter.strokePath(outline, QPen(QColor::fromRgba(0x52000000), 7));
    painter.end();
    // Only the inside of the outline stays, with anti-aliased edges: the mask covers the whole layer, so
    // everything outside the outline is cleared.
    QImage mask(side, side, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter shape(&mask);
        shape.setRenderHint(QPainter::Antialiasing, true);
        shape.translate(g.pad, g.pad);
        shape.scale(g.cell / 1000.0, g.cell / 1000.0);
        shape.fillPath(outline, Qt::black);
    }
    QPainter cut(&layer);
    // Keeps what is already in the layer, weighted by the mask's alpha. The mask's black colour
    // itself never shows.
    cut.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    cut.drawImage(0, 0, mask);
    cut.end();
    return layer;
}

} // namespace

QPainterPath jigsawPainterPath(const JigsawPath& outline)
{
    QPainterPath path;
    // With Qt's default odd-even rule, a spot where the outline overlaps itself would become a
    // hole; winding fill keeps it solid.
    path.setFillRule(Qt::WindingFill);
    for (const auto& e : outline.elements()) {
        switch (e.verb) {
        case JigsawPath::Verb::move: path.moveTo(spritePoint(e.points[0])); break;
        case JigsawPath::Verb::line: path.lineTo(spritePoint(e.points[0])); break;
        case JigsawPath::Verb::cubic:
            path.cubicTo(spritePoint(e.points[0]), spritePoint(e.points[1]), spritePoint(e.points[2]));
            break;
        case JigsawPath::Verb::close: path.closeSubpath(); break;
        }
    }
    return path;
}

// Picks the cell size in pixels and lays out both sheets from it. Painting and the later lookups
// must use the same geometry, or the slots would not line up.
JigsawSpriteGeometry jigsawSpriteGeometry(int rows, int cols, JigsawCropRect crop)
{
    JigsawSpriteGeometry g;
    const double srcCell = (crop.right - crop.left) / cols;
    // The cell size at which the longer side of the sheet stays near 3072 pixels, as a slot takes
    // about 1.5 cells plus 6. Ten rows give (307.2 - 6) / 1.5 = 200.8, so a cell of 200, a pad of
    // 53, a pitch of 306 and a side of 3060.
    const double budget = (3072.0 / std::max(rows, cols) - 6) / 1.5;
    // The cell follows the picture's own resolution, raised to at least 96, then limited by the
    // budget and 320. The minimum of 24 is applied last and beats the budget: 100 columns allow
    // 16.48, get 24, and the sheet grows to 4200 pixels.
    g.cell = std::floor(std::max(24.0, std::min(320.0, std::min(budget, std::max(96.0, srcCell)))));
    g.pad = std::ceil(0.25 * g.cell) + 3;
    g.pitch = g.cell + 2 * g.pad;
    const double half = g.cell / 2;
    // Shadows are kept at half the sprite size, with a wider pad in proportion. A cell of 200
    // gives half 100, pad 38 and pitch 176.
    g.shadowPad = std::ceil(0.36 * half) + 2;
    g.shadowPitch = half + 2 * g.shadowPad;
    g.sheet = QSize(int(std::ceil(cols * g.pitch)), int(std::ceil(rows * g.pitch)));
    g.shadowSheet = QSize(int(std::ceil(cols * g.shadowPitch)), int(std::ceil(rows * g.shadowPitch)));
    return g;
}

QPainter::PixmapFragment jigsawFragment(const QRectF& source, QPointF at, int turns, double scale, double anchor,
                                        double opacity)
{
    // Brings any count into 0 to 3, negative ones too: 5 becomes 1 and -1 becomes 3.
    const int k = turns & 3;
    // The source square's centre relative to the anchor, turned clockwise k quarter turns: (x, y) -> (-y, x).
    QPointF v(source.width() / 2 - anchor, source.height() / 2 - anchor);
    for (int i = 0; i < k; ++i) v = QPointF(-v.y(), v.x());
    const QPointF centre = at + v * scale;
    return QPainter::PixmapFragment::create(centre, source, scale, scale, 90.0 * k, opacity);
}

// Works on QImage alone, so it can run off the GUI thread. It expects rows * cols outlines,
// ordered row by row.
JigsawSheets paintJigsawSheets(const std::vector<JigsawPath>& outlines, int rows, int cols, const QImage& picture,
                               JigsawCropRect crop, const JigsawSpriteGeometry& g)
{
    JigsawSheets sheets{QImage(g.sheet, QImage::Format_ARGB32_Premultiplied),
                        QImage(g.shadowSheet, QImage::Format_ARGB32_Premultiplied)};
    // A QImage that cannot be allocated is null. The exception travels through build() to load(),
    // which then shows the failure page.
    if (sheets.atlas.isNull() || sheets.shadows.isNull() || picture.isNull())
        throw StateError("the piece sheets could not be made");
    sheets.atlas.fill(Qt::transparent);
    sheets.shadows.fill(Qt::transparent);
    {
        QPainter atlas(&sheets.atlas);
        for (int i = 0; i < rows * cols; ++i) {
            const int row = i / cols;
            const int col = i % cols;
            const QPainterPath outline = jigsawPainterPath(outlines[std::size_t(i)]);
            atlas.drawImage(QPointF(col * g.pitch, row * g.pitch), cutOnePiece(outline, picture, crop, row, col, cols, g));
        }
    }
    {
        // Each shadow: the outline at half size, filled and blurred as one channel of cover.
        const double half = g.cell / 2;
        for (int i = 0; i < rows * cols; ++i) {
            const int row = i / cols;
            const int col = i % cols;
            // Points are scaled first and moved second. With the pitch of 176 and pad of 38 from a
            // 200 pixel cell, x = 1000 in column 2 lands at 2 * 176 + 38 + 100 = 490.
            const QTransform place = QTransform::fromTranslate(col * g.shadowPitch + g.shadowPad, row * g.shadowPitch + g.shadowPad)
                                         .scale(half / 1000.0, half / 1000.0);
            veradFillBlurredPath(sheets.shadows, place.map(jigsawPainterPath(outlines[std::size_t(i)])), 26 * half / 1000.0,
                                 QColor::fromRgba(0xB3000000));
        }
    }
    return sheets;
}

QCoro::Task<std::shared_ptr<JigsawSprites>> JigsawSprites::build(WorkerPools& workers, JigsawCut cut, QImage picture)
{
    const JigsawCropRect crop = jigsawCrop(cut.rows(), cut.cols(), picture.width(), picture.height());
    const JigsawSpriteGeometry geometry = jigsawSpriteGeometry(cut.rows(), cut.cols(), crop);
    std::vector<JigsawPath> outlines;
    outlines.reserve(std::size_t(cut.count()));
    for (int i = 0; i < cut.count(); ++i) outlines.push_back(cut.outline(i));
    // The job owns its outlines and holds its own QImage handle, so it does not depend on the
    // caller's objects while it runs on the worker.
    auto job = [outlines = std::move(outlines), rows = cut.rows(), cols = cut.cols(), picture, crop, geometry] {
        return paintJigsawSheets(outlines, rows, cols, picture, crop, geometry);
    };
    auto task = runOnWorker(workers.pool("games"), std::move(job));
    JigsawSheets sheets = co_await std::move(task);
    // The cut and picture are given away only now, after the job; both were still needed to
    // prepare it.
    auto sprites = std::make_shared<JigsawSprites>(std::move(cut), std::move(picture), crop, geometry,
                                                   std::move(sheets.atlas), std::move(sheets.shadows));
    co_return sprites;
}

// QPixmap belongs to the GUI thread, so the sheets stay QImages until this constructor, which has
// to run there.
JigsawSprites::JigsawSprites(JigsawCut cut, QImage picture, JigsawCropRect crop, JigsawSpriteGeometry geometry,
                             QImage atlas, QImage shadows)
    : cut_(std::move(cut)), picture_(std::move(picture)), crop_(crop), geometry_(geometry),
      atlas_(QPixmap::fromImage(std::move(atlas))), shadows_(QPixmap::fromImage(std::move(shadows)))
{
}

// The slot of a piece, pads included, counted row by row as in paintJigsawSheets: with 5 columns,
// index 13 is row 2, column 3.
QRectF JigsawSprites::sprite(int index) const
{
    const int row = index / cut_.cols();
    const int col = index % cut_.cols();
    return {col * geometry_.pitch, row * geometry_.pitch, geometry_.pitch, geometry_.pitch};
}

QRectF JigsawSprites::shadow(int index) const
{
    const int row = index / cut_.cols();
    const int col = index % cut_.cols();
    return {col * geometry_.shadowPitch, row * geometry_.shadowPitch, geometry_.shadowPitch, geometry_.shadowPitch};
}

// size is the wanted side of the bare cell, without its pads. Size 100 from a 200 pixel cell gives
// scale 0.5, and the pad as anchor puts the cell's corner at the given point.
QPainter::PixmapFragment JigsawSprites::spriteFragment(int index, QPointF at, int turns, double size) const
{
    return jigsawFragment(sprite(index), at, turns, size / geometry_.cell, geometry_.pad);
}

// Divides by half the cell because the shadow sheet is painted at half size; sprite and shadow
// then cover the same place for equal arguments.
QPainter::PixmapFragment JigsawSprites::shadowFragment(int index, QPointF at, int turns, double size, double opacity) const
{
    return jigsawFragment(shadow(index), at, turns, size / (geometry_.cell / 2), geometry_.shadowPad, opacity);
}

void JigsawSprites::drawPiece(QPainter& canvas, int index, QPointF at, int turns, double size) const
{
    // After dispose() both pixmaps are empty, so a late paint draws nothing.
    if (disposed_) return;
    // The offset is added to the position and not turned with the piece, so the shadow falls to
    // the same side at each rotation. It is drawn first, to lie under the piece.
    const QPainter::PixmapFragment shade = shadowFragment(index, at + QPointF(1.5, 3), turns, size);
    canvas.drawPixmapFragments(&shade, 1, shadows_);
    const QPainter::PixmapFragment piece = spriteFragment(index, at, turns, size);
    canvas.save();
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
    canvas.drawPixmapFragments(&piece, 1, atlas_);
    canvas.restore();
}

// Frees the two pixmaps even while others still share this object; cut and picture stay readable.
// A second call does nothing.
void JigsawSprites::dispose()
{
    if (disposed_) return;
    disposed_ = true;
    atlas_ = QPixmap();
    shadows_ = QPixmap();
}

namespace {

// A spinning arc in the accent colour above the loading text.
class JigsawWaitingView final : public QWidget {
public:
    explicit JigsawWaitingView(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("jigsaw-loading")); }
    void setText(QString text)
    {
        text_ = std::move(text);
        setAccessibleName(text_);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& tokens = gameTokens(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const QPointF centre(width() / 2.0, height() / 2.0 - 20);
        QPen track(QColor::fromRgba(tokens.line), 4);
        painter.setPen(track);
        painter.drawEllipse(centre, 18, 18);
        QPen arc(QColor::fromRgba(tokens.accent), 4);
        arc.setCapStyle(Qt::RoundCap);
        painter.setPen(arc);
        // Qt counts arcs in sixteenths of a degree, counterclockwise from three o'clock: this one
        // starts at the top and runs 100 degrees clockwise.
        painter.drawArc(QRectF(centre.x() - 18, centre.y() - 18, 36, 36), 90 * 16, -100 * 16);
        painter.setPen(QColor::fromRgba(tokens.inkSecondary));
        painter.drawText(QRectF(0, centre.y() + 34, width(), 40), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text_);
    }

private:
    QString text_;
};

} // namespace

JigsawSpritesBuilder::JigsawSpritesBuilder(JigsawImages& images, JigsawSource source, JigsawCut cut, Builder builder,
                                           std::function<void()> onLeave, QWidget* parent, Maker maker)
    : QWidget(parent), images_(images), source_(std::move(source)), cut_(std::move(cut)), builder_(std::move(builder)),
      onLeave_(std::move(onLeave)), maker_(maker ? std::move(maker) : Maker([&workers = images.workers()](JigsawCut cut, QImage picture) {
          // The default maker holds on to the worker pools by reference, so they must outlive its
          // calls.
          return JigsawSprites::build(workers, std::move(cut), std::move(picture));
      }))
{
    setObjectName(QStringLiteral("jigsaw-sprites"));
    stack_ = new QStackedLayout(this);
    waiting_ = new JigsawWaitingView(this);
    stack_->addWidget(waiting_);

    failure_ = new QWidget(this);
    failure_->setObjectName(QStringLiteral("jigsaw-image-failed"));
    auto* column = new QVBoxLayout(failure_);
    column->addStretch(1);
    auto* icon = new GemIcon(GemIconData::fromGlyph(VeradGlyph::image), failure_);
    icon->setIconSize(56);
    icon->setColor(gameTokens(this).inkMuted);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* message = new QLabel(jigsawText(this, QStringLiteral("image_unavailable")), failure_);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignHCenter);
    message->setFixedWidth(360);
    // A wrapped label inside an aligned layout item gets no height for its width on its own.
    message->setMinimumHeight(message->heightForWidth(360));
    column->addWidget(message, 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    QPushButton* retryButton = gameSheetButton(jigsawText(this, QStringLiteral("retry")), QStringLiteral("jigsaw-retry"), false, failure_);
    QPushButton* leaveButton = gameSheetButton(jigsawText(this, QStringLiteral("leave")), QStringLiteral("jigsaw-leave"), true, failure_);
    connect(retryButton, &QPushButton::clicked, this, [this] { retry(); });
    connect(leaveButton, &QPushButton::clicked, this, [this] {
        if (onLeave_) onLeave_();
    });
    buttons->addWidget(retryButton);
    buttons->addWidget(leaveButton);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    stack_->addWidget(failure_);

    // Comes last because load() calls show(), which needs the stack, the waiting view and the
    // failure page to exist.
    fireAndForget(load(), "cutting jigsaw pieces");
}

JigsawSpritesBuilder::~JigsawSpritesBuilder()
{
    // Ended first, so a load() still waiting finds its watch dead and leaves without touching
    // members that are gone.
    life_.end();
    if (sprites_) disposeLater(sprites_);
}

void JigsawSpritesBuilder::setPuzzle(JigsawSource source, JigsawCut cut)
{
    // Sources are compared by key and cuts by hash; an equal puzzle keeps its pieces and any load
    // under way.
    if (source == source_ && cutHash(cut) == cutHash(cut_)) return;
    source_ = std::move(source);
    cut_ = std::move(cut);
    fireAndForget(load(), "cutting jigsaw pieces");
}

// The new load raises the generation, so an earlier one still waiting drops its result.
void JigsawSpritesBuilder::retry() { fireAndForget(load(), "cutting jigsaw pieces"); }

JigsawSpritesBuilder::Phase JigsawSpritesBuilder::phase() const
{
    // Tested first, so finished pieces of the current cut stay on screen while a load runs. After
    // a change of cut the old pieces no longer match, and the flags decide.
    if (sprites_ && cutHash(sprites_->cut()) == cutHash(cut_)) return Phase::ready;
    if (failed_) return Phase::failed;
    return cutting_ ? Phase::cutting : Phase::loading;
}

void JigsawSpritesBuilder::disposeLater(std::shared_ptr<JigsawSprites> sprites)
{
    // A frame being composed may still draw with them: release them after it.
    QTimer::singleShot(0, [sprites = std::move(sprites)] { sprites->dispose(); });
}

QCoro::Task<void> JigsawSpritesBuilder::load()
{
    // Marks this run as the newest. If setPuzzle() starts run 2 while run 1 waits, run 1 wakes
    // with 1 against 2 and stops.
    const std::uint64_t generation = ++generation_;
    failed_ = false;
    cutting_ = false;
    show();
    const LifeGuard::Watch watch = life_.watch();
    const SharedTask<std::optional<QImage>> pictureTask = images_.load(source_);
    auto joined = pictureTask.join();
    std::optional<QImage> picture;
    try {
        picture = co_await std::move(joined);
    } catch (const std::exception&) {
        // An exception counts as no picture. It is acted on only after the check below, because
        // the widget may have been destroyed during the wait.
        picture.reset();
    }
    // Must follow each wait before a member is touched, with alive() first: reading generation_ of
    // a destroyed builder would be invalid.
    if (!watch.alive() || generation != generation_) co_return;
    if (!picture) {
        failed_ = true;
        show();
        co_return;
    }
    cutting_ = true;
    show();
    // A local copy lives in the coroutine's frame, so what the maker captured survives even if the
    // builder is destroyed during the wait.
    const Maker maker = maker_;
    std::shared_ptr<JigsawSprites> made;
    bool broke = false;
    try {
        auto making = maker(cut_, *picture);
        made = co_await std::move(making);
    } catch (const std::exception&) {
        broke = true;
    }
    if (!watch.alive() || generation != generation_) {
        // No content was built from these sheets, so they can be released at once instead of
        // through disposeLater().
        if (made) made->dispose();
        co_return;
    }
    cutting_ = false;
    if (broke || !made) {
        // A sheet that could not be painted is a picture that cannot be shown.
        failed_ = true;
        show();
        co_return;
    }
    // The old sprites are held until show() has put up content made from the new ones, and only
    // then queued for release.
    std::shared_ptr<JigsawSprites> previous = std::move(sprites_);
    sprites_ = std::move(made);
    show();
    if (previous) disposeLater(std::move(previous));
}

void JigsawSpritesBuilder::show()
{
    const Phase now = phase();
    if (now == Phase::ready) {
        // Content is built anew only for other sprites than it was made from, so repeated calls
        // keep the existing widget and its state.
        if (!content_ || contentSprites_ != sprites_) {
            QWidget* old = content_;
            content_ = builder_ ? builder_(sprites_, this) : new QWidget(this);
            contentSprites_ = sprites_;
            stack_->addWidget(content_);
            if (old) {
                stack_->removeWidget(old);
                // Deleted from the event loop, as the old page may still be in the middle of
                // handling an event.
                old->deleteLater();
            }
        }
        stack_->setCurrentWidget(content_);
        return;
    }
    if (now == Phase::failed) {
        stack_->setCurrentWidget(failure_);
        return;
    }
    // The cast holds because the constructor stores a JigsawWaitingView in waiting_; another
    // widget there would break it.
    static_cast<JigsawWaitingView*>(waiting_)->setText(
        jigsawText(this, now == Phase::cutting ? QStringLiteral("cutting") : QStringLiteral("loading")));
    stack_->setCurrentWidget(waiting_);
}

} // namespace kavo::jigsaw

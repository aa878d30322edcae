// Decoding, shape probing, the picture cache and the thumbnail.
#include "games/jigsaw/jigsaw_images.h"

#include "base/workers.h"
#include "games/jigsaw/jigsaw_gallery.h"
#include "games/shell/game_texts.h"
#include "verad/gem_icon.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kavo::jigsaw {

namespace {

// Turns encoded photos and built-in art into pictures, and shares them between views through a
// small cache. JigsawImages::load wraps fetch, which gets the picture, in settle, which takes a
// failed load out of the cache again. JigsawThumbnail joins that shared load and repaints when it
// ends. entries_, recency_ and generation_ describe the same keys and have to change together.
// After a suspension the coroutines ask a LifeGuard watch before they touch members.
constexpr int kJigsawLongestSide = 2048;
// The probe needs the shape and not the detail, so a small decode is enough.
constexpr int kJigsawProbeSide = 256;

// Draws the image so that it covers the rectangle, centred and clipped.
void drawCovering(QPainter& painter, const QImage& image, const QRectF& box)
{
    if (image.isNull() || box.isEmpty()) return;
    // The larger ratio covers the box: a 400x300 image in a 160x160 box takes 160 / 300, is drawn
    // about 213 wide, and loses about 27 on either side.
    const double scale = std::max(box.width() / image.width(), box.height() / image.height());
    const QSizeF drawn(image.width() * scale, image.height() * scale);
    const QRectF target(box.center().x() - drawn.width() / 2, box.center().y() - drawn.height() / 2, drawn.width(),
                        drawn.height());
    painter.save();
    painter.setClipRect(box);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, image);
    painter.restore();
}

} // namespace

std::optional<QImage> decodeJigsawImageNow(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // The size comes from the header, before any turning, and is invalid when the format cannot be
    // read, which ends the decoding here.
    const QSize header = reader.size();
    if (header.width() <= 0 || header.height() <= 0) return std::nullopt;
    const int longer = std::max(header.width(), header.height());
    const double scale = longer > kJigsawLongestSide ? double(kJigsawLongestSide) / longer : 1.0;
    if (scale < 1.0) {
        // The height follows the rounded width and not the scale, so the ratio survives the
        // rounding: 4000x3000 becomes 2048x1536. The floor of 1 keeps a very thin photo from
        // getting an empty size.
        const int width = std::max(1, int(std::round(header.width() * scale)));
        const int height = std::max(1, int(std::round(header.height() * (double(width) / header.width()))));
        reader.setScaledSize(QSize(width, height));
    }
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return image;
}

QCoro::Task<std::optional<QImage>> decodeJigsawImage(WorkerPools& workers, QByteArray bytes)
{
    auto job = [bytes = std::move(bytes)] { return decodeJigsawImageNow(bytes); };
    auto task = runOnWorker(workers.pool("games"), std::move(job));
    std::optional<QImage> image = co_await std::move(task);
    co_return image;
}

std::optional<JigsawAspect> jigsawPhotoAspectNow(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize header = reader.size();
    const int w = header.width();
    const int h = header.height();
    if (w <= 0 || h <= 0) return std::nullopt;
    // The longer side becomes 256. The scaled size is given in the stored orientation, as the turn
    // is applied after scaling.
    if (w >= h) reader.setScaledSize(QSize(kJigsawProbeSide, std::max(1, int(std::round(double(h) * kJigsawProbeSide / w)))));
    else reader.setScaledSize(QSize(std::max(1, int(std::round(double(w) * kJigsawProbeSide / h))), kJigsawProbeSide));
    const QImage frame = reader.read();
    const int fw = frame.width();
    const int fh = frame.height();
    if (fw <= 0 || fh <= 0) return std::nullopt;
    const double shape = double(fw) / fh;
    // The frame is already turned, so its shape tells whether the header's sides must be swapped.
    // A 4000x3000 header with a quarter turn gives a 192x256 frame of shape 0.75, which matches
    // 3000 / 4000, so the answer is 3000 by 4000. A square photo ties and keeps the header's
    // order.
    const double a = std::abs(shape - double(h) / w);
    const double b = std::abs(shape - double(w) / h);
    if (a < b) return JigsawAspect{h, w};
    return JigsawAspect{w, h};
}

QCoro::Task<std::optional<JigsawAspect>> jigsawPhotoAspect(WorkerPools& workers, QByteArray bytes)
{
    auto job = [bytes = std::move(bytes)] { return jigsawPhotoAspectNow(bytes); };
    auto task = runOnWorker(workers.pool("games"), std::move(job));
    std::optional<JigsawAspect> aspect = co_await std::move(task);
    co_return aspect;
}

JigsawImages::JigsawImages(WorkerPools& workers, ChatPort chat) : workers_(workers), chat_(std::move(chat)) {}

SharedTask<JigsawImages::Picture> JigsawImages::load(const JigsawSource& source)
{
    const std::string key = source.key();
    if (const auto found = entries_.find(key); found != entries_.end()) {
        // A hit moves the key to the back, the most recent end, and hands out the same task even
        // while it is still running.
        std::erase(recency_, key);
        recency_.push_back(key);
        return found->second;
    }
    const std::uint64_t generation = ++nextGeneration_;
    // The task starts running at once, so settle can finish before the entry below exists and then
    // finds nothing to remove. The shared flag carries that outcome back here, as with a missing
    // file.
    auto empty = std::make_shared<bool>(false);
    SharedTask<Picture> task(settle(key, generation, empty, fetch(source)));
    // A load that ended at once with none is not kept.
    if (task.isDone() && *empty) return task;
    entries_[key] = task;
    generation_[key] = generation;
    recency_.push_back(key);
    // A fifth source pushes out the front key. Callers that already hold its task keep it; the
    // cache just forgets it.
    while (recency_.size() > kKept) {
        const std::string oldest = recency_.front();
        recency_.pop_front();
        entries_.erase(oldest);
        generation_.erase(oldest);
    }
    return task;
}

QCoro::Task<JigsawImages::Picture> JigsawImages::settle(std::string key, std::uint64_t generation,
                                                        std::shared_ptr<bool> empty, QCoro::Task<Picture> task)
{
    // Taken before the first suspension, because the object may be gone when the picture arrives.
    const LifeGuard::Watch watch = life_.watch();
    Picture picture = co_await std::move(task);
    if (picture) co_return picture;
    *empty = true;
    if (!watch.alive()) co_return picture;
    const auto current = generation_.find(key);
    // If a key was loaded as number 1, evicted and loaded again as number 6, a late failure of
    // number 1 must leave the entry of number 6 alone.
    if (current != generation_.end() && current->second == generation) {
        entries_.erase(key);
        generation_.erase(key);
        std::erase(recency_, key);
    }
    co_return picture;
}

QCoro::Task<JigsawImages::Picture> JigsawImages::fetch(JigsawSource source)
{
    // The pools outlive the images, so the reading may go on after they are gone.
    WorkerPools& workers = workers_;
    // The pointer leads into the coroutine's own copy of the source, so it stays valid across the
    // suspensions.
    if (const auto* art = std::get_if<JigsawArtSource>(&source.kind())) {
        auto render = renderJigsawArt(workers, QString::fromStdString(art->artId), art->artSeed, art->aspect);
        Picture picture = co_await std::move(render);
        co_return picture;
    }
    if (const auto* chat = std::get_if<JigsawChatSource>(&source.kind())) {
        if (!chat_) co_return std::nullopt;
        // A copy in the coroutine's frame keeps the callable alive while its task runs, even if
        // the images are destroyed.
        const ChatPort port = chat_;
        auto fetchBytes = port(QString::fromStdString(chat->mediaId), QString::fromStdString(chat->messageId));
        const std::optional<QByteArray> bytes = co_await std::move(fetchBytes);
        if (!bytes) co_return std::nullopt;
        auto decode = decodeJigsawImage(workers, *bytes);
        Picture picture = co_await std::move(decode);
        co_return picture;
    }
    const auto& file = std::get<JigsawFileSource>(source.kind());
    QFile input(QString::fromStdString(file.path));
    if (!input.exists() || !input.open(QIODevice::ReadOnly)) co_return std::nullopt;
    // The file is read before the first suspension, on the calling thread; the decoding is what
    // goes to the pool.
    QByteArray bytes = input.readAll();
    input.close();
    auto decode = decodeJigsawImage(workers, std::move(bytes));
    Picture picture = co_await std::move(decode);
    co_return picture;
}

JigsawThumbnail::JigsawThumbnail(JigsawSource source, JigsawImages& images, QWidget* parent)
    : QWidget(parent), source_(std::move(source)), images_(images)
{
    setSource(source_);
}

JigsawThumbnail::~JigsawThumbnail() = default;

void JigsawThumbnail::setSource(JigsawSource source)
{
    // The constructor passes the very source it has stored, so equality alone would skip the first
    // load. Generation 0 marks that nothing has been started yet.
    const bool first = generation_ == 0;
    if (!first && source == source_) return;
    source_ = std::move(source);
    picture_ = QImage();
    // A load still running for the previous source now carries an old number, and its result is
    // dropped.
    ++generation_;
    if (!std::holds_alternative<JigsawArtSource>(source_.kind())) fireAndForget(fetch(source_, generation_), "a jigsaw thumbnail");
    update();
}

QCoro::Task<void> JigsawThumbnail::fetch(JigsawSource source, std::uint64_t generation)
{
    const LifeGuard::Watch watch = life_.watch();
    const SharedTask<JigsawImages::Picture> task = images_.load(source);
    auto joined = task.join();
    const JigsawImages::Picture picture = co_await std::move(joined);
    // The order matters: generation_ may be read only once the widget is known to exist.
    if (!watch.alive() || generation != generation_) co_return;
    picture_ = picture.value_or(QImage());
    update();
}

void JigsawThumbnail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF box = rect();
    if (radius_ > 0) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath corners;
        corners.addRoundedRect(box, radius_, radius_);
        painter.setClipPath(corners);
    }
    if (const auto* art = std::get_if<JigsawArtSource>(&source_.kind())) {
        // Art is painted on a canvas 300 wide and scaled to cover the box, so its composition does
        // not depend on the widget's size. A 4:3 picture gets 300x225, which a 160x120 box shows
        // whole.
        const double w = 300;
        const double h = 300.0 * art->aspect.height / std::max(1, art->aspect.width);
        const double scale = std::max(box.width() / w, box.height() / h);
        painter.save();
        // Intersecting keeps the rounded corners set above; with no radius there is no earlier
        // clip to keep.
        painter.setClipRect(box, radius_ > 0 ? Qt::IntersectClip : Qt::ReplaceClip);
        painter.translate(box.center().x() - w * scale / 2, box.center().y() - h * scale / 2);
        painter.scale(scale, scale);
        paintJigsawArt(painter, QSizeF(w, h), QString::fromStdString(art->artId), art->artSeed);
        painter.restore();
        return;
    }
    if (!picture_.isNull()) {
        drawCovering(painter, picture_, box);
        return;
    }
    const VeradTokens& tokens = gameTokens(this);
    painter.fillRect(box, QColor::fromRgba(tokens.surfaceRaised));
    painter.save();
    // Half of the 36 glyph size, which centres the placeholder.
    painter.translate(box.center().x() - 18, box.center().y() - 18);
    paintGemIcon(painter, GemIconData::fromGlyph(VeradGlyph::image), 36, tokens.inkMuted, {}, QSizeF(36, 36),
                 devicePixelRatioF());
    painter.restore();
}

} // namespace kavo::jigsaw

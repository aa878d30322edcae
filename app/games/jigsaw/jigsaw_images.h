// Pictures for puzzles: decoding photos within 2048 pixels, probing a photo's displayed shape, the small
// cache that shares one load per source and keeps the last four, and the thumbnail of a source.
#pragma once

#include "base/async.h"
#include "base/life_guard.h"
#include "games/jigsaw/jigsaw_source.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QWidget>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace kavo {
class WorkerPools;
}

namespace kavo::jigsaw {

class JigsawArtView;

// The decoded photo with its orientation applied, at most 2048 pixels on its longer side; none on failure.
// The asynchronous readings run on the program's "games" pool.
[[nodiscard]] QCoro::Task<std::optional<QImage>> decodeJigsawImage(WorkerPools& workers, QByteArray bytes);
[[nodiscard]] std::optional<QImage> decodeJigsawImageNow(const QByteArray& bytes);
// [width, height] as the photo is displayed (turned when its orientation says so); none on failure.
[[nodiscard]] QCoro::Task<std::optional<JigsawAspect>> jigsawPhotoAspect(WorkerPools& workers, QByteArray bytes);
[[nodiscard]] std::optional<JigsawAspect> jigsawPhotoAspectNow(const QByteArray& bytes);

class JigsawImages final {
public:
    // The encoded bytes of a photo in a conversation, or none; the root fills it where conversations exist.
    using ChatPort = std::function<QCoro::Task<std::optional<QByteArray>>(QString mediaId, QString messageId)>;
    using Picture = std::optional<QImage>;

    static constexpr std::size_t kKept = 4;

    // The pictures are decoded and painted on the program's pools.
    explicit JigsawImages(WorkerPools& workers, ChatPort chat = {});

    [[nodiscard]] WorkerPools& workers() const { return workers_; }

    // The shared load of the source's picture; a load that yields none leaves the cache so the next one
    // tries again.
    [[nodiscard]] SharedTask<Picture> load(const JigsawSource& source);

    // Keys least recently used first.
    [[nodiscard]] const std::deque<std::string>& recency() const { return recency_; }
    [[nodiscard]] bool holds(const JigsawSource& source) const { return entries_.contains(source.key()); }

private:
    QCoro::Task<Picture> fetch(JigsawSource source);
    QCoro::Task<Picture> settle(std::string key, std::uint64_t generation, std::shared_ptr<bool> empty,
                                QCoro::Task<Picture> task);

    WorkerPools& workers_;
    ChatPort chat_;
    std::map<std::string, SharedTask<Picture>> entries_;
    std::deque<std::string> recency_;
    // Tells a settle of an evicted or replaced entry from the current one.
    std::map<std::string, std::uint64_t> generation_;
    std::uint64_t nextGeneration_ = 0;
    LifeGuard life_;
};

// A view of the source's picture: a built-in picture painted, a photo covering the box once loaded, a
// placeholder glyph until then or when it cannot be had.
class JigsawThumbnail final : public QWidget {
public:
    JigsawThumbnail(JigsawSource source, JigsawImages& images, QWidget* parent = nullptr);
    ~JigsawThumbnail() override;
    void setSource(JigsawSource source);
    // Rounded corners of the radius (0: square).
    void setCornerRadius(double radius)
    {
        radius_ = radius;
        update();
    }
    [[nodiscard]] bool hasPicture() const { return !picture_.isNull(); }
    [[nodiscard]] QSize sizeHint() const override { return {160, 120}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<void> fetch(JigsawSource source, std::uint64_t generation);

    JigsawSource source_;
    JigsawImages& images_;
    QImage picture_;
    std::uint64_t generation_ = 0;
    double radius_ = 0;
    LifeGuard life_;
};

} // namespace kavo::jigsaw

#include "media/image_metadata_cache.h"

#include "base/workers.h"
#include "media/picture_steps.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace kavo::media {
namespace {

bool usableRatio(std::optional<double> ratio)
{
    return ratio && std::isfinite(*ratio) && *ratio > 0;
}

bool wants(const ImageMetadataCache::WantedTest& wanted)
{
    return !wanted || wanted();
}

// One header of the batch between two status queries of its file; nothing is read of what is not a
// regular file.
template <class Read>
ImageMetadataCache::HeaderRead statusAndHeader(const QString& path, Read read)
{
    ImageMetadataCache::HeaderRead header;
    header.before = mediaFileIdentity(path);
    if (!header.before) return header;
    header.ratio = read(path);
    header.after = mediaFileIdentity(path);
    return header;
}

// The default reader: one worker job takes every status and header of the batch.
QCoro::Task<std::vector<ImageMetadataCache::HeaderRead>> readBatchOnWorker(QStringList paths)
{
    auto reading = runOnWorker(workerPool("media"), [paths] {
        std::vector<ImageMetadataCache::HeaderRead> reads;
        reads.reserve(std::size_t(paths.size()));
        for (const QString& path : paths) reads.push_back(statusAndHeader(path, readPictureAspect));
        return reads;
    });
    co_return co_await std::move(reading);
}

// One header at a time (the tests' held readers), the status taken before it is asked and when it has
// answered. The reader is the frame's own copy: the cache that holds the original may go meanwhile.
QCoro::Task<std::vector<ImageMetadataCache::HeaderRead>> readEach(ImageMetadataCache::AspectReader reader, QStringList paths)
{
    std::vector<ImageMetadataCache::HeaderRead> reads;
    for (const QString& path : paths) {
        ImageMetadataCache::HeaderRead header;
        header.before = mediaFileIdentity(path);
        if (header.before) {
            auto reading = reader(path);
            header.ratio = co_await std::move(reading);
            header.after = mediaFileIdentity(path);
        }
        reads.push_back(std::move(header));
    }
    co_return reads;
}

ImageMetadataCache::BatchReader oneAtATime(ImageMetadataCache::AspectReader reader)
{
    return [reader = std::move(reader)](QStringList paths) { return readEach(reader, std::move(paths)); };
}

} // namespace

std::optional<double> readPictureAspect(const QString& path)
{
    // The upright size, as the picture is shown: a quarter-turned camera photo is taller than stored.
    const std::optional<QSize> size = uprightPictureSize(path);
    if (!size || size->width() <= 0 || size->height() <= 0) return std::nullopt;
    const double ratio = double(size->width()) / double(size->height());
    if (!usableRatio(ratio)) return std::nullopt;
    return ratio;
}

ImageMetadataCache::ImageMetadataCache(AspectReader reader)
    : reader_(reader ? oneAtATime(std::move(reader)) : BatchReader(readBatchOnWorker))
{
}

ImageMetadataCache::~ImageMetadataCache()
{
    life_.end();
}

ImageMetadataCache::Token ImageMetadataCache::takeOwner(const QString& messageId, const QString& path)
{
    Token token;
    const auto found = ownerOf_.constFind(messageId);
    if (found != ownerOf_.cend()) {
        if ((*found)->path == path) token = (*found)->token;
        owners_.erase(*found);
        ownerOf_.erase(found);
    }
    if (!token) token = std::make_shared<const char>(0);
    owners_.push_back({messageId, path, token});
    ownerOf_.insert(messageId, std::prev(owners_.end()));
    while (owners_.size() > ownerLimit) {
        ownerOf_.remove(owners_.front().messageId);
        owners_.pop_front();
    }
    return token;
}

bool ImageMetadataCache::ownerHolds(const QString& messageId, const Token& token) const
{
    const auto found = ownerOf_.constFind(messageId);
    return found != ownerOf_.cend() && (*found)->token == token;
}

QCoro::Task<std::optional<double>> ImageMetadataCache::load(QString messageId, QString path, WantedTest wanted)
{
    const LifeGuard::Watch watch = life_.watch();
    const auto stillWanted = [&](std::uint64_t generation, const Token& owner) {
        return generation_ == generation && wants(wanted) && ownerHolds(messageId, owner);
    };
    for (;;) {
        const std::uint64_t generation = generation_;
        if (!wants(wanted)) co_return std::nullopt;
        const Token owner = takeOwner(messageId, path);
        // A ratio read of this path before is served once the file proves unchanged.
        if (storesPath(messageId, path)) {
            const std::optional<MediaFileIdentity> file = mediaFileIdentity(path);
            if (!file || !stillWanted(generation, owner)) co_return std::nullopt;
            if (const std::optional<double> stored = takeStored(Key{messageId, *file})) co_return stored;
        }
        const ReadKey readKey{messageId, path};
        const auto running = reads_.find(readKey);
        if (running == reads_.end()) {
            const auto token = std::make_shared<const char>(0);
            readTokens_[readKey] = token;
            const SharedTask<Found> read(runRead(readKey, token, owner, generation, wanted));
            if (!read.isDone()) reads_[readKey] = read;
            co_return (co_await read.join()).ratio;
        }
        const SharedTask<Found> shared = running->second;
        const Found found = co_await shared.join();
        if (!watch.alive()) co_return std::nullopt;
        if (!stillWanted(generation, owner)) co_return std::nullopt;
        // The shared read may have begun before this caller asked: its file must be the file still.
        if (found.ratio && found.file) {
            const std::optional<MediaFileIdentity> now = mediaFileIdentity(path);
            if (!now) co_return std::nullopt;
            if (now->sameFile(*found.file)) co_return found.ratio;
        }
        // The shared read was superseded (its owner or token went) or its file changed: read for this caller.
    }
}

std::optional<double> ImageMetadataCache::takeStored(const Key& key)
{
    const auto cached = ratioOf_.constFind(key.messageId);
    if (cached == ratioOf_.cend() || !((*cached)->first == key)) return std::nullopt;
    // Made the newest in place: the index keeps pointing at it.
    ratios_.splice(ratios_.end(), ratios_, *cached);
    return (*cached)->second;
}

bool ImageMetadataCache::storesPath(const QString& messageId, const QString& path) const
{
    const auto cached = ratioOf_.constFind(messageId);
    return cached != ratioOf_.cend() && (*cached)->first.file.path == path;
}

QCoro::Task<ImageMetadataCache::Found> ImageMetadataCache::runRead(ReadKey key, Token token, Token owner,
                                                                   std::uint64_t generation, WantedTest wanted)
{
    const LifeGuard::Watch watch = life_.watch();
    const auto current = [this, watch, key, token, owner, generation, wanted] {
        if (!watch.alive() || generation_ != generation || !wants(wanted)) return false;
        const auto found = readTokens_.find(key);
        return found != readTokens_.end() && found->second == token && ownerHolds(key.first, owner);
    };
    const auto pending = std::make_shared<PendingRead>();
    pending->path = key.second;
    pending->current = current;
    waiting_.push_back(pending);
    scheduleBatch();
    co_await Resolved{pending.get()};
    Found found{pending->result.ratio, pending->result.before};
    // A file rewritten while its header was read keeps nothing of the read.
    const std::optional<MediaFileIdentity>& before = pending->result.before;
    const std::optional<MediaFileIdentity>& after = pending->result.after;
    if (!usableRatio(found.ratio) || !before || !after || !after->sameFile(*before) || !current()) found.ratio.reset();
    else store(Key{key.first, *before}, *found.ratio);
    if (watch.alive()) {
        const auto running = readTokens_.find(key);
        if (running != readTokens_.end() && running->second == token) {
            readTokens_.erase(running);
            reads_.erase(key);
        }
    }
    co_return found;
}

void ImageMetadataCache::resolve(PendingRead& read, HeaderRead result)
{
    read.result = std::move(result);
    read.done = true;
    if (const std::coroutine_handle<> waiter = std::exchange(read.waiter, {})) waiter.resume();
}

void ImageMetadataCache::scheduleBatch()
{
    // One job waits for a turn at a time; when it starts it takes what has queued up by then.
    if (batchesQueued_ > 0 || waiting_.empty()) return;
    ++batchesQueued_;
    fireAndForget(runBatch(), "picture header reads");
}

QCoro::Task<void> ImageMetadataCache::runBatch()
{
    const LifeGuard::Watch watch = life_.watch();
    std::vector<std::shared_ptr<PendingRead>> batch;
    auto job = [this, watch, &batch]() -> QCoro::Task<std::vector<HeaderRead>> {
        if (!watch.alive()) co_return std::vector<HeaderRead>{};
        --batchesQueued_;
        std::vector<std::shared_ptr<PendingRead>> unwanted;
        // All that waits: the toolkit makes one picture reader at a time under a lock of its own, so two
        // jobs splitting the reads take turns at it and end later than one job reading them in a row.
        // The other job stays free for the reads asked meanwhile.
        while (!waiting_.empty() && batch.size() < batchLimit) {
            std::shared_ptr<PendingRead> read = std::move(waiting_.front());
            waiting_.pop_front();
            (read->current() ? batch : unwanted).push_back(std::move(read));
        }
        scheduleBatch();
        for (const auto& read : unwanted) resolve(*read, {});
        if (batch.empty()) co_return std::vector<HeaderRead>{};
        QStringList paths;
        for (const auto& read : batch) paths << read->path;
        try {
            auto reading = reader_(std::move(paths));
            co_return co_await std::move(reading);
        } catch (...) {
            co_return std::vector<HeaderRead>{};
        }
    };
    const std::shared_ptr<ResourceWorkQueue> queue = queue_;
    auto queued = queue->run(std::move(job));
    std::vector<HeaderRead> results = co_await std::move(queued);
    // The job's turn is over, so a waiting job reads while these results are handed out.
    results.resize(batch.size());
    for (std::size_t i = 0; i < batch.size(); ++i) resolve(*batch[i], std::move(results[i]));
}

void ImageMetadataCache::store(const Key& key, double ratio)
{
    if (const auto stored = ratioOf_.constFind(key.messageId); stored != ratioOf_.cend()) {
        ratios_.erase(*stored);
        ratioOf_.erase(stored);
    }
    while (ratios_.size() >= ratioLimit) {
        ratioOf_.remove(ratios_.front().first.messageId);
        ratios_.pop_front();
    }
    ratios_.emplace_back(key, ratio);
    ratioOf_.insert(key.messageId, std::prev(ratios_.end()));
}

std::optional<double> ImageMetadataCache::peek(const QString& messageId, const std::optional<QString>& path) const
{
    for (const auto& [id, ratio] : remembered_)
        if (id == messageId) return ratio;
    const auto cached = ratioOf_.constFind(messageId);
    if (cached == ratioOf_.cend() || (path && (*cached)->first.file.path != *path)) return std::nullopt;
    return (*cached)->second;
}

void ImageMetadataCache::remember(const QString& messageId, std::optional<double> ratio)
{
    if (!usableRatio(ratio)) return;
    std::erase_if(remembered_, [&](const auto& entry) { return entry.first == messageId; });
    remembered_.emplace_back(messageId, *ratio);
    while (remembered_.size() > rememberedLimit) remembered_.pop_front();
}

void ImageMetadataCache::forget(const QStringList& messageIds)
{
    const auto listed = [&](const QString& id) { return messageIds.contains(id); };
    for (const QString& id : messageIds) {
        if (const auto owner = ownerOf_.constFind(id); owner != ownerOf_.cend()) {
            owners_.erase(*owner);
            ownerOf_.erase(owner);
        }
        if (const auto ratio = ratioOf_.constFind(id); ratio != ratioOf_.cend()) {
            ratios_.erase(*ratio);
            ratioOf_.erase(ratio);
        }
    }
    std::erase_if(remembered_, [&](const auto& entry) { return listed(entry.first); });
    std::erase_if(reads_, [&](const auto& entry) { return listed(entry.first.first); });
    std::erase_if(readTokens_, [&](const auto& entry) { return listed(entry.first.first); });
}

void ImageMetadataCache::clear()
{
    ++generation_;
    owners_.clear();
    ownerOf_.clear();
    remembered_.clear();
    ratios_.clear();
    ratioOf_.clear();
    reads_.clear();
    readTokens_.clear();
}

QCoro::Task<std::optional<double>> ImageMetadataCache::measure(QString)
{
    co_return std::nullopt;
}

} // namespace kavo::media

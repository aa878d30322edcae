#include "media/image_metadata_cache.h"

#include "base/workers.h"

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

// The default job: a media worker reads every header queued, while more are queued, and hands them back
// as they are read.
QCoro::Task<void> readOnWorker(std::shared_ptr<WorkerPools> workers, std::shared_ptr<PictureHeaderStream::Feed> feed)
{
    auto reading = runOnWorker(workers->pool("media"), [feed] {
        while (const std::optional<PictureHeaderStream::Request> request = feed->take()) {
            ImageMetadataCache::HeaderRead header;
            try {
                header = readPictureHeader(request->path);
            } catch (...) {
                // A read that fails gives nothing; the loads waiting for it still end.
                header = {};
            }
            feed->deliver(request->id, std::move(header));
        }
    });
    co_await std::move(reading);
}

// One header at a time on this thread (the tests' held readers), the status taken before it is asked and
// when it has answered. The reader is the frame's own copy: the cache that holds the original may go
// meanwhile.
QCoro::Task<void> readEach(ImageMetadataCache::AspectReader reader, std::shared_ptr<PictureHeaderStream::Feed> feed)
{
    while (const std::optional<PictureHeaderStream::Request> request = feed->take()) {
        ImageMetadataCache::HeaderRead header;
        header.before = mediaFileIdentity(request->path);
        if (header.before) {
            try {
                auto reading = reader(request->path);
                header.ratio = co_await std::move(reading);
            } catch (...) {
                // A reader that fails gives no ratio; the loads waiting for it still end.
                header.ratio.reset();
            }
            header.after = mediaFileIdentity(request->path);
        }
        feed->deliver(request->id, std::move(header));
    }
}

PictureHeaderStream::Reader oneAtATime(ImageMetadataCache::AspectReader reader)
{
    return [reader = std::move(reader)](std::shared_ptr<PictureHeaderStream::Feed> feed) {
        return readEach(reader, std::move(feed));
    };
}

PictureHeaderStream::Reader onWorkers(std::shared_ptr<WorkerPools> workers)
{
    return [workers = std::move(workers)](std::shared_ptr<PictureHeaderStream::Feed> feed) {
        return readOnWorker(workers, std::move(feed));
    };
}

} // namespace

ImageMetadataCache::ImageMetadataCache(std::shared_ptr<WorkerPools> workers, AspectReader reader)
    : stream_(reader ? oneAtATime(std::move(reader)) : onWorkers(std::move(workers)),
              [this](std::uint64_t id, HeaderRead read) { land(id, std::move(read)); }, readConcurrency)
{
}

ImageMetadataCache::~ImageMetadataCache()
{
    life_.end();
    // Nothing lands for this cache any more: every load still waiting ends now, with none.
    const QHash<std::uint64_t, std::shared_ptr<Flight>> sent = std::exchange(sent_, {});
    reads_.clear();
    for (const std::shared_ptr<Flight>& flight : sent) finish(*flight, {});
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
        // A load asked while the cache goes gets none.
        if (!watch.alive()) co_return std::nullopt;
        const std::uint64_t generation = generation_;
        if (!wants(wanted)) co_return std::nullopt;
        const Token owner = takeOwner(messageId, path);
        // A ratio read of this path before is served once the file proves unchanged.
        if (storesPath(messageId, path)) {
            const std::optional<MediaFileIdentity> file = mediaFileIdentity(path);
            if (!file || !stillWanted(generation, owner)) co_return std::nullopt;
            if (const std::optional<double> stored = takeStored(Key{messageId, *file})) co_return stored;
        }
        ReadKey readKey{messageId, path};
        const auto running = reads_.find(readKey);
        if (running == reads_.end()) {
            const auto flight = std::make_shared<Flight>();
            flight->key = std::move(readKey);
            flight->owner = owner;
            flight->generation = generation;
            flight->wanted = wanted;
            reads_.emplace(flight->key, flight);
            const std::uint64_t request = ++lastRequest_;
            sent_.insert(request, flight);
            stream_.queue(request, path);
            co_await Landing{flight.get()};
            // Judged when it landed against this load's own tests (none when the cache went meanwhile).
            co_return flight->found.ratio;
        }
        const std::shared_ptr<Flight> shared = running->second;
        co_await Landing{shared.get()};
        if (!watch.alive()) co_return std::nullopt;
        if (!stillWanted(generation, owner)) co_return std::nullopt;
        // The shared read may have begun before this caller asked: its file must be the file still.
        if (shared->found.ratio && shared->found.file) {
            const std::optional<MediaFileIdentity> now = mediaFileIdentity(path);
            if (!now) co_return std::nullopt;
            if (now->sameFile(*shared->found.file)) co_return shared->found.ratio;
        }
        // The shared read was superseded (its owner or token went) or its file changed: read for this caller.
    }
}

bool ImageMetadataCache::isCurrent(const Flight& flight) const
{
    if (generation_ != flight.generation || !wants(flight.wanted)) return false;
    const auto running = reads_.find(flight.key);
    return running != reads_.end() && running->second.get() == &flight && ownerHolds(flight.key.first, flight.owner);
}

void ImageMetadataCache::land(std::uint64_t id, HeaderRead read)
{
    const auto sent = sent_.find(id);
    if (sent == sent_.end()) return;
    const std::shared_ptr<Flight> flight = std::move(sent.value());
    sent_.erase(sent);
    Found found{read.ratio, read.before};
    // A file rewritten while its header was read keeps nothing of the read.
    const bool unchanged = read.before && read.after && read.after->sameFile(*read.before);
    if (!usableRatio(found.ratio) || !unchanged || !isCurrent(*flight)) found.ratio.reset();
    else store(Key{flight->key.first, *read.before}, *found.ratio);
    if (const auto running = reads_.find(flight->key); running != reads_.end() && running->second == flight)
        reads_.erase(running);
    finish(*flight, std::move(found));
}

void ImageMetadataCache::finish(Flight& flight, Found found)
{
    flight.found = std::move(found);
    flight.done = true;
    const std::vector<std::coroutine_handle<>> waiters = std::exchange(flight.waiters, {});
    for (const std::coroutine_handle<> waiter : waiters) waiter.resume();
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
    // Their reads not started yet are not made: they land at once with nothing read.
    stream_.withdraw([&](std::uint64_t request) {
        const std::shared_ptr<Flight> flight = sent_.value(request);
        return flight && listed(flight->key.first);
    });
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
    // No read queued before the clear is made: each lands at once with nothing read.
    stream_.withdraw([](std::uint64_t) { return true; });
}

QCoro::Task<std::optional<double>> ImageMetadataCache::measure(QString)
{
    co_return std::nullopt;
}

} // namespace kavo::media

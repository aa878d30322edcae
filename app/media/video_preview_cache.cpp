/*
 * Produces a still frame with aspect ratio and duration for a local video and keeps recent results
 * in memory. load registers the owner's path, looks for the file's key in previews_, joins a
 * generation already running for it, or starts one. generate puts a job on queue_ that asks the
 * native channel, checks the file again and stores the reply. Tokens, the epoch and the owner
 * table tell earlier work whether its result is still wanted, and are read again after waits.
 * Entries move to the back on use, and eviction takes from the front.
 */
#include "media/video_preview_cache.h"

#include "base/bounded_wait.h"
#include "base/clock.h"
#include "base/errors.h"
#include "media/media_file_identity.h"
#include "platform/notifications_channel.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace kavo::media {
namespace {

bool wantsPreview(const VideoPreviewCache::WantedTest& wanted)
{
    // A caller that passes no test counts as still interested.
    return !wanted || wanted();
}

std::optional<double> positiveNumber(const QVariant& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Zero or infinity would spoil the division that makes the aspect ratio. A number written as
    // text passes, since QVariant converts it.
    if (!ok || !std::isfinite(number) || number <= 0) return std::nullopt;
    return number;
}

VideoPreview previewFromReply(const QVariant& reply)
{
    const QVariantMap map = reply.toMap();
    const QVariant bytes = map.value(QStringLiteral("bytes"));
    const std::optional<double> width = positiveNumber(map.value(QStringLiteral("width")));
    const std::optional<double> height = positiveNumber(map.value(QStringLiteral("height")));
    if (bytes.typeId() != QMetaType::QByteArray || !width || !height) throw FormatError("Invalid video preview");
    const QByteArray frame = bytes.toByteArray();
    if (frame.isEmpty() || frame.size() > VideoPreviewCache::frameByteLimit) throw FormatError("Invalid video preview");
    // 1920 by 1080 gives about 1.78. The duration starts at 0 and stays there when the reply has
    // none, or one that is no finite number.
    VideoPreview preview{frame, *width / *height, 0};
    const QVariant duration = map.value(QStringLiteral("duration_ms"));
    if (duration.isValid()) {
        bool ok = false;
        const double ms = duration.toDouble(&ok);
        if (ok && std::isfinite(ms)) preview.durationMs = std::int64_t(ms);
    }
    return preview;
}

} // namespace

VideoPreviewCache::VideoPreviewCache(std::shared_ptr<NotificationsChannel> channel, Clock& clock)
    : channel_(channel ? std::move(channel) : missingNotificationsChannel()), clock_(clock)
{
}

VideoPreviewCache::~VideoPreviewCache()
{
    // Coroutines resumed later test their watch before touching members, so the watches have to
    // end here.
    life_.end();
}

void VideoPreviewCache::setChannel(std::shared_ptr<NotificationsChannel> channel)
{
    channel_ = channel ? std::move(channel) : missingNotificationsChannel();
}

bool VideoPreviewCache::ownerHolds(const QString& ownerId, const QString& path) const
{
    // An owner holds one path, the latest it asked for: a load for x loses its claim once the same
    // owner asks for y. Without an owner id there is no claim to lose.
    if (ownerId.isEmpty()) return true;
    const auto found = std::find_if(ownerPaths_.begin(), ownerPaths_.end(),
                                    [&](const auto& entry) { return entry.first == ownerId; });
    return found != ownerPaths_.end() && found->second == path;
}

bool VideoPreviewCache::cached(const QString& key) const
{
    return std::any_of(previews_.begin(), previews_.end(), [&](const auto& entry) { return entry.first == key; });
}

QCoro::Task<std::optional<VideoPreview>> VideoPreviewCache::load(QString path, WantedTest wanted, QString ownerId)
{
    const LifeGuard::Watch watch = life_.watch();
    for (;;) {
        const std::uint64_t epoch = epoch_;
        if (!wantsPreview(wanted)) co_return std::nullopt;
        if (!ownerId.isEmpty()) {
            // Adding the owner again at the back means that those dropped past ownerLimit are the
            // ones that asked longest ago.
            std::erase_if(ownerPaths_, [&](const auto& entry) { return entry.first == ownerId; });
            ownerPaths_.emplace_back(ownerId, path);
            while (ownerPaths_.size() > ownerLimit) ownerPaths_.pop_front();
        }
        const std::optional<MediaFileIdentity> file = mediaFileIdentity(path);
        if (!file || epoch_ != epoch || !wantsPreview(wanted) || !ownerHolds(ownerId, path)) co_return std::nullopt;
        const QString key = file->key();
        if (const auto found = std::find_if(previews_.begin(), previews_.end(),
                                            [&](const auto& entry) { return entry.first == key; });
            found != previews_.end()) {
            // Copied out first because erase destroys the found entry; the back is the end evicted
            // last.
            auto entry = *found;
            previews_.erase(found);
            previews_.push_back(entry);
            co_return entry.second;
        }
        const auto running = generations_.find(key);
        if (running == generations_.end()) {
            // The pointer itself is the identity, not its char: each generation gets its own, so
            // an old one can tell that a newer one took over the key. Token and path are entered
            // before generate is called, as its job compares the token when it runs.
            const auto token = std::make_shared<const char>(0);
            tokens_[key] = token;
            keyPaths_[key] = path;
            const SharedTask<Outcome> generation(generate(key, path, file->size, file->modifiedMicros,
                                                          file->changedMicros, token, epoch, ownerId, wanted));
            // A generation that finished at once has already removed its entries; keeping it now
            // would leave a finished task for later loads to join.
            if (!generation.isDone()) generations_[key] = generation;
            const Outcome outcome = co_await generation.join();
            co_return outcome.preview;
        }
        const SharedTask<Outcome> shared = running->second;
        const Outcome outcome = co_await shared.join();
        // The watch is tested first: the cache may be gone after the wait, and the other tests
        // read its members.
        if (!watch.alive() || epoch_ != epoch || !wantsPreview(wanted) || !ownerHolds(ownerId, path)) co_return std::nullopt;
        // Retry means the generation lost its claim, not that the file failed: if A starts it, B
        // joins and A's wanted test turns false, B goes round again and can start one with its own
        // test.
        if (!outcome.retry) co_return outcome.preview;
    }
}

QCoro::Task<std::optional<QVariant>> VideoPreviewCache::askNative(QString path)
{
    QVariantMap arguments;
    arguments.insert(QStringLiteral("path"), path);
    // A local hold keeps this channel for the whole call, even when setChannel replaces the member
    // meanwhile.
    const std::shared_ptr<NotificationsChannel> channel = channel_;
    const SharedTask<QVariant> call(channel->invoke(QStringLiteral("readVideoPreview"), QVariant(arguments)));
    auto waiting = endsWithin(clock_, call, nativeWait);
    const bool ended = co_await std::move(waiting);
    // Running out of time counts as no preview, and a late reply is not looked at.
    if (!ended) co_return std::nullopt;
    const QVariant reply = co_await call.join();
    if (!reply.isValid() || reply.isNull()) co_return std::nullopt;
    co_return reply;
}

QCoro::Task<VideoPreviewCache::Outcome> VideoPreviewCache::generate(QString key, QString path, std::int64_t size,
                                                                    std::int64_t modified, std::int64_t changed,
                                                                    Token token, std::uint64_t epoch, QString ownerId,
                                                                    WantedTest wanted)
{
    const LifeGuard::Watch watch = life_.watch();
    // Captured by copy, because the job carries this test into the queue. The wanted test and the
    // owner are those of the load that started the generation.
    const auto current = [this, watch, key, token, epoch, ownerId, path, wanted] {
        if (!watch.alive() || epoch_ != epoch || !wantsPreview(wanted) || !ownerHolds(ownerId, path)) return false;
        const auto found = tokens_.find(key);
        return found != tokens_.end() && found->second == token;
    };
    auto job = [this, key, path, size, modified, changed, current]() -> QCoro::Task<Outcome> {
        // Time may have passed in the queue, so a lost claim is noticed before the native call is
        // made.
        if (!current()) co_return Outcome{std::nullopt, true};
        auto asking = askNative(path);
        const std::optional<QVariant> reply = co_await std::move(asking);
        if (!current()) co_return Outcome{std::nullopt, true};
        if (!reply) co_return Outcome{std::nullopt, false};
        const std::optional<MediaFileIdentity> after = mediaFileIdentity(path);
        if (!current()) co_return Outcome{std::nullopt, true};
        // The file could change while its frame was read; a different size or time means the frame
        // may not belong to this key, so it is neither stored nor retried.
        if (!after || after->size != size || after->modifiedMicros != modified || after->changedMicros != changed)
            co_return Outcome{std::nullopt, false};
        VideoPreview preview = previewFromReply(*reply);
        store(key, preview);
        co_return Outcome{std::move(preview), false};
    };
    std::exception_ptr failure;
    Outcome outcome;
    try {
        auto queued = queue_.run(std::move(job));
        outcome = co_await std::move(queued);
    } catch (...) {
        failure = std::current_exception();
    }
    // Runs after success and failure alike, or a failed key would keep its entries. Comparing the
    // token spares those of a newer generation for the same key, begun after clear or
    // forgetMessages.
    if (watch.alive()) {
        const auto found = tokens_.find(key);
        if (found != tokens_.end() && found->second == token) {
            tokens_.erase(found);
            generations_.erase(key);
            // A stored preview keeps its path, by which peekAspect finds it.
            if (!cached(key)) keyPaths_.erase(key);
        }
    }
    if (failure) std::rethrow_exception(failure);
    co_return outcome;
}

void VideoPreviewCache::dropPreview(std::deque<std::pair<QString, VideoPreview>>::iterator entry)
{
    // Total and path go first, because the erase destroys the entry they are read from.
    byteTotal_ -= entry->second.bytes.size();
    keyPaths_.erase(entry->first);
    previews_.erase(entry);
}

void VideoPreviewCache::store(const QString& key, VideoPreview preview)
{
    const qsizetype bytes = preview.bytes.size();
    // With a budget of 10 bytes, 8 held and 4 to come, front entries go until at most 6 are left.
    while (!previews_.empty() && (previews_.size() >= previewLimit || byteTotal_ + bytes > byteBudget))
        dropPreview(previews_.begin());
    byteTotal_ += bytes;
    previews_.emplace_back(key, std::move(preview));
}

std::optional<double> VideoPreviewCache::peekAspect(const QString& ownerId, const std::optional<QString>& path) const
{
    const auto owner = std::find_if(ownerPaths_.begin(), ownerPaths_.end(),
                                    [&](const auto& entry) { return entry.first == ownerId; });
    if (owner == ownerPaths_.end() || (path && *path != owner->second)) return std::nullopt;
    // Searched from the back, so the most recently used preview wins where one path has several
    // keys.
    for (auto it = previews_.rbegin(); it != previews_.rend(); ++it) {
        const auto keyPath = keyPaths_.find(it->first);
        if (keyPath != keyPaths_.end() && keyPath->second == owner->second) return it->second.aspectRatio;
    }
    return std::nullopt;
}

void VideoPreviewCache::forgetMessages(const QStringList& messageIds)
{
    QStringList paths;
    std::erase_if(ownerPaths_, [&](const auto& entry) {
        if (!messageIds.contains(entry.first)) return false;
        paths.append(entry.second);
        return true;
    });
    // Keys are gathered first, because dropPreview erases from keyPaths_ and would break a loop
    // over it.
    QStringList keys;
    for (const auto& [key, keyPath] : keyPaths_)
        if (paths.contains(keyPath)) keys.append(key);
    for (const QString& key : keys) {
        if (const auto found = std::find_if(previews_.begin(), previews_.end(),
                                            [&](const auto& entry) { return entry.first == key; });
            found != previews_.end())
            dropPreview(found);
        generations_.erase(key);
        // Without its token, a generation still running fails its current test and stores nothing.
        tokens_.erase(key);
        keyPaths_.erase(key);
    }
}

void VideoPreviewCache::clear()
{
    // The new epoch makes loads that wait on a shared generation return nothing instead of
    // starting again, and fails the current test of jobs under way.
    ++epoch_;
    previews_.clear();
    generations_.clear();
    keyPaths_.clear();
    tokens_.clear();
    ownerPaths_.clear();
    byteTotal_ = 0;
}

} // namespace kavo::media

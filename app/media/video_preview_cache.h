// The first frames of videos, asked of the native side one at a time ("readVideoPreview" on the
// notifications channel, at most 5 s each) and kept within 96 previews and 4 MiB of frame bytes. The
// desktop has no native side: every generation fails and videos show their placeholder. Results are
// tied to the epoch, the generation's token, the owner's last path and the caller's wanted-test, like the
// picture headers' cache.
#pragma once

#include "base/async.h"
#include "base/life_guard.h"
#include "base/resource_work.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kavo {
class Clock;
class NotificationsChannel;
} // namespace kavo

namespace kavo::media {

struct VideoPreview {
    QByteArray bytes; // the encoded first frame, 1 to 262,144 bytes
    double aspectRatio = 0;
    std::int64_t durationMs = 0; // 0 when unknown
};

class VideoPreviewCache final {
public:
    using WantedTest = std::function<bool()>;

    static constexpr std::int64_t byteBudget = 4'194'304;
    static constexpr std::size_t previewLimit = 96;
    static constexpr std::size_t ownerLimit = 256;
    static constexpr qsizetype frameByteLimit = 262'144;
    static constexpr std::chrono::seconds nativeWait{5};

    VideoPreviewCache(std::shared_ptr<NotificationsChannel> channel, Clock& clock);
    ~VideoPreviewCache();
    VideoPreviewCache(const VideoPreviewCache&) = delete;
    VideoPreviewCache& operator=(const VideoPreviewCache&) = delete;

    // The channel the native side answers on (the root sets it once the account's channel exists).
    void setChannel(std::shared_ptr<NotificationsChannel> channel);

    // The cached or newly made preview; none when no longer wanted, not a regular file or no reply came.
    // Fails with the channel's failure (MissingPluginError on the desktop) or FormatError "Invalid video
    // preview" for a reply that does not describe a frame.
    QCoro::Task<std::optional<VideoPreview>> load(QString path, WantedTest wanted = {}, QString ownerId = {});
    // The aspect of the owner's cached preview (of that path when given).
    [[nodiscard]] std::optional<double> peekAspect(const QString& ownerId, const std::optional<QString>& path = {}) const;
    void forgetMessages(const QStringList& messageIds);
    void clear();

    [[nodiscard]] std::uint64_t epoch() const { return epoch_; }
    [[nodiscard]] std::size_t previewCount() const { return previews_.size(); }
    [[nodiscard]] std::int64_t byteTotal() const { return byteTotal_; }
    [[nodiscard]] bool cached(const QString& key) const;

private:
    struct Outcome {
        std::optional<VideoPreview> preview;
        bool retry = false;
    };
    using Token = std::shared_ptr<const char>;

    [[nodiscard]] bool ownerHolds(const QString& ownerId, const QString& path) const;
    QCoro::Task<Outcome> generate(QString key, QString path, std::int64_t size, std::int64_t modified,
                                  std::int64_t changed, Token token, std::uint64_t epoch, QString ownerId,
                                  WantedTest wanted);
    QCoro::Task<std::optional<QVariant>> askNative(QString path);
    void store(const QString& key, VideoPreview preview);
    void dropPreview(std::deque<std::pair<QString, VideoPreview>>::iterator entry);

    std::shared_ptr<NotificationsChannel> channel_;
    Clock& clock_;
    ResourceWorkQueue queue_{1};
    std::deque<std::pair<QString, VideoPreview>> previews_; // oldest first
    std::map<QString, SharedTask<Outcome>> generations_;
    std::map<QString, QString> keyPaths_;
    std::map<QString, Token> tokens_;
    std::deque<std::pair<QString, QString>> ownerPaths_; // oldest first
    std::int64_t byteTotal_ = 0;
    std::uint64_t epoch_ = 0;
    LifeGuard life_;
};

} // namespace kavo::media

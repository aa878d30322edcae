// Received and sent media made available as a ready copy in "media_prepared": downloaded when needed,
// checked against the manifest's hash, decrypted once and shared among every asker; withdrawn media and
// media asked for while locked or in the background are refused. Loads report their progress.
#pragma once

#include "base/async.h"
#include "base/life_guard.h"
#include "model/chat_message.h"
#include "net/api_client.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kavo {

class SessionClient;
class AppState;
class ConsumedMediaPort;
class MediaCachesPort;
class MediaRoadPort;
namespace crypto {
class MediaFileCipher;
}
namespace store {
class LocalStore;
}

struct MediaAvailabilityServices {
    store::LocalStore* store = nullptr;
    const crypto::MediaFileCipher* cipher = nullptr;
    std::shared_ptr<MediaRoadPort> road;
    std::shared_ptr<MediaCachesPort> caches;
    std::shared_ptr<ConsumedMediaPort> consumed;
    // The session's server client and its clear after session errors; must outlive the service.
    SessionClient* session = nullptr;
    // The documents and application-support folders; the state's when empty.
    std::function<QString()> documentsFolder;
    std::function<QString()> supportFolder;
};

struct MediaLoadOptions {
    // Replaces the session's client for the download; consumption is then not reported.
    std::optional<ApiClient> preparationClient;
    // Lets the load finish while the app is locked with an app password.
    bool whileLocked = false;
};

// What a screen shows of a load in flight.
struct MediaLoadProgress {
    enum class Stage { downloading, verifying, decrypting };
    Stage stage = Stage::downloading;
    qint64 receivedBytes = 0;
    qint64 totalBytes = 0; // the manifest's encrypted size
};

class MediaAvailability final : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype invalidatedLimit = 2048;
    static constexpr qsizetype consumedLimit = 2048;

    MediaAvailability(AppState& state, MediaAvailabilityServices services, QObject* parent = nullptr);
    ~MediaAvailability() override;

    // The ready copy's path; ApiException "Media is unavailable" for withdrawn media, in the background or
    // while locked. Callers of one message share one load.
    QCoro::Task<QString> ensureMediaAvailable(ChatMessage message);
    // One load, not shared.
    QCoro::Task<QString> loadMediaAvailable(ChatMessage message, MediaLoadOptions options = {});

    // "media_prepared"/<encoded id>.<safe extension>; FormatError for an unsupported document, and
    // ArgumentError for an id that cannot name a file.
    [[nodiscard]] QString preparedMediaPath(const ChatMessage& message) const;

    // Withdraws the media of these messages for good: caches forget them, loads in flight drop their files.
    void invalidateMedia(const QStringList& messageIds);
    [[nodiscard]] bool isInvalidated(const QString& messageId) const { return invalidated_.contains(messageId); }
    [[nodiscard]] bool loading(const QString& messageId) const { return loads_.contains(messageId); }
    [[nodiscard]] std::optional<MediaLoadProgress> progress(const QString& messageId) const;
    [[nodiscard]] qsizetype invalidatedCount() const { return invalidated_.size(); }
    // A session was cleared: consumption is reported anew in the next one.
    void clearConsumed();

signals:
    // A load of the message moved on or ended.
    void progressChanged(const QString& messageId);

private:
    QCoro::Task<QString> runShared(ChatMessage message, std::uint64_t serial);
    QCoro::Task<QString> encryptedCopy(ChatMessage message, ApiClient client, std::uint64_t session);
    QCoro::Task<void> confirmReady(ChatMessage message, QString path, std::uint64_t lockGeneration,
                                   std::uint64_t session, bool whileLocked);
    QCoro::Task<void> consumeDurableMedia(QString messageId);
    void reportConsumed(const ChatMessage& message, const MediaLoadOptions& options);
    void trimInvalidatedMedia();
    void setProgress(const QString& messageId, std::optional<MediaLoadProgress> progress);
    [[nodiscard]] bool mayShow() const;
    [[nodiscard]] QString documentsFolder() const;
    [[nodiscard]] QString supportFolder() const;

    AppState& state_;
    MediaAvailabilityServices services_;
    std::deque<QString> invalidatedOrder_;
    QSet<QString> invalidated_;
    struct Load {
        std::uint64_t serial = 0;
        SharedTask<QString> task;
    };
    std::map<QString, Load> loads_;
    std::uint64_t serials_ = 0;
    std::map<QString, MediaLoadProgress> progress_;
    std::deque<QString> consumedOrder_;
    QSet<QString> consumed_;
    LifeGuard life_;
};

} // namespace kavo

// The receive loop of a linked computer: long polls of the relay, copies opened and stored, edits and
// recalls applied, acknowledgements in chunks, and the renewal of the computer's token.
#pragma once

#include "base/async.h"
#include "base/json_fwd.h"
#include "base/life_guard.h"
#include "linked/linked_device_directories.h"
#include "net/api_path.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kavo {

class ApiClient;
class LinkedDeviceContext;
struct MediaAttachment;

class LinkedDeviceReceiver final {
public:
    static constexpr std::chrono::seconds longPollWait{25};
    static constexpr int ackChunk = 200;

    LinkedDeviceReceiver(LinkedDeviceContext& context, LinkedDeviceDirectories& directories);
    // The loop's waits are abandoned; what resumes from them finds this object gone.
    ~LinkedDeviceReceiver();
    LinkedDeviceReceiver(const LinkedDeviceReceiver&) = delete;
    LinkedDeviceReceiver& operator=(const LinkedDeviceReceiver&) = delete;

    void ensureDesktopLoop();
    QCoro::Task<void> syncDevices(int waitSeconds = 0);
    [[nodiscard]] bool loopRunning() const { return loopRunning_; }
    [[nodiscard]] bool longPollInFlight() const { return longPollInFlight_; }
    // A token just issued by the sign-in needs no renewal check.
    void skipRenewalCheck() { renewalChecked_ = true; }
    // Forgets the session at once; the running loop ends by itself.
    void reset();
    // Waits for a renewal whose secure-store write is queued.
    QCoro::Task<void> settle();

private:
    enum class Outcome { saved, duplicate, held, rejected };
    struct PageCounts;
    struct PollWait;
    struct RecordsReceived;
    using PageRefreshes = LinkedDeviceDirectories::PageRefreshes;
    // The acknowledgement of one record, or none for a record to skip.
    using Acknowledgement = std::function<std::optional<Json>(const Json&)>;
    // Receives one copy or edit.
    using Receive = QCoro::Task<Outcome> (LinkedDeviceReceiver::*)(QString, Json, PageRefreshes*);

    QCoro::Task<void> runLoop(QString token);
    QCoro::Task<void> desktopLoop(QString token);
    // Ends the loop's long poll and pause at once.
    void abandonWaits();
    QCoro::Task<void> pause(std::chrono::microseconds duration);
    static QCoro::Task<void> runLongPoll(ApiClient client, QueryParameters query, std::chrono::seconds timeout,
                                         std::shared_ptr<PollWait> slot);
    QCoro::Task<Json> longPoll(QString token, QueryParameters query, std::chrono::seconds timeout);
    QCoro::Task<void> runRounds(QString token, int waitSeconds);
    QCoro::Task<void> syncRound(QString token, int waitSeconds);
    QCoro::Task<PageCounts> receivePage(QString token, Json page);
    QCoro::Task<RecordsReceived> receiveRecords(QString token, const Json* records, Acknowledgement acknowledgement,
                                                Receive receive, PageRefreshes* refreshed);
    QCoro::Task<Outcome> receiveCopy(QString token, Json record, PageRefreshes* refreshed);
    QCoro::Task<Outcome> receiveEdit(QString token, Json record, PageRefreshes* refreshed);
    QCoro::Task<bool> applyRecall(QString token, Json record);
    QCoro::Task<std::optional<QString>> downloadCopyMedia(QString token, QString messageId, MediaAttachment media);
    QCoro::Task<void> present();
    QCoro::Task<bool> renewIfNeeded(QString token);
    QCoro::Task<void> storeRenewedToken(QString token, QString renewed, std::uint64_t epoch);
    void rememberRecall(const QString& messageId, const QString& conversation, const QString& senderId);

    LinkedDeviceContext& context_;
    LinkedDeviceDirectories& directories_;
    LifeGuard life_;

    Generation sessionEpoch_;
    SharedTask<void> round_;
    std::uint64_t roundSerial_ = 0;
    // The long poll in flight and the pause between rounds, which the end of a session abandons at once.
    std::shared_ptr<PollWait> poll_;
    std::shared_ptr<PollWait> pause_;
    bool rerunRequested_ = false;
    bool longPollInFlight_ = false;
    std::optional<QString> since_;
    bool loopRunning_ = false;
    bool renewalChecked_ = false;
    std::optional<std::int64_t> lastRenewalAt_; // monotonic micros
    int failures_ = 0;
    std::optional<std::chrono::seconds> retryPause_;
    bool allHeld_ = false;
    // Recalls of messages not stored yet: message id → conversation and sender, with the time they arrived.
    struct RememberedRecall {
        QString conversation;
        QString senderId;
        std::int64_t at = 0;
    };
    QMap<QString, RememberedRecall> recalledIds_;
    SerialChain tokenWrites_;
};

} // namespace kavo

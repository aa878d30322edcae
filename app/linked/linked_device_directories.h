// The device directories of the linked-computer road: the request and its cache, the computer notices,
// the check of a sender's key and the safety codes that cover computers.
#pragma once

#include "base/async.h"
#include "base/life_guard.h"
#include "linked/device_directory.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace kavo {

struct Contact;
class LinkedDeviceContext;

class LinkedDeviceDirectories final {
public:
    // The senders of one page whose directories were force-refreshed, and whether that refresh succeeded.
    using PageRefreshes = QHash<QString, bool>;

    explicit LinkedDeviceDirectories(LinkedDeviceContext& context);
    LinkedDeviceDirectories(const LinkedDeviceDirectories&) = delete;
    LinkedDeviceDirectories& operator=(const LinkedDeviceDirectories&) = delete;

    QCoro::Task<void> ensureDirectories(QStringList userIds, bool force = false);
    [[nodiscard]] const DeviceDirectoryCache& cache() const { return directories_; }
    // Takes directories the relay listed (with a refusal of a send, say).
    void storeDirectories(const QMap<QString, DeviceDirectory>& directories);
    [[nodiscard]] QCoro::Task<bool> isLinkedKeyOf(QString userId, QString key);
    void observePeer(const QString& peerId);
    [[nodiscard]] bool peerNeedsUpdate(const QString& peerId) const;
    [[nodiscard]] std::optional<QString> deviceNoticeFor(const Contact& contact) const;
    QCoro::Task<void> dismissDeviceNotice(QString userId);
    QCoro::Task<void> refreshForSafetyCode(QString peerId);
    [[nodiscard]] std::optional<QString> safetyCodeFor(const QString& ownKey, const QString& peerId,
                                                       const QString& peerKey) const;
    [[nodiscard]] int safetyCodeComputers(const QString& peerId) const;
    [[nodiscard]] bool safetyCodePeerOutdated(const QString& peerId) const;
    // The key a copy's sender presented, once checked against the pinned key or the sender's directory;
    // none when the copy must wait.
    QCoro::Task<std::optional<QString>> verifiedSenderKey(QString token, bool fromOther, QString senderId,
                                                          PageRefreshes* refreshed, QString senderEndpoint,
                                                          QString presentedKey);
    // Forgets the session's directories and notices.
    void reset();

private:
    QCoro::Task<void> observeNotices(QString me, QList<DeviceDirectory> directories);
    QCoro::Task<void> loadNoticeState(QString me);

    LinkedDeviceContext& context_;
    LifeGuard life_;

    DeviceDirectoryCache directories_;
    QMap<QString, std::int64_t> forcedRefreshAt_; // monotonic micros
    std::optional<QString> noticeOwner_;
    SharedTask<void> noticeLoad_;
    QMap<QString, QStringList> seenFingerprints_;
    QMap<QString, QString> pendingNotices_;
};

} // namespace kavo

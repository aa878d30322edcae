// LinkedDeviceController: the linked-computer road of one AppState. It owns the road's parts over their
// shared session context (device directories, relayed sends, the receive loop with token renewal,
// sign-in by pairing, the approval and revocation of computers) and answers for them as one.
#pragma once

#include "linked/desktop_pairing.h"
#include "linked/device_delivery.h"
#include "linked/device_directory.h"
#include "linked/linked_device_approvals.h"
#include "linked/linked_device_context.h"
#include "linked/linked_device_directories.h"
#include "linked/linked_device_pairing.h"
#include "linked/linked_device_receive.h"
#include "linked/linked_device_record.h"
#include "linked/linked_device_relay.h"
#include "session/session_lifecycle_ports.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace kavo {

class LinkedDeviceController final : public LinkedDeviceSessionPort {
public:
    static constexpr std::chrono::seconds longPollWait = LinkedDeviceReceiver::longPollWait;
    static constexpr int ackChunk = LinkedDeviceReceiver::ackChunk;

    using PrimaryCopy = LinkedDeviceRelay::PrimaryCopy;

    LinkedDeviceController(AppState& state, SessionLifecycle& lifecycle, crypto::CryptoService& crypto,
                           store::LocalStore& store, LinkedDeviceHooks hooks = {});
    ~LinkedDeviceController() override;
    LinkedDeviceController(const LinkedDeviceController&) = delete;
    LinkedDeviceController& operator=(const LinkedDeviceController&) = delete;

    // Session kind and paths.
    [[nodiscard]] bool active() const { return context_.active(); }
    // "d:" and the session id on a linked computer, "p" on a primary session.
    [[nodiscard]] QString endpoint() const { return context_.endpoint(); }
    [[nodiscard]] QString mediaPath(const QString& mediaId) const;
    [[nodiscard]] QString mediaPreparePath() const;

    // Device directories.
    QCoro::Task<void> ensureDirectories(QStringList userIds, bool force = false);
    [[nodiscard]] const DeviceDirectoryCache& directories() const { return directories_.cache(); }
    [[nodiscard]] QCoro::Task<bool> isLinkedKeyOf(QString userId, QString key);
    void observePeer(const QString& peerId) { directories_.observePeer(peerId); }
    [[nodiscard]] bool peerNeedsUpdate(const QString& peerId) const { return directories_.peerNeedsUpdate(peerId); }
    [[nodiscard]] std::optional<QString> deviceNoticeFor(const Contact& contact) const;
    QCoro::Task<void> dismissDeviceNotice(QString userId);
    QCoro::Task<void> refreshForSafetyCode(QString peerId);
    [[nodiscard]] std::optional<QString> safetyCodeFor(const QString& ownKey, const QString& peerId,
                                                       const QString& peerKey) const;
    [[nodiscard]] int safetyCodeComputers(const QString& peerId) const;
    [[nodiscard]] bool safetyCodePeerOutdated(const QString& peerId) const;

    // Relayed send, edit and recall.
    [[nodiscard]] QCoro::Task<std::optional<DeliveryPlan>> deliveryPlan(QString peerId);
    [[nodiscard]] QCoro::Task<bool> involvesDevices(QString peerId);
    QCoro::Task<void> requireReachablePeer(QString peerId);
    [[nodiscard]] QCoro::Task<Json> send(RelayedMessage message, PrimaryCopy primaryCopy, DeliveryPlan plan);
    [[nodiscard]] QCoro::Task<Json> edit(QString newText, ChatMessage message, PrimaryCopy primaryCopy,
                                         DeliveryPlan plan);
    [[nodiscard]] QCoro::Task<Json> recall(ChatMessage message);

    // The receive loop.
    void ensureDesktopLoop() { receiver_.ensureDesktopLoop(); }
    QCoro::Task<void> syncDevices(int waitSeconds = 0);
    [[nodiscard]] bool loopRunning() const { return receiver_.loopRunning(); }
    [[nodiscard]] bool longPollInFlight() const { return receiver_.longPollInFlight(); }
    // Resets the session state at once; the running loop ends by itself.
    void resetSession();
    QCoro::Task<void> endSession() override;
    QCoro::Task<bool> revokeThisComputer(QString token, AppConfig config) override;

    // Sign-in by pairing.
    QCoro::Task<void> startDesktopLogin(QString userName, QString password, QString computerName);
    QCoro::Task<void> pollPairing();
    void cancelDesktopLogin(bool notifyListeners = true) { pairing_.cancelDesktopLogin(notifyListeners); }
    [[nodiscard]] const std::optional<DesktopPairing>& pairing() const { return pairing_.pairing(); }

    // Approval and revocation of computers.
    [[nodiscard]] QCoro::Task<std::optional<LinkedDeviceRecord>> approve(DevicePairingRequest request, QString code);
    QCoro::Task<void> reject(DevicePairingRequest request);
    [[nodiscard]] std::optional<DevicePairingRequest> takeApprovalRequest() { return approvals_.takeApprovalRequest(); }
    QCoro::Task<void> refreshPairingRequests();
    // Production has none: no server call lists the requests waiting for approval.
    void setPairingRequestSource(std::shared_ptr<PairingRequestSource> source)
    {
        approvals_.setPairingRequestSource(std::move(source));
    }
    [[nodiscard]] const QList<DevicePairingRequest>& pairingRequests() const { return approvals_.pairingRequests(); }
    [[nodiscard]] const std::optional<DevicePairingRequest>& approvalRequest() const { return approvals_.approvalRequest(); }
    [[nodiscard]] QCoro::Task<QList<LinkedDeviceRecord>> listDevices();
    QCoro::Task<void> revoke(QString deviceId);
    [[nodiscard]] QCoro::Task<bool> revokeSelf();

private:
    // The parts are destroyed in reverse: those that use the directories go first.
    LinkedDeviceContext context_;
    LinkedDeviceDirectories directories_;
    LinkedDeviceRelay relay_;
    LinkedDeviceReceiver receiver_;
    LinkedDevicePairing pairing_;
    LinkedDeviceApprovals approvals_;
};

} // namespace kavo

// The approving side of the linked-computer road: pairing requests approved or rejected, the list of
// computers, and their revocation (this computer's own included).
#pragma once

#include "base/life_guard.h"
#include "linked/linked_device_record.h"
#include "linked/pairing_request_source.h"
#include "net/app_config.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace kavo {

class LinkedDeviceContext;
class LinkedDeviceDirectories;

class LinkedDeviceApprovals final {
public:
    LinkedDeviceApprovals(LinkedDeviceContext& context, LinkedDeviceDirectories& directories);
    LinkedDeviceApprovals(const LinkedDeviceApprovals&) = delete;
    LinkedDeviceApprovals& operator=(const LinkedDeviceApprovals&) = delete;

    [[nodiscard]] QCoro::Task<std::optional<LinkedDeviceRecord>> approve(DevicePairingRequest request, QString code);
    QCoro::Task<void> reject(DevicePairingRequest request);
    [[nodiscard]] std::optional<DevicePairingRequest> takeApprovalRequest();
    // Fills the requests from the source (none: nothing happens) and offers the newest one not yet handled.
    QCoro::Task<void> refreshPairingRequests();
    void setPairingRequestSource(std::shared_ptr<PairingRequestSource> source) { source_ = std::move(source); }
    [[nodiscard]] const QList<DevicePairingRequest>& pairingRequests() const { return pairingRequests_; }
    [[nodiscard]] const std::optional<DevicePairingRequest>& approvalRequest() const { return approvalRequest_; }
    [[nodiscard]] QCoro::Task<QList<LinkedDeviceRecord>> listDevices();
    QCoro::Task<void> revoke(QString deviceId);
    [[nodiscard]] QCoro::Task<bool> revokeSelf();
    QCoro::Task<bool> revokeThisComputer(QString token, AppConfig config);
    // Forgets the session's requests.
    void reset();

private:
    void closeRequest(const QString& requestId);

    LinkedDeviceContext& context_;
    LinkedDeviceDirectories& directories_;
    LifeGuard life_;
    std::shared_ptr<PairingRequestSource> source_;

    QList<DevicePairingRequest> pairingRequests_;
    std::optional<DevicePairingRequest> approvalRequest_;
    QSet<QString> handledRequestIds_;
};

} // namespace kavo

// The approving side of the linked-computer road: requests approved or rejected, the computers listed
// and revoked.
#include "linked/linked_device_approvals.h"

#include "base/api_exception.h"
#include "base/errors.h"
#include "base/json.h"
#include "linked/linked_device_context.h"
#include "linked/linked_device_directories.h"
#include "net/api_client.h"
#include "net/api_path.h"
#include "net/linked_device_claims.h"
#include "session/app_state.h"
#include "session/session_lifecycle.h"

namespace kavo {

// Sends approvals, rejections and revocations to the server and keeps the local pairing requests
// in step. A refresh fills the list and offers one request; taking or closing it records its id as
// handled, which keeps later refreshes from offering it again until reset. Methods that touch
// local state after a wait first note the token and a life watch, then check that this object and
// that session still exist. Approving and revoking also force a fetch of the own directory, whose
// failure doesn't undo them.
LinkedDeviceApprovals::LinkedDeviceApprovals(LinkedDeviceContext& context, LinkedDeviceDirectories& directories)
    : context_(context), directories_(directories)
{
}

void LinkedDeviceApprovals::reset()
{
    pairingRequests_.clear();
    approvalRequest_.reset();
    // The handled ids go too, so a request dealt with before the reset can be offered again. The
    // request source stays set.
    handledRequestIds_.clear();
}

QCoro::Task<bool> LinkedDeviceApprovals::revokeSelf()
{
    return revokeThisComputer(context_.state.session().token.value_or(QString()), context_.state.config());
}

// Token and config come as values instead of being read from the session, so the call doesn't
// depend on the session still being there while it waits.
QCoro::Task<bool> LinkedDeviceApprovals::revokeThisComputer(QString token, AppConfig config)
{
    const std::optional<LinkedDeviceClaims> claims = LinkedDeviceClaims::of(token);
    // A token without linked-device claims names no computer to revoke, so nothing is sent.
    if (!claims) co_return false;
    try {
        const ApiClient client = context_.lifecycle.sessionApi(token, config);
        const QString path = apiPath({QStringLiteral("devices"), claims->sessionId, QStringLiteral("revoke")});
        co_await client.post(path, Json::object());
        co_return true;
    } catch (const ApiException& refusal) {
        // 401 and 404 count as success, since the session or device is then already unknown to the
        // server. Another refusal, such as 500, gives false.
        co_return refusal.statusCode() == 401 || refusal.statusCode() == 404;
    } catch (const std::exception&) {
        // The sign-out goes on locally whatever the server answered.
    }
    co_return false;
}

QCoro::Task<std::optional<LinkedDeviceRecord>> LinkedDeviceApprovals::approve(DevicePairingRequest request,
                                                                              QString code)
{
    const std::optional<QString> token = context_.state.session().token;
    const LifeGuard::Watch watch = life_.watch();
    Json body = Json::object();
    body["pairing_code"] = code.toStdString();
    body["public_key"] = request.publicKey.toStdString();
    const ApiClient client = context_.api(token);
    const QString path = apiPath({QStringLiteral("devices"), request.id, QStringLiteral("approve")});
    const Json reply = co_await client.post(path, body);
    // The watch is asked first, because context_ must not be touched once this object is gone.
    // After a change of session the result is empty although the server has approved.
    if (!watch.alive() || !context_.live(token)) co_return std::optional<LinkedDeviceRecord>();
    closeRequest(request.id);
    try {
        // Forced, because a cached directory would still lack the new computer. The request is
        // closed before this, so a failed fetch can't leave it open.
        co_await directories_.ensureDirectories(QStringList(), true);
    } catch (const std::exception&) {
        // The approval stands; the own directory is fetched again with the next send.
    }
    const Json* device = jsonMember(reply, "device");
    // An empty result means only that the reply held no readable device; a failed approval leaves
    // as an exception. No member is used after the wait above, so the watch isn't asked again.
    co_return device ? LinkedDeviceRecord::tryParse(*device) : std::optional<LinkedDeviceRecord>();
}

QCoro::Task<void> LinkedDeviceApprovals::reject(DevicePairingRequest request)
{
    const std::optional<QString> token = context_.state.session().token;
    const LifeGuard::Watch watch = life_.watch();
    try {
        const ApiClient client = context_.api(token);
        const QString path = apiPath({QStringLiteral("devices"), request.id, QStringLiteral("reject")});
        co_await client.post(path, Json::object());
    } catch (const ApiException& refusal) {
        // A request the server no longer knows is as good as rejected.
        if (refusal.statusCode() != 404) throw;
    }
    // A 404 arrives here too and closes the request like a normal rejection.
    if (watch.alive() && context_.live(token)) closeRequest(request.id);
}

// The id must not refer into pairingRequests_ or approvalRequest_, since both change while it is
// still in use. Both callers pass the id of their own copy.
void LinkedDeviceApprovals::closeRequest(const QString& requestId)
{
    handledRequestIds_.insert(requestId);
    QList<DevicePairingRequest> remaining;
    for (const DevicePairingRequest& request : pairingRequests_)
        if (request.id != requestId) remaining.append(request);
    pairingRequests_ = remaining;
    if (approvalRequest_ && approvalRequest_->id == requestId) approvalRequest_.reset();
    context_.notify();
}

std::optional<DevicePairingRequest> LinkedDeviceApprovals::takeApprovalRequest()
{
    // Hands the offer out once: a second call gets nothing until a refresh offers another. The
    // request stays in pairingRequests_ until it is closed.
    std::optional<DevicePairingRequest> request = std::exchange(approvalRequest_, std::nullopt);
    if (request) handledRequestIds_.insert(request->id);
    return request;
}

QCoro::Task<void> LinkedDeviceApprovals::refreshPairingRequests()
{
    // Only a primary session approves computers.
    if (!source_ || context_.active()) co_return;
    // The local pointer keeps the source alive if another one is set during the wait.
    const std::shared_ptr<PairingRequestSource> source = source_;
    const std::optional<QString> token = context_.state.session().token;
    const LifeGuard::Watch watch = life_.watch();
    auto listing = source->pendingRequests(token);
    const QList<DevicePairingRequest> requests = co_await std::move(listing);
    if (!watch.alive() || !context_.live(token)) co_return;
    pairingRequests_ = requests;
    approvalRequest_.reset();
    // The source's order decides: for "r3", "r2", "r1" with "r3" handled, "r2" is offered.
    for (const DevicePairingRequest& request : requests) {
        if (handledRequestIds_.contains(request.id)) continue;
        approvalRequest_ = request;
        break;
    }
    context_.notify();
}

QCoro::Task<QList<LinkedDeviceRecord>> LinkedDeviceApprovals::listDevices()
{
    const ApiClient client = context_.api(context_.state.session().token);
    const Json reply = co_await client.get(QStringLiteral("/devices"));
    QList<LinkedDeviceRecord> records;
    const Json* devices = jsonMember(reply, "devices");
    // A reply without the member means no computers, one of another type is an error, and a single
    // unreadable entry is just left out.
    if (!devices) co_return records;
    if (!devices->is_array()) throw FormatError("The device list is not a list");
    for (const Json& entry : *devices)
        if (std::optional<LinkedDeviceRecord> record = LinkedDeviceRecord::tryParse(entry)) records.append(*record);
    co_return records;
}

QCoro::Task<void> LinkedDeviceApprovals::revoke(QString deviceId)
{
    const std::optional<QString> token = context_.state.session().token;
    const LifeGuard::Watch watch = life_.watch();
    const ApiClient client = context_.api(token);
    const QString path = apiPath({QStringLiteral("devices"), deviceId, QStringLiteral("revoke")});
    co_await client.post(path, Json::object());
    if (!watch.alive() || !context_.live(token)) co_return;
    try {
        co_await directories_.ensureDirectories(QStringList(), true);
    } catch (const std::exception&) {
        // The revocation stands; the directory is fetched again with the next send.
    }
    // The fetch was a second wait, so the watch is asked again. Listeners are told even if the
    // fetch failed, because the revocation itself took place.
    if (watch.alive()) context_.notify();
}

} // namespace kavo

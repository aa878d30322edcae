// The controller's construction, session kind and paths, the end of a session, and the approval,
// listing and revocation of computers.
#include "linked/linked_device_controller.h"

#include "base/api_exception.h"
#include "base/clock.h"
#include "base/errors.h"
#include "base/json.h"
#include "linked/linked_device_strings.h"
#include "net/api_client.h"
#include "net/api_path.h"
#include "net/linked_device_claims.h"
#include "session/app_state.h"
#include "session/session_lifecycle.h"

namespace kavo {

LinkedDeviceController::LinkedDeviceController(AppState& state, SessionLifecycle& lifecycle,
                                               crypto::CryptoService& crypto, store::LocalStore& store,
                                               LinkedDeviceHooks hooks)
    : state_(state), lifecycle_(lifecycle), crypto_(crypto), store_(store), hooks_(std::move(hooks))
{
    registerLinkedDeviceTexts();
}

LinkedDeviceController::~LinkedDeviceController()
{
    if (pairingTimerArmed_) state_.clock().cancel(pairingTimer_);
}

bool LinkedDeviceController::active() const
{
    return LinkedDeviceClaims::of(state_.session().token).has_value();
}

QString LinkedDeviceController::endpoint() const
{
    const std::optional<LinkedDeviceClaims> claims = LinkedDeviceClaims::of(state_.session().token);
    return claims ? claims->endpoint() : QStringLiteral("p");
}

QString LinkedDeviceController::mediaPath(const QString& mediaId) const
{
    return active() ? apiPath({QStringLiteral("devices"), QStringLiteral("media"), mediaId}) : apiPath({QStringLiteral("media"), mediaId});
}

QString LinkedDeviceController::mediaPreparePath() const
{
    return active() ? QStringLiteral("/devices/media/prepare") : QStringLiteral("/media/prepare");
}

bool LinkedDeviceController::live(const std::optional<QString>& token) const
{
    return !state_.disposed() && token.has_value() && state_.session().token == token;
}

ApiClient LinkedDeviceController::api(const std::optional<QString>& token) const
{
    return lifecycle_.sessionApi(token);
}

std::optional<QString> LinkedDeviceController::signedInUserId() const
{
    if (!state_.session().user) return std::nullopt;
    return state_.session().user->id;
}

void LinkedDeviceController::notify()
{
    if (!state_.disposed()) state_.notifyFeatureChange(StateSlice::linkedDevices | StateSlice::session | StateSlice::keyNotices | StateSlice::status | StateSlice::messages | StateSlice::hints);
}

void LinkedDeviceController::resetSession()
{
    sessionEpoch_.advance();
    abandonWaits();
    pairingRequests_.clear();
    approvalRequest_.reset();
    handledRequestIds_.clear();
    forcedRefreshAt_.clear();
    noticeOwner_.reset();
    noticeLoad_ = SharedTask<void>();
    seenFingerprints_.clear();
    pendingNotices_.clear();
    round_ = SharedTask<void>();
    rerunRequested_ = false;
    since_.reset();
    directories_.clear();
    renewalChecked_ = false;
    failures_ = 0;
    heldEdits_.clear();
    recalledIds_.clear();
}

QCoro::Task<void> LinkedDeviceController::endSession()
{
    resetSession();
    // A renewal whose secure-store write is queued finishes first, so the clear that follows has the last word.
    auto settle = []() -> QCoro::Task<void> { co_return; };
    co_await tokenWrites_.run(settle);
}

QCoro::Task<bool> LinkedDeviceController::revokeSelf()
{
    return revokeThisComputer(state_.session().token.value_or(QString()), state_.config());
}

QCoro::Task<bool> LinkedDeviceController::revokeThisComputer(QString token, AppConfig config)
{
    const std::optional<LinkedDeviceClaims> claims = LinkedDeviceClaims::of(token);
    if (!claims) co_return false;
    try {
        const ApiClient client = lifecycle_.sessionApi(token, config);
        const QString path = apiPath({QStringLiteral("devices"), claims->sessionId, QStringLiteral("revoke")});
        co_await client.post(path, Json::object());
        co_return true;
    } catch (const ApiException& refusal) {
        co_return refusal.statusCode() == 401 || refusal.statusCode() == 404;
    } catch (const std::exception&) {
        // The sign-out goes on locally whatever the server answered.
    }
    co_return false;
}

QCoro::Task<std::optional<LinkedDeviceRecord>> LinkedDeviceController::approve(DevicePairingRequest request,
                                                                               QString code)
{
    const std::optional<QString> token = state_.session().token;
    const LifeGuard::Watch watch = life_.watch();
    Json body = Json::object();
    body["pairing_code"] = code.toStdString();
    body["public_key"] = request.publicKey.toStdString();
    const ApiClient client = api(token);
    const QString path = apiPath({QStringLiteral("devices"), request.id, QStringLiteral("approve")});
    const Json reply = co_await client.post(path, body);
    if (!watch.alive() || !live(token)) co_return std::optional<LinkedDeviceRecord>();
    closeRequest(request.id);
    try {
        co_await ensureDirectories(QStringList(), true);
    } catch (const std::exception&) {
        // The approval stands; the own directory is fetched again with the next send.
    }
    const Json* device = jsonMember(reply, "device");
    co_return device ? LinkedDeviceRecord::tryParse(*device) : std::optional<LinkedDeviceRecord>();
}

QCoro::Task<void> LinkedDeviceController::reject(DevicePairingRequest request)
{
    const std::optional<QString> token = state_.session().token;
    const LifeGuard::Watch watch = life_.watch();
    try {
        const ApiClient client = api(token);
        const QString path = apiPath({QStringLiteral("devices"), request.id, QStringLiteral("reject")});
        co_await client.post(path, Json::object());
    } catch (const ApiException& refusal) {
        // A request the server no longer knows is as good as rejected.
        if (refusal.statusCode() != 404) throw;
    }
    if (watch.alive() && live(token)) closeRequest(request.id);
}

void LinkedDeviceController::closeRequest(const QString& requestId)
{
    handledRequestIds_.insert(requestId);
    QList<DevicePairingRequest> remaining;
    for (const DevicePairingRequest& request : pairingRequests_)
        if (request.id != requestId) remaining.append(request);
    pairingRequests_ = remaining;
    if (approvalRequest_ && approvalRequest_->id == requestId) approvalRequest_.reset();
    notify();
}

std::optional<DevicePairingRequest> LinkedDeviceController::takeApprovalRequest()
{
    std::optional<DevicePairingRequest> request = std::exchange(approvalRequest_, std::nullopt);
    if (request) handledRequestIds_.insert(request->id);
    return request;
}

QCoro::Task<void> LinkedDeviceController::refreshPairingRequests()
{
    // No server call lists pending requests for the approving device yet.
    co_return;
}

QCoro::Task<QList<LinkedDeviceRecord>> LinkedDeviceController::listDevices()
{
    const ApiClient client = api(state_.session().token);
    const Json reply = co_await client.get(QStringLiteral("/devices"));
    QList<LinkedDeviceRecord> records;
    const Json* devices = jsonMember(reply, "devices");
    if (!devices) co_return records;
    if (!devices->is_array()) throw FormatError("The device list is not a list");
    for (const Json& entry : *devices)
        if (std::optional<LinkedDeviceRecord> record = LinkedDeviceRecord::tryParse(entry)) records.append(*record);
    co_return records;
}

QCoro::Task<void> LinkedDeviceController::revoke(QString deviceId)
{
    const std::optional<QString> token = state_.session().token;
    const LifeGuard::Watch watch = life_.watch();
    const ApiClient client = api(token);
    const QString path = apiPath({QStringLiteral("devices"), deviceId, QStringLiteral("revoke")});
    co_await client.post(path, Json::object());
    if (!watch.alive() || !live(token)) co_return;
    try {
        co_await ensureDirectories(QStringList(), true);
    } catch (const std::exception&) {
        // The revocation stands; the directory is fetched again with the next send.
    }
    if (watch.alive()) notify();
}

} // namespace kavo

// The controller's construction, the session's paths and end, and the hand-over of every operation to the
// part that does it.
#include "linked/linked_device_controller.h"

#include "base/json.h"
#include "linked/linked_device_strings.h"
#include "model/chat_message.h"
#include "net/api_path.h"

namespace kavo {

// Builds the road's parts over one context and forwards each operation to the part that does it.
// Construction follows the order of the members, and the later parts take references to the
// context, the directories or the receiver, so that order must hold. The forwarding methods hand
// back the part's task as it is and add no step or error handling of their own. Only the media
// paths and the end of the session have logic here.
LinkedDeviceController::LinkedDeviceController(AppState& state, SessionLifecycle& lifecycle,
                                               crypto::CryptoService& crypto, store::LocalStore& store,
                                               LinkedDeviceHooks hooks)
    : context_(state, lifecycle, crypto, store, std::move(hooks)), directories_(context_),
      relay_(context_, directories_), receiver_(context_, directories_), pairing_(context_, receiver_),
      approvals_(context_, directories_)
{
}

LinkedDeviceController::~LinkedDeviceController() = default;

// The session kind is read on each call, so a path is right only for the session in which it was
// built. A linked computer's path goes through the "devices" branch, a primary session's doesn't.
QString LinkedDeviceController::mediaPath(const QString& mediaId) const
{
    return active() ? apiPath({QStringLiteral("devices"), QStringLiteral("media"), mediaId}) : apiPath({QStringLiteral("media"), mediaId});
}

QString LinkedDeviceController::mediaPreparePath() const
{
    // Has to pick the same branch as mediaPath, so that preparing and reaching a medium use the
    // same side of the server's paths.
    return active() ? QStringLiteral("/devices/media/prepare") : QStringLiteral("/media/prepare");
}

// Works without waiting: the parts forget their session state, while a receive loop in progress
// may still be winding down. endSession is the variant that waits.
void LinkedDeviceController::resetSession()
{
    receiver_.reset();
    approvals_.reset();
    directories_.reset();
}

QCoro::Task<void> LinkedDeviceController::endSession()
{
    // The reset comes before the wait, so the old session's state is already gone while the
    // receiver settles.
    resetSession();
    // A renewal whose secure-store write is queued finishes first, so the clear that follows has the last word.
    co_await receiver_.settle();
}

// Not a coroutine itself: the arguments are moved on and the part's task is returned. The part
// lives in this controller, which therefore has to outlive the task.
QCoro::Task<void> LinkedDeviceController::ensureDirectories(QStringList userIds, bool force)
{
    return directories_.ensureDirectories(std::move(userIds), force);
}

QCoro::Task<bool> LinkedDeviceController::isLinkedKeyOf(QString userId, QString key)
{
    return directories_.isLinkedKeyOf(std::move(userId), std::move(key));
}

std::optional<QString> LinkedDeviceController::deviceNoticeFor(const Contact& contact) const
{
    return directories_.deviceNoticeFor(contact);
}

QCoro::Task<void> LinkedDeviceController::dismissDeviceNotice(QString userId)
{
    return directories_.dismissDeviceNotice(std::move(userId));
}

QCoro::Task<void> LinkedDeviceController::refreshForSafetyCode(QString peerId)
{
    return directories_.refreshForSafetyCode(std::move(peerId));
}

// Answers at once and can't wait for a fetch, as do the two questions below; refreshForSafetyCode
// is the call that can be awaited beforehand.
std::optional<QString> LinkedDeviceController::safetyCodeFor(const QString& ownKey, const QString& peerId,
                                                             const QString& peerKey) const
{
    return directories_.safetyCodeFor(ownKey, peerId, peerKey);
}

int LinkedDeviceController::safetyCodeComputers(const QString& peerId) const
{
    return directories_.safetyCodeComputers(peerId);
}

bool LinkedDeviceController::safetyCodePeerOutdated(const QString& peerId) const
{
    return directories_.safetyCodePeerOutdated(peerId);
}

// The plan goes back in through send or edit, which take it by value. A caller that wants to use
// it again has to pass a copy, as LinkedDeliveryRelay does.
QCoro::Task<std::optional<DeliveryPlan>> LinkedDeviceController::deliveryPlan(QString peerId)
{
    return relay_.deliveryPlan(std::move(peerId));
}

QCoro::Task<bool> LinkedDeviceController::involvesDevices(QString peerId)
{
    return relay_.involvesDevices(std::move(peerId));
}

QCoro::Task<void> LinkedDeviceController::requireReachablePeer(QString peerId)
{
    return relay_.requireReachablePeer(std::move(peerId));
}

QCoro::Task<Json> LinkedDeviceController::send(RelayedMessage message, PrimaryCopy primaryCopy, DeliveryPlan plan)
{
    return relay_.send(std::move(message), std::move(primaryCopy), std::move(plan));
}

QCoro::Task<Json> LinkedDeviceController::edit(QString newText, ChatMessage message, PrimaryCopy primaryCopy,
                                               DeliveryPlan plan)
{
    return relay_.edit(std::move(newText), std::move(message), std::move(primaryCopy), std::move(plan));
}

// Takes only the message: unlike send and edit, the caller brings neither a plan nor a primary
// copy.
QCoro::Task<Json> LinkedDeviceController::recall(ChatMessage message)
{
    return relay_.recall(std::move(message));
}

QCoro::Task<void> LinkedDeviceController::syncDevices(int waitSeconds)
{
    return receiver_.syncDevices(waitSeconds);
}

// The session port's way to revoke, with token and config given by the caller; revokeSelf takes
// both from the current session.
QCoro::Task<bool> LinkedDeviceController::revokeThisComputer(QString token, AppConfig config)
{
    return approvals_.revokeThisComputer(std::move(token), std::move(config));
}

QCoro::Task<void> LinkedDeviceController::startDesktopLogin(QString userName, QString password, QString computerName)
{
    return pairing_.startDesktopLogin(std::move(userName), std::move(password), std::move(computerName));
}

QCoro::Task<void> LinkedDeviceController::pollPairing()
{
    return pairing_.pollPairing();
}

// An empty result is not a refusal: it also comes when the session changed during the call or the
// reply held no device. Refusals arrive as exceptions.
QCoro::Task<std::optional<LinkedDeviceRecord>> LinkedDeviceController::approve(DevicePairingRequest request,
                                                                               QString code)
{
    return approvals_.approve(std::move(request), std::move(code));
}

QCoro::Task<void> LinkedDeviceController::reject(DevicePairingRequest request)
{
    return approvals_.reject(std::move(request));
}

// Does nothing without a request source or on a linked computer, since only a primary session
// approves.
QCoro::Task<void> LinkedDeviceController::refreshPairingRequests()
{
    return approvals_.refreshPairingRequests();
}

QCoro::Task<QList<LinkedDeviceRecord>> LinkedDeviceController::listDevices()
{
    return approvals_.listDevices();
}

// A failed request throws here, whereas revokeSelf reports it as false.
QCoro::Task<void> LinkedDeviceController::revoke(QString deviceId)
{
    return approvals_.revoke(std::move(deviceId));
}

QCoro::Task<bool> LinkedDeviceController::revokeSelf()
{
    return approvals_.revokeSelf();
}

} // namespace kavo

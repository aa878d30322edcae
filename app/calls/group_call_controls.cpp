// The media controls of a group video call: the own microphone and camera, the camera switch, the
// permission prompt in the middle of a call under the privacy cover, and the camera's capture budget.
#include "calls/group_call_controller.h"

#include "base/bounded_wait.h"
#include "base/errors.h"
#include "base/json.h"
#include "calls/call_screen_awake.h"
#include "calls/group_call_cleanup.h"
#include "platform/notifications_channel.h"

namespace kavo {

namespace {

// Carries microphone, camera and camera-switch requests to the transport of a connected group
// call, one at a time. A request passes control, which drops it when the call is not ready, then
// controlAttempt, which holds busy_ and disconnects if the call changed underneath, then
// runControl. Turning a device on goes through grantPermission, which stops publishing, prompts,
// checks the group, renews the room admission and restores what was on. Since the call or the
// controller can end during an await, the coroutines compare the generation and a life watch
// afterwards. Controls and capture budget changes wait for or refuse each other.
QCoro::Task<bool> notGranted()
{
    co_return false;
}

const QString deviceCode = QStringLiteral("media_permission_or_device_unavailable");

// Recognises a plain refusal by its message, so this text must stay equal to the one
// grantPermission throws. Any other StateError, such as "Permission boundary changed", gives
// false, and grantPermission then treats it as a reason to leave the call.
bool deniedPermission(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const StateError& error) {
        return error.message() == "Permission denied";
    } catch (...) {
        return false;
    }
}

} // namespace

// A pending prompt covers the call by itself, even while the session may still use media. During
// the prompt peers() is therefore empty and mayControl() refuses a second control.
bool GroupCallController::privacyCovered() const
{
    return permissionPending_ || !mayUseMedia(snapshot());
}

bool GroupCallController::mayControl() const
{
    return phase_ == GroupCallPhase::connected && !busy_ && !privacyCovered();
}

QList<GroupCallPeer> GroupCallController::peers() const
{
    QList<GroupCallPeer> shown;
    if (privacyCovered() || !group_) return shown;
    const QList<GroupCallPeer> present = transport_->peers();
    // The limit counts places in the transport's list before the membership check. A participant
    // the group does not know is skipped but still uses up a place, so a later member is not moved
    // up to fill it.
    for (qsizetype index = 0; index < present.size() && index < LiveKitGroupCallTransport::maxParticipants; ++index) {
        const GroupCallMember* member = group_->member(present[index].id);
        if (!member) continue;
        GroupCallPeer peer = present[index];
        // The shown name comes from the group, not from what the transport reports for the
        // participant.
        peer.name = member->name;
        shown.push_back(std::move(peer));
    }
    return shown;
}

bool GroupCallController::validPermissionHandoff() const
{
    // An inactive app is accepted next to a resumed one because a system prompt can take the
    // focus. A missing hook counts as no valid hand-off.
    return permissionPending_ && collaborators_.permissionHandoffValid && collaborators_.permissionHandoffValid() &&
           isCallSession(snapshot()) &&
           (lifecycle_ == AppLifecycleState::resumed || lifecycle_ == AppLifecycleState::inactive);
}

QCoro::Task<void> GroupCallController::toggleMicrophone()
{
    return control(Control::microphone);
}

QCoro::Task<void> GroupCallController::toggleCamera()
{
    return control(Control::camera);
}

QCoro::Task<void> GroupCallController::switchCamera()
{
    return control(Control::switchCamera);
}

QCoro::Task<void> GroupCallController::control(Control action)
{
    const bool budgetRunning = budgeting_.isValid() && !budgeting_.isDone();
    // A refused request ends quietly, without an error. A running budget change blocks it too,
    // because syncCaptureBudget may clear cameraEnabled_ and switch the camera off, which would
    // mix with this control's own steps.
    if (!mayControl() || budgetRunning || !isCallSession(snapshot())) co_return;
    const LifeGuard::Watch watch = life_.watch();
    SharedTask<void> attempt(controlAttempt(action));
    controlling_ = attempt;
    std::exception_ptr failure;
    try {
        co_await attempt.join();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!watch.alive()) co_return;
    // Empties the slot only if it still holds this attempt, so that a later one stays visible to
    // syncCaptureBudget.
    if (controlling_ == attempt) controlling_ = {};
    const GroupCallSession session = snapshot();
    // Runs after a failed control as well: the failure is held until the sync has settled and is
    // rethrown last. Equal values mean the transport was already asked for this budget.
    if (key_ && mayUseMedia(session) && session.conserveEnergy != appliedConserveEnergy_) {
        // A budget change that had to wait for this control.
        auto syncing = settledOf(SharedTask<void>(syncBoundary()));
        co_await std::move(syncing);
    }
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> GroupCallController::controlAttempt(Control action)
{
    const LifeGuard::Watch watch = life_.watch();
    busy_ = true;
    notify();
    // Taken before the first await, so that a call left or replaced during the control shows as a
    // different number afterwards.
    const std::uint64_t generation = generation_;
    std::exception_ptr failure;
    try {
        auto running = runControl(action);
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!watch.alive()) co_return;
    std::exception_ptr teardownFailure;
    // Either cause is enough. When the generation is the same but media is no longer allowed, the
    // connection is dropped here and busy_ is still released below.
    if (generation != generation_ || !mayUseMedia(snapshot())) {
        // The call was left or covered meanwhile: nothing may stay published.
        microphoneEnabled_ = false;
        cameraEnabled_ = false;
        try {
            auto disconnecting = transport_->disconnect();
            co_await std::move(disconnecting);
        } catch (...) {
            teardownFailure = std::current_exception();
        }
        if (!watch.alive()) co_return;
        auto releasing = screenAwakeOff();
        co_await std::move(releasing);
        if (!watch.alive()) co_return;
    }
    // While the generation stands, a failed control ends as this code for the listeners and is not
    // thrown to the caller. A refused camera prompt therefore sets the code and toggleCamera()
    // completes normally.
    if (failure && generation == generation_) failureCode_ = deviceCode;
    // After a generation change busy_ may already describe another call, so it is left alone.
    if (generation == generation_) busy_ = false;
    notify();
    if (failure && generation != generation_ && teardownFailure) std::rethrow_exception(teardownFailure);
}

QCoro::Task<void> GroupCallController::runControl(Control action)
{
    const LifeGuard::Watch watch = life_.watch();
    if (action == Control::microphone) {
        const bool enabled = !microphoneEnabled_;
        if (enabled) {
            // A refusal is thrown from here, so the transport call below is reached only with the
            // permission granted.
            auto granting = grantPermission(GroupCallMediaPermission::microphone);
            co_await std::move(granting);
            if (!watch.alive()) co_return;
        }
        auto switching = transport_->microphone(enabled);
        co_await std::move(switching);
        // The flag follows the transport: if the switch throws, it keeps its earlier value.
        if (watch.alive()) microphoneEnabled_ = enabled;
        co_return;
    }
    if (action == Control::camera) {
        const bool enabled = !cameraEnabled_;
        if (enabled) {
            auto granting = grantPermission(GroupCallMediaPermission::camera);
            co_await std::move(granting);
            if (!watch.alive()) co_return;
        }
        auto switching = transport_->camera(enabled);
        co_await std::move(switching);
        if (!watch.alive()) co_return;
        cameraEnabled_ = enabled;
        // Read after the awaits, because the foreground or the media right may have changed during
        // the prompt. The screen's wake depends on the camera, so the microphone branch does not
        // touch it.
        const GroupCallSession session = snapshot();
        fireAndForget(screenAwake_->sync(session.foreground, session.mediaFree, enabled), "the call screen's wake");
        co_return;
    }
    // With the camera off there is nothing to switch, and the request ends without an error.
    if (!cameraEnabled_) co_return;
    std::exception_ptr failure;
    try {
        auto switching = transport_->switchCamera();
        co_await std::move(switching);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!watch.alive() || !failure) co_return;
    // After a failed switch the camera's state is uncertain, so it is marked off and withdrawn
    // from the transport together with the screen's wake.
    cameraEnabled_ = false;
    auto cleaning = runGroupCallCleanup(withdrawalSteps(false, true), failure);
    co_await std::move(cleaning);
}

// Asks for one device while nothing is published, then brings the call back. With the microphone
// on and the camera requested, the microphone is withdrawn, the prompt runs, the room admission is
// renewed and the microphone returns; the camera stays off until runControl switches it on.
QCoro::Task<void> GroupCallController::grantPermission(GroupCallMediaPermission permission)
{
    const LifeGuard::Watch watch = life_.watch();
    const GroupCallSession session = snapshot();
    const std::uint64_t generation = generation_;
    // Both flags are remembered here because pausePublishing clears them.
    const bool microphoneWasOn = microphoneEnabled_;
    const bool cameraWasOn = cameraEnabled_;
    // Set before the first await, so the privacy cover is up before publishing stops and the
    // prompt appears.
    permissionPending_ = true;
    notify();

    bool timedOut = false;
    bool groupChanged = false;
    std::exception_ptr failure;
    try {
        auto pausing = pausePublishing();
        co_await std::move(pausing);
        if (!watch.alive()) co_return;
        // The media guard may run the prompt only after a wait of its own, when this may be gone.
        std::function<QCoro::Task<bool>()> prompt = [this, permission, watch] {
            // The life check comes before any member is read. A controller that has gone answers
            // as a refusal.
            if (!watch.alive()) return notGranted();
            return collaborators_.requestPermission ? collaborators_.requestPermission(permission)
                                                    : nativePermission(permission);
        };
        SharedTask<bool> asking(collaborators_.withExternalMediaAccess ? collaborators_.withExternalMediaAccess(prompt)
                                                                       : prompt());
        // Limits the wait, not the prompt itself. The task is shared, so the same answer can be
        // joined below once it is known to have come in time.
        const bool inTime = co_await endsWithin(clock_, asking, permissionLimit);
        if (!watch.alive()) co_return;
        if (!inTime) {
            timedOut = true;
            throw TimeoutError("The permission prompt took too long");
        }
        const bool granted = co_await asking.join();
        if (!watch.alive()) co_return;
        // The answer is not judged yet. Even after a refusal the group is checked and the earlier
        // devices are restored, and the refusal is thrown at the very end.
        if (!current(generation, session)) throw StateError("Permission boundary changed");
        if (!key_) throw StateError("Call ended during permission");
        // A local owner keeps the key object alive across the awaits, even if key_ is replaced
        // meanwhile.
        const std::shared_ptr<GroupCallKey> key = key_;
        auto loading = bounded(collaborators_.loadGroup(key->groupId()));
        const GroupCallGroup group = co_await std::move(loading);
        if (!watch.alive()) co_return;
        // The key is bound to one group revision. If it was made at revision 7 and the group now
        // stands at 8, the call is left instead of resumed with that key.
        if (!current(generation, session) || !group.allows(session.userId) || group.revision != key->revision()) {
            groupChanged = true;
            throw StateError("Group changed during permission");
        }
        auto admitting = admit(key, session);
        (void)co_await std::move(admitting);
        if (!watch.alive()) co_return;
        if (!current(generation, session)) throw StateError("Permission boundary changed");
        if (microphoneWasOn) {
            auto restoring = transport_->microphone(true);
            co_await std::move(restoring);
            if (!watch.alive()) co_return;
            microphoneEnabled_ = true;
            // Checked between the two devices, so that a boundary crossed while the microphone
            // returned keeps the camera from following.
            if (!current(generation, session)) throw StateError("Permission boundary changed");
        }
        if (cameraWasOn) {
            auto restoring = transport_->camera(true);
            co_await std::move(restoring);
            if (!watch.alive()) co_return;
            cameraEnabled_ = true;
        }
        const GroupCallSession fresh = snapshot();
        fireAndForget(screenAwake_->sync(fresh.foreground, fresh.mediaFree, cameraEnabled_), "the call screen's wake");
        // Thrown last, so someone who refuses the camera stays in the call with the microphone
        // back on.
        if (!granted) throw StateError("Permission denied");
    } catch (...) {
        failure = std::current_exception();
    }
    if (!watch.alive()) co_return;
    // A timeout or a changed group leaves the call whatever the generation. A refusal alone does
    // not, and other failures do so only while the generation stands, since otherwise the call has
    // already moved on.
    if (failure && (timedOut || groupChanged || (!deniedPermission(failure) && generation == generation_))) {
        auto leaving = settledOf(SharedTask<void>(leave(true)));
        co_await std::move(leaving);
        if (!watch.alive()) co_return;
    }
    // Lowered only after any leaving has settled, so the cover stays up until then.
    permissionPending_ = false;
    notify();
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<bool> GroupCallController::nativePermission(GroupCallMediaPermission permission)
{
    // The fallback when no permission hook is set: the camera is asked for over the notifications
    // channel, the microphone through a recorder made just for the question.
    if (permission == GroupCallMediaPermission::camera) {
        if (!collaborators_.notifications) co_return false;
        std::shared_ptr<NotificationsChannel> channel = collaborators_.notifications;
        std::exception_ptr failure;
        QVariant answer;
        try {
            auto asking = channel->invoke(QStringLiteral("requestCameraPermission"), QVariant());
            answer = co_await std::move(asking);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // Without a native side (this platform) the camera counts as refused.
            if (platformUnavailable(failure)) co_return false;
            std::rethrow_exception(failure);
        }
        // Only a real boolean true grants. An empty answer or a value of another type counts as
        // refused.
        co_return answer.typeId() == QMetaType::Bool && answer.toBool();
    }
    if (!collaborators_.recorder) co_return false;
    std::shared_ptr<AudioRecorder> recorder(collaborators_.recorder());
    if (!recorder) co_return false;
    std::exception_ptr failure;
    bool granted = false;
    try {
        auto asking = recorder->hasPermission();
        granted = co_await std::move(asking);
    } catch (...) {
        // Held back so that the recorder is released after a failed question too; it is rethrown
        // after the release.
        failure = std::current_exception();
    }
    try {
        auto releasing = recorder->release();
        co_await std::move(releasing);
    } catch (const std::exception&) {
        // The recorder was only asked; its release changes nothing of the answer.
    }
    if (failure) std::rethrow_exception(failure);
    co_return granted;
}

// Each step runs after the one before has been awaited: the controller (and the transport it owns) may be
// gone by then, so every step looks at the controller's life first.
std::vector<GroupCallCleanupStep> GroupCallController::withdrawalSteps(bool microphone, bool camera)
{
    const LifeGuard::Watch watch = life_.watch();
    LiveKitGroupCallTransport* transport = transport_.get();
    std::vector<GroupCallCleanupStep> steps;
    if (microphone) {
        steps.emplace_back([watch, transport]() -> QCoro::Task<void> {
            if (!watch.alive()) co_return;
            auto withdrawing = transport->microphone(false);
            co_await std::move(withdrawing);
        });
    }
    if (camera) {
        steps.emplace_back([watch, transport]() -> QCoro::Task<void> {
            if (!watch.alive()) co_return;
            auto withdrawing = transport->camera(false);
            co_await std::move(withdrawing);
        });
    }
    // Added whatever the arguments are, and last. Both devices give three steps, the camera alone
    // gives two.
    steps.emplace_back([watch, this]() -> QCoro::Task<void> {
        if (!watch.alive()) co_return;
        auto releasing = screenAwakeOff();
        co_await std::move(releasing);
    });
    return steps;
}

QCoro::Task<void> GroupCallController::pausePublishing()
{
    const bool microphoneWasOn = microphoneEnabled_;
    const bool cameraWasOn = cameraEnabled_;
    // Cleared before the transport is asked, so whoever reads the flags during the awaits sees
    // both devices as off. The earlier values choose the withdrawal steps.
    microphoneEnabled_ = false;
    cameraEnabled_ = false;
    auto cleaning = runGroupCallCleanup(withdrawalSteps(microphoneWasOn, cameraWasOn));
    co_await std::move(cleaning);
}

QCoro::Task<void> GroupCallController::syncCaptureBudget()
{
    const LifeGuard::Watch watch = life_.watch();
    const std::uint64_t generation = generation_;
    const GroupCallSession session = snapshot();
    // Waits for a running control to settle, whether it succeeds or fails, so the budget does not
    // change in the middle of it.
    auto waiting = settledOf(controlling_);
    co_await std::move(waiting);
    if (!watch.alive() || !current(generation, session) || !key_) co_return;
    // Read again after the wait, because the energy setting may have changed while the control
    // ran.
    const bool conserve = snapshot().conserveEnergy;
    std::exception_ptr failure;
    try {
        auto budgeting = transport_->captureBudget(conserve);
        co_await std::move(budgeting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!watch.alive() || !current(generation, session)) co_return;
    // Recorded after a failure as well, so control() sees no difference and does not request the
    // same budget again.
    appliedConserveEnergy_ = conserve;
    if (!failure) co_return;
    // A camera whose budget could not be set is not left running. If switching it off fails too,
    // the whole call is left.
    cameraEnabled_ = false;
    failureCode_ = QStringLiteral("capture_budget_unavailable");
    bool cameraOff = true;
    try {
        auto stopping = transport_->camera(false);
        co_await std::move(stopping);
    } catch (const std::exception&) {
        cameraOff = false;
    }
    if (!watch.alive()) co_return;
    if (!cameraOff) {
        auto leaving = settledOf(SharedTask<void>(leave(true)));
        co_await std::move(leaving);
        if (!watch.alive()) co_return;
    }
    auto releasing = screenAwakeOff();
    co_await std::move(releasing);
}

} // namespace kavo

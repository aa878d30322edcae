// The media controls of a group video call: the own microphone and camera, the camera switch, the
// permission prompt in the middle of a call under the privacy cover, and the camera's capture budget.
#include "calls/group_call_media_controls.h"

#include "base/bounded_wait.h"
#include "base/errors.h"
#include "base/json.h"
#include "calls/call_screen_awake.h"
#include "calls/group_call_controls_owner.h"
#include "platform/notifications_channel.h"

namespace kavo {

namespace {

// Runs the microphone, camera and camera-switch actions one at a time against the transport. The
// toggles pass through control(), which guards and joins the attempt, controlAttempt(), which
// holds call_.busy and settles the outcome, and runControl(), which asks for permission before
// switching a device on. A capture budget change waits for a running control, and control()
// refuses to start during a budget change. The owner may be destroyed during an await, so the life
// watch is checked before members are used again, and call_.generation tells whether the call is
// still the one the work began in.
QCoro::Task<bool> notGranted()
{
    co_return false;
}

// The failure code controlAttempt() sets for a failed control of the current call, a refused
// permission included.
const QString deviceCode = QStringLiteral("media_permission_or_device_unavailable");

// Recognises a refusal by the exact message grantPermission() throws. If the two texts drift
// apart, a plain refusal is treated as a broken prompt and ends the call.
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

// Waits for the end of an operation and swallows its std::exception, so a waiter is not stopped by
// a failure that belongs to someone else. An invalid or finished task returns at once, which lets
// callers pass an empty handle such as an unused controlling_.
QCoro::Task<void> settledOf(SharedTask<void> operation)
{
    if (!operation.isValid() || operation.isDone()) co_return;
    try {
        co_await operation.join();
    } catch (const std::exception&) {
        // Only its end matters to the waiter.
    }
}

GroupCallMediaControls::GroupCallMediaControls(Clock& clock, const GroupCallCollaborators& collaborators,
                                               LiveKitGroupCallTransport& transport, CallScreenAwake& screenAwake,
                                               GroupCallState& call, const LifeGuard& life, GroupCallControlsOwner& owner)
    : clock_(clock), collaborators_(collaborators), transport_(transport), screenAwake_(screenAwake), call_(call), life_(life),
      owner_(owner)
{
}

// Resets the flags only; nothing is sent to the transport, so switching the devices off is the
// caller's matter.
void GroupCallMediaControls::forgetMedia()
{
    microphoneEnabled_ = false;
    cameraEnabled_ = false;
}

QCoro::Task<void> GroupCallMediaControls::changeCaptureBudget()
{
    const LifeGuard::Watch watch = life_.watch();
    SharedTask<void> change(syncCaptureBudget());
    // The shared handle is published in budgeting_ so that control() can see the change running
    // and stay out of its way.
    budgeting_ = change;
    std::exception_ptr failure;
    try {
        co_await change.join();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!watch.alive()) co_return;
    // Clears the handle only while it is still this change's own; a later change may have replaced
    // it during the await.
    if (budgeting_ == change) budgeting_ = {};
    if (failure) std::rethrow_exception(failure);
}

// True while a permission prompt is open, or when the owner does not allow media for the present
// session. It empties peers() and blocks the controls alike.
bool GroupCallMediaControls::privacyCovered() const
{
    return permissionPending_ || !owner_.mayUseMedia(owner_.snapshot());
}

bool GroupCallMediaControls::mayControl() const
{
    return call_.phase == GroupCallPhase::connected && !call_.busy && !privacyCovered();
}

QList<GroupCallPeer> GroupCallMediaControls::peers() const
{
    QList<GroupCallPeer> shown;
    if (privacyCovered() || !call_.group) return shown;
    const QList<GroupCallPeer> present = transport_.peers();
    // The limit counts the entries looked at, not those shown: a peer who is no member of the
    // group is skipped but still uses up a place. Names come from the group, not from the
    // transport.
    for (qsizetype index = 0; index < present.size() && index < LiveKitGroupCallTransport::maxParticipants; ++index) {
        const GroupCallMember* member = call_.group->member(present[index].id);
        if (!member) continue;
        GroupCallPeer peer = present[index];
        peer.name = member->name;
        shown.push_back(std::move(peer));
    }
    return shown;
}

// Holds only during a prompt opened by grantPermission(), for the session of the call, and with
// the collaborator's consent; without that callback it is false. The inactive state is accepted
// beside resumed, since a system dialog in front can make the app inactive.
bool GroupCallMediaControls::validPermissionHandoff() const
{
    return permissionPending_ && collaborators_.permissionHandoffValid && collaborators_.permissionHandoffValid() &&
           call_.isCallSession(owner_.snapshot()) &&
           (call_.lifecycle == AppLifecycleState::resumed || call_.lifecycle == AppLifecycleState::inactive);
}

QCoro::Task<void> GroupCallMediaControls::toggleMicrophone()
{
    return control(Control::microphone);
}

QCoro::Task<void> GroupCallMediaControls::toggleCamera()
{
    return control(Control::camera);
}

QCoro::Task<void> GroupCallMediaControls::switchCamera()
{
    return control(Control::switchCamera);
}

QCoro::Task<void> GroupCallMediaControls::control(Control action)
{
    const bool budgetRunning = budgeting_.isValid() && !budgeting_.isDone();
    // A control that may not run now is ignored without an error, so a second tap during a running
    // control does nothing.
    if (!mayControl() || budgetRunning || !call_.isCallSession(owner_.snapshot())) co_return;
    const LifeGuard::Watch watch = life_.watch();
    SharedTask<void> attempt(controlAttempt(action));
    // syncCaptureBudget() waits on this handle, which keeps a budget change from reaching the
    // transport in the middle of a control.
    controlling_ = attempt;
    std::exception_ptr failure;
    try {
        co_await attempt.join();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!watch.alive()) co_return;
    if (controlling_ == attempt) controlling_ = {};
    const GroupCallSession session = owner_.snapshot();
    // Compares the wanted energy setting with the one last applied. The sync runs through
    // settledOf(), so its failure does not hide that of the control, which is rethrown afterwards.
    if (call_.key && owner_.mayUseMedia(session) && session.conserveEnergy != call_.appliedConserveEnergy) {
        // A budget change that had to wait for this control.
        auto syncing = settledOf(SharedTask<void>(owner_.syncBoundary()));
        co_await std::move(syncing);
    }
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> GroupCallMediaControls::controlAttempt(Control action)
{
    const LifeGuard::Watch watch = life_.watch();
    call_.busy = true;
    owner_.notify();
    // Remembered to tell later whether the call is still the same: an attempt begun in generation
    // 7 that ends in generation 8 must not write its result into the newer state.
    const std::uint64_t generation = call_.generation;
    // C++ allows no co_await inside a catch handler, so the failure is stored and the teardown,
    // which awaits, runs after the block.
    std::exception_ptr failure;
    try {
        auto running = runControl(action);
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!watch.alive()) co_return;
    std::exception_ptr teardownFailure;
    // Checked after success too: a device may have been switched on just as the call was left or
    // covered, and only disconnecting takes it back.
    if (generation != call_.generation || !owner_.mayUseMedia(owner_.snapshot())) {
        // The call was left or covered meanwhile: nothing may stay published.
        microphoneEnabled_ = false;
        cameraEnabled_ = false;
        try {
            auto disconnecting = transport_.disconnect();
            co_await std::move(disconnecting);
        } catch (...) {
            teardownFailure = std::current_exception();
        }
        if (!watch.alive()) co_return;
        auto releasing = owner_.screenAwakeOff();
        co_await std::move(releasing);
        if (!watch.alive()) co_return;
    }
    if (failure && generation == call_.generation) call_.failureCode = deviceCode;
    // In another generation the busy flag belongs to whatever runs there, so it is left alone.
    if (generation == call_.generation) call_.busy = false;
    owner_.notify();
    // The control's own failure is not rethrown; for the current call it shows as failureCode. A
    // failed disconnect is passed on only when the control failed too and the generation has
    // changed.
    if (failure && generation != call_.generation && teardownFailure) std::rethrow_exception(teardownFailure);
}

QCoro::Task<void> GroupCallMediaControls::runControl(Control action)
{
    const LifeGuard::Watch watch = life_.watch();
    if (action == Control::microphone) {
        // The target is fixed before the prompt. With the camera on and the microphone off,
        // enabled is true; grantPermission() pauses and restores the camera, then the microphone
        // is switched on and both flags end up true. Switching off needs no permission.
        const bool enabled = !microphoneEnabled_;
        if (enabled) {
            auto granting = grantPermission(GroupCallMediaPermission::microphone);
            co_await std::move(granting);
            if (!watch.alive()) co_return;
        }
        auto switching = transport_.microphone(enabled);
        co_await std::move(switching);
        // Set only after the transport has succeeded; if it throws, the flag keeps its value.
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
        auto switching = transport_.camera(enabled);
        co_await std::move(switching);
        if (!watch.alive()) co_return;
        cameraEnabled_ = enabled;
        const GroupCallSession session = owner_.snapshot();
        fireAndForget(screenAwake_.sync(session.foreground, session.mediaFree, enabled), "the call screen's wake");
        co_return;
    }
    // Without a running camera there is nothing to switch, and the action ends quietly.
    if (!cameraEnabled_) co_return;
    std::exception_ptr failure;
    try {
        auto switching = transport_.switchCamera();
        co_await std::move(switching);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!watch.alive() || !failure) co_return;
    // After a failed switch the camera's state is uncertain, so it counts as off and is withdrawn
    // from the transport, and the screen's wake is released. The failure goes along to the
    // cleanup.
    cameraEnabled_ = false;
    auto cleaning = runGroupCallCleanup(withdrawalSteps(false, true), failure);
    co_await std::move(cleaning);
}

QCoro::Task<void> GroupCallMediaControls::grantPermission(GroupCallMediaPermission permission)
{
    const LifeGuard::Watch watch = life_.watch();
    // Session and generation are taken before the first await; owner_.current() compares against
    // them after the later ones, so that media is not restored into a call or session that has
    // changed.
    const GroupCallSession session = owner_.snapshot();
    const std::uint64_t generation = call_.generation;
    // Noted before pausePublishing() clears both flags; the restoring below depends on these
    // copies.
    const bool microphoneWasOn = microphoneEnabled_;
    const bool cameraWasOn = cameraEnabled_;
    // Raises the privacy cover before anything is awaited: from here on peers() is empty and
    // mayControl() is false.
    permissionPending_ = true;
    owner_.notify();

    bool timedOut = false;
    bool groupChanged = false;
    std::exception_ptr failure;
    try {
        // Microphone and camera are withdrawn before the prompt appears, so nothing is published
        // while it is open.
        auto pausing = pausePublishing();
        co_await std::move(pausing);
        if (!watch.alive()) co_return;
        // The media guard may run the prompt only after a wait of its own, when this may be gone.
        std::function<QCoro::Task<bool>()> prompt = [this, permission, watch] {
            if (!watch.alive()) return notGranted();
            return collaborators_.requestPermission ? collaborators_.requestPermission(permission)
                                                    : nativePermission(permission);
        };
        // Shared because it is awaited twice: once against the time limit, and again for the
        // answer.
        SharedTask<bool> asking(collaborators_.withExternalMediaAccess ? collaborators_.withExternalMediaAccess(prompt)
                                                                       : prompt());
        const bool inTime = co_await endsWithin(clock_, asking, permissionLimit);
        if (!watch.alive()) co_return;
        if (!inTime) {
            timedOut = true;
            throw TimeoutError("The permission prompt took too long");
        }
        const bool granted = co_await asking.join();
        if (!watch.alive()) co_return;
        if (!owner_.current(generation, session)) throw StateError("Permission boundary changed");
        if (!call_.key) throw StateError("Call ended during permission");
        // This copy keeps the key alive over the awaits below, even if the call lets go of its
        // own.
        const std::shared_ptr<GroupCallKey> key = call_.key;
        auto loading = owner_.loadGroup(key->groupId());
        const GroupCallGroup group = co_await std::move(loading);
        if (!watch.alive()) co_return;
        // The prompt may stay open for a while, so the group is loaded afresh: the user must still
        // be allowed and the revision must be the key's. With a key of revision 4 and a group now
        // at 5, the call is left.
        if (!owner_.current(generation, session) || !group.allows(session.userId) || group.revision != key->revision()) {
            groupChanged = true;
            throw StateError("Group changed during permission");
        }
        auto admitting = owner_.admit(key, session);
        (void)co_await std::move(admitting);
        if (!watch.alive()) co_return;
        if (!owner_.current(generation, session)) throw StateError("Permission boundary changed");
        // Whatever was on before the prompt comes back whether or not permission was granted, and
        // only after the group check and the admission have passed.
        if (microphoneWasOn) {
            auto restoring = transport_.microphone(true);
            co_await std::move(restoring);
            if (!watch.alive()) co_return;
            microphoneEnabled_ = true;
            if (!owner_.current(generation, session)) throw StateError("Permission boundary changed");
        }
        if (cameraWasOn) {
            auto restoring = transport_.camera(true);
            co_await std::move(restoring);
            if (!watch.alive()) co_return;
            cameraEnabled_ = true;
        }
        const GroupCallSession fresh = owner_.snapshot();
        fireAndForget(screenAwake_.sync(fresh.foreground, fresh.mediaFree, cameraEnabled_), "the call screen's wake");
        // Thrown last, when the earlier media is already back: refusing the camera leaves a
        // running microphone on and the call going.
        if (!granted) throw StateError("Permission denied");
    } catch (...) {
        failure = std::current_exception();
    }
    if (!watch.alive()) co_return;
    // A timeout or a changed group always leads to leaving. A refusal does not, and other failures
    // do so only while the generation is unchanged, as a newer call must not be ended by an old
    // prompt.
    if (failure && (timedOut || groupChanged || (!deniedPermission(failure) && generation == call_.generation))) {
        auto leaving = settledOf(SharedTask<void>(owner_.leave(true)));
        co_await std::move(leaving);
        if (!watch.alive()) co_return;
    }
    // Lowered only after the leaving has ended, so the cover stays up until then.
    permissionPending_ = false;
    owner_.notify();
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<bool> GroupCallMediaControls::nativePermission(GroupCallMediaPermission permission)
{
    if (permission == GroupCallMediaPermission::camera) {
        if (!collaborators_.notifications) co_return false;
        // A copy of its own keeps the channel alive while the answer is awaited.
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
        // Only a real boolean true grants; a null or differently typed answer counts as refused.
        co_return answer.typeId() == QMetaType::Bool && answer.toBool();
    }
    if (!collaborators_.recorder) co_return false;
    // The microphone is asked for through a recorder made just for the question. It is released
    // even when asking fails, and that failure is rethrown only afterwards.
    std::shared_ptr<AudioRecorder> recorder(collaborators_.recorder());
    if (!recorder) co_return false;
    std::exception_ptr failure;
    bool granted = false;
    try {
        auto asking = recorder->hasPermission();
        granted = co_await std::move(asking);
    } catch (...) {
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
std::vector<GroupCallCleanupStep> GroupCallMediaControls::withdrawalSteps(bool microphone, bool camera)
{
    const LifeGuard::Watch watch = life_.watch();
    LiveKitGroupCallTransport* transport = &transport_;
    std::vector<GroupCallCleanupStep> steps;
    // Only what was on is withdrawn, microphone first: (true, true) gives three steps, (false,
    // true) two.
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
    // Added in every case and last, so the screen's wake is released after the devices have been
    // dealt with.
    steps.emplace_back([watch, this]() -> QCoro::Task<void> {
        if (!watch.alive()) co_return;
        auto releasing = owner_.screenAwakeOff();
        co_await std::move(releasing);
    });
    return steps;
}

QCoro::Task<void> GroupCallMediaControls::pausePublishing()
{
    const bool microphoneWasOn = microphoneEnabled_;
    const bool cameraWasOn = cameraEnabled_;
    // Cleared before the first await, so anyone reading the flags during the cleanup already sees
    // both devices off.
    microphoneEnabled_ = false;
    cameraEnabled_ = false;
    auto cleaning = runGroupCallCleanup(withdrawalSteps(microphoneWasOn, cameraWasOn));
    co_await std::move(cleaning);
}

QCoro::Task<void> GroupCallMediaControls::syncCaptureBudget()
{
    const LifeGuard::Watch watch = life_.watch();
    const std::uint64_t generation = call_.generation;
    const GroupCallSession session = owner_.snapshot();
    // Lets a running control finish first. The call may have changed by then, hence the check that
    // follows.
    auto waiting = settledOf(controlling_);
    co_await std::move(waiting);
    if (!watch.alive() || !owner_.current(generation, session) || !call_.key) co_return;
    // Read after the wait, so that the newest energy setting is applied and not the one from the
    // start.
    const bool conserve = owner_.snapshot().conserveEnergy;
    std::exception_ptr failure;
    try {
        auto budgeting = transport_.captureBudget(conserve);
        co_await std::move(budgeting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!watch.alive() || !owner_.current(generation, session)) co_return;
    // Recorded even when the transport failed; otherwise control() would see a difference and
    // request the same budget after each action.
    call_.appliedConserveEnergy = conserve;
    if (!failure) co_return;
    // A camera whose budget could not be set is switched off instead of running on unlimited. The
    // failure is reported as a code and not thrown.
    cameraEnabled_ = false;
    call_.failureCode = QStringLiteral("capture_budget_unavailable");
    bool cameraOff = true;
    try {
        auto stopping = transport_.camera(false);
        co_await std::move(stopping);
    } catch (const std::exception&) {
        cameraOff = false;
    }
    if (!watch.alive()) co_return;
    // If the camera cannot be switched off either, leaving the call is the last way to stop it.
    if (!cameraOff) {
        auto leaving = settledOf(SharedTask<void>(owner_.leave(true)));
        co_await std::move(leaving);
        if (!watch.alive()) co_return;
    }
    auto releasing = owner_.screenAwakeOff();
    co_await std::move(releasing);
}

} // namespace kavo

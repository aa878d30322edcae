// One pick at a time for the whole program; the hand-off mark is set only behind an app password, where
// the lock would otherwise come down while the dialog has the focus.
#include "media/external_media_access.h"

#include "base/errors.h"

namespace kavo::media {
namespace {

bool pickRunning = false;

} // namespace

ExternalMediaAccess::ExternalMediaAccess(AppState& state) : state_(&state)
{
    const LockSlice& lock = state.lock();
    if (state.disposed() || !lock.foreground || state.locked()) throw StateError("App must be unlocked before selecting media");
    if (pickRunning) throw StateError("Media picker already active");
    pickRunning = true;
    token_ = state.session().token;
    sessionGeneration_ = state.sessionGeneration().current();
    lockGeneration_ = state.lockGeneration().current();
    guarded_ = lock.appLockEnabled;
    if (guarded_) state.lock().mediaHandoffRunning = true;
}

ExternalMediaAccess::~ExternalMediaAccess()
{
    pickRunning = false;
    if (guarded_ && state_) state_->lock().mediaHandoffRunning = false;
}

void ExternalMediaAccess::checkUnchanged() const
{
    const bool sessionSame = state_ && !state_->disposed() && state_->session().token == token_
                             && state_->sessionGeneration().is(sessionGeneration_);
    const bool lockSame = !guarded_ || (state_ && state_->lockGeneration().is(lockGeneration_) && !state_->locked());
    if (!sessionSame || !lockSame) throw StateError("App access changed before selecting media");
}

bool ExternalMediaAccess::active()
{
    return pickRunning;
}

} // namespace kavo::media

// The install defaults and the local password introduction.
#include "session/account_onboarding.h"

#include "base/errors.h"
#include "platform/preferences.h"
#include "platform/secret_store.h"
#include "session/app_state.h"

namespace kavo {

namespace {

// Only the presence of this key is checked, not its value; once set, the defaults below are not
// written again.
const QString kInstallDefaults = QStringLiteral("install_defaults_v71");
const QString kReadOnce = QStringLiteral("readOnceEnabled");
const QString kPush = QStringLiteral("push_notifications_enabled");
const QString kIntroCompleted = QStringLiteral("local_password_intro_completed");
const QString kPushPrompted = QStringLiteral("default_push_permission_prompted");

// Keeps a value that is already stored, so the defaults never replace an earlier choice.
void writeIfAbsent(Preferences& preferences, const QString& key, bool value)
{
    if (!preferences.contains(key)) preferences.setBool(key, value);
}

} // namespace

void AccountOnboarding::initializeInstallPreferences(AppState& state, Preferences& preferences,
                                                     SecretStore& secrets, bool installationFound)
{
    if (!preferences.contains(kInstallDefaults)) {
        // Must be worked out before the first write, which would leave the preferences no longer
        // empty. A single stored key or a found installation is enough to count as not fresh.
        const bool fresh = !installationFound && preferences.keys().isEmpty();
        // Secrets of an earlier installation would otherwise sign a new user into the old account.
        if (fresh) secrets.removeAll();
        // A fresh install gets read-once off, push on, and the introduction and push prompt still
        // to come; an existing one gets the opposite of each where nothing is stored.
        writeIfAbsent(preferences, kReadOnce, !fresh);
        writeIfAbsent(preferences, kPush, fresh);
        writeIfAbsent(preferences, kIntroCompleted, !fresh);
        writeIfAbsent(preferences, kPushPrompted, !fresh);
        preferences.setBool(kInstallDefaults, true);
    }
    OnboardingSlice& onboarding = state.onboarding();
    // The fallbacks count only where the store yields no value for the key.
    onboarding.readOnceEnabled = preferences.getBool(kReadOnce).value_or(false);
    onboarding.pushNotificationsEnabled = preferences.getBool(kPush).value_or(true);
    onboarding.localPasswordIntroCompleted = preferences.getBool(kIntroCompleted).value_or(false);
    // Stored as already prompted but held as still pending, hence the negation.
    onboarding.defaultPushPromptPending = !preferences.getBool(kPushPrompted).value_or(false);
}

bool AccountOnboarding::needsLocalPasswordIntroduction(const AppState& state)
{
    // Someone who already has the app lock on is not introduced to it, even if the introduction
    // was never completed.
    return state.signedIn() && !state.onboarding().localPasswordIntroCompleted && !state.lock().appLockEnabled;
}

void AccountOnboarding::completeLocalPasswordIntroduction(AppState& state)
{
    Preferences* preferences = state.preferences();
    // Checked before anything changes, so a failure leaves both the slice and the store as they
    // were.
    if (!preferences) throw StateError("The preferences are not open yet");
    preferences->setBool(kIntroCompleted, true);
    // The slice is updated before the notification, so listeners already read the introduction as
    // completed.
    state.onboarding().localPasswordIntroCompleted = true;
    state.notifyFeatureChange(StateSlice::onboarding);
    // The closure refers to the state, which must still exist when the deferred call runs. The
    // request checks the session and the lock at that time, not now.
    state.afterVisibleFrame([&state] { requestDefaultPushPermission(state); });
}

void AccountOnboarding::requestDefaultPushPermission(AppState& state)
{
    if (!state.onboarding().defaultPushPromptPending || !state.signedIn() || !state.lock().foreground
        || state.locked())
        return;
    // This platform has no notification permission to ask for; the prompt stays pending.
    (void)needsLocalPasswordIntroduction(state);
}

} // namespace kavo

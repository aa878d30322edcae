// Unlock, set-up, change and turn-off of the app password, the lock itself and the wipe after the last
// wrong password.
#include "session/app_lock.h"

#include "session/media_handoff.h"

#include "base/async.h"
#include "base/errors.h"
#include "base/json.h"
#include "base/workers.h"
#include "model/send_diagnostics.h"
#include "net/api_client.h"
#include "net/app_config.h"
#include "net/linked_device_claims.h"
#include "platform/preferences.h"
#include "platform/secret_store.h"
#include "platform/sounds_channel.h"
#include "session/account_onboarding.h"
#include "session/app_password.h"
#include "session/app_state.h"
#include "session/conversation_styles_port.h"
#include "session/secure_store_keys.h"
#include "session/session_end_port.h"
#include "session/session_lifecycle.h"
#include "texts/local_text.h"

#include <algorithm>

namespace kavo {

namespace {

const QString kFailedAttempts = QStringLiteral("app_lock_failed_attempts");

} // namespace

QString appPasswordFailureStatus(const LocalText& texts, int failures)
{
    return texts.call(failures < appPasswordMaxFailures ? QStringLiteral("appPasswordWrong")
                                                        : QStringLiteral("appDataWipedAfterFailedUnlocks"));
}

AppLock::AppLock(AppState& state, SessionLifecycle& session, std::shared_ptr<PasswordKdfChannel> kdf)
    : state_(state), session_(session), kdf_(std::move(kdf))
{
    state_.addLifecycleListener([this, watch = life_.watch()](AppLifecycleState lifecycle) {
        if (watch.alive()) onLifecycle(lifecycle);
    });
    mediaHandoffSlots(state_).lockApp = [this, watch = life_.watch()] {
        if (watch.alive()) lockApp();
    };
}

AppLock::~AppLock() = default;

int AppLock::failedAttempts() const
{
    const Preferences* preferences = state_.preferences();
    if (!preferences) return 0;
    return static_cast<int>(std::clamp<std::int64_t>(preferences->getInt(kFailedAttempts).value_or(0), 0, 1000));
}

int AppLock::recordFailedAttempt()
{
    Preferences& preferences = state_.requirePreferences();
    const int failures = failedAttempts() + 1;
    preferences.setInt(kFailedAttempts, failures);
    return failures;
}

void AppLock::resetFailedAttempts()
{
    state_.requirePreferences().remove(kFailedAttempts);
}

std::optional<QString> AppLock::storedHash(bool preferCached)
{
    LockSlice& lock = state_.lock();
    if (preferCached && lock.appPasswordHash) return lock.appPasswordHash;
    std::optional<QString> hash = state_.services().secureStorage->read(secure_keys::appLockPasswordHash);
    if (hash && hash->isEmpty()) hash.reset();
    if (preferCached) lock.appPasswordHash = hash;
    return hash;
}

void AppLock::unlockNow()
{
    LockSlice& lock = state_.lock();
    lock.appLockEnabled = true;
    lock.unlocked = true;
    if (state_.services().localData) state_.services().localData->resumeMemoryCache();
    if (state_.services().crypto) state_.services().crypto->resumeSessionCache();
    SessionSlice& session = state_.session();
    session.restoringSession = !session.localSessionStarted;
    session.sessionRestoreFailed = false;
}

QCoro::Task<bool> AppLock::unlockApp(QString password)
{
    if (unlocking_) co_return false;
    unlocking_ = true;
    const LifeGuard::Watch watch = life_.watch();
    std::exception_ptr failure;
    bool unlocked = false;
    try {
        unlocked = co_await verifyAndUnlock(std::move(password));
    } catch (...) {
        failure = std::current_exception();
    }
    if (watch.alive()) unlocking_ = false;
    if (failure) std::rethrow_exception(failure);
    co_return unlocked;
}

QCoro::Task<bool> AppLock::verifyAndUnlock(QString password)
{
    const GenerationGuard generations(state_.lockGeneration(), state_.sessionGeneration());
    const LifeGuard::Watch watch = life_.watch();
    const std::optional<QString> hash = storedHash(true);
    if (!hash) {
        state_.setStatus(state_.t().call(QStringLiteral("appPasswordWrong")));
        co_return false;
    }
    const bool matches = co_await verifyAppPassword(kdf_, state_.workers().pool("password_kdf"), std::move(password), *hash);
    // An answer that comes after a lock, a session clear or a move to the background is dropped uncounted.
    if (!watch.alive() || state_.disposed() || !state_.lock().foreground || !generations.current()) co_return false;
    if (!matches) {
        co_await noteWrongPassword();
        co_return false;
    }
    resetFailedAttempts();
    unlockNow();
    state_.setStatusText(QString());
    state_.notifyFeatureChange(StateSlice::lock | StateSlice::session | StateSlice::status);
    fireAndForget(state_.startUnlockedServicesSafely(), "the start of the unlocked services");
    co_return true;
}

QCoro::Task<void> AppLock::noteWrongPassword()
{
    const int failures = recordFailedAttempt();
    if (failures < appPasswordMaxFailures) {
        state_.setStatusText(appPasswordFailureStatus(state_.t(), failures));
        state_.notifyFeatureChange(StateSlice::lock | StateSlice::status);
        co_return;
    }
    // The wipe ends the session on purpose: only the lock itself must still be there when it returns.
    const LifeGuard::Watch watch = life_.watch();
    co_await wipeLocalPrivateDataAfterFailedUnlocks();
    if (!watch.alive()) co_return;
    state_.notifyFeatureChange(StateSlice::lock | StateSlice::status);
}

QCoro::Task<void> AppLock::setupAppPassword(QString password)
{
    if (!isValidAppPassword(password)) co_return;
    const GenerationGuard lockGuard(state_.lockGeneration());
    const LifeGuard::Watch watch = life_.watch();
    const QString hash = co_await hashAppPassword(kdf_, state_.workers().pool("password_kdf"), std::move(password));
    if (!watch.alive() || state_.disposed()) co_return;
    state_.services().secureStorage->write(secure_keys::appLockPasswordHash, hash);
    LockSlice& lock = state_.lock();
    lock.appPasswordHash = hash;
    resetFailedAttempts();
    // A lock during the hashing (which does nothing without a password) must still leave the app locked.
    if (lock.foreground && lockGuard.current()) {
        unlockNow();
    } else {
        lock.appLockEnabled = true;
        lock.unlocked = false;
        session_.clearUnlockedCaches(true);
        state_.session().restoringSession = false;
    }
    state_.setStatusText(state_.t().call(QStringLiteral("appPasswordReady")));
    state_.notifyFeatureChange(StateSlice::lock | StateSlice::session | StateSlice::status);
    fireAndForget(state_.startUnlockedServicesSafely(), "the start of the unlocked services");
}

QCoro::Task<bool> AppLock::changeAppPassword(QString currentPassword, QString newPassword)
{
    if (!isValidAppPassword(newPassword)) co_return false;
    const LifeGuard::Watch watch = life_.watch();
    const std::optional<QString> hash = storedHash(false);
    bool matches = false;
    if (hash) matches = co_await verifyAppPassword(kdf_, state_.workers().pool("password_kdf"), std::move(currentPassword), *hash);
    if (!watch.alive() || state_.disposed()) co_return false;
    if (!hash) {
        state_.setStatus(state_.t().call(QStringLiteral("appPasswordWrong")));
        co_return false;
    }
    if (!matches) {
        // Counted like an unlock: otherwise the sheet would allow unlimited guesses.
        co_await noteWrongPassword();
        co_return false;
    }
    resetFailedAttempts();
    const QString next = co_await hashAppPassword(kdf_, state_.workers().pool("password_kdf"), std::move(newPassword));
    if (!watch.alive() || state_.disposed()) co_return false;
    state_.services().secureStorage->write(secure_keys::appLockPasswordHash, next);
    state_.lock().appPasswordHash = next;
    state_.setStatusText(state_.t().call(QStringLiteral("appPasswordChanged")));
    state_.notifyFeatureChange(StateSlice::lock | StateSlice::status);
    co_return true;
}

QCoro::Task<bool> AppLock::turnOffAppPassword(QString currentPassword)
{
    const GenerationGuard sessionGuard(state_.sessionGeneration());
    const LifeGuard::Watch watch = life_.watch();
    const std::optional<QString> hash = storedHash(false);
    if (!hash) co_return false;
    const bool matches = co_await verifyAppPassword(kdf_, state_.workers().pool("password_kdf"), std::move(currentPassword), *hash);
    if (!watch.alive() || state_.disposed()) co_return false;
    if (!matches) {
        co_await noteWrongPassword();
        co_return false;
    }
    if (!sessionGuard.current()) co_return false;
    state_.services().secureStorage->remove(secure_keys::appLockPasswordHash);
    LockSlice& lock = state_.lock();
    lock.appPasswordHash.reset();
    resetFailedAttempts();
    const bool wasUnlocked = lock.unlocked;
    if (!wasUnlocked) unlockNow();
    lock.appLockEnabled = false;
    if (!state_.onboarding().localPasswordIntroCompleted) AccountOnboarding::completeLocalPasswordIntroduction(state_);
    state_.setStatusText(QString());
    state_.notifyFeatureChange(StateSlice::lock | StateSlice::session | StateSlice::status);
    if (!wasUnlocked) fireAndForget(state_.startUnlockedServicesSafely(), "the start of the unlocked services");
    co_return true;
}

void AppLock::lockApp()
{
    LockSlice& lock = state_.lock();
    const bool handoffPending = lock.mediaHandoffRunning;
    state_.lockGeneration().advance();
    const bool notify = lock.appLockEnabled && (lock.unlocked || handoffPending);
    if (notify) {
        lock.unlocked = false;
        state_.setStatusText(QString());
    }
    if (lock.appLockEnabled) session_.clearUnlockedCaches(true);
    // Last, once the lock holds: the guarded picker waiting on the hand-off returns, and its caller finds
    // the app locked.
    releaseActiveMediaHandoff(state_);
    if (notify) state_.notifyFeatureChange(StateSlice::lock | StateSlice::status);
}

void AppLock::onLifecycle(AppLifecycleState lifecycle)
{
    LockSlice& lock = state_.lock();
    if (const std::shared_ptr<MediaHandoff> handoff = mediaHandoffSlots(state_).active) {
        // The program's own picker is in front: no lock now; the native side is asked on the way back.
        if (lifecycle == AppLifecycleState::resumed) {
            if (handoff->validate) handoff->validate();
            return;
        }
        ++handoff->attempts;
        handoff->pending = true;
        lock.unlocked = false;
        return;
    }
    if (!isBackgroundLifecycle(lifecycle)) return;
    lockApp();
    // Also without an app password: decrypted media stays on disk only while the program is in front.
    fireAndForget(state_.clearDecryptedMediaCacheAfterLoads(), "the decrypted media cache clear");
}

QCoro::Task<void> AppLock::wipeLocalPrivateDataAfterFailedUnlocks()
{
    const LifeGuard::Watch watch = life_.watch();
    const QString wipedText = appPasswordFailureStatus(state_.t(), appPasswordMaxFailures);
    const std::optional<QString> token = state_.signedIn() ? state_.session().token : std::nullopt;
    const AppConfig config = state_.config();
    const SessionLifecyclePorts& ports = session_.ports();

    session_.endSessionServices(&SessionEndPort::sessionEnding);
    LockSlice& lock = state_.lock();
    lock.appPasswordHash.reset();
    state_.sessionGeneration().advance();
    state_.forgetPreparedLocalSession();
    session_.endSessionServices(&SessionEndPort::sessionInvalidated);
    state_.lockGeneration().advance();
    session_.clearUnlockedCaches();
    // The session is forgotten before anything waits: a refresh or a token renewal still running for it
    // finds another session when its reply lands, and writes nothing of it back.
    SessionSlice& session = state_.session();
    session.token.reset();
    session.user.reset();
    session.boundAccountId.reset();

    // Everything that lets the data be read goes before anything that waits: a program stopped during
    // the wipe keeps no secret and no password to guess at.
    SecretStore& secrets = *state_.services().secureStorage;
    secrets.removeAll();
    Preferences& preferences = state_.requirePreferences();
    preferences.clear();
    // The fresh-install defaults, so the stored values are those the memory holds from here on.
    AccountOnboarding::initializeInstallPreferences(state_, preferences, secrets, false);

    std::exception_ptr failure;
    try {
        if (ports.linkedDevices) co_await ports.linkedDevices->endSession();
        if (ports.outbox) co_await ports.outbox->endSessionKeepingStorage();
        session_.endSessionServices(&SessionEndPort::wiped);
        co_await session_.settleSessionServices();
        if (ports.accountStore) co_await ports.accountStore->destroyAllLocalData();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!watch.alive() || state_.disposed()) co_return;

    state_.saveConfig(AppConfig(AppConfig::defaultApiBase(), AppLanguage::en));
    session.restoringSession = false;
    session.sessionRestoreFailed = false;
    session.localSessionStarted = false;
    state_.contacts() = ContactsSlice{};
    state_.keyNotices() = KeyNoticeSlice{};
    session_.endSessionServices(&SessionEndPort::sessionForgotten);
    state_.onboarding().readOnceSeconds = 7;
    state_.onboarding().notificationPermissionGranted = false;
    AppearanceSlice& appearance = state_.appearance();
    appearance.conversationBubbleThemes.clear();
    if (ConversationStylesPort* styles = conversationStylesPortOf(state_)) styles->clearConversationStyles();
    appearance.chatFontFamily = QStringLiteral("system");
    appearance.chatFontScale = 1.0;
    appearance.accountNamesVisible = true;
    lock.appLockEnabled = false;
    lock.unlocked = false;
    state_.setStatusText(wipedText);
    state_.notifyFeatureChange(allStateSlices);

    co_await revokeServerSession(token, config);
    if (!watch.alive()) co_return;
    if (ports.calls) {
        try {
            co_await ports.calls->endCall(false);
        } catch (const std::exception&) {
            // Nothing of the call is left to keep: the data is gone already.
        }
        if (!watch.alive()) co_return;
    }
    // The sound choices kept on the native side go too; a channel without one changes nothing.
    try {
        const std::shared_ptr<SoundsChannel> sounds = state_.devices().sounds;
        QCoro::Task<QVariant> clearing = sounds->invoke(QStringLiteral("clear"), QVariant());
        (void)co_await std::move(clearing);
    } catch (...) {
    }
    if (!watch.alive()) co_return;
    // Whatever was still running for the session when the wipe began has written its last by now.
    state_.services().secureStorage->removeAll();
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> AppLock::revokeServerSession(std::optional<QString> token, AppConfig config)
{
    if (!token) co_return;
    // Nothing of the lock is read after a wait: the revoke goes on when the lock is gone meanwhile.
    SessionLifecycle& sessionLifecycle = session_;
    const SessionLifecyclePorts& ports = session_.ports();
    if (LinkedDeviceClaims::of(token)) {
        // A linked computer's token may not sign out like a phone's: the computer revokes itself.
        const std::shared_ptr<SendDiagnostics> log = state_.services().sendDiagnostics;
        bool revoked = false;
        if (ports.linkedDevices) revoked = co_await ports.linkedDevices->revokeThisComputer(*token, config);
        if (!revoked && log)
            log->record(QStringLiteral("wipe: this computer's revoke failed; the server may keep its session"));
        co_return;
    }
    try {
        if (ports.push) co_await ports.push->unregisterPushToken();
        const ApiClient client = sessionLifecycle.sessionApi(token, config);
        co_await client.post(QStringLiteral("/auth/logout"), Json::object());
    } catch (const std::exception&) {
        // The wipe goes on offline; the server ends the session by itself in time.
    }
}

} // namespace kavo

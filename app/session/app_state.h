// AppState: the application's one state object and change notifier. It holds the session, the lock,
// the preferences screens show and the per-feature slices, and the services of the signed-in account.
#pragma once

#include "base/async.h"
#include "base/life_guard.h"
#include "net/app_config.h"
#include "session/app_lifecycle.h"
#include "session/app_state_ports.h"
#include "session/app_state_slices.h"
#include "session/clearable_caches.h"
#include "session/state_tables.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kavo {

class AppResourcePolicy;
class Clock;
class LocalText;
class Preferences;
class SecretStore;

class AppState final : public QObject {
    Q_OBJECT
public:
    // No storage access, no request, no timer.
    AppState(AppStateServices services, Clock& clock, QObject* parent = nullptr);
    ~AppState() override;

    // Reads the preferences, the install defaults and the lock state, then restores the stored session
    // when no app password is set. A failure part-way is kept in startup() (with its text) and rethrown;
    // the lock state then stays unknown, which counts as locked. May be called again after a failure.
    QCoro::Task<void> init();

    [[nodiscard]] const StartupSlice& startup() const { return startup_; }
    [[nodiscard]] const SessionSlice& session() const { return session_; }
    [[nodiscard]] SessionSlice& session() { return session_; }
    [[nodiscard]] const LockSlice& lock() const { return lock_; }
    [[nodiscard]] LockSlice& lock() { return lock_; }
    [[nodiscard]] const AppearanceSlice& appearance() const { return appearance_; }
    [[nodiscard]] AppearanceSlice& appearance() { return appearance_; }
    [[nodiscard]] const OnboardingSlice& onboarding() const { return onboarding_; }
    [[nodiscard]] OnboardingSlice& onboarding() { return onboarding_; }
    [[nodiscard]] const ContactsSlice& contacts() const { return contacts_; }
    [[nodiscard]] ContactsSlice& contacts() { return contacts_; }
    [[nodiscard]] const KeyNoticeSlice& keyNotices() const { return keyNotices_; }
    [[nodiscard]] KeyNoticeSlice& keyNotices() { return keyNotices_; }
    [[nodiscard]] const ResourceSlice& resources() const { return resources_; }
    [[nodiscard]] ResourceSlice& resources() { return resources_; }
    [[nodiscard]] const TranslationSlice& translations() const { return translations_; }
    [[nodiscard]] TranslationSlice& translations() { return translations_; }
    [[nodiscard]] const ProfileSlice& profile() const { return profile_; }
    [[nodiscard]] ProfileSlice& profile() { return profile_; }
    [[nodiscard]] const ChatBackgroundSlice& chatBackgrounds() const { return chatBackgrounds_; }
    [[nodiscard]] ChatBackgroundSlice& chatBackgrounds() { return chatBackgrounds_; }
    [[nodiscard]] const ExternalShareSlice& externalShare() const { return externalShare_; }
    [[nodiscard]] ExternalShareSlice& externalShare() { return externalShare_; }
    [[nodiscard]] const InstalledVersionSlice& installedVersion() const { return installedVersion_; }
    [[nodiscard]] InstalledVersionSlice& installedVersion() { return installedVersion_; }

    [[nodiscard]] FeatureServices& features() { return features_; }
    [[nodiscard]] const FeatureServices& features() const { return features_; }
    // Ends a feature's service in dispose; disposers run in the order they were added.
    void addDisposer(std::function<void()> disposer);
    [[nodiscard]] ClearableCaches& clearableCaches() { return clearableCaches_; }
    // The higher folders' tables and caches of this program.
    [[nodiscard]] StateTables& tables() { return tables_; }
    [[nodiscard]] const StateTables& tables() const { return tables_; }
    [[nodiscard]] AppResourcePolicy& resourcePolicy() { return *resourcePolicy_; }
    [[nodiscard]] const AppStateServices& services() const { return services_; }
    // The worker pools every job of this program runs on.
    [[nodiscard]] WorkerPools& workers() const { return *services_.workers; }
    // The platform's devices the screens and features of this program use; a test may put fakes here.
    [[nodiscard]] PlatformDevices& devices() { return services_.devices; }
    [[nodiscard]] const PlatformDevices& devices() const { return services_.devices; }
    // The folders of this program's files.
    [[nodiscard]] const StandardFolders& folders() const { return services_.folders; }
    [[nodiscard]] Clock& clock() const { return clock_; }

    [[nodiscard]] const AppConfig& config() const { return config_; }
    // Applies and stores a configuration (origin and language); notifies.
    void saveConfig(const AppConfig& config);
    // Interface texts in the configured language, looked up afresh each time.
    [[nodiscard]] LocalText t() const;

    [[nodiscard]] const QString& status() const { return status_; }
    // Sets the status line without notifying; a success confirmation leaves it empty.
    void setStatusText(const QString& text);
    // Sets the status line and notifies it, with the slices the caller changed along with it.
    void setStatus(const QString& text, StateSlices alsoChanged = {});

    [[nodiscard]] bool signedIn() const { return session_.signedIn(); }
    [[nodiscard]] bool locked() const { return lock_.locked(); }
    [[nodiscard]] bool disposed() const { return disposed_; }
    [[nodiscard]] const Generation& lockGeneration() const { return lockGeneration_; }
    [[nodiscard]] const Generation& sessionGeneration() const { return sessionGeneration_; }
    // For the session and lock facades, which end sessions and locks.
    [[nodiscard]] Generation& lockGeneration() { return lockGeneration_; }
    [[nodiscard]] Generation& sessionGeneration() { return sessionGeneration_; }

    // Starts the unlocked account's services, or joins the start running for this lock generation.
    // Never fails: a failure becomes sessionRestoreFailed with its text in the status line.
    QCoro::Task<void> startUnlockedServicesSafely();
    // The lifecycle as the root maps it from the window system. On a return to the front of an unlocked
    // app whose session has not started (a start in the background), the start runs again.
    // Lifecycle listeners (the app lock) run first, in the order they were added.
    void updateLifecycleState(AppLifecycleState lifecycle);
    void addLifecycleListener(std::function<void(AppLifecycleState)> listener);
    // Drops everything unlocked: raises the lock generation and suspends the decrypted caches.
    void clearUnlockedCaches();
    // Runs the callback after the next drawn frame, unless disposed, in the background or relocked by then.
    void afterVisibleFrame(std::function<void()> callback);

    // While locked: reads the stored session (token, cached user, contacts) and binds the local store ahead
    // of the unlock, which then takes it over; nothing of it is shown before. Joins a running read-ahead;
    // done at once once the session has started. Never fails.
    QCoro::Task<void> prepareLocalSessionForUnlock();
    // A session clear or wipe: the read-ahead's record and task are dropped.
    void forgetPreparedLocalSession();
    [[nodiscard]] bool hasPreparedLocalSession() const { return preparedLocalSession_.has_value(); }

    // Media decryptions in flight by message id (each gives the decrypted file's path); a move to the
    // background empties the decrypted media cache only after those running then have ended.
    void trackMediaLoad(const QString& messageId, SharedTask<QString> load);
    [[nodiscard]] std::vector<SharedTask<QString>> mediaLoadsInFlight() const;
    // Chains one clear of the decrypted media cache behind the earlier clears and the decryptions in
    // flight now; the returned task ends with this clear.
    QCoro::Task<void> clearDecryptedMediaCacheAfterLoads();

    // The notification of the feature facades, naming what they changed.
    void notifyFeatureChange(StateSlices slices) { emit changed(slices); }
    // Calls back (in the receiver's context, until it goes) for a change that names one of the slices.
    QMetaObject::Connection whenChanged(StateSlices slices, const QObject* receiver, std::function<void()> callback);
    // Ends everything; sets disposed first, so every running continuation drops its result.
    void dispose();

    // The preferences store opened by init, or nullptr before it.
    [[nodiscard]] Preferences* preferences() const { return preferences_.get(); }
    // The same for setters that need it: StateError before init opened it.
    [[nodiscard]] Preferences& requirePreferences() const;

signals:
    void changed(kavo::StateSlices slices);

private:
    QCoro::Task<void> runInit();
    // Turns the send log on once per run, with its file in the application-support folder.
    void enableSendDiagnostics();
    void loadPreferences(Preferences& preferences);
    QCoro::Task<void> runUnlockedStart(std::uint64_t lockGeneration);
    QCoro::Task<void> restartAfter(SharedTask<void> running);
    QCoro::Task<void> startUnlockedServices();
    void noteStartFailure(const std::exception_ptr& failure);
    QCoro::Task<void> runLocalSessionPreparation();
    static QCoro::Task<void> runMediaCacheClear(QPointer<AppState> self, SharedTask<void> previous,
                                                std::vector<SharedTask<QString>> loads);

    struct PreparedLocalSession {
        QList<Contact> contacts;
        std::uint64_t sessionGeneration = 0;
        std::optional<QString> token;
        std::optional<UserAccount> user;
    };

    AppStateServices services_;
    Clock& clock_;
    std::unique_ptr<Preferences> preferences_;
    std::unique_ptr<AppResourcePolicy> resourcePolicy_;
    FeatureServices features_;
    std::vector<std::function<void()>> disposers_;
    std::vector<std::function<void(AppLifecycleState)>> lifecycleListeners_;
    ClearableCaches clearableCaches_;

    StartupSlice startup_;
    SessionSlice session_;
    LockSlice lock_;
    AppearanceSlice appearance_;
    OnboardingSlice onboarding_;
    ContactsSlice contacts_;
    KeyNoticeSlice keyNotices_;
    ResourceSlice resources_;
    TranslationSlice translations_;
    ProfileSlice profile_;
    ChatBackgroundSlice chatBackgrounds_;
    ExternalShareSlice externalShare_;
    InstalledVersionSlice installedVersion_;

    AppConfig config_;
    QString status_;
    bool disposed_ = false;
    Generation lockGeneration_;
    Generation sessionGeneration_;
    SharedTask<void> unlockedStart_;
    std::uint64_t unlockedStartLock_ = 0;
    std::optional<PreparedLocalSession> preparedLocalSession_;
    SharedTask<void> localSessionPreparation_;
    std::map<QString, SharedTask<QString>> mediaLoads_;
    SharedTask<void> mediaCacheClear_;
    // Last: the tables go first, while the rest of the state they read still stands.
    StateTables tables_;
};

} // namespace kavo

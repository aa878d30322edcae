// AppState: construction, init, the start of the unlocked services, the status line and dispose.
#include "session/app_state.h"

#include "session/media_handoff.h"

#include "base/errors.h"
#include "base/workers.h"
#include "model/send_diagnostics.h"
#include "platform/folders.h"
#include "platform/preferences.h"
#include "platform/secret_store.h"
#include "session/account_onboarding.h"
#include "session/app_resource_policy.h"
#include "session/appearance_settings.h"
#include "session/conversation_styles_port.h"
#include "session/read_once_preferences.h"
#include "session/secure_store_keys.h"
#include "session/status_line.h"
#include "texts/local_text.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <array>

namespace kavo {

namespace {

// What init reads: the preferences, the install defaults, the lock and (unlocked) the stored session.
constexpr StateSlices kInitSlices = StateSlice::startup | StateSlice::lock | StateSlice::config | StateSlice::appearance
                                    | StateSlice::onboarding | StateSlice::session | StateSlice::status;

AppearanceMode appearanceModeFromName(const std::optional<QString>& name)
{
    static const std::array<std::pair<const char*, AppearanceMode>, 3> modes{{
        {"system", AppearanceMode::system}, {"light", AppearanceMode::light}, {"dark", AppearanceMode::dark}}};
    for (const auto& [modeName, mode] : modes)
        if (name && *name == QLatin1String(modeName)) return mode;
    return AppearanceMode::system;
}

// The store refuses a database of a newer schema and leaves it as it is; that is not a passing fault
// and needs its own explanation.
bool isNewerDatabaseRefusal(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const StateError& error) {
        return error.message().find("newer than this program's") != std::string::npos;
    } catch (...) {
        return false;
    }
}

} // namespace

AppState::AppState(AppStateServices services, Clock& clock, QObject* parent)
    : QObject(parent), services_(std::move(services)), clock_(clock),
      resourcePolicy_(std::make_unique<AppResourcePolicy>(*this, clock))
{
    services_.devices = withDesktopDevices(std::move(services_.devices));
    if (!services_.workers) services_.workers = std::make_shared<WorkerPools>();
    // Memory pressure empties the store's and the crypto service's caches without suspending them.
    if (services_.localData)
        clearableCaches_.add(QStringLiteral("local store"), [data = services_.localData] { data->clearMemoryCache(false); });
    if (services_.crypto)
        clearableCaches_.add(QStringLiteral("crypto session"), [crypto = services_.crypto] { crypto->clearSessionCache(false); });
}

AppState::~AppState()
{
    if (!disposed_) dispose();
}

QMetaObject::Connection AppState::whenChanged(StateSlices slices, const QObject* receiver, std::function<void()> callback)
{
    return connect(this, &AppState::changed, receiver, [slices, callback = std::move(callback)](StateSlices changed) {
        if (changed.testAnyFlags(slices)) callback();
    });
}

void AppState::addDisposer(std::function<void()> disposer)
{
    disposers_.push_back(std::move(disposer));
}

LocalText AppState::t() const
{
    return LocalText(config_.language());
}

void AppState::setStatusText(const QString& text)
{
    status_ = statusLineText(t(), text);
}

void AppState::setStatus(const QString& text, StateSlices alsoChanged)
{
    setStatusText(text);
    emit changed(StateSlice::status | alsoChanged);
}

Preferences& AppState::requirePreferences() const
{
    if (!preferences_) throw StateError("The preferences are not open yet");
    return *preferences_;
}

void AppState::saveConfig(const AppConfig& config)
{
    Preferences& preferences = requirePreferences();
    if (config.language() != config_.language()) translations_.clear();
    preferences.setString(QStringLiteral("apiBase"), config.origin());
    preferences.setString(QStringLiteral("language"), appLanguageName(config.language()));
    config_ = config;
    emit changed(StateSlice::config | StateSlice::translations);
}

QCoro::Task<void> AppState::init()
{
    if (startup_.running) throw StateError("AppState.init is already running");
    startup_ = StartupSlice{};
    startup_.running = true;
    emit changed(StateSlice::startup);
    QPointer<AppState> self(this);
    std::exception_ptr failure;
    try {
        co_await runInit();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || disposed_) co_return;
    startup_.running = false;
    startup_.finished = true;
    if (failure) {
        startup_.failed = true;
        startup_.errorText = t().error(failure);
    }
    emit changed(kInitSlices);
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> AppState::runInit()
{
    enableSendDiagnostics();
    // An earlier failed run may have got as far as the lock: until it is read again it is unknown.
    lock_.known = false;
    lock_.unlocked = false;
    preferences_ = services_.openPreferences();
    Preferences& preferences = *preferences_;
    const bool installationFound =
        (services_.localData && services_.localData->anyDatabaseExists()) || preferences.corruptFileKeptAt();
    AccountOnboarding::initializeInstallPreferences(*this, preferences, *services_.secureStorage, installationFound);
    loadPreferences(preferences);

    const std::optional<QString> hash = services_.secureStorage->read(secure_keys::appLockPasswordHash);
    lock_.appPasswordHash = hash && !hash->isEmpty() ? hash : std::nullopt;
    lock_.appLockEnabled = lock_.appPasswordHash.has_value();
    lock_.unlocked = false;
    lock_.known = true;
    clearUnlockedCaches();

    if (lock_.appLockEnabled) {
        // The lock screen shows; the session is only read ahead, once the first frame is up.
        emit changed(kInitSlices);
        afterVisibleFrame([this] { fireAndForget(prepareLocalSessionForUnlock(), "the session read-ahead"); });
        co_return;
    }
    lock_.unlocked = true;
    if (services_.localData) services_.localData->resumeMemoryCache();
    if (services_.crypto) services_.crypto->resumeSessionCache();
    session_.restoringSession = true;
    co_await startUnlockedServicesSafely();
}

void AppState::enableSendDiagnostics()
{
    const std::shared_ptr<SendDiagnostics> log = services_.sendDiagnostics;
    if (!log || log->isEnabled()) return;
    std::optional<QString> file;
    try {
        file = SendDiagnostics::logFileIn(services_.folders.applicationSupport());
    } catch (const std::exception&) {
        // Without the folder the log keeps its lines in memory only.
    }
    fireAndForget(
        [](std::shared_ptr<SendDiagnostics> diagnostics, std::optional<QString> logFile) -> QCoro::Task<void> {
            co_await diagnostics->enable(std::move(logFile));
            diagnostics->record(QStringLiteral("start"));
        }(log, std::move(file)),
        "the send log");
}

void AppState::loadPreferences(Preferences& preferences)
{
    const QString language = preferences.getString(QStringLiteral("language")).value_or(QStringLiteral("en"));
    appearance_.appearanceMode = appearanceModeFromName(preferences.getString(QStringLiteral("appearanceMode")));
    appearance_.visualThemeName =
        preferences.getString(QStringLiteral("app_visual_theme")).value_or(QStringLiteral("verad"));
    appearance_.bubbleTheme = preferences.getString(QStringLiteral("bubbleTheme")).value_or(QStringLiteral("accent"));
    if (ConversationStylesPort* styles = conversationStylesPortOf(*this)) styles->loadConversationStyles(preferences);
    if (const auto themes = preferences.getString(QStringLiteral("conversationBubbleThemes"))) {
        // A value that is not an object of texts is ignored and the map stays as it was.
        const QJsonDocument document = QJsonDocument::fromJson(themes->toUtf8());
        const QJsonObject object = document.object();
        bool allTexts = document.isObject();
        for (auto it = object.begin(); allTexts && it != object.end(); ++it) allTexts = it.value().isString();
        if (allTexts)
            for (auto it = object.begin(); it != object.end(); ++it)
                appearance_.conversationBubbleThemes.insert(it.key(), it.value().toString());
    }
    if (const auto seconds = preferences.getInt(QStringLiteral("readOnceDurationSeconds")))
        onboarding_.readOnceSeconds = normalizeReadOnceVisibleSeconds(*seconds);
    onboarding_.readOnceEnabled = preferences.getBool(QStringLiteral("readOnceEnabled")).value_or(false);
    // A stored value an older or damaged file left outside the known fonts and scales is not used as is.
    appearance_.chatFontFamily = normalizeChatFontFamily(
        preferences.getString(QStringLiteral("chatFontFamily")).value_or(QStringLiteral("system")));
    appearance_.chatFontScale = normalizedFontScale(preferences.getDouble(QStringLiteral("chatFontScale"))).value_or(1.0);
    const std::optional<QString> interfaceFamily = preferences.getString(QStringLiteral("interfaceFontFamily"));
    appearance_.interfaceFontFamily = interfaceFamily ? normalizeChatFontFamily(*interfaceFamily) : appearance_.chatFontFamily;
    appearance_.interfaceFontScale =
        normalizedFontScale(preferences.getDouble(QStringLiteral("interfaceFontScale"))).value_or(appearance_.chatFontScale);
    appearance_.accountNamesVisible = preferences.getBool(QStringLiteral("accountNamesVisible")).value_or(true);
    onboarding_.pushNotificationsEnabled =
        preferences.getBool(QStringLiteral("push_notifications_enabled")).value_or(true);
    config_ = AppConfig(AppConfig::initialApiBase(preferences.getString(QStringLiteral("apiBase")).value_or(QString())),
                        appLanguageFromName(language));
}

void AppState::clearUnlockedCaches()
{
    lockGeneration_.advance();
    if (services_.localData) services_.localData->clearMemoryCache(true);
    if (services_.crypto) services_.crypto->clearSessionCache(true);
    releaseActiveMediaHandoff(*this);
}

QCoro::Task<void> AppState::startUnlockedServicesSafely()
{
    if (unlockedStart_.isValid() && !unlockedStart_.isDone()) {
        if (unlockedStartLock_ == lockGeneration_.current()) return unlockedStart_.join();
        // A start of an earlier lock generation is still running: start again behind it.
        return restartAfter(unlockedStart_);
    }
    unlockedStartLock_ = lockGeneration_.current();
    unlockedStart_ = SharedTask<void>(runUnlockedStart(unlockedStartLock_));
    return unlockedStart_.join();
}

QCoro::Task<void> AppState::restartAfter(SharedTask<void> running)
{
    QPointer<AppState> self(this);
    co_await running.join(); // never fails
    if (!self || disposed_ || !lock_.unlocked) co_return;
    co_await startUnlockedServicesSafely();
}

QCoro::Task<void> AppState::runUnlockedStart(std::uint64_t lockGeneration)
{
    QPointer<AppState> self(this);
    std::exception_ptr failure;
    try {
        co_await startUnlockedServices();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure && !disposed_ && lockGeneration_.is(lockGeneration)) noteStartFailure(failure);
}

void AppState::noteStartFailure(const std::exception_ptr& failure)
{
    session_.localSessionStarted = false;
    session_.restoringSession = false;
    session_.sessionRestoreFailed = true;
    // The account's screens must not open over a store that was never bound; the retry reads the user again.
    session_.user.reset();
    session_.localDataTooNew = isNewerDatabaseRefusal(failure);
    if (status_.isEmpty())
        setStatusText(session_.localDataTooNew ? t().call(QStringLiteral("localDataTooNew")) : t().error(failure));
    emit changed(StateSlice::session | StateSlice::status);
}

QCoro::Task<void> AppState::startUnlockedServices()
{
    if (!lock_.unlocked || !lock_.foreground) co_return;
    if (session_.localSessionStarted) {
        session_.restoringSession = false;
        session_.sessionRestoreFailed = false;
        emit changed(StateSlice::session);
        co_return;
    }
    QPointer<AppState> self(this);
    const GenerationGuard lockGuard(lockGeneration_);
    auto stillCurrent = [&] { return self && !disposed_ && lockGuard.current() && lock_.unlocked; };

    // What was read ahead while locked stands in for the reads, as long as it is of this session.
    std::optional<PreparedLocalSession> prepared;
    if (preparedLocalSession_ && sessionGeneration_.is(preparedLocalSession_->sessionGeneration))
        prepared = preparedLocalSession_;
    std::optional<QString> token;
    std::optional<UserAccount> user;
    if (prepared) {
        token = prepared->token;
        user = prepared->user;
    } else {
        token = services_.secureStorage->read(secure_keys::token);
        if (token) user = co_await services_.account->loadCachedUser();
    }
    if (!stillCurrent()) co_return;
    session_.token = token;
    session_.user = user;

    if (token) {
        if (user) co_await services_.account->bindLocalAccount(*user);
        if (!stillCurrent()) co_return;
        QList<Contact> contacts;
        if (user && prepared) contacts = prepared->contacts;
        else if (user) contacts = co_await services_.account->loadContacts();
        if (!stillCurrent()) co_return;
        contacts_.contacts = contacts;
        contacts_.contactsKnown = !contacts.isEmpty();
        if (!user) {
            const std::optional<UserAccount> fetched = co_await services_.account->refreshAccount();
            if (!stillCurrent()) co_return;
            session_.user = fetched;
            if (session_.token && !session_.user) throw SocketError("Session restoration unavailable");
        }
    }
    session_.localSessionStarted = true;
    session_.restoringSession = false;
    session_.sessionRestoreFailed = false;
    session_.localDataTooNew = false;
    emit changed(StateSlice::session | StateSlice::contacts);
    services_.account->sessionStarted();
}

void AppState::updateLifecycleState(AppLifecycleState lifecycle)
{
    if (disposed_) return;
    const bool wasForeground = lock_.foreground;
    lock_.foreground = lifecycle == AppLifecycleState::resumed;
    for (const auto& listener : lifecycleListeners_) listener(lifecycle);
    if (disposed_) return;
    resourcePolicy_->updateResourceLifecycle(lifecycle);
    // Views that hide private content in the background follow the move.
    if (lock_.foreground != wasForeground) emit changed(StateSlice::lock);
    // A start that found the app in the background did nothing; nothing else would start it again.
    if (lock_.foreground && !wasForeground && lock_.known && lock_.unlocked && !session_.localSessionStarted
        && !session_.sessionRestoreFailed) {
        session_.restoringSession = true;
        emit changed(StateSlice::session);
        fireAndForget(startUnlockedServicesSafely(), "the start of the unlocked services");
    }
}

void AppState::addLifecycleListener(std::function<void(AppLifecycleState)> listener)
{
    lifecycleListeners_.push_back(std::move(listener));
}

void AppState::afterVisibleFrame(std::function<void()> callback)
{
    if (!services_.afterFrame) return;
    QPointer<AppState> self(this);
    const std::uint64_t lockAtRequest = lockGeneration_.current();
    services_.afterFrame([self, lockAtRequest, callback = std::move(callback)] {
        if (!self || self->disposed_ || !self->lock_.foreground || !self->lockGeneration_.is(lockAtRequest)) return;
        callback();
    });
}

QCoro::Task<void> AppState::prepareLocalSessionForUnlock()
{
    if (session_.localSessionStarted || disposed_ || !services_.account)
        return []() -> QCoro::Task<void> { co_return; }();
    if (!localSessionPreparation_.isValid()) localSessionPreparation_ = SharedTask<void>(runLocalSessionPreparation());
    return localSessionPreparation_.join();
}

QCoro::Task<void> AppState::runLocalSessionPreparation()
{
    QPointer<AppState> self(this);
    const GenerationGuard session(sessionGeneration_);
    const std::uint64_t generation = sessionGeneration_.current();
    const auto stale = [&] { return !self || disposed_ || !session.current(); };
    try {
        const std::optional<QString> token = services_.secureStorage->read(secure_keys::token);
        std::optional<UserAccount> user;
        if (token) user = co_await services_.account->loadCachedUser();
        if (stale()) co_return;
        if (user) co_await services_.account->bindLocalAccount(*user);
        if (stale()) co_return;
        QList<Contact> contacts;
        if (token && user) contacts = co_await services_.account->loadContacts();
        if (stale() || lock_.unlocked) co_return;
        PreparedLocalSession prepared;
        prepared.contacts = contacts;
        prepared.sessionGeneration = generation;
        prepared.token = token;
        prepared.user = user;
        preparedLocalSession_ = std::move(prepared);
    } catch (const std::exception&) {
        // Only a head start: the unlock reads the session itself and reports what fails then.
    }
}

void AppState::forgetPreparedLocalSession()
{
    preparedLocalSession_.reset();
    localSessionPreparation_ = SharedTask<void>();
}

void AppState::trackMediaLoad(const QString& messageId, SharedTask<QString> load)
{
    std::erase_if(mediaLoads_, [](const auto& entry) { return entry.second.isDone(); });
    mediaLoads_[messageId] = std::move(load);
}

std::vector<SharedTask<QString>> AppState::mediaLoadsInFlight() const
{
    std::vector<SharedTask<QString>> loads;
    for (const auto& [id, load] : mediaLoads_)
        if (!load.isDone()) loads.push_back(load);
    return loads;
}

QCoro::Task<void> AppState::clearDecryptedMediaCacheAfterLoads()
{
    const SharedTask<void> previous = mediaCacheClear_;
    mediaCacheClear_ = SharedTask<void>(runMediaCacheClear(QPointer<AppState>(this), previous, mediaLoadsInFlight()));
    return mediaCacheClear_.join();
}

QCoro::Task<void> AppState::runMediaCacheClear(QPointer<AppState> self, SharedTask<void> previous,
                                               std::vector<SharedTask<QString>> loads)
{
    if (previous.isValid()) co_await previous.join(); // never fails
    for (const SharedTask<QString>& load : loads) {
        try {
            (void)co_await load.join();
        } catch (const std::exception&) {
            // A failed decryption left nothing to wait for.
        }
    }
    if (!self || !self->services_.localData) co_return;
    const std::shared_ptr<LocalDataPort> data = self->services_.localData;
    try {
        co_await data->clearDecryptedMediaCache();
    } catch (const std::exception&) {
        // The next trip to the background tries again.
    }
}

void AppState::dispose()
{
    if (disposed_) return;
    disposed_ = true;
    for (const auto& disposer : disposers_) disposer();
    disposers_.clear();
    lifecycleListeners_.clear();
    features_ = FeatureServices{};
    resourcePolicy_->stop();
    sessionGeneration_.advance();
    clearUnlockedCaches();
}

} // namespace kavo

// The session's clients, tear-down, local binding, cached user, refresh, sign-out and deletion.
#include "session/session_lifecycle.h"

#include "base/api_exception.h"
#include "base/errors.h"
#include "base/json.h"
#include "net/api_client.h"
#include "net/linked_device_claims.h"
#include "net/repeated_json_answers.h"
#include "net/server_availability.h"
#include "platform/secret_store.h"
#include "session/app_state.h"
#include "session/chat_backgrounds.h"
#include "session/read_once_preferences.h"
#include "session/secure_store_keys.h"
#include "session/session_end_port.h"
#include "texts/local_text.h"
#include "texts/neighbour_texts.h"

#include <QUrl>

#include <array>

namespace kavo {

namespace {

const QString kUnassigned = QStringLiteral("__unassigned__");

constexpr std::array<const char*, 5> kPrimarySessionErrors{
    "Invalid token", "Missing bearer token", "Inactive user", "Account is not active", "Signed out by newer login"};

bool isOfflineText(const QString& text)
{
    if (text.isEmpty()) return false;
    for (const AppLanguage language : allAppLanguages)
        if (LocalText(language).call(QStringLiteral("offline")) == text) return true;
    return false;
}

} // namespace

struct SessionLifecycle::Capture {
    std::optional<QString> token;
    std::uint64_t sessionGeneration = 0;
    int authentication = 0;
    QString origin;
};

SessionLifecycle::SessionLifecycle(AppState& state, SessionLifecyclePorts ports)
    : state_(state), ports_(std::move(ports))
{
}

SessionLifecycle::~SessionLifecycle() = default;

void SessionLifecycle::attachNeighbours(std::shared_ptr<OutboxSessionPort> outbox,
                                        std::shared_ptr<LinkedDeviceSessionPort> linkedDevices,
                                        std::function<QCoro::Task<bool>(bool silent)> refreshContacts,
                                        std::function<void(const UserAccount&)> noteOwnServerKey,
                                        std::shared_ptr<PushRegistrationPort> push,
                                        std::function<QCoro::Task<void>()> refreshMessaging)
{
    if (refreshMessaging) ports_.refreshMessaging = std::move(refreshMessaging);
    if (push) ports_.push = std::move(push);
    if (noteOwnServerKey) ports_.noteOwnServerKey = std::move(noteOwnServerKey);
    if (outbox) ports_.outbox = std::move(outbox);
    if (linkedDevices) ports_.linkedDevices = std::move(linkedDevices);
    if (refreshContacts) ports_.refreshContacts = std::move(refreshContacts);
}

void SessionLifecycle::addSessionEnd(std::shared_ptr<SessionEndPort> port)
{
    if (port) ports_.sessionEnds.push_back(std::move(port));
}

void SessionLifecycle::endSessionServices(void (SessionEndPort::*step)())
{
    // A copy: a service may join another while it hears of the end.
    const std::vector<std::shared_ptr<SessionEndPort>> ends = ports_.sessionEnds;
    for (const auto& end : ends) ((*end).*step)();
}

QCoro::Task<void> SessionLifecycle::settleSessionServices()
{
    const std::vector<std::shared_ptr<SessionEndPort>> ends = ports_.sessionEnds;
    for (const auto& end : ends) {
        auto settling = end->settle();
        co_await std::move(settling);
    }
}

bool SessionLifecycle::alive(const LifeGuard::Watch& watch) const
{
    return watch.alive() && !state_.disposed();
}

bool SessionLifecycle::isCurrent(const Capture& capture) const
{
    return !state_.disposed() && capture.token == state_.session().token
           && state_.sessionGeneration().is(capture.sessionGeneration)
           && capture.authentication == state_.session().authentication && capture.origin == state_.config().origin();
}

ApiClient SessionLifecycle::sessionApi(std::optional<QString> token) const
{
    return sessionApi(std::move(token), state_.config());
}

ApiClient SessionLifecycle::sessionApi(std::optional<QString> token, const AppConfig& config) const
{
    const Capture capture{token, state_.sessionGeneration().current(), state_.session().authentication,
                          config.origin()};
    ApiClient::Options options;
    options.config = config;
    options.tokenSource = [token] { return token; };
    options.httpClient = ports_.apiTransport;
    options.mediaClient = ports_.mediaTransport;
    options.repeatedAnswers = ports_.repeatedAnswers;
    options.clock = &state_.clock();
    options.workers = state_.services().workers;
    // Clients may outlive this object (a request in flight): they reach it only through the watch.
    auto* self = const_cast<SessionLifecycle*>(this);
    const LifeGuard::Watch watch = life_.watch();
    options.serverTroubleObserver = [self, watch, capture] {
        if (watch.alive() && self->isCurrent(capture)) self->confirmServer(capture);
    };
    options.connectionObserver = [self, watch, capture](bool reached) {
        if (!watch.alive() || !self->isCurrent(capture)) return;
        self->updateConnection(reached);
        if (!reached) self->confirmServer(capture);
    };
    return ApiClient(std::move(options));
}

ApiClient SessionLifecycle::api() const
{
    return sessionApi(state_.session().token);
}

bool SessionLifecycle::isLinkedDeviceSession() const
{
    return LinkedDeviceClaims::of(state_.session().token).has_value();
}

void SessionLifecycle::confirmServer(const Capture& capture) const
{
    if (!ports_.serverMonitor || !ports_.apiTransport) return;
    QUrl health(capture.origin);
    health.setPath(QStringLiteral("/health"));
    const QString key = QString::number(capture.sessionGeneration) + QLatin1Char(':')
                        + QString::number(capture.authentication) + QLatin1Char(':') + capture.token.value_or(QString());
    auto* self = const_cast<SessionLifecycle*>(this);
    const LifeGuard::Watch watch = life_.watch();
    fireAndForget(ports_.serverMonitor->confirm(*ports_.apiTransport, health,
                                                [self, watch, capture](bool healthy) {
                                                    if (watch.alive() && self->isCurrent(capture))
                                                        self->updateConnection(healthy);
                                                },
                                                key),
                  "the server health check");
}

void SessionLifecycle::updateConnection(bool reached)
{
    if (state_.disposed()) return;
    if (ports_.serverMonitor) ports_.serverMonitor->connectionObserved();
    SessionSlice& session = state_.session();
    session.failedRequests = reached ? 0 : session.failedRequests + 1;
    const bool unavailable = !reached && session.failedRequests >= 2;
    bool statusCleared = false;
    if (reached && isOfflineText(state_.status())) {
        state_.setStatusText(QString());
        statusCleared = true;
    }
    if (unavailable == session.networkUnavailable && !statusCleared) return;
    session.networkUnavailable = unavailable;
    state_.notifyFeatureChange(StateSlice::session | StateSlice::status);
}

bool SessionLifecycle::isSessionError(const std::exception_ptr& error) const
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& refusal) {
        if (isLinkedDeviceSession()) return refusal.statusCode() == 401;
        return std::any_of(kPrimarySessionErrors.begin(), kPrimarySessionErrors.end(),
                           [&](const char* message) { return refusal.message() == message; });
    } catch (...) {
        return false;
    }
}

QCoro::Task<void> SessionLifecycle::clearSession(QString reason)
{
    endSessionServices(&SessionEndPort::sessionEnding);
    if (clearing()) return sessionClear_.join();
    ++state_.session().authentication;
    sessionClear_ = SharedTask<void>(finishSessionClear(std::move(reason)));
    return sessionClear_.join();
}

QCoro::Task<void> SessionLifecycle::finishSessionClear(QString reason)
{
    const LifeGuard::Watch watch = life_.watch();
    std::exception_ptr failure;
    try {
        if (ports_.outbox) co_await ports_.outbox->endSession();
        if (!alive(watch)) co_return;
        const std::optional<UserAccount> rememberedUser = state_.session().user;
        if (ports_.linkedDevices) co_await ports_.linkedDevices->endSession();
        if (!alive(watch)) co_return;
        state_.keyNotices() = KeyNoticeSlice{};
        state_.sessionGeneration().advance();
        state_.forgetPreparedLocalSession();
        endSessionServices(&SessionEndPort::sessionInvalidated);
        state_.lockGeneration().advance();
        // The session's secrets go first: a sign-out that is stopped from here on leaves no token behind.
        SecretStore& secrets = *state_.services().secureStorage;
        secrets.remove(secure_keys::token);
        secrets.remove(secure_keys::cachedUser);
        secrets.remove(secure_keys::linkedDeviceSession);
        clearUnlockedCaches();
        SessionSlice& session = state_.session();
        session.boundAccountId.reset();
        session.restoringSession = false;
        session.sessionRestoreFailed = false;
        if (ports_.calls && rememberedUser) {
            try {
                co_await ports_.calls->endCall(false);
            } catch (const std::exception&) {
                // The call ends locally either way; the peer learns it from the server.
            }
            if (!alive(watch)) co_return;
        }
        session.token.reset();
        session.user.reset();
        session.boundAccountId.reset();
        state_.contacts() = ContactsSlice{};
        state_.onboarding().readOnceEnabled = false;
        state_.onboarding().readOnceSeconds = 7;
        endSessionServices(&SessionEndPort::sessionForgotten);
        clearChatBackgroundPaths(state_);
        accountRefreshSerial_.advance();
        state_.setStatusText(reason);
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive(watch)) state_.notifyFeatureChange(allStateSlices);
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> SessionLifecycle::rethrowAfterSessionClear(std::exception_ptr error, std::optional<QString> token)
{
    const LifeGuard::Watch watch = life_.watch();
    if (!state_.disposed() && token == state_.session().token && isSessionError(error)) {
        const QString reason = state_.t().error(error);
        co_await clearSession(reason);
        if (alive(watch)) state_.notifyFeatureChange(allStateSlices);
    }
    std::rethrow_exception(error);
}

void SessionLifecycle::clearUnlockedCaches(bool keepNavigationState)
{
    (void)keepNavigationState; // the group list is not held here yet
    if (ports_.repeatedAnswers) ports_.repeatedAnswers->clear();
    state_.translations().clear();
    state_.resources().mediaPrefetchQueue.clear();
    state_.clearUnlockedCaches();
}

QCoro::Task<void> SessionLifecycle::bindLocalAccount(UserAccount account, bool restoring)
{
    if (state_.session().boundAccountId == account.id) co_return;
    const GenerationGuard session(state_.sessionGeneration());
    const LifeGuard::Watch watch = life_.watch();
    SecretStore& secrets = *state_.services().secureStorage;
    std::optional<QString> owner = secrets.read(secure_keys::legacyDatabaseOwner);
    session.check("Local account binding superseded");
    if (!owner) {
        owner = restoring ? account.id : kUnassigned;
        secrets.write(secure_keys::legacyDatabaseOwner, *owner);
    }
    // A switch closes the store under the services still working on it.
    co_await settleSessionServices();
    if (!alive(watch)) co_return;
    session.check("Local account binding superseded");
    if (ports_.accountStore) co_await ports_.accountStore->selectAccount(account.id, *owner == account.id);
    if (!alive(watch)) co_return;
    session.check("Local account binding superseded");
    state_.session().boundAccountId = account.id;
    // The account's own preferences follow the binding: read-once first, as it settles who owns the
    // values older versions kept for everybody.
    if (state_.preferences()) {
        applyReadOncePreferenceOf(state_, account.id, restoring);
        loadChatBackgroundPaths(state_, account.id);
    }
}

QCoro::Task<void> SessionLifecycle::cacheUser()
{
    const std::optional<UserAccount> user = state_.session().user;
    const std::optional<QString> token = state_.session().token;
    if (!user || !token) co_return;
    auto write = [this, user = *user, token = *token] { return writeCachedUser(user, token); };
    co_await userCacheWrites_.run(write);
}

QCoro::Task<void> SessionLifecycle::writeCachedUser(UserAccount user, QString token)
{
    const auto current = [&] {
        return !state_.disposed() && state_.session().token == token && state_.session().user
               && state_.session().user->id == user.id;
    };
    SecretStore& secrets = *state_.services().secureStorage;
    if (current()) secrets.write(secure_keys::cachedUser, dumpJsonText(user.toJson()));
    // A session that ended meanwhile must not be restorable from this copy.
    if (!current()) secrets.remove(secure_keys::cachedUser);
    co_return;
}

QCoro::Task<std::optional<UserAccount>> SessionLifecycle::loadCachedUser()
{
    SecretStore& secrets = *state_.services().secureStorage;
    const std::optional<QString> cached = secrets.read(secure_keys::cachedUser);
    if (!cached || cached->isEmpty()) co_return std::optional<UserAccount>();
    try {
        const Json json = parseJson(*cached);
        if (!json.is_object()) throw FormatError("The cached user is not an object");
        co_return std::optional<UserAccount>(UserAccount::fromJson(json));
    } catch (const std::exception&) {
        // Unreadable: the account is asked for again, and the broken copy must not come back.
    }
    secrets.remove(secure_keys::cachedUser);
    co_return std::optional<UserAccount>();
}

QCoro::Task<bool> SessionLifecycle::refreshAll(bool silent)
{
    const LifeGuard::Watch watch = life_.watch();
    const std::optional<QString> token = state_.session().token;
    // Without a session there is no account to ask for, and no refusal of it to show.
    if (!token) co_return false;
    accountRefreshSerial_.advance();
    const int notificationPrefsRevision = state_.profile().notificationPrefsRevision;
    const auto tokenChanged = [&] { return !alive(watch) || state_.session().token != token; };
    std::exception_ptr failure;
    bool refreshed = false;
    try {
        const ApiClient client = sessionApi(token);
        const Json answer = co_await client.get(QStringLiteral("/users/me"));
        if (tokenChanged()) co_return false;
        const auto found = answer.find("user");
        if (found == answer.end() || !found->is_object()) throw FormatError("The account answer has no user");
        UserAccount account = UserAccount::fromJson(*found);
        co_await bindLocalAccount(account);
        if (tokenChanged()) co_return false;
        // A notification choice saved meanwhile is newer than what the server answered.
        const ProfileSlice& profile = state_.profile();
        if (profile.notificationPrefsBusy || profile.notificationPrefsRevision != notificationPrefsRevision) {
            const std::optional<UserAccount>& current = state_.session().user;
            account.notificationPreferences = current ? current->notificationPreferences : NotificationPreferences{};
        }
        state_.session().user = account;
        if (ports_.noteOwnServerKey) ports_.noteOwnServerKey(account);
        co_await cacheUser();
        if (tokenChanged()) co_return false;
        bool contactsRefreshed = true;
        if (ports_.refreshContacts) contactsRefreshed = co_await ports_.refreshContacts(silent);
        if (tokenChanged()) co_return false;
        if (contactsRefreshed && ports_.refreshMessaging) {
            co_await ports_.refreshMessaging();
            if (tokenChanged()) co_return false;
        }
        if (contactsRefreshed && !silent) state_.setStatusText(QString());
        refreshed = contactsRefreshed;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        state_.notifyFeatureChange(StateSlice::session | StateSlice::contacts | StateSlice::keyNotices | StateSlice::hints | StateSlice::messages | StateSlice::status);
        co_return refreshed;
    }
    if (tokenChanged()) co_return false;
    if (isSessionError(failure)) {
        const QString reason = state_.t().error(failure);
        co_await clearSession(reason);
        if (!alive(watch)) co_return false;
    } else if (!silent) {
        state_.setStatusText(state_.t().error(failure));
    }
    state_.notifyFeatureChange(StateSlice::session | StateSlice::status);
    co_return false;
}

QCoro::Task<void> SessionLifecycle::refreshLinkedDeviceProfile()
{
    const LifeGuard::Watch watch = life_.watch();
    const std::optional<QString> token = state_.session().token;
    const auto tokenChanged = [&] { return !alive(watch) || state_.session().token != token; };
    try {
        const ApiClient client = sessionApi(token);
        const Json answer = co_await client.get(QStringLiteral("/users/me"));
        const std::optional<UserAccount>& current = state_.session().user;
        if (tokenChanged() || !current) co_return;
        const auto found = answer.find("user");
        if (found == answer.end() || !found->is_object()) co_return;
        UserAccount account = UserAccount::fromJson(*found);
        account.notificationPreferences = current->notificationPreferences;
        if (account.id != current->id || dumpJsonText(account.toJson()) == dumpJsonText(current->toJson())) co_return;
        state_.session().user = account;
        co_await cacheUser();
        if (!tokenChanged()) state_.notifyFeatureChange(StateSlice::session);
    } catch (const std::exception&) {
        // The profile is asked for again with the next refresh.
    }
}

QCoro::Task<void> SessionLifecycle::registerDocumentCapability()
{
    const std::optional<QString> token = state_.session().token;
    if (!token || !state_.session().user || LinkedDeviceClaims::of(token)) co_return;
    try {
        const ApiClient client = sessionApi(token);
        const Json capabilities{{"documents", true}, {"voice", true}, {"group_media", true}};
        co_await client.post(QStringLiteral("/users/capabilities"), capabilities);
    } catch (const std::exception&) {
        // Asked again at the next start; the peers meanwhile keep what they knew.
    }
}

QCoro::Task<void> SessionLifecycle::logout()
{
    endSessionServices(&SessionEndPort::sessionEnding);
    if (clearing()) return sessionClear_.join();
    ++state_.session().authentication;
    sessionClear_ = SharedTask<void>(logoutSession(state_.session().token));
    return sessionClear_.join();
}

QCoro::Task<void> SessionLifecycle::logoutSession(std::optional<QString> token)
{
    const LifeGuard::Watch watch = life_.watch();
    const auto stillSession = [&] { return alive(watch) && state_.session().token == token; };
    bool serverTold = true;
    if (LinkedDeviceClaims::of(token)) {
        if (ports_.linkedDevices) serverTold = co_await ports_.linkedDevices->revokeThisComputer(*token, state_.config());
    } else {
        try {
            if (ports_.push) co_await ports_.push->unregisterPushToken();
            if (stillSession()) {
                const ApiClient client = sessionApi(token);
                co_await client.post(QStringLiteral("/auth/logout"), Json::object());
            }
        } catch (const std::exception&) {
            // The server forgets the token by itself in time; the local sign-out goes on offline.
        }
    }
    if (!stillSession()) co_return;
    // A computer the server still counts keeps receiving sealed copies: the sign-in screen says how to remove it.
    const QString farewell = serverTold ? state_.t().call(QStringLiteral("signedOut"))
                                        : linkedDeviceText(state_.config().language(), QStringLiteral("desktopSignOutNotTold"));
    co_await finishSessionClear(farewell);
}

QCoro::Task<void> SessionLifecycle::deleteAccount()
{
    const LifeGuard::Watch watch = life_.watch();
    const std::optional<QString> token = state_.session().token;
    std::exception_ptr failure;
    try {
        const ApiClient client = sessionApi(token);
        co_await client.post(QStringLiteral("/auth/delete-account"), Json::object());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        if (!alive(watch) || state_.session().token != token) co_return;
        co_await clearSession(state_.t().call(QStringLiteral("accountDeleted")));
        if (alive(watch)) state_.notifyFeatureChange(allStateSlices);
        co_return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& refusal) {
        if (refusal.message() == "account_has_financial_records")
            throw ApiException(state_.t().call(QStringLiteral("accountHasFinancialRecords")).toStdString(),
                               refusal.statusCode(), std::nullopt, true);
    } catch (...) {
        // Every other failure goes through the session check below.
    }
    co_await rethrowAfterSessionClear(failure, token);
}

} // namespace kavo

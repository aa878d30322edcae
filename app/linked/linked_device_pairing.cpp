// Sign-in of this computer by a pairing code that the phone approves: the login, the status polls with
// the pending token, and the completion that installs the session.
#include "linked/linked_device_pairing.h"

#include "base/api_exception.h"
#include "base/clock.h"
#include "base/errors.h"
#include "base/json.h"
#include "crypto/crypto_service.h"
#include "linked/linked_device_context.h"
#include "linked/linked_device_receive.h"
#include "linked/linked_device_strings.h"
#include "model/user_account.h"
#include "net/api_client.h"
#include "net/http_exchange.h"
#include "net/linked_device_claims.h"
#include "platform/secret_store.h"
#include "session/app_state.h"
#include "session/secure_store_keys.h"
#include "session/session_lifecycle.h"

#include <QDateTime>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QUrl>

#include <algorithm>

namespace kavo {
namespace {

// Signs this computer in through a server request that the user confirms elsewhere with a pairing
// code. startDesktopLogin sends the credentials and keeps the reply as pairing_; a timer then runs
// pollPairing, which arms the next timer after its own reply, until the status is approved or the
// pairing ends. completeDesktopLogin turns the approval into a stored session. pairingSerial_ ties
// each poll to the pairing it began with, so a reply that arrives after a cancel or a new start is
// dropped. The session's authentication count and generation play the same part during completion.
constexpr std::int64_t kPairingGraceMicros = 5'000'000;
constexpr std::int64_t kLongestPairingMicros = 3'600'000'000;
// Bounds both the interval a server may ask for and the back-off while no server answers.
constexpr std::chrono::seconds kLongestPollInterval{10};

const QString kDeviceIdKey = QStringLiteral("device_id");

// The password leaves only over TLS, or to this machine.
bool passwordMayGoTo(const QString& origin)
{
    const QUrl url(origin);
    if (url.scheme() == QLatin1String("https")) return true;
    if (url.scheme() != QLatin1String("http")) return false;
    const QString host = url.host();
    if (host == QLatin1String("localhost")) return true;
    // QHostAddress parses literal addresses and resolves no names, so over plain HTTP any host
    // name except localhost ends up null here and is refused.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// The wait after polls in a row that reached no server: the poll interval, doubled per further one, up to
// the longest interval a server may ask for.
std::chrono::microseconds unreachableBackOff(std::chrono::seconds interval, int unreachablePolls)
{
    // With an interval of 2 seconds the waits are 2, 4 and 8, and from the fourth failed poll on
    // 10, since 16 is cut. The loop stops once the limit is reached, so a long outage cannot
    // overflow the value.
    const std::chrono::seconds longest = std::max(interval, kLongestPollInterval);
    std::chrono::seconds wait = interval;
    for (int i = 1; i < unreachablePolls && wait < longest; ++i) wait *= 2;
    return std::min(wait, longest);
}

// An absent member and one that is not a string both give no value, so callers need a single test.
std::optional<QString> textOf(const Json& json, const char* key)
{
    const Json* value = jsonMember(json, key);
    return value ? jsonString(*value) : std::nullopt;
}

} // namespace

LinkedDevicePairing::LinkedDevicePairing(LinkedDeviceContext& context, LinkedDeviceReceiver& receiver)
    : context_(context), receiver_(receiver)
{
}

// A callback that still fires later finds its watch dead and does nothing.
LinkedDevicePairing::~LinkedDevicePairing()
{
    if (pairingTimerArmed_) context_.state.clock().cancel(pairingTimer_);
}

// Returns the stored id, or makes one from the time and a random number and stores it before
// returning, so that later sign-ins send the same id. An empty stored value counts as none.
QCoro::Task<QString> LinkedDevicePairing::deviceId()
{
    SecretStore& secrets = *context_.state.services().secureStorage;
    if (const std::optional<QString> stored = secrets.read(kDeviceIdKey); stored && !stored->isEmpty())
        co_return QString(*stored);
    const QString made = QStringLiteral("device-%1-%2")
                             .arg(context_.state.clock().now().millis())
                             .arg(QRandomGenerator::system()->generate());
    secrets.write(kDeviceIdKey, made);
    co_return made;
}

QCoro::Task<void> LinkedDevicePairing::startDesktopLogin(QString userName, QString password, QString computerName)
{
    // An earlier pairing ends first and silently, even if the checks below then throw.
    cancelDesktopLogin(false);
    if (!passwordMayGoTo(context_.state.config().origin()))
        throw StateError("The password is sent only to an HTTPS server or to this computer");
    const LifeGuard::Watch watch = life_.watch();
    const QString device = co_await deviceId();
    if (!watch.alive()) co_return;
    const QString publicKey = co_await context_.crypto.ensurePublicKey();
    if (!watch.alive()) co_return;
    QString name = normalizeLinkedDeviceName(computerName);
    const auto& hostName = context_.hooks.hostName;
    // Used when the given name is empty after normalizing; the hook, if set, replaces the system's
    // host name.
    if (name.isEmpty()) name = defaultLinkedDeviceName(hostName ? hostName() : QSysInfo::machineHostName());
    Json body = Json::object();
    body["username"] = userName.trimmed().toStdString();
    body["password"] = password.toStdString();
    body["device_id"] = device.toStdString();
    body["platform"] = "windows";
    body["device_name"] = name.toStdString();
    body["public_key"] = publicKey.toStdString();
    const ApiClient client = context_.api(context_.state.session().token);
    const Json reply = co_await client.post(QStringLiteral("/auth/devices/login"), std::move(body));
    if (!watch.alive()) co_return;
    const std::optional<QString> requestId = textOf(reply, "request_id");
    const std::optional<QString> pendingToken = textOf(reply, "pending_token");
    const std::optional<QString> code = textOf(reply, "pairing_code");
    const std::optional<QString> expiresText = textOf(reply, "expires_at");
    const std::optional<Timestamp> expiry = expiresText ? Timestamp::tryParse(*expiresText) : std::nullopt;
    // All four values are required, and the test comes before any member changes, so a malformed
    // reply leaves no half-filled pairing.
    if (!requestId || !pendingToken || !code || !expiry) throw ApiException("Invalid sign-in response");
    DesktopPairing pairing;
    pairing.pendingToken = *pendingToken;
    pairing.pairingCode = *code;
    pairing.expiry = *expiry;
    const Json* poll = jsonMember(reply, "poll_after_seconds");
    // Only an integer from 1 to 10 is taken. 0, 11, 2.5 or a text is not clamped but replaced by 2
    // seconds.
    const std::optional<std::int64_t> pollSeconds = poll && poll->is_number_integer() ? jsonInt64(*poll) : std::nullopt;
    const bool pollTaken = pollSeconds && *pollSeconds >= 1 && *pollSeconds <= kLongestPollInterval.count();
    pairing.pollInterval = std::chrono::seconds(pollTaken ? *pollSeconds : 2);
    // Another start may have installed its pairing while this one waited for the server.
    // Cancelling again stops that timer, and the reply that arrives last wins.
    cancelDesktopLogin(false);
    // Must be set before schedulePairingPoll, which arms no timer without a waiting pairing.
    pairing_ = pairing;
    ++pairingSerial_;
    setPairingDeadline(*expiry);
    schedulePairingPoll();
    context_.notify();
}

void LinkedDevicePairing::setPairingDeadline(Timestamp expiry)
{
    // The server's expiry is read against the local wall clock once, at receipt; from then on time is
    // counted on the monotonic clock. A lifetime that the clocks' difference makes meaningless leaves
    // the decision to the server's 401 or 410.
    const std::int64_t lifetime = expiry.microsSince(context_.state.clock().now());
    // An expiry ten minutes ahead gives a deadline 600,000,000 microseconds from now on the
    // monotonic clock. Zero, a negative lifetime or more than an hour clears the deadline.
    if (lifetime <= 0 || lifetime > kLongestPairingMicros) pairingDeadline_.reset();
    else pairingDeadline_ = context_.state.clock().monotonicMicros() + lifetime;
}

// Chooses between two messages after the server has dropped the request. Without a deadline it
// falls back to comparing the expiry with the wall clock.
bool LinkedDevicePairing::pairingExpiredLocally() const
{
    if (pairingDeadline_) return context_.state.clock().monotonicMicros() > *pairingDeadline_;
    return pairing_ && context_.state.clock().now().micros() > pairing_->expiry.micros();
}

// Keeps at most one timer armed by cancelling the old one first. A pairing that is gone or no
// longer waiting gets no new timer, which is how the polling ends.
void LinkedDevicePairing::schedulePairingPoll(std::optional<std::chrono::microseconds> delay)
{
    if (pairingTimerArmed_) context_.state.clock().cancel(pairingTimer_);
    pairingTimerArmed_ = false;
    if (!pairing_ || pairing_->status != DesktopPairingStatus::waiting) return;
    const std::chrono::microseconds wait = delay.value_or(std::chrono::microseconds(pairing_->pollInterval));
    const LifeGuard::Watch watch = life_.watch();
    pairingTimer_ = context_.state.clock().schedule(wait, [this, watch] {
        if (!watch.alive()) return;
        // This timer has fired, so its handle must not be cancelled later as if it were still
        // pending.
        pairingTimerArmed_ = false;
        fireAndForget(pollPairing(), "the pairing status poll");
    });
    pairingTimerArmed_ = true;
}

void LinkedDevicePairing::cancelDesktopLogin(bool notifyListeners)
{
    if (pairingTimerArmed_) context_.state.clock().cancel(pairingTimer_);
    pairingTimerArmed_ = false;
    const bool had = pairing_.has_value();
    pairing_.reset();
    pairingDeadline_.reset();
    // A poll waiting for its reply compares this number and drops the reply, even if a new pairing
    // exists by then.
    ++pairingSerial_;
    if (had && notifyListeners) context_.notify();
}

// Keeps pairing_ with its final status and message, so the screen can still show the outcome. A
// serial from an earlier pairing changes nothing.
void LinkedDevicePairing::endPairing(std::uint64_t serial, DesktopPairingStatus status, const QString& textKey)
{
    if (!pairing_ || serial != pairingSerial_) return;
    if (pairingTimerArmed_) context_.state.clock().cancel(pairingTimer_);
    pairingTimerArmed_ = false;
    pairing_->status = status;
    pairing_->message = linkedDeviceText(context_.state, textKey);
    context_.notify();
}

QCoro::Task<void> LinkedDevicePairing::pollPairing()
{
    if (!pairing_ || pairing_->status != DesktopPairingStatus::waiting) co_return;
    const std::uint64_t serial = pairingSerial_;
    const QString expired = QStringLiteral("desktopExpired");
    // The grace leaves room for an approval close to the end: 4 seconds past the deadline the
    // server is still asked, 6 seconds past it the pairing ends here. Without a deadline this test
    // never ends it.
    if (pairingDeadline_ && context_.state.clock().monotonicMicros() > *pairingDeadline_ + kPairingGraceMicros) {
        endPairing(serial, DesktopPairingStatus::expired, expired);
        co_return;
    }
    const LifeGuard::Watch watch = life_.watch();
    // To be tested after the suspension and before pairing_ is used, as the object, the pairing or
    // its serial may have changed meanwhile.
    const auto current = [&] { return watch.alive() && pairing_ && serial == pairingSerial_; };
    ApiClient::Options options;
    options.config = context_.state.config();
    // The pending token is copied into the closure, so the request does not depend on pairing_,
    // which a cancel can reset while it runs.
    options.tokenSource = [pending = pairing_->pendingToken] { return std::optional<QString>(pending); };
    options.httpClient = context_.lifecycle.ports().apiTransport;
    options.clock = &context_.state.clock();
    options.workers = context_.state.services().workers;
    const ApiClient client(std::move(options));
    Json reply;
    std::exception_ptr failure;
    try {
        reply = co_await client.get(QStringLiteral("/auth/devices/status"));
    } catch (...) {
        // Held back so that the staleness test below runs before a failure can change the pairing.
        failure = std::current_exception();
    }
    if (!current()) co_return;
    if (failure) {
        std::optional<std::chrono::microseconds> next;
        try {
            std::rethrow_exception(failure);
        } catch (const ApiException& refusal) {
            const std::optional<int> status = refusal.statusCode();
            // Both the status and the message must match; a 403 with another message goes on to
            // the next poll.
            if (status == 403 && refusal.message() == "device_pairing_rejected") {
                endPairing(serial, DesktopPairingStatus::rejected, QStringLiteral("desktopRejected"));
                co_return;
            }
            if (status == 401 || status == 410) {
                // The server no longer has the pending sign-in; only a code past its time reads as expired.
                endPairing(serial, DesktopPairingStatus::expired,
                           pairingExpiredLocally() ? expired : QStringLiteral("desktopRequestLost"));
                co_return;
            }
            if (status == 409) {
                endPairing(serial, DesktopPairingStatus::failed, expired);
                co_return;
            }
            if (status == 429) next = std::chrono::seconds(10);
        } catch (const StateError&) {
            endPairing(serial, DesktopPairingStatus::failed, expired);
            co_return;
        } catch (const std::exception&) {
            // Anything else tries again with the next poll.
        }
        // No server reached: the screen says so, and the polls go on further apart.
        const bool unreachable = isTransportFailure(failure);
        // Counts failures in a row: an error that did come from a server sets it back to 0, and
        // with it the back-off.
        pairing_->unreachablePolls = unreachable ? pairing_->unreachablePolls + 1 : 0;
        if (unreachable) next = unreachableBackOff(pairing_->pollInterval, pairing_->unreachablePolls);
        context_.notify();
        schedulePairingPoll(next);
        co_return;
    }
    pairing_->unreachablePolls = 0;
    if (textOf(reply, "status") == QLatin1String("approved")) {
        // The completion may also throw from its final refresh, when the session is already
        // installed. pairing_ is empty by then, so endPairing does nothing and the session stays.
        std::exception_ptr completion;
        try {
            co_await completeDesktopLogin(serial, reply);
        } catch (...) {
            completion = std::current_exception();
        }
        // Whatever stopped the completion, the pairing ends here: polling on would meet a half-made session.
        if (completion && watch.alive()) endPairing(serial, DesktopPairingStatus::failed, expired);
        co_return;
    }
    // Clamped before the conversion to int: -3 becomes 0 and 5000 becomes 1000. An absent or
    // non-integer value keeps the last known count.
    if (const Json* tries = jsonMember(reply, "attempts_left"); tries && tries->is_number_integer())
        if (const std::optional<std::int64_t> left = jsonInt64(*tries)) pairing_->triesLeft = int(std::clamp<std::int64_t>(*left, 0, 1000));
    if (const std::optional<QString> text = textOf(reply, "expires_at"))
        if (const std::optional<Timestamp> expiry = Timestamp::tryParse(*text)) {
            // The server may move the expiry with each reply, so the deadline is worked out anew;
            // text that does not parse leaves both as they were.
            pairing_->expiry = *expiry;
            setPairingDeadline(*expiry);
        }
    context_.notify();
    schedulePairingPoll();
}

// Checks the approval, claims the sign-in, then writes the session to memory and to the secret
// store. An invalid approval ends the pairing; later failures are thrown to pollPairing after what
// was written is undone.
QCoro::Task<void> LinkedDevicePairing::completeDesktopLogin(std::uint64_t serial, Json reply)
{
    const std::optional<QString> token = textOf(reply, "token");
    const Json* userJson = jsonMember(reply, "user");
    const QString expired = QStringLiteral("desktopExpired");
    std::optional<UserAccount> user;
    if (userJson && userJson->is_object()) {
        try {
            user = UserAccount::fromJson(*userJson);
        } catch (const std::exception&) {
            user.reset();
        }
    }
    const std::optional<LinkedDeviceClaims> claims = LinkedDeviceClaims::of(token);
#ifdef KAVO_DEV_PRIMARY_SIGN_IN
    // The development server signs primary accounts in with a plain token beside the user it names.
    const bool claimsHold = !claims || (user && claims->subject == user->id);
#else
    // The token must carry readable claims whose subject is the user in the same reply, so that a
    // session cannot pair one account's token with another's profile.
    const bool claimsHold = claims && user && claims->subject == user->id;
#endif
    if (!token || !user || !claimsHold) {
        endPairing(serial, DesktopPairingStatus::failed, expired);
        co_return;
    }
    if (pairingTimerArmed_) context_.state.clock().cancel(pairingTimer_);
    pairingTimerArmed_ = false;
    SessionSlice& session = context_.state.session();
    // Claims the sign-in: a later attempt raises the count again, and check() then stops this one.
    const int authentication = ++session.authentication;
    const LifeGuard::Watch watch = life_.watch();
    // A sign-out still in progress has to finish first, or it could wipe the session written
    // below. The generation is read afterwards, so a change made by the clearing does not count as
    // being overtaken.
    if (context_.lifecycle.clearing()) co_await context_.lifecycle.clearSession(QString());
    if (!watch.alive()) co_return;
    const std::uint64_t generation = context_.state.sessionGeneration().current();
    // Repeated after the suspensions below, since a sign-out or another sign-in can happen during
    // any of them.
    const auto check = [&] {
        if (!watch.alive() || context_.state.disposed() || context_.state.session().authentication != authentication
            || !context_.state.sessionGeneration().is(generation))
            throw StateError("Authentication superseded");
    };
    check();
    LockSlice& lock = context_.state.lock();
    if (!lock.appLockEnabled) lock.unlocked = true;
    // With an app lock that is still closed the caches stay suspended, although the sign-in itself
    // goes on.
    if (lock.unlocked) {
        if (context_.state.services().localData) context_.state.services().localData->resumeMemoryCache();
        if (context_.state.services().crypto) context_.state.services().crypto->resumeSessionCache();
    }
    // Fetched before the try block: if it fails, neither the session's token nor its user has been
    // set, and there is nothing to undo.
    const QString ownKey = co_await context_.crypto.ensurePublicKey();
    check();
    SecretStore& secrets = *context_.state.services().secureStorage;
    std::optional<QString> previousOwnKey;
    std::exception_ptr failure;
    try {
        co_await context_.lifecycle.bindLocalAccount(*user);
        check();
        session.token = *token;
        session.user = *user;
        // Safety codes need the own key from the first screen on.
        previousOwnKey = std::exchange(context_.state.keyNotices().localIdentityKey, ownKey);
        Json linkedSession = Json::object();
        const Json* device = jsonMember(reply, "device");
        // A member absent from the reply is stored as null, so the saved object has both keys in
        // either case.
        linkedSession["device"] = device ? *device : Json();
        const Json* expires = jsonMember(reply, "expires_at");
        linkedSession["expires_at"] = expires ? *expires : Json();
        secrets.write(secure_keys::token, *token);
        secrets.write(secure_keys::linkedDeviceSession, dumpJsonText(linkedSession));
        check();
        co_await context_.lifecycle.cacheUser();
        check();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Nothing of a sign-in that did not complete may stay behind; a session that overtook it is kept.
        if (watch.alive() && context_.state.session().token == token) {
            session.token.reset();
            session.user.reset();
            session.boundAccountId.reset();
            context_.state.keyNotices().localIdentityKey = previousOwnKey;
            secrets.remove(secure_keys::token);
            secrets.remove(secure_keys::linkedDeviceSession);
            secrets.remove(secure_keys::cachedUser);
            context_.notify();
        }
        std::rethrow_exception(failure);
    }
    // The pairing ends before the final refresh, so an error there cannot mark it as failed.
    pairing_.reset();
    pairingDeadline_.reset();
    ++pairingSerial_;
    receiver_.skipRenewalCheck();
    session.localSessionStarted = true;
    session.restoringSession = false;
    session.sessionRestoreFailed = false;
    context_.state.setStatusText(QString());
    // Started after the session flags are set, so the loop meets a finished sign-in.
    receiver_.ensureDesktopLoop();
    context_.notify();
    co_await context_.lifecycle.refreshAll(true);
}

} // namespace kavo

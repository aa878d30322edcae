// The crypto service's session, key storage chain, key caches and envelope operations.
#include "crypto/crypto_service.h"

#include "base/async.h"
#include "base/bytes.h"
#include "base/errors.h"
#include "base/json.h"
#include "base/life_guard.h"
#include "crypto/crypto_primitives.h"
#include "crypto/device_envelope_cipher.h"
#include "crypto/local_envelope.h"
#include "crypto/peer_envelope.h"
#include "model/reply_marker.h"
#include "platform/secret_store.h"

#include "base/loop_turn.h"
#include <QHash>

#include <chrono>
#include <list>
#include <utility>

namespace kavo::crypto {

// The public key is kept as Base64 text, the form in which it is stored and handed out; the
// private key is kept as the raw bytes the X25519 functions take.
struct IdentityKeyPair {
    QString publicKeyText;
    QByteArray privateKey;
};

// The shared keys, least recently used first.
class SharedKeyCache final {
public:
    using Entry = SharedTask<QByteArray>;

    // Moves the found entry to the end of the list, which marks it as latest used. Splicing
    // relinks the node without copying it, so the iterator kept in the index stays valid. With A,
    // B, C in the list, using A gives B, C, A, and B is the next to be dropped.
    std::optional<Entry> use(const QString& peer)
    {
        const auto found = index_.constFind(peer);
        if (found == index_.cend()) return std::nullopt;
        order_.splice(order_.end(), order_, *found);
        return (*found)->second;
    }

    // The peer must not be in the cache yet: a second insert would redirect the index while the
    // older node stayed in the list. sharedKey keeps to this by inserting only after use found
    // nothing.
    void insert(const QString& peer, Entry entry)
    {
        order_.emplace_back(peer, std::move(entry));
        index_.insert(peer, std::prev(order_.end()));
        while (order_.size() > static_cast<std::size_t>(CryptoService::maxCachedPeers)) {
            // The index entry goes first, because its key is read from the list node that the next
            // line destroys.
            index_.remove(order_.front().first);
            order_.pop_front();
        }
    }

    // Drops the peer's entry only while it is still the given task. A failed agreement can thus
    // not remove a newer one that was started for the same peer after a clear.
    void removeIfHolds(const QString& peer, const Entry& entry)
    {
        const auto found = index_.find(peer);
        if (found == index_.end() || !((*found)->second == entry)) return;
        order_.erase(*found);
        index_.erase(found);
    }

    void clear()
    {
        index_.clear();
        order_.clear();
    }

    // Does not count as a use: the order of dropping stays the same.
    [[nodiscard]] bool contains(const QString& peer) const { return index_.contains(peer); }
    [[nodiscard]] int size() const { return static_cast<int>(index_.size()); }

private:
    std::list<std::pair<QString, Entry>> order_;
    QHash<QString, std::list<std::pair<QString, Entry>>::iterator> index_;
};

// Shared between the service and its running operations, each of which holds a pointer to it. The
// state can therefore outlive the service.
struct CryptoService::State {
    State(SecretStore& store, CryptoServiceOptions options)
        : secrets(store), random(std::move(options.random)), sealedHistoryExists(std::move(options.sealedHistoryExists)),
          recordDiagnostic(std::move(options.recordDiagnostic))
    {
    }

    // Borrowed, not owned: the store must outlive the service.
    SecretStore& secrets;
    const RandomSource random;
    const std::function<QCoro::Task<bool>()> sealedHistoryExists;
    const std::function<void(const QString&)> recordDiagnostic;
    // One key-storage step at a time, in start order, so two first uses never create two keys.
    AsyncMutex keyStorage;
    // This slot and the next hold a running or finished read, and are invalid while there is none.
    // Reads started before a clear are dropped from them.
    SharedTask<QByteArray> localKey;
    SharedTask<IdentityKeyPair> identity;
    SharedKeyCache sharedKeys;
    // Advanced by each clear. An operation remembers the value it started with and fails at its
    // next check once the two differ.
    Generation session;
    // While false, operations still work, but each reads its keys anew and leaves nothing in the
    // slots or the shared key cache.
    bool caching = true;
    // Made on first use and kept across clears, since it asks for keys through sharedKey.
    std::unique_ptr<DeviceEnvelopeCipher> deviceEnvelopes;
};

namespace {

using State = CryptoService::State;
using StatePtr = std::shared_ptr<State>;

// The session an operation started in; after every wait it checks that no clear came in between.
using SessionGuard = GenerationGuard<1>;
constexpr char kSessionCleared[] = "Crypto session cleared";

// An absent entry and an empty one both mean no key; a read error is passed on, never taken for absence.
std::optional<QString> readEntry(const SecretStore& secrets, const char* key)
{
    std::optional<QString> value = secrets.read(QString::fromLatin1(key));
    if (value && value->isEmpty()) return std::nullopt;
    return value;
}

// Serves X25519 keys and the local AES key alike, as both are 32 bytes. Text that is not Base64
// and text that decodes to another length, say 31 bytes, give the same error, which names the
// entry but not its content.
QByteArray decodeStoredKey(const QString& text, const char* what)
{
    QByteArray bytes;
    try {
        bytes = fromBase64(text);
    } catch (const FormatError&) {
        throw FormatError(std::string("The stored ") + what + " is damaged");
    }
    if (bytes.size() != 32) throw FormatError(std::string("The stored ") + what + " is damaged");
    return bytes;
}

// The private entry absent (with or without the public one): a new pair, since the old private key is
// gone either way; peers then see the key change. Only the public entry absent: derived again from the
// private key. A damaged entry: an error that leaves the store as it is.
IdentityKeyPair loadOrCreateIdentity(State& state, const SessionGuard& session)
{
    const std::optional<QString> storedPublic = readEntry(state.secrets, CryptoSecretKeys::identityPublic);
    const std::optional<QString> storedPrivate = readEntry(state.secrets, CryptoSecretKeys::identityPrivate);
    session.check(kSessionCleared);
    if (!storedPrivate) {
        IdentityKeyPair pair;
        pair.privateKey = x25519ClampPrivateKey(drawRandom(state.random, x25519KeyBytes));
        pair.publicKeyText = toBase64(x25519PublicKey(pair.privateKey));
        // The last check before the store is changed: a clear seen here leaves no new pair behind.
        session.check(kSessionCleared);
        // The private key is written first. If the second write fails, the next load finds a
        // private key without a public one and derives the public one again; the other way round
        // it would have to make a new pair.
        state.secrets.write(QString::fromLatin1(CryptoSecretKeys::identityPrivate), toBase64(pair.privateKey));
        state.secrets.write(QString::fromLatin1(CryptoSecretKeys::identityPublic), pair.publicKeyText);
        return pair;
    }
    IdentityKeyPair pair;
    pair.privateKey = decodeStoredKey(*storedPrivate, "identity private key");
    if (!storedPublic) {
        pair.publicKeyText = toBase64(x25519PublicKey(pair.privateKey));
        state.secrets.write(QString::fromLatin1(CryptoSecretKeys::identityPublic), pair.publicKeyText);
        return pair;
    }
    (void)decodeStoredKey(*storedPublic, "identity public key");
    // Handed on exactly as stored, once the decoding above has shown it to be 32 bytes.
    pair.publicKeyText = *storedPublic;
    return pair;
}

QCoro::Task<IdentityKeyPair> readIdentity(StatePtr state, SessionGuard session)
{
    // Held to the end of the coroutine, so reading the entries and writing a new pair happen as
    // one step for other key reads.
    auto guard = co_await state->keyStorage.lock();
    // The wait for the lock may have spanned a clear or the end of the service; the store must not
    // be touched after either.
    session.check(kSessionCleared);
    IdentityKeyPair pair = loadOrCreateIdentity(*state, session);
    session.check(kSessionCleared);
    co_return pair;
}

// After a new local history key: when sealed history already exists, the old key was lost, and the send
// log says so. Runs on its own, outside the key-storage chain, since the question may read keys itself.
QCoro::Task<void> noteNewLocalKey(std::weak_ptr<State> weak, SessionGuard session)
{
    // The question is started inside the if below, whose strong pointer ends with that statement.
    // Only the weak link then remains during the wait, so this note does not keep the state alive.
    std::optional<QCoro::Task<bool>> question;
    if (const StatePtr state = weak.lock(); state && state->sealedHistoryExists && state->recordDiagnostic)
        question.emplace(state->sealedHistoryExists());
    if (!question) co_return;
    const bool historyExists = co_await std::move(*question);
    // Nothing is held across the wait: a service gone or cleared meanwhile gets no line.
    const StatePtr state = weak.lock();
    if (!state || !session.current() || !historyExists) co_return;
    state->recordDiagnostic(QStringLiteral("local history key missing: made a new one; rows sealed under the "
                                           "old key stay unreadable"));
}

QCoro::Task<QByteArray> readLocalKey(StatePtr state, SessionGuard session)
{
    auto guard = co_await state->keyStorage.lock();
    session.check(kSessionCleared);
    const std::optional<QString> stored = readEntry(state->secrets, CryptoSecretKeys::localHistoryKey);
    session.check(kSessionCleared);
    // Only an absent key leads to a new one. A damaged entry throws instead and is not
    // overwritten.
    if (stored) {
        QByteArray key = decodeStoredKey(*stored, "local history key");
        co_return key;
    }
    // Without a key nothing could be saved again; what was sealed under a lost key reads as unreadable rows.
    QByteArray key = drawRandom(state->random, 32);
    // Stored before it is returned, so nothing gets sealed under a key that failed to be saved.
    state->secrets.write(QString::fromLatin1(CryptoSecretKeys::localHistoryKey), toBase64(key));
    // Released before the question is asked, so that a key read made by the question need not wait
    // for this one. The new key is already stored, and such a read finds it.
    guard.release();
    fireAndForget(noteNewLocalKey(state, session), "noting a new local history key");
    // After a clear the caller gets an error, but the stored key stays and the next session reads
    // it.
    session.check(kSessionCleared);
    co_return key;
}

// The cached form of a key read: one shared read while caching is on, forgotten when it fails.
template <typename T, typename Read>
QCoro::Task<T> cachedKey(StatePtr state, SharedTask<T> State::*slot, Read read)
{
    const SessionGuard session(state->session);
    if (!state->caching) {
        auto fresh = read(state, session);
        co_return co_await std::move(fresh);
    }
    // The slot is filled when the read starts, not when it ends. Two calls that both need the key
    // before it is there join one read, and a first use creates one key for both.
    if (!((*state).*slot).isValid()) (*state).*slot = SharedTask<T>(read(state, session));
    // A copy of its own, since a clear may empty the slot during the wait.
    const SharedTask<T> shared = (*state).*slot;
    try {
        T value = co_await shared.join();
        co_return value;
    } catch (...) {
        // Empties the slot so that the next call reads again, but only if it still holds the
        // failed read. After a clear it may already hold the read of a newer session, which must
        // stay.
        if (session.current() && (*state).*slot == shared) (*state).*slot = SharedTask<T>();
        throw;
    }
}

QCoro::Task<IdentityKeyPair> identityKeyPair(StatePtr state)
{
    return cachedKey<IdentityKeyPair>(std::move(state), &State::identity, &readIdentity);
}

QCoro::Task<QByteArray> localKey(StatePtr state)
{
    return cachedKey<QByteArray>(std::move(state), &State::localKey, &readLocalKey);
}

// Takes its session from the caller and checks it after the wait for the identity, so that no
// agreement is made with a pair from before a clear.
QCoro::Task<QByteArray> computeSharedKey(StatePtr state, QString peer, SessionGuard session)
{
    const IdentityKeyPair pair = co_await identityKeyPair(state);
    session.check(kSessionCleared);
    // The peer key arrives as Base64. Its length and usability are checked by the agreement, whose
    // FormatError reaches everyone waiting for this peer's key.
    const QByteArray secret = x25519SharedSecret(pair.privateKey, fromBase64(peer));
    session.check(kSessionCleared);
    co_return secret;
}

// Finds or starts the agreement with a peer. The cache is keyed by the public key text as given,
// so a repeated call with the same text joins the earlier agreement, even one still running.
QCoro::Task<QByteArray> sharedKey(StatePtr state, QString peer)
{
    std::optional<SharedKeyCache::Entry> cached = state->sharedKeys.use(peer);
    SharedKeyCache::Entry shared;
    if (cached) {
        shared = *cached;
    } else {
        shared = SharedKeyCache::Entry(computeSharedKey(state, peer, SessionGuard(state->session)));
        // Inserted while still running, so a second call for this peer does not start another. The
        // local copy keeps this call's task even if the cache drops the entry meanwhile.
        if (state->caching) state->sharedKeys.insert(peer, shared);
    }
    try {
        QByteArray key = co_await shared.join();
        co_return key;
    } catch (...) {
        // The next use tries the agreement again.
        state->sharedKeys.removeIfHolds(peer, shared);
        throw;
    }
}

DeviceEnvelopeCipher& deviceEnvelopes(const StatePtr& state)
{
    if (!state->deviceEnvelopes) {
        // A weak link: the cipher lives inside the state it asks for keys.
        std::weak_ptr<State> weak = state;
        // Asked for a key after the state is gone, it reports a cleared session, as a running
        // operation would.
        auto source = [weak](QString publicKey) {
            StatePtr alive = weak.lock();
            if (!alive) throw StateError(kSessionCleared);
            return sharedKey(std::move(alive), std::move(publicKey));
        };
        state->deviceEnvelopes = std::make_unique<DeviceEnvelopeCipher>(std::move(source), state->random);
    }
    return *state->deviceEnvelopes;
}

// The pattern of the operations below: note the session, wait for the key, check, do the work,
// check again. A result finished after a clear is thrown away instead of returned.
QCoro::Task<QString> encryptFor(StatePtr state, QString plaintext, std::optional<QString> replyId, QString peer)
{
    const SessionGuard session(state->session);
    const QByteArray key = co_await sharedKey(state, peer);
    session.check(kSessionCleared);
    QString envelope = sealPeerEnvelope(key, plaintext, replyId, state->random);
    session.check(kSessionCleared);
    co_return envelope;
}

QCoro::Task<QString> decryptFrom(StatePtr state, QByteArray envelopeText, QString peer)
{
    const SessionGuard session(state->session);
    // Parsed before the key is asked for, so a malformed envelope fails without a key read or an
    // agreement.
    const Json envelope = parsePeerEnvelopeUtf8(envelopeText);
    const QByteArray key = co_await sharedKey(state, peer);
    session.check(kSessionCleared);
    const OpenedPeerEnvelope opened = openPeerEnvelope(key, envelope);
    session.check(kSessionCleared);
    // The reply id travels inside the returned text, so callers get text and reply as one string.
    co_return encodeReplyText(opened.plaintext, opened.replyId);
}

QCoro::Task<QString> ensurePublicKey(StatePtr state)
{
    const SessionGuard session(state->session);
    const IdentityKeyPair pair = co_await identityKeyPair(state);
    session.check(kSessionCleared);
    co_return pair.publicKeyText;
}

QCoro::Task<QString> sealDeviceEnvelope(StatePtr state, DeviceEnvelopeBinding binding, QString body, QString peer,
                                        std::optional<QString> replyId)
{
    const SessionGuard session(state->session);
    // The cipher asks for the peer's key itself, through the source set in deviceEnvelopes, so no
    // key is fetched here.
    auto seal = deviceEnvelopes(state).seal(std::move(binding), std::move(body), std::move(peer), std::move(replyId));
    QString envelope = co_await std::move(seal);
    session.check(kSessionCleared);
    co_return envelope;
}

QCoro::Task<DeviceEnvelopeContent> openDeviceEnvelope(StatePtr state, QString envelope, DeviceEnvelopeBinding binding,
                                                      QString peer)
{
    const SessionGuard session(state->session);
    auto open = deviceEnvelopes(state).open(std::move(envelope), std::move(binding), std::move(peer));
    DeviceEnvelopeContent content = co_await std::move(open);
    // Content opened across a clear is dropped here and not handed to the caller.
    session.check(kSessionCleared);
    co_return content;
}

QCoro::Task<QString> encryptLocal(StatePtr state, QString text)
{
    const SessionGuard session(state->session);
    // On first use this may create and store the key, so sealing needs no set-up call.
    const QByteArray key = co_await localKey(state);
    session.check(kSessionCleared);
    QString envelope = sealLocalEnvelope(key, text, state->random);
    session.check(kSessionCleared);
    co_return envelope;
}

QCoro::Task<QString> decryptLocal(StatePtr state, QString envelope)
{
    const SessionGuard session(state->session);
    const QByteArray key = co_await localKey(state);
    session.check(kSessionCleared);
    QString text = openLocalEnvelope(key, envelope);
    session.check(kSessionCleared);
    co_return text;
}

QCoro::Task<QStringList> decryptLocalBatch(StatePtr state, QStringList envelopes)
{
    // Returns before the key is asked for: an empty batch neither reads nor creates one.
    if (envelopes.isEmpty()) co_return QStringList();
    const SessionGuard session(state->session);
    // One key read serves the whole batch.
    const QByteArray key = co_await localKey(state);
    QStringList texts;
    texts.reserve(envelopes.size());
    for (const QString& envelope : std::as_const(envelopes)) {
        // Checked for each envelope, because a clear can come in while the loop below gives way.
        // With 70 envelopes it does so after the 32nd and the 64th.
        session.check(kSessionCleared);
        texts.append(openLocalEnvelope(key, envelope));
        // Long histories must not hold up the interface.
        if (texts.size() % 32 == 0) co_await kavo::nextLoopTurn();
    }
    // Needed after the loop as well: a batch of exactly 32 gives way after its last envelope, with
    // no further round to check.
    session.check(kSessionCleared);
    co_return texts;
}

} // namespace

CryptoService::CryptoService(SecretStore& secrets) : CryptoService(secrets, CryptoServiceOptions{}) {}

CryptoService::CryptoService(SecretStore& secrets, CryptoServiceOptions options)
    : state_(std::make_shared<State>(secrets, std::move(options)))
{
}

CryptoService::~CryptoService()
{
    // Operations still running hold the state; they fail at their next check instead of going on.
    clearSessionCache(true);
}

QCoro::Task<QString> CryptoService::ensurePublicKey()
{
    // The qualified name picks the free coroutine, which the member of the same name would
    // otherwise hide. It gets the state and not this object, so it can go on after the service is
    // destroyed. The methods below work the same way.
    return crypto::ensurePublicKey(state_);
}

QCoro::Task<QString> CryptoService::encryptFor(QString plaintext, QString peerPublicKey)
{
    return crypto::encryptFor(state_, std::move(plaintext), std::nullopt, std::move(peerPublicKey));
}

QCoro::Task<QString> CryptoService::encryptReplyFor(QString plaintext, std::optional<QString> replyId,
                                                    QString peerPublicKey)
{
    return crypto::encryptFor(state_, std::move(plaintext), std::move(replyId), std::move(peerPublicKey));
}

QCoro::Task<QString> CryptoService::decryptFrom(QString envelope, QString peerPublicKey)
{
    return crypto::decryptFrom(state_, envelope.toUtf8(), std::move(peerPublicKey));
}

QCoro::Task<QString> CryptoService::decryptUtf8From(QByteArray envelope, QString peerPublicKey)
{
    return crypto::decryptFrom(state_, std::move(envelope), std::move(peerPublicKey));
}

QCoro::Task<QByteArray> CryptoService::sharedSecretWith(QString peerPublicKey)
{
    // Hands out the raw agreement result, the same cached key that encryptFor and decryptFrom use.
    return sharedKey(state_, std::move(peerPublicKey));
}

QCoro::Task<QString> CryptoService::sealDeviceEnvelope(DeviceEnvelopeBinding binding, QString body,
                                                       QString peerPublicKey, std::optional<QString> replyId)
{
    return crypto::sealDeviceEnvelope(state_, std::move(binding), std::move(body), std::move(peerPublicKey),
                                      std::move(replyId));
}

QCoro::Task<DeviceEnvelopeContent> CryptoService::openDeviceEnvelope(QString envelope, DeviceEnvelopeBinding binding,
                                                                     QString peerPublicKey)
{
    return crypto::openDeviceEnvelope(state_, std::move(envelope), std::move(binding), std::move(peerPublicKey));
}

QCoro::Task<QString> CryptoService::encryptLocal(QString text)
{
    return crypto::encryptLocal(state_, std::move(text));
}

QCoro::Task<QString> CryptoService::decryptLocal(QString envelope)
{
    return crypto::decryptLocal(state_, std::move(envelope));
}

QCoro::Task<QStringList> CryptoService::decryptLocalBatch(QStringList envelopes)
{
    return crypto::decryptLocalBatch(state_, std::move(envelopes));
}

// Makes operations now waiting fail at their next check and forgets the cached keys; the stored
// entries stay. With suspend, later operations cache nothing until resumeSessionCache. Without it,
// caching stays as it was, on or off.
void CryptoService::clearSessionCache(bool suspend)
{
    // The session and the caches change together, with no wait in between, so what the caches hold
    // afterwards belongs to the new session.
    state_->session.advance();
    if (suspend) state_->caching = false;
    state_->identity = SharedTask<IdentityKeyPair>();
    state_->localKey = SharedTask<QByteArray>();
    state_->sharedKeys.clear();
}

void CryptoService::resumeSessionCache()
{
    // Clears once more before caching is turned on, so operations started while it was off also
    // fail at their next check.
    clearSessionCache(false);
    state_->caching = true;
}

bool CryptoService::isCaching() const
{
    return state_->caching;
}

// True as soon as an agreement with the peer is under way, not only once its key is there.
bool CryptoService::holdsSharedKey(const QString& peerPublicKey) const
{
    return state_->sharedKeys.contains(peerPublicKey);
}

int CryptoService::sharedKeyCount() const
{
    return state_->sharedKeys.size();
}

} // namespace kavo::crypto

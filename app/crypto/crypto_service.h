// CryptoService: the installation's identity keys, the one-to-one and local envelopes, the device-envelope
// wrappers and the one session switch that invalidates every key in memory and every operation running.
#pragma once

#include "crypto/device_envelope_binding.h"
#include "crypto/random_source.h"
#include "store/local_cipher.h"
#include "store/session_cache_owner.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kavo {
class SecretStore;
}

namespace kavo::crypto {

// The secure-store entries of the service.
struct CryptoSecretKeys {
    static constexpr const char* identityPublic = "identity_public";
    static constexpr const char* identityPrivate = "identity_private";
    static constexpr const char* localHistoryKey = "local_history_key";
};

struct CryptoServiceOptions {
    RandomSource random = secureRandomSource();
    // Asked after a missing local history key has been replaced: whether sealed bodies or queued sends
    // exist that the new key can never open. Asked outside the key-storage chain, so it may read keys.
    std::function<QCoro::Task<bool>()> sealedHistoryExists;
    // Takes a line for the send log (the lost local history key is reported there).
    std::function<void(const QString&)> recordDiagnostic;
};

// Every operation runs on the interface thread and fails with the state error "Crypto session cleared"
// when the session was cleared while it ran.
class CryptoService final : public store::SessionCacheOwner, public store::LocalCipher {
public:
    static constexpr int maxCachedPeers = 1024;

    explicit CryptoService(SecretStore& secrets);
    CryptoService(SecretStore& secrets, CryptoServiceOptions options);
    ~CryptoService() override;
    CryptoService(const CryptoService&) = delete;
    CryptoService& operator=(const CryptoService&) = delete;

    // Standard base64 of the identity public key; creates the pair on an installation that has none.
    [[nodiscard]] QCoro::Task<QString> ensurePublicKey();

    // The version 1 peer envelope.
    [[nodiscard]] QCoro::Task<QString> encryptFor(QString plaintext, QString peerPublicKey);
    // With a reply id, the envelope carries a reply binding; ArgumentError "Invalid reply ID" for one
    // that is empty or longer than 256 characters.
    [[nodiscard]] QCoro::Task<QString> encryptReplyFor(QString plaintext, std::optional<QString> replyId,
                                                       QString peerPublicKey);
    // The plaintext, or its reply-marker form when a valid reply binding is present.
    [[nodiscard]] QCoro::Task<QString> decryptFrom(QString envelope, QString peerPublicKey);
    // The same for the envelope's UTF-8 text as it arrived (a JSON member's bytes): no round trip through
    // UTF-16 before it is read.
    [[nodiscard]] QCoro::Task<QString> decryptUtf8From(QByteArray envelope, QString peerPublicKey);
    // The raw 32-byte X25519 shared secret, cached per peer key text while caching is on.
    [[nodiscard]] QCoro::Task<QByteArray> sharedSecretWith(QString peerPublicKey);

    [[nodiscard]] QCoro::Task<QString> sealDeviceEnvelope(DeviceEnvelopeBinding binding, QString body,
                                                          QString peerPublicKey, std::optional<QString> replyId);
    [[nodiscard]] QCoro::Task<DeviceEnvelopeContent> openDeviceEnvelope(QString envelope,
                                                                        DeviceEnvelopeBinding binding,
                                                                        QString peerPublicKey);

    // Local envelopes under the local history key. A missing key is created only when no sealed history
    // exists; otherwise it is a StateError, since a new key would make every stored body unreadable.
    [[nodiscard]] QCoro::Task<QString> encryptLocal(QString text) override;
    [[nodiscard]] QCoro::Task<QString> decryptLocal(QString envelope);
    // All or nothing, in order; yields to the event loop after every 32 envelopes.
    [[nodiscard]] QCoro::Task<QStringList> decryptLocalBatch(QStringList envelopes) override;

    // Ends the session: running operations fail, cached keys are forgotten; with suspend, nothing is cached
    // until resumeSessionCache().
    void clearSessionCache(bool suspend) override;
    void clearSessionCache() { clearSessionCache(false); }
    void resumeSessionCache();

    [[nodiscard]] bool isCaching() const;
    // Whether the shared-key cache holds this exact peer key text.
    [[nodiscard]] bool holdsSharedKey(const QString& peerPublicKey) const;
    [[nodiscard]] int sharedKeyCount() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace kavo::crypto

// The native derivation with its worker fallback.
#include "session/password_kdf.h"

#include "base/errors.h"
#include "base/workers.h"
#include "crypto/crypto_primitives.h"

namespace kavo {

QCoro::Task<QByteArray> deriveAppPasswordKey(std::shared_ptr<PasswordKdfChannel> channel, QThreadPool& fallback,
                                             QByteArray password, QByteArray salt, int iterations)
{
    bool nativeMissing = !channel;
    std::optional<QByteArray> answer;
    if (channel) {
        try {
            answer = co_await channel->derive(QByteArray(password.constData(), password.size()), salt, iterations);
        } catch (const MissingPluginError&) {
            nativeMissing = true;
        }
    }
    if (!nativeMissing) {
        password.fill('\0');
        if (!answer || answer->size() != appPasswordKeyBytes)
            throw FormatError("Invalid password derivation result");
        co_return QByteArray(*answer);
    }
    // The worker gets its own copies; the password copy is wiped once the key is derived.
    auto derive = [password, salt, iterations]() mutable {
        QByteArray derived = crypto::pbkdf2HmacSha256(password, salt, iterations, appPasswordKeyBytes);
        password.fill('\0');
        return derived;
    };
    QByteArray key = co_await runOnWorker(fallback, std::move(derive));
    password.fill('\0');
    co_return QByteArray(key);
}

} // namespace kavo

// The app password's key derivation: PBKDF2-HMAC-SHA256 asked of the native side first, computed on a
// worker where the native side has no implementation.
#pragma once

#include <QByteArray>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class QThreadPool;

namespace kavo {

inline constexpr qsizetype appPasswordKeyBytes = 32;

// The native "derive" method of the password derivation channel.
class PasswordKdfChannel {
public:
    virtual ~PasswordKdfChannel() = default;
    // The channel's answer: bytes, or none for a missing answer. Throws MissingPluginError when nothing
    // serves the channel; any other error (a platform error, an answer that is not bytes) as it is.
    virtual QCoro::Task<std::optional<QByteArray>> derive(QByteArray password, QByteArray salt, int iterations) = 0;
};

// The 32 key bytes. A native answer of another length is FormatError "Invalid password derivation
// result"; only a missing implementation (or no channel) falls back to a thread of the fallback pool, which
// the caller keeps until the task ends.
[[nodiscard]] QCoro::Task<QByteArray> deriveAppPasswordKey(std::shared_ptr<PasswordKdfChannel> channel, QThreadPool& fallback,
                                                           QByteArray password, QByteArray salt, int iterations);

} // namespace kavo

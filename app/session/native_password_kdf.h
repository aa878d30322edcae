// The password derivation asked of the native side over "com.kavo.privatechat/password_kdf"; where the
// runner does not serve the channel, the answer is a missing implementation and the worker derives.
#pragma once

#include "base/errors.h"
#include "session/password_kdf.h"

namespace kavo {
namespace engine {
class BinaryMessenger;
}

class NativePasswordKdf final : public PasswordKdfChannel {
public:
    // The messenger must outlive every derivation.
    explicit NativePasswordKdf(engine::BinaryMessenger& messenger);

    // Method "derive" with {"password", "salt", "iterations"}. A "not implemented" answer is
    // MissingPluginError, an error answer a PlatformChannelError, a success that is neither bytes nor
    // empty FormatError "Invalid password derivation result".
    QCoro::Task<std::optional<QByteArray>> derive(QByteArray password, QByteArray salt, int iterations) override;

private:
    engine::BinaryMessenger& messenger_;
};

} // namespace kavo

// The native password derivation over its method channel.
#include "session/native_password_kdf.h"

#include "engine/method_channel.h"

#include <QVariantMap>

namespace kavo {

namespace {

// Sends the password, salt and iteration count as one method call and sorts the reply into bytes,
// none or an exception. The kind of exception matters: deriveAppPasswordKey() falls back to the
// worker on MissingPluginError alone, so the other failures reach its caller.
const QString kChannel = QStringLiteral("com.kavo.privatechat/password_kdf");

} // namespace

NativePasswordKdf::NativePasswordKdf(engine::BinaryMessenger& messenger) : messenger_(messenger) {}

QCoro::Task<std::optional<QByteArray>> NativePasswordKdf::derive(QByteArray password, QByteArray salt, int iterations)
{
    QVariantMap arguments;
    arguments.insert(QStringLiteral("password"), password);
    arguments.insert(QStringLiteral("salt"), salt);
    arguments.insert(QStringLiteral("iterations"), iterations);
    engine::MethodChannel channel(messenger_, kChannel);
    const engine::MethodResult result = co_await channel.invoke(QStringLiteral("derive"), QVariant(arguments));
    if (result.isNotImplemented()) throw MissingPluginError("No native password derivation");
    if (result.isError())
        throw PlatformChannelError(QString(result.errorCode() + QStringLiteral(": ") + result.errorMessage()).toStdString());
    const QVariant& value = result.value();
    // A null success passes as none, which deriveAppPasswordKey() turns into a FormatError; it
    // does not start the worker.
    if (value.isNull()) co_return std::optional<QByteArray>();
    if (value.typeId() != QMetaType::QByteArray) throw FormatError("Invalid password derivation result");
    co_return std::optional<QByteArray>(value.toByteArray());
}

} // namespace kavo

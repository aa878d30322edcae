// Method calls and their results as they travel over a method channel.
#pragma once

#include <QString>
#include <QVariant>

class QByteArray;

namespace kavo::engine {

// A call: the method name and one argument value (null when there is none).
struct MethodCall {
    QString method;
    QVariant arguments;
};

// The answer to a call: success with a value, an error with code, message and details, or
// "not implemented" (no handler on the channel, or no method of that name).
class MethodResult final {
public:
    enum class Kind : quint8 { success, error, notImplemented };

    // Not implemented, the answer when nobody answered.
    MethodResult() = default;

    [[nodiscard]] static MethodResult success(QVariant value = {});
    [[nodiscard]] static MethodResult error(QString code, QString message = {}, QVariant details = {});
    [[nodiscard]] static MethodResult notImplemented();

    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] bool isSuccess() const { return kind_ == Kind::success; }
    [[nodiscard]] bool isError() const { return kind_ == Kind::error; }
    [[nodiscard]] bool isNotImplemented() const { return kind_ == Kind::notImplemented; }
    // The success value; null for the other kinds.
    [[nodiscard]] const QVariant& value() const { return value_; }
    [[nodiscard]] const QString& errorCode() const { return errorCode_; }
    [[nodiscard]] const QString& errorMessage() const { return errorMessage_; }
    [[nodiscard]] const QVariant& errorDetails() const { return value_; }

private:
    Kind kind_ = Kind::notImplemented;
    QVariant value_;
    QString errorCode_;
    QString errorMessage_;
};

// Byte forms (see the .cpp). Encoding throws ArgumentError for values the codec does not carry;
// decoding throws FormatError for malformed bytes.
[[nodiscard]] QByteArray encodeMethodCall(const MethodCall& call);
[[nodiscard]] MethodCall decodeMethodCall(const QByteArray& bytes);
[[nodiscard]] QByteArray encodeMethodResult(const MethodResult& result);
// An empty reply is what a channel without a handler gives: not implemented.
[[nodiscard]] MethodResult decodeMethodResult(const QByteArray& bytes);

} // namespace kavo::engine

// Method calls and their results as they travel over a method channel.
//
// A call is two codec values: the method name (text) and the argument value.
// A result is one kind byte, then:
//   0 success: the value;  1 error: code (text), message (text), details (value);
//   2 not implemented: nothing.
#include "engine/method_envelope.h"

#include "base/errors.h"
#include "engine/standard_codec.h"

namespace kavo::engine {
namespace {

// Turns method calls and results into bytes and back with the codec's ValueWriter and ValueReader.
// The envelope does not label its fields, so encoder and decoder must handle them in the same
// order. A result starts with one of these kind bytes, which decides what is read next; both ends
// must agree on the numbers. Decoding checks that names, codes and messages are texts and that
// nothing follows the last value.
enum ResultKindByte : quint8 { resultSuccess = 0, resultError = 1, resultNotImplemented = 2 };

// Checks the type instead of converting: toString alone would turn a number 5 into "5" and hide a
// malformed message. The text in what names the field in the error.
QString readText(ValueReader& reader, const char* what)
{
    const QVariant value = reader.read();
    if (value.typeId() != QMetaType::QString)
        throw FormatError(std::string("Method envelope: the ") + what + " is not a text");
    return value.toString();
}

} // namespace

MethodResult MethodResult::success(QVariant value)
{
    MethodResult result;
    result.kind_ = Kind::success;
    result.value_ = std::move(value);
    return result;
}

MethodResult MethodResult::error(QString code, QString message, QVariant details)
{
    MethodResult result;
    result.kind_ = Kind::error;
    result.errorCode_ = std::move(code);
    result.errorMessage_ = std::move(message);
    // Details share the field that holds a success value; the kind tells which of the two it is.
    result.value_ = std::move(details);
    return result;
}

// Relies on a default-constructed result having the kind notImplemented.
MethodResult MethodResult::notImplemented() { return MethodResult(); }

QByteArray encodeMethodCall(const MethodCall& call)
{
    ValueWriter writer;
    writer.write(call.method);
    writer.write(call.arguments);
    return writer.take();
}

MethodCall decodeMethodCall(const QByteArray& bytes)
{
    ValueReader reader(bytes);
    MethodCall call;
    call.method = readText(reader, "method name");
    call.arguments = reader.read();
    reader.expectEnd();
    return call;
}

QByteArray encodeMethodResult(const MethodResult& result)
{
    ValueWriter writer;
    switch (result.kind()) {
    case MethodResult::Kind::success:
        writer.writeByte(resultSuccess);
        writer.write(result.value());
        break;
    case MethodResult::Kind::error:
        writer.writeByte(resultError);
        writer.write(result.errorCode());
        writer.write(result.errorMessage());
        // Written even when there are no details, because the decoder reads three values for an
        // error.
        writer.write(result.errorDetails());
        break;
    case MethodResult::Kind::notImplemented:
        writer.writeByte(resultNotImplemented);
        break;
    }
    return writer.take();
}

MethodResult decodeMethodResult(const QByteArray& bytes)
{
    // The messenger delivers empty bytes when nobody answered. This must come before the reader,
    // as there is no kind byte to read.
    if (bytes.isEmpty()) return MethodResult::notImplemented();
    ValueReader reader(bytes);
    MethodResult result = MethodResult::notImplemented();
    switch (const quint8 kind = reader.readByte()) {
    case resultSuccess:
        result = MethodResult::success(reader.read());
        break;
    case resultError: {
        // Code and message are read in statements of their own because C++ does not fix the order
        // in which function arguments are evaluated. Only one read is left inside the call below.
        QString code = readText(reader, "error code");
        QString message = readText(reader, "error message");
        result = MethodResult::error(std::move(code), std::move(message), reader.read());
        break;
    }
    case resultNotImplemented:
        break;
    default:
        throw FormatError("Method envelope: unknown result kind " + std::to_string(kind));
    }
    // Placed after the switch to cover each kind: a byte 2 followed by anything more is malformed.
    reader.expectEnd();
    return result;
}

} // namespace kavo::engine

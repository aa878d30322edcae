// The one error hierarchy of Kavos. Type names are stable: interface texts and the send log read them.
// Plain standard C++ (UTF-8 messages), so game engines can throw these without Qt.
#pragma once

#include <exception>
#include <string>

namespace kavo {

class KavoError : public std::exception {
public:
    explicit KavoError(std::string message) : message_(std::move(message)) {}

    [[nodiscard]] virtual const char* typeName() const noexcept { return "KavoError"; }
    [[nodiscard]] const std::string& message() const noexcept { return message_; }
    // "TypeName: message", the text form a log line shows.
    [[nodiscard]] std::string describe() const { return std::string(typeName()) + ": " + message_; }
    [[nodiscard]] const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// One kind of error: `final` after the name makes it a leaf; an open kind may have more specific errors.
#define KAVO_ERROR_KIND(Name, ...)                                                     \
    class Name __VA_ARGS__ : public KavoError {                                        \
    public:                                                                            \
        using KavoError::KavoError;                                                    \
        [[nodiscard]] const char* typeName() const noexcept override { return #Name; } \
    };

// An operation called in a state that does not allow it. Open: the states callers tell apart by kind
// (SendSessionGone, ...) are StateErrors by their type name too, which the send log prints.
KAVO_ERROR_KIND(StateError)
// Text or bytes that do not have the expected form (JSON, base64, FEN, file headers, ...). Open: a parser's
// error may carry the text it read (VeradPathError) and still be a FormatError.
KAVO_ERROR_KIND(FormatError)
// A caller passed a value outside what the operation accepts.
KAVO_ERROR_KIND(ArgumentError, final)
// A time limit ran out.
KAVO_ERROR_KIND(TimeoutError, final)
// The connection could not be made or broke off.
KAVO_ERROR_KIND(SocketError, final)
// The HTTP client itself failed (refused, reset or aborted request, bad address).
KAVO_ERROR_KIND(HttpClientError, final)
// A platform service this build does not provide; callers catch it and carry on without the feature.
KAVO_ERROR_KIND(MissingPluginError, final)
// A native side answered a channel call with an error of its own (its code and message in the text).
KAVO_ERROR_KIND(PlatformChannelError, final)

#undef KAVO_ERROR_KIND

// The session a send or a key look-up started in ended or changed while it ran: the work lands nothing, and
// the outbox binds the entry to the new session for another try.
class SendSessionGone final : public StateError {
public:
    SendSessionGone() : StateError("Send session is no longer active") {}
};

} // namespace kavo

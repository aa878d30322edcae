// The retry test of failed sends: transport failures and passing server refusals retry, the rest is final.
#include "messaging/send_errors.h"

#include "base/api_exception.h"
#include "net/http_exchange.h"

#include <array>
#include <string_view>

namespace kavo {
namespace {

// Server and program refusals that no later try changes.
constexpr std::array<std::string_view, 17> kPermanent{
    "Encrypted image is too large",
    "Encrypted video is too large",
    "Encrypted document is too large",
    "Video is longer than 60 seconds",
    "Voice messages require an updated recipient and server",
    "Encrypted media storage limit reached",
    "Media upload metadata does not match",
    "Media is unavailable",
    "Media not found",
    "User key is unavailable",
    "Receiver is not a contact",
    "Message is blocked",
    "Invalid token",
    "Missing bearer token",
    "Inactive user",
    "Account is not active",
    "Signed out by newer login",
};

bool permanent(std::string_view message)
{
    // The whole text must match, including case, so a reworded refusal is no longer recognised as
    // permanent.
    for (std::string_view text : kPermanent)
        if (text == message) return true;
    return false;
}

} // namespace

bool mediaSendErrorIsRetryable(const std::exception_ptr& error)
{
    if (!error) return false;
    // Tested before the type of the exception, so a transport failure is retryable whatever its
    // text says.
    if (isTransportFailure(error)) return true;
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& refusal) {
        const std::string& message = refusal.message();
        const std::optional<int> status = refusal.statusCode();
        // Client errors are final unless their text asks for a retry: a 404 with "Media not found"
        // gives false, a 409 ending in "; retry" gives true. 408, 429, 5xx and refusals without a
        // status go on to the list of permanent texts.
        if (status && *status >= 400 && *status <= 499 && *status != 408 && *status != 429)
            return message.ends_with("; retry") || message == "Encrypted media upload is not ready";
        return !permanent(message);
    } catch (...) {
        // An exception that is neither a transport failure nor an ApiException is final here, so
        // state errors have to be told apart by the caller.
        return false;
    }
}

void checkSenderAlive(const LifeGuard::Watch& sender)
{
    // Reads only the watch, so it can be called when the sender itself is already destroyed.
    if (!sender.alive()) throw QueuedSendInactive();
}

bool isStateError(const std::exception_ptr& error, const char* message)
{
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const StateError& state) {
        // The catch takes derived types too, so a HistoryCleared matches "History cleared".
        return state.message() == message;
    } catch (...) {
        return false;
    }
}

} // namespace kavo

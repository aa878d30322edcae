// What a failed social or game request means for the user: a message bar, a text, or lost access.
#pragma once

#include <QString>

#include <exception>

class QWidget;

namespace kavo {

class Clock;
class SocialController;

// The text a message bar shows for any failure that is not a server refusal.
inline constexpr const char* socialConnectionFailureText = "Connection unavailable. Please retry.";

// True for a server refusal with status 401, 402, 403, 404 or 410: the user may no longer see the content.
[[nodiscard]] bool socialAccessRevoked(const std::exception_ptr& error);
// Shows a message bar that goes away on its own (timed on the clock) in the context's overlay host: the
// refusal's message, or the connection text for any other failure. Nothing when the context is gone.
void socialError(QWidget* context, Clock& clock, const std::exception_ptr& error);
// The refusal's message, else the hub's "disabled" text.
[[nodiscard]] QString socialFailureText(const SocialController& hub, const std::exception_ptr& error);

} // namespace kavo

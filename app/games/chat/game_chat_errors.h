// The user text of any failure of a games-in-chats operation, and the transient notice that shows it.
#pragma once

#include <QString>

#include <exception>
#include <optional>

class QWidget;

namespace kavo {

class AppState;

// A known server detail names its text (creating: "Session or permissions changed; refresh" is the limit
// of running games); else 404 or 410 is "This game has ended or expired."; else LocalText.error.
[[nodiscard]] QString gameChatErrorText(const AppState& state, const std::exception_ptr& error, bool creating = false);

// The detail text of a server refusal, or none for any other failure.
[[nodiscard]] std::optional<QString> gameChatRefusal(const std::exception_ptr& error);

// Shows the text as a snack bar at the bottom of the context's window while the context lives.
void gameChatSnack(QWidget* context, AppState& state, const QString& text);

} // namespace kavo

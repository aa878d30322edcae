// The error texts of games in chats.
#include "games/chat/game_chat_errors.h"

#include "base/api_exception.h"
#include "base/async.h"
#include "games/chat/game_chat_texts.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/verad_dialogs.h"

#include <QWidget>

namespace kavo {

// Turns a caught exception into words for the user. The stored exception is rethrown to learn its
// type: an ApiException carries the server's detail in message(), and other types count as having
// none. gameChatErrorText chooses by that detail first, then by the status, and gameChatSnack
// shows a finished text.
std::optional<QString> gameChatRefusal(const std::exception_ptr& error)
{
    if (!error) return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& refusal) {
        return QString::fromStdString(refusal.message());
    } catch (...) {
        return std::nullopt;
    }
}

QString gameChatErrorText(const AppState& state, const std::exception_ptr& error, bool creating)
{
    // Compared with the whole detail, case included, and before the status: Room is full gives
    // errFull even if it came with a 404.
    static const std::pair<const char*, const char*> details[] = {
        {"Update app for this game", "errUpdate"},  {"Room is full", "errFull"},
        {"Room cannot be joined", "errClosed"},     {"Room is not waiting", "errClosed"},
        {"Chat membership required", "errMembership"}, {"Invitation required", "errInvitation"},
        {"Room unavailable", "errGone"},            {"Room expired", "errGone"},
        {"Too many open games", "errOpenLimit"},    {"Games disabled", "unavailable"},
        {"Game is not available", "unavailable"},   {"Game retired", "unavailable"},
    };
    try {
        if (error) std::rethrow_exception(error);
    } catch (const ApiException& refusal) {
        const QString detail = QString::fromStdString(refusal.message());
        for (const auto& [text, key] : details)
            if (detail == QLatin1String(text)) return gameChatText(state, QLatin1String(key));
        // Outside a creation this detail goes on to the status test and then to the general text.
        if (creating && detail == QLatin1String("Session or permissions changed; refresh"))
            return gameChatText(state, QStringLiteral("errLimit"));
        if (refusal.statusCode() == 404 || refusal.statusCode() == 410) return gameChatText(state, QStringLiteral("errGone"));
    } catch (...) {
    }
    // Reached by a null error, by failures other than a server refusal, and by refusals that
    // matched nothing above.
    return state.t().error(error);
}

void gameChatSnack(QWidget* context, AppState& state, const QString& text)
{
    // A null context is accepted, so callers can pass a weak pointer whose widget has gone.
    if (context == nullptr || state.disposed()) return;
    fireAndForget(showVeradSnackBar(context, text, QString(), state.clock()), "games-in-chats notice");
}

} // namespace kavo

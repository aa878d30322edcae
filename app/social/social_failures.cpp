/*
 * Sorts a caught failure into a server refusal or anything else, and derives from that the
 * lost-access answer, the message bar and the text for a page. All three go through one helper
 * that rethrows the stored exception to learn its type.
 */
#include "social/social_failures.h"

#include "base/api_exception.h"
#include "base/async.h"
#include "social/social_controller.h"
#include "verad/verad_dialogs.h"

#include <QPointer>
#include <QWidget>

namespace kavo {
namespace {

// Null for an empty error and for other exception types. The refusal is copied into the caller's
// holder, so the returned pointer is good only as long as that holder lives and is not refilled.
const ApiException* refusal(const std::exception_ptr& error, std::optional<ApiException>& holder)
{
    if (!error) return nullptr;
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& exception) {
        holder.emplace(exception);
        return &*holder;
    } catch (...) {
        return nullptr;
    }
}

// The bare status lines a server answers with when it has no reason of its own: no text for a person.
constexpr const char* kBareStatusLines[] = {"",          "Bad Request",        "Unauthorized",          "Forbidden",
                                            "Not Found", "Method Not Allowed", "Internal Server Error", "Bad Gateway",
                                            "Service Unavailable",             "Gateway Timeout"};

// Compares the whole message, case included: "Not Found" is bare, "Post not found" is not.
bool bareStatusLine(const std::string& message)
{
    for (const char* line : kBareStatusLines)
        if (message == line) return true;
    return false;
}

} // namespace

bool socialAccessRevoked(const std::exception_ptr& error)
{
    std::optional<ApiException> holder;
    const ApiException* refused = refusal(error, holder);
    // A refusal without a status says nothing about access, so it does not count as revoked.
    if (!refused || !refused->statusCode()) return false;
    const int status = *refused->statusCode();
    return status == 401 || status == 402 || status == 403 || status == 404 || status == 410;
}

void socialError(QWidget* context, Clock& clock, const std::exception_ptr& error)
{
    if (context == nullptr) return;
    std::optional<ApiException> holder;
    const ApiException* refused = refusal(error, holder);
    const QString text = refused ? QString::fromStdString(refused->message())
                                 : QString::fromLatin1(socialConnectionFailureText);
    fireAndForget(showVeradSnackBar(context, text, QString(), clock), "the social message bar");
}

QString socialFailureText(const SocialController& hub, const std::exception_ptr& error)
{
    std::optional<ApiException> holder;
    const ApiException* refused = refusal(error, holder);
    // A refusal with an empty message also ends at the "disabled" text, since the empty line is in
    // the list.
    return refused && !bareStatusLine(refused->message()) ? QString::fromStdString(refused->message())
                                                          : hub.text(QStringLiteral("disabled"));
}

} // namespace kavo

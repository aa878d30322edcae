// The filter of the status line.
#include "session/status_line.h"

#include "texts/local_text.h"

namespace kavo {

// The list is built on the first call and returned by reference afterwards, so callers share one
// copy.
const QStringList& successConfirmationKeys()
{
    // The contact note operation confirms with "contactNoteSaved" or "contactNoteCleared".
    static const QStringList keys{
        QStringLiteral("avatarUpdated"),      QStringLiteral("chatBackgroundUpdated"),
        QStringLiteral("chatBackgroundRemoved"), QStringLiteral("contactNoteSaved"),
        QStringLiteral("contactNoteCleared"), QStringLiteral("contactRequestSent"),
        QStringLiteral("contactAccepted"),    QStringLiteral("contactRejected"),
        QStringLiteral("contactBlocked"),     QStringLiteral("contactUnblocked"),
        QStringLiteral("chatHistoryDeleted"), QStringLiteral("reportSubmitted"),
        QStringLiteral("appPasswordReady"),   QStringLiteral("appPasswordChanged"),
        QStringLiteral("pushEnabled"),        QStringLiteral("pushDisabled"),
        QStringLiteral("signedOut"),          QStringLiteral("accountDeleted"),
        QStringLiteral("externalShareReady"),
    };
    return keys;
}

// Matches by displayed text, because the caller passes the finished text and not its key. With
// texts in the language the message was made in, the text of "signedOut" gives an empty result,
// while an error text equal to no confirmation comes back unchanged.
QString statusLineText(const LocalText& texts, const QString& text)
{
    if (text.isEmpty()) return text;
    for (const QString& key : successConfirmationKeys())
        if (texts.call(key) == text) return {};
    return text;
}

} // namespace kavo

// The texts of the call screens.
#include "calls/screens/call_status_text.h"

#include "calls/call_controller.h"
#include "texts/local_text.h"
#include "verad/verad_clock_text.h"

namespace kavo {

// The phase picks the text, and the failure text counts only in the failed phase. There it is
// searched for fixed fragments, with the permission test shared by the full screen and the window
// so that both name a refused device alike. A missing failure text is treated as empty, matches no
// fragment and reads "callFailed".
QString callDurationText(std::chrono::microseconds duration)
{
    // The cast drops the fraction of a second: 425.9 s counts as 425 and reads 07:05.
    return veradDuration(std::chrono::duration_cast<std::chrono::seconds>(duration).count());
}

bool callFailureIsPermission(const QString& errorText)
{
    const QString lower = errorText.toLower();
    // The fragments must be lower case like the text: "NotAllowedError" becomes "notallowederror"
    // and matches the last one.
    return lower.contains(u"permission") || lower.contains(u"denied") || lower.contains(u"notallowed");
}

QString callScreenStatusText(const LocalText& texts, const KavoCallController& calls)
{
    const QString failure = calls.errorText().value_or(QString()).toLower();
    switch (calls.phase()) {
    case KavoCallPhase::failed:
        // Tested before the safety key, so a text that holds both reads as a refused permission.
        if (callFailureIsPermission(failure)) return texts.call(QStringLiteral("callPermissionDenied"));
        if (failure.contains(u"safety key")) return texts.call(QStringLiteral("safetyKeyChangedTitle"));
        return texts.call(QStringLiteral("callFailed"));
    case KavoCallPhase::outgoingRinging: return texts.call(QStringLiteral("calling"));
    case KavoCallPhase::connected: return texts.call(QStringLiteral("callConnected"));
    case KavoCallPhase::ended: return texts.call(QStringLiteral("callEnded"));
    // Named one by one without a default, so a compiler that checks switches over enums can point
    // out a phase added later.
    case KavoCallPhase::idle:
    case KavoCallPhase::incomingRinging:
    case KavoCallPhase::connecting: break;
    }
    return texts.call(QStringLiteral("connectingCall"));
}

QString minimizedCallStatusText(const LocalText& texts, const KavoCallController& calls)
{
    switch (calls.phase()) {
    case KavoCallPhase::outgoingRinging: return texts.call(QStringLiteral("calling"));
    case KavoCallPhase::connected: return callDurationText(calls.duration());
    case KavoCallPhase::ended: return texts.call(QStringLiteral("callEnded"));
    case KavoCallPhase::failed:
        // A changed safety key gets no wording of its own in the window.
        return texts.call(callFailureIsPermission(calls.errorText().value_or(QString())) ? QStringLiteral("callPermissionDenied")
                                                                                       : QStringLiteral("callFailed"));
    case KavoCallPhase::idle:
    case KavoCallPhase::incomingRinging:
    case KavoCallPhase::connecting: break;
    }
    return texts.call(QStringLiteral("connectingCall"));
}

} // namespace kavo

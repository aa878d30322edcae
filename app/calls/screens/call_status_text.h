// The texts the call screens show of a call: the full screen's status, the minimised window's status and
// the duration as minutes and seconds.
#pragma once

#include <QString>

#include <chrono>

namespace kavo {

class KavoCallController;
class LocalText;

// Whole minutes (at least two digits), a colon and the seconds within the minute: 07:05, 60:00, 100:03.
[[nodiscard]] QString callDurationText(std::chrono::microseconds duration);
// The full screen: a refused device or a changed safety key by its failure text, else by the phase.
[[nodiscard]] QString callScreenStatusText(const LocalText& texts, const KavoCallController& calls);
// The minimised window: the duration while connected; a refused device, else any failure, reads "callFailed".
[[nodiscard]] QString minimizedCallStatusText(const LocalText& texts, const KavoCallController& calls);
// The lower-cased failure text names a refused microphone or camera.
[[nodiscard]] bool callFailureIsPermission(const QString& errorText);

} // namespace kavo

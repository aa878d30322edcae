// The notice shown when the microphone or camera may not be used for a call: a message bar of 6 s whose
// "settings" action opens the system's microphone and camera privacy settings where the system has a page
// for them (Windows); elsewhere the bar has no action.
#pragma once

#include <QCoro/QCoroTask>

#include <chrono>

class QWidget;

namespace kavo {

class AppState;

inline constexpr std::chrono::seconds callPermissionNoticeDuration{6};

// Completes when the bar went; never fails.
QCoro::Task<void> showCallPermissionNotice(QWidget* context, AppState& state);

} // namespace kavo

// The private camera photo: refused with a snack bar while a video call holds the camera, asked for the
// camera permission ("requestCameraPermission"; a missing native side counts as granted), then taken by the
// picker's camera capture, each step under the media access guard. A refusal shows a dialog whose
// "Settings" opens the system's camera privacy page where the platform has one.
#pragma once

#include "platform/image_picker.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace kavo {

class AppState;
class Clock;
class NotificationsChannel;

struct PrivateCameraPorts {
    // Whether a one-to-one video call is active (the call controller's view).
    std::function<bool()> videoCallActive;
    // "The camera is in use by your video call."
    QString cameraBusyText;
    std::shared_ptr<NotificationsChannel> channel;
    // The system's camera privacy page; empty where the platform has none (no "Settings" button then).
    QUrl cameraSettings;
};

// The system's camera privacy page of this platform, or an empty address.
[[nodiscard]] QUrl platformCameraSettingsPage();

// The photo, or none (busy camera, refused permission, cancelled, page gone, app locked meanwhile).
QCoro::Task<std::optional<PickedMediaFile>> pickPrivateCamera(QWidget* context, AppState& state,
                                                              std::shared_ptr<ImagePicker> picker, PrivateCameraPorts ports);

} // namespace kavo

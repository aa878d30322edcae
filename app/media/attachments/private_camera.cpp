/*
 * Takes one photo through a chain of steps, each of which can end it with no result: the video
 * call check, the permission request, a second look at the page and the app lock, then the
 * capture. The permission request and the capture each run under their own media access guard. A
 * refusal leads to a dialog instead of the capture, and the caller gets no photo even if the user
 * goes on to the settings.
 */
#include "media/attachments/private_camera.h"

#include "base/async.h"
#include "base/errors.h"
#include "media/external_media_access.h"
#include "platform/notifications_channel.h"
#include "platform/url_launcher.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_overlay_host.h"

#include <QPointer>

namespace kavo {
namespace {

// The page pointer is tested first because it may have become null during a wait. With the app
// lock switched off the unlocked flag is not consulted; with it on, the app must be both unlocked
// and in the foreground.
bool stillUsable(const QPointer<QWidget>& context, const AppState& state)
{
    return context && !state.disposed() && state.lock().foreground && (!state.lock().appLockEnabled || state.lock().unlocked);
}

// The current snack bar makes room for the new one.
void hideSnackBars(QWidget* context)
{
    VeradOverlayHost* host = VeradOverlayHost::of(context);
    if (!host) return;
    const QList<VeradOverlay*> overlays = host->findChildren<VeradOverlay*>(QStringLiteral("verad-snack-bar"));
    for (VeradOverlay* overlay : overlays) overlay->dismiss(QVariant(false));
}

} // namespace

// The choice is made at compile time. The empty address is what makes pickPrivateCamera show its
// notice with a single button.
QUrl platformCameraSettingsPage()
{
#ifdef Q_OS_WIN
    return QUrl(QStringLiteral("ms-settings:privacy-webcam"));
#else
    return QUrl();
#endif
}

QCoro::Task<std::optional<PickedMediaFile>> pickPrivateCamera(QWidget* context, AppState& state,
                                                              std::shared_ptr<ImagePicker> picker, PrivateCameraPorts ports)
{
    // A coroutine keeps its by-value parameters but not what the context pointer and the state
    // reference point to, so both are watched weakly across the waits.
    const QPointer<QWidget> page(context);
    const QPointer<AppState> alive(&state);
    // An unset check counts as no call. The notice is not awaited, so the caller gets its empty
    // result without waiting for the snack bar to go.
    if (ports.videoCallActive && ports.videoCallActive()) {
        hideSnackBars(context);
        fireAndForget(showVeradSnackBar(context, ports.cameraBusyText, QString(), state.clock()), "the busy camera notice");
        co_return std::nullopt;
    }
    const std::shared_ptr<NotificationsChannel> channel = ports.channel ? ports.channel : missingNotificationsChannel();
    std::function<QCoro::Task<bool>()> ask = [channel]() -> QCoro::Task<bool> {
        try {
            auto asking = channel->invoke(QStringLiteral("requestCameraPermission"), QVariant());
            const QVariant reply = co_await std::move(asking);
            // Only a real boolean true grants access: an empty reply, the number 1 or the text
            // "true" counts as refused, although toBool alone would accept the last two.
            co_return reply.typeId() == QMetaType::Bool && reply.toBool();
        } catch (const MissingPluginError&) {
            co_return true;
        }
    };
    auto asking = media::withExternalMediaAccess<bool>(state, std::move(ask));
    const bool granted = co_await std::move(asking);
    // The user may have left the page or locked the app while the system asked. The state pointer
    // has to be tested before stillUsable, which reads through the reference.
    if (!alive || !stillUsable(page, state)) co_return std::nullopt;
    if (granted) {
        QWidget* window = page->window();
        std::function<QCoro::Task<std::optional<PickedMediaFile>>()> capture = [picker, window] {
            return picker->capturePhoto(window);
        };
        auto capturing = media::withExternalMediaAccess<std::optional<PickedMediaFile>>(state, std::move(capture));
        co_return co_await std::move(capturing);
    }
    const LocalText t = state.t();
    const QString cancel = t.call(QStringLiteral("cancel"));
    // The cancel text is passed in the confirm button's place and the other label is left empty.
    // The answer is ignored, as there is nothing to choose.
    if (ports.cameraSettings.isEmpty()) {
        // No settings page to offer: a plain notice with its one button.
        auto notice = showVeradConfirmDialog(context, t.call(QStringLiteral("takePhoto")),
                                             t.call(QStringLiteral("errorCameraPermission")), QString(), cancel,
                                             VeradConfirmOptions{false, nullptr, QStringLiteral("camera-permission"), {}});
        co_await std::move(notice);
        co_return std::nullopt;
    }
    auto asked = showVeradConfirmDialog(context, t.call(QStringLiteral("takePhoto")),
                                        t.call(QStringLiteral("errorCameraPermission")), cancel,
                                        t.call(QStringLiteral("settings")),
                                        VeradConfirmOptions{false, nullptr, QStringLiteral("camera-permission"), {}});
    const bool settings = co_await std::move(asked);
    if (settings) state.devices().urlLauncher->openUrl(ports.cameraSettings);
    co_return std::nullopt;
}

} // namespace kavo

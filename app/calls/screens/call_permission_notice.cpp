// The call permission notice.
#include "calls/screens/call_permission_notice.h"

#include "platform/url_launcher.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/verad_dialogs.h"

#include <QPointer>
#include <QWidget>

namespace kavo {

QCoro::Task<void> showCallPermissionNotice(QWidget* context, AppState& state)
{
    if (!context) co_return;
    const LocalText texts = state.t();
#ifdef Q_OS_WIN
    const QString action = texts.call(QStringLiteral("settings"));
#else
    // Linux has no settings page for a program's microphone and camera.
    const QString action;
#endif
    try {
        auto showing = showVeradSnackBar(context, texts.call(QStringLiteral("callPermissionDenied")), action, state.clock(),
                                         std::chrono::duration_cast<std::chrono::milliseconds>(callPermissionNoticeDuration));
        const bool pressed = co_await std::move(showing);
        if (pressed && !action.isEmpty()) (void)state.devices().urlLauncher->openUrl(QUrl(QStringLiteral("ms-settings:privacy-microphone")));
    } catch (const std::exception&) {
        // A context without a place for message bars shows nothing.
    }
}

} // namespace kavo

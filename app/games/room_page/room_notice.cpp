/*
 * Shows a text as a snack bar after dismissing those still open in the same overlay host, which it
 * finds by their object name.
 */
#include "games/room_page/room_notice.h"

#include "session/app_state.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_overlay_host.h"

namespace kavo {

void showRoomNotice(QWidget* context, const AppState& state, const QString& text)
{
    if (context == nullptr || context->window() == nullptr)
        return;
    if (VeradOverlayHost* host = VeradOverlayHost::find(context)) {
        for (VeradOverlay* shown : host->findChildren<VeradOverlay*>(QStringLiteral("verad-snack-bar")))
            shown->dismiss();
    }
    showVeradSnackBar(context, text, QString(), state.clock());
}

} // namespace kavo

// A lock that came while the question stood turns a yes into a no.
#include "conversation/chat_confirm_action.h"

#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/verad_dialogs.h"

#include <QPointer>

namespace kavo {

QCoro::Task<bool> confirmGroupAction(QWidget* context, AppState& state, QString question)
{
    const LocalText t = state.t();
    VeradConfirmOptions options;
    options.destructive = true;
    options.key = QStringLiteral("chat-confirm-dialog");
    QCoro::Task<bool> asking = showVeradConfirmDialog(context, std::move(question), QString(),
                                                      t.call(QStringLiteral("cancel")), t.call(QStringLiteral("confirm")),
                                                      options);
    // The state may have gone with the window while the dialog stood.
    const QPointer<AppState> live(&state);
    const bool confirmed = co_await std::move(asking);
    co_return confirmed && live && !live->disposed() && !live->locked();
}

} // namespace kavo

// A conversation page's passing notice.
#include "conversation/conversation_snack.h"

#include "base/async.h"
#include "verad/verad_dialogs.h"

#include <QPointer>
#include <QWidget>

namespace kavo {

void showConversationSnack(QWidget* page, QString text, Clock& clock)
{
    // The lambda captures nothing and takes its values as parameters: those are kept in the
    // coroutine frame, while captures would die with the temporary closure. The clock is a
    // reference and must outlive the snack bar.
    fireAndForget([](QPointer<QWidget> page, QString text, Clock& clock) -> QCoro::Task<void> {
        if (!page) co_return;
        QCoro::Task<bool> showing = showVeradSnackBar(page, std::move(text), QString(), clock);
        (void)co_await std::move(showing);
    }(QPointer<QWidget>(page), std::move(text), clock),
                  "the conversation's snack bar");
}

} // namespace kavo

// The reload of a conversation page's window: one run at a time, a pending one once more after it.
#include "conversation/conversation_reloader.h"

#include <QtGlobal>

#include <exception>

namespace kavo {

ConversationReloader::ConversationReloader(ConversationReloaderPage page) : page_(std::move(page)) {}

ConversationReloader::~ConversationReloader()
{
    life_.end();
}

QCoro::Task<void> ConversationReloader::load()
{
    const LifeGuard::Watch alive = life_.watch();
    bool first = true;
    while (first || takePending()) {
        first = false;
        if (!page_.mayLoad()) co_return;
        if (loading_ || page_.moving()) {
            pending_ = true;
            co_return;
        }
        if (page_.settled && page_.settled()) {
            if (page_.ended) page_.ended();
            co_return;
        }
        loading_ = true;
        if (page_.loadingChanged) page_.loadingChanged(true);
        try {
            QCoro::Task<void> running = page_.run();
            co_await std::move(running);
        } catch (const std::exception& failure) {
            // Dropped: the loading state clears and only a pending reload runs.
            qWarning("Kavos: a conversation reload failed: %s", failure.what());
        }
        if (!alive.alive()) co_return;
        loading_ = false;
        if (page_.loadingChanged) page_.loadingChanged(false);
        if (page_.ended) page_.ended();
    }
}

} // namespace kavo

// The history window load: purge, load, and nothing for an account that went meanwhile.
#include "messaging/history_window.h"

#include "messaging/chat_account_scope.h"
#include "model/chat_message.h"
#include "store/local_store.h"

namespace kavo {
namespace {

// Loads a conversation's messages in two awaited steps, the purge of expired messages and then the
// store query, and checks after each that the account is still the same. Callers get a valid
// pointer to an empty list, not a null one, when it is not.
store::MessageWindow emptyWindow()
{
    return std::make_shared<const store::MessageList>();
}

} // namespace

HistoryWindow::HistoryWindow(AppState& state, store::LocalStore& store, PurgeExpired purgeExpired)
    : state_(state), store_(store), purgeExpired_(std::move(purgeExpired))
{
}

QCoro::Task<store::MessageWindow> HistoryWindow::loadMessages(Contact contact, store::ChatHistoryQuery query,
                                                              store::MessageWindow knownMessages)
{
    const ChatAccountScope scope(state_, store_);
    if (!scope.owned()) co_return emptyWindow();
    if (purgeExpired_) {
        co_await purgeExpired_();
        if (!scope.owned()) co_return emptyWindow();
    }
    store::MessageWindow window = co_await store_.messages().loadMessages(contact.id, std::move(query), std::move(knownMessages));
    // The result belongs to the account that asked, so it is dropped if that changed during the
    // query.
    if (!scope.owned()) co_return emptyWindow();
    co_return window;
}

} // namespace kavo

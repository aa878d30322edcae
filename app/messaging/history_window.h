// Loading a window of a conversation's history for the signed-in account, after expired read-once
// messages are gone.
#pragma once

#include "model/contact.h"
#include "store/history_query.h"
#include "store/message_window.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace kavo {

class AppState;
namespace store {
class LocalStore;
}

class HistoryWindow final {
public:
    // Deletes the read-once messages whose time is up (may be empty).
    using PurgeExpired = std::function<QCoro::Task<void>()>;

    HistoryWindow(AppState& state, store::LocalStore& store, PurgeExpired purgeExpired);

    // The window's messages (`knownMessages` itself when nothing changed), or an empty window when the
    // account changed meanwhile.
    QCoro::Task<store::MessageWindow> loadMessages(Contact contact, store::ChatHistoryQuery query,
                                                   store::MessageWindow knownMessages = {});

private:
    AppState& state_;
    store::LocalStore& store_;
    PurgeExpired purgeExpired_;
};

} // namespace kavo

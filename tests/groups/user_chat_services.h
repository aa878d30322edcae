// The conversation services a group page of one of the TestUsers reads the user's store and outbox through.
#pragma once

#include "conversation/chat_screen_services.h"
#include "conversation/forward_messages_page.h"
#include "store/local_store.h"
#include "tests/support/test_users.h"

#include <memory>
#include <utility>

namespace kavo::test {

// The closures and the outbox pointer refer to objects that `user` owns, so these services must
// not be called after that user is gone. Each call returns a fresh object, so a test can replace
// one member for one user only.
inline std::shared_ptr<ChatScreenServices> userChatServices(TestUser& user)
{
    auto services = std::make_shared<ChatScreenServices>();
    store::LocalStore* store = user.store.get();
    services->searchHistory = [store](QString conversation, store::ChatHistoryQuery query, store::MessageWindow known) {
        return store->messages().loadMessages(std::move(conversation), std::move(query), std::move(known));
    };
    services->historyVersion = [store] { return store->historyVersion().current(); };
    services->deleteLocalMessages = [store](QStringList ids) { return store->deletions().deleteMessages(std::move(ids)); };
    services->outbox = user.messaging.outbox.get();
    // Default-built: nothing of the user's is wired into it.
    services->forward = std::make_shared<ForwardServices>();
    return services;
}

} // namespace kavo::test

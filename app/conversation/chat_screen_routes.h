// The one-to-one conversation page, the chats header and the conversation list in the home's view registry.
#pragma once

#include <memory>

namespace kavo {
struct ChatScreenServices;
struct HomeViews;
}

namespace kavo::conversation {

// The chats tab gets the header and the list; the home's direct conversations become conversation pages over these services while they live; a group,
// or a conversation opened after the services went, keeps the home's own form.
void registerRoutes(HomeViews& views, std::weak_ptr<const ChatScreenServices> services);

} // namespace kavo::conversation

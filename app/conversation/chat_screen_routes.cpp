// The conversation page, the chats header and the conversation list in the home's registry.
#include "conversation/chat_screen_routes.h"

#include "conversation/conversation_page.h"
#include "conversation/direct_conversation.h"
#include "conversation/verad_chat_list.h"
#include "conversation/verad_chats_header.h"
#include "home/home_views.h"

namespace kavo::conversation {

void registerRoutes(HomeViews& views, std::weak_ptr<const ChatScreenServices> services)
{
    views.chatsHeader = [](const ScreenContext& context, HomeSearch& search) -> QWidget* {
        return new VeradChatsHeader(context, search);
    };
    views.conversationList = [](const ScreenContext& context, HomeSearch& search) -> QWidget* {
        return new VeradConversationList(context, search);
    };
    // The lambda keeps only a weak pointer, so the registry does not extend the life of the
    // services. They are locked anew for each conversation opened, and the local shared pointer
    // holds them while the page is built.
    views.conversation = [services](const ScreenContext& context, const HomeConversationTarget& target) -> QWidget* {
        const std::shared_ptr<const ChatScreenServices> live = services.lock();
        if (const auto* contact = std::get_if<Contact>(&target.item); contact && live)
            return DirectConversation::page(context, live, *contact);
        // The fallback comes from a fresh HomeViews, not from views, whose conversation entry is
        // this very lambda: calling that one would recurse without end.
        return HomeViews().completed().conversation(context, target);
    };
}

} // namespace kavo::conversation

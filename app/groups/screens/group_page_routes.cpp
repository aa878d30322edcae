// The group page in the home's registry, in front of the conversation view registered before it.
#include "groups/screens/group_page_routes.h"

#include "conversation/conversation_page.h"
#include "groups/groups.h"
#include "groups/screens/group_conversation.h"
#include "home/home_views.h"

namespace kavo::groups {
namespace {

// The group as the state lists it, else as the home knew it.
ChatGroup groupOf(const GroupState* groups, const HomeGroup& known)
{
    if (groups)
        if (const ChatGroup* listed = groups->slice().find(known.id)) return *listed;
    ChatGroup group;
    group.id = known.id;
    group.title = known.title;
    group.status = known.status;
    if (known.members.is_array())
        for (const Json& member : known.members) group.members.push_back(immutableJsonValue(member));
    return group;
}

} // namespace

void registerGroupPages(HomeViews& views, std::weak_ptr<const ChatScreenServices> chat, std::weak_ptr<GroupState> groups)
{
    auto before = views.conversation;
    views.conversation = [chat, groups, before](const ScreenContext& context,
                                                const HomeConversationTarget& target) -> QWidget* {
        const std::shared_ptr<const ChatScreenServices> live = chat.lock();
        if (const auto* group = std::get_if<HomeGroup>(&target.item); group && live) {
            const std::shared_ptr<GroupState> state = groups.lock();
            return GroupConversation::page(context, GroupPageServices{live, groups}, groupOf(state.get(), *group), target.videoAction);
        }
        if (before) return before(context, target);
        return HomeViews().completed().conversation(context, target);
    };
}

} // namespace kavo::groups

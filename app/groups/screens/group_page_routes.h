// The group conversation page in the home's view registry: a group the home opens (in its pane or pushed
// as "kavos-conversation:group:" and the id) becomes a conversation page over these services while they live;
// any other conversation keeps the view registered before.
#pragma once

#include <memory>

namespace kavo {
class GroupState;
struct HomeViews;
struct ChatScreenServices;
}

namespace kavo::groups {

void registerGroupPages(HomeViews& views, std::weak_ptr<const ChatScreenServices> chat, std::weak_ptr<GroupState> groups);

} // namespace kavo::groups

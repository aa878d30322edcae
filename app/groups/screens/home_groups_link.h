// The home's groups port filled from the group state: the home lists the groups and their members,
// refreshes them and shows the chats badge through it without including the groups.
#pragma once

#include <memory>

namespace kavo {

class GroupState;
class HomeGroupsPort;

// The port over `groups`; once the state is gone it lists nothing, counts nothing and refreshes nothing.
[[nodiscard]] std::shared_ptr<HomeGroupsPort> homeGroupsPort(std::weak_ptr<GroupState> groups);

} // namespace kavo

// The forward page's groups filled from the group state: the active groups it offers as targets and the
// sends of a copy to one of them, without the page including the groups.
#pragma once

#include <memory>

namespace kavo {

class GroupState;
struct ForwardServices;

// Once the state is gone no group is offered and a send to a group fails as inactive.
void linkForwardGroups(ForwardServices& forward, std::weak_ptr<GroupState> groups);

} // namespace kavo

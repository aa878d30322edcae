// The group page's neighbours of each state, kept in the state's tables.
#include "groups/screens/group_page_neighbours.h"

#include "session/app_state.h"

namespace kavo {
namespace {

GroupPageNeighbours& registered(AppState& state)
{
    std::shared_ptr<GroupPageNeighbours>& held = state.tables().groupPage;
    if (!held) held = std::make_shared<GroupPageNeighbours>();
    return *held;
}

} // namespace

const GroupPageNeighbours& groupPageNeighbours(AppState& state)
{
    return registered(state);
}

void registerGroupPageNeighbours(AppState& state, GroupPageNeighbours neighbours)
{
    registered(state) = std::move(neighbours);
}

void amendGroupPageNeighbours(AppState& state, const std::function<void(GroupPageNeighbours&)>& amend)
{
    amend(registered(state));
}

} // namespace kavo

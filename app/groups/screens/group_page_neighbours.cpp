// The one registry of the group page's neighbours.
#include "groups/screens/group_page_neighbours.h"

namespace kavo {
namespace {

GroupPageNeighbours& registered()
{
    static GroupPageNeighbours neighbours;
    return neighbours;
}

} // namespace

const GroupPageNeighbours& groupPageNeighbours()
{
    return registered();
}

void registerGroupPageNeighbours(GroupPageNeighbours neighbours)
{
    registered() = std::move(neighbours);
}

void amendGroupPageNeighbours(const std::function<void(GroupPageNeighbours&)>& amend)
{
    amend(registered());
}

} // namespace kavo

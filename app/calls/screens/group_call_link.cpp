// The group conversation page's header control for group video.
#include "calls/screens/group_call_link.h"

#include "calls/screens/group_call_pages.h"
#include "groups/screens/group_page_neighbours.h"

namespace kavo {

void linkGroupCallAction(AppState& state)
{
    amendGroupPageNeighbours(state, [](GroupPageNeighbours& neighbours) {
        neighbours.groupCallAction = [](AppState& state, const QString& groupId, QWidget* parent) -> QWidget* {
            return makeGroupCallAction(state, groupId, parent);
        };
    });
}

} // namespace kavo

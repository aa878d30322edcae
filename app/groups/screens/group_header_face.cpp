/*
 * Decides what the conversation header shows for a group and when its video control may appear.
 * One predicate over the app lock, the membership, the page and the neighbours' hook feeds both
 * the text list of looks() and the options built in fill(), so the two follow the same conditions.
 * made() then works on the finished header and finds the details button by the object name fill()
 * gave it.
 */
#include "groups/screens/group_header_face.h"

#include "conversation/verad_conversation_header.h"
#include "groups/screens/group_page_neighbours.h"
#include "groups/screens/group_thread.h"
#include "session/app_state.h"
#include "settings/verad_settings_texts.h"
#include "verad/verad_buttons.h"

namespace kavo {

GroupHeaderFace::GroupHeaderFace(AppState& state, GroupThread& thread, bool callAction, std::function<bool()> active,
                                 std::function<void()> details)
    : state_(state), thread_(thread), callAction_(callAction), active_(std::move(active)), details_(std::move(details))
{
}

bool GroupHeaderFace::offersCall() const
{
    return callAction_ && groupPageNeighbours(state_).groupCallAction && !thread_.group().membershipLocked() && active_()
           && thread_.joined() && !state_.locked() && state_.lock().foreground;
}

QStringList GroupHeaderFace::looks() const
{
    return {QString::number(!state_.locked()), QString::number(offersCall())};
}

void GroupHeaderFace::fill(VeradConversationHeaderOptions& options)
{
    options.leading = new VeradConversationAvatar(std::nullopt);
    options.actions.push_back({VeradGlyph::more, v67Text(state_, QStringLiteral("members")), details_,
                               QStringLiteral("group-chat-details")});
    // offersCall() has tested the hook, so it can be called here unchecked; it may still return
    // null.
    if (offersCall())
        if (QWidget* control = groupPageNeighbours(state_).groupCallAction(state_, thread_.group().id, nullptr))
            options.trailing.push_back(control);
}

void GroupHeaderFace::made(VeradConversationHeader& header)
{
    for (VeradRoundButton* button : header.actionButtons())
        if (button->objectName() == QLatin1String("group-chat-details")) button->setEnabled(!state_.locked());
}

} // namespace kavo

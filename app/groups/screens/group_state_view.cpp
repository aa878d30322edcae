// The fingerprint of the state a group page shows.
#include "groups/screens/group_state_view.h"

#include "base/json.h"
#include "groups/screens/group_thread.h"
#include "net/linked_device_claims.h"
#include "session/app_state.h"

namespace kavo {
namespace {

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// Two views are compared entry by entry, so an absent user or token still pushes an empty string
// and keeps the later entries in their places. The contacts are the one part of varying length.
std::vector<QString> groupStateView(const AppState& state, const GroupThread& thread, bool owns, bool unavailable)
{
    std::vector<QString> view;
    view.push_back(flag(owns));
    view.push_back(state.session().user ? state.session().user->id : QString());
    view.push_back(state.session().token.value_or(QString()));
    view.push_back(flag(!state.locked()));
    view.push_back(flag(state.lock().foreground));
    view.push_back(flag(state.lock().appLockEnabled));
    view.push_back(flag(unavailable));
    view.push_back(dumpJson(thread.group().toJson()));
    view.push_back(QString::number(int(state.config().language())));
    view.push_back(flag(state.appearance().accountNamesVisible));
    // Whether the token yields claims is all that is noted here; the token itself is an entry
    // above.
    view.push_back(flag(LinkedDeviceClaims::of(state.session().token).has_value()));
    // The separator keeps the halves apart: ab with c and a with bc would otherwise join to the
    // same text.
    for (const Contact& contact : state.contacts().contacts) view.push_back(contact.id + u'\x1f' + contact.username);
    view.push_back(state.appearance().chatFontFamily + u'\x1f' + QString::number(state.appearance().chatFontScale));
    // The general theme and this conversation's own are both kept, so a change of either shows.
    view.push_back(state.appearance().bubbleTheme + u'\x1f' + state.appearance().conversationBubbleThemes.value(thread.conversationId()));
    return view;
}

} // namespace kavo

// The fingerprint of the state a group page shows: the account, its lock and linked device, the group as
// listed, the language, the contacts' names, the chat font and the bubble theme. A state change rebuilds the
// page only when it differs.
#pragma once

#include <QString>

#include <vector>

namespace kavo {

class AppState;
class GroupThread;

// owns, unavailable: the page's own answers of the moment.
[[nodiscard]] std::vector<QString> groupStateView(const AppState& state, const GroupThread& thread, bool owns, bool unavailable);

} // namespace kavo

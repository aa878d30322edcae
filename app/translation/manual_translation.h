// The manual translation requests on the state: a view of a message shows its translation only once the
// user asked for it, and every view of that message follows the same request.
#pragma once

#include <QString>

namespace kavo {

class AppState;

// Records a request for the message (or circle source) and notifies; ignored while the state is disposed,
// in the background or locked, and for a blank text or one beyond the service's limit. A request again
// for the same message replaces the earlier one with a newer sequence number; the oldest beyond 128 go.
void requestMessageTranslation(AppState& state, const QString& messageId, const QString& text);

} // namespace kavo

// The circle's screens joined to the home and to the viewers: a circle video plays through the session's
// client from a private copy (muted during a call), a document opens in the reader.
#pragma once

class QObject;

namespace kavo {

class AppState;
class SessionClient;

void linkCircleScreens(AppState& state, SessionClient& session, QObject* owner);

} // namespace kavo

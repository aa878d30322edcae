// The home's social port filled from the social controller: a primary session's home makes one controller
// with the session's clients and disposes of it with itself.
#pragma once

#include <functional>
#include <memory>

class QObject;

namespace kavo {

class AppState;
class HomeSocialController;
class SessionClient;

// The maker for the home's port, now bound to `state` as well. It serves the state of every root that bound
// one in this process (a test may run several side by side), each with that root's session client, and
// makes nothing for a state whose `owner` (what owns the session client) is gone; a controller made
// earlier then fails its requests.
[[nodiscard]] std::function<std::unique_ptr<HomeSocialController>(AppState&)> homeSocialMaker(
    AppState& state, SessionClient& session, QObject* owner);

} // namespace kavo

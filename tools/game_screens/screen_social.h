// The social hub of a screen's signed-in state, talking to an in-process fake server.
#pragma once

#include <QString>

#include <memory>

class QNetworkAccessManager;

namespace kavo {
class SocialController;
}

namespace kavo::tools {

struct GameScreenFixture;

// Requests go to origin through http on the fixture's clock; both must outlive the hub.
[[nodiscard]] std::unique_ptr<SocialController> screenSocial(GameScreenFixture& fixture, const QString& origin,
                                                             QNetworkAccessManager& http);

} // namespace kavo::tools

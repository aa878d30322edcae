// The screens' social hub over the fixture's state.
#include "screen_social.h"

#include "game_screens.h"
#include "net/api_client.h"
#include "session/app_state.h"
#include "social/social_controller.h"

namespace kavo::tools {

std::unique_ptr<SocialController> screenSocial(GameScreenFixture& fixture, const QString& origin, QNetworkAccessManager& http)
{
    // The closure handed to the hub can run after this function has returned, so it copies plain
    // pointers to the fixture's state and clock and to the manager, and its own copy of origin.
    // The language is read from the state at each call, so a client made later gets the language
    // set by then.
    AppState* state = &fixture.state;
    Clock* clock = &fixture.clock;
    QNetworkAccessManager* transport = &http;
    SocialPorts ports;
    ports.sessionApi = [transport, state, clock, origin](std::optional<QString> token) {
        ApiClient::Options options;
        options.config = AppConfig(origin, state->config().language());
        options.tokenSource = [token] { return token; };
        options.httpClient = transport;
        options.clock = clock;
        return ApiClient(std::move(options));
    };
    return std::make_unique<SocialController>(fixture.state, std::move(ports));
}

} // namespace kavo::tools

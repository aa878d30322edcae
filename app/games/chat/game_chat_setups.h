// What a launch asks of the jigsaw and tacit quiz screens: the jigsaw's mode sheet and setup page and the
// tacit quiz's setup sheet with its texts. Those games register them; a member left empty is answered
// here with the least the launch needs (the mode as a sheet of two choices) or ends the flow.
#pragma once

#include "base/json.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace kavo {

class AppState;

// What the jigsaw setup page chose.
struct GameChatJigsawSetup {
    QString mode; // "coop" or "race"
    int players = 2;
    // The room's options as the jigsaw writes them ({"mode", "players", "pieces", "rotate", "source"}; no
    // "source" for a photo, which the launch uploads); the launch adds the conversation and its seats.
    Json options = Json::object();
    // A photo picked from the device: its bytes and [width, height].
    std::optional<std::pair<QByteArray, std::pair<double, double>>> photo;
};

struct GameChatSetups {
    // "coop", "race", or none when closed.
    std::function<QCoro::Task<std::optional<QString>>(QWidget* context)> jigsawMode;
    std::function<QCoro::Task<std::optional<GameChatJigsawSetup>>(QWidget* context, QString mode, bool allowPhoto)> jigsawSetup;
    // The room options ("mode" at least), or none when closed.
    std::function<QCoro::Task<std::optional<Json>>(QWidget* context, Json chat, std::optional<int> groupSize)> tacitSetup;
    // The tacit quiz's text of a key in a language code.
    std::function<QString(const QString& language, const QString& key)> tacitText;
};

// The setups the games registered for the state's installation; all empty without the games module.
[[nodiscard]] GameChatSetups gameChatSetupsOf(const AppState& state);

} // namespace kavo

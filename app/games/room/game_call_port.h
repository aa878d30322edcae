// What the room's video button needs of the calls beyond the call state: the peer of the active call, the
// flag that shows a call as the small window over the game, and starting a call with a contact. Until the
// calls answer it, the program's side reports no call and refuses to start one with a clear error.
#pragma once

#include "games/room/game_call_state.h"
#include "model/contact.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace kavo {

class GameCallPort : public QObject, public GameCallState {
    Q_OBJECT
public:
    // The other side of the active call, or none.
    [[nodiscard]] virtual std::optional<QString> peerId() const = 0;
    [[nodiscard]] virtual bool callMinimised() const = 0;
    virtual void setCallMinimised(bool minimised) = 0;
    // Rings the contact; fails with SafetyKeyChangedException when the contact's key changed unconfirmed.
    virtual QCoro::Task<void> startCall(Contact contact, bool video) = 0;

signals:
    // The call state changed.
    void changed();
};

class AppState;

// The installation's port (the games module's), else a new side that reports no call.
[[nodiscard]] std::shared_ptr<GameCallPort> gameCallPortOf(const AppState& state);

} // namespace kavo

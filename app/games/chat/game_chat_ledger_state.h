// The ledger's state of one app state: the loaded rooms, the user they belong to and the operation queue.
#pragma once

#include "base/async.h"
#include "base/json.h"

#include <QString>

namespace kavo {

struct GameChatLedgerState {
    // Room id → entry object, in the order the rooms were first recorded.
    Json rooms = Json::object();
    QString owner;
    bool loaded = false;
    SerialChain queue;
};

} // namespace kavo

// The conversation's voice and video buttons: on a linked computer only the notice that calls are for the
// phone; a floating call expands; otherwise the call is placed and the call screen opens, with the
// permission notice, the key-change review or the failure's text when placing fails.
#pragma once

#include "model/contact.h"
#include "session/safety_key_changed.h"

#include <QCoro/QCoroTask>

#include <functional>

class QWidget;

namespace kavo {

class AppState;

// review: the conversation's key-change review (true when the new key is trusted).
using CallKeyReview = std::function<QCoro::Task<bool>(QWidget* context, SafetyKeyChangedException change)>;
[[nodiscard]] std::function<void(QWidget* context, const Contact& contact, bool video)> chatStartCall(AppState& state,
                                                                                                  CallKeyReview review);

} // namespace kavo

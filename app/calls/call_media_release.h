// The release steps of a call's native media: each bounded to one second, none fails, so that a stuck
// device or connection never holds up the end of a call.
#pragma once

#include "platform/call_media_stack.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

namespace kavo {

class Clock;

inline constexpr std::chrono::seconds callReleaseBound{1};

QCoro::Task<void> callReleaseStep(Clock& clock, QCoro::Task<void> action);
// Stops every track, then disposes of the stream.
QCoro::Task<void> releaseCallStream(Clock& clock, std::shared_ptr<CallMediaStream> stream);
// Drops the connection's handlers, closes it, then disposes of it.
QCoro::Task<void> releaseCallConnection(Clock& clock, std::shared_ptr<CallPeerConnection> connection);

} // namespace kavo

// The system incoming-call bridge of a system without one.
#include "calls/system_incoming_calls.h"

namespace kavo {

QCoro::Task<std::optional<QString>> SystemIncomingCalls::token()
{
    co_return std::nullopt;
}

QCoro::Task<void> SystemIncomingCalls::clear()
{
    ++requestGeneration_;
    pendingCallId_.reset();
    answeredBySystem_ = false;
    answerRequested_ = false;
    // The transport of this system answers the clear request at once: nothing is left to wait for.
    co_return;
}

void SystemIncomingCalls::dispose()
{
    if (disposed_) return;
    disposed_ = true;
    ++requestGeneration_;
    enabled_ = false;
}

} // namespace kavo

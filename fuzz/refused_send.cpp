// The action sender of the room harnesses: it never suspends and answers that nothing was sent.
#include "fuzz/refused_send.h"

#include "base/json.h"

namespace kavo::fuzz {

QCoro::Task<bool> refusedSend(Json) { co_return false; }

} // namespace kavo::fuzz

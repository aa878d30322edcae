// The coroutine of the room harnesses, apart from their catch clauses.
#include "fuzz/refused_send.h"

#include "base/json.h"

namespace kavo::fuzz {

QCoro::Task<bool> refusedSend(Json) { co_return false; }

} // namespace kavo::fuzz

// A room action sender that refuses every action, for the harnesses of online room models. Defined in a file
// of its own: clang 14 lets exceptions escape the catch clauses of a file that also holds a coroutine.
#pragma once

#include "base/json_fwd.h"

#include <QCoro/QCoroTask>

namespace kavo::fuzz {

QCoro::Task<bool> refusedSend(Json action);

} // namespace kavo::fuzz

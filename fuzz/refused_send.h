// A room action sender that refuses every action, for the harnesses of online room models.
#pragma once

#include "base/json_fwd.h"

#include <QCoro/QCoroTask>

namespace kavo::fuzz {

QCoro::Task<bool> refusedSend(Json action);

} // namespace kavo::fuzz

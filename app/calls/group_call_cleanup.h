// The teardown of group video: every step runs, in order, even after an earlier one failed; the first
// failure (or the given one) is rethrown at the end.
#pragma once

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <vector>

namespace kavo {

using GroupCallCleanupStep = std::function<QCoro::Task<void>()>;

QCoro::Task<void> runGroupCallCleanup(std::vector<GroupCallCleanupStep> steps,
                                      std::exception_ptr initialError = nullptr);

} // namespace kavo

// Awaiting the next frame: a coroutine resumes right after the next paint of the context's window, or on
// a later turn of the event loop when the context is gone first (never left suspended).
#pragma once

#include <QCoro/QCoroTask>

#include <QPointer>
#include <QWidget>

namespace kavo {

// Completes true after the next frame of the context's window, false when the context went away first.
[[nodiscard]] QCoro::Task<bool> veradNextFrame(QPointer<QWidget> context);

} // namespace kavo

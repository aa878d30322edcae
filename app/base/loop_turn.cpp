/*
 * Parks a coroutine on a single-shot zero timer whose timeout resumes it.
 */
#include "base/loop_turn.h"

#include <QTimer>

namespace kavo {

LoopTurn::LoopTurn() : timer_(std::make_unique<QTimer>())
{
    timer_->setSingleShot(true);
    timer_->setInterval(0);
}

// Defined here because unique_ptr needs the complete QTimer to delete it.
LoopTurn::~LoopTurn() = default;
LoopTurn::LoopTurn(LoopTurn&&) noexcept = default;

void LoopTurn::await_suspend(std::coroutine_handle<> waiter)
{
    QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [waiter] { waiter.resume(); });
    timer_->start();
}

} // namespace kavo

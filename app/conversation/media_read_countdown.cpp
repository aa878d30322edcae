/*
 * Runs a message's read countdown through the media services and reports it as opened only if it
 * is still visible afterwards. Pictures run detached and report failures to a hook, while a
 * video's caller awaits the result and gets failures as exceptions. Both consult the life watch
 * after waiting, before touching members.
 */
#include "conversation/media_read_countdown.h"

#include "base/async.h"
#include "base/errors.h"
#include "conversation/media_message_bubble.h"

namespace kavo {

MediaReadCountdown::MediaReadCountdown(std::shared_ptr<const MediaBubbleServices> services, MediaCountdownHooks hooks)
    : services_(std::move(services)), hooks_(std::move(hooks))
{
}

MediaReadCountdown::~MediaReadCountdown() { life_.end(); }

void MediaReadCountdown::startPicture(ChatMessage message, Test visible, Test same)
{
    // Set before the coroutine, which runs at once up to its first wait: an early failure clears
    // the flag, and setting it afterwards would undo that.
    started_ = true;
    fireAndForget(runPicture(std::move(message), std::move(visible), std::move(same)), "media bubble countdown");
}

QCoro::Task<void> MediaReadCountdown::runPicture(ChatMessage message, Test visible, Test same)
{
    const LifeGuard::Watch watch = life_.watch();
    try {
        if (!services_ || !services_->startCountdown) throw StateError("Media is unavailable");
        auto starting = services_->startCountdown(message, visible, 0);
        co_await std::move(starting);
        if (!watch.alive()) co_return;
        if (!visible()) {
            // If the bubble has moved to another load, the flag now belongs to that one and stays.
            if (same()) started_ = false;
            co_return;
        }
        hooks_.opened();
    } catch (const std::exception& failure) {
        if (!watch.alive() || !same()) co_return;
        started_ = false;
        if (visible()) hooks_.failed(failure);
    }
}

QCoro::Task<void> MediaReadCountdown::countVideo(ChatMessage message, Test visible, int minimumVisibleSeconds)
{
    const LifeGuard::Watch watch = life_.watch();
    if (!visible() || !services_ || !services_->startCountdown) throw StateError("Video read is unavailable");
    auto starting = services_->startCountdown(message, visible, minimumVisibleSeconds);
    co_await std::move(starting);
    // Throws even when this object is gone, so the caller never takes an uncounted video for a
    // counted one.
    if (!watch.alive() || !visible()) throw StateError("Video read is unavailable");
    hooks_.opened();
}

} // namespace kavo

// The read countdown of a shown media message, started through the account's media services with the
// test of whether the message is still on screen: a picture's once per shown file, in the background; a
// video's when it really played, for at least the time it played. Once the countdown runs and the message
// is still shown, it counts as opened.
#pragma once

#include "base/life_guard.h"
#include "model/chat_message.h"

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>

namespace kavo {

struct MediaBubbleServices;

struct MediaCountdownHooks {
    // The message counts as opened.
    std::function<void()> opened;
    // A picture's countdown failed while the picture is still shown.
    std::function<void(const std::exception& failure)> failed;
};

class MediaReadCountdown final {
public:
    using Test = std::function<bool()>;

    MediaReadCountdown(std::shared_ptr<const MediaBubbleServices> services, MediaCountdownHooks hooks);
    ~MediaReadCountdown();
    MediaReadCountdown(const MediaReadCountdown&) = delete;
    MediaReadCountdown& operator=(const MediaReadCountdown&) = delete;

    // Whether a picture's countdown started for the file shown; another file starts another.
    [[nodiscard]] bool started() const { return started_; }
    void reset() { started_ = false; }
    // visible: the picture is still shown to the user; same: the bubble still shows that load of it.
    void startPicture(ChatMessage message, Test visible, Test same);
    // Fails with a StateError when the video's read cannot be counted.
    QCoro::Task<void> countVideo(ChatMessage message, Test visible, int minimumVisibleSeconds);

private:
    QCoro::Task<void> runPicture(ChatMessage message, Test visible, Test same);

    std::shared_ptr<const MediaBubbleServices> services_;
    MediaCountdownHooks hooks_;
    bool started_ = false;
    LifeGuard life_;
};

} // namespace kavo

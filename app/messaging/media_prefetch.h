// The background prefetch of received media: ready copies made one message at a time, oldest first,
// only while the app is unlocked, in front, not saving energy and not in a call.
#pragma once

#include "base/life_guard.h"
#include "model/chat_message.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>

namespace kavo {

class AppState;
class MediaAvailability;

class MediaPrefetch final {
public:
    static constexpr qsizetype queueLimit = 512;

    // callActive: true while a one-to-one call rings, connects or runs. Starts again when energy saving ends.
    MediaPrefetch(AppState& state, MediaAvailability& availability, std::function<bool()> callActive);
    MediaPrefetch(const MediaPrefetch&) = delete;
    MediaPrefetch& operator=(const MediaPrefetch&) = delete;

    // Queues a received media message (a queued one keeps its place); does not start the prefetch.
    void queueMediaPrefetch(const ChatMessage& message);
    // Starts the loop when allowed; nothing while it runs.
    void startMediaPrefetch();

    [[nodiscard]] bool running() const { return running_; }
    // The messages still waiting; the state's queue is the truth (the resource policy empties it).
    [[nodiscard]] qsizetype queued();
    // The ids of the conversation's messages still waiting.
    [[nodiscard]] QStringList queuedOf(const QString& conversationId);

private:
    QCoro::Task<void> run(std::uint64_t lockGeneration);
    [[nodiscard]] bool allowed() const;
    void prune();

    AppState& state_;
    MediaAvailability& availability_;
    std::function<bool()> callActive_;
    std::deque<ChatMessage> queue_;
    bool running_ = false;
    LifeGuard life_;
};

} // namespace kavo

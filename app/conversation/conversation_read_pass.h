// What a conversation page counts as read: whether the user attends the page (its place in view, the app in
// front), the rows that were inside the viewport meanwhile, and the read pass over the displayed window, which
// starts the read-once countdowns of rows the user saw and acknowledges the rest, and runs again only when
// something it depends on changed. It asks its page only for what the page owns.
#pragma once

#include "base/life_guard.h"
#include "conversation/conversation_capture.h"
#include "session/app_lifecycle.h"
#include "store/message_window.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace kavo {

class AppState;
class ChatTranscriptView;
class ConversationThread;
struct ChatScreenServices;

// What the read pass asks of the page it belongs to.
struct ConversationReadPassPage {
    // The page: a pass waits for its next frame.
    QWidget* widget = nullptr;
    std::function<bool()> canCompose;
    // The page's route is the current one and its pane is visible.
    std::function<bool()> inView;
    // The transcript once it stands, else none.
    std::function<ChatTranscriptView*()> transcript;
    std::function<const store::MessageList&()> visible;
    std::function<store::MessageWindow()> displayed;
    std::function<std::uint64_t()> windowGeneration;
    // Raised by the page whenever it changed the displayed window itself.
    std::function<std::uint64_t()> localChange;
    // The pass started countdowns: the page arms its read-once timer.
    std::function<void()> countdownsStarted;
};

class ConversationReadPass final {
public:
    ConversationReadPass(AppState& state, std::shared_ptr<const ChatScreenServices> services,
                         const ConversationThread& thread, ConversationReadPassPage page);
    ~ConversationReadPass();
    ConversationReadPass(const ConversationReadPass&) = delete;
    ConversationReadPass& operator=(const ConversationReadPass&) = delete;

    // Whether what the page shows may be acknowledged now, and whether it counts as seen (read-once
    // countdowns start only then).
    [[nodiscard]] bool canAcknowledgeVisibleMessages() const;
    [[nodiscard]] bool shouldStartReadDeleteCountdown() const;
    [[nodiscard]] ConversationCapture capture() const;

    // Attention: out of view once measured so; the user attends until the app was hidden, paused or detached.
    [[nodiscard]] bool outOfView() const { return shown_ == Shown::no; }
    [[nodiscard]] bool attended() const { return attended_; }
    [[nodiscard]] std::uint64_t attentionEpoch() const { return attentionEpoch_; }
    // Measures the page's place again: true when it came back into view (never at the first measure).
    bool measureShown();
    void lifecycleChanged(AppLifecycleState lifecycle);
    // The user is at the page again.
    void attend() { attended_ = true; }

    // Takes the rows that were inside the viewport, and those inside it now, as seen while the user attends;
    // true when that added any.
    bool collectSeenRows();
    // One read pass over the displayed window; `changed`: the window changed, so the pass runs after the next
    // frame and whatever the last pass saw.
    QCoro::Task<void> run(bool changed, bool firstLoad, std::function<bool()> isCurrent);
    [[nodiscard]] std::uint64_t passes() const { return passes_; }

private:
    struct Key {
        store::MessageWindow window;
        bool countdown = false;
        ConversationCapture capture;
        std::uint64_t localChange = 0;
        std::uint64_t historyVersion = 0;
        std::uint64_t hintsVersion = 0;
        int readOnceSeconds = 0;
        QSet<QString> seen;
        friend bool operator==(const Key&, const Key&) = default;
    };
    enum class Shown { unknown, no, yes };

    [[nodiscard]] Key key() const;

    AppState& state_;
    std::shared_ptr<const ChatScreenServices> services_;
    const ConversationThread& thread_;
    ConversationReadPassPage page_;
    Shown shown_ = Shown::unknown;
    std::uint64_t attentionEpoch_ = 0;
    bool attended_ = true;
    std::optional<Key> last_;
    QSet<QString> seenIds_;
    std::uint64_t passes_ = 0;
    LifeGuard life_;
};

} // namespace kavo

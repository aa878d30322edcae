// The moves of a one-to-one page's history window: an earlier or a newer page, the conversation's beginning,
// back to the newest end, and one message brought into view with its row highlighted for 2 seconds; and the
// messages the window refers to (reply targets, the reply bar's, the pin's), asked for in batches. The page
// owns the window; the moves replace it and ask the page to show it again.
#pragma once

#include "base/clock.h"
#include "base/life_guard.h"
#include "store/message_window.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QWidget;

namespace kavo {

class AppState;
class ChatTranscriptView;
class ConversationReadPass;
class ConversationThread;
class HistoryPager;
struct ChatScreenServices;

// What the moves ask of the page they belong to.
struct DirectHistoryMovesPage {
    // The page: a move waits for its next frame.
    QWidget* widget = nullptr;
    std::function<bool()> canCompose;
    // Whether the page's reload runs now.
    std::function<bool()> loading;
    // The page's window: the stored span it shows, the displayed messages, the referenced messages by id, and
    // whether a window was loaded.
    store::MessageWindow* window = nullptr;
    store::MessageWindow* displayed = nullptr;
    std::map<QString, store::MessageRecord>* references = nullptr;
    bool* loaded = nullptr;
    std::function<const store::MessageList&()> visible;
    std::function<std::optional<int>(const QString&)> rowIndexOf;
    // The transcript once it stands, else none.
    std::function<ChatTranscriptView*()> transcript;
    std::function<void()> releaseComposerFocus;
    // The ids the page refers to beyond its rows: the reply target and the pinned message.
    std::function<QStringList()> referenced;
    // Rebuilds the visible list from the window; shows it again.
    std::function<void()> replaceVisible;
    std::function<void()> refresh;
    std::function<void()> requestLoad;
    std::function<QCoro::Task<void>()> load;
    // A reload asked for while the move ran, taken once.
    std::function<bool()> takeReloadPending;
    std::function<void(bool)> earlierLoading;
    std::function<void()> readOnceTicker;
    std::function<void(const QString&)> notice;
};

class DirectHistoryMoves final {
public:
    // The row stays highlighted this long after a reveal.
    static constexpr std::chrono::seconds highlightDuration{2};

    DirectHistoryMoves(AppState& state, Clock& clock, std::shared_ptr<const ChatScreenServices> services,
                       ConversationThread& thread, HistoryPager& pager, ConversationReadPass& reads,
                       DirectHistoryMovesPage page);
    ~DirectHistoryMoves();
    DirectHistoryMoves(const DirectHistoryMoves&) = delete;
    DirectHistoryMoves& operator=(const DirectHistoryMoves&) = delete;

    QCoro::Task<void> loadEarlierHistory();
    QCoro::Task<void> loadNewerHistory();
    QCoro::Task<void> loadFirstHistory();
    QCoro::Task<void> loadLatestHistory();
    QCoro::Task<void> revealChatMessage(QString messageId);
    // The message whose row is highlighted after a reveal, by interface id.
    [[nodiscard]] const std::optional<QString>& highlighted() const { return highlighted_; }

    // The messages the window's rows and the page refer to that the window does not hold (recalled ones and
    // other conversations' left out); none once the test fails between batches.
    QCoro::Task<std::map<QString, store::MessageRecord>> loadHistoryReferences(store::MessageList messages,
                                                                                std::function<bool()> isCurrent);
    // Whether the reply targets, the reply bar's and the pin's messages were all asked for already.
    [[nodiscard]] bool referencesAsked(const store::MessageList& window) const;

private:
    // Holds while the page may acknowledge and nothing it captured changed but its attention.
    [[nodiscard]] std::function<bool()> windowIsCurrent();
    void highlight(const QString& uiId);

    AppState& state_;
    std::shared_ptr<const ChatScreenServices> services_;
    ConversationThread& thread_;
    HistoryPager& pager_;
    ConversationReadPass& reads_;
    DirectHistoryMovesPage page_;
    std::optional<QString> highlighted_;
    ClockTimer highlightTimer_;
    std::map<QString, store::MessageList> referenceBatches_;
    QSet<QString> referencesAsked_;
    LifeGuard life_;
};

} // namespace kavo

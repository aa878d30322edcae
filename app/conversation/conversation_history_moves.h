// The moves of a conversation page's history window: an earlier or a newer page, the conversation's beginning,
// back to the newest end, and one message brought into view with its row highlighted for 2 seconds; and, for a
// page that keeps them, the messages the window refers to (reply targets, the reply bar's, the pin's), asked
// for in batches. The page owns the window; the moves replace it and ask the page to show it again.
#pragma once

#include "base/clock.h"
#include "base/life_guard.h"
#include "store/message_window.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QWidget;

namespace kavo {

class AppState;
class ChatTranscriptView;
class ConversationThread;
class HistoryPager;
struct ChatScreenServices;

// How a move changed the page's window: paged or opened around a message, opened at the conversation's
// oldest messages, or emptied for the reload of the newest end.
enum class HistoryWindowChange { paged, oldest, cleared };

// What the moves ask of the page they belong to.
struct ConversationHistoryMovesPage {
    // The page: a move waits for its next frame.
    QWidget* widget = nullptr;
    // Whether the page may page its window now (earlier, newer, the beginning) and reveal a message; and
    // whether it may act at all: go back to the newest end, or show why an earlier page failed.
    std::function<bool()> mayPage;
    std::function<bool()> mayReveal;
    std::function<bool()> mayAct;
    // Captures what the page's work starts under; the test holds while nothing of it changed.
    std::function<std::function<bool()>()> capture;
    // Whether the page's reload runs now.
    std::function<bool()> loading;
    // The page's window: the stored span it shows; where the page keeps them apart, the displayed messages,
    // the referenced messages by id and whether a window was loaded (else none).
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
    // A move changed the window; shows it again.
    std::function<void(HistoryWindowChange)> changed;
    std::function<void()> refresh;
    std::function<void()> requestLoad;
    std::function<QCoro::Task<void>()> load;
    // Whether the reload runs once the beginning stands.
    std::function<bool()> reloadAfterFirst;
    // The earlier page's loading state changed (none: the refresh shows it).
    std::function<void(bool)> earlierLoading;
    // Before the beginning is read (none: nothing), and the read of the beginning once it stands, then its end
    // (with whether the page is still current).
    std::function<QCoro::Task<void>()> beforeFirst;
    std::function<QCoro::Task<void>(std::function<bool()>)> readFirst;
    std::function<void(bool)> firstRead;
    std::function<void(const QString&)> notice;

    // Where the pages' moves differ. A failed earlier, newer or reveal move is logged, not shown.
    bool quietFailures = false;
    // An earlier page is offered to the store so the next reload reads nothing.
    bool adoptEarlierPages = false;
    // A message the window holds is revealed even while a page loads.
    bool revealHeldWhilePaging = false;
    // A message the reads around it did not hold counts as no longer available.
    bool outsideUnavailable = true;
    // The former newest message is revealed after a newer page even when the page went stale meanwhile.
    bool revealAfterStaleNewer = true;
};

class ConversationHistoryMoves final {
public:
    // The row stays highlighted this long after a reveal.
    static constexpr std::chrono::seconds highlightDuration{2};

    ConversationHistoryMoves(AppState& state, Clock& clock, std::shared_ptr<const ChatScreenServices> services,
                             ConversationThread& thread, HistoryPager& pager, ConversationHistoryMovesPage page);
    ~ConversationHistoryMoves();
    ConversationHistoryMoves(const ConversationHistoryMoves&) = delete;
    ConversationHistoryMoves& operator=(const ConversationHistoryMoves&) = delete;

    QCoro::Task<void> loadEarlierHistory();
    QCoro::Task<void> loadNewerHistory();
    QCoro::Task<void> loadFirstHistory();
    QCoro::Task<void> loadLatestHistory();
    QCoro::Task<void> revealChatMessage(QString messageId);
    // The row highlighted after a reveal, by row id.
    [[nodiscard]] const std::optional<QString>& highlighted() const { return highlighted_; }
    // The highlighted row left the window.
    void dropHighlight(const QSet<QString>& rowIds);

    // The messages the window's rows and the page refer to that the window does not hold (recalled ones and
    // other conversations' left out); none once the test fails between batches.
    QCoro::Task<std::map<QString, store::MessageRecord>> loadHistoryReferences(store::MessageList messages,
                                                                                std::function<bool()> isCurrent);
    // Whether the reply targets, the reply bar's and the pin's messages were all asked for already.
    [[nodiscard]] bool referencesAsked(const store::MessageList& window) const;

private:
    // Holds while the move may go on and nothing the page captured changed.
    [[nodiscard]] std::function<bool()> currentWhile(const std::function<bool()>& may);
    void highlight(const QString& rowId);
    void failed(const char* move, const std::exception& failure, bool show);

    AppState& state_;
    std::shared_ptr<const ChatScreenServices> services_;
    ConversationThread& thread_;
    HistoryPager& pager_;
    ConversationHistoryMovesPage page_;
    std::optional<QString> highlighted_;
    ClockTimer highlightTimer_;
    std::map<QString, store::MessageList> referenceBatches_;
    QSet<QString> referencesAsked_;
    LifeGuard life_;
};

} // namespace kavo

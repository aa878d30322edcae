// The group conversation as its page shows it: a window of the group conversation's stored history kept
// current with the store, the outbox and the state, with every message carrying its sender; the header with
// the group's title and member count, the group's task strip, the rows with their senders' names and
// avatars, and below them the composer or the notice of a group that cannot be written to. It follows the
// group: read-only when archived, closed once the user is no longer in it.
#pragma once

#include "base/timestamp.h"
#include "conversation/conversation_capture.h"
#include "conversation/conversation_face.h"
#include "conversation/history_pager.h"
#include "groups/chat_group.h"
#include "groups/screens/group_thread.h"
#include "groups/screens/group_window.h"
#include "session/screen_context.h"
#include "store/history_query.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kavo {

class ChatLoadingFlag;
class ConversationHistoryMoves;
class ConversationOutboxRows;
class ConversationPage;
class ConversationReloader;
class ConversationSender;
class GroupAttachments;
class GroupHeaderFace;
class GroupLooks;
class ReadOnceExpiry;
class ReadOnceSweep;
struct OutboxEntry;

class GroupConversation final : public ConversationFace {
public:
    static constexpr std::chrono::seconds limitNoticeSpacing{4};

    // callAction: the opener offers the group video control.
    GroupConversation(ConversationPage& page, GroupPageServices services, ChatGroup group, bool callAction);
    ~GroupConversation() override;

    // A page of this group's conversation.
    [[nodiscard]] static ConversationPage* page(const ScreenContext& context, GroupPageServices services, ChatGroup group,
                                                bool callAction = false, QWidget* parent = nullptr);

    [[nodiscard]] QString conversationId() const { return group_.peerId(); }
    [[nodiscard]] GroupThread& thread() const { return *thread_; }
    // The page may act now: its account, unlocked, in front and in view.
    [[nodiscard]] bool active() const;
    [[nodiscard]] bool unavailable() const;
    // The window, its reply targets and the rows with the group's queued sends.
    [[nodiscard]] const GroupWindow& window() const { return window_; }
    [[nodiscard]] std::vector<std::shared_ptr<OutboxEntry>> outboxEntries() const;
    [[nodiscard]] bool loading() const;
    [[nodiscard]] bool loadInFlight() const;
    // The timer of the next read-once expiry.
    [[nodiscard]] const ReadOnceExpiry& expiry() const;
    [[nodiscard]] int unseen() const;
    void hideExpiredMessages(Timestamp now);
    QCoro::Task<void> recall(ChatMessage stored);
    void retry(const QString& rowId);
    [[nodiscard]] GroupAttachments& attachments() const { return *attachments_; }
    // The details page, then what was chosen there.
    QCoro::Task<void> openDetails();
    void closeConversation();
    // The notices shown so far (each also stands at the bottom of the page for a while).
    [[nodiscard]] const QStringList& notices() const { return notices_; }

    // The stored history changed here: the next reload reads it.
    void storeChanged() { loadedStamp_.reset(); }

    [[nodiscard]] ConversationFaceParts parts() override;
    void started() override;
    [[nodiscard]] bool ownsConversation() const override;
    [[nodiscard]] bool mayAct() const override { return active(); }
    [[nodiscard]] bool mayWrite() const override { return active() && thread_->joined(); }
    [[nodiscard]] const store::MessageList& rows() const override { return window_.rows(); }
    [[nodiscard]] std::optional<int> rowIndexOf(const QString& rowId) const override { return window_.rowIndexOf(rowId); }
    [[nodiscard]] bool loaded() const override { return window_.firstWindowLoaded(); }
    void placeChanged() override {}
    QCoro::Task<void> load() override;
    void notice(const QString& text) override;

private:
    [[nodiscard]] ConversationCapture capture() const;
    [[nodiscard]] bool current(const ConversationCapture& captured) const;
    // The stamp of this group's stored history (the store-wide version where the store gives no stamps):
    // messages of other conversations leave it as it is.
    [[nodiscard]] store::HistoryStamp historyStamp() const;
    QCoro::Task<void> runLoad();
    void requestLoad();
    void changed();
    void visibilityChanged();
    void lifecycleChanged(int lifecycle);

    ConversationPage& page_;
    ScreenContext context_;
    GroupPageServices services_;
    ChatGroup group_;
    bool callAction_ = false;
    std::unique_ptr<GroupThread> thread_;
    std::optional<std::pair<QString, std::uint64_t>> conversationAccount_;
    GroupWindow window_;
    HistoryPager history_;
    std::optional<store::HistoryStamp> loadedStamp_;
    bool countdownsPending_ = true;
    ChatLoadingFlag* historyLoading_;
    std::unique_ptr<ConversationOutboxRows> outboxRows_;
    std::unique_ptr<ReadOnceSweep> readOnce_;
    std::unique_ptr<ConversationReloader> reloader_;
    std::unique_ptr<ConversationHistoryMoves> moves_;
    std::unique_ptr<ConversationSender> sender_;
    std::unique_ptr<GroupAttachments> attachments_;
    std::unique_ptr<GroupHeaderFace> headerFace_;
    std::unique_ptr<GroupLooks> looks_;
    std::uint64_t visibilityEpoch_ = 0;
    std::optional<bool> lastVisible_;
    QStringList notices_;
};

} // namespace kavo

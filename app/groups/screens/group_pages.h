// The conversation page of one group: a window of the group conversation's stored history kept current
// with the store, the outbox and the state, with every message carrying its sender; the header with the
// group's title and member count, the transcript with the group's queued sends, the paging rows and the
// jump button, and below them the composer, the notice of a group that cannot be written to, or the
// selection bar. It follows the group: read-only when archived, closed once the user is no longer in it.
// It reads where it stands (pushed, in the home's pane, with or without a back) from the
// ConversationPaneScope above it.
#pragma once

#include "base/clock.h"
#include "base/timestamp.h"
#include "conversation/composer_emoji_slot.h"
#include "conversation/conversation_bottom_bar.h"
#include "conversation/conversation_capture.h"
#include "conversation/conversation_header_slot.h"
#include "conversation/conversation_reloader.h"
#include "conversation/conversation_selection.h"
#include "conversation/conversation_selection_actions.h"
#include "conversation/history_pager.h"
#include "conversation/read_once_sweep.h"
#include "conversation/transcript_follow.h"
#include "groups/chat_group.h"
#include "groups/screens/group_thread.h"
#include "model/chat_message.h"
#include "session/screen_context.h"
#include "store/history_query.h"
#include "store/message_window.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;
class QLabel;

namespace kavo {

class ChatLoadingFlag;
class ChatSelectionBar;
class ChatTranscriptView;
class ConversationHistoryMoves;
class ConversationOutboxRows;
class ConversationSender;
class GroupAttachments;
class GroupHeaderFace;
class GroupState;
class HistoryPageButton;
class PersonalizedEmojiPanel;
class ReplyPreview;
class VeradComposer;
class VeradConversationHeader;
class VeradEntranceTracker;
class VeradJumpToLatest;
struct ChatMediaDraft;
struct ChatScreenServices;
struct OutboxEntry;
struct OutboxGroup;

class TranscriptLatestEnd;

class GroupChatPage final : public QWidget {
    Q_OBJECT
public:
    // The view counts as at the newest end within this offset.
    static constexpr double awayDistance = TranscriptFollow::awayDistance;
    // Nearer than this to the oldest end, scrolling pages earlier history in.
    static constexpr double earlierDistance = TranscriptFollow::earlierDistance;
    static constexpr std::chrono::seconds limitNoticeSpacing{4};

    // callAction: the opener offers the group video control.
    GroupChatPage(const ScreenContext& context, GroupPageServices services, ChatGroup group, bool callAction = false,
                  QWidget* parent = nullptr);
    ~GroupChatPage() override;

    [[nodiscard]] QString conversationId() const { return group_.peerId(); }
    // The group this page shows: its history, members, sends and message actions.
    [[nodiscard]] GroupThread& thread() const { return *thread_; }

    // The tests every operation asks.
    [[nodiscard]] bool ownsConversation() const;
    [[nodiscard]] bool active() const;
    [[nodiscard]] bool unavailable() const;
    [[nodiscard]] const GroupMessageForms& formsOf(const store::MessageRecord& message) const;
    [[nodiscard]] std::vector<std::shared_ptr<OutboxEntry>> outboxEntries() const;

    // The window and what is derived from it.
    [[nodiscard]] const store::MessageWindow& window() const { return window_; }
    [[nodiscard]] const std::map<QString, store::MessageRecord>& replyTargets() const { return *replyTargets_; }
    // The span of the window: older history, the newer cursor while detached, and the moves that run.
    [[nodiscard]] const HistoryPager& history() const { return history_; }
    [[nodiscard]] bool firstWindowLoaded() const { return firstWindowLoaded_; }
    [[nodiscard]] bool loading() const { return reloader_->loading(); }
    [[nodiscard]] bool loadInFlight() const { return reloader_->loading() || history_.paging(); }
    // The timer of the next read-once expiry.
    [[nodiscard]] const ReadOnceExpiry& expiry() const { return readOnce_->expiry(); }
    [[nodiscard]] bool awayFromLatest() const { return follow_->away(); }
    [[nodiscard]] int unseen() const;
    // The rows of the last build, in conversation order, and how many rows the transcript has built.
    [[nodiscard]] const store::MessageList& rows() const;
    [[nodiscard]] std::optional<int> rowIndexOf(const QString& uiId) const;
    [[nodiscard]] int rowsBuilt() const { return rowsBuilt_; }

    // The moves of the window: earlier, newer, the beginning, the newest end, a reveal with its highlight.
    [[nodiscard]] ConversationHistoryMoves& historyMoves() const { return *moves_; }
    void hideExpiredMessages(Timestamp now);

    // Sending and the message actions.
    void send();
    void startReply(const ChatMessage& stored);
    void cancelReply();
    void select(const ChatMessage& stored);
    void clearSelection();
    [[nodiscard]] const ConversationSelection& selection() const { return selection_; }
    // The forward of the rows' display forms and their delete from this device.
    [[nodiscard]] ConversationSelectionActions& selectionActions() const { return *selectionActions_; }
    QCoro::Task<void> recall(ChatMessage stored);
    void retry(const QString& rowId);
    [[nodiscard]] const std::optional<QString>& replyTargetId() const { return replyTargetId_; }

    // The attachment panel behind the attach button with the media picks and stickers it sends.
    [[nodiscard]] GroupAttachments& attachments() const { return *attachments_; }
    [[nodiscard]] bool emojiPanelOpen() const { return emoji_->open(); }
    [[nodiscard]] PersonalizedEmojiPanel* emojiPanel() const { return emoji_->panel(); }

    // The details page, then what was chosen there.
    QCoro::Task<void> openDetails();
    void closeConversation();

    // The notices shown so far (each also stands at the bottom of the page for a while).
    [[nodiscard]] const QStringList& notices() const { return notices_; }
    void showNotice(const QString& text);

    [[nodiscard]] VeradConversationHeader* header() const { return headerSlot_->header(); }
    [[nodiscard]] ChatTranscriptView* transcript() const { return transcript_; }
    [[nodiscard]] VeradComposer* composer() const { return bottom_->composer(); }
    [[nodiscard]] VeradJumpToLatest* jumpButton() const { return jump_; }
    [[nodiscard]] HistoryPageButton* newerButton() const { return newerButton_; }
    [[nodiscard]] ChatSelectionBar* selectionBar() const { return bottom_->selectionBar(); }
    [[nodiscard]] ReplyPreview* replyBar() const { return bottom_->replyBar(); }
    [[nodiscard]] QLabel* readOnlyNotice() const { return bottom_->readOnlyNotice(); }
    [[nodiscard]] QWidget* body() const { return body_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct RowCache {
        store::MessageWindow window;
        std::shared_ptr<const std::map<QString, store::MessageRecord>> replyTargets;
        QString userId;
        qsizetype uiIds = 0;
        std::uint64_t outboxVersion = 0;
        store::MessageList rows;
        QHash<QString, store::MessageRecord> replies; // group message id to stored message
        QHash<QString, int> index;                    // row key to reversed index
    };

    // What the page's work starts under, the visibility epoch as its attention; current while the page is
    // active and nothing of it changed.
    [[nodiscard]] ConversationCapture capture() const;
    [[nodiscard]] bool current(const ConversationCapture& captured) const;
    [[nodiscard]] bool routeIsCurrent() const;
    [[nodiscard]] bool paneVisible() const;
    [[nodiscard]] bool embedded() const;
    [[nodiscard]] bool paneForm() const;
    // The stamp of this group's stored history (the store-wide version where the store gives no stamps):
    // messages of other conversations leave it as it is.
    [[nodiscard]] store::HistoryStamp historyStamp() const;
    QCoro::Task<void> runLoad();
    void requestLoad();
    void setWindow(store::MessageWindow window);
    void setReplyTargets(std::map<QString, store::MessageRecord> targets);

    // Listeners.
    void changed();
    void visibilityChanged();
    void lifecycleChanged(int lifecycle);

    // What the screen shows.
    [[nodiscard]] std::vector<QString> stateView() const;
    const RowCache& rowCache() const;
    void rebuild();
    void buildPage();
    void rebuildHeader();
    void refreshBottom();
    void refreshTranscript();
    void placeOverlays();
    QWidget* buildRow(int index, QWidget* recycled);
    void setEmojiPanelOpen(bool open);

    ScreenContext context_;
    GroupPageServices services_;
    ChatGroup group_;
    bool callAction_ = false;
    std::unique_ptr<GroupThread> thread_;
    std::unique_ptr<ConversationOutboxRows> outboxRows_;
    std::unique_ptr<ConversationSender> sender_;
    std::unique_ptr<GroupAttachments> attachments_;
    std::unique_ptr<ComposerEmojiSlot> emoji_;
    std::optional<std::pair<QString, std::uint64_t>> conversationAccount_;

    store::MessageWindow window_;
    HistoryPager history_;
    std::optional<store::HistoryStamp> loadedStamp_;
    bool countdownsPending_ = true;
    std::unique_ptr<ConversationReloader> reloader_;
    bool firstWindowLoaded_ = false;
    std::shared_ptr<const std::map<QString, store::MessageRecord>> replyTargets_;
    ConversationSelection selection_;
    std::optional<QString> replyTargetId_;
    std::unique_ptr<ConversationHistoryMoves> moves_;
    // The read-once messages run out here, hidden until the store's purge takes them.
    std::unique_ptr<ReadOnceSweep> readOnce_;
    std::uint64_t visibilityEpoch_ = 0;
    std::optional<bool> lastVisible_;
    std::unique_ptr<TranscriptFollow> follow_;
    // The jump button and the scroll to the newest end.
    std::unique_ptr<TranscriptLatestEnd> latest_;
    ChatLoadingFlag* historyLoading_;
    std::unique_ptr<VeradEntranceTracker> entrance_;
    mutable std::map<const ChatMessage*, std::pair<std::weak_ptr<const ChatMessage>, GroupMessageForms>> forms_;
    std::vector<QString> lastStateView_;
    mutable std::optional<RowCache> rowCache_;
    int rowsBuilt_ = 0;
    QStringList notices_;
    bool closeScheduled_ = false;

    QVBoxLayout* column_ = nullptr;
    std::unique_ptr<GroupHeaderFace> headerFace_;
    std::unique_ptr<ConversationHeaderSlot> headerSlot_;
    QWidget* body_ = nullptr;
    QWidget* taskPin_ = nullptr;
    QWidget* transcriptArea_ = nullptr;
    ChatTranscriptView* transcript_ = nullptr;
    VeradJumpToLatest* jump_ = nullptr;
    HistoryPageButton* newerButton_ = nullptr;
    std::unique_ptr<ConversationSelectionActions> selectionActions_;
    std::unique_ptr<ConversationBottomBar> bottom_;
    store::MessageList shownRows_;
};

} // namespace kavo

// The one-to-one conversation page: the header with the contact, the notices about the conversation, the
// transcript of the current history window with the conversation's queued sends, and the composer. It
// shows only the conversation of the account that was signed in when it was made, marks read only what
// the user could see, rebuilds nothing for a window that did not change, and keeps a sent text's row in
// place while it goes from "Sending…" to "Sent". The home embeds it in its pane or pushes it as a page; it
// reads where it stands from the ConversationPaneScope above it.
#pragma once

#include "base/clock.h"
#include "conversation/chat_screen_services.h"
#include "conversation/composer_emoji_slot.h"
#include "conversation/conversation_bottom_bar.h"
#include "conversation/conversation_header_slot.h"
#include "conversation/conversation_reloader.h"
#include "conversation/conversation_selection.h"
#include "conversation/conversation_selection_actions.h"
#include "conversation/direct_thread.h"
#include "conversation/history_pager.h"
#include "conversation/transcript_follow.h"
#include "media/media_picker_action.h"
#include "model/chat_message.h"
#include "model/contact.h"
#include "session/external_shared_file.h"
#include "session/screen_context.h"
#include "store/history_stream.h"
#include "store/message_window.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace kavo {

class ConversationPageFrame;
class ConversationPinPanel;
class ConversationOutboxRows;
class ConversationRowParts;
class ConversationReadPass;
class ConversationSender;
class DirectAttachments;
class DirectChatMenu;
class DirectHeaderFace;
class ConversationHistoryMoves;
class DirectNoticeStrip;
class PersonalizedEmojiPanel;
class ChatSelectionBar;
class ReadOnceSweep;
class ReplyPreview;
class ChatLoadingFlag;
class ChatTranscriptView;
class HistoryPageButton;
class TranscriptLatestEnd;
class VeradComposer;
class VeradConversationHeader;
class VeradEntranceTracker;
class VeradJumpToLatest;

class ChatScreen final : public QWidget {
    Q_OBJECT
public:
    // The transcript counts as away from the newest message beyond this offset.
    static constexpr double awayDistance = TranscriptFollow::awayDistance;

    ChatScreen(const ScreenContext& context, std::shared_ptr<const ChatScreenServices> services, Contact contact,
               QWidget* parent = nullptr);
    ~ChatScreen() override;

    [[nodiscard]] const Contact& contact() const { return contact_; }
    // The contact as the state lists it now, else the one the screen was made with.
    [[nodiscard]] Contact currentContact() const { return thread_->currentContact(); }
    // The conversation this page shows: its history, sends and message actions.
    [[nodiscard]] DirectThread& thread() const { return *thread_; }

    // The reload: brings the window up to date with the store and runs the read pass. Completes when this
    // reload (and a reload asked for meanwhile) has ended.
    QCoro::Task<void> load();
    void requestLoad();

    // The transcript's data.
    [[nodiscard]] const store::MessageWindow& windowList() const { return windowList_; }
    [[nodiscard]] const store::MessageWindow& displayedWindow() const { return displayedWindow_; }
    [[nodiscard]] const store::MessageList& visibleMessages() const { return visible_; }
    [[nodiscard]] QString messageUiId(const ChatMessage& message) const { return thread_->rowIdOf(message); }
    // The row's index counted from the newest (0), by interface id.
    [[nodiscard]] std::optional<int> rowIndexOf(const QString& uiId) const;
    [[nodiscard]] bool loaded() const { return loaded_; }
    [[nodiscard]] bool isLoading() const { return reloader_->loading(); }
    // The span of the window: older history, the newer cursor while detached, and the moves that run.
    [[nodiscard]] const HistoryPager& history() const { return history_; }
    // The flag the reload sets while it runs, for those who wait for the history to rest.
    [[nodiscard]] ChatLoadingFlag* loadingFlag() const { return loadingFlag_; }
    // The window's moves: older and newer pages, the conversation's beginning, back to the newest end, and
    // bringing one message into view with its row highlighted for 2 seconds.
    [[nodiscard]] ConversationHistoryMoves& historyMoves() const { return *moves_; }

    // The conversation menu: the details page, then what the user chose there.
    [[nodiscard]] DirectChatMenu& menu() const { return *menu_; }
    [[nodiscard]] bool away() const { return follow_->away(); }
    // How many message rows the transcript has built so far.
    [[nodiscard]] int rowsBuilt() const { return rowsBuilt_; }
    // What counts as read: the user's attention, the rows seen and the read pass over the window.
    [[nodiscard]] ConversationReadPass& readPass() const { return *reads_; }

    // Whether the page may act for the user now, and whether what it shows counts as seen.
    [[nodiscard]] bool ownsConversation() const;
    [[nodiscard]] bool canCompose() const;

    // The composer's send: the trimmed text, refused when empty or too long.
    void send();
    [[nodiscard]] const std::optional<QString>& replyTarget() const { return replyTarget_; }
    void setReplyTarget(std::optional<QString> messageId);
    // Puts a pending shared text into the composer when the page is in front, and offers pending shared files
    // for sending once per share.
    void applyPendingExternalShareToInput();

    // Sending media: the attachment panel, one media round from picking to the outbox (one at a time), the
    // wait until composing is allowed again, stickers and calls; the emoji panel under the composer.
    [[nodiscard]] DirectAttachments& attachments() const { return *attachments_; }
    void toggleEmojiPanel();
    [[nodiscard]] bool emojiPanelOpen() const { return emoji_->open(); }
    [[nodiscard]] PersonalizedEmojiPanel* emojiPanel() const { return emoji_->panel(); }

    // Selection and the message actions.
    [[nodiscard]] const ConversationSelection& selection() const { return selection_; }
    void selectMessage(const ChatMessage& message);
    void clearSelection();
    QCoro::Task<void> editMessage(ChatMessage message);
    QCoro::Task<void> recallMessage(ChatMessage message);
    void startReply(const ChatMessage& message);
    // The pinned message's bar with the pin's changes and the jump to it.
    [[nodiscard]] ConversationPinPanel& pins() const { return *pins_; }

    // The notices over the transcript, with the inline notice and the review of a changed safety key.
    [[nodiscard]] DirectNoticeStrip& notices() const { return *notices_; }
    void showChatNotice(const QString& text);

    [[nodiscard]] VeradConversationHeader* header() const { return headerSlot_->header(); }
    [[nodiscard]] ChatTranscriptView* transcript() const { return transcript_; }
    [[nodiscard]] VeradComposer* composer() const { return bottom_->composer(); }
    [[nodiscard]] VeradJumpToLatest* jumpButton() const { return jump_; }
    [[nodiscard]] ChatSelectionBar* selectionBar() const { return bottom_->selectionBar(); }
    [[nodiscard]] ReplyPreview* replyBar() const { return bottom_->replyBar(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The spine.
    [[nodiscard]] bool inPane() const;
    [[nodiscard]] bool embedded() const;
    [[nodiscard]] bool routeIsCurrent() const;
    [[nodiscard]] bool paneVisible() const;
    [[nodiscard]] bool frontAndUnlocked() const;
    QCoro::Task<void> runLoad();
    bool replaceVisibleMessages(bool forceScroll = false);
    void stateChanged();
    // A change of stored history: the page's own conversation marks the window stale, an added message at
    // the newest end goes straight into it; other conversations change nothing.
    void historyChanged(const store::HistoryChange& change);
    [[nodiscard]] bool insertAddedMessage(const store::MessageRecord& record);
    // Whether the message is in the window, among the referenced rows or in the outbox's.
    [[nodiscard]] bool showsMessage(const QString& id) const;
    void paneChanged();
    void lifecycleChanged(int lifecycle);
    void signedOut();

    // Scrolls to the newest message after the next frame.
    void scrollToLatest(bool jump = false);

    // Takes the read-once messages the sweep hides now out of the window, the references, the reply and
    // the selection.
    void hideExpiredReadMessages(Timestamp now);

    // A sent message takes its row's place in the displayed window.
    void acknowledgeSend(store::MessageRecord message);

    // Selection mode and the reply bar.
    void showSnack(const QString& text);
    void refreshSelectionMode();
    // The task pin over the transcript (a primary session only), told the shown messages when they change.
    void refreshTaskPin();

    // Closes the page after a block: the pane it stands in, else back one page.
    void closeConversation();

    void setEmojiPanelOpen(bool open);
    [[nodiscard]] bool primarySession() const;

    // What the page shows.
    void buildPage();
    void rebuildHeader();
    void refreshTranscript(bool forceRows = false);
    QWidget* buildRow(int index, QWidget* recycled);
    QCoro::Task<void> pullToRefresh();

    ScreenContext context_;
    std::shared_ptr<const ChatScreenServices> services_;
    Contact contact_;
    std::unique_ptr<DirectThread> thread_;
    std::unique_ptr<ConversationReadPass> reads_;
    std::unique_ptr<ConversationHistoryMoves> moves_;
    std::unique_ptr<DirectChatMenu> menu_;
    std::unique_ptr<DirectAttachments> attachments_;
    std::unique_ptr<ComposerEmojiSlot> emoji_;
    std::unique_ptr<ConversationPinPanel> pins_;
    std::unique_ptr<DirectNoticeStrip> notices_;
    std::unique_ptr<ConversationOutboxRows> outboxRows_;
    std::unique_ptr<ConversationSender> sender_;
    // The account the page belongs to: (user id, session generation), taken once.
    std::optional<std::pair<QString, std::uint64_t>> conversationAccount_;

    // Transcript data.
    store::MessageWindow windowList_;
    store::MessageWindow displayedWindow_;
    store::MessageList visible_;
    std::map<QString, store::MessageRecord> references_;
    QHash<QString, int> rowIndex_;
    QHash<QString, QString> previewOverrides_;
    QHash<const ChatMessage*, store::MessageRecord> overrideMemo_;

    // History navigation.
    HistoryPager history_;
    bool loaded_ = false;
    std::unique_ptr<ConversationReloader> reloader_;
    // Set by a change of this conversation's stored history until the window is read again.
    bool windowStale_ = true;
    ChatLoadingFlag* loadingFlag_;
    ChatLoadingFlag* loadingEarlierFlag_;

    // Raised whenever the page changes the displayed window itself.
    std::uint64_t localChange_ = 0;

    std::unique_ptr<ReadOnceSweep> readOnce_;

    // Interaction.
    ConversationSelection selection_;
    std::optional<QString> replyTarget_;
    std::unique_ptr<TranscriptFollow> follow_;
    std::unique_ptr<TranscriptLatestEnd> latest_;
    std::unique_ptr<VeradEntranceTracker> entrance_;
    std::optional<QString> pinnedSeen_;
    int reopenCountSeen_ = 0;
    int rowsBuilt_ = 0;

    // Sending media.
    std::optional<QString> handledShareId_;

    // The page's widgets.
    std::unique_ptr<ConversationPageFrame> frame_;
    std::unique_ptr<ConversationRowParts> rowParts_;
    std::unique_ptr<DirectHeaderFace> headerFace_;
    std::unique_ptr<ConversationHeaderSlot> headerSlot_;
    ChatTranscriptView* transcript_ = nullptr;
    VeradJumpToLatest* jump_ = nullptr;
    std::unique_ptr<ConversationSelectionActions> selectionActions_;
    std::unique_ptr<ConversationBottomBar> bottom_;
    QWidget* taskPin_ = nullptr;
    store::MessageList taskPinRows_;
};

} // namespace kavo

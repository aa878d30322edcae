// The one-to-one conversation as its page shows it: the notices and the pinned message over the transcript,
// the window of the conversation's stored history kept current with the store's changes and the outbox, the
// read pass over what the user saw, the conversation menu, the attachment panel and the header with the
// contact. It shows only the conversation of the account that was signed in when it was made, marks read
// only what the user could see, rebuilds nothing for a window that did not change, and keeps a sent text's
// row in place while it goes from "Sending…" to "Sent".
#pragma once

#include "conversation/chat_screen_services.h"
#include "conversation/conversation_face.h"
#include "conversation/direct_thread.h"
#include "conversation/direct_window.h"
#include "conversation/history_pager.h"
#include "model/contact.h"
#include "session/screen_context.h"
#include "store/history_stream.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace kavo {

class ChatLoadingFlag;
class ConversationHistoryMoves;
class ConversationOutboxRows;
class ConversationPage;
class ConversationPinPanel;
class ConversationReadPass;
class ConversationReloader;
class ConversationSender;
class DirectAttachments;
class DirectChatMenu;
class DirectHeaderFace;
class DirectLooks;
class DirectNoticeStrip;
class ReadOnceSweep;

class DirectConversation final : public ConversationFace {
public:
    DirectConversation(ConversationPage& page, std::shared_ptr<const ChatScreenServices> services, Contact contact);
    ~DirectConversation() override;

    // A page of the conversation with this contact.
    [[nodiscard]] static ConversationPage* page(const ScreenContext& context, std::shared_ptr<const ChatScreenServices> services,
                                                Contact contact, QWidget* parent = nullptr);

    [[nodiscard]] const Contact& contact() const { return contact_; }
    // The contact as the state lists it now, else the one the page was made with.
    [[nodiscard]] Contact currentContact() const { return thread_->currentContact(); }
    [[nodiscard]] DirectThread& thread() const { return *thread_; }
    // The transcript's data: the stored window, what is shown of it and the rows with the queued sends.
    [[nodiscard]] const DirectWindow& window() const { return window_; }
    [[nodiscard]] bool isLoading() const;
    // The flag the reload sets while it runs, for those who wait for the history to rest.
    [[nodiscard]] ChatLoadingFlag* loadingFlag() const { return loadingFlag_; }
    [[nodiscard]] ConversationReadPass& readPass() const { return *reads_; }
    [[nodiscard]] DirectChatMenu& menu() const { return *menu_; }
    [[nodiscard]] DirectAttachments& attachments() const { return *attachments_; }
    [[nodiscard]] ConversationPinPanel& pins() const { return *pins_; }
    [[nodiscard]] DirectNoticeStrip& notices() const { return *notices_; }
    // Whether what the page shows counts as seen and the user may act.
    [[nodiscard]] bool canCompose() const;

    QCoro::Task<void> editMessage(ChatMessage message);
    QCoro::Task<void> recallMessage(ChatMessage message);
    // Puts a pending shared text into the composer when the page is in front, and offers pending shared files
    // for sending once per share.
    void applyPendingExternalShareToInput();

    [[nodiscard]] ConversationFaceParts parts() override;
    void started() override;
    [[nodiscard]] bool ownsConversation() const override;
    [[nodiscard]] bool mayAct() const override { return canCompose(); }
    [[nodiscard]] bool mayWrite() const override { return canCompose(); }
    [[nodiscard]] const store::MessageList& rows() const override { return window_.visible(); }
    [[nodiscard]] std::optional<int> rowIndexOf(const QString& rowId) const override { return window_.rowIndexOf(rowId); }
    [[nodiscard]] bool loaded() const override { return window_.loaded(); }
    void placeChanged() override;
    QCoro::Task<void> load() override;
    void notice(const QString& text) override;

private:
    [[nodiscard]] bool frontAndUnlocked() const;
    // The ids the page itself refers to: the reply target and the pinned message.
    [[nodiscard]] QStringList referencedIds() const;
    QCoro::Task<void> runLoad();
    void requestLoad();
    bool showRows(bool forceScroll = false);
    void stateChanged();
    void historyChanged(const store::HistoryChange& change);
    void lifecycleChanged(int lifecycle);
    void signedOut();
    void closeConversation();
    void showSnack(const QString& text);
    void hideExpiredReadMessages(Timestamp now);

    ConversationPage& page_;
    ScreenContext context_;
    std::shared_ptr<const ChatScreenServices> services_;
    Contact contact_;
    std::unique_ptr<DirectThread> thread_;
    // The account the page belongs to: (user id, session generation), taken once.
    std::optional<std::pair<QString, std::uint64_t>> conversationAccount_;
    DirectWindow window_;
    HistoryPager history_;
    ChatLoadingFlag* loadingFlag_;
    ChatLoadingFlag* loadingEarlierFlag_;
    std::unique_ptr<ConversationReadPass> reads_;
    std::unique_ptr<ConversationReloader> reloader_;
    std::unique_ptr<ConversationHistoryMoves> moves_;
    std::unique_ptr<ReadOnceSweep> readOnce_;
    std::unique_ptr<DirectChatMenu> menu_;
    std::unique_ptr<ConversationPinPanel> pins_;
    std::unique_ptr<DirectNoticeStrip> notices_;
    std::unique_ptr<ConversationOutboxRows> outboxRows_;
    std::unique_ptr<ConversationSender> sender_;
    std::unique_ptr<DirectAttachments> attachments_;
    std::unique_ptr<DirectHeaderFace> headerFace_;
    std::unique_ptr<DirectLooks> looks_;
    int reopenCountSeen_ = 0;
    std::optional<QString> handledShareId_;
};

} // namespace kavo

// What a conversation page asks of the kind of conversation it shows: the one-to-one conversation and the
// group answer each in their own way. The face owns the conversation's thread and the way its window is read
// and kept current; the page owns what both show alike (the frame, the header's place, the rows' parts, the
// selection, the reply, the composer and the emoji panel) and builds them from the face's answers.
#pragma once

#include "model/chat_message.h"
#include "store/message_window.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>

class QKeyEvent;
class QWidget;

namespace kavo {

class ConversationAttachments;
class ConversationHeaderFace;
class ConversationHistoryMoves;
class ConversationLooks;
class ConversationReloader;
class ConversationSender;
class ConversationThread;
class HistoryPager;
class ReadOnceSweep;
struct ConversationBottomKeys;
struct ConversationBottomPage;
struct ConversationFrameKeys;
struct ConversationFramePage;
struct ConversationRowHandlers;
struct ConversationRowKeys;
struct ForwardServices;
struct ReplyPreviewOptions;
struct ReplyPreviewSources;
struct SelectionActionsPage;

// The page's parts as the conversation wants them: their names, its own rows over the transcript, its row
// actions, the selection's forward and delete, and the composer's actions and read-only form. The page fills
// in what every conversation does alike before it asks.
struct ConversationPageShape {
    // The page's object name, and the emoji panel's.
    QString pageKey;
    QString emojiKey;
    ConversationFrameKeys& frameKeys;
    ConversationFramePage& frame;
    ConversationRowKeys& rowKeys;
    ConversationRowHandlers& rows;
    SelectionActionsPage& selection;
    ConversationBottomKeys& bottomKeys;
    ConversationBottomPage& bottom;
    ReplyPreviewSources& replySources;
    // The composer's text budget is the group envelope's.
    bool groupEnvelope = false;
};

// The parts the face made that the page's own parts are built over; they live as long as the face.
struct ConversationFaceParts {
    ConversationThread& thread;
    HistoryPager& history;
    ConversationHistoryMoves& moves;
    ConversationReloader& reloader;
    ReadOnceSweep& readOnce;
    ConversationSender& sender;
    ConversationAttachments& attachments;
    ConversationHeaderFace& header;
    ConversationLooks& looks;
    // The forward of rows; none offers no forward.
    std::shared_ptr<const ForwardServices> forward;
};

// How the conversation's rows and the page's parts look: the page's names and shapes, the rows as the
// transcript shows them, the reply bar's quote, and what follows when the page's own parts change.
class ConversationLooks {
public:
    ConversationLooks() = default;
    ConversationLooks(const ConversationLooks&) = delete;
    ConversationLooks& operator=(const ConversationLooks&) = delete;
    virtual ~ConversationLooks() = default;

    virtual void shape(ConversationPageShape& shape) = 0;
    // Whether the row may be answered (in the form it is shown in).
    [[nodiscard]] virtual bool canReply(const ChatMessage& row) const = 0;
    // The row at `position` of the face's rows (oldest first) as the transcript shows it.
    [[nodiscard]] virtual QWidget* buildRow(std::size_t position) = 0;
    // The reply bar's quote of the message answered.
    [[nodiscard]] virtual ReplyPreviewOptions replyQuote(const QString& messageId) const = 0;
    // What the page shows changed beyond its rows (the reply target, the emoji panel).
    virtual void shownChanged() = 0;
    // The transcript was refreshed; `forced` rebuilt every row.
    virtual void transcriptRefreshed(bool forced) = 0;
    // The header was placed again (a resize, a move between pane and page).
    virtual void headerPlaced() = 0;
    // Key presses the page does not handle; true when taken.
    virtual bool keyPressed(QKeyEvent* event) = 0;
};

class ConversationFace {
public:
    ConversationFace() = default;
    ConversationFace(const ConversationFace&) = delete;
    ConversationFace& operator=(const ConversationFace&) = delete;
    virtual ~ConversationFace() = default;

    [[nodiscard]] virtual ConversationFaceParts parts() = 0;
    // The page's parts stand: the face starts listening and reading.
    virtual void started() = 0;

    // Whether the page still belongs to the account it was made for, may act for the user now, and may send.
    [[nodiscard]] virtual bool ownsConversation() const = 0;
    [[nodiscard]] virtual bool mayAct() const = 0;
    [[nodiscard]] virtual bool mayWrite() const = 0;

    // The rows in conversation order, with the queued sends; the row's index counted from the newest (0).
    [[nodiscard]] virtual const store::MessageList& rows() const = 0;
    [[nodiscard]] virtual std::optional<int> rowIndexOf(const QString& rowId) const = 0;
    // Whether the first window was read.
    [[nodiscard]] virtual bool loaded() const = 0;
    // The page was shown.
    virtual void placeChanged() = 0;
    // The reload, completing when it (and a reload asked for meanwhile) has ended.
    virtual QCoro::Task<void> load() = 0;
    // A notice at the bottom of the page.
    virtual void notice(const QString& text) = 0;
};

} // namespace kavo

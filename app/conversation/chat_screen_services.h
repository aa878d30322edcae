// What a conversation page works through: the history window, the read state, the outbox, the inbox
// synchronisation, the linked computers, the key pins and the neighbours' pages. The root fills one record
// over the account's services and the view registry hands it to each conversation page; tests fill fakes.
// An empty member means the feature is not there: its control does nothing or is not offered.
#pragma once

#include "base/timestamp.h"
#include "conversation/chat_media_ports.h"
#include "model/chat_message.h"
#include "model/contact.h"
#include "session/safety_key_changed.h"
#include "store/history_query.h"
#include "store/message_window.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace kavo {

class ChatOutbox;
class HistoryClear;
class MediaAvailability;
class MessageEdits;
class MessageRecall;
struct ForwardServices;
namespace store {
class HistoryChanges;
}

struct ChatScreenServices {
    using VisibilityTest = std::function<bool()>;

    // The window's messages (`known` itself when nothing changed), or an empty window once the account
    // changed meanwhile.
    std::function<QCoro::Task<store::MessageWindow>(Contact contact, store::ChatHistoryQuery query,
                                                    store::MessageWindow known)>
        loadMessages;
    // Registers `merged` (the earlier page followed by the shown window, the very records) as the window of
    // `mergedKey`, so that the reload after an earlier page reads nothing. Empty: the reload reads it.
    std::function<void(const QString& peerId, const store::MessageWindow& shown, const QSet<QString>& shownKeys,
                       const store::MessageWindow& merged, const store::MessageWindow& earlier,
                       const QString& earlierKey, const QString& mergedKey)>
        adoptHistoryWindow;
    // Rises with every change of stored messages.
    std::function<std::uint64_t()> historyVersion;
    // Which conversation's stored history changed, and how. With it a page reads its window only after a
    // change of its own conversation; without it every reload reads.
    store::HistoryChanges* historyChanges = nullptr;

    // The history search: a window of any conversation (a contact id or "group:" and a group id) straight
    // from the store, that conversation's history stamp (equal stamps: nothing of its stored history
    // changed in between), and the purge of expired read-once messages.
    std::function<QCoro::Task<store::MessageWindow>(QString conversationId, store::ChatHistoryQuery query,
                                                    store::MessageWindow known)>
        searchHistory;
    std::function<store::HistoryStamp(const QString& conversationId)> historyStamp;
    std::function<QCoro::Task<void>()> purgeExpiredReadDeleteMessages;
    // Whether a conversation may not be shown at all now (a group left, archived or unknown); none: all may.
    std::function<bool(const QString& conversationId)> conversationUnavailable;

    // Marks the messages read and gives the read-once ones their deadline.
    std::function<QCoro::Task<void>(store::MessageList messages, VisibilityTest visible)> startReadDeleteCountdowns;
    // Marks the messages read without deadlines.
    std::function<QCoro::Task<void>(store::MessageList messages, VisibilityTest visible)> acknowledgeDisplayedMessages;
    // Clears the notifications of messages already read elsewhere.
    std::function<QCoro::Task<void>(store::MessageList messages)> reconcileReadMessageNotifications;
    std::function<std::optional<Timestamp>(const QString& messageId)> readDeleteDeadlineFor;
    // Deletes messages from this device with their media, pins and deadlines.
    std::function<QCoro::Task<void>(QStringList messageIds)> deleteLocalMessages;
    // The version of the message push hints; part of what a read pass depends on.
    std::function<std::uint64_t()> hintsVersion;

    // One inbox synchronisation (joins a running one).
    std::function<QCoro::Task<void>()> syncMessages;

    // The message edited to the text (trimmed body, edit time and version); a changed safety key fails
    // with SafetyKeyChangedException.
    std::function<QCoro::Task<ChatMessage>(ChatMessage message, QString text)> editTextMessage;
    // Withdraws the message and deletes it here with its media and pins.
    std::function<QCoro::Task<void>(ChatMessage message)> recallMessage;
    // The conversation's pinned message, and the change of it shared with the contact (none clears it).
    std::function<std::optional<QString>(const QString& peerId)> conversationPin;
    std::function<QCoro::Task<void>(QString peerId, std::optional<QString> messageId)> setConversationPin;

    ChatOutbox* outbox = nullptr;
    MessageEdits* edits = nullptr;
    MessageRecall* recall = nullptr;
    HistoryClear* historyClear = nullptr;
    MediaAvailability* media = nullptr;

    // The linked computers: a refresh of the peer's devices in the background, the recorded change of its
    // computers ("… signed in to Kavos on a computer …") and its dismissal, and whether the peer must
    // update first. Empty on a program without linked computers.
    std::function<void(const QString& peerId)> observePeer;
    std::function<std::optional<QString>(const Contact& contact)> deviceNoticeFor;
    std::function<QCoro::Task<void>(QString peerId)> dismissDeviceNotice;
    std::function<bool(const QString& peerId)> peerNeedsUpdate;
    // The contact's unreviewed key change, or none.
    std::function<std::optional<SafetyKeyChangedException>(const Contact& contact)> pendingKeyChange;
    // Shows the change's codes; true when the user accepted it and the new key is trusted.
    std::function<QCoro::Task<bool>(QWidget* context, SafetyKeyChangedException change)> confirmSafetyKeyChange;
    std::function<QCoro::Task<void>(QWidget* context, Contact contact)> showSafetyCode;

    // The text shared into the program, once (then it is cleared), or none.
    std::function<std::optional<QString>()> consumePendingExternalShareText;

    // The conversation menu: the details page answers the user's choice ("first", "search", "note",
    // "background", "clear", "block", "report", "safety") or none; the note and background editors; and
    // the whole-conversation actions, which set the state's status line on success.
    std::function<QCoro::Task<std::optional<QString>>(QWidget* context, Contact contact)> chatDetails;
    std::function<void(QWidget* context, Contact contact)> showContactNote;
    // True when the background was changed.
    std::function<QCoro::Task<bool>(QWidget* context, Contact contact)> showChatBackground;
    std::function<QCoro::Task<void>(Contact contact)> clearChatHistory;
    std::function<QCoro::Task<void>(Contact contact)> blockContact;
    std::function<QCoro::Task<void>(Contact contact, QString reason)> reportContact;

    // Sending media: the attachment panel, the preview sheet, the camera and the shared files.
    ChatMediaPorts mediaSend;
    // Forwarding to another conversation; none: no forward entry.
    std::shared_ptr<const ForwardServices> forward;

    // The neighbours' pages; empty until their features land.
    std::function<void(QWidget* context, const Contact& contact, bool video)> startCall;
    std::function<void(QWidget* context, const QString& userId)> openShowcase;

    // What the members above live on (the history window the root made for them).
    std::shared_ptr<void> keepAlive;
};

} // namespace kavo

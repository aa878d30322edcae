// A conversation as its page sees it: where its history comes from and which stored changes concern it,
// the row ids its sends carry, how a row's sender is named, which actions a row allows, the sends and the
// message actions, and what the header says. The one-to-one and the group conversation answer each in
// their own way; the page asks and does not know which one it shows.
#pragma once

#include "base/timestamp.h"
#include "model/chat_message.h"
#include "store/history_query.h"
#include "store/history_stream.h"
#include "store/message_window.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>

#include <memory>
#include <optional>
#include <vector>

namespace kavo {

class MediaSendOperation;
class TextSendOperation;
struct OutboxEntry;

// What may be done with one row of the transcript.
struct ThreadRowActions {
    bool reply = false;
    bool forward = false;
    bool select = false;
    bool remove = false;
    bool recall = false;
    bool retry = false;
    bool edit = false;
    bool pin = false;
    friend bool operator==(const ThreadRowActions&, const ThreadRowActions&) = default;
};

// The header's two lines.
struct ThreadHeading {
    QString title;
    QString subtitle;
    friend bool operator==(const ThreadHeading&, const ThreadHeading&) = default;
};

class ConversationThread {
public:
    // Without a stored deadline a read-once message lasts this long after it was written.
    static constexpr std::int64_t readOnceFallbackMicros = 86'400'000'000;

    ConversationThread() = default;
    ConversationThread(const ConversationThread&) = delete;
    ConversationThread& operator=(const ConversationThread&) = delete;
    virtual ~ConversationThread() = default;

    // The conversation's id in the store and the outbox: a contact id, or "group:" and a group id.
    [[nodiscard]] virtual QString conversationId() const = 0;

    // History: a window of the conversation (`known` itself when nothing changed; none or empty once the
    // account changed), and whether a change of stored history concerns this conversation.
    virtual QCoro::Task<store::MessageWindow> loadWindow(store::ChatHistoryQuery query, store::MessageWindow known) = 0;
    [[nodiscard]] bool concerns(const store::HistoryChange& change) const { return change.concerns(conversationId()); }

    // The id a row keeps while its message goes from the outbox into the store: a stored message that was
    // sent from this page is shown under its send's key.
    [[nodiscard]] QString rowIdOf(const ChatMessage& message) const { return rowIds_.value(message.id, message.id); }
    void keepRowId(const QString& messageId, const QString& rowId) { rowIds_.insert(messageId, rowId); }
    void forgetRowIds() { rowIds_.clear(); }
    [[nodiscard]] qsizetype rowIdCount() const { return rowIds_.size(); }

    // Who wrote a row, as the row and a reply quote name them.
    [[nodiscard]] virtual QString authorOf(const ChatMessage& message) const = 0;
    // When a read-once message disappears: its stored deadline, else a day after it was written; none for a
    // message that is not read-once or may not run out (recalled, not yet sent).
    [[nodiscard]] virtual std::optional<Timestamp> readOnceDeadline(const ChatMessage& message) const = 0;
    // What the row allows now.
    [[nodiscard]] virtual ThreadRowActions actionsFor(const ChatMessage& message, Timestamp now) const = 0;
    [[nodiscard]] virtual ThreadHeading heading() const = 0;
    // The ids of the members who read along (the contact alone in a one-to-one conversation).
    [[nodiscard]] virtual QStringList members() const = 0;

    // A queued send as the row that stands for it until its stored message takes the place: under the row
    // id the stored message keeps, "sending" or "failed"; none for an entry that carries no message.
    [[nodiscard]] virtual store::MessageRecord pendingRow(const OutboxEntry& entry) const = 0;

    // Sends: queued in the outbox, which fails a send it refuses.
    virtual void sendText(std::shared_ptr<TextSendOperation> operation) = 0;
    virtual QCoro::Task<void> sendMedia(std::vector<std::shared_ptr<MediaSendOperation>> operations) = 0;

    // Message actions. Removing deletes from this device only: failed sends leave the outbox, stored
    // messages leave the store. A recall withdraws the message for everyone and deletes it here.
    virtual QCoro::Task<ChatMessage> edit(ChatMessage message, QString text) = 0;
    virtual QCoro::Task<void> remove(store::MessageList messages) = 0;
    virtual QCoro::Task<void> recall(ChatMessage message) = 0;

private:
    QHash<QString, QString> rowIds_;
};

} // namespace kavo

// A conversation's queued sends as the transcript shows them: one row per outbox entry until its stored
// message takes the place, the same record while the entry is unchanged, and the outbox's events for this
// conversation: a sent message keeps its row's id and goes to the page's window, a failed send is felt
// where the page says so and, when the user can act on its refusal, told.
#pragma once

#include "model/chat_message.h"
#include "store/message_window.h"

#include <QMetaObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kavo {

class AppState;
class ChatOutbox;
class ConversationThread;
class SafetyKeyChangedException;
struct OutboxEntry;
struct OutboxEvent;

// How a page takes a failed send; the pages differ.
struct ConversationOutboxRules {
    // A failed send is felt (one held for later never is).
    bool feelFailures = false;
};

// What the rows ask of their page.
struct ConversationOutboxPage {
    // The rows changed with the outbox: an entry came or went, or its status or preview changed.
    std::function<void()> changed;
    // A sent message took its row's place (the row id is kept already): the page shows it in its window.
    // localPath: the picture the device already holds for sent media.
    std::function<void(ChatMessage message, std::optional<QString> localPath)> sent;
    // Whether a failed send is taken now (none: always).
    std::function<bool()> mayTell;
    std::function<void(const QString&)> notice;
    // A send failed for the contact's changed safety key (none: its row's "failed" alone tells it).
    std::function<void(SafetyKeyChangedException)> keyChanged;
};

class ConversationOutboxRows final {
public:
    // outbox: none once the session has none; there are no rows then.
    ConversationOutboxRows(AppState& state, ConversationThread& thread, ChatOutbox* outbox, ConversationOutboxRules rules,
                           ConversationOutboxPage page);
    ~ConversationOutboxRows();
    ConversationOutboxRows(const ConversationOutboxRows&) = delete;
    ConversationOutboxRows& operator=(const ConversationOutboxRows&) = delete;

    // The conversation's entries, by seq.
    [[nodiscard]] std::vector<std::shared_ptr<OutboxEntry>> entries() const;
    // The rows by row id.
    [[nodiscard]] const std::map<QString, store::MessageRecord>& rows() const { return rows_; }
    [[nodiscard]] bool contains(const QString& rowId) const { return rows_.contains(rowId); }
    // Raised whenever the rows change.
    [[nodiscard]] std::uint64_t version() const { return version_; }

    // Reads the entries again now, as after the page's own send.
    void read();
    // Takes a row off before the outbox does (a recalled message's).
    void drop(const QString& rowId);

private:
    [[nodiscard]] std::map<QString, store::MessageRecord> build() const;
    void outboxChanged();
    void outboxEvent(const OutboxEvent& event);
    void failed(const OutboxEvent& event);

    AppState& state_;
    ConversationThread& thread_;
    ChatOutbox* const outbox_;
    const ConversationOutboxRules rules_;
    ConversationOutboxPage page_;
    std::map<QString, store::MessageRecord> rows_;
    std::uint64_t version_ = 0;
    QMetaObject::Connection changes_;
    QMetaObject::Connection events_;
};

} // namespace kavo

// The selection of a conversation page: the selected message ids, the selected rows among those the page
// shows (never one still sending), whether the thread lets them be forwarded and deleted, the keys that end
// and delete it in selection mode, and ids whose rows are gone leaving it.
#pragma once

#include "base/clock.h"
#include "conversation/conversation_thread.h"
#include "model/chat_message.h"
#include "store/message_window.h"

#include <QPointer>
#include <QSet>
#include <QShortcut>
#include <QString>

#include <functional>

class QWidget;

namespace kavo {

class ConversationSelection final {
public:
    // shown: the rows the page shows now, in conversation order.
    ConversationSelection(const ConversationThread& thread, const Clock& clock, std::function<const store::MessageList&()> shown);

    [[nodiscard]] const QSet<QString>& ids() const { return ids_; }
    [[nodiscard]] bool isEmpty() const { return ids_.isEmpty(); }
    [[nodiscard]] qsizetype size() const { return ids_.size(); }
    [[nodiscard]] bool contains(const QString& id) const { return ids_.contains(id); }

    // Adds the message, or takes it out when it was selected; false (nothing changes) for a row the thread
    // does not let select.
    bool toggle(const ChatMessage& message);
    // Ends the selection; false when nothing was selected.
    bool clear();
    // Takes out the ids whose rows are gone.
    void drop(const QSet<QString>& ids);

    // The shown rows whose id is selected, in the order shown, without those still sending.
    [[nodiscard]] store::MessageList rows() const;
    // At least one row, and each of them allows it.
    [[nodiscard]] bool canForward() const;
    [[nodiscard]] bool canDelete() const;

    // Esc and Delete within the page while anything is selected; Delete only for a selection that can be deleted.
    void installKeys(QWidget* page, std::function<void()> cancel, std::function<void()> remove);

private:
    [[nodiscard]] bool every(bool ThreadRowActions::*action) const;
    void syncKeys();

    const ConversationThread& thread_;
    const Clock& clock_;
    std::function<const store::MessageList&()> shown_;
    QSet<QString> ids_;
    QPointer<QShortcut> cancelKey_;
    QPointer<QShortcut> deleteKey_;
};

} // namespace kavo

// The parts of a transcript row both conversation pages build alike: the earlier-history row, the
// latest-sent mark, the bubble's actions the thread allows bound to the page's handlers, and the message row
// wrapped in its selection mark and its highlight anchor.
#pragma once

#include "conversation/conversation_thread.h"
#include "model/chat_message.h"
#include "store/message_window.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kavo {

class AppState;
class ConversationHistoryMoves;
class ConversationSelection;
class ConversationSelectionActions;
class ReadOnceSweep;
class HistoryPager;
class VeradEntranceTracker;
struct MessageBubbleInputs;
struct VeradMessageRowInputs;

// The object names: the earlier-history row, the one highlighted row's anchor key, and the rows' prefix
// before their row id.
struct ConversationRowKeys {
    // A page's keys after its prefix: "chat" gives "chat-history-earlier", "chat-history-highlight" and "chat-row-".
    [[nodiscard]] static ConversationRowKeys named(const QString& prefix);

    QString earlier;
    QString highlight;
    QString rowPrefix;
};

// The page's handlers of the bubble's own actions (the earlier history, the forward, the delete and the
// read-once ticker are the shared parts'); an action runs only while the page lives.
struct ConversationRowHandlers {
    QWidget* page = nullptr;
    std::function<void(const ChatMessage&)> reply;
    std::function<void(const ChatMessage&)> select;
    std::function<void(const ChatMessage&)> recall;
    std::function<void(const ChatMessage&)> pin;
    std::function<void(const ChatMessage&)> edit;
    std::function<void(const QString& id)> retry;
    // The swipe to reply only outside selection mode.
    bool swipeOutsideSelectionOnly = false;
};

class ConversationRowParts {
public:
    struct Parts {
        const HistoryPager& history;
        const ConversationSelection& selection;
        VeradEntranceTracker& entrance;
        ConversationHistoryMoves& moves;
        ConversationSelectionActions& actions;
        ReadOnceSweep& readOnce;
    };
    ConversationRowParts(AppState& state, Parts parts, ConversationRowKeys keys, ConversationRowHandlers handlers);

    // The row past the oldest message that pages earlier history in, and its key.
    [[nodiscard]] QWidget* earlierRow() const;
    [[nodiscard]] const QString& earlierKey() const { return keys_.earlier; }
    // The newest own message that is not recalled carries the sent mark, when it was sent.
    [[nodiscard]] static std::optional<QString> latestSent(const store::MessageList& rows);
    // The bubble's labels and the actions the thread allows on the stored message.
    void bindActions(MessageBubbleInputs& bubble, const ThreadRowActions& actions, const store::MessageRecord& stored) const;
    // The message row with its entrance, swipe to reply and, in selection mode, its mark, in its anchor.
    [[nodiscard]] QWidget* finish(VeradMessageRowInputs row, const ThreadRowActions& actions, const store::MessageRecord& stored,
                                  const QString& rowId) const;

private:
    AppState& state_;
    Parts parts_;
    ConversationRowKeys keys_;
    ConversationRowHandlers handlers_;
};

} // namespace kavo

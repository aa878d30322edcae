// What a receive loop reports to the modules installed after it: a message from another user was stored,
// a contact's device presented a key other than the pinned one. Listeners hear them in the order they
// joined; once cleared (at shut-down), nobody does.
#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace kavo {

class ChatMessage;

class ReceiveEvents final {
public:
    using MessageListener = std::function<void(const ChatMessage&)>;
    // The contact's user id, the pinned key and the presented one.
    using KeyChangeListener = std::function<void(const QString&, const QString&, const QString&)>;

    void onMessageArrived(MessageListener listener) { arrivals_.push_back(std::move(listener)); }
    void onContactKeyChange(KeyChangeListener listener) { keyChanges_.push_back(std::move(listener)); }

    void messageArrived(const ChatMessage& message) const
    {
        const std::vector<MessageListener> listeners = arrivals_;
        for (const MessageListener& listener : listeners) listener(message);
    }
    void contactKeyChanged(const QString& userId, const QString& pinned, const QString& presented) const
    {
        const std::vector<KeyChangeListener> listeners = keyChanges_;
        for (const KeyChangeListener& listener : listeners) listener(userId, pinned, presented);
    }
    void clear()
    {
        arrivals_.clear();
        keyChanges_.clear();
    }

private:
    std::vector<MessageListener> arrivals_;
    std::vector<KeyChangeListener> keyChanges_;
};

} // namespace kavo

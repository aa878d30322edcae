// One side of the messenger between the host and the application program: bytes on named channels.
#pragma once

#include <functional>

class QByteArray;
class QString;

namespace kavo::engine {

// Messages are always delivered through the event loop of the interface thread, never inside the
// call that sent them, and so are replies. Use a messenger from the interface thread only. A messenger
// that is destroyed first answers, with an empty reply, every reply it still waits for.
class BinaryMessenger {
public:
    // Receives the reply bytes; an empty reply means nobody handled the message.
    using ReplyCallback = std::function<void(const QByteArray& reply)>;
    // Handles one message; `reply` answers it once (later answers are ignored). A handler that
    // drops `reply` without answering answers with an empty reply.
    using MessageHandler = std::function<void(const QByteArray& message, ReplyCallback reply)>;

    // Sends to the other side's handler of `channel`; `onReply` may be empty when no answer is wanted.
    virtual void send(const QString& channel, const QByteArray& message, ReplyCallback onReply = {}) = 0;
    // Sets the handler of `channel` on this side; an empty handler clears it.
    virtual void setMessageHandler(const QString& channel, MessageHandler handler) = 0;

protected:
    ~BinaryMessenger() = default;
};

} // namespace kavo::engine

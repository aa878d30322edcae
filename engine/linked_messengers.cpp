// The two linked ends of the messenger: what one side sends, the other side's handlers receive.
#include "engine/linked_messengers.h"

#include "engine/binary_messenger.h"

#include <QByteArray>
#include <QHash>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>

#include <exception>

namespace kavo::engine {

class LinkedMessengers::Endpoint final : public QObject, public BinaryMessenger {
public:
    void link(Endpoint* peer) { peer_ = peer; }

    void send(const QString& channel, const QByteArray& message, ReplyCallback onReply) override
    {
        Q_ASSERT(QThread::currentThread() == thread());
        if (!peer_) return;
        // Queued, so a handler never runs inside the sender's call.
        QMetaObject::invokeMethod(
            peer_.data(),
            [peer = peer_, sender = QPointer<Endpoint>(this), channel, message, onReply = std::move(onReply)] {
                if (peer) peer->deliver(channel, message, sender, onReply);
            },
            Qt::QueuedConnection);
    }

    void setMessageHandler(const QString& channel, MessageHandler handler) override
    {
        Q_ASSERT(QThread::currentThread() == thread());
        if (handler)
            handlers_.insert(channel, std::move(handler));
        else
            handlers_.remove(channel);
    }

private:
    // The answer to one delivered message. When the handler lets go of it without answering,
    // the sender still hears back (with an empty reply), so nobody waits forever.
    class PendingReply final {
    public:
        PendingReply(QString channel, QPointer<Endpoint> sender, ReplyCallback onReply)
            : channel_(std::move(channel)), sender_(std::move(sender)), onReply_(std::move(onReply))
        {
        }
        ~PendingReply()
        {
            if (!answered_) answer({});
        }

        void answer(const QByteArray& reply)
        {
            if (answered_) {
                qWarning("Messenger: a second reply on channel %s was ignored", qUtf8Printable(channel_));
                return;
            }
            answered_ = true;
            if (!onReply_ || !sender_) return;
            QMetaObject::invokeMethod(
                sender_.data(), [onReply = std::move(onReply_), reply] { onReply(reply); }, Qt::QueuedConnection);
        }

    private:
        QString channel_;
        QPointer<Endpoint> sender_;
        ReplyCallback onReply_;
        bool answered_ = false;
    };

    void deliver(const QString& channel, const QByteArray& message, const QPointer<Endpoint>& sender,
                 const ReplyCallback& onReply)
    {
        auto pending = std::make_shared<PendingReply>(channel, sender, onReply);
        // A copy: the handler may replace or clear itself while it runs.
        const MessageHandler handler = handlers_.value(channel);
        if (!handler) return; // the pending reply answers empty: nobody handles this channel
        try {
            handler(message, [pending](const QByteArray& reply) { pending->answer(reply); });
        } catch (const std::exception& error) {
            // An exception must not unwind into the event loop; the sender hears an empty reply.
            qWarning("Messenger: the handler of channel %s failed: %s", qUtf8Printable(channel), error.what());
        }
    }

    QPointer<Endpoint> peer_;
    QHash<QString, MessageHandler> handlers_;
};

LinkedMessengers::LinkedMessengers() : host_(std::make_unique<Endpoint>()), app_(std::make_unique<Endpoint>())
{
    host_->link(app_.get());
    app_->link(host_.get());
}

LinkedMessengers::~LinkedMessengers() = default;

BinaryMessenger& LinkedMessengers::hostSide() { return *host_; }

BinaryMessenger& LinkedMessengers::appSide() { return *app_; }

} // namespace kavo::engine

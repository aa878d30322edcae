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
    // Whoever still waits for an answer of this end hears an empty one now, so a waiting task resumes
    // and ends instead of waiting forever. Answers wanted while this runs are answered here too.
    ~Endpoint() override
    {
        if (peer_) peer_->peer_ = nullptr;
        peer_ = nullptr;
        while (!awaited_.isEmpty()) {
            const auto next = awaited_.begin();
            const ReplyCallback onReply = std::move(next.value());
            awaited_.erase(next);
            onReply({});
        }
    }

    void link(Endpoint* peer) { peer_ = peer; }

    void send(const QString& channel, const QByteArray& message, ReplyCallback onReply) override
    {
        Q_ASSERT(QThread::currentThread() == thread());
        const quint64 reply = onReply ? awaitReply(std::move(onReply)) : 0;
        if (!peer_) {
            // Nobody left to handle it: the answer is empty, and still comes through the event loop.
            if (reply != 0) answerLater(reply, {});
            return;
        }
        // Queued, so a handler never runs inside the sender's call.
        QMetaObject::invokeMethod(
            peer_.data(),
            [peer = peer_, sender = QPointer<Endpoint>(this), channel, message, reply] {
                if (peer) peer->deliver(channel, message, sender, reply);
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
        PendingReply(QString channel, QPointer<Endpoint> sender, quint64 reply)
            : channel_(std::move(channel)), sender_(std::move(sender)), reply_(reply)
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
            if (reply_ != 0 && sender_) sender_->answerLater(reply_, reply);
        }

    private:
        QString channel_;
        QPointer<Endpoint> sender_;
        quint64 reply_;
        bool answered_ = false;
    };

    // Keeps the callback of an answer this end waits for, under a number of its own (never 0).
    quint64 awaitReply(ReplyCallback onReply)
    {
        const quint64 reply = ++lastReply_;
        awaited_.insert(reply, std::move(onReply));
        return reply;
    }

    // Answers an awaited reply from the event loop; one answered already (or at shut-down) stays so.
    void answerLater(quint64 reply, const QByteArray& bytes)
    {
        QMetaObject::invokeMethod(
            this,
            [this, reply, bytes] {
                const ReplyCallback onReply = awaited_.take(reply);
                if (onReply) onReply(bytes);
            },
            Qt::QueuedConnection);
    }

    void deliver(const QString& channel, const QByteArray& message, const QPointer<Endpoint>& sender, quint64 reply)
    {
        auto pending = std::make_shared<PendingReply>(channel, sender, reply);
        // A copy: the handler may replace or clear itself while it runs.
        const MessageHandler handler = handlers_.value(channel);
        if (!handler) return; // the pending reply answers empty: nobody handles this channel
        try {
            handler(message, [pending](const QByteArray& bytes) { pending->answer(bytes); });
        } catch (const std::exception& error) {
            // An exception must not unwind into the event loop; the sender hears an empty reply.
            qWarning("Messenger: the handler of channel %s failed: %s", qUtf8Printable(channel), error.what());
        }
    }

    QPointer<Endpoint> peer_;
    QHash<QString, MessageHandler> handlers_;
    QHash<quint64, ReplyCallback> awaited_;
    quint64 lastReply_ = 0;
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

// Client ids and the constructors of the send operations.
#include "messaging/send_operations.h"

#include "base/clock.h"

#include <QRandomGenerator>

namespace kavo {

QString newClientId(const QString& prefix, const Clock& clock)
{
    // QRandomGenerator::system() draws from the operating system's secure source.
    const quint32 random = QRandomGenerator::system()->generate();
    return prefix + u'-' + QString::number(clock.now().micros()) + u'-' + QString::number(random);
}

QString newClientId(const QString& prefix)
{
    return newClientId(prefix, systemClock());
}

TextSendOperation::TextSendOperation(QString body, bool burnAfterRead, std::optional<QString> clientMessageId,
                                     std::optional<QString> replyToId)
    : SendOperation(clientMessageId ? std::move(*clientMessageId) : newClientId(QStringLiteral("m"))),
      body(std::move(body)), replyToId(std::move(replyToId)), burnAfterRead(burnAfterRead)
{
}

MediaSendOperation::MediaSendOperation(bool burnAfterRead, MessageKind kind, QString mime, QString name, QString source,
                                       std::optional<std::int64_t> durationMs, bool deleteSourceWhenDone,
                                       std::optional<QString> clientMediaId, std::optional<QString> clientMessageId)
    : SendOperation(clientMessageId ? std::move(*clientMessageId) : newClientId(QStringLiteral("m"))),
      source(std::move(source)), kind(kind), mime(std::move(mime)), name(std::move(name)),
      deleteSourceWhenDone(deleteSourceWhenDone), burnAfterRead(burnAfterRead), durationMs(durationMs),
      clientMediaId(clientMediaId ? std::move(*clientMediaId) : newClientId(QStringLiteral("media")))
{
}

} // namespace kavo

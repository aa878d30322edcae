// Client ids and the constructors of the send operations.
#include "messaging/send_operations.h"

#include "base/clock.h"
#include "base/operation_id.h"

namespace kavo {

// Produces the client ids of messages and media and builds the send operations that carry them.
// The overload without a clock passes the system clock to this one, and the constructors call that
// overload only for ids they were not given.
QString newClientId(const QString& prefix, const Clock& clock)
{
    return prefix + u'-' + newOperationId(clock);
}

QString newClientId(const QString& prefix)
{
    return newClientId(prefix, systemClock());
}

// Only a missing id is replaced; an empty string counts as given and is kept.
TextSendOperation::TextSendOperation(QString body, bool burnAfterRead, std::optional<QString> clientMessageId,
                                     std::optional<QString> replyToId)
    : SendOperation(clientMessageId ? std::move(*clientMessageId) : newClientId(QStringLiteral("m"))),
      body(std::move(body)), replyToId(std::move(replyToId)), burnAfterRead(burnAfterRead)
{
}

// The two ids are settled independently, so passing just the media id still creates a new message
// id.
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

#include "net/closing_transport.h"

#include <QNetworkReply>

namespace kavo {

namespace {

void abortRunning(QNetworkAccessManager& transport)
{
    const QList<QNetworkReply*> replies = transport.findChildren<QNetworkReply*>();
    for (QNetworkReply* reply : replies)
        if (reply->isRunning()) reply->abort();
}

} // namespace

void ClosingTransport::close()
{
    closed_ = true;
    abortRunning(*this);
}

QNetworkReply* ClosingTransport::createRequest(Operation operation, const QNetworkRequest& request, QIODevice* body)
{
    QNetworkReply* reply = QNetworkAccessManager::createRequest(operation, request, body);
    // A reply aborted while it is being made confuses the manager: the abort waits for the next turn, and the
    // caller, which is waiting on the reply by then, resumes with an OperationCanceledError.
    if (closed_) QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    return reply;
}

void closeTransport(QNetworkAccessManager* transport)
{
    if (!transport) return;
    if (auto* closing = qobject_cast<ClosingTransport*>(transport))
        closing->close();
    else
        abortRunning(*transport);
}

} // namespace kavo

// What the request frame and the media transfers of a client share (private to the net library).
#pragma once

#include "base/clock.h"
#include "base/workers.h"
#include "net/api_client.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrl>

#include <exception>

namespace kavo {

struct ApiClient::Shared {
    AppConfig config;
    TokenSource tokenSource;
    QPointer<QNetworkAccessManager> httpClient;
    QPointer<QNetworkAccessManager> mediaClient;
    ConnectionObserver connectionObserver;
    ServerTroubleObserver serverTroubleObserver;
    std::chrono::milliseconds defaultTimeout;
    std::shared_ptr<RepeatedJsonAnswers> repeatedAnswers;
    Clock* clock;
    std::shared_ptr<WorkerPools> workers;

    [[nodiscard]] std::optional<QString> token() const;
    [[nodiscard]] QUrl uri(const QString& path, const QueryParameters& query) const;
    // The origin with a path text that may carry an encoded query ("...?upload_id=...").
    [[nodiscard]] QUrl uriWithQueryText(const QString& pathAndQuery) const;
    [[nodiscard]] HeaderList requestHeaders(bool publicRoute) const;
    [[nodiscard]] HeaderList authHeaders() const;
    // Checks the exact path of the URI that is sent: no dot segments, and the linked-computer rule.
    bool requireRoute(const QByteArray& method, const QUrl& uri) const;
    [[nodiscard]] QNetworkAccessManager& transport(bool media) const;

    void observeHttpResponse(int status) const;
    void observeTransportFailure(const std::exception_ptr& error) const;
};

} // namespace kavo

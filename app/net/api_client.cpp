// The JSON request frame: guard, headers, send under a time limit, observe, decode.
#include "net/api_client.h"

#include "base/api_exception.h"
#include "base/json.h"
#include "net/api_client_shared.h"
#include "net/api_error.h"
#include "net/chat_offload.h"
#include "net/http_exchange.h"
#include "net/linked_device_claims.h"
#include "net/repeated_json_answers.h"
#include "net/reply_text.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace kavo {
namespace {

using Shared = ApiClient::Shared;

// The reads whose large answers are worth remembering between polls.
bool remembersAnswers(const QString& path)
{
    return path == u"/contacts" || path == u"/contacts/requests" || path == u"/groups";
}

QNetworkReply* send(QNetworkAccessManager& http, const QByteArray& method, const QNetworkRequest& request,
                    const QByteArray& payload, bool hasBody)
{
    if (method == "GET" && !hasBody) return http.get(request);
    if (method == "DELETE" && !hasBody) return http.deleteResource(request);
    if (method == "POST") return http.post(request, payload);
    if (method == "PUT") return http.put(request, payload);
    return http.sendCustomRequest(request, method, payload);
}

QCoro::Task<Json> decodeReply(std::shared_ptr<const Shared> d, int status, QByteArray body,
                              std::optional<QByteArray> contentType, std::optional<QString> key)
{
    if (status < 200 || status > 299) {
        // A refusal stays a refusal whatever its bytes: a 401 must still reach the session clear.
        throw refusalFromReply(status, decodeReplyTextLenient(body, contentType));
    }
    Json value;
    if (body.size() > offloadThreshold) {
        auto decoding = decodeLargeJsonAnswer(*d->workers, std::move(body), std::move(contentType), d->repeatedAnswers, key);
        value = co_await std::move(decoding);
    } else {
        forgetJsonAnswer(d->repeatedAnswers.get(), key);
        value = parseJson(decodeReplyText(body, contentType));
    }
    if (!value.is_object()) throw FormatError("The server's answer is not a JSON object");
    co_return value;
}

QCoro::Task<Json> runJsonRequest(std::shared_ptr<const Shared> d, QByteArray method, QUrl uri,
                                 std::optional<Json> body, std::optional<std::chrono::milliseconds> timeout)
{
    method = method.toUpper();
    const bool publicRoute = d->requireRoute(method, uri);
    QNetworkRequest request(uri);
    for (const auto& [name, value] : d->requestHeaders(publicRoute)) request.setRawHeader(name, value);
    const QByteArray payload = body ? dumpJson(*body) : QByteArray();

    std::optional<QString> key;
    if (d->repeatedAnswers && method == "GET" && !uri.hasQuery() && remembersAnswers(uri.path(QUrl::FullyEncoded)))
        key = (publicRoute ? QString() : d->token().value_or(QString())) + QLatin1Char('\n') +
              uri.toString(QUrl::FullyEncoded);

    const auto limit = timeout.value_or(d->defaultTimeout);
    try {
        ReplyHandle reply(send(d->transport(false), method, request, payload, body.has_value()));
        ReplyDeadline deadline(*d->clock, *reply);
        deadline.restart(limit);
        QByteArray received;
        for (;;) {
            received += readReplyData(*reply);
            if (received.size() > ApiClient::maxJsonReplyBytes || reply->isFinished()) break;
            co_await replyActivity(*reply);
        }
        deadline.stop();
        const auto status = replyStatus(*reply);
        const bool tooLarge = received.size() > ApiClient::maxJsonReplyBytes;
        if (tooLarge) reply->abort();
        if (!status) throwTransportFailure(*reply, deadline.expired(), limit);
        d->observeHttpResponse(*status);
        if (tooLarge) {
            if (*status >= 200 && *status <= 299)
                throw FormatError("The server's answer is larger than " + std::to_string(ApiClient::maxJsonReplyBytes) +
                                  " bytes");
            // A refusal stays a refusal: its status counts, its text is what fits.
            received.truncate(ApiClient::maxJsonReplyBytes);
        }
        auto decoding = decodeReply(d, *status, std::move(received), replyHeader(*reply, "Content-Type"), key);
        co_return co_await std::move(decoding);
    } catch (...) {
        d->observeTransportFailure(std::current_exception());
        throw;
    }
}

} // namespace

std::optional<QString> Shared::token() const
{
    if (!tokenSource) return std::nullopt;
    auto token = tokenSource();
    if (token && token->isEmpty()) return std::nullopt;
    return token;
}

QUrl Shared::uri(const QString& path, const QueryParameters& query) const
{
    QUrl url(config.origin());
    url.setPath(path, QUrl::TolerantMode);
    if (query.isEmpty())
        url.setQuery(QString());
    else
        url.setQuery(formEncodedQuery(query), QUrl::StrictMode);
    url.setFragment(QString());
    return url;
}

QUrl Shared::uriWithQueryText(const QString& pathAndQuery) const
{
    const qsizetype mark = pathAndQuery.indexOf(QLatin1Char('?'));
    QUrl url = uri(mark < 0 ? pathAndQuery : pathAndQuery.left(mark), {});
    if (mark >= 0) url.setQuery(pathAndQuery.mid(mark + 1), QUrl::TolerantMode);
    return url;
}

HeaderList Shared::requestHeaders(bool publicRoute) const
{
    HeaderList headers{
        {"Content-Type", "application/json"},
        {"X-KAVO-Documents", "1"},
        {"X-KAVO-Voice", "1"},
        {"X-KAVO-Groups", "1"},
        {"X-KAVO-Group-Media", "1"},
        {"X-KAVO-Module-Notifications", "1"},
        {"X-KAVO-Mahjong", "1"},
        {"X-KAVO-Games", kavoGameProtocols},
        {"X-KAVO-Locale", appLanguageName(config.language()).toUtf8()},
    };
    if (!publicRoute) headers += authHeaders();
    return headers;
}

HeaderList Shared::authHeaders() const
{
    const auto bearer = token();
    if (!bearer) return {};
    return {{"Authorization", "Bearer " + bearer->toUtf8()}};
}

bool Shared::requireRoute(const QByteArray& method, const QUrl& uri) const
{
    if (!uri.isValid()) throw ArgumentError("Invalid request address: " + uri.errorString().toStdString());
    // The guard judges the path exactly as it goes on the wire.
    const QString path = uri.path(QUrl::FullyEncoded);
    requireSafeRequestPath(path);
    if (!LinkedDeviceClaims::of(token())) return false;
    if (linkedDeviceMayRequest(method, path)) return false;
    if (linkedDevicePublicPath(path)) return true;
    throw ApiException("device_not_supported", 403);
}

QNetworkAccessManager& Shared::transport(bool media) const
{
    if (media && mediaClient) return *mediaClient;
    if (!httpClient) throw StateError("The server client has no HTTP transport");
    return *httpClient;
}

void Shared::observeHttpResponse(int status) const
{
    if (status < 500) {
        if (connectionObserver) connectionObserver(true);
    } else if (serverTroubleObserver) {
        serverTroubleObserver();
    } else if (connectionObserver) {
        connectionObserver(false);
    }
}

void Shared::observeTransportFailure(const std::exception_ptr& error) const
{
    if (connectionObserver && isTransportFailure(error)) connectionObserver(false);
}

ApiClient::ApiClient(Options options)
    : d_(std::make_shared<const Shared>(Shared{
          std::move(options.config), std::move(options.tokenSource), options.httpClient, options.mediaClient,
          std::move(options.connectionObserver), std::move(options.serverTroubleObserver), options.defaultTimeout,
          std::move(options.repeatedAnswers), options.clock ? options.clock : &systemClock(),
          options.workers ? std::move(options.workers) : std::make_shared<WorkerPools>()}))
{
}

const AppConfig& ApiClient::config() const { return d_->config; }

QCoro::Task<Json> ApiClient::get(QString path, QueryParameters query) const
{
    return runJsonRequest(d_, "GET", d_->uri(path, query), std::nullopt, std::nullopt);
}

QCoro::Task<Json> ApiClient::post(QString path, Json body) const
{
    return runJsonRequest(d_, "POST", d_->uri(path, {}), std::move(body), std::nullopt);
}

QCoro::Task<Json> ApiClient::del(QString path) const
{
    return runJsonRequest(d_, "DELETE", d_->uri(path, {}), std::nullopt, std::nullopt);
}

QCoro::Task<Json> ApiClient::jsonRequest(QByteArray method, QUrl uri, std::optional<Json> body,
                                         std::optional<std::chrono::milliseconds> timeout) const
{
    return runJsonRequest(d_, std::move(method), std::move(uri), std::move(body), timeout);
}

QUrl ApiClient::uri(const QString& path, const QueryParameters& query) const { return d_->uri(path, query); }

HeaderList ApiClient::requestHeaders(bool publicRoute) const { return d_->requestHeaders(publicRoute); }

HeaderList ApiClient::authHeaders() const { return d_->authHeaders(); }

bool ApiClient::requireLinkedDeviceRoute(const QByteArray& method, const QString& path) const
{
    return d_->requireRoute(method.toUpper(), d_->uri(path, {}));
}

} // namespace kavo

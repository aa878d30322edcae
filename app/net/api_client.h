// The one client of the messenger server: the JSON request frame with its headers, bearer token and
// linked-computer route guard, and the encrypted media transfers. A light value, made for each use.
#pragma once

#include "base/json_fwd.h"
#include "net/api_path.h"
#include "net/app_config.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QUrl;

namespace kavo {

class Clock;
class RepeatedJsonAnswers;
class WorkerPools;

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// The game protocols this build speaks, sent as "X-KAVO-Games".
inline constexpr const char* kavoGameProtocols =
    "match3-v1,closure-games-v1,ludo-four-v1,ludo-v2,chinese-checkers-v3,paodekuai-v1,guandan-v2,riichi-v2,"
    "tacit-quiz-v1,match3-v2,jigsaw-v1";

class ApiClient final {
public:
    using TokenSource = std::function<std::optional<QString>()>;
    // Called with true for every reply under 500, with false for transport failures (and 5xx without a
    // server-trouble observer).
    using ConnectionObserver = std::function<void(bool reachable)>;
    // Called for replies of 500 and more.
    using ServerTroubleObserver = std::function<void()>;

    struct Options {
        AppConfig config;
        TokenSource tokenSource;
        // Shared transports owned by the caller; the client never closes them.
        QNetworkAccessManager* httpClient = nullptr;
        QNetworkAccessManager* mediaClient = nullptr; // media transfers; the HTTP client when none
        ConnectionObserver connectionObserver;
        ServerTroubleObserver serverTroubleObserver;
        std::chrono::milliseconds defaultTimeout{10'000};
        std::shared_ptr<RepeatedJsonAnswers> repeatedAnswers;
        Clock* clock = nullptr; // the system clock when none
        // Where large answers are decoded; none: the client makes its own.
        std::shared_ptr<WorkerPools> workers;
    };

    static constexpr std::chrono::seconds mediaHeadTimeout{120};
    static constexpr std::chrono::seconds mediaIdleTimeout{30};
    static constexpr std::chrono::seconds uploadIdleTimeout{60};
    static constexpr qsizetype maxMediaReplyBytes = 65536;
    // The largest JSON answer read; media comes through the transfer calls, never as JSON.
    static constexpr qsizetype maxJsonReplyBytes = 8 * 1024 * 1024;

    explicit ApiClient(Options options);

    [[nodiscard]] const AppConfig& config() const;

    // GET; with parameters the query is an HTML form query. Answers the reply's JSON object.
    [[nodiscard]] QCoro::Task<Json> get(QString path, QueryParameters query = {}) const;
    // POST with a JSON object body.
    [[nodiscard]] QCoro::Task<Json> post(QString path, Json body) const;
    // DELETE without a body (named del: delete is a keyword).
    [[nodiscard]] QCoro::Task<Json> del(QString path) const;

    // The request frame behind the three: route guard, headers, one send limited by the time-out (the
    // default time-out when none), status reported to the observers, reply decoded. A 2xx reply must be a
    // JSON object (else FormatError); any other status is an ApiException with the server's reason;
    // transport failures stay TimeoutError, SocketError or HttpClientError. Nothing is retried.
    [[nodiscard]] QCoro::Task<Json> jsonRequest(QByteArray method, QUrl uri, std::optional<Json> body,
                                                std::optional<std::chrono::milliseconds> timeout = std::nullopt) const;

    // The configured origin with the path (already encoded: build it with apiPath) and the query; no
    // query when no parameters are given. A path in the configured origin is not kept.
    [[nodiscard]] QUrl uri(const QString& path, const QueryParameters& query = {}) const;
    // The headers of every JSON request, in order; "Authorization" only off public routes with a token.
    [[nodiscard]] HeaderList requestHeaders(bool publicRoute) const;
    // Only "Authorization", or nothing without a token.
    [[nodiscard]] HeaderList authHeaders() const;
    // Whether the route is public (sent without the token). A linked-computer token asking for a route it
    // may not call fails with ApiException("device_not_supported", 403).
    bool requireLinkedDeviceRoute(const QByteArray& method, const QString& path) const;

    // Streams the body of a GET into target + ".part" (head within 120 s, then no pause over 30 s) and
    // renames it over the target only when the whole body arrived. A body larger than expectedSize (the
    // manifest's encrypted size) is aborted and fails with a FormatError. On any failure the ".part" file
    // is deleted and the target is left as it was.
    // received, when given, is told the bytes written so far after every piece.
    [[nodiscard]] QCoro::Task<void> downloadEncryptedFile(QString path, QString targetFile,
                                                          std::optional<qint64> expectedSize = std::nullopt,
                                                          std::function<void(qint64)> received = {}) const;
    // PUTs bytes [start, end) of the file (end: the file's length when none) as "application/octet-stream";
    // 60 s without progress aborts it. Answers the reply's JSON object. The path may carry a query.
    [[nodiscard]] QCoro::Task<Json> uploadEncryptedRange(QString pathAndQuery, QString sourceFile, qint64 start = 0,
                                                         std::optional<qint64> end = std::nullopt) const;

    struct Shared;

private:
    std::shared_ptr<const Shared> d_;
};

} // namespace kavo

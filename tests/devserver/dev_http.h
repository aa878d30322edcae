// A client of the development server over real loopback HTTP, waiting for each answer: GET, POST and PUT
// with a bearer token; a JSON text body is sent as its raw bytes, anything else as JSON.
#pragma once

#include "base/json.h"
#include "tests/support/pump_until.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <memory>

namespace kavo::test {

struct DevHttp {
    explicit DevHttp(std::function<QString()> origin) : origin(std::move(origin)) {}

    struct Answer {
        int status = 0;
        Json body;
        QByteArray bytes;
    };

    Answer call(const QByteArray& method, const QString& path, const QString& token, const Json& body = Json())
    {
        QNetworkRequest request(QUrl(origin() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        const QByteArray sent = body.is_string() ? QByteArray::fromStdString(body.get<std::string>())
                                                 : dumpJson(body.is_null() ? Json::object() : body);
        std::unique_ptr<QNetworkReply> reply(method == "GET"    ? http.get(request)
                                             : method == "PUT"  ? http.put(request, sent)
                                             : method == "POST" ? http.post(request, sent)
                                                                : http.sendCustomRequest(request, method, sent));
        EXPECT_TRUE(pumpUntil([&] { return reply->isFinished(); }));
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.bytes = reply->readAll();
        try {
            answer.body = parseJson(answer.bytes);
        } catch (const std::exception&) {
        }
        return answer;
    }

    // "http://127.0.0.1:<port>" of the server.
    std::function<QString()> origin;
    QNetworkAccessManager http;
};

} // namespace kavo::test

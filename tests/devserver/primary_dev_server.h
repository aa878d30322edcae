// The development server's primary road in-process on a free loopback port, with fixed pairing codes
// ("111111", "222222", ...), and the requests of a client over real HTTP.
#pragma once

#include "base/json.h"
#include "tests/devserver/dev_http.h"
#include "tests/support/pump_until.h"
#include "tools/kavos_devserver/dev_server.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace kavo::test {

class PrimaryDevServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.setPairingCodes([this] { return codes.empty() ? QStringLiteral("000000") : codes.takeFirst(); });
        ASSERT_NE(server.listen(), 0);
    }

    using Answer = DevHttp::Answer;
    Answer call(const QByteArray& method, const QString& path, const QString& token, const Json& body = Json())
    {
        return client.call(method, path, token, body);
    }
    // Signs the name in by pairing; the pending token, with the code approved later.
    QString pair(const QString& name, const QString& key)
    {
        const Answer login = call("POST", QStringLiteral("/auth/devices/login"), {},
                                  Json{{"username", name}, {"password", "secret"}, {"public_key", key}, {"device_name", QString(name + QStringLiteral(" desk"))},
                                       {"platform", "windows"}});
        EXPECT_EQ(login.status, 200);
        return jsonString(login.body["pending_token"]).value_or(QString());
    }
    struct SignedIn {
        QString token;
        QString id;
    };
    // Pairs the name, approves its code and reads the session.
    SignedIn signIn(const QString& name, const QString& key)
    {
        const QString code = codes.value(0, QStringLiteral("000000"));
        const QString pending = pair(name, key);
        running().command(QStringLiteral("approve ") + code);
        const Answer approved = call("GET", QStringLiteral("/auth/devices/status"), pending);
        EXPECT_EQ(approved.body.value("status", ""), "approved");
        return {jsonString(approved.body["token"]).value_or(QString()), jsonString(approved.body["user"]["id"]).value_or(QString())};
    }
    Json room(const QString& token, const QString& id)
    {
        return call("GET", QStringLiteral("/social/games/") + id, token).body["room"];
    }
    Answer act(const QString& token, const QString& id, const Json& action)
    {
        const Json current = room(token, id);
        return call("POST", QStringLiteral("/social/games/") + id + QStringLiteral("/action"), token,
                    Json{{"revision", current["revision"]}, {"operation_id", QStringLiteral("op-%1").arg(++ops)}, {"action", action}});
    }

    // The server the requests go to.
    virtual devserver::DevServer& running() { return server; }

    QStringList log;
    QStringList codes{QStringLiteral("111111"), QStringLiteral("222222")};
    devserver::DevServer server{[this](const QString& line) { log << line; }, [] { return std::int64_t(1'800'000'000); },
                                QStringLiteral("secret"), devserver::DevRoad::primary};
    DevHttp client{[this] { return running().origin(); }};
    QNetworkAccessManager& http = client.http;
    int ops = 0;
};

} // namespace kavo::test

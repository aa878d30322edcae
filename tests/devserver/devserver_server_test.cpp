// The development server started in-process: the relay's answers reach a client over loopback HTTP, the
// operator's commands go to the same relay, and a fixed code source gives the same code every run.
#include "tools/kavos_devserver/dev_server.h"

#include "base/bytes.h"
#include "base/json.h"
#include "crypto/crypto_primitives.h"
#include "tests/support/run_sync.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

struct Answer {
    int status = 0;
    Json json;
};

// GET without a body, POST with one; the bearer token when given.
QCoro::Task<Answer> ask(QNetworkAccessManager& net, QUrl url, QByteArray token, std::optional<QByteArray> body)
{
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/json");
    if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token);
    QNetworkReply* sent = body ? net.post(request, *body) : net.get(request);
    std::unique_ptr<QNetworkReply> reply(co_await sent);
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.json = parseJson(reply->readAll());
    co_return answer;
}

TEST(DevServer, AnswersOverLoopbackAndTakesTheOperatorsApproval)
{
    QStringList log;
    devserver::DevServer server([&log](const QString& line) { log.append(line); }, [] { return std::int64_t(1'800'000'000); },
                                QStringLiteral("secret"));
    server.relay().setPairingCodes([] { return QStringLiteral("246810"); });
    const quint16 port = server.listen();
    ASSERT_NE(port, 0);
    EXPECT_EQ(server.origin(), QStringLiteral("http://127.0.0.1:%1").arg(port));

    QNetworkAccessManager net;
    const QString key = toBase64(crypto::x25519PublicKey(crypto::x25519ClampPrivateKey(QByteArray(32, '\x07'))));
    const Json login{{"username", "mia"}, {"password", "secret"}, {"device_name", "Desk"}, {"public_key", key.toStdString()}};
    const Answer pairing = runSync(ask(net, QUrl(server.origin() + QStringLiteral("/auth/devices/login")), {}, dumpJson(login)));
    ASSERT_EQ(pairing.status, 200);
    EXPECT_EQ(pairing.json.value("pairing_code", ""), "246810");
    const QByteArray pending = QByteArray::fromStdString(pairing.json.value("pending_token", ""));

    const QUrl status(server.origin() + QStringLiteral("/auth/devices/status"));
    EXPECT_EQ(runSync(ask(net, status, pending, std::nullopt)).json.value("status", ""), "pending");
    server.relay().command(QStringLiteral("approve 246810"));
    const Answer approved = runSync(ask(net, status, pending, std::nullopt));
    EXPECT_EQ(approved.json.value("status", ""), "approved");
    const QByteArray token = QByteArray::fromStdString(approved.json.value("token", ""));

    const QUrl me(server.origin() + QStringLiteral("/users/me"));
    EXPECT_EQ(runSync(ask(net, me, token, std::nullopt)).status, 200);
    EXPECT_EQ(runSync(ask(net, me, "not-a-token", std::nullopt)).status, 401);
    EXPECT_TRUE(log.contains(QStringLiteral("approved \"Desk\"")));
}

TEST(DevServer, APortInUseIsReportedAsNone)
{
    const auto quiet = [](const QString&) {};
    const auto now = [] { return std::int64_t(0); };
    devserver::DevServer first(quiet, now, QStringLiteral("p"));
    const quint16 port = first.listen();
    ASSERT_NE(port, 0);
    devserver::DevServer second(quiet, now, QStringLiteral("p"));
    EXPECT_EQ(second.listen(port), 0);
}

} // namespace
} // namespace kavo::test

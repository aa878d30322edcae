// Starting, waiting for and stopping the test's coturn.
#include "tests/support/coturn_server.h"

#include "base/bytes.h"
#include "base/json.h"
#include "tests/support/pump_until.h"

#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QUdpSocket>

namespace kavo::test {

namespace {

// Ranges start at multiples of this width, so two servers' relay ranges either coincide or do not
// overlap at all.
constexpr int relayPorts = 40;
// The bound only ends a broken run.
constexpr int startCapMs = 30'000;

quint16 freeUdpPort()
{
    // Binding to port 0 lets the system pick a port. The probe closes on return, which leaves that
    // port for turnserver to bind. A failed bind gives 0, which start() treats as failure.
    QUdpSocket probe;
    if (!probe.bind(QHostAddress::LocalHost, 0)) return 0;
    return probe.localPort();
}

} // namespace

CoturnServer::CoturnServer() : secret_(secureRandomBytes(24).toHex()) {}

CoturnServer::~CoturnServer() { stop(); }

bool CoturnServer::start()
{
    port_ = freeUdpPort();
    if (port_ == 0 || !folder_.isValid()) return false;
    // 15000 / 40 gives 375 slots, numbered 0 to 374. Slot 2 covers 50080 to 50119 and the last one
    // 64960 to 64999, below the 65535 limit.
    const int minPort = 50000 + int(QRandomGenerator::global()->bounded(15000 / relayPorts)) * relayPorts;
    bool listening = false;
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this, &listening] {
        log_ += process_.readAllStandardOutput();
        // The whole log is searched, not just the new chunk, because the text may arrive split
        // over two reads.
        if (log_.contains("Total General servers")) listening = true;
    });
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QStringLiteral("turnserver"),
                   {"-n", "-v", "--listening-ip=127.0.0.1", QStringLiteral("--listening-port=%1").arg(port_), "--relay-ip=127.0.0.1",
                    QStringLiteral("--min-port=%1").arg(minPort), QStringLiteral("--max-port=%1").arg(minPort + relayPorts - 1),
                    "--relay-threads=1", "--use-auth-secret", "--static-auth-secret=" + QString::fromLatin1(secret_),
                    "--realm=kavo.test", "--no-tls", "--no-dtls", "--no-tcp", "--allow-loopback-peers", "--no-cli",
                    "--log-file=stdout", "--simple-log", "--pidfile=" + folder_.filePath("turn.pid"),
                    "--userdb=" + folder_.filePath("turn.db")});
    // A process that fails to launch or exits early ends the wait at once instead of using up the
    // limit.
    const bool up = pumpUntil([&] { return listening || process_.state() == QProcess::NotRunning; }, startCapMs);
    // The first handler refers to the local `listening`, so it must go before this function
    // returns. Its replacement only keeps the log growing.
    QObject::disconnect(&process_, &QProcess::readyReadStandardOutput, nullptr, nullptr);
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { log_ += process_.readAllStandardOutput(); });
    return up && listening && running();
}

void CoturnServer::stop()
{
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished();
}

QString CoturnServer::url() const { return QStringLiteral("turn:127.0.0.1:%1?transport=udp").arg(port_); }

Json CoturnServer::iceServer(int seconds) const
{
    // The name starts with its expiry time: at second 1000 with 3600 seconds to live it is
    // "4600:kavo".
    const QByteArray username = QByteArray::number(QDateTime::currentSecsSinceEpoch() + seconds) + ":kavo";
    // The HMAC key is the hex text itself, not the bytes it encodes, because that text is what
    // turnserver got on its command line.
    const QByteArray credential = QMessageAuthenticationCode::hash(username, secret_, QCryptographicHash::Sha1).toBase64();
    return Json{{"urls", Json::array({url().toStdString()})},
                {"username", username.toStdString()},
                {"credential", credential.toStdString()}};
}

} // namespace kavo::test

// Starting, waiting for and stopping a coturn.
#include "server/coturn_server.h"

#include "base/bytes.h"
#include "base/json.h"

#include <QDateTime>
#include <QEventLoop>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QTimer>
#include <QUdpSocket>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace kavo::server {

namespace {

// The size of one run's relay range. start() places the range on a multiple of this size, so two
// runs get either the same block of ports or blocks that do not overlap.
constexpr int relayPorts = 40;
// The bound only ends a broken start.
constexpr int startCapMs = 30'000;

// Binding to port 0 lets the system choose an unused port. The probe closes on return, which
// leaves the port for turnserver to bind; 0 means that no port was found.
quint16 freeUdpPort()
{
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
    // 15000 / 40 gives 375 blocks, so the range starts between 50000 and 64960. A start of 50080
    // ends at 50119, because the maximum port passed below is inclusive.
    const int minPort = 50000 + int(QRandomGenerator::global()->bounded(15000 / relayPorts)) * relayPorts;
    bool listening = false;
    QEventLoop waiting;
    // Connected before the process starts, so early output counts. The search runs over the whole
    // log, so the ready line is found even when it arrives split over two reads.
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, &waiting, [this, &listening, &waiting] {
        log_ += process_.readAllStandardOutput();
        if (!listening && log_.contains("Total General servers")) {
            listening = true;
            waiting.quit();
        }
    });
    QObject::connect(&process_, &QProcess::finished, &waiting, &QEventLoop::quit);
    QObject::connect(&process_, &QProcess::errorOccurred, &waiting, &QEventLoop::quit);
    QTimer cap;
    cap.setSingleShot(true);
    QObject::connect(&cap, &QTimer::timeout, &waiting, &QEventLoop::quit);
    process_.setProcessChannelMode(QProcess::MergedChannels);
#ifdef Q_OS_LINUX
    // An owner that is killed takes its relay along instead of leaving it bound.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
#endif
    process_.start(QStringLiteral("turnserver"),
                   {"-n", "-v", "--listening-ip=127.0.0.1", QStringLiteral("--listening-port=%1").arg(port_), "--relay-ip=127.0.0.1",
                    QStringLiteral("--min-port=%1").arg(minPort), QStringLiteral("--max-port=%1").arg(minPort + relayPorts - 1),
                    "--relay-threads=1", "--use-auth-secret", "--static-auth-secret=" + QString::fromLatin1(secret_),
                    "--realm=kavo.test", "--no-tls", "--no-dtls", "--no-tcp", "--allow-loopback-peers", "--no-cli",
                    "--log-file=stdout", "--simple-log", "--pidfile=" + folder_.filePath("turn.pid"),
                    "--userdb=" + folder_.filePath("turn.db")});
    cap.start(startCapMs);
    // A quit sent before exec() has no effect. A process that already failed to start must
    // therefore skip the loop, or the call would wait for the whole cap.
    if (process_.state() != QProcess::NotRunning) waiting.exec();
    // The loop goes with this call; later output is only kept.
    QObject::disconnect(&process_, nullptr, &waiting, nullptr);
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { log_ += process_.readAllStandardOutput(); });
    return listening && running();
}

void CoturnServer::stop()
{
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished();
}

QString CoturnServer::url() const { return QStringLiteral("turn:127.0.0.1:%1?transport=udp").arg(port_); }

// The username is the expiry time and a name, and the password is its keyed hash, which turnserver
// recomputes from the shared secret. At second 1700000000 with 3600 seconds the username is
// "1700003600:kavo".
Json CoturnServer::iceServer(int seconds) const
{
    const QByteArray username = QByteArray::number(QDateTime::currentSecsSinceEpoch() + seconds) + ":kavo";
    const QByteArray credential = QMessageAuthenticationCode::hash(username, secret_, QCryptographicHash::Sha1).toBase64();
    return Json{{"urls", Json::array({url().toStdString()})},
                {"username", username.toStdString()},
                {"credential", credential.toStdString()}};
}

CallRoutes::LeaseTerms CoturnServer::leaseTerms(int lifetime, int refreshAfter) const
{
    CallRoutes::LeaseTerms terms;
    terms.secret = secret_;
    terms.url = url();
    terms.lifetime = lifetime;
    terms.refreshAfter = refreshAfter;
    return terms;
}

} // namespace kavo::server

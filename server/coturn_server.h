// A coturn TURN server of our own: started on 127.0.0.1 on free ports with a random REST secret, relaying
// between loopback peers from a small range of ports, ready once it listens, stopped with its owner (or
// earlier, when a test drops the relay mid-call). The development server's "--turn" and the call tests
// start one.
#pragma once

#include "base/json_fwd.h"
#include "server/call_routes.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace kavo::server {

class CoturnServer final {
public:
    CoturnServer();
    ~CoturnServer();
    CoturnServer(const CoturnServer&) = delete;
    CoturnServer& operator=(const CoturnServer&) = delete;

    // Starts turnserver and waits in the event loop, bounded, until it listens; false when it did not
    // come up (not installed, or it stopped).
    [[nodiscard]] bool start();
    void stop();
    [[nodiscard]] bool running() const { return process_.state() == QProcess::Running; }

    // "turn:127.0.0.1:<port>?transport=udp".
    [[nodiscard]] QString url() const;
    [[nodiscard]] const QByteArray& secret() const { return secret_; }
    // An ICE server entry with REST credentials valid for the seconds from now on the system clock.
    [[nodiscard]] Json iceServer(int seconds = 3600) const;
    // The terms of the call routes' leases on this relay.
    [[nodiscard]] CallRoutes::LeaseTerms leaseTerms(int lifetime, int refreshAfter) const;
    // What the server printed, for a failure message.
    [[nodiscard]] const QByteArray& log() const { return log_; }

private:
    QTemporaryDir folder_;
    QProcess process_;
    QByteArray log_;
    QByteArray secret_;
    quint16 port_ = 0;
};

} // namespace kavo::server

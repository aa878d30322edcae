// A coturn TURN server for a test: started on 127.0.0.1 on free ports with a random REST secret, relaying
// between loopback peers from a small range of ports, ready once it listens, stopped with the test (or
// earlier, when the test drops the relay mid-call).
#pragma once

#include "base/json_fwd.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace kavo::test {

class CoturnServer final {
public:
    CoturnServer();
    ~CoturnServer();
    CoturnServer(const CoturnServer&) = delete;
    CoturnServer& operator=(const CoturnServer&) = delete;

    // Starts turnserver and waits, bounded, until it listens; false when it did not come up.
    [[nodiscard]] bool start();
    void stop();
    [[nodiscard]] bool running() const { return process_.state() == QProcess::Running; }

    // "turn:127.0.0.1:<port>?transport=udp".
    [[nodiscard]] QString url() const;
    [[nodiscard]] const QByteArray& secret() const { return secret_; }
    // An ICE server entry with REST credentials valid for the seconds from now on the system clock.
    [[nodiscard]] Json iceServer(int seconds = 3600) const;
    // What the server printed, for a failure message.
    [[nodiscard]] const QByteArray& log() const { return log_; }

private:
    QTemporaryDir folder_;
    QProcess process_;
    QByteArray log_;
    QByteArray secret_;
    quint16 port_ = 0;
};

} // namespace kavo::test

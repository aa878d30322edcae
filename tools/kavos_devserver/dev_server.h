// The development server in-process: the relay behind a loopback HTTP server, for the program, the tests and
// the screens tool alike. It lives on the thread that made it and answers from its event loop.
#pragma once

#include "dev_relay.h"

#include <QString>

#include <memory>

namespace kavo::devserver {

class DevServer final {
public:
    DevServer(DevRelay::Log log, std::function<std::int64_t()> nowSeconds, QString password);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Listens on 127.0.0.1 (port 0: any free one); the bound port, or 0 when the port is taken.
    [[nodiscard]] quint16 listen(quint16 port = 0);
    // "http://127.0.0.1:<port>" once listening.
    [[nodiscard]] QString origin() const;
    // The relay behind it: operator commands, and the codes it hands out.
    [[nodiscard]] DevRelay& relay();

private:
    class Http;
    std::unique_ptr<DevRelay> relay_;
    std::unique_ptr<Http> http_;
    quint16 port_ = 0;
};

} // namespace kavo::devserver

// The command line of the development server.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kavo::devserver {

struct DevOptions {
    quint16 port = 8787; // 0: any free port
    std::optional<QString> password;
    // A primary account per sign-in name, with the social and game routes, instead of the linked road.
    bool primary = false;
    // The folder that keeps the primary road's state across restarts; none: memory only.
    std::optional<QString> dataFolder;
    // A coturn on loopback started with the server, whose leases the call routes hand out (--primary only).
    bool turn = false;
    // Every account everyone's contact from its first sign-in (--primary only); without it accounts ask
    // each other by username, as on a real server.
    bool everyoneContacts = false;
};

// The options after the program name; anything unknown, missing or out of range is an ArgumentError
// that says what is wrong.
[[nodiscard]] DevOptions parseDevOptions(const QStringList& args);

inline constexpr const char* devUsage =
    "usage: kavos_devserver [--port N] [--password P] [--primary] [--data DIR] [--turn] [--everyone-contacts]\n"
    "(port 0: any free port; DIR keeps the state of --primary across restarts; --turn starts a coturn on loopback for\n"
    "the calls of --primary; --everyone-contacts makes every account of --primary everyone's contact)";

} // namespace kavo::devserver

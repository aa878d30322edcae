// kavos_devserver [--port N] [--password P] [--primary] [--data DIR] [--turn]: the linked-computer road of the server on
// loopback, for trying the sign-in and the receive loop of Kavos by hand, or with --primary primary accounts that play
// online rooms with one another, their state kept in DIR when given, their calls relayed by a coturn of its own with
// --turn. Commands arrive on the standard input, one a line.
#include "dev_journal.h"
#include "dev_options.h"
#include "dev_server.h"

#include "base/bytes.h"
#include "base/errors.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <utility>

#include <signal.h>
#include <unistd.h>

namespace {

void say(const QString& line)
{
    std::cout << line.toStdString() << std::endl;
}

// The write end of the pipe a stop signal is told through: the handler may only write a byte.
int stopSignalPipe = -1;

void tellStop(int)
{
    const char byte = 's';
    [[maybe_unused]] const ssize_t written = ::write(stopSignalPipe, &byte, 1);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kavo::devserver::DevOptions options;
    try {
        options = kavo::devserver::parseDevOptions(app.arguments().mid(1));
    } catch (const kavo::ArgumentError& error) {
        std::cerr << error.message() << "\n" << kavo::devserver::devUsage << std::endl;
        return 2;
    }
    // Known to the person at the keyboard only: printed here, or the one they chose.
    const QString password = options.password.value_or(kavo::toHex(kavo::secureRandomBytes(6)));
    // SIGTERM and SIGINT end the loop like the end of the input: the server closes and lets its folder go.
    // Watched before the server listens, so a signal right after "listening on" does not kill it outright.
    int pipeEnds[2] = {-1, -1};
    if (::pipe(pipeEnds) != 0) {
        say(QStringLiteral("cannot watch for stop signals"));
        return 1;
    }
    stopSignalPipe = pipeEnds[1];
    struct sigaction action {};
    action.sa_handler = tellStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    QSocketNotifier stopping(pipeEnds[0], QSocketNotifier::Read);
    QObject::connect(&stopping, &QSocketNotifier::activated, &app, [&] {
        say(QStringLiteral("stopping"));
        app.quit();
    });
    std::unique_ptr<kavo::devserver::DevJournal> journal;
    if (options.dataFolder) {
        // Opened before the server starts: the state it finds comes first.
        try {
            journal = kavo::devserver::DevJournal::openNow(*options.dataFolder);
        } catch (const kavo::KavoError& error) {
            std::cerr << "cannot keep the state in " << options.dataFolder->toStdString() << ": " << error.message() << std::endl;
            return 1;
        }
    }
    kavo::devserver::DevServer server(say, [] { return QDateTime::currentSecsSinceEpoch(); }, password,
                                      options.primary ? kavo::devserver::DevRoad::primary : kavo::devserver::DevRoad::linked,
                                      journal.get(), options.everyoneContacts);
    const quint16 bound = server.listen(options.port);
    if (bound == 0) {
        say(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(options.port));
        return 1;
    }
    if (options.turn) {
        const std::optional<QString> relay = server.startTurn();
        if (!relay) return 1;
        say(QStringLiteral("TURN relay on %1: every call's lease names it").arg(*relay));
    }
    say(QStringLiteral("password for every account: %1").arg(password));
    say(QStringLiteral("listening on ") + server.origin());

    // Read from the descriptor itself: a buffered reader would keep the second of two lines that came
    // together, and the notifier would not speak again until more input came.
    QSocketNotifier input(fileno(stdin), QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char chunk[4096];
        const ssize_t got = ::read(fileno(stdin), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) return;
        if (got > 0) pending.append(chunk, qsizetype(got));
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            server.command(QString::fromUtf8(line));
        }
        if (got <= 0) {
            input.setEnabled(false);
            if (!pending.isEmpty()) server.command(QString::fromUtf8(std::exchange(pending, {})));
            app.quit();
        }
    });
    const int status = app.exec();
    // Every entry is on the disk already: closing lets the folder go to the next start.
    if (journal) journal->closeNow();
    return status;
}

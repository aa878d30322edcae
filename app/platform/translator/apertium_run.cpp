#include "platform/translator/apertium_run.h"

#include "base/clock.h"
#include "base/errors.h"

#include <QCoreApplication>
#include <QObject>
#include <QProcess>

#include <coroutine>
#include <memory>
#include <utility>

namespace kavo {

namespace {

enum class RunEnd { running, finished, failedToStart, timedOut };

// Whichever comes first of the program's end, its failure to start and the limit.
struct RunRace {
    RunEnd end = RunEnd::running;
    std::coroutine_handle<> waiter;

    void settle(RunEnd reached)
    {
        if (end != RunEnd::running) return;
        end = reached;
        if (auto handle = std::exchange(waiter, {})) handle.resume();
    }
};

struct RaceAwaiter {
    RunRace* race;
    bool await_ready() const noexcept { return race->end != RunEnd::running; }
    void await_suspend(std::coroutine_handle<> handle) { race->waiter = handle; }
    void await_resume() const noexcept {}
};

std::string complaintOf(QProcess& process)
{
    const QString said = QString::fromUtf8(process.readAllStandardError()).trimmed();
    return said.isEmpty() ? std::string("no message") : said.toStdString();
}

} // namespace

QCoro::Task<QString> runApertium(Clock& clock, ApertiumCommand command, QString mode, QString text)
{
    // The process outlives this coroutine when the limit ends it: it goes once it has finished.
    auto* process = new QProcess();
    auto race = std::make_shared<RunRace>();
    QObject::connect(process, &QProcess::finished, process, [race] { race->settle(RunEnd::finished); });
    QObject::connect(process, &QProcess::errorOccurred, process, [race](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) race->settle(RunEnd::failedToStart);
    });
    const TimerId timer = clock.schedule(command.limit, [race] { race->settle(RunEnd::timedOut); });

    const QStringList arguments = command.leadingArguments + QStringList{QStringLiteral("-u"), mode};
    process->start(command.program, arguments);
    if (race->end == RunEnd::running) {
        process->write(text.toUtf8());
        process->closeWriteChannel();
    }
    co_await RaceAwaiter{race.get()};
    clock.cancel(timer);

    switch (race->end) {
    case RunEnd::finished: {
        const bool succeeded = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        const QString translated = QString::fromUtf8(process->readAllStandardOutput());
        const std::string complaint = succeeded ? std::string() : complaintOf(*process);
        process->deleteLater();
        if (!succeeded) throw StateError("Apertium " + mode.toStdString() + " failed: " + complaint);
        co_return translated;
    }
    case RunEnd::failedToStart: {
        const std::string reason = process->errorString().toStdString();
        process->deleteLater();
        throw StateError("Apertium could not start: " + reason);
    }
    case RunEnd::timedOut:
    case RunEnd::running:
        break;
    }
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    // Should the program never be seen to end, the process goes with the application at the latest.
    if (QCoreApplication* application = QCoreApplication::instance();
        application != nullptr && application->thread() == process->thread())
        process->setParent(application);
    process->kill();
    throw TimeoutError("Apertium " + mode.toStdString() + " took too long");
}

} // namespace kavo

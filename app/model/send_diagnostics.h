// The send log: a ring of the last 400 lines about sends, sync rounds and the network, mirrored to a file.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

class QThreadPool;

namespace kavo {

class Clock;

class SendDiagnostics final {
public:
    static constexpr int maxLines = 400;
    static constexpr std::int64_t maxFileBytes = 262144;

    explicit SendDiagnostics(Clock& clock);
    SendDiagnostics();
    ~SendDiagnostics();
    SendDiagnostics(const SendDiagnostics&) = delete;
    SendDiagnostics& operator=(const SendDiagnostics&) = delete;

    // "send_diagnostics.log" in the given (application-support) folder.
    [[nodiscard]] static QString logFileIn(const QString& folder);

    // Turns recording on for the rest of the run and puts the lines of an existing log file before those
    // already recorded. Without a file the ring works in memory only. Read errors are ignored.
    QCoro::Task<void> enable(std::optional<QString> logFile);
    // Appends "local time, space, text" and queues the file write behind every earlier one.
    // Does nothing while not enabled. Interface thread only.
    void record(const QString& text);

    [[nodiscard]] bool isEnabled() const;
    [[nodiscard]] const QStringList& lines() const;
    // The lines joined by line feeds, without a final one.
    [[nodiscard]] QString text() const;
    // Completes once every file write queued so far has run (orderly shut-down and tests).
    QCoro::Task<void> flush();
    // Forgets every line and deletes the log file behind the writes queued before; recording goes on.
    QCoro::Task<void> clear();

    // One line about an error: "ApiException(404: Not found)", "StateError(App locked)", "SocketError(-)",
    // or the type name alone.
    [[nodiscard]] static QString describe(const std::exception& error);
    [[nodiscard]] static QString describe(const std::exception_ptr& error);
    // A short anonymous tag of an identifier: 7 base-36 digits of its FNV-1a hash, "-" for the empty text.
    [[nodiscard]] static QString tag(const QString& id);

private:
    void trim();

    Clock& clock_;
    QStringList lines_;
    std::optional<QString> file_;
    // While enable() reads the old file: what it read, filled on the write thread before any later write.
    std::shared_ptr<QStringList> pendingLoad_;
    // This log's own thread: the queued writes reach the file in record order; the last one is waited for
    // when the log goes.
    std::unique_ptr<QThreadPool> writes_;
    bool enabled_ = false;
};

} // namespace kavo

// The send log's ring, its ordered file writes on a worker, and its error and id summaries.
#include "model/send_diagnostics.h"

#include "base/api_exception.h"
#include "base/clock.h"
#include "base/errors.h"
#include "base/workers.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace kavo {
namespace {

constexpr qsizetype kShortMessageLength = 80;

QStringList readLogLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines;
    for (QString line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (!line.trimmed().isEmpty()) lines.append(line);
    }
    return lines;
}

// Appends the line, or rewrites the file from the ring when the line would take it past the size cap;
// a rewrite keeps the newest ring lines that fit, so the file never exceeds the cap.
void writeLogLine(const QString& path, const QByteArray& line, const QStringList& ring)
{
    const QFileInfo info(path);
    if (info.exists() && info.size() + line.size() > SendDiagnostics::maxFileBytes) {
        QByteArrayList kept;
        std::int64_t total = 0;
        for (auto it = ring.crbegin(); it != ring.crend() && kept.size() < SendDiagnostics::maxLines; ++it) {
            QByteArray bytes = it->toUtf8() + '\n';
            if (total + bytes.size() > SendDiagnostics::maxFileBytes) break;
            total += bytes.size();
            kept.prepend(std::move(bytes));
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return; // the ring keeps working
        file.write(kept.join());
        file.flush();
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return; // the ring keeps working
    file.write(line);
}

QString shortened(const std::string& message)
{
    const QString simple = QString::fromStdString(message).simplified();
    return simple.size() > kShortMessageLength ? simple.left(kShortMessageLength) + u'…' : simple;
}

QString typeNameOf(const std::exception& error)
{
    if (const auto* kavo = dynamic_cast<const KavoError*>(&error)) return QString::fromLatin1(kavo->typeName());
    int status = 0;
    const char* mangled = typeid(error).name();
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled);
}

// File jobs run on a pool of exactly one thread, which takes them in the order they were queued: the
// writes reach the file in record order while the interface thread never touches the disk. Jobs hold
// copies of what they write, never this object.
std::unique_ptr<QThreadPool> serialWritePool()
{
    auto pool = std::make_unique<QThreadPool>();
    pool->setObjectName(QStringLiteral("send_diagnostics"));
    pool->setMaxThreadCount(1);
    pool->setExpiryTimeout(30'000);
    return pool;
}

} // namespace

SendDiagnostics::SendDiagnostics(Clock& clock) : clock_(clock), writes_(serialWritePool()) {}

SendDiagnostics::SendDiagnostics() : SendDiagnostics(systemClock()) {}

SendDiagnostics::~SendDiagnostics() = default;

QString SendDiagnostics::logFileIn(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("send_diagnostics.log"));
}

QCoro::Task<void> SendDiagnostics::enable(std::optional<QString> logFile)
{
    enabled_ = true;
    file_ = logFile;
    if (!logFile) co_return;
    // The load is queued before any write, so no write of a line recorded meanwhile can precede it;
    // those writes share the loaded lines, so a rewrite at the cap keeps the old history.
    auto loaded = std::make_shared<QStringList>();
    pendingLoad_ = loaded;
    QFuture<void> load = QtConcurrent::run(writes_.get(), [path = *logFile, loaded] { *loaded = readLogLines(path); });
    co_await load;
    lines_ = *loaded + lines_;
    pendingLoad_.reset();
    trim();
}

void SendDiagnostics::record(const QString& text)
{
    if (!enabled_) return;
    const QString stamp =
        clock_.now().toDateTime().toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")).left(23);
    lines_.append(stamp + u' ' + text);
    trim();
    if (!file_) return;
    writes_->start([path = *file_, line = QByteArray(lines_.constLast().toUtf8() + '\n'), ring = lines_,
                   earlier = pendingLoad_] {
        // Runs after the load on the same thread, so the loaded lines are in place by now.
        writeLogLine(path, line, earlier ? *earlier + ring : ring);
    });
}

bool SendDiagnostics::isEnabled() const { return enabled_; }

const QStringList& SendDiagnostics::lines() const { return lines_; }

QString SendDiagnostics::text() const { return lines_.join(u'\n'); }

QCoro::Task<void> SendDiagnostics::flush()
{
    QFuture<void> pending = QtConcurrent::run(writes_.get(), [] {});
    co_await pending;
}

QCoro::Task<void> SendDiagnostics::clear()
{
    lines_.clear();
    if (!file_) co_return;
    QFuture<void> removal = QtConcurrent::run(writes_.get(), [path = *file_] { QFile::remove(path); });
    co_await removal;
}

void SendDiagnostics::trim()
{
    if (lines_.size() > maxLines) lines_.remove(0, lines_.size() - maxLines);
}

QString SendDiagnostics::describe(const std::exception& error)
{
    const QString name = typeNameOf(error);
    if (const auto* api = dynamic_cast<const ApiException*>(&error)) {
        const QString status = api->statusCode() ? QString::number(*api->statusCode()) : QStringLiteral("-");
        return name + u'(' + status + u": " + shortened(api->message()) + u')';
    }
    if (const auto* state = dynamic_cast<const StateError*>(&error))
        return name + u'(' + shortened(state->message()) + u')';
    // Our socket errors carry no operating-system code.
    if (dynamic_cast<const SocketError*>(&error)) return name + u"(-)";
    return name;
}

QString SendDiagnostics::describe(const std::exception_ptr& error)
{
    if (!error) return QStringLiteral("-");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return describe(e);
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

QString SendDiagnostics::tag(const QString& id)
{
    if (id.isEmpty()) return QStringLiteral("-");
    std::uint32_t hash = 2166136261u;
    for (const QChar c : id) {
        hash ^= c.unicode();
        hash *= 16777619u;
    }
    return QString::number(hash, 36).rightJustified(7, u'0');
}

} // namespace kavo

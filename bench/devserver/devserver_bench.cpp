// Acknowledged texts per second through the development server's primary road (its request handling, the
// routes and, with a data folder, the journal entry committed before the answer), beside raw sqlite3
// committing rows of the same size one WAL transaction each with a full sync: the floor any durable
// acknowledgement of one request at a time pays. Each runs 2,000 texts (the store keeps every text, so the
// rate of a much longer run would measure its growth); run the three together to read them side by side.
#include "scratch_folder.h"

#include "base/clock.h"
#include "base/json.h"
#include "tools/kavos_devserver/dev_games.h"
#include "tools/kavos_devserver/dev_journal.h"
#include "tools/kavos_devserver/dev_primary.h"
#include "tools/kavos_devserver/replay_clock.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

using namespace kavo;

namespace {

// Two accounts signed in on one road; texts from the first to the second.
class Road {
public:
    explicit Road(devserver::DevJournal* journal)
        : games_([](const QString&) {}, clock_, 7),
          primary_([this](const QString& line) { heard(line); }, [] { return std::int64_t(1'800'000'000); }, QStringLiteral("pw"),
                   games_.rooms(), clock_, journal)
    {
        sender_ = signIn("ana");
        receiver_ = signIn("ben");
    }

    // One text acknowledged: its answer's status.
    int send(int serial)
    {
        const Json text{{"receiver_id", "dev-ben"}, {"client_message_id", "c-" + std::to_string(serial)},
                        {"ciphertext", "c2VhbGVkIHRleHQgb2YgYSBmZXcgd29yZHMgaW4gYSBsaXR0bGUgZW52ZWxvcGU="}, {"message_type", "text"}};
        return call("POST", QStringLiteral("/messages/send"), sender_, dumpJson(text)).status;
    }

private:
    devserver::DevReply call(const QByteArray& method, const QString& path, const QByteArray& token, const QByteArray& body = {})
    {
        devserver::DevRequest request;
        request.method = method;
        request.path = path;
        request.body = body;
        request.authorization = token.isEmpty() ? QByteArray() : "Bearer " + token;
        if (!token.isEmpty()) request.headers.append({"Authorization", request.authorization});
        return primary_.handle(request);
    }
    QByteArray signIn(const char* name)
    {
        const Json login{{"username", name}, {"password", "pw"}, {"public_key", "a2V5"}, {"device_name", "desk"}, {"platform", "windows"}};
        const Json pending = parseJson(call("POST", QStringLiteral("/auth/devices/login"), {}, dumpJson(login)).body);
        primary_.command({QStringLiteral("approve"), code_});
        const QByteArray pendingToken = jsonString(pending.value("pending_token", Json())).value_or(QString()).toUtf8();
        const Json approved = parseJson(call("GET", QStringLiteral("/auth/devices/status"), pendingToken).body);
        return jsonString(approved.value("token", Json())).value_or(QString()).toUtf8();
    }
    void heard(const QString& line)
    {
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("pairing code (\\d{6})")).match(line);
        if (match.hasMatch()) code_ = match.captured(1);
    }

    devserver::ReplayClock clock_{systemClock()};
    devserver::DevGames games_;
    devserver::DevPrimary primary_;
    QString code_;
    QByteArray sender_;
    QByteArray receiver_;
};

void countTexts(benchmark::State& state, Road& road)
{
    int serial = 0;
    for (auto _ : state)
        if (road.send(serial++) != 200) state.SkipWithError("a text was refused");
    state.counters["texts_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void acknowledgedTextsInMemory(benchmark::State& state)
{
    Road road(nullptr);
    countTexts(state, road);
}

void acknowledgedTextsWithData(benchmark::State& state)
{
    bench::ScratchFolder folder;
    std::unique_ptr<devserver::DevJournal> journal = devserver::DevJournal::openNow(folder.path());
    {
        Road road(journal.get());
        countTexts(state, road);
    }
    journal->closeNow();
}

// The floor: one row of a request's size per transaction, WAL with a full sync, as the journal commits.
void rawSqliteDurableInserts(benchmark::State& state)
{
    bench::ScratchFolder folder;
    sqlite3* db = nullptr;
    sqlite3_open(folder.filePath(QStringLiteral("floor.sqlite")).toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE journal (seq INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT, at_micros INTEGER, body TEXT)", nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO journal (kind, at_micros, body) VALUES ('request', ?, ?)", -1, &insert, nullptr);
    const QByteArray body(420, 'x');
    std::int64_t at = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(insert, 1, ++at);
        sqlite3_bind_text(insert, 2, body.constData(), int(body.size()), SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError("an insert failed");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    state.counters["texts_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(acknowledgedTextsInMemory)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(acknowledgedTextsWithData)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(rawSqliteDurableInserts)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

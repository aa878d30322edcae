// The history search over the 100,000-message conversation: a query that matches nothing, scanned step by
// step through scanChatHistory and LocalStore until the start is reached, beside the same 100,000 bodies
// read with plain sqlite3, opened with plain OpenSSL and searched lower-cased, in the same run. The
// longest pass between two yields to the event loop is reported beside the raw cost of one 80-row window.
#include "conversation/chat_history_search.h"
#include "history_fixture.h"

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

using namespace kavo;

namespace {

using Clocked = std::chrono::steady_clock;

double millisSince(Clocked::time_point started)
{
    return std::chrono::duration<double, std::milli>(Clocked::now() - started).count();
}

// Rows read and matched by the raw floor: newest first, `limit` rows at most (0: all).
int searchRaw(const bench::HistoryFixture& f, const std::string& needle, int limit)
{
    const QByteArray path = f.databaseFile.toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    const std::string sql = std::string("SELECT body_local FROM messages WHERE peer_id = ? ORDER BY created_at DESC, id DESC") +
                            (limit > 0 ? " LIMIT " + std::to_string(limit) : std::string());
    sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr);
    const QByteArray peer = bench::kHistoryPeer.toUtf8();
    sqlite3_bind_text(select, 1, peer.constData(), int(peer.size()), SQLITE_STATIC);
    int rows = 0;
    int found = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        const auto* body = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        std::string plain = bench::openRawEnvelope(f.localKey, body, sqlite3_column_bytes(select, 0));
        std::transform(plain.begin(), plain.end(), plain.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (plain.find(needle) != std::string::npos) ++found;
        ++rows;
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    benchmark::DoNotOptimize(found);
    return rows;
}

double rawMillis(const bench::HistoryFixture& f, int limit, int expectedRows)
{
    const auto started = Clocked::now();
    int rounds = 0;
    do {
        if (searchRaw(f, "airport", limit) != expectedRows) throw std::runtime_error("the raw read is short");
        ++rounds;
    } while (Clocked::now() - started < std::chrono::milliseconds(limit > 0 ? 300 : 1500));
    return millisSince(started) / rounds;
}

void HistorySearchNoMatch(benchmark::State& state)
{
    auto& f = bench::historyFixture();
    double longestPass = 0;
    double totalMillis = 0;
    int steps = 0;
    for (auto _ : state) {
        auto store = f.makeStore(); // cold: nothing of the history is in memory
        const auto started = Clocked::now();
        std::optional<Clocked::time_point> passStarted;
        ChatHistoryScan scan;
        scan.load = [&](store::ChatHistoryQuery query) {
            // A pass runs from one window's read to the next: what the interface thread holds between yields.
            const auto now = Clocked::now();
            if (passStarted) longestPass = std::max(longestPass, std::chrono::duration<double, std::milli>(now - *passStarted).count());
            passStarted = now;
            return store->messages().loadMessages(bench::kHistoryPeer, std::move(query), {});
        };
        scan.deadline = [](const QString&) -> std::optional<Timestamp> { return std::nullopt; };
        const ChatHistoryFilter filter = ChatHistoryFilter::of(QStringLiteral("Airport"), store::ChatHistoryType::all, {}, {});
        std::optional<store::ChatHistoryCursor> cursor;
        steps = 0;
        for (;;) {
            const std::optional<ChatHistorySearchBatch> batch =
                QCoro::waitFor(scanChatHistory(cursor, scan, filter, bench::kHistoryPeer, 80));
            ++steps;
            if (!batch || !batch->matches.empty()) throw std::runtime_error("the scan was overtaken or matched");
            if (batch->reachedStart) break;
            cursor = batch->cursor;
        }
        const double millis = millisSince(started);
        totalMillis += millis;
        state.SetIterationTime(millis / 1000);
        if (passStarted) longestPass = std::max(longestPass, millisSince(*passStarted));
    }
    // Beside the floors, measured in the same run (aim: within 3x of the raw search).
    const double raw = rawMillis(f, 0, bench::kHistoryMessages);
    state.counters["raw_ms"] = raw;
    state.counters["x_raw"] = totalMillis / double(state.iterations()) / raw;
    state.SetLabel(totalMillis / double(state.iterations()) <= 3 * raw ? "within 3x of raw" : "OVER 3x of raw");
    state.counters["steps"] = steps;
    state.counters["longest_pass_ms"] = longestPass;
    state.counters["raw_window_ms"] = rawMillis(f, 80, 80);
}

void HistorySearchRaw(benchmark::State& state)
{
    auto& f = bench::historyFixture();
    for (auto _ : state)
        if (searchRaw(f, "airport", 0) != bench::kHistoryMessages) throw std::runtime_error("the raw read is short");
}

} // namespace

BENCHMARK(HistorySearchNoMatch)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(HistorySearchRaw)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The newest 50 messages of a 100,000-message conversation through LocalStore (cold and unchanged), beside
// the same rows read with plain sqlite3 and opened with plain OpenSSL; and the conversation page's window
// operations on it: an earlier page with its merge and adopted reload, the reload of a window grown by 50
// earlier pages when one message arrives, and the window around a message 50,000 back, each beside its raw
// floor.
#include "history_fixture.h"
#include "store/history_select.h"

#include <QCoro/QCoroTask>
#include <QDir>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

using namespace kavo;

namespace {

// Measures how long LocalStore takes to load, extend, reload and reveal windows of one long
// conversation, and how long the same SELECTs take without it. The benchmarks share one fixture,
// from which each makes its own store and waits for the store's coroutines on the calling thread.
// Window sizes are checked along the way, and a wrong one throws, so no time is reported for the
// wrong amount of work. The raw side opens its own read-only connection per read and decrypts each
// row's body. Some floors are benchmarks of their own, others are averaged over half a second and
// attached as counters.
constexpr int kMessages = bench::kHistoryMessages;
// The raw statement in readRawWindow spells this number out as LIMIT 50, so the two have to change
// together.
constexpr int kWindow = 50;
const QString kPeer = bench::kHistoryPeer;
using bench::HistoryFixture;

// Declared ahead because HistoryWindowCold calls it before its definition.
double rawWindowMillis();

HistoryFixture& fixture() { return bench::historyFixture(); }

store::ChatHistoryQuery newestWindow()
{
    store::ChatHistoryQuery query;
    query.fromEnd = true;
    query.limit = kWindow;
    return query;
}

void requireWindow(const store::MessageWindow& window)
{
    if (!window || window->size() != kWindow) throw std::runtime_error("the window is not 50 messages");
}

// A new store per iteration, and no earlier window passed to the load, keep each load cold; making
// and destroying the store is therefore part of the time. The function keeps its own clock because
// it needs the mean itself to work out x_raw.
void HistoryWindowCold(benchmark::State& state)
{
    auto& f = fixture();
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto store = f.makeStore();
        const auto window = QCoro::waitFor(store->messages().loadMessages(kPeer, newestWindow()));
        requireWindow(window);
    }
    // Taken before the floor is measured, so that the floor's half second does not count towards
    // the cold load.
    const double perIteration =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count() /
        double(state.iterations());
    // Beside the raw floor, measured in the same run (aim: within 3x).
    const double raw = rawWindowMillis();
    state.counters["raw_ms"] = raw;
    state.counters["x_raw"] = perIteration / raw;
}

// The first load, outside the timed loop, gives the window that later loads pass back as their
// third argument. The load must then return that same window, so the loop times only the finding
// that nothing changed.
void HistoryWindowUnchanged(benchmark::State& state)
{
    auto& f = fixture();
    auto store = f.makeStore();
    auto window = QCoro::waitFor(store->messages().loadMessages(kPeer, newestWindow()));
    requireWindow(window);
    for (auto _ : state) {
        auto again = QCoro::waitFor(store->messages().loadMessages(kPeer, newestWindow(), window));
        if (again != window) throw std::runtime_error("an unchanged window was read again");
    }
}

std::string openRaw(const QByteArray& key, const char* envelope, int size)
{
    return bench::openRawEnvelope(key, envelope, size);
}

// Opens, prepares, reads and closes on each call, so the floor carries the cost of a new
// connection as the cold load carries that of a new store.
void readRawWindow(const HistoryFixture& f)
{
    const QByteArray path = f.databaseFile.toUtf8();
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT * FROM messages WHERE peer_id = ? ORDER BY created_at DESC, id DESC LIMIT 50",
                           -1, &select, nullptr);
        const QByteArray peer = kPeer.toUtf8();
        // SQLITE_STATIC means SQLite keeps the pointer without copying, so peer has to outlive the
        // stepping below. Parameters count from 1, result columns from 0.
        sqlite3_bind_text(select, 1, peer.constData(), int(peer.size()), SQLITE_STATIC);
        int rows = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            // Column 3 is the fourth column of SELECT *, so this depends on the table's column
            // order. The text pointer lasts only until the next step, and the byte count is asked
            // for after the text, so that it is the length of the UTF-8 form.
            const auto* body = reinterpret_cast<const char*>(sqlite3_column_text(select, 3));
            benchmark::DoNotOptimize(openRaw(f.localKey, body, sqlite3_column_bytes(select, 3)));
            ++rows;
        }
        sqlite3_finalize(select);
        sqlite3_close(db);
        // Checked after the statement and connection are closed, so the throw leaves neither open.
        if (rows != kWindow) throw std::runtime_error("the raw window is not 50 rows");
    }
}

// The floor the cold load is compared with, measured once.
double rawWindowMillis()
{
    // A static local runs its initialiser once, so repeated runs of HistoryWindowCold in one
    // process share one measured floor.
    static const double millis = [] {
        const auto& f = fixture();
        const auto started = std::chrono::steady_clock::now();
        int rounds = 0;
        do {
            readRawWindow(f);
            ++rounds;
        } while (std::chrono::steady_clock::now() - started < std::chrono::milliseconds(500));
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count() / rounds;
    }();
    return millis;
}

void HistoryWindowRaw(benchmark::State& state)
{
    auto& f = fixture();
    for (auto _ : state) readRawWindow(f);
}

} // namespace

BENCHMARK(HistoryWindowCold)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HistoryWindowUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HistoryWindowRaw)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the window operations ---------------------------------------------------------------------------------

namespace {

// One page of the conversation view. The raw statements repeat it as LIMIT 80, and the expected
// sizes of 160, 4,080 and 161 rows follow from it.
constexpr int kPage = 80;

// Rows of the raw floor: the statement with its text arguments, each row opened; the number of rows read.
int readRaw(const HistoryFixture& f, const char* sql, const std::vector<QByteArray>& arguments)
{
    const QByteArray path = f.databaseFile.toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &select, nullptr);
    for (std::size_t i = 0; i < arguments.size(); ++i)
        sqlite3_bind_text(select, int(i) + 1, arguments[i].constData(), int(arguments[i].size()), SQLITE_STATIC);
    int rows = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
        const auto* body = reinterpret_cast<const char*>(sqlite3_column_text(select, 3));
        benchmark::DoNotOptimize(openRaw(f.localKey, body, sqlite3_column_bytes(select, 3)));
        ++rows;
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return rows;
}

// The milliseconds of one run of the work, averaged over half a second.
template <typename Work>
double floorMillis(Work work)
{
    const auto started = std::chrono::steady_clock::now();
    int rounds = 0;
    // The work runs at least once, so rounds is never 0. Work of 200 ms runs three times, as the
    // checks at 200 and 400 ms still pass, and 600 / 3 gives 200 ms.
    do {
        work();
        ++rounds;
    } while (std::chrono::steady_clock::now() - started < std::chrono::milliseconds(500));
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count() / rounds;
}

store::ChatHistoryQuery firstWindow()
{
    store::ChatHistoryQuery query;
    query.fromEnd = true;
    query.limit = kPage;
    return query;
}

// The cursor message itself is left out, so the page does not repeat the window's oldest message.
// With fromEnd the limit counts back from the cursor; the page is the 80 messages just before it,
// not the first 80 of the conversation.
store::ChatHistoryQuery pageBefore(const ChatMessage& oldest)
{
    store::ChatHistoryQuery query;
    query.before = store::ChatHistoryCursor::message(oldest);
    query.fromEnd = true;
    query.limit = kPage;
    return query;
}

// The span from the window's oldest message on, as the page's reload asks for it.
store::ChatHistoryQuery spanFrom(const ChatMessage& oldest)
{
    store::ChatHistoryQuery query;
    query.after = store::ChatHistoryCursor::message(oldest);
    query.afterInclusive = true;
    return query;
}

// One earlier page: read, merged, registered, and the reload that must read nothing. The merged window.
store::MessageWindow earlierPage(store::LocalStore& store, const store::MessageWindow& window, const QSet<QString>& windowKeys)
{
    const store::ChatHistoryQuery query = pageBefore(*window->front());
    const store::MessageWindow page = QCoro::waitFor(store.messages().loadMessages(kPeer, query));
    const store::MessageWindow merged = store::mergeChatHistory(*page, *window);
    const QString mergedKey = spanFrom(*merged->front()).key();
    store.messages().adoptHistoryWindow(kPeer, window, windowKeys, merged, page, query.key(), mergedKey);
    const store::MessageWindow reloaded = QCoro::waitFor(store.messages().loadMessages(kPeer, spanFrom(*merged->front()), merged));
    if (reloaded != merged) throw std::runtime_error("the reload after an earlier page read a row");
    return merged;
}

void HistoryWindowEarlierPage(benchmark::State& state)
{
    auto& f = fixture();
    auto store = f.makeStore();
    const store::MessageWindow first = QCoro::waitFor(store->messages().loadMessages(kPeer, firstWindow()));
    // The first window is known both by the query that loaded it and by the span from its oldest
    // message.
    const QSet<QString> keys{firstWindow().key(), spanFrom(*first->front()).key()};
    for (auto _ : state) {
        // Starts from the same first window each time and drops the result, so the window stays at
        // 160 messages however many iterations run.
        const store::MessageWindow merged = earlierPage(*store, first, keys);
        if (int(merged->size()) != 2 * kPage) throw std::runtime_error("the merged window is not 160 messages");
    }
    // The cursor gives the time as the text used in the comparison with created_at. The row
    // comparison below orders by time first and by id where times are equal.
    const QByteArray created = store::ChatHistoryCursor::message(*first->front()).createdAt.toUtf8();
    const QByteArray id = first->front()->id.toUtf8();
    const QByteArray peer = kPeer.toUtf8();
    const double raw = floorMillis([&] {
        readRaw(f,
                "SELECT * FROM messages WHERE peer_id = ? AND (created_at, id) < (?, ?) "
                "ORDER BY created_at DESC, id DESC LIMIT 80",
                {peer, created, id});
    });
    state.counters["raw_ms"] = raw;
}

// Grows the window page by page before timing starts: 80 messages plus 50 pages of 80 make 4,080.
// Each timed reload then has exactly one new message to find.
void HistoryWindowGrown(benchmark::State& state)
{
    auto& f = fixture();
    auto store = f.makeStore();
    store::MessageWindow window = QCoro::waitFor(store->messages().loadMessages(kPeer, firstWindow()));
    QSet<QString> keys{firstWindow().key()};
    for (int page = 0; page < 50; ++page) {
        // Matters on the first pass only, when the set holds just the key of the first query.
        // Later passes start with this key already in the set.
        keys.insert(spanFrom(*window->front()).key());
        window = earlierPage(*store, window, keys);
        keys = {spanFrom(*window->front()).key()};
    }
    if (int(window->size()) != 51 * kPage) throw std::runtime_error("the grown window is not 4,080 messages");
    // Can stay fixed for the whole loop, since arrivals join at the new end and the oldest message
    // does not change.
    const store::ChatHistoryQuery span = spanFrom(*window->front());
    // New ids across the runs the library makes of this benchmark.
    static std::int64_t arrived = 0;
    for (auto _ : state) {
        // Saving the message is preparation; only the reload after ResumeTiming is measured.
        state.PauseTiming();
        // With 100,000 messages, arrival 0 is stamped 1,700,100,000,000 ms and each later one a
        // second more, so arrivals keep their order at the end of the span.
        ChatMessage fresh(QStringLiteral("new%1").arg(arrived), kPeer, false, QStringLiteral("Just arrived"),
                          Timestamp::fromMillis(1'700'000'000'000 + std::int64_t(kMessages + arrived) * 1000),
                          QStringLiteral("delivered"), false);
        ++arrived;
        QCoro::waitFor(store->messages().saveMessage(fresh));
        state.ResumeTiming();
        const store::MessageWindow reloaded = QCoro::waitFor(store->messages().loadMessages(kPeer, span, window));
        if (!reloaded || reloaded->size() != window->size() + 1)
            throw std::runtime_error("the new message is not in the span: " + std::to_string(reloaded ? reloaded->size() : 0) + " after "
                                     + std::to_string(window->size()));
        // Carries the arrival into the next round. Without this the second reload would find 4,082
        // messages where the check expects 4,081.
        window = reloaded;
    }
    state.counters["raw_ms"] = floorMillis([&] {
        const QByteArray created = store::ChatHistoryCursor::message(*window->front()).createdAt.toUtf8();
        const QByteArray id = window->front()->id.toUtf8();
        readRaw(f,
                "SELECT * FROM messages WHERE peer_id = ? AND (created_at, id) >= (?, ?) ORDER BY created_at, id",
                {kPeer.toUtf8(), created, id});
    });
}

// The 4,080-message span read with plain sqlite3 and OpenSSL.
void HistoryWindowGrownRaw(benchmark::State& state)
{
    auto& f = fixture();
    const QByteArray peer = kPeer.toUtf8();
    // Rebuilds the start time from an index: 100,000 - 4,080 = 95,920, thus 1,700,095,920,000 ms.
    // It has to follow the same one-second spacing as the stored messages.
    const QByteArray from = messageStorageTimestamp(Timestamp::fromMillis(1'700'000'000'000 + std::int64_t(kMessages - 51 * kPage) * 1000)).toUtf8();
    for (auto _ : state) {
        const int rows = readRaw(f, "SELECT * FROM messages WHERE peer_id = ? AND created_at >= ? ORDER BY created_at, id",
                                 {peer, from});
        // Only a lower bound, because messages newer than the first 100,000 also fall into the
        // span.
        if (rows < 51 * kPage) throw std::runtime_error("the raw span is short");
    }
}

// Pads the index to six digits: 100,000 - 50,000 gives m050000.
QString revealTarget() { return QStringLiteral("m%1").arg(kMessages - 50'000, 6, 10, QLatin1Char('0')); }

void HistoryWindowReveal(benchmark::State& state)
{
    auto& f = fixture();
    auto store = f.makeStore();
    for (auto _ : state) {
        store::ChatHistoryQuery byId;
        byId.ids = QStringList{revealTarget()};
        const store::MessageWindow found = QCoro::waitFor(store->messages().loadMessages(kPeer, byId));
        if (!found || found->size() != 1) throw std::runtime_error("the message to reveal is not found");
        store::ChatHistoryQuery older;
        older.before = store::ChatHistoryCursor::message(*found->front());
        // Only the older half includes the target. If both halves did, it would be read twice; if
        // neither did, the merged window would lack it.
        older.beforeInclusive = true;
        older.fromEnd = true;
        older.limit = kPage;
        // Without fromEnd the limit counts forward from the cursor, giving the 80 messages that
        // directly follow the target.
        store::ChatHistoryQuery newer;
        newer.after = store::ChatHistoryCursor::message(*found->front());
        newer.limit = kPage;
        const store::MessageWindow before = QCoro::waitFor(store->messages().loadMessages(kPeer, older));
        const store::MessageWindow after = QCoro::waitFor(store->messages().loadMessages(kPeer, newer));
        const store::MessageWindow merged = store::mergeChatHistory(*before, *after);
        if (int(merged->size()) != 2 * kPage) throw std::runtime_error("the window around the message is not 160 messages");
    }
}

// The same three reads with plain sqlite3 and OpenSSL.
void HistoryWindowRevealRaw(benchmark::State& state)
{
    auto& f = fixture();
    const QByteArray peer = kPeer.toUtf8();
    const QByteArray id = revealTarget().toUtf8();
    const QByteArray created =
        messageStorageTimestamp(Timestamp::fromMillis(1'700'000'000'000 + std::int64_t(kMessages - 50'000) * 1000)).toUtf8();
    for (auto _ : state) {
        int rows = readRaw(f, "SELECT * FROM messages WHERE peer_id = ? AND id = ?", {peer, id});
        rows += readRaw(f,
                        "SELECT * FROM messages WHERE peer_id = ? AND (created_at, id) <= (?, ?) "
                        "ORDER BY created_at DESC, id DESC LIMIT 80",
                        {peer, created, id});
        rows += readRaw(f,
                        "SELECT * FROM messages WHERE peer_id = ? AND (created_at, id) > (?, ?) ORDER BY created_at, id LIMIT 80",
                        {peer, created, id});
        // The target is read twice, once by id and once by the inclusive older half: 1 + 80 + 80 =
        // 161 rows, against 160 messages in the merged window.
        if (rows != 1 + 2 * kPage) throw std::runtime_error("the raw reveal is not 161 rows");
    }
}

} // namespace

// UseRealTime goes by wall time, which also counts waiting for work done on other threads; the
// calling thread's CPU time would miss it.
BENCHMARK(HistoryWindowEarlierPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HistoryWindowGrown)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HistoryWindowGrownRaw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HistoryWindowReveal)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HistoryWindowRevealRaw)->Unit(benchmark::kMillisecond)->UseRealTime();

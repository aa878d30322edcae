// Opens one task list page of 50 rows through the controller's decode path (row checks, the creator's
// key, decryption, the envelope checks, the cache) with a cold cache, beside the floor: 50 decryptions of
// the same copies, timed alternately in the same run. The page may cost at most 1.2 times the floor.
#include <benchmark/benchmark.h>

#include "base/clock.h"
#include "base/json.h"
#include "crypto/crypto_service.h"
#include "median_limit.h"
#include "model/user_account.h"
#include "platform/memory_secret_store.h"
#include "session/app_state.h"
#include "tasks/conversation_tasks.h"
#include "tasks/tasks.h"
#include "tests/support/run_sync.h"

#include <memory>
#include <vector>

namespace {

using namespace kavo;

// Both benchmarks work on one shared set of sealed rows, built on first use. decryptRows() only
// decrypts them, while openPage() takes them through a fresh controller's decode. floorOnce() and
// pageOnce() run those coroutines to their end, so a timed call covers the whole page, and the
// timing helpers turn the samples into medians and a label.
constexpr int kRows = 50;

// Amy signed in and unlocked, with 50 tasks of her own in her conversation with Bob, each sealed for her.
struct Workspace {
    MemorySecretStore secrets;
    crypto::CryptoService crypto{secrets};
    std::unique_ptr<AppState> state;
    // Built on *state, so it is declared after it and destroyed before it.
    std::unique_ptr<Tasks> tasks;
    QString key;
    std::vector<Json> rows;

    Workspace()
    {
        key = runSync(crypto.ensurePublicKey());
        UserAccount own;
        own.id = QStringLiteral("amy");
        own.username = QStringLiteral("amy");
        own.publicKey = key;
        state = std::make_unique<AppState>(AppStateServices{}, systemClock());
        state->session().token = QStringLiteral("tok-amy");
        state->session().user = own;
        state->lock().known = true;
        TaskServices services;
        services.crypto = &crypto;
        tasks = std::make_unique<Tasks>(*state, std::move(services));
        const QString context = QStringLiteral("direct:amy:bob");
        for (int i = 0; i < kRows; ++i) {
            const QString id = QStringLiteral("task-1767225600000000-%1").arg(i, 4, 10, QLatin1Char('0'));
            const TaskContent content{QStringLiteral("Book the train tickets for the trip %1").arg(i),
                                      QStringLiteral("Two adults, one bicycle, the early train if it still has seats."),
                                      Timestamp::fromMicros(1'767'312'000'000'000 + i)};
            Json row = Json::object();
            row["id"] = id;
            row["context_id"] = context;
            row["creator_id"] = "amy";
            row["assignee_id"] = "bob";
            row["status"] = "todo";
            row["revision"] = 1;
            // The envelope is written with the same id, context and creator as the row's own
            // fields, so the two agree when the page is decoded.
            row["ciphertext"] = runSync(crypto.encryptFor(dumpJsonText(content.envelope(id, context, QStringLiteral("amy"))), key));
            // Amy is both the author and the reader of these copies, so one key fills both fields
            // and also opens them in decryptRows().
            row["author_key"] = key;
            row["recipient_key"] = key;
            rows.push_back(std::move(row));
        }
    }
};

Workspace& workspace()
{
    static Workspace instance;
    return instance;
}

// Rows are opened one after another, each awaited before the next. The summed length gives the
// timing loop a result that depends on every decryption.
QCoro::Task<int> decryptRows(Workspace* w)
{
    int length = 0;
    for (const Json& row : w->rows) {
        auto opening = w->crypto.decryptFrom(*jsonString(row["ciphertext"]), w->key);
        length += int((co_await std::move(opening)).size());
    }
    co_return length;
}

QCoro::Task<int> openPage(Workspace* w)
{
    // A new controller: its cache is cold.
    ConversationTaskController controller(*w->tasks, TaskScope{TaskScope::Kind::direct, QStringLiteral("bob"), {}});
    // Both generations are read once, after the controller exists, so all the rows are decoded
    // under the same pair.
    const std::uint64_t generation = controller.generation();
    const std::uint64_t session = w->state->sessionGeneration().current();
    int opened = 0;
    for (const Json& row : w->rows) {
        auto decoding = controller.decode(row, generation, session);
        const ConversationTask task = co_await std::move(decoding);
        // A row that yields no content is left out of the count, which pageOnce() compares with
        // kRows.
        if (task.content) ++opened;
    }
    co_return opened;
}

int floorOnce()
{
    return runSync(decryptRows(&workspace()));
}

// Throwing on a short count keeps a page that skipped its decryptions from passing as a fast one.
int pageOnce()
{
    const int opened = runSync(openPage(&workspace()));
    if (opened != kRows) throw StateError(QStringLiteral("%1 of the task rows opened").arg(opened).toStdString());
    return opened;
}

void TaskPageDecryptFloor(benchmark::State& state)
{
    (void)workspace();
    // With 50 samples the median is the sorted sample at index 25, and the 99th percentile is
    // index 49, the slowest call.
    kavo::bench::timeAgainstLimit(state, 100, [] { return floorOnce(); });
}

void TaskPageOpen50(benchmark::State& state)
{
    (void)workspace();
    // Medians of 4 ms for the floor and 4.6 ms for the page give 1.15, within the limit; 5 ms
    // would give 1.25, over it.
    kavo::bench::timeRatioAgainstLimit(state, 1.2, [] { return floorOnce(); }, [] { return pageOnce(); });
    state.counters["floor_ms"] = state.counters["normal_ms"];
    state.counters["page_ms"] = state.counters["worst_ms"];
    state.counters["rows"] = kRows;
}

} // namespace

BENCHMARK(TaskPageDecryptFloor)->Iterations(50)->Unit(benchmark::kMillisecond);
// Each iteration runs the floor and the page once, so the benchmark's own time covers both;
// page_ms holds the page alone.
BENCHMARK(TaskPageOpen50)->Iterations(50)->Unit(benchmark::kMillisecond);

// The base services of the feature modules.
#include "session/app_kernel.h"

#include "model/send_diagnostics.h"
#include "net/closing_transport.h"
#include "session/app_state.h"
#include "session/session_lifecycle.h"
#include "store/local_store.h"
#include "store/sqlite_database.h"

namespace kavo {

WorkerPools& AppKernel::workers() const { return state.workers(); }

Preferences* AppKernel::preferences() const
{
    return state.preferences();
}

void AppKernel::closeTransports() const
{
    const SessionLifecyclePorts& ports = lifecycle.ports();
    closeTransport(ports.apiTransport);
    closeTransport(ports.mediaTransport);
}

QCoro::Task<void> settleStoreAndLog(store::LocalStore* store, SendDiagnostics* diagnostics)
{
    if (store) {
        try {
            auto opening = store->database();
            const std::shared_ptr<store::SqliteDatabase> database = co_await std::move(opening);
            if (database) {
                auto barrier = database->query(QStringLiteral("SELECT 1"));
                (void)co_await std::move(barrier);
            }
        } catch (const std::exception&) {
            // No account is selected, or it could not be opened: nothing is queued on it.
        }
    }
    // The read of the earlier log at the start included.
    if (diagnostics) {
        auto flushing = diagnostics->flush();
        co_await std::move(flushing);
    }
}

} // namespace kavo

// A transaction of one account's database: when the account was left while it ran, its failure (the
// rollback that the stale check forced, or the closed file) is the quiet end of the work, not an error.
#pragma once

#include "base/errors.h"
#include "base/life_guard.h"
#include "store/sqlite_database.h"

#include <QCoro/QCoroTask>

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

namespace kavo::store {

// The body's result, or T() when the account was left and the transaction failed or rolled back.
template <typename T, std::size_t N>
QCoro::Task<T> accountTransaction(std::shared_ptr<SqliteDatabase> db, std::function<QCoro::Task<T>(SqlExecutor&)> body,
                                  GenerationGuard<N> account)
{
    try {
        auto work = db->transaction<T>(std::move(body));
        if constexpr (std::is_void_v<T>) {
            co_await std::move(work);
            co_return;
        } else {
            T result = co_await std::move(work);
            co_return result;
        }
    } catch (const KavoError&) {
        if (account.current()) throw;
    }
    if constexpr (!std::is_void_v<T>) co_return T();
}

} // namespace kavo::store

// Prepared statements of one connection kept per SQL text.
#include "store/statement_cache.h"

#include <sqlite3.h>

namespace kavo::store {

int StatementCache::acquire(sqlite3* db, const QString& sql, sqlite3_stmt*& statement)
{
    statement = nullptr;
    // A batch repeats one text row after row: the most recent statement needs no lookup.
    if (!order_.empty() && order_.front().sql == sql) {
        statement = order_.front().statement;
        return SQLITE_OK;
    }
    if (const auto found = index_.find(sql); found != index_.end()) {
        order_.splice(order_.begin(), order_, found->second);
        statement = found->second->statement;
        return SQLITE_OK;
    }
    const QByteArray text = sql.toUtf8();
    // Only the first statement of a text runs, as with a fresh prepare.
    const int rc = sqlite3_prepare_v3(db, text.constData(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT,
                                      &statement, nullptr);
    if (rc != SQLITE_OK || !statement) return rc;
    if (index_.size() >= capacity_) {
        sqlite3_finalize(order_.back().statement);
        index_.erase(order_.back().sql);
        order_.pop_back();
    }
    order_.push_front({sql, statement});
    index_.emplace(sql, order_.begin());
    return SQLITE_OK;
}

void StatementCache::clear()
{
    for (const Entry& entry : order_) sqlite3_finalize(entry.statement);
    order_.clear();
    index_.clear();
}

} // namespace kavo::store

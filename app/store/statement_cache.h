// Prepared statements of one connection kept per SQL text, so a repeated statement skips SQLite's parser.
#pragma once

#include <QHashFunctions>
#include <QString>

#include <cstddef>
#include <list>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace kavo::store {

// Lives on the connection's worker thread with the connection. The least recently used statement is
// finalized when the cache is full.
class StatementCache final {
public:
    explicit StatementCache(std::size_t capacity = 64) : capacity_(capacity) {}
    ~StatementCache() { clear(); }
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // Sets the statement of a text, prepared on first use (null for a text that holds none), and gives
    // SQLite's result code. The caller resets the statement when done with it; it stays owned here.
    [[nodiscard]] int acquire(sqlite3* db, const QString& sql, sqlite3_stmt*& statement);

    // Finalizes every statement: the connection closes only when none is left.
    void clear();

    [[nodiscard]] std::size_t size() const { return index_.size(); }

private:
    struct Entry {
        QString sql;
        sqlite3_stmt* statement;
    };
    using Order = std::list<Entry>;

    const std::size_t capacity_;
    Order order_; // most recently used first
    std::unordered_map<QString, Order::iterator> index_;
};

} // namespace kavo::store

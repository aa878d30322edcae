// Values that cross into and out of SQLite: always bound as parameters, never spliced into statements.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace kavo::store {

using SqlValue = std::variant<std::monostate, std::int64_t, double, QString, QByteArray>;
using SqlParams = std::vector<SqlValue>;

[[nodiscard]] inline SqlValue sqlNull() { return std::monostate{}; }
[[nodiscard]] inline SqlValue sqlBool(bool value) { return std::int64_t{value ? 1 : 0}; }
[[nodiscard]] inline SqlValue sqlText(const QString& text) { return text; }
[[nodiscard]] inline SqlValue sqlInt(std::int64_t value) { return value; }
[[nodiscard]] inline SqlValue sqlOptionalText(const std::optional<QString>& text)
{
    return text ? SqlValue(*text) : SqlValue(std::monostate{});
}

// The values of one result, row after row, with the column names every row of it shares.
struct SqlTable {
    QStringList columns;
    std::vector<SqlValue> values;
};

// One result row: a view into its result's table, which every copy of a row keeps alive.
class SqlRow final {
public:
    // A row of its own.
    SqlRow(std::shared_ptr<const QStringList> columns, std::vector<SqlValue> values);
    // The row at this index of a table holding whole rows.
    SqlRow(std::shared_ptr<const SqlTable> table, std::size_t row)
        : table_(std::move(table)), first_(table_->values.data() + row * static_cast<std::size_t>(table_->columns.size()))
    {
    }

    [[nodiscard]] const QStringList& columns() const { return table_->columns; }
    [[nodiscard]] std::span<const SqlValue> cells() const
    {
        return {first_, static_cast<std::size_t>(table_->columns.size())};
    }
    // A copy of the row's values; cells() reads them in place.
    [[nodiscard]] std::vector<SqlValue> values() const { return {cells().begin(), cells().end()}; }
    // The value of a column, or null for an unknown column.
    [[nodiscard]] const SqlValue& value(QStringView column) const;
    [[nodiscard]] std::optional<QString> text(QStringView column) const;
    [[nodiscard]] std::optional<std::int64_t> integer(QStringView column) const;

private:
    std::shared_ptr<const SqlTable> table_;
    const SqlValue* first_;
};

using SqlRows = std::vector<SqlRow>;

// A statement with its bound arguments, for batches.
struct SqlStatement {
    QString sql;
    SqlParams params;
};

enum class ConflictAlgorithm { Abort, Replace, Ignore };

// Column name and value pairs in the order they are written.
using SqlColumns = std::vector<std::pair<QString, SqlValue>>;

} // namespace kavo::store

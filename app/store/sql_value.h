// Values that cross into and out of SQLite: always bound as parameters, never spliced into statements.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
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

// One result row; columns are shared by every row of a result.
class SqlRow final {
public:
    SqlRow(std::shared_ptr<const QStringList> columns, std::vector<SqlValue> values)
        : columns_(std::move(columns)), values_(std::move(values))
    {
    }

    [[nodiscard]] const QStringList& columns() const { return *columns_; }
    [[nodiscard]] const std::vector<SqlValue>& values() const { return values_; }
    // The value of a column, or null for an unknown column.
    [[nodiscard]] const SqlValue& value(QStringView column) const;
    [[nodiscard]] std::optional<QString> text(QStringView column) const;
    [[nodiscard]] std::optional<std::int64_t> integer(QStringView column) const;

private:
    std::shared_ptr<const QStringList> columns_;
    std::vector<SqlValue> values_;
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

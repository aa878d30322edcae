// Copying a statement's rows into compact cells on the worker, and the rows made of them afterwards.
#include "store/raw_rows.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace kavo::store {
namespace {

// Buffers of finished results wait here for the next query, which then writes into pages already in use
// instead of fresh ones, each a page fault. Taken on a worker thread and given back on the awaiting one.
class SpareBuffers final {
public:
    // The caller becomes the sole owner of the spare, so two queries running at once do not share
    // buffers; the second starts with an empty RawRows.
    RawRows take()
    {
        const std::lock_guard lock(mutex_);
        if (spare_.empty()) return {};
        RawRows rows = std::move(spare_.back());
        spare_.pop_back();
        return rows;
    }

    void give(RawRows rows)
    {
        // A rare huge result does not stay behind.
        constexpr std::size_t kKeptBytes = std::size_t{16} << 20;
        // Counts capacity rather than use, since clearing keeps the blocks. With 5 MiB of cells
        // and 12 MiB of bytes the total of 17 is over 16, and the buffers are freed.
        if (rows.cells.allocatedBytes() + rows.bytes.allocatedBytes() > kKeptBytes) return;
        rows.names.clear();
        rows.cells.clear();
        rows.bytes.clear();
        const std::lock_guard lock(mutex_);
        if (spare_.size() < kKept) spare_.push_back(std::move(rows));
    }

private:
    static constexpr std::size_t kKept = 1;
    std::mutex mutex_;
    std::vector<RawRows> spare_;
};

SpareBuffers& spareBuffers()
{
    // Process-wide: empty buffers the database workers reuse; they keep no rows between reads.
    static SpareBuffers buffers;
    return buffers;
}

} // namespace

// Copies the bytes and returns an address that holds until clear() allows the block to be
// overwritten. Blocks are added but not resized, so growing the list leaves earlier addresses
// valid. No terminating zero is written; the caller keeps the size.
const char* ByteBlocks::store(const char* data, std::size_t size)
{
    if (size == 0) return "";
    // Moves past blocks whose remaining room is too small, leaving that room unused until the next
    // clear(). used_ counts within the current block only, hence the reset.
    while (current_ < blocks_.size() && blocks_[current_].capacity - used_ < size) {
        ++current_;
        used_ = 0;
    }
    if (current_ == blocks_.size()) {
        // Block sizes go 1, 2, 4, 8, then 16 times kFirstBlock, held to kLargestBlock. A single
        // value larger than that gets a block of its own size.
        const std::size_t grown = kFirstBlock << std::min<std::size_t>(blocks_.size(), 4);
        const std::size_t capacity = std::max(std::min(grown, kLargestBlock), size);
        blocks_.push_back({std::make_unique_for_overwrite<char[]>(capacity), capacity});
    }
    char* out = blocks_[current_].bytes.get() + used_;
    std::memcpy(out, data, size);
    used_ += size;
    return out;
}

std::size_t ByteBlocks::allocatedBytes() const
{
    std::size_t total = 0;
    for (const Block& block : blocks_) total += block.capacity;
    return total;
}

void ByteBlocks::clear()
{
    current_ = 0;
    used_ = 0;
}

RawRows RawRows::reuse() { return spareBuffers().take(); }

void RawRows::recycle(RawRows rows) { spareBuffers().give(std::move(rows)); }

// Appends exactly count cells, so column c of row r sits at r * count + c, the layout toRows
// relies on. Text and blobs are copied because SQLite's pointers do not outlast the next step.
void readRow(sqlite3_stmt* statement, RawRows& out, int count)
{
    const std::size_t rowStart = out.cells.size();
    for (int i = 0; i < count; ++i) {
        RawRows::Cell cell{};
        cell.type = static_cast<std::int8_t>(sqlite3_column_type(statement, i));
        switch (cell.type) {
        case SQLITE_INTEGER: cell.integer = sqlite3_column_int64(statement, i); break;
        case SQLITE_FLOAT: cell.real = sqlite3_column_double(statement, i); break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const char* data = cell.type == SQLITE_TEXT
                ? reinterpret_cast<const char*>(sqlite3_column_text(statement, i))
                : static_cast<const char*>(sqlite3_column_blob(statement, i));
            // Asked for after the pointer, since fetching text may convert it to UTF-8 and the
            // size must be that of the converted bytes.
            cell.size = sqlite3_column_bytes(statement, i);
            const auto length = static_cast<std::size_t>(cell.size);
            // A value equal to the one directly above shares its bytes. With count 3 and rowStart
            // 6, column 1 is compared with cell 4.
            if (rowStart > 0) {
                const RawRows::Cell& up = out.cells[rowStart - static_cast<std::size_t>(count) + static_cast<std::size_t>(i)];
                // The length test comes first because SQLite gives a null pointer for an empty
                // blob, which memcmp must not receive.
                if (up.type == cell.type && up.size == cell.size
                    && (length == 0 || std::memcmp(up.bytes, data, length) == 0)) {
                    cell.bytes = up.bytes;
                    cell.repeated = true;
                    break;
                }
            }
            cell.bytes = out.bytes.store(data, length);
            break;
        }
        default: cell.type = SQLITE_NULL; break;
        }
        out.cells.push_back(cell);
    }
}

// Converts the cells into one table shared by all rows, each row being just a number into it. Text
// and blobs are copied out, so the raw buffers can be recycled afterwards.
SqlRows toRows(const RawRows& raw)
{
    SqlRows rows;
    const auto count = static_cast<std::size_t>(raw.names.size());
    if (count == 0 || raw.cells.size() == 0) return rows;
    auto table = std::make_shared<SqlTable>();
    table->columns = raw.names;
    auto& values = table->values;
    values.reserve(raw.cells.size());
    for (std::size_t i = 0; i < raw.cells.size(); ++i) {
        const RawRows::Cell& cell = raw.cells[i];
        if (cell.repeated) {
            // Copies the value one row up, which shares its Qt data instead of decoding the text
            // again. The index cannot fall below zero, as readRow marks repeats only from the
            // second row on.
            values.push_back(values[i - count]);
            continue;
        }
        switch (cell.type) {
        case SQLITE_INTEGER: values.emplace_back(cell.integer); break;
        case SQLITE_FLOAT: values.emplace_back(cell.real); break;
        case SQLITE_TEXT: values.emplace_back(QString::fromUtf8(cell.bytes, cell.size)); break;
        case SQLITE_BLOB: values.emplace_back(cell.size ? QByteArray(cell.bytes, cell.size) : QByteArray()); break;
        default: values.emplace_back(std::monostate{}); break;
        }
    }
    const std::size_t rowCount = raw.cells.size() / count;
    rows.reserve(rowCount);
    const std::shared_ptr<const SqlTable> shared = std::move(table);
    for (std::size_t row = 0; row < rowCount; ++row) rows.emplace_back(shared, row);
    return rows;
}

} // namespace kavo::store

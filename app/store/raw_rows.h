// A query's result as the database worker leaves it: compact cells in a few large blocks, made into rows by
// the awaiting thread.
#pragma once

#include "store/sql_value.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

struct sqlite3_stmt;

namespace kavo::store {

// An array of trivially copyable elements that grows block by block: nothing already written is copied
// again, and the blocks stay allocated through clear() for the next result.
template <typename T>
class BlockArray final {
    static_assert(std::is_trivially_copyable_v<T>);
    static constexpr std::size_t kBlock = 1024;

public:
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] const T& operator[](std::size_t index) const { return blocks_[index / kBlock][index % kBlock]; }
    [[nodiscard]] std::size_t allocatedBytes() const { return blocks_.size() * kBlock * sizeof(T); }
    void clear() { size_ = 0; }

    void push_back(const T& value)
    {
        if (size_ == blocks_.size() * kBlock) blocks_.push_back(std::make_unique_for_overwrite<T[]>(kBlock));
        blocks_[size_ / kBlock][size_ % kBlock] = value;
        ++size_;
    }

private:
    std::vector<std::unique_ptr<T[]>> blocks_;
    std::size_t size_ = 0;
};

// Bytes kept in large blocks that never move, so a stored text keeps its address.
class ByteBlocks final {
    // Blocks grow from the first to the largest size, so a small result takes little.
    static constexpr std::size_t kFirstBlock = std::size_t{1} << 14;
    static constexpr std::size_t kLargestBlock = std::size_t{1} << 18;

public:
    // A stable copy of the bytes.
    const char* store(const char* data, std::size_t size);
    [[nodiscard]] std::size_t allocatedBytes() const;
    void clear();

private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t capacity;
    };
    std::vector<Block> blocks_;
    std::size_t current_ = 0; // the block being filled
    std::size_t used_ = 0;    // of the current block
};

struct RawRows {
    struct Cell {
        union {
            std::int64_t integer;
            double real;
            const char* bytes; // in the bytes blocks
        };
        int size;
        std::int8_t type; // SQLite's fundamental type
        // A text or blob equal to the one above it in its column: its value is shared, as repeated peers,
        // states and times are, instead of converted and stored again.
        bool repeated;
    };

    QStringList names;
    BlockArray<Cell> cells; // row after row
    ByteBlocks bytes;       // texts (UTF-8) and blobs

    // Takes the buffers of an earlier result when one waits, so a query fills pages already in use.
    [[nodiscard]] static RawRows reuse();
    // Hands the buffers on to a later query (any thread).
    static void recycle(RawRows rows);
};

// Appends the statement's current row of count columns.
void readRow(sqlite3_stmt* statement, RawRows& out, int count);
// The rows, their values allocated on the calling thread.
[[nodiscard]] SqlRows toRows(const RawRows& raw);

} // namespace kavo::store

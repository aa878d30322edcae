// Merging byte-range edits and applying them to streamed chunks.
#include "crypto/media_location_plan.h"

#include "base/errors.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <limits>

namespace kavo::crypto {

// Checks and orders byte-range overwrites, then lays them over a file that arrives in chunks. The
// constructor leaves edits_ sorted by offset, and the chunk pass walks that list from cursor_,
// handing edits to MediaEdit::applyTo, which clips each one to the chunk. Since cursor_ only moves
// forward, an object serves a single ascending pass.
void MediaEdit::applyTo(char* chunk, qint64 size, qint64 at) const
{
    // An edit at 10 of length 8 gives 10 to 16 in a 16-byte chunk at 0; the chunk at 16 then takes
    // 16 to 18, reading the replacement from index 6.
    const qint64 from = std::max(offset, at);
    const qint64 to = std::min(end(), at + size);
    if (from >= to) return;
    if (replacement)
        std::memcpy(chunk + (from - at), replacement->constData() + (from - offset), static_cast<std::size_t>(to - from));
    else
        std::memset(chunk + (from - at), static_cast<unsigned char>(fill), static_cast<std::size_t>(to - from));
}

MediaLocationEdits::MediaLocationEdits(std::vector<MediaEdit> edits, std::optional<qint64> newLength)
    : newLength_(newLength)
{
    if (newLength_ && *newLength_ < 0) throw ArgumentError("newLength: a cleaned file cannot be shorter than empty");
    for (const MediaEdit& edit : edits) {
        // Subtracting from the maximum tests the end without overflowing; it relies on negative
        // offsets having been refused first.
        if (edit.offset < 0 || edit.length <= 0 || edit.length > std::numeric_limits<qint64>::max() - edit.offset)
            throw ArgumentError("edit: outside the offsets of a file");
        if (edit.replacement && edit.replacement->size() != edit.length)
            throw ArgumentError("edit: a replacement must cover exactly its edit");
    }
    std::stable_sort(edits.begin(), edits.end(), [](const MediaEdit& a, const MediaEdit& b) {
        return a.offset != b.offset ? a.offset < b.offset : a.end() < b.end();
    });
    edits_.reserve(edits.size());
    for (MediaEdit& edit : edits) {
        if (!edits_.empty()) {
            MediaEdit& last = edits_.back();
            // Fills of one byte value that overlap or touch become one; replacements stay apart.
            if (!last.replacement && !edit.replacement && last.fill == edit.fill && last.end() >= edit.offset) {
                // The later edit may lie inside the earlier one: 0 to 10 followed by 4 to 6 stays
                // 10 long.
                last.length = std::max(last.end(), edit.end()) - last.offset;
                continue;
            }
        }
        edits_.push_back(std::move(edit));
    }
}

void MediaLocationEdits::applyTo(char* chunk, qint64 size, qint64 at)
{
    // Edits that end before this chunk are done with for good.
    while (cursor_ < edits_.size() && edits_[cursor_].end() <= at) ++cursor_;
    // The cursor stays on an edit that reaches past this chunk, so the next call continues it.
    for (std::size_t i = cursor_; i < edits_.size() && edits_[i].offset < at + size; ++i) edits_[i].applyTo(chunk, size, at);
}

MediaLocationPlanner noLocationPlanner()
{
    return [](QFile&) -> std::optional<MediaLocationPlan> { return std::nullopt; };
}

} // namespace kavo::crypto

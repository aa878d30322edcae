// Applying byte-range edits to streamed chunks.
#include "crypto/media_location_plan.h"

#include <QFile>

#include <algorithm>

namespace kavo::crypto {

MediaLocationEdits::MediaLocationEdits(std::vector<Edit> edits, std::optional<qint64> endOffset)
    : edits_(std::move(edits)), endOffset_(endOffset)
{
}

void MediaLocationEdits::applyTo(QByteArray& chunk, qint64 fileOffset)
{
    const qint64 chunkEnd = fileOffset + chunk.size();
    // Edits that end before this chunk are done with for good.
    while (cursor_ < edits_.size() && edits_[cursor_].offset + edits_[cursor_].length <= fileOffset) ++cursor_;
    for (std::size_t i = cursor_; i < edits_.size() && edits_[i].offset < chunkEnd; ++i) {
        const Edit& edit = edits_[i];
        const qint64 from = std::max(edit.offset, fileOffset);
        const qint64 to = std::min(edit.offset + edit.length, chunkEnd);
        for (qint64 at = from; at < to; ++at) {
            const qint64 inEdit = at - edit.offset;
            chunk[at - fileOffset] = inEdit < edit.replacement.size() ? edit.replacement[inEdit] : edit.fillByte;
        }
    }
}

MediaLocationPlanner noLocationPlanner()
{
    return [](QFile&) -> std::optional<MediaLocationPlan> { return std::nullopt; };
}

} // namespace kavo::crypto

// The plan by which the media cipher leaves location data out of a picture or video while encrypting it.
// The planner that reads the image formats plugs in here; the default plans nothing.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

class QFile;

namespace kavo::crypto {

// Byte-range edits that blank location data while the file is streamed.
class MediaLocationEdits final {
public:
    struct Edit {
        qint64 offset = 0;
        qint64 length = 0;
        // The bytes written over the start of the range; the rest of the range gets fillByte.
        QByteArray replacement;
        char fillByte = 0;
    };

    // Edits must be sorted by offset and must not overlap.
    explicit MediaLocationEdits(std::vector<Edit> edits, std::optional<qint64> endOffset = std::nullopt);

    // The file is used only up to here; the bytes behind it are dropped.
    [[nodiscard]] const std::optional<qint64>& endOffset() const { return endOffset_; }
    [[nodiscard]] const std::vector<Edit>& edits() const { return edits_; }

    // Applies in place every edit that overlaps the chunk at fileOffset. Chunks come in increasing order.
    void applyTo(QByteArray& chunk, qint64 fileOffset);

private:
    std::vector<Edit> edits_;
    std::optional<qint64> endOffset_;
    std::size_t cursor_ = 0;
};

// Either the whole cleaned file, or edits for the streamed source.
struct MediaLocationPlan {
    std::optional<QByteArray> cleanedBytes;
    std::optional<MediaLocationEdits> edits;
};

// Reads the open source from its start and returns a plan, or none when there is nothing to remove.
// Runs on the media worker; must share no mutable state with other threads.
using MediaLocationPlanner = std::function<std::optional<MediaLocationPlan>(QFile& source)>;

// Removes nothing.
[[nodiscard]] MediaLocationPlanner noLocationPlanner();

} // namespace kavo::crypto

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

// One same-length overwrite of a byte range: exactly length replacement bytes, or a fill byte.
struct MediaEdit {
    qint64 offset = 0;
    qint64 length = 0;
    std::optional<QByteArray> replacement;
    char fill = 0;

    [[nodiscard]] qint64 end() const { return offset + length; }
    // Writes the part of the edit that overlaps the chunk read at file offset at.
    void applyTo(char* chunk, qint64 size, qint64 at) const;
    void applyTo(QByteArray& chunk, qint64 at) const { applyTo(chunk.data(), chunk.size(), at); }
};

// The edits of one file, sorted and merged when made, and the length the cleaned file keeps. Good for one
// pass over the file in ascending offset order.
class MediaLocationEdits final {
public:
    // Fails with ArgumentError for an edit outside the file's possible offsets or a replacement of
    // another length than its edit.
    explicit MediaLocationEdits(std::vector<MediaEdit> edits, std::optional<qint64> newLength = std::nullopt);

    // The file is used only up to here; none keeps its length.
    [[nodiscard]] const std::optional<qint64>& newLength() const { return newLength_; }
    [[nodiscard]] const std::vector<MediaEdit>& edits() const { return edits_; }
    [[nodiscard]] std::size_t cursor() const { return cursor_; }

    // Applies in place every edit that overlaps the chunk read at file offset at. Chunks come in
    // ascending order.
    void applyTo(char* chunk, qint64 size, qint64 at);
    void applyTo(QByteArray& chunk, qint64 at) { applyTo(chunk.data(), chunk.size(), at); }

private:
    std::vector<MediaEdit> edits_;
    std::optional<qint64> newLength_;
    std::size_t cursor_ = 0;
};

// One piece of a cleaned file: length bytes of the source from offset from, or bytes of its own.
struct MediaPiece {
    qint64 from = 0;
    qint64 length = 0;
    std::optional<QByteArray> bytes;
};

// Either the whole cleaned file, the cleaned file as pieces read from the source while it streams (so a
// large picture is never held whole), or edits for the streamed source; exactly one is set. A reader of
// pieces that gets fewer bytes than a piece holds fails with StateError "Media source changed".
struct MediaLocationPlan {
    std::optional<QByteArray> bytes;
    std::optional<std::vector<MediaPiece>> pieces;
    std::optional<MediaLocationEdits> edits;
};

// Reads the open source and returns a plan, or none when there is nothing to remove; the source's
// position is left anywhere. Runs on the media worker; must share no mutable state with other threads.
using MediaLocationPlanner = std::function<std::optional<MediaLocationPlan>(QFile& source)>;

// Removes nothing.
[[nodiscard]] MediaLocationPlanner noLocationPlanner();

} // namespace kavo::crypto

// Location removal from ISO-BMFF and QuickTime files (MP4, MOV, 3GP videos; HEIF, HEIC and AVIF pictures):
// a walk of the box tree through bounded reads that answers same-length edits, so a video of any size is
// cleaned while it streams and never held in memory.
#pragma once

#include "crypto/media_location_plan.h"

#include <QByteArray>

#include <optional>

namespace kavo::media {

class MediaSource;

// The most work and reading one scan may do; past either it ends and keeps what it found.
inline constexpr qint64 isoMaxSteps = 33554432;
inline constexpr qint64 isoReadAllowance = 67108864; // bytes read beyond the source's own length
inline constexpr qint64 isoMaxExifBytes = 16777216;
inline constexpr qint64 isoMaxTableEntries = 4194304;
// More tracks than any real video holds: a file with more is refused rather than read track by track.
inline constexpr qint64 isoMaxTracks = 1024;

// What a scan cost.
struct IsoScanCost {
    qint64 steps = 0;
    qint64 bytesRead = 0;
};

// The edits that free located boxes, blank located values and cut a trailing "mpvd" box; none when the
// source is not an ISO file or holds nothing to remove. A fault or a limit ends the scan with what was
// found before it, except for a movie of more than isoMaxTracks tracks: FormatError "Video has too many
// tracks to remove its location".
[[nodiscard]] std::optional<crypto::MediaLocationEdits> isoLocationEdits(MediaSource& source, IsoScanCost* cost = nullptr);

// A HEIF or AVIF picture in memory, cleaned (cut at the new length, edited); none when nothing is removed.
[[nodiscard]] std::optional<QByteArray> withoutIsoLocation(const QByteArray& bytes);

} // namespace kavo::media

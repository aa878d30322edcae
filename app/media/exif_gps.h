// Erases the GPS directory of an EXIF (TIFF) structure in place, leaving every other field as it was; with
// it go XMP, IPTC and Photoshop blocks stored in a directory, and the location in an embedded thumbnail.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace kavo::media {

// What an erasure did. A structure with more directories than the walk examines may hide a GPS directory
// past them: beyondReach says so, and the caller removes the whole structure instead.
struct GpsErasure {
    bool erased = false;
    bool beyondReach = false;
    explicit operator bool() const { return erased; }
};

// How far the walk goes: an EXIF block's first six directories (the first, its thumbnail's, EXIF
// sub-directories), or a TIFF file's every page and sub-directory, up to a few thousand.
enum class TiffWalk { exifBlock, tiffFile };

// The TIFF structure runs from tiff to end in bytes; its offsets count from tiff. Erased when a GPS
// directory with at least one entry was erased, or anything else changed. Never reads or writes outside
// [tiff, end).
GpsErasure eraseGps(QByteArray& bytes, qint64 tiff, qint64 end, TiffWalk walk = TiffWalk::exifBlock);

// The same after the 6-byte "Exif" NUL NUL header when the bytes at start hold it; nesting counts the
// pictures the block lies within (its thumbnail lies one deeper).
GpsErasure eraseGpsInExif(QByteArray& bytes, qint64 start, qint64 end, int nesting = 0);

} // namespace kavo::media

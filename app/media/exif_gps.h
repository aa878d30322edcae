// Erases the GPS directory of an EXIF (TIFF) structure in place, leaving every other field as it was.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace kavo::media {

// The TIFF structure runs from tiff to end in bytes; its offsets count from tiff. True when a GPS
// directory with at least one entry was erased. Never reads or writes outside [tiff, end).
bool eraseGps(QByteArray& bytes, qint64 tiff, qint64 end);

// The same after the 6-byte "Exif" NUL NUL header when the bytes at start hold it.
bool eraseGpsInExif(QByteArray& bytes, qint64 start, qint64 end);

} // namespace kavo::media

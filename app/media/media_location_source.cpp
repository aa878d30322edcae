// Bounded reads of a file or a buffer.
#include "media/media_location_source.h"

#include <QFile>

#include <algorithm>

namespace kavo::media {

FileMediaSource::FileMediaSource(QFile& file) : file_(file), length_(file.size()) {}

QByteArray FileMediaSource::read(qint64 offset, qint64 count)
{
    // Past this check the length left is at least 1, so wanted is too: with length 100, offset 90
    // and count 20 it is 10.
    if (offset < 0 || offset >= length_ || count <= 0) return {};
    const qint64 wanted = std::min(count, length_ - offset);
    if (!file_.seek(offset)) return {};
    QByteArray out(wanted, Qt::Uninitialized);
    qint64 filled = 0;
    // One read may give fewer bytes than asked, so it repeats until wanted is reached; an error or
    // early end leaves a shorter result.
    while (filled < wanted) {
        const qint64 got = file_.read(out.data() + filled, wanted - filled);
        if (got <= 0) break;
        filled += got;
    }
    // Cuts off the tail that was never filled.
    out.resize(filled);
    return out;
}

QByteArray MemoryMediaSource::read(qint64 offset, qint64 count)
{
    if (offset < 0 || offset >= bytes_.size() || count <= 0) return {};
    const qint64 wanted = std::min<qint64>(count, bytes_.size() - offset);
    // The view points into bytes_ and dies with it.
    return QByteArray::fromRawData(bytes_.constData() + offset, wanted);
}

bool SourceWindow::cover(qint64 offset, qint64 count)
{
    // A refill starts at offset itself, so walking backwards refills at almost every step.
    if (offset < start_ || offset + count > start_ + window_.size()) {
        window_ = source_.read(offset, windowBytes);
        start_ = offset;
    }
    return offset >= 0 && offset + count <= start_ + window_.size();
}

} // namespace kavo::media

// A picture inside a file is cleaned by the scanners of pictures, run over a view of its range.
#include "media/embedded_picture.h"

#include "media/chat_image_location_scan.h"
#include "media/location_markers.h"
#include "media/media_location_source.h"

#include <algorithm>

namespace kavo::media {
namespace {

// A range of another source, read through it.
class SliceSource final : public MediaSource {
public:
    // Holds a reference, so the source must outlive the slice.
    SliceSource(MediaSource& source, qint64 offset, qint64 length) : source_(source), offset_(offset), length_(length) {}
    [[nodiscard]] qint64 length() const override { return length_; }
    [[nodiscard]] QByteArray read(qint64 offset, qint64 count) override
    {
        // A read is clipped to the range, so a scanner can't run on into the bytes after the
        // picture. With length 100, read(90, 20) asks the source for 10 bytes.
        if (offset < 0 || offset >= length_ || count <= 0) return {};
        return source_.read(offset_ + offset, std::min(count, length_ - offset));
    }

private:
    MediaSource& source_;
    qint64 offset_;
    qint64 length_;
};

bool stillPicture(const QByteArray& head)
{
    // The size test comes before sliced(8, 4), which needs 12 bytes to be there.
    return head.startsWith(markers::jpegStart) || head.startsWith(markers::pngSignature)
           || (head.startsWith("RIFF") && head.size() >= 12 && QByteArrayView(head).sliced(8, 4) == QByteArrayView("WEBP"));
}

} // namespace

std::vector<crypto::MediaEdit> embeddedPictureEdits(MediaSource& source, qint64 offset, qint64 length, int nesting)
{
    // The end is tested by subtraction, because offset + length could overflow for values taken
    // from a damaged file.
    if (offset < 0 || length <= 0 || offset > source.length() || length > source.length() - offset) return {};
    SliceSource slice(source, offset, length);
    const QByteArray head = slice.read(0, 12);
    if (!stillPicture(head)) return {};
    // Deeper than this, a picture is not walked but zeroed.
    if (nesting > maxPictureNesting) return {crypto::MediaEdit{offset, length, std::nullopt, 0}};
    std::optional<crypto::MediaLocationEdits> edits;
    if (head.startsWith(markers::jpegStart)) edits = nestedJpegLocationEdits(slice, nesting);
    else if (head.startsWith(markers::pngSignature)) edits = pngLocationEdits(slice);
    else edits = webpLocationEdits(slice);
    if (!edits) return {};
    std::vector<crypto::MediaEdit> out;
    for (crypto::MediaEdit edit : edits->edits()) {
        // The scanners count from the start of the slice. For a picture at 500, an edit at 20
        // becomes one at 520.
        edit.offset += offset;
        out.push_back(std::move(edit));
    }
    // A picture that got shorter leaves a tail of old bytes. With length 1000 and a new length of
    // 900, the last 100 are zeroed.
    if (edits->newLength() && *edits->newLength() < length)
        out.push_back(crypto::MediaEdit{offset + *edits->newLength(), length - *edits->newLength(), std::nullopt, 0});
    return out;
}

bool cleanEmbeddedPicture(QByteArray& bytes, qint64 offset, qint64 length, int nesting)
{
    // This is a view of bytes without a copy, so all edits are gathered before the first one is
    // applied.
    MemoryMediaSource source(QByteArray::fromRawData(bytes.constData(), bytes.size()));
    const std::vector<crypto::MediaEdit> edits = embeddedPictureEdits(source, offset, length, nesting);
    if (edits.empty()) return false;
    // An edit may write what was already there, such as zeros over zeros, so the range is compared
    // rather than the edits counted.
    const QByteArray before = bytes.mid(offset, length);
    for (const crypto::MediaEdit& edit : edits) edit.applyTo(bytes, 0);
    return bytes.mid(offset, length) != before;
}

} // namespace kavo::media

// Random-access bytes for the location scanners: an open file read where asked, or a buffer.
#pragma once

#include <QByteArray>
#include <QtGlobal>

class QFile;

namespace kavo::media {

class MediaSource {
public:
    virtual ~MediaSource() = default;
    [[nodiscard]] virtual qint64 length() const = 0;
    // The bytes from offset, up to count of them (fewer at the end); empty when offset is negative, at or
    // past the end, or count is not positive.
    [[nodiscard]] virtual QByteArray read(qint64 offset, qint64 count) = 0;
};

// Reads an open file synchronously; its length is measured once.
class FileMediaSource final : public MediaSource {
public:
    explicit FileMediaSource(QFile& file);
    [[nodiscard]] qint64 length() const override { return length_; }
    [[nodiscard]] QByteArray read(qint64 offset, qint64 count) override;

private:
    QFile& file_;
    qint64 length_;
};

// Views of a buffer, without copying; the buffer must outlive what is read.
class MemoryMediaSource final : public MediaSource {
public:
    explicit MemoryMediaSource(QByteArray bytes) : bytes_(std::move(bytes)) {}
    [[nodiscard]] qint64 length() const override { return bytes_.size(); }
    [[nodiscard]] QByteArray read(qint64 offset, qint64 count) override;

private:
    QByteArray bytes_;
};

// A window of up to 1 MiB over a source, moved to where bytes are needed: bounded reads for walks that go
// through a whole file.
class SourceWindow {
public:
    static constexpr qint64 windowBytes = 1 << 20;

    explicit SourceWindow(MediaSource& source) : source_(source) {}

    // Makes the window hold count bytes (at most windowBytes) at offset; false when the source ends first.
    bool cover(qint64 offset, qint64 count);
    // After cover: the bytes from offset and how many of them the window holds.
    [[nodiscard]] const char* at(qint64 offset) const { return window_.constData() + (offset - start_); }
    [[nodiscard]] qint64 heldFrom(qint64 offset) const { return start_ + window_.size() - offset; }

private:
    MediaSource& source_;
    QByteArray window_;
    qint64 start_ = 0;
};

} // namespace kavo::media
